// Pitch classes and the three one-step moves on them that the matrix is
// built from. Pure arithmetic: no input or output.
#ifndef DODECA_PITCH_CLASS_H_
#define DODECA_PITCH_CLASS_H_

/// The twelve pitch classes of the octave, numbered 0 to 11; also the length
/// of every tone row and of each side of the matrix.
constexpr int kNotas = 12;

/// One semitone up: 11 wraps to 0.
int transpose(int a);

/// One semitone down: 0 wraps to 11.
int inv_transpose(int a);

/// The mirror image within the octave: 0 and 11, 1 and 10, ..., 5 and 6
/// exchange places.
int reverse(int a);

#endif  // DODECA_PITCH_CLASS_H_

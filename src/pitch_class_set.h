// A set of pitch classes as twelve bits, bit p for p: how Tn, TnI and
// multiplication move it, and what describes it whatever its level: its
// normal order, its interval-class vector, the operations that keep it.
// Pure: no input or output.
#ifndef DODECA_PITCH_CLASS_SET_H_
#define DODECA_PITCH_CLASS_SET_H_

#include "pitch_class.h"

/// All twelve pitch classes, the aggregate.
constexpr int kAggregate = (1 << kNotas) - 1;

/// Interval classes 1 to 6.
constexpr int kIntervalClasses = kNotas / 2;

/// The `length` pitch classes of `notes` as a set.
int pitch_class_set(const int* notes, int length);

/// How many pitch classes the set holds.
int set_size(int set);

/// Writes the set's notes to `notes` going up from 0, and returns how many.
int set_notes(int set, int* notes);

/// A set moved by Tn (each p to p + n), by TnI (each p to n - p) and by Mm
/// (each p to m p), at any level n or m.
int transposed_set(int set, int n);
int inverted_set(int set, int n);
int multiplied_set(int set, int m);

/// Writes the set's notes to `notes` in normal order and returns how many:
/// the rotation of its notes, from one of them going up, that is most
/// compact by Rahn's rule (the smallest span, then the smallest interval
/// from the first note to the last but one, and so on); of equally compact
/// ones, the one that begins on the lowest pitch class.
int normal_order(int set, int* notes);

/// How many pairs of the set's notes span each interval class, 1 to 6.
void interval_vector(int set, int* vector);

/// The levels n whose Tn, and whose TnI, map the set onto itself: bit n for
/// n.
int transpositions_keeping(int set);
int inversions_keeping(int set);

#endif  // DODECA_PITCH_CLASS_SET_H_

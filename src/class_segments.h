// Where a set class sounds in a tone row: the runs of consecutive notes of
// its forms whose notes make a set of that class. Pure: no input or output.
#ifndef DODECA_CLASS_SEGMENTS_H_
#define DODECA_CLASS_SEGMENTS_H_

#include "operations.h"
#include "pitch_class.h"

/// A run of `length` notes of the form `form` (a Tn or a TnI), from its
/// place `first`, counted from 0.
struct ClassSegment {
  Operation form;
  int first;
  int length;
};

/// The most there can be: every run of two notes of the 24 forms.
constexpr int kMaxClassSegments = 2 * kNotas * (kNotas - 1);

/// Writes to `segments` every run of the tone row `row`'s Tn and TnI forms
/// whose notes are of the class `index` in kSetClasses, of 2 to 11 notes,
/// and returns how many: by form in operation_at's order, then by place. A
/// run of a retrograde is the same notes as one of these, and is not
/// written again. None for a class of 1 or 12 notes.
int segments_of_class(const int* row, int index, ClassSegment* segments);

#endif  // DODECA_CLASS_SEGMENTS_H_

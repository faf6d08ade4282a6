/*
 * Applies each of the 24 Tn and TnI forms, the first 24 in operation_at's order, to the row. It
 * then tests every run of the class's size against the class's prime form.
 */
#include "class_segments.h"

#include "pitch_class_set.h"
#include "set_classes.h"

int segments_of_class(const int* row, int index, ClassSegment* segments) {
  const SetClass& of = kSetClasses[index];
  if (of.size < 2 || of.size >= kNotas) return 0;
  int count = 0;
  for (int op = 0; op < 2 * kNotas; ++op) {
    const Operation form = operation_at(op);
    int notes[kNotas];
    apply_operation(form, row, kNotas, notes);
    for (int first = 0; first + of.size <= kNotas; ++first) {
      if (prime_form(pitch_class_set(notes + first, of.size)) == of.prime) {
        segments[count++] = {form, first, of.size};
      }
    }
  }
  return count;
}

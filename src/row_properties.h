// Tone rows of a kind, counted and drawn: among the rows that begin on 0, in
// lexicographic order, how many have a property and which is the i-th, both
// found by counting, never by listing the rows. Pure: no input or output.
#ifndef DODECA_ROW_PROPERTIES_H_
#define DODECA_ROW_PROPERTIES_H_

/// Each as the row's analysis means it, and held by all the transpositions
/// of a row or by none.
enum RowProperty {
  // Eleven different intervals.
  kAllInterval,
  // Combinatorial with P, I and RI forms, each at some level.
  kAllCombinatorial,
  // Combinatorial with some I form.
  kInversionallyCombinatorial,
  // Each of its four trichords an operation of the first.
  kTrichordDerived,
  // Some operation besides T0 gives the row itself.
  kSymmetric,
};

constexpr int kRowProperties = 5;

/// How many rows that begin on 0 have `property`.
int count_rows(RowProperty property);

/// Writes to `out` the twelve notes of the `index`-th row (from 0) that
/// begins on 0 and has `property`, in lexicographic order; `index` is below
/// count_rows(property).
void nth_row(RowProperty property, int index, int* out);

#endif  // DODECA_ROW_PROPERTIES_H_

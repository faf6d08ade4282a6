// The twelve-tone matrix of a tone row and the order its rows are shown in.
// Pure arithmetic: no input or output.
#ifndef DODECA_MATRIX_H_
#define DODECA_MATRIX_H_

#include "pitch_class.h"

/// Fills all twelve rows of `matrix` from the tone row `serie`, a permutation
/// of 0..11. Row r is the tone row transposed to begin on r, so the row as
/// entered lands in the row numbered by its own first note.
void build_matrix(const int* serie, int (*matrix)[kNotas]);

/// Fills `order` with the matrix row numbers in the order they are shown:
/// the inversion of matrix row 0 about pitch class 0. Shown in that order,
/// line i, column j holds (serie[j] - serie[i]) mod 12, so the diagonal is 0.
void build_print_order(const int (*matrix)[kNotas], int* order);

#endif  // DODECA_MATRIX_H_

// Showing tone rows and the matrix on standard output, one line of twelve
// right-aligned numbers per row.
#ifndef DODECA_DISPLAY_H_
#define DODECA_DISPLAY_H_

#include "pitch_class.h"

/// Writes the twelve values of `serie` as one line: each in a two-character
/// field followed by a blank, so the line is 36 characters and a line break.
void print_serie(const int* serie);

/// Writes the twelve rows of `matrix` with print_serie, row `order[0]` first.
void print_matrix(const int (*matrix)[kNotas], const int* order);

#endif  // DODECA_DISPLAY_H_

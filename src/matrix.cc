#include "matrix.h"

void build_matrix(const int* serie, int (*matrix)[kNotas]) {
  const int first = serie[0];
  for (int j = 0; j < kNotas; ++j) matrix[first][j] = serie[j];

  // Each further row is a semitone above the one before, wrapping from row 11
  // to row 0, until all twelve are written.
  int prev = first;
  for (int step = 1; step < kNotas; ++step) {
    const int next = (prev + 1) % kNotas;
    for (int j = 0; j < kNotas; ++j)
      matrix[next][j] = transpose(matrix[prev][j]);
    prev = next;
  }
}

void build_print_order(const int (*matrix)[kNotas], int* order) {
  // One step down and then the mirror take p to (12 - p) mod 12.
  for (int i = 0; i < kNotas; ++i)
    order[i] = reverse(inv_transpose(matrix[0][i]));
}

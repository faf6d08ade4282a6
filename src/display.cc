/*
 * print_matrix passes each matrix row, chosen through order, to print_serie, which pads values up
 * to 9 with one blank.
 */
#include "display.h"

#include <iostream>

void print_serie(const int* serie) {
  for (int j = 0; j < kNotas; ++j) {
    if (serie[j] <= 9) std::cout << ' ';
    std::cout << serie[j] << ' ';
  }
  std::cout << "\n";
}

void print_matrix(const int (*matrix)[kNotas], const int* order) {
  for (int i = 0; i < kNotas; ++i) print_serie(matrix[order[i]]);
}

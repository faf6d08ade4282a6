// dodeca: enter a twelve-tone row, see it back with its matrix, press Enter.

#include <iostream>

#include "display.h"
#include "matrix.h"
#include "pitch_class.h"
#include "row_entry.h"

int main() {
  int serie[kNotas];
  if (!parse_serie(serie)) return 1;

  std::cout << "\nLa serie propuesta es: \n\n";
  print_serie(serie);

  std::cout << "\nLa matriz es:\n\n";
  int matrix[kNotas][kNotas];
  int order[kNotas];
  build_matrix(serie, matrix);
  build_print_order(matrix, order);
  print_matrix(matrix, order);

  // The flush puts the prompt on the screen before the program blocks. The
  // first character is normally the line break after the twelfth note, the
  // second the Enter the prompt asks for; white space counts like any other.
  std::cout << "\nPresione enter para terminar: " << std::flush;
  std::cin.ignore();
  std::cin.ignore();

  // Everything has been flushed by now, so a failed write has shown itself.
  if (!std::cout) {
    std::cerr << "Error: no se pudo escribir en la salida estándar.\n";
    return 1;
  }
  return 0;
}

#include "row_entry.h"

#include <iostream>
#include <limits>

#include "pitch_class.h"

namespace {

// True when, past any white space, standard input has nothing left: its end,
// or an error that makes every further read fail. Without this check a closed
// input would fail every extraction and the loop would never end.
bool input_ended() { return (std::cin >> std::ws).eof(); }

}  // namespace

bool parse_serie(int* serie) {
  std::cout << "Entre la serie: ";
  int p = 0;
  while (p < kNotas) {
    if (input_ended()) {
      std::cerr << "Error: la entrada terminó antes de completar la serie.\n";
      return false;
    }
    std::cin >> serie[p];
    if (std::cin.fail()) {
      // The rest of the bad line goes, however long. There is deliberately no
      // sync() first: where the runtime's sync() empties the input buffer, the
      // discard would swallow the user's next line instead.
      std::cin.clear();
      std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      std::cerr << "Error: Las notas se deben entrar como  números entre 0 y "
                << kNotas - 1 << "\n";
      print_notas_disponibles(serie, p - 1);
    } else if (serie[p] < 0 || serie[p] >= kNotas) {
      std::cerr << "Error: los números de la serie deben estar entre 0 y "
                << kNotas - 1 << "\n";
      print_notas_disponibles(serie, p - 1);
    } else if (check_nota_en_serie(serie, p - 1, serie[p])) {
      std::cerr << "Error: la serie no puede tener notas repetidas.\n";
      print_notas_disponibles(serie, p - 1);
    } else {
      ++p;
    }
  }
  return true;
}

bool check_nota_en_serie(const int* serie, int last, int nota) {
  if (last > kNotas - 1) last = kNotas - 1;
  for (int k = 0; k <= last; ++k) {
    if (serie[k] == nota) return true;
  }
  return false;
}

void print_notas_disponibles(const int* serie, int last) {
  std::cout << "Notas disponibles: ";
  for (int n = 0; n < kNotas; ++n) {
    if (!check_nota_en_serie(serie, last, n)) std::cout << n << " ";
  }
  std::cout << "\n";
}

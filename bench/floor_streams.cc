// The streams floor: dodeca's dialogue for a valid row, through std::cin and
// std::cout and nothing else: the least a program held to the standard
// streams can cost for the same bytes in and out.
#include <iostream>

int main() {
  int row[12];
  int n = 0;
  std::cout << "Entre la serie: ";
  while (n < 12) {
    int note;
    bool taken = false;
    if (!(std::cin >> note)) return 1;
    for (int k = 0; k < n; ++k) taken |= row[k] == note;
    if (note < 0 || note > 11 || taken) return 1;
    row[n++] = note;
  }
  std::cout << "\nLa serie propuesta es: \n\n";
  for (int j = 0; j < 12; ++j) {
    if (row[j] < 10) std::cout << ' ';
    std::cout << row[j] << ' ';
  }
  std::cout << "\n\nLa matriz es:\n\n";
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      const int interval = (row[j] - row[i] + 12) % 12;
      if (interval < 10) std::cout << ' ';
      std::cout << interval << ' ';
    }
    std::cout << '\n';
  }
  std::cout << "\nPresione enter para terminar: " << std::flush;
  std::cin.ignore();
  std::cin.ignore();
  return 0;
}

// Reads cases from standard input and writes, a line each, what the
// WebAssembly module's findWovenStatements and proposeWovenRow should give
// for them: the native side of the comparison (tests/wasm_woven.test.mjs). A
// case is a line: the row's twelve numbers, the number of notes, and for
// each note its start, end, pitch class and part.
#include <iostream>
#include <vector>

#include "pitch_class.h"
#include "woven_json.h"

int main() {
  int row[kNotas];
  while (std::cin >> row[0]) {
    for (int i = 1; i < kNotas; ++i) std::cin >> row[i];
    int count = 0;
    std::cin >> count;
    std::vector<double> times(2 * static_cast<std::size_t>(count));
    std::vector<int> pcs(static_cast<std::size_t>(count));
    std::vector<int> parts(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < pcs.size(); ++i)
      std::cin >> times[2 * i] >> times[2 * i + 1] >> pcs[i] >> parts[i];
    std::cout << dodeca_find_woven_statements(row, times.data(), pcs.data(),
                                              parts.data(), count)
              << '\n';
    int proposed[kNotas];
    if (dodeca_propose_woven_row(times.data(), pcs.data(), parts.data(), count,
                                 proposed) != 0) {
      for (int i = 0; i < kNotas; ++i)
        std::cout << (i > 0 ? " " : "") << proposed[i];
    } else {
      std::cout << "null";
    }
    std::cout << '\n';
  }
  return 0;
}

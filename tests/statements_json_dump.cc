// Reads cases from standard input and writes, a line each, what the
// WebAssembly module's findStatements and proposeRow should give for them:
// the native side of the comparison (tests/wasm_statements.test.mjs). A case
// is a line: the row's twelve numbers, the number of lines, and for each line
// its number of events followed by each event's set (bit p for p).
#include <iostream>
#include <vector>

#include "pitch_class.h"
#include "statements_json.h"

int main() {
  int row[kNotas];
  while (std::cin >> row[0]) {
    for (int i = 1; i < kNotas; ++i) std::cin >> row[i];
    int line_count = 0;
    std::cin >> line_count;
    std::vector<int> lengths(static_cast<std::size_t>(line_count));
    std::vector<int> sets;
    for (int& length : lengths) {
      std::cin >> length;
      for (int j = 0; j < length; ++j) {
        int set = 0;
        std::cin >> set;
        sets.push_back(set);
      }
    }
    int proposed[kNotas];
    std::cout << dodeca_find_statements(row, sets.data(), lengths.data(),
                                        line_count)
              << '\n';
    if (dodeca_propose_row(sets.data(), lengths.data(), line_count, proposed) !=
        0) {
      for (int i = 0; i < kNotas; ++i)
        std::cout << (i > 0 ? " " : "") << proposed[i];
    } else {
      std::cout << "null";
    }
    std::cout << '\n';
  }
  return 0;
}

// Reads lines of a property (0 to 4, in RowProperty's order) and an index,
// and writes for each the count of rows of that kind and the index-th of
// them: the native side of the comparison with the WebAssembly module's
// countRows and nthRow (tests/wasm_rows.test.mjs).
#include <iostream>
#include <string>

#include "pitch_class.h"
#include "row_properties.h"

int main() {
  int property = 0;
  int index = 0;
  while (std::cin >> property >> index) {
    const RowProperty kind = static_cast<RowProperty>(property);
    int row[kNotas];
    nth_row(kind, index, row);
    std::cout << count_rows(kind);
    for (const int note : row) std::cout << ' ' << note;
    std::cout << '\n';
  }
  return 0;
}

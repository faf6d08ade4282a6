// Writes what the WebAssembly module's setClass and segmentsOfClass give,
// natively, a line each: with no argument, the JSON of every set from 1 to
// 4,095 (bit p for p); with twelve, a row, for each class of 2 to 11 notes
// in kSetClasses' order, its name, a tab and the JSON of its runs. The native
// side of tests/wasm_set_classes.test.mjs.
#include <cstdlib>
#include <iostream>

#include "pitch_class_set.h"
#include "set_class_json.h"
#include "set_classes.h"

int main(int argc, char** argv) {
  if (argc == 1) {
    for (int set = 1; set <= kAggregate; ++set) {
      std::cout << set_class_json(set) << '\n';
    }
    return 0;
  }
  if (argc != 1 + kNotas) return 2;
  int row[kNotas];
  for (int j = 0; j < kNotas; ++j) {
    row[j] = static_cast<int>(std::strtol(argv[1 + j], nullptr, 10));
  }
  for (const SetClass& c : kSetClasses) {
    if (c.size >= 2 && c.size < kNotas) {
      std::cout << c.forte << '\t' << segments_of_class_json(row, c.forte)
                << '\n';
    }
  }
  return 0;
}

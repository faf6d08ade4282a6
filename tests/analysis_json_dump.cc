// Reads tone rows from standard input, twelve numbers a line, and writes the
// analysis of each as JSON, a line each (an empty line for what is not a
// tone row): the native side of the comparison with the WebAssembly
// module's analyse() (tests/wasm_analyse.test.mjs).
#include <iostream>
#include <sstream>
#include <string>

#include "analysis_json.h"
#include "pitch_class.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream numbers(line);
    int serie[kNotas];
    for (int& note : serie) numbers >> note;
    std::cout << (numbers ? analysis_json(serie) : std::string()) << '\n';
  }
  return 0;
}

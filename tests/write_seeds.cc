// Writes the input of each dialogue case into the directory it is given, one
// file per case, as a seed corpus for the fuzzer. Inputs longer than the
// fuzzer's inputs, and those made when their case runs, are left out.

#include <fstream>
#include <iostream>
#include <string>

#include "dialogue_cases.h"

int main(int argc, char** argv) {
  constexpr size_t kMaxSeed = 4096;
  if (argc != 2) {
    std::cerr << "usage: write_seeds DIRECTORY\n";
    return 2;
  }
  for (const DialogueCase& c : dialogue_cases()) {
    if (c.input.made()) continue;
    const std::string input = c.input.bytes();
    if (input.size() > kMaxSeed) continue;
    std::ofstream seed(std::string(argv[1]) + "/" + c.name, std::ios::binary);
    seed << input;
    if (!seed.flush()) {
      std::cerr << "write_seeds: cannot write " << c.name << "\n";
      return 1;
    }
  }
  return 0;
}

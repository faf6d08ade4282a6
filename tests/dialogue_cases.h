// The dialogue's end-to-end cases: standard input as bytes, how it is given,
// and exactly what dodeca must write and exit with. The dialogue tests run
// them against the executable; the fuzzer starts from their inputs.
#ifndef DODECA_TESTS_DIALOGUE_CASES_H_
#define DODECA_TESTS_DIALOGUE_CASES_H_

#include <string>
#include <vector>

#include "run_dodeca.h"

struct DialogueCase {
  const char* name;
  std::string input;
  std::string out;
  std::string err;
  int status;
  Stdin in = Stdin::kBytes;
  Stdout to = Stdout::kSeparate;
};

const std::vector<DialogueCase>& dialogue_cases();

#endif  // DODECA_TESTS_DIALOGUE_CASES_H_

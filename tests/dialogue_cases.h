// The dialogue's end-to-end cases: standard input as bytes, how it is given,
// and exactly what dodeca must write and exit with. The dialogue tests run
// them against the executable; the fuzzer starts from their inputs.
#ifndef DODECA_TESTS_DIALOGUE_CASES_H_
#define DODECA_TESTS_DIALOGUE_CASES_H_

#include <string>
#include <utility>
#include <vector>

#include "run_dodeca.h"

// A case's standard input: bytes as they stand, or a function that makes them
// when the case runs. Inputs of megabytes are made, so that starting the test
// binary, or listing its tests, builds none of them.
class Input {
 public:
  // Implicit, so that a case gives its bytes, or the function that makes
  // them, as it would give a string.
  // cppcheck-suppress noExplicitConstructor
  Input(const char* bytes) : bytes_(bytes) {}
  // cppcheck-suppress noExplicitConstructor
  Input(std::string bytes) : bytes_(std::move(bytes)) {}
  // cppcheck-suppress noExplicitConstructor
  Input(std::string (*make)()) : make_(make) {}

  /// The bytes, made now if the case makes them.
  std::string bytes() const { return make_ != nullptr ? make_() : bytes_; }
  /// Whether the bytes are made when the case runs.
  bool made() const { return make_ != nullptr; }

 private:
  std::string bytes_;
  std::string (*make_)() = nullptr;
};

struct DialogueCase {
  const char* name;
  Input input;
  std::string out;
  std::string err;
  int status;
  Stdin in = Stdin::kBytes;
  Stdout to = Stdout::kSeparate;
};

const std::vector<DialogueCase>& dialogue_cases();

#endif  // DODECA_TESTS_DIALOGUE_CASES_H_

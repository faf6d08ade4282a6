// A libFuzzer target on the row entry: arbitrary bytes become standard input,
// and the standard streams are in-memory buffers. Beyond not crashing or
// hanging, each run is held to the rules of the dialogue:
//  - every line on standard error is one of the program's messages;
//  - every listing names exactly the notes not yet accepted, in ascending
//    order;
//  - the row, when completed, is a permutation of 0..11 equal to the notes
//    accepted, and input that ends first is reported as such.
// Which notes are accepted is worked out here independently, from the rules
// as the user is told them, and compared with what the program did.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "pitch_class.h"
#include "row_entry.h"

namespace {

// What the program should say on the given input.
struct Expected {
  std::vector<int> accepted;  // in the order accepted
  bool complete = false;
  std::string out;
  std::string err;
};

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

std::string listing(const std::vector<int>& accepted) {
  std::string notes;
  for (int n = 0; n < kNotas; ++n) {
    if (std::find(accepted.begin(), accepted.end(), n) == accepted.end()) {
      notes += std::to_string(n) + " ";
    }
  }
  return available(notes);
}

// Blanks separate notes. A note is a decimal number with an optional sign
// that fits an int; anything else is not a number and costs the rest of its
// line. A number outside 0..11, or one already in the row, is rejected alone.
Expected read_as_documented(const std::string& input) {
  Expected e;
  e.out = kPrompt;
  size_t pos = 0;
  while (static_cast<int>(e.accepted.size()) < kNotas) {
    while (pos < input.size() && is_blank(input[pos])) ++pos;
    if (pos == input.size()) {
      e.err += kInputEnded;
      return e;
    }
    const size_t start = pos;
    const bool negative = input[pos] == '-';
    if (input[pos] == '-' || input[pos] == '+') ++pos;
    const size_t digits = pos;
    long long magnitude = 0;  // capped: past INT_MAX it only has to stay big
    while (pos < input.size() && input[pos] >= '0' && input[pos] <= '9') {
      magnitude = std::min(magnitude * 10 + (input[pos] - '0'), 1LL << 40);
      ++pos;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (pos == digits || value < INT_MIN || value > INT_MAX) {
      const size_t line_end = input.find('\n', start);
      pos = line_end == std::string::npos ? input.size() : line_end + 1;
      e.err += kNotANumber;
      e.out += listing(e.accepted);
    } else if (value < 0 || value >= kNotas) {
      e.err += kOutOfRange;
      e.out += listing(e.accepted);
    } else if (std::find(e.accepted.begin(), e.accepted.end(), value) !=
               e.accepted.end()) {
      e.err += kRepeated;
      e.out += listing(e.accepted);
    } else {
      e.accepted.push_back(static_cast<int>(value));
    }
  }
  e.complete = true;
  return e;
}

// Every line of `err` is one of the program's messages.
bool only_messages(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    line += "\n";
    if (line != kNotANumber && line != kOutOfRange && line != kRepeated &&
        line != kInputEnded) {
      return false;
    }
  }
  return err.empty() || err.back() == '\n';
}

bool is_permutation_of_the_notes(const int* serie) {
  std::vector<int> sorted(serie, serie + kNotas);
  std::sort(sorted.begin(), sorted.end());
  for (int n = 0; n < kNotas; ++n) {
    if (sorted[n] != n) return false;
  }
  return true;
}

[[noreturn]] void fail(const char* what, const std::string& got,
                       const std::string& expected) {
  std::cerr << "dialogue_fuzzer: " << what << "\n--- got:\n"
            << got << "\n--- expected:\n"
            << expected << std::endl;
  std::abort();
}

std::string as_text(const std::vector<int>& notes) {
  std::string text;
  for (const int n : notes) text += std::to_string(n) + " ";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* const cin_buf = std::cin.rdbuf(in.rdbuf());
  std::streambuf* const cout_buf = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const cerr_buf = std::cerr.rdbuf(err.rdbuf());
  std::cin.clear();

  int serie[kNotas];
  std::fill(serie, serie + kNotas, -1);
  const bool complete = parse_serie(serie);
  std::cout.flush();

  std::cin.rdbuf(cin_buf);
  std::cout.rdbuf(cout_buf);
  std::cerr.rdbuf(cerr_buf);
  std::cin.clear();

  const Expected expected = read_as_documented(input);
  if (!only_messages(err.str())) fail("not a message", err.str(), "");
  if (err.str() != expected.err) fail("messages", err.str(), expected.err);
  if (out.str() != expected.out) fail("listings", out.str(), expected.out);
  if (complete != expected.complete) {
    fail("completion", complete ? "complete" : "ended",
         expected.complete ? "complete" : "ended");
  }
  if (complete) {
    const std::vector<int> row(serie, serie + kNotas);
    if (!is_permutation_of_the_notes(serie)) {
      fail("not a permutation", as_text(row), "");
    }
    if (row != expected.accepted) {
      fail("row", as_text(row), as_text(expected.accepted));
    }
  }
  return 0;
}

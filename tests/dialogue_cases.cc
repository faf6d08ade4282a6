#include "dialogue_cases.h"

#include "dialogue_texts.h"

namespace {

const std::string kAll = available("0 1 2 3 4 5 6 7 8 9 10 11 ");
// Available once 4 is accepted.
const std::string kAfter4 = available("0 1 2 3 5 6 7 8 9 10 11 ");
// Available once 4 and 3 are accepted.
const std::string kAfter43 = available("0 1 2 5 6 7 8 9 10 11 ");

// A string literal's bytes, NULs included.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Hostile inputs of megabytes, made when their case runs.

// One line of tens of megabytes: blanks, tabs, carriage returns, digits,
// signs, NULs and bytes above 127, everything but a line break. Its first
// token is not a number, so the whole line goes; the row follows.
std::string garbage_line_then_row() {
  constexpr size_t kLength = size_t{32} << 20;
  const std::string pattern = bytes("x\0 12\t-\xFF\r+3\xC3\xA9 \x80");
  std::string line;
  line.reserve(kLength + pattern.size() + kRow.size() + 3);
  while (line.size() < kLength) line += pattern;
  return line + "\n" + kRow + "\n\n";
}

std::string leading_zeros_by_the_megabyte() {
  const std::string zeros(size_t{1} << 20, '0');
  return zeros + "4 +" + zeros + "3 7 8 0 11 2 1 5 6 9 10\n\n";
}

std::string digits_by_the_megabyte() {
  return "4 3 " + std::string(size_t{1} << 20, '9') + " 7\n" + kRow.substr(4) +
         "\n\n";
}

}  // namespace

const std::vector<DialogueCase>& dialogue_cases() {
  static const std::vector<DialogueCase> cases = {
      // Held open, the input shows that the second Enter, not the end of
      // input, ends the run.
      {"Transcript", kRow + "\n\n", kPrompt + kShown, "", 0,
       Stdin::kBytesHeldOpen},
      {"RowOverSeveralLines", "4\n3 7\n\n8 0 11\n \t 2\t1\n5 6 9 10\n\n",
       kPrompt + kShown, "", 0, Stdin::kBytesHeldOpen},
      {"SignsAndLeadingZeros", "+4 3 007 8 -0 11 2 1 5 6 9 10\n\n",
       kPrompt + kShown, "", 0},
      {"WhatFollowsTheTwelfthNoteIsThePause", kRow + " x\n", kPrompt + kShown,
       "", 0, Stdin::kBytesHeldOpen},
      {"InputEndsAtTheTwelfthNote", kRow, kPrompt + kShown, "", 0},
      {"InputEndsDuringThePause", kRow + "\n", kPrompt + kShown, "", 0},

      {"NotANumberCostsTheRestOfItsLine", "x 4\n" + kRow + "\n\n",
       kPrompt + kAll + kShown, kNotANumber, 0},
      // The number after a rejected one on the same line is read next.
      {"OutOfRange", "12 4 -1 2147483647 3 7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + kAll + available("0 1 2 3 5 6 7 8 9 10 11 ") +
           available("0 1 2 3 5 6 7 8 9 10 11 ") + kShown,
       kOutOfRange + kOutOfRange + kOutOfRange, 0},
      {"RepeatedNote", "4 3 7 3 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + available("0 1 2 5 6 8 9 10 11 ") + kShown, kRepeated, 0},
      {"RepeatedRightAway", "4 4 3 7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + available("0 1 2 3 5 6 7 8 9 10 11 ") + kShown, kRepeated, 0},
      {"LastNoteMissing", "4 3 7 8 0 11 2 1 5 6 9 9 6 10\n\n",
       kPrompt + available("10 ") + available("10 ") + kShown,
       kRepeated + kRepeated, 0},
      // The number is judged first; the letters then fail and take the 7.
      {"NumberThenLetters", "4 3 12abc 7\n7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + kAfter43 + kAfter43 + kShown, kOutOfRange + kNotANumber, 0},
      // 1 is accepted; ".5 6" fails and goes.
      {"DecimalPoint", "4 3 7 8 0 11 2 1.5 6\n5 6 9 10\n\n",
       kPrompt + available("5 6 9 10 ") + kShown, kNotANumber, 0},
      {"BeyondInt", "4 3 2147483648 7\n-2147483649\n7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + kAfter43 + kAfter43 + kShown, kNotANumber + kNotANumber, 0},

      {"NoInput", "", kPrompt, kInputEnded, 1},
      {"OnlyWhiteSpace", " \n\t\n", kPrompt, kInputEnded, 1},
      {"InputEndsMidRow", "4 3 7", kPrompt, kInputEnded, 1},
      {"InputEndsAfterABadToken", "4 3 x", kPrompt + kAfter43,
       kNotANumber + kInputEnded, 1},
      {"InputEndsAfterAHugeNumber", "4 3 99999999999999999999",
       kPrompt + kAfter43, kNotANumber + kInputEnded, 1},

      // Hostile input: tens of megabytes, NULs, bytes above 127; closed and
      // unreadable standard input, and a full device for standard output.
      {"GarbageLineOfTensOfMegabytes", garbage_line_then_row,
       kPrompt + kAll + kShown, kNotANumber, 0},
      {"LeadingZerosByTheMegabyte", leading_zeros_by_the_megabyte,
       kPrompt + kShown, "", 0},
      {"DigitsByTheMegabyte", digits_by_the_megabyte,
       kPrompt + kAfter43 + kShown, kNotANumber, 0},
      // A NUL or a byte above 127 is not a blank: it ends a number and is not
      // one itself.
      {"NulBytes", bytes("4\0 3\n\0\n3 7\0\0\n8 0 11 2 1 5 6 9 10\n\n"),
       kPrompt + kAfter4 + kAfter4 + available("0 1 2 5 6 8 9 10 11 ") + kShown,
       kNotANumber + kNotANumber + kNotANumber, 0},
      {"BytesAbove127",
       "4 \xC3\xA9 3\n\xA0"
       "3\n3\xFF 7 x\n7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + kAfter4 + kAfter4 + kAfter43 + kShown,
       kNotANumber + kNotANumber + kNotANumber, 0},
      {"StdinClosed", "", kPrompt, kInputEnded, 1, Stdin::kClosed},
      {"StdinUnreadable", "", kPrompt, kInputEnded, 1, Stdin::kDirectory},

      // Each of the three answers: its message first, then its listing.
      {"MergedStreams", "x\n12 4 4 3 7 8 0 11 2 1 5 6 9 10\n\n",
       kPrompt + kNotANumber + kAll + kOutOfRange + kAll + kRepeated + kAfter4 +
           kShown,
       "", 0, Stdin::kBytes, Stdout::kMerged},
      {"StdoutFull", kRow + "\n\n", "", kOutputFailed, 1, Stdin::kBytes,
       Stdout::kFull},
      // The input ends at the twelfth note, so the closing pause reads nothing
      // and flushes nothing: the failure must still be caught and reported.
      {"StdoutFailsAfterThePrompt", kRow, kPrompt, kOutputFailed, 1,
       Stdin::kBytes, Stdout::kFullAfterPrompt},
  };
  return cases;
}

// A score file read, or marked, by the core natively, written as the
// WebAssembly module's readScore and markScore give it: the native side of
// the comparison (tests/wasm_score_files.test.mjs).
//   score_files_dump read FILE          the reading as JSON, on one line
//   score_files_dump mark FILE N USE    the file marked, to standard output:
//                                       each N notes in turn a mark "serie k"
//                                       numbered 1 to N; USE file or drawing
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "score_files_json.h"

namespace {

const char* const kFaults[] = {"",
                               "empty",
                               "too-large",
                               "unknown",
                               "no-notes",
                               "malformed",
                               "entities",
                               "not-musicxml",
                               "mxl-damaged",
                               "mxl-too-large",
                               "mxl-no-score",
                               "midi-damaged",
                               "midi-format-2"};

// The shortest decimal that reads back as the same double.
std::string exact(double value) {
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

void write_reading(const ScoreRead& read) {
  if (read.fault != kScoreRead) {
    std::cout << "{\"fault\":\"" << kFaults[read.fault]
              << "\",\"detail\":" << read.detail << "}\n";
    return;
  }
  // The texts first, as JSON, then the numbers the module reads as they
  // are: the test puts the two together as the module does.
  std::cout << "{\"texts\":" << read.texts << ",\"notes\":[";
  for (std::size_t i = 0; i < read.notes.size(); ++i)
    std::cout << (i > 0 ? "," : "") << exact(read.notes[i]);
  std::cout << "],\"measures\":[";
  for (std::size_t i = 0; i < read.measures.size(); ++i)
    std::cout << (i > 0 ? "," : "") << exact(read.measures[i]);
  std::cout << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ifstream in(argv[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::string command = argv[1];
  if (command == "read") {
    write_reading(read_score_file(data, bytes.size()));
    return 0;
  }
  if (command != "mark" || argc < 5) return 2;
  const ScoreRead read = read_score_file(data, bytes.size());
  const std::size_t each = std::stoul(argv[3]);
  const std::size_t count = read.notes.size() / kNoteFields;
  std::vector<ScoreMark> marks;
  for (std::size_t first = 0; each > 0 && first + each <= count;
       first += each) {
    ScoreMark mark{"serie " + std::to_string(marks.size() + 1), {}, {}};
    for (std::size_t k = 0; k < each; ++k) {
      mark.notes.push_back(static_cast<int>(first + k));
      mark.orders.push_back(static_cast<int>(k + 1));
    }
    marks.push_back(mark);
  }
  const std::string marked = mark_score_file(
      data, bytes.size(), marks,
      std::string(argv[4]) == "drawing" ? kMarkForDrawing : kMarkFile);
  std::cout << marked;
  return 0;
}

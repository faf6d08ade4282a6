// The score reader's speed, natively: reads the MusicXML file given, as the
// page's module reads it, several times, and prints the best rate in MB/s
// and the notes read (bench/run holds the rate to its goal).
//   score_reading FILE
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "score_files_json.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  double best = 0;
  std::size_t notes = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const ScoreRead read = read_score_file(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    if (read.fault != kScoreRead) return 1;
    notes = read.notes.size() / kNoteFields;
    best =
        std::max(best, static_cast<double>(bytes.size()) / 1e6 / took.count());
  }
  std::printf("%.1f %zu\n", best, notes);
  return 0;
}

// A libFuzzer target on the score reader: arbitrary bytes read as a score
// file, whatever they hold. Beyond not crashing, hanging or leaking, what is
// read is held to what the page relies on:
//  - every note's part, voice and measure name one the reading has, and
//    its end is not before its start;
//  - a MusicXML score marked is the original with the marks put in: every
//    byte of the input, in order, and read again it has the same notes;
//  - a MIDI file marked reads again as the same notes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "score_files_json.h"

namespace {

// The rule broken is said before the fuzzer is stopped.
void require(bool holds, const char* rule) {
  if (holds) return;
  std::cerr << "score_reader_fuzzer: " << rule << std::endl;
  std::abort();
}

// Whether `whole` holds every byte of `part`, in order.
bool holds_in_order(const std::string& whole, const uint8_t* part,
                    std::size_t size) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < size && static_cast<uint8_t>(c) == part[at]) ++at;
  }
  return at == size;
}

std::size_t count(const std::string& texts, const char* list) {
  // The texts are JSON; the lists' lengths are all that is checked here, by
  // their commas, so names with commas in them count more: an upper bound.
  const std::string key = std::string("\"") + list + "\":[";
  const std::size_t from = texts.find(key);
  if (from == std::string::npos) return 0;
  std::size_t n = texts[from + key.size()] == ']' ? 0 : 1;
  bool quoted = false;
  for (std::size_t i = from + key.size(); i < texts.size(); ++i) {
    if (texts[i] == '\\') {
      ++i;
    } else if (texts[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && texts[i] == ']') {
      break;
    } else if (!quoted && texts[i] == ',') {
      ++n;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const ScoreRead read = read_score_file(data, size);
  if (read.fault != kScoreRead) return 0;
  const std::size_t notes = read.notes.size() / kNoteFields;
  const std::size_t parts = count(read.texts, "parts");
  const std::size_t voices = count(read.texts, "voices");
  const std::size_t measures = count(read.texts, "measureNumbers");
  for (std::size_t i = 0; i < notes; ++i) {
    const double* n = &read.notes[i * kNoteFields];
    require(n[0] >= 0 && n[0] < static_cast<double>(parts), "a note's part");
    require(n[1] >= 0 && n[1] < static_cast<double>(voices), "a note's voice");
    require(n[3] >= n[2], "a note ends before it starts");
    require(n[6] >= 0 && n[6] < static_cast<double>(measures),
            "a note's measure");
  }
  ScoreMark mark;
  mark.label = "P0 & <I3>";
  for (std::size_t i = 0; i < notes && i < 12; ++i) {
    mark.notes.push_back(static_cast<int>(i));
    mark.orders.push_back(static_cast<int>(i % 3));
  }
  const bool midi = size >= 4 && data[0] == 'M' && data[1] == 'T';
  const bool zipped = size >= 2 && data[0] == 'P' && data[1] == 'K';
  for (const MarkUse use : {kMarkFile, kMarkForDrawing}) {
    const std::string marked = mark_score_file(data, size, {mark}, use);
    if (!midi && !zipped)
      require(holds_in_order(marked, data, size),
              "the marked score lost bytes of the original");
    const ScoreRead again = read_score_file(
        reinterpret_cast<const unsigned char*>(marked.data()), marked.size());
    require(again.fault == kScoreRead, "the marked score cannot be read");
    require(again.notes == read.notes, "the marked score has other notes");
  }
  return 0;
}

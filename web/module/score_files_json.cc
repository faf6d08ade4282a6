/*
 * Reads score bytes into a ScoreRead after telling MIDI, zipped .mxl and MusicXML text apart. A
 * ScoreRead holds a fault and detail, a JSON text of names and numbers, a flat array of note
 * fields and a flat array of measure pairs. read_score_file dispatches to read_midi or read_xml,
 * unpacking archives with read_mxl first. mark_score_file reruns the same detection to write marks
 * back in the file's own format. The dodeca_ entry points keep their results in static storage and
 * hand the host addresses and counts.
 */
#include "score_files_json.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "json_number.h"
#include "midi_file.h"
#include "midi_marks.h"
#include "musicxml_file.h"
#include "musicxml_marks.h"
#include "mxl_archive.h"

namespace {

enum Format { kUnknown, kMusicXml, kMxl, kMidi };

// Compares the first strlen(text) bytes; shorter input never matches, so memcmp stays within size.
bool starts(const unsigned char* bytes, std::size_t size, const char* text) {
  const std::size_t n = std::strlen(text);
  return size >= n && std::memcmp(bytes, text, n) == 0;
}

// XML begins with a byte order mark, or with "<" after any blanks.
bool looks_like_xml(const unsigned char* bytes, std::size_t size) {
  // A two-byte mark alone counts as XML; the three-byte mark is skipped, and the blanks after it
  // are passed over before looking for '<'.
  if (starts(bytes, size, "\xfe\xff") || starts(bytes, size, "\xff\xfe"))
    return true;
  std::size_t i = starts(bytes, size, "\xef\xbb\xbf") ? 3 : 0;
  // strchr also finds the string's terminating NUL, so the bytes[i] != '\0' test keeps a zero byte
  // from counting as a blank.
  while (i < size && std::strchr(" \t\r\n", bytes[i]) != nullptr &&
         bytes[i] != '\0')
    ++i;
  return i < size && bytes[i] == '<';
}

Format format_of(const unsigned char* bytes, std::size_t size) {
  // The MIDI header chunk and the zip local-header signature are checked first; anything else is
  // MusicXML only if it looks like XML.
  if (starts(bytes, size, "MThd")) return kMidi;
  if (starts(bytes, size, "PK\x03\x04")) return kMxl;
  return looks_like_xml(bytes, size) ? kMusicXml : kUnknown;
}

void quoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += "0123456789abcdef"[byte >> 4];
      out += "0123456789abcdef"[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

void strings(std::string& out, const char* name,
             const std::vector<std::string>& list) {
  // Opens with a comma, so it must follow a field already written.
  out += ",\"";
  out += name;
  out += "\":[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    quoted(out, list[i]);
  }
  out += ']';
}

std::string texts(const char* format, const std::string& title,
                  const std::string& composer,
                  const std::vector<std::string>& parts,
                  const std::vector<std::string>& voices,
                  const std::vector<std::string>& measure_numbers,
                  int microtones, const std::vector<int>& tracks) {
  std::string out = "{\"format\":\"";
  out += format;
  out += "\",\"title\":";
  quoted(out, title);
  out += ",\"composer\":";
  quoted(out, composer);
  strings(out, "parts", parts);
  strings(out, "voices", voices);
  strings(out, "measureNumbers", measure_numbers);
  out += ",\"microtones\":";
  append_number(out, microtones);
  // partTracks is written only for a non-empty tracks, which read_xml never passes.
  if (!tracks.empty()) {
    out += ",\"partTracks\":[";
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      if (i > 0) out += ',';
      append_number(out, tracks[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

ScoreFault fault_of(MusicXmlFault fault) {
  switch (fault) {
    case kXmlMalformed:
      return kScoreMalformed;
    case kXmlEntities:
      return kScoreEntities;
    case kXmlNotScore:
      return kScoreNotMusicXml;
    // Every fault not listed, kXmlRead among them, maps to kScoreRead, so a good read stays good.
    default:
      return kScoreRead;
  }
}

ScoreFault fault_of(MxlFault fault) {
  switch (fault) {
    case kMxlDamaged:
      return kScoreMxlDamaged;
    case kMxlTooLarge:
      return kScoreMxlTooLarge;
    case kMxlNoScore:
      return kScoreMxlNoScore;
    case kMxlEntities:
      return kScoreEntities;
    default:
      return kScoreRead;
  }
}

void read_xml(const char* bytes, std::size_t size, const char* format,
              ReadProgress progress, ScoreRead* out) {
  const MusicXmlScore score = read_musicxml(bytes, size, progress);
  out->fault = fault_of(score.fault);
  // detail is set before the fault test, so a failed read still reports the reader's line.
  out->detail = score.line;
  if (out->fault != kScoreRead) return;
  out->texts = texts(format, score.title, score.composer, score.part_names,
                     score.voices, score.measure_numbers, score.microtones, {});
  // Each note becomes kNoteFields doubles in a fixed order: part, voice, start, end, grace, key,
  // measure and beat.
  out->notes.reserve(score.notes.size() * kNoteFields);
  for (const XmlNote& n : score.notes) {
    out->notes.insert(
        out->notes.end(),
        {static_cast<double>(n.part), static_cast<double>(n.voice), n.start,
         n.end, static_cast<double>(n.grace), static_cast<double>(n.key),
         static_cast<double>(n.measure), n.beat});
  }
  for (const XmlMeasure& m : score.measures) {
    // Measures are number-and-time pairs, hence the count measures.size() / 2 in
    // dodeca_read_score.
    out->measures.insert(out->measures.end(),
                         {static_cast<double>(m.number), m.time});
  }
}

void read_midi(const unsigned char* bytes, std::size_t size, ScoreRead* out) {
  const MidiFile file = read_midi_file(bytes, size);
  if (file.fault == kMidiIncomplete) {
    out->fault = kScoreMidiDamaged;
    out->detail = file.damaged_track + 1;
    return;
  }
  if (file.fault == kMidiFormat2) {
    out->fault = kScoreMidiFormat2;
    return;
  }
  // Voices are channels, 1 to 16; measures numbered from 1, each number
  // written once, as the notes and the measures come to it.
  std::vector<std::string> voices;
  for (int channel = 1; channel <= 16; ++channel)
    voices.push_back(std::to_string(channel));
  std::vector<std::string> numbers;
  std::map<int, double> indices;
  // Maps a measure number to its position in numbers, appending it the first time it is seen:
  // numbers 1, 1, 2 give 0, 0, 1 and numbers ["1","2"]. MIDI notes and measures store these
  // positions, not the numbers.
  const auto number_index = [&](int number) {
    const auto [at, added] =
        indices.emplace(number, static_cast<double>(numbers.size()));
    if (added) numbers.push_back(std::to_string(number));
    return at->second;
  };
  // Converts ticks to quarter notes: 960 ticks at 480 per quarter give 2.0.
  const auto quarters = [&](int64_t tick) {
    return static_cast<double>(tick) / static_cast<double>(file.per_quarter);
  };
  for (const MidiNote& n : file.notes) {
    const double measure = number_index(n.measure);
    // For MIDI the voice field holds the channel, and grace is written as -1.
    out->notes.insert(
        out->notes.end(),
        {static_cast<double>(n.part), static_cast<double>(n.channel),
         quarters(n.start), quarters(n.end), -1, static_cast<double>(n.key),
         measure, n.beat});
  }
  for (const MidiMeasure& m : file.measures)
    out->measures.insert(out->measures.end(), {number_index(m.number), m.time});
  out->texts = texts("midi", file.title, "", file.part_names, voices, numbers,
                     0, file.part_tracks);
}

}  // namespace

ScoreRead read_score_file(const unsigned char* bytes, std::size_t size,
                          ReadProgress progress) {
  ScoreRead out;
  if (size == 0) {
    out.fault = kScoreEmpty;
    return out;
  }
  // The size limit is checked before detection, and the same limit bounds the inflated .mxl
  // content.
  if (size > kLargestScore) {
    out.fault = kScoreTooLarge;
    return out;
  }
  switch (format_of(bytes, size)) {
    case kMidi:
      read_midi(bytes, size, &out);
      break;
    case kMxl: {
      const MxlScore inside = read_mxl(bytes, size, kLargestScore);
      out.fault = fault_of(inside.fault);
      // On success read_xml sets the fault again from the MusicXML reader, so an archive with a
      // bad score inside reports that fault.
      if (out.fault == kScoreRead)
        read_xml(inside.bytes.data(), inside.bytes.size(), "mxl", progress,
                 &out);
      break;
    }
    case kMusicXml:
      read_xml(reinterpret_cast<const char*>(bytes), size, "musicxml", progress,
               &out);
      break;
    default:
      out.fault = kScoreUnknown;
  }
  if (out.fault == kScoreRead && out.notes.empty()) out.fault = kScoreNoNotes;
  return out;
}

std::string mark_score_file(const unsigned char* bytes, std::size_t size,
                            const std::vector<ScoreMark>& marks, MarkUse use) {
  if (size == 0 || size > kLargestScore) return std::string();
  const Format format = format_of(bytes, size);
  if (format == kMidi) {
    const MidiFile file = read_midi_file(bytes, size);
    if (file.fault != kMidiRead) return std::string();
    std::vector<MidiMark> markers;
    for (const ScoreMark& mark : marks) {
      // For MIDI only each mark's first note is used, and marks without notes are dropped.
      if (!mark.notes.empty()) markers.push_back({mark.label, mark.notes[0]});
    }
    return mark_midi(bytes, size, file, markers);
  }
  std::string inflated;
  const char* text = reinterpret_cast<const char*>(bytes);
  if (format == kMxl) {
    MxlScore inside = read_mxl(bytes, size, kLargestScore);
    if (inside.fault != kMxlRead) return std::string();
    // The inflated text replaces bytes and size, so reading and marking below work on the score
    // inside the archive.
    inflated = std::move(inside.bytes);
    text = inflated.data();
    size = inflated.size();
  } else if (format != kMusicXml) {
    return std::string();
  }
  const MusicXmlScore score = read_musicxml(text, size);
  if (score.fault != kXmlRead) return std::string();
  return mark_musicxml(text, size, score, marks, use);
}

namespace {

#ifdef __EMSCRIPTEN__
// How far the reading got, for the host to show.
EM_JS(void, report_progress, (double done, double size), {
  if (Module['onScoreProgress']) Module['onScoreProgress'](done, size);
});
// Forwards progress to Module.onScoreProgress when the host has set it; in a native build,
// progress is a null ReadProgress.
void progress(std::size_t done, std::size_t size, void*) {
  report_progress(static_cast<double>(done), static_cast<double>(size));
}
#else
constexpr ReadProgress progress = nullptr;
#endif

// Pointers go to the host as ints, which under WebAssembly are offsets into the module's memory.
int address(const void* at) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(at));
}

}  // namespace

const int* dodeca_read_score(const unsigned char* bytes, std::size_t size) {
  // read is static, so the texts, notes and measures the answer points at live until the next call
  // replaces them.
  static ScoreRead read;
  static int answer[7];
  read = read_score_file(bytes, size, progress);
  // answer holds, in order: fault, detail, the texts address, the notes address and count, and the
  // measures address and count.
  answer[0] = read.fault;
  answer[1] = read.detail;
  answer[2] = address(read.texts.c_str());
  answer[3] = address(read.notes.data());
  answer[4] = static_cast<int>(read.notes.size() / kNoteFields);
  answer[5] = address(read.measures.data());
  answer[6] = static_cast<int>(read.measures.size() / 2);
  return answer;
}

// The roles are in the names, as in the declaration.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
const int* dodeca_mark_score(const unsigned char* bytes, std::size_t size,
                             const char* labels, const int* notes,
                             int mark_count, int drawing) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  static std::string marked;
  static int answer[2];
  // labels holds mark_count NUL-terminated strings back to back. notes holds, per mark, a count
  // followed by that many note-and-order pairs: [2, 10, 0, 11, 1] gives one mark with notes 10 and
  // 11 in orders 0 and 1.
  std::vector<ScoreMark> marks(static_cast<std::size_t>(mark_count));
  for (ScoreMark& mark : marks) {
    mark.label = labels;
    // Steps past the label and its terminating NUL to the next label.
    labels += mark.label.size() + 1;
    const int count = *notes++;
    for (int i = 0; i < count; ++i) {
      mark.notes.push_back(*notes++);
      mark.orders.push_back(*notes++);
    }
  }
  marked = mark_score_file(bytes, size, marks,
                           drawing != 0 ? kMarkForDrawing : kMarkFile);
  // marked is static, so the returned address and size stay valid until the next call; every
  // failure gives an empty string, and so size 0.
  answer[0] = address(marked.data());
  answer[1] = static_cast<int>(marked.size());
  return answer;
}

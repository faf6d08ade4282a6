// A MusicXML score (partwise or timewise) read as the notes it sounds, by
// expat as it streams through the bytes: each note's sounding key, part,
// voice, start and end (ties joined), grace order, measure and beat, and
// where its element lies in the bytes, so that marks can be put beside it
// and nothing else changed. Pure: bytes in, notes out.
#ifndef DODECA_MUSICXML_FILE_H_
#define DODECA_MUSICXML_FILE_H_

#include <cstddef>
#include <string>
#include <vector>

/// Why a file could not be read: not well-formed XML (at `line`), XML that
/// declares entities of its own (no MusicXML writer does, and they can make
/// a parser expand without end), or XML that is not a MusicXML score.
enum MusicXmlFault { kXmlRead, kXmlMalformed, kXmlEntities, kXmlNotScore };

/// A note that sounds: pitched, not a cue, of a whole number of semitones.
/// A note tied on is one note, ending where the last tied to it ends; a
/// grace note ends where it starts. Times are in quarter notes.
struct XmlNote {
  int part;
  /// Its voice, an index into MusicXmlScore::voices.
  int voice;
  double start;
  double end;
  /// Its place among the grace notes before the same moment, or -1.
  int grace;
  int key;
  /// Its measure's number, an index into MusicXmlScore::measure_numbers.
  int measure;
  double beat;
  /// Where its element (its first, for a note tied on) begins and ends in
  /// the bytes; where a lyric of its may go (before its <play> or <listen>,
  /// else before its end tag); and where its chord's first note's element
  /// begins (its own, if it is that note), before which a direction may go.
  std::size_t begin;
  std::size_t end_of_element;
  std::size_t lyric_at;
  std::size_t chord_begin;
  /// The texts of its chord's first note's <voice> and <staff>, indices
  /// into MusicXmlScore::texts, or -1 where it has none.
  int voice_written;
  int staff_written;
  /// Whether its element has an id of its own.
  bool has_id;
};

struct XmlMeasure {
  int number;
  double time;
};

struct MusicXmlScore {
  MusicXmlFault fault = kXmlRead;
  int line = 0;
  std::string title;
  std::string composer;
  /// Each part's name (its part-name, else its abbreviation, else empty),
  /// in the order the parts come.
  std::vector<std::string> part_names;
  /// The texts of voices and of measure numbers the notes refer to, and
  /// the voices and staves as written.
  std::vector<std::string> voices;
  std::vector<std::string> measure_numbers;
  std::vector<std::string> texts;
  /// The highest lyric number the score has (0 if none).
  int lyric_lines = 0;
  /// Where each measure of the first part begins.
  std::vector<XmlMeasure> measures;
  std::vector<XmlNote> notes;
  /// Notes a fraction of a semitone off, not read.
  int microtones = 0;
};

/// Told how many of the bytes have been read, now and then on a large file.
using ReadProgress = void (*)(std::size_t done, std::size_t size,
                              void* context);

/// Reads the `size` bytes at `bytes` (UTF-8, or UTF-16 with its mark).
MusicXmlScore read_musicxml(const char* bytes, std::size_t size,
                            ReadProgress progress = nullptr,
                            void* context = nullptr);

#endif  // DODECA_MUSICXML_FILE_H_

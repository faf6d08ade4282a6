// A score file as the page takes it from the core's readers: its names and
// texts as JSON, its notes and measures as plain numbers (exact, and read
// without parsing), or why it could not be read; and the file given back
// marked. Whatever the format, MusicXML, .mxl or MIDI.
#ifndef DODECA_SCORE_FILES_JSON_H_
#define DODECA_SCORE_FILES_JSON_H_

#include <cstddef>
#include <string>
#include <vector>

#include "musicxml_file.h"
#include "musicxml_marks.h"

/// Why a file was not read; the page words each in Spanish. `detail` is
/// the line of kScoreMalformed and the track (from 1, or 0 for the file)
/// of kScoreMidiDamaged.
enum ScoreFault {
  kScoreRead,
  kScoreEmpty,
  kScoreTooLarge,
  kScoreUnknown,
  kScoreNoNotes,
  kScoreMalformed,
  kScoreEntities,
  kScoreNotMusicXml,
  kScoreMxlDamaged,
  kScoreMxlTooLarge,
  kScoreMxlNoScore,
  kScoreMidiDamaged,
  kScoreMidiFormat2,
};

/// The largest file read, and the largest a compressed score inflates to.
constexpr std::size_t kLargestScore = 100 * 1024 * 1024;

/// Each note as kNoteFields numbers: part, voice (an index into the texts'
/// voices), start and end in quarter notes, grace order (-1 for none), MIDI
/// key, measure (an index into the texts' measure numbers) and beat.
constexpr int kNoteFields = 8;

struct ScoreRead {
  ScoreFault fault = kScoreRead;
  int detail = 0;
  /// {"format", "title", "composer", "parts", "voices", "measureNumbers",
  /// "microtones"}, and for MIDI "partTracks", each part's track from 0.
  std::string texts;
  std::vector<double> notes;
  /// Each measure as its number (an index into the measure numbers) and
  /// where it begins, in quarter notes.
  std::vector<double> measures;
};

/// `progress`, if given, is told how far a MusicXML score's reading got.
ScoreRead read_score_file(const unsigned char* bytes, std::size_t size,
                          ReadProgress progress = nullptr);

/// The file read as read_score_file reads it with `marks` on it: MusicXML
/// (an .mxl's score, uncompressed) or MIDI, a MIDI file's marks a marker at
/// each statement's first note. Empty if the file cannot be read.
std::string mark_score_file(const unsigned char* bytes, std::size_t size,
                            const std::vector<ScoreMark>& marks, MarkUse use);

extern "C" {

/// For the WebAssembly module: reads the file, and gives seven ints that
/// stay valid until the next call: the fault, its detail, the texts (a C
/// string), the notes and their count, the measures and their count.
const int* dodeca_read_score(const unsigned char* bytes, std::size_t size);

/// mark_score_file with `mark_count` marks, their labels one after another
/// in `labels`, each ending in a NUL, and in `notes` each mark's count of
/// notes followed by its notes as pairs of note and order (0 for none).
/// `drawing` asks for kMarkForDrawing. Gives the bytes and their count,
/// valid until the next call.
const int* dodeca_mark_score(const unsigned char* bytes, std::size_t size,
                             const char* labels, const int* notes,
                             int mark_count, int drawing);
}

#endif  // DODECA_SCORE_FILES_JSON_H_

// A MusicXML score given back with statements marked on it: every byte of
// the original, in order, and beside them only the marks: before each
// statement's first note (before its chord's first note) a <direction>
// with the statement's label, and in each of its notes a <lyric> of a line
// of its own with the note's order number. Pure: bytes in, bytes out.
#ifndef DODECA_MUSICXML_MARKS_H_
#define DODECA_MUSICXML_MARKS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "musicxml_file.h"

/// A statement: its label, its notes (indices into the score's notes, in
/// its order) and each note's order number in it (0 for none).
struct ScoreMark {
  std::string label;
  std::vector<int> notes;
  std::vector<int> orders;
};

/// For a file, each number under its note; for drawing, also each note's
/// element given the id "nota-i" (i its index among the score's notes; an
/// element with an id of its own keeps it), and a chord's numbers joined
/// under its first note marked ("4·5·6").
enum MarkUse { kMarkFile, kMarkForDrawing };

/// The `size` bytes at `bytes`, which read_musicxml read as `score`, with
/// `marks` added. A file in UTF-16 gets its marks in UTF-16.
std::string mark_musicxml(const char* bytes, std::size_t size,
                          const MusicXmlScore& score,
                          const std::vector<ScoreMark>& marks,
                          MarkUse use = kMarkFile);

#endif  // DODECA_MUSICXML_MARKS_H_

// A Standard MIDI File given back with statements marked: every byte of
// the original kept, and before each statement's first note-on, in its
// track and at its time, a marker (meta event 06) holding its label.
// Pure: bytes in, bytes out.
#ifndef DODECA_MIDI_MARKS_H_
#define DODECA_MIDI_MARKS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "midi_file.h"

/// A marker: its label, and the note (an index into the file's notes)
/// before whose note-on it goes.
struct MidiMark {
  std::string label;
  int note;
};

/// The `size` bytes at `bytes`, which read_midi_file read as `file`, with
/// the markers. A marked event that ran on the status before it gets its
/// status written, since a meta event ends running status; the tracks
/// marked get their lengths anew.
std::string mark_midi(const unsigned char* bytes, std::size_t size,
                      const MidiFile& file, const std::vector<MidiMark>& marks);

#endif  // DODECA_MIDI_MARKS_H_

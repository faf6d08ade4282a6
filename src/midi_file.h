// A Standard MIDI File (format 0 or 1) read as the notes it sounds: each
// track with notes a part, each note its key, channel, start and end, and
// its measure and beat from the time signatures; and every event kept with
// its place, so that markers can be added and nothing else changed.
// Pure: bytes in, notes out.
#ifndef DODECA_MIDI_FILE_H_
#define DODECA_MIDI_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Why a file could not be read: incomplete or damaged (a chunk or an
/// event running past its end, a track that ends mid-event, a division of
/// 0), or of format 2 (independent tracks), which is not read.
enum MidiFault { kMidiRead, kMidiIncomplete, kMidiFormat2 };

/// An event as the file has it, its status always given (running status
/// undone): `data` is the `length` bytes after its status (after its type
/// and length for a meta event, `meta` its type, -1 for others); `begin`
/// where its delta time begins, and whether it ran on the status before.
struct MidiEvent {
  int64_t tick;
  int status;
  int meta;
  std::size_t data;
  std::size_t length;
  std::size_t begin;
  bool running;
};

/// A note that sounds: a note-on of velocity above 0 on any channel but the
/// drums' (10), ending at the first note-off of its key and channel after
/// it (a note-on of velocity 0 is one), or where it starts if none does.
/// `event` is its note-on, an index into its track's events.
struct MidiNote {
  int part;
  int track;
  int event;
  int channel;
  int key;
  int64_t start;
  int64_t end;
  int measure;
  /// Its beat in the measure, from 1, in the time signature's unit.
  double beat;
};

/// Where a measure begins, in quarter notes, and its number from 1.
struct MidiMeasure {
  int number;
  double time;
};

/// The most measures listed: far more than any piece has, and a bound on
/// what a file whose times run on for ever can make the reader list.
constexpr std::size_t kMostMeasures = 100000;

struct MidiFile {
  MidiFault fault = kMidiRead;
  /// With kMidiIncomplete, the track (from 0) found damaged, or -1 for the file
  /// as a whole.
  int damaged_track = -1;
  /// Ticks per quarter note; a division in SMPTE frames taken as if a
  /// quarter note lasted half a second.
  int64_t per_quarter = 0;
  /// Each track's events, in order, and where its chunk begins; chunks of
  /// other types are passed over.
  std::vector<std::vector<MidiEvent>> tracks;
  std::vector<std::size_t> track_chunks;
  /// The parts: the tracks with notes, each named by its first track name
  /// (Latin-1 as UTF-8, blanks trimmed) or empty.
  std::vector<int> part_tracks;
  std::vector<std::string> part_names;
  /// The first track's name when that track has no notes, else empty.
  std::string title;
  std::vector<MidiNote> notes;
  /// Every measure from the first to the one the last note ends in, at most
  /// kMostMeasures.
  std::vector<MidiMeasure> measures;
};

/// Reads the `size` bytes at `bytes`, a file that begins "MThd".
MidiFile read_midi_file(const unsigned char* bytes, std::size_t size);

#endif  // DODECA_MIDI_FILE_H_

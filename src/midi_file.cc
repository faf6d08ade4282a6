#include "midi_file.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kDrumChannel = 9;
constexpr int kNoteOff = 0x8;
constexpr int kNoteOn = 0x9;
constexpr int kMetaTrackName = 0x03;
constexpr int kMetaEndOfTrack = 0x2f;
constexpr int kMetaTimeSignature = 0x58;

uint32_t big_endian(const unsigned char* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

// A track's bytes read event by event; false where it is damaged: an
// event or a number running past its end, a data byte with no status to
// run on, a status that is not one.
class TrackReader {
 public:
  TrackReader(const unsigned char* bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), at_(begin), end_(end) {}

  bool read(std::vector<MidiEvent>* events) {
    while (at_ < end_) {
      MidiEvent event{};
      if (!next(&event)) return false;
      events->push_back(event);
      if (event.meta == kMetaEndOfTrack) break;
    }
    return true;
  }

 private:
  // The next event, its delta time and status first.
  bool next(MidiEvent* event) {
    event->begin = at_;
    event->meta = -1;
    uint32_t delta = 0;
    if (!variable(&delta) || at_ >= end_) return false;
    tick_ += delta;
    event->tick = tick_;
    int status = bytes_[at_];
    event->running = (status & 0x80) == 0;
    if (!event->running) {
      ++at_;
    } else if (running_ != 0) {
      status = running_;
    } else {
      return false;
    }
    event->status = status;
    return body(event);
  }

  // What follows the status: a meta event's type and data, a system
  // exclusive message's data, a channel message's one or two bytes.
  bool body(MidiEvent* event) {
    const int status = event->status;
    uint32_t length = 0;
    if (status == 0xff) {
      if (at_ >= end_) return false;
      event->meta = bytes_[at_++];
      return variable(&length) && take(length, event);
    }
    if (status == 0xf0 || status == 0xf7)
      return variable(&length) && take(length, event);
    if (status < 0x80 || status >= 0xf0) return false;
    running_ = status;
    const int kind = status >> 4;
    return take(kind == 0xc || kind == 0xd ? 1 : 2, event);
  }

  // A variable-length quantity, at most four bytes.
  bool variable(uint32_t* value) {
    *value = 0;
    for (int k = 0; k < 4; ++k) {
      if (at_ >= end_) return false;
      const unsigned char byte = bytes_[at_++];
      *value = *value << 7 | (byte & 0x7fU);
      if ((byte & 0x80U) == 0) return true;
    }
    return false;
  }

  bool take(std::size_t length, MidiEvent* event) {
    if (length > end_ - at_) return false;
    event->data = at_;
    event->length = length;
    at_ += length;
    return true;
  }

  const unsigned char* bytes_;
  std::size_t at_;
  std::size_t end_;
  int64_t tick_ = 0;
  int running_ = 0;
};

// Latin-1 text as UTF-8, blanks trimmed at both ends.
std::string latin1_text(const unsigned char* bytes, std::size_t length) {
  std::size_t first = 0;
  std::size_t last = length;
  auto blank = [](unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
  };
  while (first < last && blank(bytes[first])) ++first;
  while (last > first && blank(bytes[last - 1])) --last;
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xc0 | c >> 6);
      text += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return text;
}

// A stretch of measures of one time signature, from `tick`, the first
// numbered `measure`.
struct Span {
  int64_t tick;
  int measure;
  int beats;
  int beat_type;
};

// The spans the time signatures make (4/4 until the first); a signature
// that comes mid-measure begins a measure there, and of two at one tick
// the later holds. `signatures` are in tick order.
std::vector<Span> spans_of(const std::vector<Span>& signatures,
                           int64_t per_quarter) {
  std::vector<Span> spans{{0, 1, 4, 4}};
  for (const Span& s : signatures) {
    const Span last = spans.back();
    // Measures of the last span before this one, rounded up: ticks times
    // beat type over beats times four quarters.
    const int64_t whole = static_cast<int64_t>(last.beats) * 4 * per_quarter;
    const int64_t scaled = (s.tick - last.tick) * last.beat_type;
    const int measure =
        last.measure + static_cast<int>((scaled + whole - 1) / whole);
    if (s.tick == last.tick) spans.pop_back();
    spans.push_back({s.tick, s.tick == last.tick ? last.measure : measure,
                     s.beats, s.beat_type});
  }
  return spans;
}

// The time signatures of every track, in tick order (those at one tick in
// the order found), as spans of their own.
std::vector<Span> time_signatures(const unsigned char* bytes,
                                  const MidiFile& file) {
  std::vector<Span> signatures;
  for (const auto& events : file.tracks) {
    for (const MidiEvent& e : events) {
      if (e.meta != kMetaTimeSignature || e.length < 2) continue;
      const int beats = bytes[e.data] != 0 ? bytes[e.data] : 4;
      const int power = bytes[e.data + 1];
      signatures.push_back({e.tick, 0, beats, power < 8 ? 1 << power : 4});
    }
  }
  std::stable_sort(
      signatures.begin(), signatures.end(),
      [](const Span& a, const Span& b) { return a.tick < b.tick; });
  return signatures;
}

// The measure and beat of `tick` among `spans`.
void place(const std::vector<Span>& spans, const MidiFile& file, int64_t tick,
           MidiNote* note) {
  const int64_t per_quarter = file.per_quarter;
  const Span* span = spans.data();
  for (const Span& s : spans) {
    if (s.tick <= tick) span = &s;
  }
  const int64_t whole = static_cast<int64_t>(span->beats) * 4 * per_quarter;
  const int64_t scaled = (tick - span->tick) * span->beat_type;
  const int64_t within = scaled / whole;
  note->measure = span->measure + static_cast<int>(within);
  note->beat = 1 + static_cast<double>(scaled - within * whole) /
                       static_cast<double>(4 * per_quarter);
}

// Track `t`'s notes, added to the file's: each note-on that sounds, ended
// by the first note-off of its key and channel after it.
void track_notes(const unsigned char* bytes, const std::vector<Span>& spans,
                 int t, MidiFile* file) {
  const auto& events = file->tracks[static_cast<std::size_t>(t)];
  const int part = static_cast<int>(file->part_tracks.size());
  // The notes still sounding, by channel and key: indices into notes.
  std::vector<std::vector<std::size_t>> open(static_cast<std::size_t>(16) *
                                             256);
  for (int e = 0; e < static_cast<int>(events.size()); ++e) {
    const MidiEvent& event = events[static_cast<std::size_t>(e)];
    const int kind = event.status >> 4;
    if (kind != kNoteOff && kind != kNoteOn) continue;
    const int channel = event.status & 0xf;
    const int key = bytes[event.data];
    auto& sounding = open[static_cast<std::size_t>(channel) * 256 +
                          static_cast<std::size_t>(key)];
    if (kind == kNoteOn && bytes[event.data + 1] > 0) {
      if (channel == kDrumChannel) continue;
      MidiNote note{part, t, e, channel, key, event.tick, event.tick, 0, 1};
      place(spans, *file, event.tick, &note);
      sounding.push_back(file->notes.size());
      file->notes.push_back(note);
    } else {
      for (std::size_t n : sounding) file->notes[n].end = event.tick;
      sounding.clear();
    }
  }
}

// The text of a track's first name, or empty.
std::string track_name(const unsigned char* bytes,
                       const std::vector<MidiEvent>& events) {
  for (const MidiEvent& e : events) {
    if (e.meta == kMetaTrackName) return latin1_text(bytes + e.data, e.length);
  }
  return "";
}

// Every measure up to `last`, a tick: a span's measures up to the next
// span, the last span's up to that tick (one at least); no more than
// kMostMeasures, however far a file's times run.
std::vector<MidiMeasure> measures_of(const std::vector<Span>& spans,
                                     int64_t per_quarter, int64_t last) {
  std::vector<MidiMeasure> measures;
  for (std::size_t k = 0; k < spans.size() && measures.size() < kMostMeasures;
       ++k) {
    const Span& span = spans[k];
    const int64_t until = k + 1 < spans.size() ? spans[k + 1].tick
                                               : std::max(last, span.tick + 1);
    const int64_t whole = static_cast<int64_t>(span.beats) * 4 * per_quarter;
    for (int64_t m = 0;
         span.tick * span.beat_type + m * whole < until * span.beat_type &&
         measures.size() < kMostMeasures;
         ++m) {
      const double start =
          static_cast<double>(span.tick * span.beat_type + m * whole) /
          span.beat_type;
      measures.push_back({span.measure + static_cast<int>(m),
                          start / static_cast<double>(per_quarter)});
    }
  }
  return measures;
}

// The header and the chunks: the tracks' events, or the fault.
bool read_chunks(const unsigned char* bytes, std::size_t size, MidiFile* file) {
  auto incomplete = [&](int track) {
    file->fault = kMidiIncomplete;
    file->damaged_track = track;
    return false;
  };
  if (size < 14) return incomplete(-1);
  const uint32_t header = big_endian(bytes + 4, 4);
  const uint32_t format = big_endian(bytes + 8, 2);
  const uint32_t division = big_endian(bytes + 12, 2);
  if (format > 1) {
    file->fault = kMidiFormat2;
    return false;
  }
  file->per_quarter = (division & 0x8000U) != 0
                          ? (256 - (division >> 8U)) * (division & 0xffU) / 2
                          : division;
  if (file->per_quarter == 0) return incomplete(-1);
  for (std::size_t at = 8 + static_cast<std::size_t>(header); at < size;) {
    const int track = static_cast<int>(file->tracks.size());
    if (size - at < 8) return incomplete(track);
    const std::size_t length = big_endian(bytes + at + 4, 4);
    if (length > size - at - 8) return incomplete(track);
    if (std::equal(bytes + at, bytes + at + 4, "MTrk")) {
      file->tracks.emplace_back();
      file->track_chunks.push_back(at);
      if (!TrackReader(bytes, at + 8, at + 8 + length)
               .read(&file->tracks.back()))
        return incomplete(track);
    }
    at += 8 + length;
  }
  return !file->tracks.empty() || incomplete(-1);
}

}  // namespace

MidiFile read_midi_file(const unsigned char* bytes, std::size_t size) {
  MidiFile file;
  if (!read_chunks(bytes, size, &file)) return file;
  const std::vector<Span> spans =
      spans_of(time_signatures(bytes, file), file.per_quarter);
  int64_t last = 0;
  for (int t = 0; t < static_cast<int>(file.tracks.size()); ++t) {
    const std::size_t first_note = file.notes.size();
    track_notes(bytes, spans, t, &file);
    if (file.notes.size() == first_note) continue;
    for (std::size_t n = first_note; n < file.notes.size(); ++n)
      last = std::max(last, file.notes[n].end);
    file.part_tracks.push_back(t);
    file.part_names.push_back(
        track_name(bytes, file.tracks[static_cast<std::size_t>(t)]));
  }
  if (file.part_tracks.empty() || file.part_tracks[0] != 0)
    file.title = track_name(bytes, file.tracks[0]);
  file.measures = measures_of(spans, file.per_quarter, last);
  return file;
}

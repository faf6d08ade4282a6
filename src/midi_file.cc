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

// A track's events, or false where it is damaged: an event or a number
// running past its end, a data byte with no status to run on, a status
// that is not one.
bool read_track(const unsigned char* bytes, std::size_t begin, std::size_t end,
                std::vector<MidiEvent>* events) {
  std::size_t at = begin;
  int64_t tick = 0;
  int running = 0;
  // A variable-length quantity, at most four bytes.
  auto variable = [&](uint32_t* value) {
    *value = 0;
    for (int k = 0; k < 4; ++k) {
      if (at >= end) return false;
      const unsigned char byte = bytes[at++];
      *value = *value << 7 | (byte & 0x7f);
      if (!(byte & 0x80)) return true;
    }
    return false;
  };
  auto take = [&](std::size_t length, MidiEvent* event) {
    if (length > end - at) return false;
    event->data = at;
    event->length = length;
    at += length;
    return true;
  };
  while (at < end) {
    const std::size_t begin = at;
    uint32_t delta = 0;
    if (!variable(&delta)) return false;
    tick += delta;
    if (at >= end) return false;
    int status = bytes[at];
    const bool ran_on = !(status & 0x80);
    if (!ran_on) {
      ++at;
    } else if (running) {
      status = running;
    } else {
      return false;
    }
    MidiEvent event{tick, status, -1, 0, 0, begin, ran_on};
    uint32_t length = 0;
    if (status == 0xff) {
      if (at >= end) return false;
      event.meta = bytes[at++];
      if (!variable(&length) || !take(length, &event)) return false;
      events->push_back(event);
      if (event.meta == kMetaEndOfTrack) break;
    } else if (status == 0xf0 || status == 0xf7) {
      if (!variable(&length) || !take(length, &event)) return false;
      events->push_back(event);
    } else if (status >= 0x80 && status < 0xf0) {
      running = status;
      const int kind = status >> 4;
      if (!take(kind == 0xc || kind == 0xd ? 1 : 2, &event)) return false;
      events->push_back(event);
    } else {
      return false;
    }
  }
  return true;
}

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

}  // namespace

MidiFile read_midi_file(const unsigned char* bytes, std::size_t size) {
  MidiFile file;
  auto incomplete = [&](int track) {
    file.fault = kMidiIncomplete;
    file.damaged_track = track;
    return file;
  };
  if (size < 14) return incomplete(-1);
  const uint32_t header = big_endian(bytes + 4, 4);
  const int format = static_cast<int>(big_endian(bytes + 8, 2));
  const int division = static_cast<int>(big_endian(bytes + 12, 2));
  if (format > 1) {
    file.fault = kMidiFormat2;
    return file;
  }
  file.per_quarter = division & 0x8000
                         ? (256 - (division >> 8)) * (division & 0xff) / 2
                         : division;
  if (file.per_quarter == 0) return incomplete(-1);
  for (std::size_t at = 8 + static_cast<std::size_t>(header); at < size;) {
    const int track = static_cast<int>(file.tracks.size());
    if (size - at < 8) return incomplete(track);
    const std::size_t length = big_endian(bytes + at + 4, 4);
    if (length > size - at - 8) return incomplete(track);
    if (bytes[at] == 'M' && bytes[at + 1] == 'T' && bytes[at + 2] == 'r' &&
        bytes[at + 3] == 'k') {
      file.tracks.emplace_back();
      file.track_chunks.push_back(at);
      if (!read_track(bytes, at + 8, at + 8 + length, &file.tracks.back()))
        return incomplete(track);
    }
    at += 8 + length;
  }
  if (file.tracks.empty()) return incomplete(-1);

  std::vector<Span> signatures;
  for (const auto& events : file.tracks) {
    for (const MidiEvent& e : events) {
      if (e.meta != kMetaTimeSignature || e.length < 2) continue;
      const int beats = bytes[e.data] ? bytes[e.data] : 4;
      const int power = bytes[e.data + 1];
      signatures.push_back({e.tick, 0, beats, power < 8 ? 1 << power : 4});
    }
  }
  // In tick order, those at one tick in the order found.
  for (std::size_t i = 1; i < signatures.size(); ++i) {
    for (std::size_t j = i;
         j > 0 && signatures[j - 1].tick > signatures[j].tick; --j) {
      std::swap(signatures[j - 1], signatures[j]);
    }
  }
  const std::vector<Span> spans = spans_of(signatures, file.per_quarter);
  auto place = [&](int64_t tick, MidiNote* note) {
    const Span* span = &spans[0];
    for (const Span& s : spans) {
      if (s.tick <= tick) span = &s;
    }
    const int64_t whole =
        static_cast<int64_t>(span->beats) * 4 * file.per_quarter;
    const int64_t scaled = (tick - span->tick) * span->beat_type;
    const int64_t within = scaled / whole;
    note->measure = span->measure + static_cast<int>(within);
    note->beat = 1 + static_cast<double>(scaled - within * whole) /
                         static_cast<double>(4 * file.per_quarter);
  };

  int64_t last = 0;
  for (int t = 0; t < static_cast<int>(file.tracks.size()); ++t) {
    const auto& events = file.tracks[t];
    const int part = static_cast<int>(file.part_tracks.size());
    const std::size_t first_note = file.notes.size();
    // The notes still sounding, by channel and key: indices into notes.
    std::vector<std::vector<int>> open(16 * 256);
    for (int e = 0; e < static_cast<int>(events.size()); ++e) {
      const MidiEvent& event = events[e];
      const int kind = event.status >> 4;
      if (kind != kNoteOff && kind != kNoteOn) continue;
      const int channel = event.status & 0xf;
      const int key = bytes[event.data];
      const bool sounds = kind == kNoteOn && bytes[event.data + 1] > 0;
      auto& sounding = open[channel * 256 + key];
      if (sounds) {
        if (channel == kDrumChannel) continue;
        MidiNote note{part, t, e, channel, key, event.tick, event.tick, 0, 1};
        place(event.tick, &note);
        sounding.push_back(static_cast<int>(file.notes.size()));
        file.notes.push_back(note);
      } else {
        for (int n : sounding) file.notes[n].end = event.tick;
        sounding.clear();
      }
    }
    if (file.notes.size() == first_note) continue;
    for (std::size_t n = first_note; n < file.notes.size(); ++n)
      last = std::max(last, file.notes[n].end);
    file.part_tracks.push_back(t);
    std::string name;
    for (const MidiEvent& e : events) {
      if (e.meta == kMetaTrackName) {
        name = latin1_text(bytes + e.data, e.length);
        break;
      }
    }
    file.part_names.push_back(name);
  }
  if (file.part_tracks.empty() || file.part_tracks[0] != 0) {
    for (const MidiEvent& e : file.tracks[0]) {
      if (e.meta == kMetaTrackName) {
        file.title = latin1_text(bytes + e.data, e.length);
        break;
      }
    }
  }

  // Every measure up to the last note's end: a span's measures up to the
  // next span, the last span's up to that end (one at least).
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const Span& span = spans[k];
    const int64_t until = k + 1 < spans.size() ? spans[k + 1].tick
                                               : std::max(last, span.tick + 1);
    const int64_t whole =
        static_cast<int64_t>(span.beats) * 4 * file.per_quarter;
    for (int64_t m = 0;
         span.tick * span.beat_type + m * whole < until * span.beat_type; ++m) {
      const double start =
          static_cast<double>(span.tick * span.beat_type + m * whole) /
          span.beat_type;
      file.measures.push_back({span.measure + static_cast<int>(m),
                               start / static_cast<double>(file.per_quarter)});
    }
  }
  return file;
}

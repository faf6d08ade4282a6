/*
 * Copies a Standard MIDI File with text markers put in. Labels are grouped by the track and event
 * of the note each one precedes. Each marked track's body is rebuilt around those events and gets
 * a new chunk length, and all other bytes are copied unchanged. Offsets, ticks and chunk places
 * come from the MidiFile read from these same bytes.
 */
#include "midi_marks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes a MIDI variable-length number, seven bits a byte, most significant first, with the top
// bit set on every byte but the last: 200 gives 0x81 0x48.
void append_variable(std::string* out, uint32_t value) {
  std::string groups(1, static_cast<char>(value & 0x7f));
  while ((value >>= 7U) != 0)
    groups.insert(groups.begin(), static_cast<char>(0x80 | (value & 0x7f)));
  *out += groups;
}

void append_big_endian(std::string* out, uint32_t value) {
  for (int i = 3; i >= 0; --i) *out += static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string mark_midi(const unsigned char* bytes, std::size_t size,
                      const MidiFile& file,
                      const std::vector<MidiMark>& marks) {
  // The labels before each event, by track and event, in the marks' order.
  std::map<std::pair<int, int>, std::vector<const std::string*>> before;
  // The map orders each track's marked events by rising index, which the forward copy below needs;
  // labels for one note keep the marks' order.
  for (const MidiMark& mark : marks) {
    const MidiNote& note = file.notes[static_cast<std::size_t>(mark.note)];
    before[{note.track, note.event}].push_back(&mark.label);
  }
  const char* text = reinterpret_cast<const char*>(bytes);
  std::string out;
  std::size_t from = 0;
  for (int t = 0; t < static_cast<int>(file.tracks.size()); ++t) {
    const auto first = before.lower_bound({t, 0});
    if (first == before.end() || first->first.first != t) continue;
    const std::size_t chunk = file.track_chunks[static_cast<std::size_t>(t)];
    const uint32_t old_length = static_cast<uint32_t>(bytes[chunk + 4]) << 24 |
                                bytes[chunk + 5] << 16 | bytes[chunk + 6] << 8 |
                                bytes[chunk + 7];
    // The track's body, rewritten where marked.
    std::string body;
    std::size_t copied = chunk + 8;
    const auto& events = file.tracks[static_cast<std::size_t>(t)];
    for (auto at = first; at != before.end() && at->first.first == t; ++at) {
      const MidiEvent& event =
          events[static_cast<std::size_t>(at->first.second)];
      const int64_t previous =
          at->first.second > 0
              ? events[static_cast<std::size_t>(at->first.second) - 1].tick
              : 0;
      body.append(text + copied, event.begin - copied);
      // The event's own delta goes to the first marker; the markers and the
      // event after it at the same time.
      uint32_t delta = static_cast<uint32_t>(event.tick - previous);
      for (const std::string* label : at->second) {
        append_variable(&body, delta);
        delta = 0;
        body += '\xff';
        body += '\x06';
        append_variable(&body, static_cast<uint32_t>(label->size()));
        body += *label;
      }
      append_variable(&body, 0);
      if (event.running) body += static_cast<char>(event.status);
      // The event as written, after its delta.
      std::size_t after_delta = event.begin;
      while ((bytes[after_delta] & 0x80U) != 0) ++after_delta;
      copied = after_delta + 1;
    }
    body.append(text + copied, chunk + 8 + old_length - copied);
    // Copies everything since the previous marked track up to and including the MTrk tag, then the
    // new length; this needs track_chunks to rise through the file.
    out.append(text + from, chunk + 4 - from);
    append_big_endian(&out, static_cast<uint32_t>(body.size()));
    out += body;
    from = chunk + 8 + old_length;
  }
  out.append(text + from, size - from);
  return out;
}

// Standard MIDI Files built byte by byte in the test, each read as the
// notes it sounds, or said to be damaged, and given back marked.
#include "midi_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "midi_marks.h"

namespace {

using Bytes = std::vector<unsigned char>;

void append(Bytes* out, std::initializer_list<int> bytes) {
  for (int b : bytes) out->push_back(static_cast<unsigned char>(b));
}
template <int Size>
void append_number(Bytes* out, uint32_t value) {
  for (int i = Size - 1; i >= 0; --i)
    out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}
// A delta time as a variable-length quantity.
void append_delta(Bytes* out, uint32_t value) {
  Bytes groups{static_cast<unsigned char>(value & 0x7f)};
  while ((value >>= 7U) != 0)
    groups.insert(groups.begin(),
                  static_cast<unsigned char>(0x80 | (value & 0x7f)));
  out->insert(out->end(), groups.begin(), groups.end());
}

// A file: its header, then each chunk as given (a track's body is wrapped
// in "MTrk" and its length, unless `length` says otherwise).
struct Chunk {
  Bytes body;
  std::string type = "MTrk";
  int64_t length = -1;
};
Bytes midi(int format, int division, const std::vector<Chunk>& chunks) {
  Bytes out{'M', 'T', 'h', 'd'};
  append_number<4>(&out, 6);
  append_number<2>(&out, format);
  append_number<2>(&out, chunks.size());
  append_number<2>(&out, division);
  for (const Chunk& c : chunks) {
    out.insert(out.end(), c.type.begin(), c.type.end());
    append_number<4>(&out, c.length >= 0 ? c.length : c.body.size());
    out.insert(out.end(), c.body.begin(), c.body.end());
  }
  return out;
}

// A track's body from events: a delta and the bytes after it.
struct Event {
  uint32_t delta;
  std::vector<int> bytes;
};
Bytes track(std::initializer_list<Event> events, bool end = true) {
  Bytes out;
  for (const Event& e : events) {
    append_delta(&out, e.delta);
    for (int b : e.bytes) out.push_back(static_cast<unsigned char>(b));
  }
  if (end) append(&out, {0, 0xff, 0x2f, 0});
  return out;
}
std::vector<int> name(const std::string& text) {
  std::vector<int> bytes{0xff, 0x03, static_cast<int>(text.size())};
  for (unsigned char c : text) bytes.push_back(c);
  return bytes;
}

MidiFile read(const Bytes& bytes) {
  return read_midi_file(bytes.data(), bytes.size());
}

TEST(MidiFile, ATrackANoteAtATimeWithItsMeasureAndBeat) {
  // A conductor track named "Estudio" in 3/4, and a violin (its name in
  // Latin-1, as MIDI files have it) with a quarter, an eighth a beat later
  // and a note in the second measure, at 480 ticks a quarter.
  const Bytes file = midi(
      1, 480,
      {
          {track({{0, name("Estudio")}, {0, {0xff, 0x58, 4, 3, 2, 24, 8}}})},
          {track({{0, name("Viol\xedn")},
                  {0, {0x90, 60, 80}},
                  {480, {0x80, 60, 0}},
                  {480, {0x90, 64, 80}},
                  {240, {0x80, 64, 0}},
                  {240, {0x91, 67, 80}},
                  {960, {0x81, 67, 0}}})},
      });
  const MidiFile got = read(file);
  ASSERT_EQ(got.fault, kMidiRead);
  EXPECT_EQ(got.per_quarter, 480);
  EXPECT_EQ(got.title, "Estudio");
  EXPECT_EQ(got.part_names, std::vector<std::string>{"Viol\xc3\xadn"});
  EXPECT_EQ(got.part_tracks, std::vector<int>{1});
  ASSERT_EQ(got.notes.size(), 3U);
  const MidiNote& third = got.notes[2];
  EXPECT_EQ(third.channel, 1);
  EXPECT_EQ(third.key, 67);
  EXPECT_EQ(third.start, 1440);
  EXPECT_EQ(third.end, 2400);
  EXPECT_EQ(third.measure, 2);
  EXPECT_DOUBLE_EQ(third.beat, 1.0);
  EXPECT_EQ(got.notes[1].measure, 1);
  EXPECT_DOUBLE_EQ(got.notes[1].beat, 3.0);
  // 3/4 measures to the last note's end, at 2400 ticks: 1 at 0, 2 at 3
  // quarters.
  ASSERT_EQ(got.measures.size(), 2U);
  EXPECT_DOUBLE_EQ(got.measures[1].time, 3.0);
}

TEST(MidiFile, RunningStatusVelocityZeroDrumsAndANoteNeverEnded) {
  const Bytes file =
      midi(0, 96,
           {{track({
               {0, {0x90, 60, 90}},
               {96, {62, 90}},
               {0, {60, 0}},  // running status; velocity 0 ends 60
               {96, {62, 0}},
               {0, {0x99, 36, 100}},
               {96, {0x89, 36, 0}},  // the drums' channel: no note
               {0, {0x92, 70, 50}},  // never ended
           })}});
  const MidiFile got = read(file);
  ASSERT_EQ(got.fault, kMidiRead);
  ASSERT_EQ(got.notes.size(), 3U);
  EXPECT_EQ(got.notes[0].end, 96);
  EXPECT_EQ(got.notes[1].start, 96);
  EXPECT_EQ(got.notes[1].end, 192);
  EXPECT_EQ(got.notes[2].start, 288);
  EXPECT_EQ(got.notes[2].end, 288);
  // The track has notes: it is the part, and the file has no title.
  EXPECT_EQ(got.title, "");
  EXPECT_EQ(got.part_names, std::vector<std::string>{""});
}

TEST(MidiFile, ATimeSignatureMidMeasureBeginsAMeasure) {
  // 4/4, then 3/8 two quarters into the second measure: that measure is cut
  // short and the next, the third, begins there.
  const Bytes file = midi(0, 120,
                          {{track({
                              {0, {0xff, 0x58, 4, 4, 2, 24, 8}},
                              {720, {0xff, 0x58, 4, 3, 3, 24, 8}},
                              {0, {0x90, 60, 80}},
                              {180, {0x80, 60, 0}},
                              {0, {0x90, 61, 80}},
                              {60, {0x80, 61, 0}},
                          })}});
  const MidiFile got = read(file);
  ASSERT_EQ(got.notes.size(), 2U);
  EXPECT_EQ(got.notes[0].measure, 3);
  EXPECT_DOUBLE_EQ(got.notes[0].beat, 1.0);
  EXPECT_EQ(got.notes[1].measure, 4);
  ASSERT_EQ(got.measures.size(), 4U);
  EXPECT_DOUBLE_EQ(got.measures[2].time, 6.0);
  EXPECT_DOUBLE_EQ(got.measures[3].time, 7.5);
}

TEST(MidiFile, ASmpteDivisionIsHalfASecondAQuarter) {
  // 25 frames a second, 40 ticks a frame.
  const MidiFile got =
      read(midi(0, (256 - 25) << 8 | 40,
                {{track({{0, {0x90, 60, 1}}, {500, {0x80, 60, 0}}})}}));
  EXPECT_EQ(got.per_quarter, 500);
  EXPECT_EQ(got.measures.size(), 1U);
}

TEST(MidiFile, DamagedFilesAreSaidWithTheTrack) {
  const Bytes good = track({{0, {0x90, 60, 80}}, {480, {0x80, 60, 0}}});
  Bytes cut = good;
  cut.resize(cut.size() - 6);  // mid-event
  struct Case {
    const char* what;
    Bytes file;
    MidiFault fault;
    int track;
  };
  const std::vector<Case> cases = {
      {"shorter than a header", Bytes{'M', 'T', 'h', 'd', 0, 0},
       kMidiIncomplete, -1},
      {"format 2", midi(2, 480, {{good}}), kMidiFormat2, -1},
      {"a division of 0", midi(0, 0, {{good}}), kMidiIncomplete, -1},
      {"no track", midi(0, 480, {}), kMidiIncomplete, -1},
      {"a second track whose length lies",
       midi(1, 480, {{good}, {good, "MTrk", 4000}}), kMidiIncomplete, 1},
      {"a track that ends mid-event", midi(0, 480, {{cut}}), kMidiIncomplete,
       0},
      {"data with no status before it",
       midi(0, 480, {{track({{0, {60, 80}}})}}), kMidiIncomplete, 0},
  };
  for (const Case& c : cases) {
    const MidiFile got = read(c.file);
    EXPECT_EQ(got.fault, c.fault) << c.what;
    EXPECT_EQ(got.damaged_track, c.track) << c.what;
  }
}

TEST(MidiFile, ANoteAgesAwayListsNoMoreThanTheMostMeasures) {
  // At one tick a quarter, a note some 250 million quarters in, after
  // the longest delta a file can give: its measure is its own, and the
  // measures listed stop at the most.
  const MidiFile file =
      read(midi(0, 1, {{track({{0x0fffffff, {0x90, 60, 64}}, {1, {60, 0}}})}}));
  ASSERT_EQ(file.fault, kMidiRead);
  ASSERT_EQ(file.notes.size(), 1U);
  EXPECT_EQ(file.notes[0].measure, 0x0fffffff / 4 + 1);
  EXPECT_EQ(file.measures.size(), kMostMeasures);
}

TEST(MidiFile, ChunksOfOtherTypesArePassedOver) {
  const MidiFile got = read(
      midi(0, 480, {{Bytes{1, 2, 3}, "XFIH"}, {track({{0, {0x90, 60, 80}}})}}));
  ASSERT_EQ(got.fault, kMidiRead);
  EXPECT_EQ(got.tracks.size(), 1U);
  EXPECT_EQ(got.notes.size(), 1U);
}

// The marked file: every event of the original at its time, in order, and
// a marker before each statement's first note-on; a note that ran on the
// status before it now has its own; the tracks not marked byte for byte.
TEST(MidiMarks, TheOriginalEventsWithMarkersBefore) {
  const Bytes conductor = track({{0, name("Canon")}});
  const Bytes file = midi(1, 480,
                          {
                              {conductor},
                              {Bytes{9, 9}, "XFIH"},
                              {track({{0, {0x90, 60, 80}},
                                      {480, {62, 80}},
                                      {0, {60, 0}},
                                      {480, {62, 0}},
                                      {0, {0xff, 0x01, 2, 'o', 'k'}}})},
                          });
  const MidiFile read_before = read(file);
  ASSERT_EQ(read_before.notes.size(), 2U);
  const std::string marked = mark_midi(file.data(), file.size(), read_before,
                                       {{"P0", 1}, {"I3", 1}, {"R5", 0}});
  const Bytes again_bytes(marked.begin(), marked.end());
  const MidiFile after = read(again_bytes);
  ASSERT_EQ(after.fault, kMidiRead);
  // The conductor track and the other chunk as they were.
  EXPECT_EQ(Bytes(again_bytes.begin(),
                  again_bytes.begin() + 14 + 8 + conductor.size() + 10),
            Bytes(file.begin(), file.begin() + 14 + 8 + conductor.size() + 10));
  // The notes as they were; the markers at their notes' times, in order.
  ASSERT_EQ(after.notes.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after.notes[i].key, read_before.notes[i].key);
    EXPECT_EQ(after.notes[i].start, read_before.notes[i].start);
    EXPECT_EQ(after.notes[i].end, read_before.notes[i].end);
  }
  std::vector<std::pair<int64_t, std::string>> markers;
  std::vector<std::vector<int64_t>> others(2);
  const auto& before_events = read_before.tracks[1];
  const auto& after_events = after.tracks[1];
  for (const MidiEvent& e : after_events) {
    if (e.meta == 0x06) {
      markers.emplace_back(
          e.tick, std::string(again_bytes.begin() + static_cast<long>(e.data),
                              again_bytes.begin() +
                                  static_cast<long>(e.data + e.length)));
    } else {
      others[1].push_back(e.tick * 1000 + e.status);
    }
  }
  for (const MidiEvent& e : before_events)
    others[0].push_back(e.tick * 1000 + e.status);
  EXPECT_EQ(others[1], others[0]);
  EXPECT_EQ(markers, (std::vector<std::pair<int64_t, std::string>>{
                         {0, "R5"}, {480, "P0"}, {480, "I3"}}));
  // The second note-on ran on the first's status, which a marker ends.
  EXPECT_FALSE(after_events[4].running);
}

}  // namespace

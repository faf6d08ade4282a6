// Small MusicXML scores written in the test, each read as the notes it
// sounds, or said not to be one, and given back marked.
#include "musicxml_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "musicxml_marks.h"

namespace {

MusicXmlScore read(const std::string& xml) {
  return read_musicxml(xml.data(), xml.size());
}

// A clarinet in B flat (written a tone above its sound) and a piano of two
// voices, in 4/4 at two divisions a quarter.
const char* const kPartwise = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="4.0">
<work><work-title>Estudio</work-title></work>
<identification><creator type="lyricist">Otra</creator><creator type="composer"> Ana Serrano </creator></identification>
<part-list>
<score-part id="P1"><part-name>Clarinete</part-name></score-part>
<score-part id="P2"><part-name></part-name><part-abbreviation>Pno.</part-abbreviation></score-part>
</part-list>
<part id="P1">
<measure number="1"><attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time>
<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>
<note><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><tie type="start"/></note>
<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><tie type="stop"/></note>
<note><pitch><step>E</step><alter>0.5</alter><octave>4</octave></pitch><duration>2</duration></note>
</measure>
<measure number="2a">
<note><grace/><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><voice>1</voice></note>
<note><pitch><step>G</step><octave>4</octave></pitch><duration>8</duration><voice>1</voice><notations><tied type="start"/></notations></note>
</measure>
<measure number="3"><note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><notations><tied type="stop"/></notations></note>
<note><rest/><duration>6</duration></note></measure>
</part>
<part id="P2">
<measure number="1"><attributes><divisions>1</divisions></attributes>
<note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>E</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><cue/><pitch><step>A</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
<backup><duration>4</duration></backup>
<note><rest/><duration>1</duration><voice>5</voice></note>
<note><pitch><step>B</step><alter>-1</alter><octave>2</octave></pitch><duration>3</duration><voice>5</voice></note>
</measure>
</part>
</score-partwise>
)";

struct Expected {
  int part;
  const char* voice;
  double start;
  double end;
  int grace;
  int key;
  const char* measure;
  double beat;
};

void expect_notes(const MusicXmlScore& got,
                  const std::vector<Expected>& expected,
                  const std::string& what) {
  ASSERT_EQ(got.notes.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const XmlNote& n = got.notes[i];
    const Expected& e = expected[i];
    EXPECT_EQ(n.part, e.part) << what << " note " << i;
    EXPECT_EQ(got.voices[n.voice], e.voice) << what << " note " << i;
    EXPECT_DOUBLE_EQ(n.start, e.start) << what << " note " << i;
    EXPECT_DOUBLE_EQ(n.end, e.end) << what << " note " << i;
    EXPECT_EQ(n.grace, e.grace) << what << " note " << i;
    EXPECT_EQ(n.key, e.key) << what << " note " << i;
    EXPECT_EQ(got.measure_numbers[n.measure], e.measure)
        << what << " note " << i;
    EXPECT_DOUBLE_EQ(n.beat, e.beat) << what << " note " << i;
  }
}

// The clarinet sounds a tone below what it reads: D4 is C4 (60). Its tie
// makes one note of three quarters; the quarter-tone E is not read; the
// grace note lasts no time; the tie by <tied> crosses the bar. The piano's
// chord is two notes at its moment, its cue note none, and its second
// voice starts a quarter in.
const std::vector<Expected> kStudy = {
    {0, "1", 0, 3, -1, 60, "1", 1},  {0, "1", 4, 4, 0, 64, "2a", 1},
    {0, "1", 4, 9, -1, 65, "2a", 1}, {1, "1", 0, 2, -1, 48, "1", 1},
    {1, "1", 0, 2, -1, 52, "1", 1},  {1, "5", 1, 4, -1, 46, "1", 2},
};

TEST(MusicXmlFile, APartwiseScoreAsItSounds) {
  const MusicXmlScore got = read(kPartwise);
  ASSERT_EQ(got.fault, kXmlRead);
  EXPECT_EQ(got.title, "Estudio");
  EXPECT_EQ(got.composer, "Ana Serrano");
  EXPECT_EQ(got.part_names, (std::vector<std::string>{"Clarinete", "Pno."}));
  EXPECT_EQ(got.microtones, 1);
  expect_notes(got, kStudy, "partwise");
  ASSERT_EQ(got.measures.size(), 3U);
  EXPECT_DOUBLE_EQ(got.measures[2].time, 8);
}

TEST(MusicXmlFile, EachNoteKnowsWhereItsElementIs) {
  const std::string xml = kPartwise;
  const MusicXmlScore got = read(xml);
  for (const XmlNote& n : got.notes) {
    const std::string element = xml.substr(n.begin, n.end_of_element - n.begin);
    EXPECT_EQ(element.rfind("<note>", 0), 0U) << element;
    EXPECT_EQ(element.substr(element.size() - 7), "</note>") << element;
  }
}

TEST(MusicXmlFile, TimewiseReadsAsPartwise) {
  // The same measures, measure by measure.
  const char* timewise = R"(<?xml version="1.0"?>
<score-timewise><movement-title>Estudio</movement-title>
<part-list><score-part id="P1"><part-name>Clarinete</part-name></score-part><score-part id="P2"><part-name>Piano</part-name></score-part></part-list>
<measure number="1">
<part id="P1"><attributes><divisions>2</divisions><transpose><chromatic>-2</chromatic></transpose></attributes>
<note><pitch><step>D</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice></note></part>
<part id="P2"><attributes><divisions>1</divisions></attributes>
<note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration></note></part>
</measure>
<measure number="2">
<part id="P1"><note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration></note></part>
<part id="P2"><note><pitch><step>D</step><octave>3</octave></pitch><duration>4</duration></note></part>
</measure>
</score-timewise>)";
  const MusicXmlScore got = read(timewise);
  ASSERT_EQ(got.fault, kXmlRead);
  EXPECT_EQ(got.title, "Estudio");
  expect_notes(got,
               {{0, "1", 0, 3, -1, 60, "1", 1},
                {0, "1", 3, 4, -1, 60, "2", 1},
                {1, "1", 0, 4, -1, 48, "1", 1},
                {1, "1", 4, 8, -1, 50, "2", 1}},
               "timewise");
}

TEST(MusicXmlFile, ANoteWhoseDurationIsLessThanNoneLastsNoTime) {
  const MusicXmlScore got = read(
      "<score-partwise><part-list><score-part id=\"P1\"/></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><note><pitch><step>C</step>"
      "<octave>4</octave></pitch><duration>-4</duration></note><note><pitch>"
      "<step>D</step><octave>4</octave></pitch><duration>1</duration></note>"
      "</measure></part></score-partwise>");
  ASSERT_EQ(got.fault, kXmlRead);
  expect_notes(got,
               {{0, "1", 0, 0, -1, 60, "1", 1}, {0, "1", 0, 1, -1, 62, "1", 1}},
               "a duration of -4");
}

TEST(MusicXmlFile, FilesThatAreNotScoresAreSaid) {
  struct Case {
    const char* what;
    std::string xml;
    MusicXmlFault fault;
    int line;
  };
  const std::vector<Case> cases = {
      {"malformed",
       "<?xml "
       "version=\"1.0\"?>\n<score-partwise>\n<part-list>\n</score-partwise>\n",
       kXmlMalformed, 4},
      {"cut in the middle of a note", std::string(kPartwise).substr(0, 900),
       kXmlMalformed, 0},
      {"entities",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE s [<!ENTITY a "
       "\"aaaa\">]>\n<score-partwise>&a;</score-partwise>",
       kXmlEntities, 0},
      {"a parameter entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE s [<!ENTITY % p \"x\">]>\n"
       "<score-partwise/>",
       kXmlEntities, 0},
      {"a drawing",
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
       kXmlNotScore, 0},
  };
  for (const Case& c : cases) {
    const MusicXmlScore got = read(c.xml);
    EXPECT_EQ(got.fault, c.fault) << c.what;
    if (c.line != 0) {
      EXPECT_EQ(got.line, c.line) << c.what;
    }
    EXPECT_TRUE(got.notes.empty()) << c.what;
  }
}

}  // namespace

// The marked score: the original with the marks taken out, byte for byte;
// read again, the same notes; a direction before a chord's first note; a
// lyric line for each statement a note is in; a lyric before <play>.
TEST(MusicXmlMarks, TheOriginalWithTheMarksBeside) {
  std::string xml = kPartwise;
  // The piano's B flat has a <play> element, where a lyric must come first.
  const std::string flat = "<voice>5</voice></note>";
  xml.replace(xml.rfind(flat), flat.size(),
              "<voice>5</voice><play><mute>straight</mute></play></note>");
  const MusicXmlScore score = read_musicxml(xml.data(), xml.size());
  ASSERT_EQ(score.fault, kXmlRead);
  // The clarinet's notes; the piano's chord, its second note first, and
  // the chord's first note also in a second statement with the B flat.
  const std::vector<ScoreMark> marks = {{"P0", {0, 1, 2}, {1, 2, 3}},
                                        {"casi R5", {4, 3}, {7, 0}},
                                        {"I3", {3, 5}, {12, 1}}};
  const std::string marked =
      mark_musicxml(xml.data(), xml.size(), score, marks);

  // Every direction and lyric of the marks taken out again.
  std::string unmarked = marked;
  for (const auto& [open, close] :
       {std::pair<std::string, std::string>{
            "<direction placement=\"above\" id=\"serie-", "</direction>"},
        {"<lyric number=\"", "</lyric>"}}) {
    for (std::size_t at; (at = unmarked.find(open)) != std::string::npos;) {
      unmarked.erase(at, unmarked.find(close, at) + close.size() - at);
    }
  }
  EXPECT_EQ(unmarked, xml);
  const MusicXmlScore again = read_musicxml(marked.data(), marked.size());
  ASSERT_EQ(again.fault, kXmlRead);
  ASSERT_EQ(again.notes.size(), score.notes.size());
  for (std::size_t i = 0; i < score.notes.size(); ++i) {
    EXPECT_EQ(again.notes[i].key, score.notes[i].key);
    EXPECT_DOUBLE_EQ(again.notes[i].start, score.notes[i].start);
  }
  EXPECT_EQ(again.lyric_lines, 2);
  // The labels of the statements that begin in the piano's chord before its
  // first note, in order, with its voice; the chord's first note in two
  // lines, the second in one.
  const std::string chord =
      "<words>casi R5</words></direction-type><voice>1</voice></direction>"
      "<direction placement=\"above\" "
      "id=\"serie-3\"><direction-type><words>I3</words>"
      "</direction-type><voice>1</voice></direction><note><pitch><step>C</"
      "step><octave>3";
  EXPECT_NE(marked.find(chord), std::string::npos);
  EXPECT_NE(marked.find("<lyric number=\"2\" name=\"serie\" "
                        "placement=\"below\"><syllabic>single</"
                        "syllabic><text>12</text></lyric>"
                        "</note>"),
            std::string::npos);
  EXPECT_NE(marked.find("<text>1</text></lyric><play>"), std::string::npos);

  // The same score in UTF-16: its marks in UTF-16 too.
  auto utf16le = [](const std::string& ascii) {
    std::string out = "\xff\xfe";
    for (char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  };
  const auto declared16 = [](std::string text) {
    return text.replace(text.find("encoding=\"UTF-8\""), 16,
                        "encoding=\"UTF-16\"");
  };
  const std::string wide = utf16le(declared16(xml));
  const MusicXmlScore wide_score = read_musicxml(wide.data(), wide.size());
  ASSERT_EQ(wide_score.fault, kXmlRead);
  EXPECT_EQ(mark_musicxml(wide.data(), wide.size(), wide_score, marks),
            utf16le(declared16(marked)));
}

TEST(MusicXmlMarks, ForDrawingEachNoteHasItsIdAndAChordOneLyric) {
  std::string xml = kPartwise;
  // The piano's B flat has an id of its own, which it keeps.
  const std::string flat = "<note><pitch><step>B</step>";
  xml.replace(xml.rfind(flat), flat.size(),
              "<note id=\"sib\"><pitch><step>B</step>");
  const MusicXmlScore score = read_musicxml(xml.data(), xml.size());
  ASSERT_EQ(score.fault, kXmlRead);
  // The chord's two notes, its second numbered first, and the B flat.
  const std::vector<ScoreMark> marks = {{"P0", {4, 3, 5}, {4, 5, 6}}};
  const std::string drawn =
      mark_musicxml(xml.data(), xml.size(), score, marks, kMarkForDrawing);

  // Each note read has its id on its element (a note tied on, on its
  // first), the B flat its own.
  for (const char* id :
       {"<note id=\"nota-0\"><pitch><step>D", "<note id=\"nota-1\"><grace/>",
        "<note id=\"nota-2\"><pitch><step>G",
        "<note id=\"nota-3\"><pitch><step>C", "<note id=\"nota-4\"><chord/>",
        "<note id=\"sib\">"})
    EXPECT_NE(drawn.find(id), std::string::npos) << id;
  EXPECT_EQ(drawn.find("nota-5"), std::string::npos);
  // The chord's numbers one lyric, under its first note, from the lowest.
  const std::size_t chord = drawn.find("nota-3");
  const std::size_t lyric = drawn.find("<text>4\u00b75</text>");
  EXPECT_GT(lyric, chord);
  EXPECT_LT(lyric, drawn.find("nota-4"));
  EXPECT_NE(drawn.find("<text>6</text>"), std::string::npos);
  // Still a score of the same notes.
  const MusicXmlScore again = read_musicxml(drawn.data(), drawn.size());
  ASSERT_EQ(again.fault, kXmlRead);
  EXPECT_EQ(again.notes.size(), score.notes.size());
}

TEST(MusicXmlMarks, AMeasureBeginningWithAChordNoteHasTheDirectionBeforeIt) {
  const std::string xml =
      "<score-partwise><part-list><score-part id=\"P1\"/></part-list>"
      "<part id=\"P1\"><measure number=\"1\"><note><chord/><pitch><step>C"
      "</step><octave>4</octave></pitch><duration>1</duration></note>"
      "</measure></part></score-partwise>";
  const MusicXmlScore score = read_musicxml(xml.data(), xml.size());
  ASSERT_EQ(score.notes.size(), 1U);
  const std::string marked =
      mark_musicxml(xml.data(), xml.size(), score, {{"P0", {0}, {1}}});
  EXPECT_NE(marked.find("<measure number=\"1\"><direction "),
            std::string::npos);
  EXPECT_EQ(read_musicxml(marked.data(), marked.size()).fault, kXmlRead);
}

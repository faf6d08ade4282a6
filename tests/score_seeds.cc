// Writes the score reader fuzzer's first corpus into the folder given: a
// MusicXML score with what the reader looks at (parts, voices, chords, ties,
// grace notes, backup, a transposition, measures), the same timewise and as
// an .mxl, and a MIDI file of two tracks with running status.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "zip_writer.h"

namespace {

const char kScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0"><work><work-title>Estudio</work-title></work>
<part-list><score-part id="P1"><part-name>Clarinete</part-name></score-part>
<score-part id="P2"><part-name>Piano</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>2</divisions>
<time><beats>3</beats><beat-type>4</beat-type></time><transpose><chromatic>-2</chromatic></transpose></attributes>
<note><grace/><pitch><step>C</step><octave>5</octave></pitch><voice>1</voice></note>
<note><pitch><step>D</step><alter>1</alter><octave>4</octave></pitch><duration>2</duration><tie type="start"/><voice>1</voice></note>
<note><pitch><step>D</step><alter>1</alter><octave>4</octave></pitch><duration>2</duration><tie type="stop"/><voice>1</voice></note>
<backup><duration>4</duration></backup>
<note><pitch><step>E</step><octave>3</octave></pitch><duration>4</duration><voice>2</voice><staff>1</staff></note>
<note><chord/><pitch><step>G</step><octave>3</octave></pitch><duration>4</duration><voice>2</voice></note>
</measure></part>
<part id="P2"><measure number="1a"><note><pitch><step>B</step><alter>-1</alter><octave>2</octave></pitch><duration>6</duration><voice>1</voice>
<lyric number="1"><text>la</text></lyric><play/></note></measure></part></score-partwise>
)";

// The smallest timewise score: one part listed, one measure holding one note of that part.
const char kTimewise[] = R"(<?xml version="1.0"?>
<score-timewise><part-list><score-part id="P1"/></part-list>
<measure number="1"><part id="P1"><note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration></note></part></measure>
</score-timewise>
)";

// Holds zero bytes, so it can only be written with an explicit length, as main does with sizeof.
const unsigned char kMidi[] = {
    'M',  'T',  'h',  'd',  0,   0,   0,    6,    0,    1,  0,   2,
    1,    0xe0, 'M',  'T',  'r', 'k', 0,    0,    0,    12, 0,   0xff,
    0x58, 4,    3,    2,    24,  8,   0,    0xff, 0x2f, 0,  'M', 'T',
    'r',  'k',  0,    0,    0,   28,  0,    0xff, 0x03, 4,  'O', 'b',
    'o',  'e',  0,    0x90, 60,  80,  0x83, 0x60, 60,   0,  0,   64,
    90,   0x81, 0x70, 0x80, 64,  0,   0,    0xff, 0x2f, 0};

// Opens in binary mode so no line endings are translated; the stream is a temporary, flushed and
// closed at the end of the statement. A path that cannot be opened writes nothing and reports
// nothing.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the folder; otherwise exit status 2 and no file is written.
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  // The char array becomes a string up to its terminating NUL, so that NUL is not written.
  write(dir + "/score.musicxml", kScore);
  write(dir + "/timewise.musicxml", kTimewise);
  // The container's rootfile names s.xml, so a reader that follows it reaches the same score as
  // score.musicxml.
  const Bytes mxl =
      zip({{"META-INF/container.xml",
            "<container><rootfiles><rootfile full-path=\"s.xml\"/>"
            "</rootfiles></container>"},
           {"s.xml", kScore}});
  write(dir + "/score.mxl", std::string(mxl.begin(), mxl.end()));
  // Built from pointer and sizeof rather than as a C string, which would stop at the table's first
  // zero byte.
  write(dir + "/score.mid",
        std::string(reinterpret_cast<const char*>(kMidi), sizeof kMidi));
  return 0;
}

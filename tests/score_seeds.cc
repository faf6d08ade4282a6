// Writes the score reader fuzzer's first corpus into the folder given: a
// MusicXML score with what the reader looks at (parts, voices, chords, ties,
// grace notes, backup, a transposition, measures), the same timewise and as
// an .mxl, and a MIDI file of two tracks with running status.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

const char kTimewise[] = R"(<?xml version="1.0"?>
<score-timewise><part-list><score-part id="P1"/></part-list>
<measure number="1"><part id="P1"><note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration></note></part></measure>
</score-timewise>
)";

template <int Size>
void put(std::string* out, uint32_t value) {
  for (int i = 0; i < Size; ++i) *out += static_cast<char>(value >> (8 * i));
}

std::string deflated(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A zip of (name, data) entries, each deflated.
std::string zip(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  std::string directory;
  for (const auto& [name, data] : entries) {
    const std::string packed = deflated(data);
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uInt>(data.size())));
    const auto offset = static_cast<uint32_t>(out.size());
    for (const bool central : {false, true}) {
      std::string* to = central ? &directory : &out;
      put<4>(to, central ? 0x02014b50 : 0x04034b50);
      if (central) put<2>(to, 20);
      put<2>(to, 20);
      put<2>(to, 0);
      put<2>(to, 8);
      put<4>(to, 0);
      put<4>(to, crc);
      put<4>(to, static_cast<uint32_t>(packed.size()));
      put<4>(to, static_cast<uint32_t>(data.size()));
      put<2>(to, static_cast<uint32_t>(name.size()));
      put<2>(to, 0);
      if (central) {
        put<4>(to, 0);
        put<4>(to, 0);
        put<4>(to, 0);
        put<4>(to, offset);
      }
      *to += name;
      if (!central) *to += packed;
    }
  }
  const auto at = static_cast<uint32_t>(out.size());
  out += directory;
  put<4>(&out, 0x06054b50);
  put<4>(&out, 0);
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<4>(&out, static_cast<uint32_t>(directory.size()));
  put<4>(&out, at);
  put<2>(&out, 0);
  return out;
}

const unsigned char kMidi[] = {
    'M',  'T',  'h',  'd',  0,   0,   0,    6,    0,    1,  0,   2,
    1,    0xe0, 'M',  'T',  'r', 'k', 0,    0,    0,    12, 0,   0xff,
    0x58, 4,    3,    2,    24,  8,   0,    0xff, 0x2f, 0,  'M', 'T',
    'r',  'k',  0,    0,    0,   27,  0,    0xff, 0x03, 4,  'O', 'b',
    'o',  'e',  0,    0x90, 60,  80,  0x83, 0x60, 60,   0,  0,   64,
    90,   0x81, 0x70, 0x80, 64,  0,   0,    0xff, 0x2f, 0};

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  write(dir + "/score.musicxml", kScore);
  write(dir + "/timewise.musicxml", kTimewise);
  write(dir + "/score.mxl",
        zip({{"META-INF/container.xml",
              "<container><rootfiles><rootfile full-path=\"s.xml\"/>"
              "</rootfiles></container>"},
             {"s.xml", kScore}}));
  write(dir + "/score.mid",
        std::string(reinterpret_cast<const char*>(kMidi), sizeof kMidi));
  return 0;
}

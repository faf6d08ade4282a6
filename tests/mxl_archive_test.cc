// Compressed MusicXML files built in the test, zip and deflate alike (the
// deflate by zlib, as any zip tool would make it), each opened or said to
// be damaged.
#include "mxl_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

template <int Size>
void put(Bytes* out, uint32_t value) {
  for (int i = 0; i < Size; ++i)
    out->push_back(static_cast<unsigned char>(value >> (8 * i)));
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

// An entry: its name, its data, whether deflated, and the size the
// directory says (its own, unless given).
struct Entry {
  std::string name;
  std::string data;
  bool deflate = true;
  int64_t said = -1;
};

Bytes zip(const std::vector<Entry>& entries) {
  Bytes out;
  Bytes directory;
  for (const Entry& e : entries) {
    const std::string stored = e.deflate ? deflated(e.data) : e.data;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t size = static_cast<uint32_t>(
        e.said >= 0 ? e.said : static_cast<int64_t>(e.data.size()));
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
              static_cast<uInt>(e.data.size())));
    auto header = [&](Bytes* to, bool central) {
      put<4>(to, central ? 0x02014b50 : 0x04034b50);
      if (central) put<2>(to, 20);
      put<2>(to, 20);
      put<2>(to, 0);
      put<2>(to, e.deflate ? 8 : 0);
      put<4>(to, 0);
      put<4>(to, crc);
      put<4>(to, static_cast<uint32_t>(stored.size()));
      put<4>(to, size);
      put<2>(to, static_cast<uint32_t>(e.name.size()));
      put<2>(to, 0);
      if (central) {
        put<2>(to, 0);
        put<2>(to, 0);
        put<2>(to, 0);
        put<4>(to, 0);
        put<4>(to, offset);
      }
      to->insert(to->end(), e.name.begin(), e.name.end());
    };
    header(&out, false);
    out.insert(out.end(), stored.begin(), stored.end());
    header(&directory, true);
  }
  const uint32_t start = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put<4>(&out, 0x06054b50);
  put<4>(&out, 0);
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<4>(&out, static_cast<uint32_t>(directory.size()));
  put<4>(&out, start);
  put<2>(&out, 0);
  return out;
}

std::string container(const std::string& rootfiles) {
  return "<?xml version=\"1.0\"?>\n<container><rootfiles>" + rootfiles +
         "</rootfiles></container>";
}
const std::string kScore = "<?xml version=\"1.0\"?>\n<score-partwise>" +
                           std::string(3000, ' ') + "</score-partwise>";

TEST(MxlArchive, TheScoreTheContainerNames) {
  // A PDF first, which is not the score, then the score.
  const Bytes file =
      zip({{"META-INF/container.xml",
            container(
                "<rootfile full-path=\"s.pdf\" media-type=\"application/pdf\"/>"
                "<rootfile full-path=\"s.musicxml\" "
                "media-type=\"application/vnd.recordare.musicxml+xml\"/>"),
            false},
           {"s.pdf", "%PDF"},
           {"s.musicxml", kScore}});
  const MxlScore got = read_mxl(file.data(), file.size(), 100000);
  ASSERT_EQ(got.fault, kMxlRead);
  EXPECT_EQ(got.bytes, kScore);
}

TEST(MxlArchive, DamagedOrTooLargeIsSaid) {
  const std::string names = container("<rootfile full-path=\"s.musicxml\"/>");
  Bytes cut = zip({{"META-INF/container.xml", names}, {"s.musicxml", kScore}});
  cut.resize(cut.size() / 2);
  Bytes broken =
      zip({{"META-INF/container.xml", names}, {"s.musicxml", kScore}});
  broken[80] ^= 0xff;  // inside the container's deflated data
  // The score stored as it is, a letter of it changed after its checksum
  // was taken: only the checksum tells.
  Bytes altered =
      zip({{"META-INF/container.xml", names}, {"s.musicxml", kScore, false}});
  const std::string stored(altered.begin(), altered.end());
  altered[stored.find("score-partwise")] ^= 0x20;
  struct Case {
    const char* what;
    Bytes file;
    std::size_t largest;
    MxlFault fault;
  };
  const std::vector<Case> cases = {
      {"not a zip", Bytes(100, 'x'), 100000, kMxlDamaged},
      {"cut in half", cut, 100000, kMxlDamaged},
      {"deflated data damaged", broken, 100000, kMxlDamaged},
      {"a score whose checksum is wrong", altered, 100000, kMxlDamaged},
      {"no container", zip({{"s.musicxml", kScore}}), 100000, kMxlDamaged},
      {"a container naming a file that is not there",
       zip({{"META-INF/container.xml",
             container("<rootfile full-path=\"otra.musicxml\"/>")},
            {"s.musicxml", kScore}}),
       100000, kMxlDamaged},
      {"a container naming no score",
       zip({{"META-INF/container.xml",
             container("<rootfile full-path=\"s.pdf\" "
                       "media-type=\"application/pdf\"/>")}}),
       100000, kMxlNoScore},
      {"a container declaring entities",
       zip({{"META-INF/container.xml",
             "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a "
             "\"b\">]><container/>"}}),
       100000, kMxlEntities},
      {"past the limit",
       zip({{"META-INF/container.xml", names}, {"s.musicxml", kScore}}), 1000,
       kMxlTooLarge},
      {"past the limit, its size understated",
       zip({{"META-INF/container.xml", names},
            {"s.musicxml", kScore, true, 10}}),
       1000, kMxlTooLarge},
  };
  for (const Case& c : cases) {
    const MxlScore got = read_mxl(c.file.data(), c.file.size(), c.largest);
    EXPECT_EQ(got.fault, c.fault) << c.what;
    EXPECT_TRUE(got.bytes.empty()) << c.what;
  }
}

}  // namespace

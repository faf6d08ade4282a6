// Compressed MusicXML files built in the test, zip and deflate alike (the
// deflate by zlib, as any zip tool would make it), each opened or said to
// be damaged.
#include "mxl_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip_writer.h"

namespace {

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

#include "musicxml_marks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// UTF-8 text as UTF-16, big- or little-endian.
std::string utf16(const std::string& text, bool big) {
  std::string out;
  auto unit = [&](uint32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xff);
    out += big ? high : low;
    out += big ? low : high;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int more = byte < 0x80 ? 0 : byte < 0xe0 ? 1 : byte < 0xf0 ? 2 : 3;
    uint32_t point = more == 0 ? byte : byte & (0x3f >> more);
    for (int k = 1; k <= more && i + k < text.size(); ++k) {
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    i += static_cast<std::size_t>(more) + 1;
    if (point >= 0x10000) {
      point -= 0x10000;
      unit(0xd800 | point >> 10);
      unit(0xdc00 | (point & 0x3ff));
    } else {
      unit(point);
    }
  }
  return out;
}

struct Insertion {
  std::size_t at;
  std::size_t order;
  std::string text;
};

}  // namespace

std::string mark_musicxml(const char* bytes, std::size_t size,
                          const MusicXmlScore& score,
                          const std::vector<ScoreMark>& marks) {
  std::vector<Insertion> insertions;
  // The lyric lines each note has, from the score's own on: a mark takes
  // the first line none of its notes has yet.
  std::map<int, std::set<int>> lines;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const ScoreMark& mark = marks[k];
    if (mark.notes.empty()) continue;
    int own = 1;
    while (std::any_of(mark.notes.begin(), mark.notes.end(),
                       [&](int n) { return lines[n].count(own) > 0; }))
      ++own;
    for (int n : mark.notes) lines[n].insert(own);
    const XmlNote& first = score.notes[static_cast<std::size_t>(mark.notes[0])];
    std::string direction = "<direction placement=\"above\" id=\"serie-" +
                            std::to_string(k + 1) +
                            "\"><direction-type><words>" + escaped(mark.label) +
                            "</words></direction-type>";
    if (first.voice_written >= 0)
      direction +=
          "<voice>" + escaped(score.texts[first.voice_written]) + "</voice>";
    if (first.staff_written >= 0)
      direction +=
          "<staff>" + escaped(score.texts[first.staff_written]) + "</staff>";
    direction += "</direction>";
    insertions.push_back({first.chord_begin, insertions.size(), direction});
    const std::string number = std::to_string(score.lyric_lines + own);
    for (std::size_t i = 0; i < mark.notes.size(); ++i) {
      if (mark.orders[i] == 0) continue;
      const XmlNote& note =
          score.notes[static_cast<std::size_t>(mark.notes[i])];
      insertions.push_back(
          {note.lyric_at, insertions.size(),
           "<lyric number=\"" + number +
               "\" name=\"serie\" placement=\"below\"><syllabic>single" +
               "</syllabic><text>" + std::to_string(mark.orders[i]) +
               "</text></lyric>"});
    }
  }
  std::sort(insertions.begin(), insertions.end(),
            [](const Insertion& a, const Insertion& b) {
              return a.at != b.at ? a.at < b.at : a.order < b.order;
            });
  const auto* unsigned_bytes = reinterpret_cast<const unsigned char*>(bytes);
  const bool big =
      size >= 2 && unsigned_bytes[0] == 0xfe && unsigned_bytes[1] == 0xff;
  const bool little =
      size >= 2 && unsigned_bytes[0] == 0xff && unsigned_bytes[1] == 0xfe;
  std::string out;
  std::size_t from = 0;
  for (const Insertion& insertion : insertions) {
    out.append(bytes + from, insertion.at - from);
    out += big || little ? utf16(insertion.text, big) : insertion.text;
    from = insertion.at;
  }
  out.append(bytes + from, size - from);
  return out;
}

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

// Where the name of the start tag at `begin` ends, in code units of
// `unit` bytes.
std::size_t after_name(const unsigned char* bytes, std::size_t size,
                       std::size_t begin, std::size_t unit, bool big) {
  std::size_t at = begin + unit;
  for (; at + unit <= size; at += unit) {
    const unsigned char c = unit == 1 ? bytes[at] : bytes[at + (big ? 1 : 0)];
    const unsigned char other = unit == 1 ? 0 : bytes[at + (big ? 0 : 1)];
    if (other == 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
                       c == '>' || c == '/'))
      break;
  }
  return at;
}

}  // namespace

std::string mark_musicxml(const char* bytes, std::size_t size,
                          const MusicXmlScore& score,
                          const std::vector<ScoreMark>& marks, MarkUse use) {
  const auto* unsigned_bytes = reinterpret_cast<const unsigned char*>(bytes);
  const bool big =
      size >= 2 && unsigned_bytes[0] == 0xfe && unsigned_bytes[1] == 0xff;
  const bool little =
      size >= 2 && unsigned_bytes[0] == 0xff && unsigned_bytes[1] == 0xfe;
  std::vector<Insertion> insertions;
  if (use == kMarkForDrawing) {
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
      const XmlNote& note = score.notes[i];
      if (note.has_id) continue;
      insertions.push_back({after_name(unsigned_bytes, size, note.begin,
                                       big || little ? 2 : 1, big),
                            insertions.size(),
                            " id=\"nota-" + std::to_string(i) + "\""});
    }
  }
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
    // Each number's note; for drawing, a chord's numbers together under the
    // first of its notes marked, as an engraver sets a chord's lyrics at one
    // place, one over the other.
    std::map<std::size_t, std::pair<std::size_t, std::vector<int>>> numbers;
    for (std::size_t i = 0; i < mark.notes.size(); ++i) {
      if (mark.orders[i] == 0) continue;
      const XmlNote& note =
          score.notes[static_cast<std::size_t>(mark.notes[i])];
      const std::size_t key =
          use == kMarkForDrawing ? note.chord_begin : note.begin;
      auto found = numbers.find(key);
      if (found == numbers.end()) {
        numbers[key] = {note.lyric_at, {mark.orders[i]}};
      } else {
        found->second.first = std::min(found->second.first, note.lyric_at);
        found->second.second.push_back(mark.orders[i]);
      }
    }
    const std::string number = std::to_string(score.lyric_lines + own);
    for (auto& [key, place] : numbers) {
      std::vector<int>& orders = place.second;
      std::sort(orders.begin(), orders.end());
      std::string text;
      for (int order : orders)
        text += (text.empty() ? "" : "\u00b7") + std::to_string(order);
      insertions.push_back(
          {place.first, insertions.size(),
           "<lyric number=\"" + number +
               "\" name=\"serie\" placement=\"below\"><syllabic>single" +
               "</syllabic><text>" + text + "</text></lyric>"});
    }
  }
  std::sort(insertions.begin(), insertions.end(),
            [](const Insertion& a, const Insertion& b) {
              return a.at != b.at ? a.at < b.at : a.order < b.order;
            });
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

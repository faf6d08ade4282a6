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

// The direction above a mark's first note, with the label, in its voice
// and staff.
std::string direction(const MusicXmlScore& score, const XmlNote& first,
                      const std::string& label, std::size_t k) {
  std::string out = "<direction placement=\"above\" id=\"serie-";
  out += std::to_string(k + 1);
  out += "\"><direction-type><words>";
  out += escaped(label);
  out += "</words></direction-type>";
  if (first.voice_written >= 0) {
    out += "<voice>";
    out += escaped(score.texts[first.voice_written]);
    out += "</voice>";
  }
  if (first.staff_written >= 0) {
    out += "<staff>";
    out += escaped(score.texts[first.staff_written]);
    out += "</staff>";
  }
  out += "</direction>";
  return out;
}

// A lyric of line `number` with `orders` as its text ("4·5·6").
std::string lyric(const std::string& number, std::vector<int> orders) {
  std::sort(orders.begin(), orders.end());
  std::string out = "<lyric number=\"";
  out += number;
  out +=
      "\" name=\"serie\" placement=\"below\"><syllabic>single</syllabic><text>";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    if (i > 0) out += "\u00b7";
    out += std::to_string(orders[i]);
  }
  out += "</text></lyric>";
  return out;
}

// Where each of a mark's numbers goes and what they are: each note's own;
// for drawing, a chord's together under the first of its notes marked, as
// an engraver sets a chord's lyrics at one place, one over the other.
std::map<std::size_t, std::pair<std::size_t, std::vector<int>>> numbers_of(
    const MusicXmlScore& score, const ScoreMark& mark, MarkUse use) {
  std::map<std::size_t, std::pair<std::size_t, std::vector<int>>> numbers;
  for (std::size_t i = 0; i < mark.notes.size(); ++i) {
    if (mark.orders[i] == 0) continue;
    const XmlNote& note = score.notes[static_cast<std::size_t>(mark.notes[i])];
    const std::size_t key =
        use == kMarkForDrawing ? note.chord_begin : note.begin;
    auto& place = numbers[key];
    if (place.second.empty() || note.lyric_at < place.first)
      place.first = note.lyric_at;
    place.second.push_back(mark.orders[i]);
  }
  return numbers;
}

// Each note's element given the id "nota-i", after its name, unless it has
// one.
void add_ids(const unsigned char* bytes, std::size_t size,
             const MusicXmlScore& score, bool big, bool little,
             std::vector<Insertion>* insertions) {
  for (std::size_t i = 0; i < score.notes.size(); ++i) {
    const XmlNote& note = score.notes[i];
    if (note.has_id) continue;
    insertions->push_back(
        {after_name(bytes, size, note.begin, big || little ? 2 : 1, big),
         insertions->size(), " id=\"nota-" + std::to_string(i) + "\""});
  }
}

// The marks' directions and lyrics. Each mark takes the first lyric line,
// after the score's own, that none of its notes has yet.
void add_marks(const MusicXmlScore& score, const std::vector<ScoreMark>& marks,
               MarkUse use, std::vector<Insertion>* insertions) {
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
    insertions->push_back({first.chord_begin, insertions->size(),
                           direction(score, first, mark.label, k)});
    const std::string number = std::to_string(score.lyric_lines + own);
    for (auto& [key, place] : numbers_of(score, mark, use))
      insertions->push_back(
          {place.first, insertions->size(), lyric(number, place.second)});
  }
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
  if (use == kMarkForDrawing)
    add_ids(unsigned_bytes, size, score, big, little, &insertions);
  add_marks(score, marks, use, &insertions);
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

#include "musicxml_file.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a part has read so far: its settings, where its next measure
// begins, its notes, and the notes tied on into the next, by voice and key.
struct Part {
  double divisions = 1;
  double transpose = 0;
  double beat_type = 4;
  double start = 0;
  std::vector<XmlNote> notes;
  std::map<std::pair<int, int>, std::size_t> tied;
};

// A note's element as read so far.
struct NoteElement {
  bool grace = false;
  bool chord = false;
  bool cue = false;
  bool pitched = false;
  double length = 0;
  std::string voice = "1";
  std::string step;
  std::string alter;
  std::string octave;
  std::vector<std::string> ties;
  std::vector<std::string> tied;
  std::size_t begin = 0;
  std::size_t lyric_at = 0;
  // Its <voice> and <staff> as written.
  bool voice_seen = false;
  std::string voice_text;
  bool staff_seen = false;
  std::string staff;
};

// Where a measure's content is: its moment, how far it has reached, where
// its last chord began, and the grace notes before each moment by voice.
struct Measure {
  int part = -1;
  int number = 0;
  double cursor = 0;
  double reached = 0;
  double chord_start = 0;
  std::map<std::pair<int, double>, int> graces;
  // The last note element with no <chord/>: where its chord begins, and its
  // voice and staff as written.
  std::size_t chord_begin = 0;
  int voice_written = -1;
  int staff_written = -1;
};

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The number `text` says, or `fallback` if it says none.
double number(const std::string& text, double fallback) {
  const std::string t = trimmed(text);
  if (t.empty()) return fallback;
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(value) ? value : fallback;
}

// The element's name without a namespace prefix.
const char* local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

const char* attribute(const char** attributes, const char* name) {
  for (int i = 0; attributes[i]; i += 2) {
    if (std::strcmp(local(attributes[i]), name) == 0) return attributes[i + 1];
  }
  return nullptr;
}

class Reader {
 public:
  explicit Reader(MusicXmlScore* score) : score_(score) {}

  void start(XML_Parser parser, const char* raw, const char** attributes) {
    const char* name = local(raw);
    path_.emplace_back(name);
    text_.clear();
    const std::size_t depth = path_.size();
    if (std::strcmp(name, "lyric") == 0) {
      const char* number_text = attribute(attributes, "number");
      const double n = number(number_text ? number_text : "", 0);
      if (n > score_->lyric_lines) score_->lyric_lines = static_cast<int>(n);
    }
    if (depth == 1) {
      timewise_ = std::strcmp(name, "score-timewise") == 0;
      if (!timewise_ && std::strcmp(name, "score-partwise") != 0) {
        score_->fault = kXmlNotScore;
        XML_StopParser(parser, XML_FALSE);
      }
      return;
    }
    if (depth == 3 && is(1, "part-list") && is(2, "score-part")) {
      const char* id = attribute(attributes, "id");
      declared_ = id ? id : "";
    } else if (depth == 3 && is(1, "identification") && is(2, "creator")) {
      const char* type = attribute(attributes, "type");
      composer_ = type && std::strcmp(type, "composer") == 0 &&
                  score_->composer.empty() && !composer_found_;
    } else if (depth == 2 && (timewise_ ? is(1, "measure") : is(1, "part"))) {
      const char* value = attribute(attributes, timewise_ ? "number" : "id");
      outer_ = value ? value : "";
    } else if (depth == 3 && (timewise_ ? is(1, "measure") && is(2, "part")
                                        : is(1, "part") && is(2, "measure"))) {
      const char* value = attribute(attributes, timewise_ ? "id" : "number");
      const std::string inner = value ? value : "";
      begin_measure(timewise_ ? inner : outer_, timewise_ ? outer_ : inner);
    } else if (depth == 4 && in_measure()) {
      content_ = name;
      if (content_ == "note") {
        note_ = NoteElement{};
        note_.begin = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
      } else if (content_ == "attributes") {
        divisions_seen_ = transpose_seen_ = time_seen_ = false;
      } else if (content_ == "backup" || content_ == "forward") {
        duration_ = std::string();
        duration_seen_ = false;
      }
    } else if (depth == 5 && in_measure() && content_ == "note") {
      if (std::strcmp(name, "grace") == 0) note_.grace = true;
      if (std::strcmp(name, "chord") == 0) note_.chord = true;
      if (std::strcmp(name, "cue") == 0) note_.cue = true;
      if (std::strcmp(name, "pitch") == 0) {
        note_.pitched = true;
        note_.step.clear();
        note_.alter.clear();
        note_.octave.clear();
      }
      if (std::strcmp(name, "tie") == 0) {
        const char* type = attribute(attributes, "type");
        note_.ties.emplace_back(type ? type : "");
      }
      if ((std::strcmp(name, "play") == 0 ||
           std::strcmp(name, "listen") == 0) &&
          note_.lyric_at == 0) {
        note_.lyric_at =
            static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
      }
    } else if (depth == 6 && in_measure() && content_ == "note" &&
               is(4, "notations") && std::strcmp(name, "tied") == 0) {
      const char* type = attribute(attributes, "type");
      note_.tied.emplace_back(type ? type : "");
    } else if (depth == 5 && in_measure() && content_ == "attributes") {
      in_transpose_ = std::strcmp(name, "transpose") == 0 && !transpose_seen_;
      in_time_ = std::strcmp(name, "time") == 0 && !time_seen_;
      if (in_transpose_) chromatic_ = octave_change_ = std::string();
      if (in_time_) beat_type_text_.reset();
    }
  }

  void end(XML_Parser parser) {
    const std::size_t depth = path_.size();
    const std::string& name = path_.back();
    const std::string text = trimmed(text_);
    if (depth == 4 && is(1, "part-list") && is(2, "score-part") &&
        is(3, "part-name")) {
      names_[declared_].first = text;
    } else if (depth == 4 && is(1, "part-list") && is(2, "score-part") &&
               is(3, "part-abbreviation")) {
      names_[declared_].second = text;
    } else if (depth == 3 && is(1, "work") && name == "work-title" &&
               work_title_.empty()) {
      work_title_ = text;
      work_title_found_ = true;
    } else if (depth == 2 && name == "movement-title" &&
               !movement_title_found_) {
      movement_title_ = text;
      movement_title_found_ = true;
    } else if (depth == 3 && is(1, "identification") && name == "creator" &&
               composer_) {
      score_->composer = text;
      composer_found_ = true;
      composer_ = false;
    } else if (depth == 5 && in_measure() && content_ == "note") {
      if (name == "duration") note_.length = number(text, 0) / part().divisions;
      if (name == "voice") {
        note_.voice = text.empty() ? "1" : text;
        if (!note_.voice_seen) note_.voice_text = text;
        note_.voice_seen = true;
      }
      if (name == "staff" && !note_.staff_seen) {
        note_.staff = text;
        note_.staff_seen = true;
      }
    } else if (depth == 6 && in_measure() && content_ == "note" &&
               is(4, "pitch")) {
      if (name == "step") note_.step = text;
      if (name == "alter") note_.alter = text;
      if (name == "octave") note_.octave = text;
    } else if (depth == 5 && in_measure() &&
               (content_ == "backup" || content_ == "forward")) {
      if (name == "duration" && !duration_seen_) {
        duration_ = text;
        duration_seen_ = true;
      }
    } else if (depth == 5 && in_measure() && content_ == "attributes") {
      if (name == "divisions" && !divisions_seen_) {
        divisions_seen_ = true;
        const double d = number(text, part().divisions);
        if (d != 0) part().divisions = d;
      } else if (name == "transpose" && in_transpose_) {
        transpose_seen_ = true;
        part().transpose =
            number(chromatic_, 0) + 12 * number(octave_change_, 0);
      } else if (name == "time" && in_time_) {
        time_seen_ = true;
        if (beat_type_text_) {
          const double b = number(*beat_type_text_, part().beat_type);
          if (b != 0) part().beat_type = b;
        }
      }
    } else if (depth == 6 && in_measure() && content_ == "attributes") {
      if (in_transpose_ && name == "chromatic" && chromatic_.empty())
        chromatic_ = text;
      if (in_transpose_ && name == "octave-change" && octave_change_.empty())
        octave_change_ = text;
      if (in_time_ && name == "beat-type" && !beat_type_text_)
        beat_type_text_ = std::make_unique<std::string>(text);
    } else if (depth == 4 && in_measure()) {
      if (name == "note") {
        if (note_.lyric_at == 0)
          note_.lyric_at =
              static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
        end_note(parser);
      }
      if (name == "backup")
        measure_.cursor = std::max(
            0.0, measure_.cursor - number(duration_, 0) / part().divisions);
      if (name == "forward")
        measure_.cursor += number(duration_, 0) / part().divisions;
      content_.clear();
    } else if (depth == 3 && measure_.part >= 0 &&
               (timewise_ ? is(1, "measure") : is(1, "part"))) {
      part().start += measure_.reached;
      measure_ = Measure{};
    }
    text_.clear();
    path_.pop_back();
  }

  void characters(const char* text, int length) {
    text_.append(text, static_cast<std::size_t>(length));
  }

  void finish() {
    score_->title = work_title_found_ && !work_title_.empty() ? work_title_
                                                              : movement_title_;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      const auto& [name, abbreviation] = names_[part_ids_[p]];
      score_->part_names.push_back(!name.empty() ? name : abbreviation);
      for (XmlNote& note : parts_[p].notes) score_->notes.push_back(note);
    }
  }

 private:
  bool is(std::size_t at, const char* name) const { return path_[at] == name; }
  bool in_measure() const { return measure_.part >= 0; }
  Part& part() { return parts_[static_cast<std::size_t>(measure_.part)]; }

  int index_of(std::vector<std::string>* list, const std::string& text) {
    const auto found = std::find(list->begin(), list->end(), text);
    if (found != list->end()) return static_cast<int>(found - list->begin());
    list->push_back(text);
    return static_cast<int>(list->size() - 1);
  }

  void begin_measure(const std::string& part_id, const std::string& number) {
    const auto found = std::find(part_ids_.begin(), part_ids_.end(), part_id);
    const int p = static_cast<int>(found - part_ids_.begin());
    if (found == part_ids_.end()) {
      part_ids_.push_back(part_id);
      parts_.emplace_back();
    }
    measure_ = Measure{};
    measure_.part = p;
    measure_.number = index_of(&score_->measure_numbers, number);
    if (p == 0) score_->measures.push_back({measure_.number, part().start});
  }

  void end_note(XML_Parser parser) {
    Part& in = part();
    const NoteElement& n = note_;
    const double at = n.chord ? measure_.chord_start : measure_.cursor;
    if (!n.chord) {
      measure_.chord_start = measure_.cursor;
      if (!n.grace) measure_.cursor += n.length;
      measure_.chord_begin = n.begin;
      measure_.voice_written =
          n.voice_seen ? index_of(&score_->texts, n.voice_text) : -1;
      measure_.staff_written =
          n.staff_seen ? index_of(&score_->texts, n.staff) : -1;
    }
    measure_.reached = std::max(measure_.reached, measure_.cursor);
    if (!n.pitched || n.cue) return;
    const double alter = number(n.alter, 0);
    if (alter != std::floor(alter)) {
      ++score_->microtones;
      return;
    }
    static const std::map<std::string, int> steps = {
        {"C", 0}, {"D", 2}, {"E", 4}, {"F", 5}, {"G", 7}, {"A", 9}, {"B", 11}};
    const auto step = steps.find(n.step);
    const double octave = number(n.octave, 4);
    const int key = static_cast<int>(std::lround(
        (octave + 1) * 12 + (step == steps.end() ? 0 : step->second) + alter +
        in.transpose));
    const std::vector<std::string>& ties = n.ties.empty() ? n.tied : n.ties;
    const auto has = [&](const char* type) {
      return std::find(ties.begin(), ties.end(), type) != ties.end();
    };
    const double ends = in.start + at + (n.grace ? 0 : n.length);
    const int voice = index_of(&score_->voices, n.voice);
    const std::pair<int, int> tie{voice, key};
    if (has("stop")) {
      const auto continued = in.tied.find(tie);
      if (continued != in.tied.end()) {
        XmlNote& first = in.notes[continued->second];
        first.end = std::max(first.end, ends);
        if (!has("start")) in.tied.erase(continued);
        return;
      }
    }
    int order = -1;
    if (n.grace) {
      const std::pair<int, double> slot{voice, at};
      if (!n.chord) {
        const auto g = measure_.graces.find(slot);
        measure_.graces[slot] = g == measure_.graces.end() ? 0 : g->second + 1;
      }
      const auto g = measure_.graces.find(slot);
      order = g == measure_.graces.end() ? 0 : g->second;
    }
    const std::size_t element_end =
        static_cast<std::size_t>(XML_GetCurrentByteIndex(parser)) +
        static_cast<std::size_t>(XML_GetCurrentByteCount(parser));
    in.notes.push_back({measure_.part, voice, in.start + at, ends, order, key,
                        measure_.number, 1 + at * in.beat_type / 4, n.begin,
                        element_end, n.lyric_at, measure_.chord_begin,
                        measure_.voice_written, measure_.staff_written});
    if (has("start")) in.tied[tie] = in.notes.size() - 1;
  }

  MusicXmlScore* score_;
  std::vector<std::string> path_;
  std::string text_;
  bool timewise_ = false;
  // The part list's names by id: its name and abbreviation.
  std::map<std::string, std::pair<std::string, std::string>> names_;
  std::string declared_;
  std::string work_title_;
  std::string movement_title_;
  bool work_title_found_ = false;
  bool movement_title_found_ = false;
  bool composer_ = false;
  bool composer_found_ = false;
  std::vector<std::string> part_ids_;
  std::vector<Part> parts_;
  std::string outer_;
  Measure measure_;
  std::string content_;
  NoteElement note_;
  std::string duration_;
  bool duration_seen_ = false;
  bool divisions_seen_ = false;
  bool transpose_seen_ = false;
  bool time_seen_ = false;
  bool in_transpose_ = false;
  bool in_time_ = false;
  std::string chromatic_;
  std::string octave_change_;
  std::unique_ptr<std::string> beat_type_text_;
};

struct Parse {
  XML_Parser parser;
  Reader* reader;
  MusicXmlScore* score;
};

}  // namespace

MusicXmlScore read_musicxml(const char* bytes, std::size_t size) {
  MusicXmlScore score;
  Reader reader(&score);
  XML_Parser parser = XML_ParserCreate(nullptr);
  Parse parse{parser, &reader, &score};
  XML_SetUserData(parser, &parse);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* p = static_cast<Parse*>(data);
        p->reader->start(p->parser, name, attributes);
      },
      [](void* data, const XML_Char*) {
        auto* p = static_cast<Parse*>(data);
        p->reader->end(p->parser);
      });
  XML_SetCharacterDataHandler(
      parser, [](void* data, const XML_Char* text, int length) {
        static_cast<Parse*>(data)->reader->characters(text, length);
      });
  // Entities declared in the document: refused before any is expanded.
  XML_SetEntityDeclHandler(
      parser,
      [](void* data, const XML_Char*, int, const XML_Char*, int,
         const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
        auto* p = static_cast<Parse*>(data);
        p->score->fault = kXmlEntities;
        XML_StopParser(p->parser, XML_FALSE);
      });
  const XML_Status status =
      XML_Parse(parser, bytes, static_cast<int>(size), XML_TRUE);
  if (status != XML_STATUS_OK && score.fault == kXmlRead) {
    score.fault = kXmlMalformed;
    score.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  if (score.fault == kXmlRead) reader.finish();
  return score;
}

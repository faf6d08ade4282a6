/*
 * Reads a MusicXML score into sounding notes by streaming it through expat. read_musicxml feeds
 * the bytes to callbacks that drive a Reader, and calls Reader::finish only if no fault was set.
 * The Reader keeps a stack of the open elements' tags and the text since the last tag, and the
 * depth in that stack tells the part list, titles and creators apart from measure content. Inside
 * a measure a Measure tracks the time cursor, and each <note> is gathered into a NoteElement. At
 * its end tag that element becomes an XmlNote of its Part, with ties joined.
 */
#include "musicxml_file.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xml_entities.h"

namespace {

// What a part has read so far: its settings, where its next measure
// begins, its notes, and the notes tied on into the next, by voice and key.
struct Part {
  // Divisions per quarter note: a <duration> divided by it gives quarter notes, so 6 at divisions
  // 4 is 1.5. It stays 1 until a nonzero <divisions> is read.
  double divisions = 1;
  double transpose = 0;
  // The time signature's beat unit, giving a beat of 1 + moment * beat_type / 4: 1.5 quarters into
  // a 6/8 measure is beat 4.
  double beat_type = 4;
  // Where the part's current measure begins, in quarter notes; the end of each measure adds how
  // far that measure reached.
  double start = 0;
  std::vector<XmlNote> notes;
  // Notes tied on, by voice index and key, each an index into `notes` of the note that a later tie
  // stop extends.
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
  // The types of its <tie> elements, and those of its <notations><tied>, which count only when it
  // has no <tie>.
  std::vector<std::string> ties;
  std::vector<std::string> tied;
  std::size_t begin = 0;
  bool has_id = false;
  // 0 until a <play> or <listen>, or else its end tag, sets it.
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
  // The current moment in the measure, in quarter notes. Notes and <forward> move it on, and
  // <backup> moves it back, never below 0.
  double cursor = 0;
  // The furthest the cursor has been, taken as the measure's length.
  double reached = 0;
  double chord_start = 0;
  // By voice index and moment in the measure, the order given to the last grace note there.
  std::map<std::pair<int, double>, int> graces;
  // The last note element with no <chord/> (or a measure's first, chord or
  // not): where its chord begins, and its voice and staff as written.
  bool chord_seen = false;
  std::size_t chord_begin = 0;
  int voice_written = -1;
  int staff_written = -1;
};

// All blanks give an empty string.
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
  // The trimmed text must be read whole and be finite: "2.5" gives 2.5, while "2x", "inf" or "nan"
  // give the fallback.
  const double value = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(value) ? value : fallback;
}

// The element's name without a namespace prefix.
const char* local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Expat gives attributes as name, value pairs ending in a null name. The first pair whose local
// name matches wins, and nullptr means there is none.
const char* attribute(const char** attributes, const char* name) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::strcmp(local(attributes[i]), name) == 0) return attributes[i + 1];
  }
  return nullptr;
}

// The elements the reader looks at, by name; any other is kOther.
enum Tag {
  kOther,
  kScorePartwise,
  kScoreTimewise,
  kPartList,
  kScorePart,
  kPartName,
  kPartAbbreviation,
  kWork,
  kWorkTitle,
  kMovementTitle,
  kIdentification,
  kCreator,
  kPart,
  kMeasure,
  kAttributes,
  kDivisions,
  kTranspose,
  kChromatic,
  kOctaveChange,
  kTime,
  kBeatType,
  kBackup,
  kForward,
  kDuration,
  kNote,
  kGrace,
  kChord,
  kCue,
  kPitch,
  kStep,
  kAlter,
  kOctave,
  kVoice,
  kStaff,
  kTie,
  kNotations,
  kTied,
  kPlay,
  kListen,
  kLyric,
};

Tag tag_of(const char* name) {
  static const std::unordered_map<std::string, Tag> tags = {
      {"score-partwise", kScorePartwise},
      {"score-timewise", kScoreTimewise},
      {"part-list", kPartList},
      {"score-part", kScorePart},
      {"part-name", kPartName},
      {"part-abbreviation", kPartAbbreviation},
      {"work", kWork},
      {"work-title", kWorkTitle},
      {"movement-title", kMovementTitle},
      {"identification", kIdentification},
      {"creator", kCreator},
      {"part", kPart},
      {"measure", kMeasure},
      {"attributes", kAttributes},
      {"divisions", kDivisions},
      {"transpose", kTranspose},
      {"chromatic", kChromatic},
      {"octave-change", kOctaveChange},
      {"time", kTime},
      {"beat-type", kBeatType},
      {"backup", kBackup},
      {"forward", kForward},
      {"duration", kDuration},
      {"note", kNote},
      {"grace", kGrace},
      {"chord", kChord},
      {"cue", kCue},
      {"pitch", kPitch},
      {"step", kStep},
      {"alter", kAlter},
      {"octave", kOctave},
      {"voice", kVoice},
      {"staff", kStaff},
      {"tie", kTie},
      {"notations", kNotations},
      {"tied", kTied},
      {"play", kPlay},
      {"listen", kListen},
      {"lyric", kLyric},
  };
  const auto found = tags.find(name);
  return found == tags.end() ? kOther : found->second;
}

// Handles expat's callbacks for one score: start, characters and end for each element in document
// order, then finish once parsing ends with no fault. It writes into the MusicXmlScore it was
// given.
class Reader {
 public:
  explicit Reader(MusicXmlScore* score) : score_(score) {}

  void start(XML_Parser parser, const char* raw, const char** attributes) {
    const Tag name = tag_of(local(raw));
    path_.push_back(name);
    // Text is gathered afresh after every start and end tag, so at an end tag text_ holds a leaf
    // element's content.
    text_.clear();
    if (name == kLyric) count_lyric_line(attributes);
    const std::size_t depth = path_.size();
    // Depth 1 is the root and depth 2 its children. Depth 3 holds a part's measures (a measure's
    // parts, if timewise) and the children of the part list and identification. Deeper elements
    // matter only inside a measure.
    if (depth == 1) {
      timewise_ = name == kScoreTimewise;
      if (!timewise_ && name != kScorePartwise) {
        score_->fault = kXmlNotScore;
        // Stopping makes XML_Parse fail, and read_musicxml then keeps this fault instead of
        // reporting malformed XML.
        XML_StopParser(parser, XML_FALSE);
      }
    } else if (depth <= 3) {
      start_outside(depth, attributes);
    } else if (in_measure()) {
      start_inside(parser, depth, name, attributes);
    }
  }

  void end(XML_Parser parser) {
    const std::size_t depth = path_.size();
    if (depth >= 4 && in_measure()) {
      end_inside(parser, depth, path_.back());
    } else {
      end_outside(depth, path_.back());
    }
    text_.clear();
    path_.pop_back();
  }

  void characters(const char* text, int length) {
    text_.append(text, static_cast<std::size_t>(length));
  }

  // Parts come in the order their ids first appear among the measures, not the part list's order.
  // An id missing from the part list gets an empty name, as operator[] adds it. Notes are moved
  // part by part, in the order their <note> elements ended.
  void finish() {
    // The work title wins when one was found and is not empty; otherwise the first movement title
    // is used, which may be empty.
    score_->title = work_title_found_ && !work_title_.empty() ? work_title_
                                                              : movement_title_;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      const auto& [name, abbreviation] = names_[part_ids_[p]];
      score_->part_names.push_back(!name.empty() ? name : abbreviation);
      score_->notes.insert(score_->notes.end(),
                           std::make_move_iterator(parts_[p].notes.begin()),
                           std::make_move_iterator(parts_[p].notes.end()));
    }
  }

 private:
  // The element's text, trimmed.
  std::string text() const { return trimmed(text_); }
  static std::string value(const char* attribute_value) {
    return attribute_value != nullptr ? attribute_value : "";
  }

  void count_lyric_line(const char** attributes) {
    const double n = number(value(attribute(attributes, "number")), 0);
    if (n > score_->lyric_lines) score_->lyric_lines = static_cast<int>(n);
  }

  // Elements outside the measures' content: the part list, the creators,
  // and the parts and measures themselves.
  bool at_measure_level(std::size_t depth) const {
    return depth == 3 && (timewise_ ? is(1, kMeasure) && is(2, kPart)
                                    : is(1, kPart) && is(2, kMeasure));
  }
  void start_outside(std::size_t depth, const char** attributes) {
    if (depth == 3 && is(1, kPartList) && is(2, kScorePart)) {
      declared_ = value(attribute(attributes, "id"));
    } else if (depth == 3 && is(1, kIdentification) && is(2, kCreator)) {
      // Only the first creator of type composer is taken; once one is found this stays false.
      composer_ = value(attribute(attributes, "type")) == "composer" &&
                  !composer_found_;
    } else if (depth == 2 && (timewise_ ? is(1, kMeasure) : is(1, kPart))) {
      // The outer level's key: the part id when partwise, the measure number when timewise.
      // begin_measure gets both in the same order either way.
      outer_ = value(attribute(attributes, timewise_ ? "number" : "id"));
    } else if (at_measure_level(depth)) {
      const std::string inner =
          value(attribute(attributes, timewise_ ? "id" : "number"));
      begin_measure(timewise_ ? inner : outer_, timewise_ ? outer_ : inner);
    }
  }
  void end_outside(std::size_t depth, Tag name) {
    if (depth == 4 && is(1, kPartList) && is(2, kScorePart)) {
      if (name == kPartName) names_[declared_].first = text();
      if (name == kPartAbbreviation) names_[declared_].second = text();
    } else if (depth == 3 && is(1, kWork) && name == kWorkTitle &&
               !work_title_found_) {
      work_title_ = text();
      work_title_found_ = true;
    } else if (depth == 2 && name == kMovementTitle && !movement_title_found_) {
      movement_title_ = text();
      movement_title_found_ = true;
    } else if (depth == 3 && is(1, kIdentification) && name == kCreator &&
               composer_) {
      score_->composer = text();
      composer_found_ = true;
      composer_ = false;
    } else if (at_measure_level(depth) && in_measure()) {
      // The part's next measure begins where this one reached. Resetting measure_ sets part to -1,
      // so in_measure() is false until the next measure begins.
      part().start += measure_.reached;
      measure_ = Measure{};
    }
  }

  // Elements of a measure's content, and theirs.
  void start_inside(XML_Parser parser, std::size_t depth, Tag name,
                    const char** attributes) {
    if (depth == 4) {
      start_content(parser, name, attributes);
    } else if (depth == 5 && content_ == kNote) {
      start_in_note(parser, name, attributes);
    } else if (depth == 6 && content_ == kNote && is(4, kNotations) &&
               name == kTied) {
      note_.tied.push_back(value(attribute(attributes, "type")));
    } else if (depth == 5 && content_ == kAttributes) {
      // Only the first <transpose> and the first <time> of each <attributes> element are read, and
      // their child texts start empty.
      in_transpose_ = name == kTranspose && !transpose_seen_;
      in_time_ = name == kTime && !time_seen_;
      if (in_transpose_) chromatic_ = octave_change_ = std::string();
      // Null rather than empty, so an empty <beat-type> still counts as the one read.
      if (in_time_) beat_type_text_.reset();
    }
  }
  void start_content(XML_Parser parser, Tag name, const char** attributes) {
    content_ = name;
    if (name == kNote) {
      note_ = NoteElement{};
      // Here expat's byte index is that of the start tag, so `begin` is where the element starts
      // in the bytes.
      note_.begin = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
      note_.has_id = attribute(attributes, "id") != nullptr;
    } else if (name == kAttributes) {
      // These first-only flags hold per <attributes> element, so a later <attributes> can change
      // the settings again.
      divisions_seen_ = transpose_seen_ = time_seen_ = false;
    } else if (name == kBackup || name == kForward) {
      duration_ = std::string();
      duration_seen_ = false;
    }
  }
  void start_in_note(XML_Parser parser, Tag name, const char** attributes) {
    switch (name) {
      case kGrace:
        note_.grace = true;
        break;
      case kChord:
        note_.chord = true;
        break;
      case kCue:
        note_.cue = true;
        break;
      case kPitch:
        note_.pitched = true;
        note_.step.clear();
        note_.alter.clear();
        note_.octave.clear();
        break;
      case kTie:
        note_.ties.push_back(value(attribute(attributes, "type")));
        break;
      case kPlay:
      case kListen:
        // The first <play> or <listen> marks where a lyric may go: just before it.
        if (note_.lyric_at == 0) {
          note_.lyric_at =
              static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
        }
        break;
      default:
        break;
    }
  }

  void end_inside(XML_Parser parser, std::size_t depth, Tag name) {
    if (depth == 4) {
      end_content(parser, name);
    } else if (depth == 5 && content_ == kNote) {
      end_in_note(name);
    } else if (depth == 6 && content_ == kNote && is(4, kPitch)) {
      if (name == kStep) note_.step = text();
      if (name == kAlter) note_.alter = text();
      if (name == kOctave) note_.octave = text();
    } else if (depth == 5 && (content_ == kBackup || content_ == kForward)) {
      if (name == kDuration && !duration_seen_) {
        duration_ = text();
        duration_seen_ = true;
      }
    } else if (depth == 5 && content_ == kAttributes) {
      end_in_attributes(name);
    } else if (depth == 6 && content_ == kAttributes) {
      end_in_attribute(name);
    }
  }
  void end_in_attribute(Tag name) {
    if (in_transpose_ && name == kChromatic && chromatic_.empty())
      chromatic_ = text();
    if (in_transpose_ && name == kOctaveChange && octave_change_.empty())
      octave_change_ = text();
    if (in_time_ && name == kBeatType && !beat_type_text_) {
      beat_type_text_ = std::make_unique<std::string>(text());
    }
  }
  void end_content(XML_Parser parser, Tag name) {
    if (name == kNote) {
      if (note_.lyric_at == 0) {
        // With no <play> or <listen>, the lyric goes before the </note> end tag, where expat's
        // byte index now points.
        note_.lyric_at =
            static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
      }
      end_note(parser);
    }
    // This is worked out for every content element but used only by <backup> and <forward>, whose
    // duration was reset when they began. For example, a backup of 6 at divisions 2 from cursor 2
    // clamps to 0.
    const double duration = number(duration_, 0) / part().divisions;
    if (name == kBackup)
      measure_.cursor = std::max(0.0, measure_.cursor - duration);
    if (name == kForward) measure_.cursor += duration;
    content_ = kOther;
  }
  void end_in_note(Tag name) {
    // A note lasts no time rather than less: a file that says less would
    // have it end before it begins.
    if (name == kDuration)
      note_.length = std::max(0.0, number(text(), 0) / part().divisions);
    if (name == kVoice) {
      const std::string voice = text();
      // The last <voice> decides the voice, an empty one meaning "1", while voice_text keeps the
      // first as written.
      note_.voice = voice.empty() ? "1" : voice;
      if (!note_.voice_seen) note_.voice_text = voice;
      note_.voice_seen = true;
    }
    if (name == kStaff && !note_.staff_seen) {
      note_.staff = text();
      note_.staff_seen = true;
    }
  }
  void end_in_attributes(Tag name) {
    if (name == kDivisions && !divisions_seen_) {
      divisions_seen_ = true;
      // A non-numeric value keeps the current divisions, and 0 is ignored, since durations are
      // divided by it.
      const double d = number(text(), part().divisions);
      if (d != 0) part().divisions = d;
    } else if (name == kTranspose && in_transpose_) {
      transpose_seen_ = true;
      // Semitones in all: chromatic -2 with octave-change -1 gives -14, and either one missing
      // counts as 0.
      part().transpose = number(chromatic_, 0) + 12 * number(octave_change_, 0);
    } else if (name == kTime && in_time_) {
      time_seen_ = true;
      if (beat_type_text_) {
        const double b = number(*beat_type_text_, part().beat_type);
        if (b != 0) part().beat_type = b;
      }
    }
  }

  bool is(std::size_t at, Tag name) const { return path_[at] == name; }
  bool in_measure() const { return measure_.part >= 0; }
  Part& part() { return parts_[static_cast<std::size_t>(measure_.part)]; }

  // The index of `text` in `list`, appended first if absent: with {"1", "2"}, "3" is added and
  // gives 2.
  static int index_of(std::vector<std::string>* list, const std::string& text) {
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
    // A score has thousands of measures: their numbers are found by a table.
    const auto known = measure_index_.emplace(
        number, static_cast<int>(score_->measure_numbers.size()));
    // Each distinct number text gets the next index once, and repeats in other parts reuse it.
    if (known.second) score_->measure_numbers.push_back(number);
    measure_.number = known.first->second;
    // Only the first part's measures are listed, each at the time that part's measure begins.
    if (p == 0) score_->measures.push_back({measure_.number, part().start});
  }

  // The note's moment in its measure (its chord's), the measure moved on
  // past it; a chord's first note is where a direction may go.
  double moment(const NoteElement& n) {
    // A chord note takes its chord's moment. Any other note starts a new chord at the cursor and,
    // unless it is a grace note, moves the cursor on by its length: a quarter at 0 moves it to 1,
    // and its chord note is also at 0.
    const double at = n.chord ? measure_.chord_start : measure_.cursor;
    if (!n.chord) {
      measure_.chord_start = measure_.cursor;
      if (!n.grace) measure_.cursor += n.length;
    }
    // A measure's first note records these even when marked as a chord, since no earlier note in
    // the measure set them.
    if (!n.chord || !measure_.chord_seen) {
      measure_.chord_seen = true;
      measure_.chord_begin = n.begin;
      measure_.voice_written =
          n.voice_seen ? index_of(&score_->texts, n.voice_text) : -1;
      measure_.staff_written =
          n.staff_seen ? index_of(&score_->texts, n.staff) : -1;
    }
    return at;
  }

  // A grace note's place among those before its moment in its voice (a
  // chord's notes sharing the first's).
  int grace_order(int voice, double at, bool chord) {
    const std::pair<int, double> slot{voice, at};
    const auto g = measure_.graces.find(slot);
    // A grace note outside a chord takes the next order in its voice and moment (0, 1, 2 and so
    // on); a chord note shares the last order given, or 0 if none was given.
    if (!chord) {
      const int order = g == measure_.graces.end() ? 0 : g->second + 1;
      measure_.graces[slot] = order;
      return order;
    }
    return g == measure_.graces.end() ? 0 : g->second;
  }

  void end_note(XML_Parser parser) {
    Part& in = part();
    const NoteElement& n = note_;
    // Every note, rests and cues included, moves time on before the checks below drop it.
    const double at = moment(n);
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
    // The key is (octave + 1) * 12 + step + alter + transpose, so C4 is 60, and F#4 in a part
    // transposed by -2 is 64. A missing octave counts as 4, and an unknown step as C.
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
    // A stop joins this note to the open tie of its voice and key and extends that note's end;
    // with a start as well, the tie stays open. A stop with no open tie makes a note of its own.
    if (has("stop")) {
      const auto continued = in.tied.find(tie);
      if (continued != in.tied.end()) {
        XmlNote& first = in.notes[continued->second];
        first.end = std::max(first.end, ends);
        if (!has("start")) in.tied.erase(continued);
        return;
      }
    }
    const int order = n.grace ? grace_order(voice, at, n.chord) : -1;
    // In the end handler the byte index and count cover the </note> end tag, so their sum is just
    // past the element.
    const std::size_t element_end =
        static_cast<std::size_t>(XML_GetCurrentByteIndex(parser)) +
        static_cast<std::size_t>(XML_GetCurrentByteCount(parser));
    in.notes.push_back({measure_.part, voice, in.start + at, ends, order, key,
                        measure_.number, 1 + at * in.beat_type / 4, n.begin,
                        element_end, n.lyric_at, measure_.chord_begin,
                        measure_.voice_written, measure_.staff_written,
                        n.has_id});
    if (has("start")) in.tied[tie] = in.notes.size() - 1;
  }

  MusicXmlScore* score_;
  std::vector<Tag> path_;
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
  std::unordered_map<std::string, int> measure_index_;
  std::vector<Part> parts_;
  std::string outer_;
  Measure measure_;
  Tag content_ = kOther;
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

// The user data expat passes to every callback: the parser, for byte positions and stopping, plus
// the reader and the score.
struct Parse {
  XML_Parser parser;
  Reader* reader;
  MusicXmlScore* score;
  // Records the entities fault, which the result check below then keeps instead of kXmlMalformed.
  void refuse() const { score->fault = kXmlEntities; }
};

}  // namespace

MusicXmlScore read_musicxml(const char* bytes, std::size_t size,
                            ReadProgress progress, void* context) {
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
  refuse_declared_entities<Parse>(parser);
  // A megabyte at a time when someone is to be told how far it got; else in
  // one go, as expat copies what it is given in parts.
  const std::size_t chunk = progress != nullptr
                                ? std::size_t{1} << 20
                                : std::max<std::size_t>(size, 1);
  XML_Status status = XML_STATUS_OK;
  // With progress, 2.5 MiB goes in parts of 1, 1 and 0.5 MiB, and progress is told 1 MiB, then 2
  // MiB. The last part passes XML_TRUE and gets no progress call. Empty input still makes one
  // final call with 0 bytes.
  for (std::size_t done = 0; status == XML_STATUS_OK;) {
    const std::size_t part = std::min(chunk, size - done);
    const bool last = done + part == size;
    status = XML_Parse(parser, bytes + done, static_cast<int>(part),
                       last ? XML_TRUE : XML_FALSE);
    done += part;
    if (last) break;
    if (progress != nullptr) progress(done, size, context);
  }
  // A failure with no fault already set by the reader or by refuse counts as malformed XML, at
  // expat's current line.
  if (status != XML_STATUS_OK && score.fault == kXmlRead) {
    score.fault = kXmlMalformed;
    score.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  // finish runs only on success, so a failed read gives no title, part names or notes.
  if (score.fault == kXmlRead) reader.finish();
  return score;
}

/*
 * Writes a row's analysis as one JSON object. Every helper appends to a single caller-owned string
 * instead of returning pieces. analysis_json checks is_tone_row and runs analyse_row, then writes
 * keys in a fixed order: intervals, classes, invariance, combinatorial levels, symmetries, forms,
 * derivations, rotations and catalogued works. Prime forms are expanded from kSetClasses through
 * set_notes. dodeca_analyse keeps the result in a static string for the WebAssembly caller.
 */
#include "analysis_json.h"

#include "analysis.h"
#include "pitch_class_set.h"
#include "set_classes.h"

namespace {

// Both are indexed by Operation::kind, so kind must lie in 0 to 3; kKinds names the operation and
// kForms the row form for the same index.
const char* const kKinds[] = {"T", "TI", "RT", "RTI"};
const char* const kForms[] = {"P", "I", "R", "RI"};

// Each piece is appended to one string: the analysis is some 2 KB of JSON,
// and a string made for every piece of it would cost more than the analysis.
void quoted(std::string& out, const char* text) {
  out += '"';
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  out += '"';
}

void number(std::string& out, int value) { out += std::to_string(value); }

void numbers(std::string& out, const int* values, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    number(out, values[i]);
  }
  out += ']';
}

// The operation's fields, without braces: "op":"TI","n":5.
void operation(std::string& out, Operation op) {
  out += "\"op\":\"";
  out += kKinds[op.kind];
  out += "\",\"n\":";
  number(out, op.n);
}

void operations(std::string& out, const Operation* ops, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    // Putting the separator in the same append as the opening brace keeps one append per
    // operation.
    out += i > 0 ? ",{" : "{";
    operation(out, ops[i]);
    out += '}';
  }
  out += ']';
}

void boolean(std::string& out, bool value) { out += value ? "true" : "false"; }

// The classes of a segmentation's segments: [{forte, primeForm}, ...].
void classes(std::string& out, const Segmentation& s) {
  out += '[';
  for (int i = 0; i < kNotas / s.size; ++i) {
    // s.classes[i] indexes the whole kSetClasses table; set_notes expands the stored prime into
    // pitch classes in prime and returns how many it wrote.
    const SetClass& c = kSetClasses[s.classes[i]];
    out += i > 0 ? ",{\"forte\":" : "{\"forte\":";
    quoted(out, c.forte);
    out += ",\"primeForm\":";
    int prime[kNotas];
    const int size = set_notes(c.prime, prime);
    numbers(out, prime, size);
    out += '}';
  }
  out += ']';
}

// What keeps each segment in place: a list of operations per segment.
void invariance(std::string& out, const Segmentation& s) {
  out += '[';
  for (int i = 0; i < kNotas / s.size; ++i) {
    if (i > 0) out += ',';
    operations(out, s.invariant[i], s.invariant_count[i]);
  }
  out += ']';
}

void rotation(std::string& out, const RotationalArray& array) {
  out += "{\"form\":\"";
  // The same kind picks the form name here and the op name in operation: kind 2 gives "form":"R"
  // and "op":"RT".
  out += kForms[array.form.kind];
  out += "\",";
  operation(out, array.form);
  out += ",\"hexachord\":";
  // hexachord counts from 0 in the analysis and from 1 in the JSON, so 0 is written as 1.
  number(out, array.hexachord + 1);
  out += ",\"lines\":[";
  for (int r = 0; r < kHexachordNotes; ++r) {
    if (r > 0) out += ',';
    numbers(out, array.lines[r], kHexachordNotes);
  }
  out += "]}";
}

}  // namespace

std::string analysis_json(const int* serie) {
  if (!is_tone_row(serie)) return "";
  RowAnalysis a;
  analyse_row(serie, &a);
  // Indices 0, 1 and 2 of segmentations are trichords, tetrachords and hexachords.
  const Segmentation& trichords = a.segmentations[0];
  const Segmentation& tetrachords = a.segmentations[1];
  const Segmentation& hexachords = a.segmentations[2];

  std::string out;
  // Reserved once, so the appends do not reallocate while the text stays under 4096 bytes.
  out.reserve(4096);
  out += "{\"intervals\":";
  numbers(out, a.intervals, kNotas - 1);
  out += ",\"allInterval\":";
  boolean(out, a.all_interval);
  out += ",\"hexachords\":";
  classes(out, hexachords);
  out += ",\"segments\":{\"trichords\":";
  classes(out, trichords);
  out += ",\"tetrachords\":";
  classes(out, tetrachords);
  out += "},\"invariance\":{\"trichords\":";
  invariance(out, trichords);
  out += ",\"tetrachords\":";
  invariance(out, tetrachords);
  out += ",\"hexachords\":";
  invariance(out, hexachords);
  out += "},\"combinatorial\":{";
  // For each of P, I, R and RI, lists the levels n flagged in a.combinatorial: flags at 0 and 6
  // give "P":[0,6].
  for (int kind = 0; kind < 4; ++kind) {
    int levels[kNotas];
    int count = 0;
    for (int n = 0; n < kNotas; ++n) {
      if (a.combinatorial[kind][n]) levels[count++] = n;
    }
    out += kind > 0 ? ",\"" : "\"";
    out += kForms[kind];
    out += "\":";
    numbers(out, levels, count);
  }
  out += "},\"allCombinatorial\":";
  boolean(out, a.all_combinatorial);
  out += ",\"semiCombinatorial\":";
  boolean(out, a.semi_combinatorial);
  out += ",\"symmetries\":";
  operations(out, a.symmetries, a.symmetry_count);
  out += ",\"forms\":";
  number(out, a.forms);
  out += ",\"derivation\":[";
  bool first = true;
  // Derivations not marked derived are skipped, and first puts a comma only before the second and
  // later ones; each written one has kNotas / d.size segment operations.
  for (const Derivation& d : a.derivations) {
    if (!d.derived) continue;
    out += first ? "{\"size\":" : ",{\"size\":";
    first = false;
    number(out, d.size);
    out += ",\"segments\":";
    operations(out, d.segments, kNotas / d.size);
    out += '}';
  }
  out += "],\"rotations\":[";
  for (int i = 0; i < kRotationalArrays; ++i) {
    if (i > 0) out += ',';
    rotation(out, a.rotations[i]);
  }
  out += "],\"works\":[";
  for (int i = 0; i < a.work_count; ++i) {
    // a.works[i].work indexes kCatalogue, whose composer, opus, work and row are written before
    // the analysis's operation for that match.
    const CataloguedRow& work = kCatalogue[a.works[i].work];
    out += i > 0 ? ",{\"composer\":" : "{\"composer\":";
    quoted(out, work.composer);
    out += ",\"opus\":";
    quoted(out, work.opus);
    out += ",\"work\":";
    quoted(out, work.work);
    out += ",\"row\":";
    numbers(out, work.row, kNotas);
    out += ',';
    operation(out, a.works[i].operation);
    out += '}';
  }
  out += "]}";
  return out;
}

const char* dodeca_analyse(const int* serie) {
  // json owns the text, so the returned pointer stays valid until the next call overwrites it; a
  // row that is not a tone row gives an empty string and so nullptr.
  static std::string json;
  json = analysis_json(serie);
  return json.empty() ? nullptr : json.c_str();
}

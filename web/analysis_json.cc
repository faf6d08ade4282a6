/*
 * Turns the RowAnalysis of a tone row into one JSON object built by string concatenation. Small
 * helpers render numbers, operations, booleans and quoted text, and analysis_json joins them in a
 * fixed key order, from intervals first to catalogued works last. A row that fails is_tone_row
 * gives an empty string before any analysis runs. dodeca_analyse wraps the result for C callers.
 */
#include "analysis_json.h"

#include "analysis.h"
#include "set_classes.h"

namespace {

const char* const kKinds[] = {"T", "TI", "RT", "RTI"};

// Escapes only quotes and backslashes; its text comes from the set-class table and the catalogue.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

std::string numbers(const int* values, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ",";
    out += std::to_string(values[i]);
  }
  return out + "]";
}

// Gives the fields without braces, so callers can add others to the same object; op.kind indexes
// kKinds and must lie in 0 to 3.
std::string operation(Operation op) {
  return "\"op\":\"" + std::string(kKinds[op.kind]) +
         "\",\"n\":" + std::to_string(op.n);
}

std::string operations(const Operation* ops, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ",";
    out += "{" + operation(ops[i]) + "}";
  }
  return out + "]";
}

const char* boolean(bool value) { return value ? "true" : "false"; }

// The classes of a segmentation's segments: [{forte, primeForm}, ...].
std::string classes(const Segmentation& s) {
  int count = 0;
  const SetClass* table = set_classes(s.size, &count);
  std::string out = "[";
  // kNotas / s.size is the number of segments, and s.classes[i] indexes the table of classes of
  // that size.
  for (int i = 0; i < kNotas / s.size; ++i) {
    const SetClass& c = table[s.classes[i]];
    if (i > 0) out += ",";
    out += "{\"forte\":" + quoted(c.forte) +
           ",\"primeForm\":" + numbers(c.prime_form, s.size) + "}";
  }
  return out + "]";
}

// What keeps each segment in place: a list of operations per segment.
std::string invariance(const Segmentation& s) {
  std::string out = "[";
  for (int i = 0; i < kNotas / s.size; ++i) {
    if (i > 0) out += ",";
    out += operations(s.invariant[i], s.invariant_count[i]);
  }
  return out + "]";
}

std::string lines(const RotationalArray& array) {
  std::string out = "[";
  for (int r = 0; r < kHexachordNotes; ++r) {
    if (r > 0) out += ",";
    out += numbers(array.lines[r], kHexachordNotes);
  }
  return out + "]";
}

}  // namespace

std::string analysis_json(const int* serie) {
  if (!is_tone_row(serie)) return "";
  RowAnalysis a;
  analyse_row(serie, &a);

  std::string out = "{\"intervals\":" + numbers(a.intervals, kNotas - 1);
  out += ",\"allInterval\":" + std::string(boolean(a.all_interval));
  // segmentations holds trichords, tetrachords and hexachords at indices 0, 1 and 2.
  const Segmentation& trichords = a.segmentations[0];
  const Segmentation& tetrachords = a.segmentations[1];
  const Segmentation& hexachords = a.segmentations[2];
  out += ",\"hexachords\":" + classes(hexachords);
  out += ",\"segments\":{\"trichords\":" + classes(trichords) +
         ",\"tetrachords\":" + classes(tetrachords) + "}";
  out += ",\"invariance\":{\"trichords\":" + invariance(trichords) +
         ",\"tetrachords\":" + invariance(tetrachords) +
         ",\"hexachords\":" + invariance(hexachords) + "}";
  out += ",\"combinatorial\":{";
  const char* const forms[] = {"P", "I", "R", "RI"};
  for (int kind = 0; kind < 4; ++kind) {
    int levels[kNotas];
    int count = 0;
    // Lists the levels n whose flag is set: flags at 0 and 6 give [0,6], and no flags give [].
    for (int n = 0; n < kNotas; ++n) {
      if (a.combinatorial[kind][n]) levels[count++] = n;
    }
    if (kind > 0) out += ",";
    out += "\"" + std::string(forms[kind]) + "\":" + numbers(levels, count);
  }
  out += "},\"allCombinatorial\":" + std::string(boolean(a.all_combinatorial));
  out += ",\"semiCombinatorial\":" + std::string(boolean(a.semi_combinatorial));
  out += ",\"symmetries\":" + operations(a.symmetries, a.symmetry_count);
  out += ",\"forms\":" + std::to_string(a.forms);
  out += ",\"derivation\":[";
  bool first = true;
  // Only derivations marked derived are written, so the array may be empty; first puts commas only
  // between the written ones.
  for (const Derivation& d : a.derivations) {
    if (!d.derived) continue;
    if (!first) out += ",";
    first = false;
    out += "{\"size\":" + std::to_string(d.size) +
           ",\"segments\":" + operations(d.segments, kNotas / d.size) + "}";
  }
  out += "],\"rotations\":[";
  for (int i = 0; i < kRotationalArrays; ++i) {
    const RotationalArray& array = a.rotations[i];
    if (i > 0) out += ",";
    // The same kind index names the form from forms and the operation from kKinds, so kind 1 gives
    // "form":"I" and "op":"TI"; hexachord is held from 0 and written from 1.
    out += "{\"form\":\"" + std::string(forms[array.form.kind]) + "\"," +
           operation(array.form) +
           ",\"hexachord\":" + std::to_string(array.hexachord + 1) +
           ",\"lines\":" + lines(array) + "}";
  }
  out += "],\"works\":[";
  for (int i = 0; i < a.work_count; ++i) {
    // works[i].work indexes kCatalogue, which supplies composer, opus, work and row; the operation
    // comes from the analysis.
    const CataloguedRow& work = kCatalogue[a.works[i].work];
    if (i > 0) out += ",";
    out += "{\"composer\":" + quoted(work.composer) +
           ",\"opus\":" + quoted(work.opus) + ",\"work\":" + quoted(work.work) +
           ",\"row\":" + numbers(work.row, kNotas) + "," +
           operation(a.works[i].operation) + "}";
  }
  return out + "]}";
}

const char* dodeca_analyse(const int* serie) {
  // The static string owns the returned text, so the pointer holds until the next call overwrites
  // it; an empty result, for a non-row, becomes nullptr.
  static std::string json;
  json = analysis_json(serie);
  return json.empty() ? nullptr : json.c_str();
}

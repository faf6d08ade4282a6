/*
 * Names a pitch-class set and finds a class's runs in a row as JSON text. Each result is built by
 * appending to one string through small writers for int arrays, prime-form sets and Forte names,
 * which read the kSetClasses table by class index. The C entry points keep their result in a
 * function-local static string, so each returned pointer lasts only until the same function is
 * called again.
 */
#include "set_class_json.h"

#include "class_segments.h"
#include "pitch_class_set.h"
#include "set_classes.h"

namespace {

const char* const kKinds[] = {"T", "TI", "RT", "RTI"};

// Writes count ints as a JSON array: {0,1,4} with count 3 gives [0,1,4], and count 0 gives [].
void numbers(std::string& out, const int* values, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}

// A set's notes going up, from 0: a prime form, or the levels that keep a
// set.
void members(std::string& out, int set) {
  int notes[kNotas];
  const int count = set_notes(set, notes);
  numbers(out, notes, count);
}

// A class's name, or null.
void name(std::string& out, int index) {
  // Any negative index becomes an unquoted JSON null instead of a read from kSetClasses.
  if (index < 0) {
    out += "null";
    return;
  }
  out += '"';
  out += kSetClasses[index].forte;
  out += '"';
}

}  // namespace

std::string set_class_json(int set) {
  const int index = set_class(set);
  std::string out = "{\"normal\":";
  int notes[kNotas];
  const int count = normal_order(set, notes);
  numbers(out, notes, count);
  out += ",\"prime\":";
  members(out, kSetClasses[index].prime);
  out += ",\"primeForte\":";
  members(out, forte_prime_form(set));
  out += ",\"forte\":";
  name(out, index);
  out += ",\"vector\":";
  int vector[kIntervalClasses];
  interval_vector(set, vector);
  numbers(out, vector, kIntervalClasses);
  out += ",\"z\":";
  name(out, z_related_class(index));
  out += ",\"complement\":";
  name(out, complement_class(index));
  out += ",\"t\":";
  members(out, transpositions_keeping(set));
  out += ",\"ti\":";
  members(out, inversions_keeping(set));
  out += ",\"m5\":";
  name(out, set_class(multiplied_set(set, 5)));
  out += '}';
  return out;
}

std::string segments_of_class_json(const int* row, const char* forte) {
  const int index = set_class_named(forte);
  // Only classes of 2 to kNotas-1 notes are searched. An unknown name or any other size gives an
  // empty string, which dodeca_segments_of_class turns into null.
  if (index < 0 || kSetClasses[index].size < 2 ||
      kSetClasses[index].size >= kNotas) {
    return std::string();
  }
  ClassSegment segments[kMaxClassSegments];
  const int count = segments_of_class(row, index, segments);
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    // Every object after the first is preceded by a comma.
    out += i > 0 ? ",{\"op\":\"" : "{\"op\":\"";
    out += kKinds[segments[i].form.kind];
    out += "\",\"n\":";
    out += std::to_string(segments[i].form.n);
    out += ",\"first\":";
    out += std::to_string(segments[i].first);
    out += ",\"length\":";
    out += std::to_string(segments[i].length);
    out += '}';
  }
  out += ']';
  return out;
}

const char* dodeca_set_class(int set) {
  // Rejects 0, negatives and any value above kAggregate before calling set_class_json, which
  // indexes kSetClasses with the class it finds.
  if (set <= 0 || set > kAggregate) return nullptr;
  static std::string json;
  json = set_class_json(set);
  return json.c_str();
}

const char* dodeca_segments_of_class(const int* row, const char* forte) {
  static std::string json;
  json = segments_of_class_json(row, forte);
  return json.empty() ? nullptr : json.c_str();
}

int dodeca_class_prime(const char* forte) {
  const int index = set_class_named(forte);
  return index < 0 ? -1 : kSetClasses[index].prime;
}

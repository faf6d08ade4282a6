// A set of notes named, and where its class sounds in a row, as JSON: the
// objects the page and node get from the WebAssembly module's setClass(pcs)
// and segmentsOfClass(row, forte); natively too, so that the tests can hold
// the one against the other.
#ifndef DODECA_SET_CLASS_JSON_H_
#define DODECA_SET_CLASS_JSON_H_

#include <string>

/// The class of the non-empty set `set` (bit p for p) and what describes
/// the set, as a JSON object (see the README).
std::string set_class_json(int set);

/// The runs of the tone row `row`'s forms whose class is `forte`, as a JSON
/// array (see the README); an empty string when no class of 2 to 11 notes
/// has that name.
std::string segments_of_class_json(const int* row, const char* forte);

extern "C" {

/// For the WebAssembly module: the same, as C strings that stay valid until
/// the next call; null for an empty set or a name of no such class.
const char* dodeca_set_class(int set);
const char* dodeca_segments_of_class(const int* row, const char* forte);

/// The prime form of the class named `forte`, as a set; -1 for a name of no
/// class.
int dodeca_class_prime(const char* forte);
}

#endif  // DODECA_SET_CLASS_JSON_H_

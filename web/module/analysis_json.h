// The analysis of a tone row as JSON, the object the page and node get from
// the WebAssembly module's analyse(row); the same text natively, so that the
// tests can hold the one against the other.
#ifndef DODECA_ANALYSIS_JSON_H_
#define DODECA_ANALYSIS_JSON_H_

#include <string>

/// The analysis of `serie` as a JSON object (see the README), or an empty
/// string when `serie` is not a tone row.
std::string analysis_json(const int* serie);

/// For the WebAssembly module: the same, as a C string that stays valid until
/// the next call, or null.
extern "C" const char* dodeca_analyse(const int* serie);

#endif  // DODECA_ANALYSIS_JSON_H_

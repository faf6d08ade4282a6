// Rows woven through a texture, as the WebAssembly module's
// findWovenStatements(row, notes) and proposeWovenRow(notes) give them: the
// notes' times in quarter notes, as numbers, made exact ticks here; the JSON
// natively too, so that the tests can hold the one against the other.
#ifndef DODECA_WOVEN_JSON_H_
#define DODECA_WOVEN_JSON_H_

#include <string>

/// The woven statements of the forms of the tone row `row` among `count`
/// notes, note i sounding from `times[2 i]` to `times[2 i + 1]` (quarter
/// notes, finite, the end not before the start, within a billion quarter
/// notes of 0), its pitch class `pcs[i]` and its part `parts[i]`, as a JSON
/// object (see the README), but for the spans not searched, in ticks of
/// 1/11,531,520 of a quarter note.
std::string woven_json(const int* row, const double* times, const int* pcs,
                       const int* parts, int count);

extern "C" {

/// woven_json as a C string that stays valid until the next call.
const char* dodeca_find_woven_statements(const int* row, const double* times,
                                         const int* pcs, const int* parts,
                                         int count);

/// propose_woven_row over notes given the same way: 1 with the row in the
/// twelve ints at `out`, 0 when no chain qualifies.
int dodeca_propose_woven_row(const double* times, const int* pcs,
                             const int* parts, int count, int* out);
}

#endif  // DODECA_WOVEN_JSON_H_

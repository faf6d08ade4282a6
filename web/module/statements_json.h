// The statements of a row's forms in lines of music, and the row they most
// likely state, as the WebAssembly module's findStatements(row, lines) and
// proposeRow(lines) give them; the JSON natively too, so that the tests can
// hold the one against the other.
#ifndef DODECA_STATEMENTS_JSON_H_
#define DODECA_STATEMENTS_JSON_H_

#include <string>

#include "statements.h"

/// The statements and near statements of the forms of the tone row `row` in
/// `lines`, as a JSON object (see the README).
std::string statements_json(const int* row, const Line* lines, int line_count);

extern "C" {

/// For the WebAssembly module: `line_count` lines, line i the next
/// `lengths[i]` sets of `sets` (bit p for pitch class p). The JSON as a C
/// string that stays valid until the next call.
const char* dodeca_find_statements(const int* row, const int* sets,
                                   const int* lengths, int line_count);

/// propose_row over lines given the same way: 1 with the row in the twelve
/// ints at `out`, 0 when no run qualifies.
int dodeca_propose_row(const int* sets, const int* lengths, int line_count,
                       int* out);
}

#endif  // DODECA_STATEMENTS_JSON_H_

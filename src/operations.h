// The 48 operations that make the forms of a tone row, or of any segment of
// one: transposition Tn, inversion TnI, and the retrograde of either. Pure
// arithmetic: no input or output.
#ifndef DODECA_OPERATIONS_H_
#define DODECA_OPERATIONS_H_

#include <cstdint>

#include "pitch_class.h"

/// x mod 12, from 0 to 11 for any x.
int mod12(int x);

/// The four kinds: Tn (x + n), TnI (n - x), R Tn and R TnI, mod 12, the
/// retrogrades reading the result backwards.
enum OperationKind { kT, kTI, kRT, kRTI };

/// Four kinds at twelve levels.
constexpr int kOperations = 4 * kNotas;

/// One kind at one level n, 0 to 11.
struct Operation {
  OperationKind kind;
  int n;
};

/// The operations in a fixed order, index 0 to 47: T0..T11, T0I..T11I,
/// R T0..R T11, R T0I..R T11I.
Operation operation_at(int index);

/// Writes to `out` the `length` notes of `notes` under `operation`.
void apply_operation(Operation operation, const int* notes, int length,
                     int* out);

/// Whether `operation` takes the `length` notes of `from` to those of `to`,
/// in order.
bool maps_to(Operation operation, const int* from, const int* to, int length);

/// The smallest of the 48 forms of the tone row `row`, read as one number
/// (four bits a note): the same for every form of the row, and for no other
/// row.
std::uint64_t row_key(const int* row);

#endif  // DODECA_OPERATIONS_H_

/*
 * Index arithmetic, application and comparison of the 48 row operations, and a key for a row taken
 * as the smallest of its forms.
 */
#include "operations.h"

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

Operation operation_at(int index) {
  // Index 17 gives kind 1, kTI, at level 5: T5I.
  return {static_cast<OperationKind>(index / kNotas), index % kNotas};
}

void apply_operation(Operation operation, const int* notes, int length,
                     int* out) {
  const bool inverted = operation.kind == kTI || operation.kind == kRTI;
  const bool retrograde = operation.kind == kRT || operation.kind == kRTI;
  for (int j = 0; j < length; ++j) {
    // A retrograde reads the input from its end, then each note is inverted or transposed.
    const int from = notes[retrograde ? length - 1 - j : j];
    out[j] = mod12(inverted ? operation.n - from : operation.n + from);
  }
}

// The direction is in the names, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool maps_to(Operation operation, const int* from, const int* to, int length) {
  // Room for kNotas notes only, so length must not exceed 12.
  int image[kNotas];
  apply_operation(operation, from, length, image);
  for (int j = 0; j < length; ++j) {
    if (image[j] != to[j]) return false;
  }
  return true;
}

std::uint64_t row_key(const int* row) {
  std::uint64_t smallest = UINT64_MAX;
  int form[kNotas];
  for (int f = 0; f < kOperations; ++f) {
    apply_operation(operation_at(f), row, kNotas, form);
    std::uint64_t key = 0;
    // Twelve notes of four bits fill 48 bits, so the key fits and different forms give different
    // keys.
    for (int note : form) key = key << 4U | static_cast<std::uint64_t>(note);
    if (key < smallest) smallest = key;
  }
  return smallest;
}

#include "analysis.h"

#include "hexachords.h"

namespace {

constexpr int kHalf = kNotas / 2;
constexpr int kAllNotes = (1 << kNotas) - 1;

void find_combinatoriality(const int* serie, RowAnalysis* analysis) {
  const int second = kAllNotes & ~pitch_class_set(serie, kHalf);
  for (int index = 0; index < kOperations; ++index) {
    const Operation operation = operation_at(index);
    int form[kNotas];
    apply_operation(operation, serie, kNotas, form);
    analysis->combinatorial[operation.kind][operation.n] =
        pitch_class_set(form, kHalf) == second;
  }
  bool holds[4] = {};
  for (int kind = 0; kind < 4; ++kind) {
    for (int n = 0; n < kNotas; ++n)
      holds[kind] |= analysis->combinatorial[kind][n];
  }
  const int kinds =
      (holds[kT] ? 1 : 0) + (holds[kTI] ? 1 : 0) + (holds[kRTI] ? 1 : 0);
  analysis->all_combinatorial = kinds == 3;
  analysis->semi_combinatorial = kinds == 1 || kinds == 2;
}

void find_derivation(const int* serie, int size, Derivation* derivation) {
  derivation->size = size;
  derivation->derived = true;
  for (int segment = 0; segment < kNotas / size; ++segment) {
    bool found = false;
    for (int index = 0; index < kOperations && !found; ++index) {
      const Operation operation = operation_at(index);
      const int start = segment * size;
      found = maps_to(operation, serie, serie + start, size);
      if (found) derivation->segments[segment] = operation;
    }
    if (!found) derivation->derived = false;
  }
}

}  // namespace

bool is_tone_row(const int* notes) {
  int seen = 0;
  for (int j = 0; j < kNotas; ++j) {
    if (notes[j] < 0 || notes[j] >= kNotas) return false;
    seen |= 1 << notes[j];
  }
  return seen == kAllNotes;
}

void analyse_row(const int* serie, RowAnalysis* analysis) {
  int seen = 0;
  for (int j = 0; j + 1 < kNotas; ++j) {
    analysis->intervals[j] = (serie[j + 1] - serie[j] + kNotas) % kNotas;
    seen |= 1 << analysis->intervals[j];
  }
  analysis->all_interval = seen == kAllNotes - 1;

  analysis->hexachords[0] = hexachord_class(serie);
  analysis->hexachords[1] = hexachord_class(serie + kHalf);
  find_combinatoriality(serie, analysis);

  analysis->symmetry_count = 0;
  for (int index = 1; index < kOperations; ++index) {
    const Operation operation = operation_at(index);
    if (maps_to(operation, serie, serie, kNotas)) {
      analysis->symmetries[analysis->symmetry_count++] = operation;
    }
  }
  analysis->forms = kOperations / (analysis->symmetry_count + 1);

  const int sizes[] = {3, 4, 6};
  for (int d = 0; d < 3; ++d) {
    find_derivation(serie, sizes[d], &analysis->derivations[d]);
  }
  analysis->work_count = find_works(serie, analysis->works);
}

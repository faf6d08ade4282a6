/*
 * Builds the row's 48 forms once in analyse_row and passes them to the segment and
 * rotational-array helpers. The interval, combinatoriality, symmetry and derivation checks work on
 * the row itself. Pitch-class sets are bit masks, so two sets compare as plain integers.
 */
#include "analysis.h"

#include "pitch_class_set.h"
#include "set_classes.h"

namespace {

// The row's 48 forms, in operation_at's order.
using Forms = int[kOperations][kNotas];

void find_segments(const Forms& forms, int size, Segmentation* segmentation) {
  segmentation->size = size;
  for (int segment = 0; segment < kNotas / size; ++segment) {
    const int start = segment * size;
    const int* notes = forms[0] + start;
    const int set = pitch_class_set(notes, size);
    segmentation->classes[segment] = set_class(set);
    int& count = segmentation->invariant_count[segment];
    count = 0;
    // Starting at 1 leaves out T0, whose form is the row itself.
    for (int index = 1; index < kOperations; ++index) {
      if (pitch_class_set(forms[index] + start, size) == set) {
        segmentation->invariant[segment][count++] = operation_at(index);
      }
    }
  }
}

void find_derivation(const int* serie, int size, Derivation* derivation) {
  derivation->size = size;
  derivation->derived = true;
  for (int segment = 0; segment < kNotas / size; ++segment) {
    bool found = false;
    // Stops at the first operation in operation_at's order that maps the first segment onto this
    // one. A segment with no such operation clears derived, but the later segments are still
    // searched.
    for (int index = 0; index < kOperations && !found; ++index) {
      const Operation operation = operation_at(index);
      const int start = segment * size;
      found = maps_to(operation, serie, serie + start, size);
      if (found) derivation->segments[segment] = operation;
    }
    if (!found) derivation->derived = false;
  }
}

void build_array(const int* form, RotationalArray* array) {
  const int start = array->hexachord * kHexachordNotes;
  const int* hexachord = form + start;
  for (int r = 0; r < kHexachordNotes; ++r) {
    for (int j = 0; j < kHexachordNotes; ++j) {
      // Rotates the hexachord left by r, then transposes the line to start on hexachord[0]. At j =
      // 0 the two hexachord[r] terms cancel, so column 0 is hexachord[0] on every line.
      array->lines[r][j] = mod12(hexachord[(j + r) % kHexachordNotes] -
                                 hexachord[r] + hexachord[0]);
    }
  }
}

void find_rotations(const int* serie, const Forms& forms,
                    RowAnalysis* analysis) {
  // The inversion that begins where the row does.
  const int inverted = mod12(2 * serie[0]);
  // TnI takes serie[0] to n - serie[0], so n = 2 * serie[0] keeps the first note. With serie[0] =
  // 5, n = 10, and T10I maps 5 to 5.
  const Operation four[] = {
      {kT, 0}, {kTI, inverted}, {kRT, 0}, {kRTI, inverted}};
  RotationalArray* array = analysis->rotations;
  for (const Operation form : four) {
    for (int hexachord = 0; hexachord < 2; ++hexachord, ++array) {
      array->form = form;
      array->hexachord = hexachord;
      // Forms is indexed kind * 12 + level, as this lookup requires. The pointer advances eight
      // times, filling the arrays in P, I, R, RI order.
      build_array(forms[form.kind * kNotas + form.n], array);
    }
  }
}

}  // namespace

void hexachordal_combinatoriality(int first, bool combinatorial[4][kNotas]) {
  // The form's first six notes: Tn or TnI of the row's first six for P and
  // I, and of its last six for R and RI; combinatorial when they are the
  // row's last six.
  const int second = kAggregate & ~first;
  // TnI is T0I, then Tn.
  const int first_inverted = inverted_set(first, 0);
  const int second_inverted = inverted_set(second, 0);
  for (int n = 0; n < kNotas; ++n) {
    combinatorial[kT][n] = transposed_set(first, n) == second;
    combinatorial[kTI][n] = transposed_set(first_inverted, n) == second;
    // The retrograde of T0 begins with the row's last six notes, so this holds at n = 0 for any
    // row.
    combinatorial[kRT][n] = transposed_set(second, n) == second;
    combinatorial[kRTI][n] = transposed_set(second_inverted, n) == second;
  }
}

bool combinatorial_with(const bool combinatorial[4][kNotas],
                        OperationKind kind) {
  for (int n = 0; n < kNotas; ++n) {
    if (combinatorial[kind][n]) return true;
  }
  return false;
}

bool all_combinatorial(const bool combinatorial[4][kNotas]) {
  // R is not checked, since it always holds at level 0.
  return combinatorial_with(combinatorial, kT) &&
         combinatorial_with(combinatorial, kTI) &&
         combinatorial_with(combinatorial, kRTI);
}

bool is_tone_row(const int* notes) {
  int seen = 0;
  for (int j = 0; j < kNotas; ++j) {
    // The range test comes before the shift so the shift stays within twelve bits. A repeated note
    // leaves some bit unset.
    if (notes[j] < 0 || notes[j] >= kNotas) return false;
    seen |= 1 << notes[j];
  }
  return seen == kAggregate;
}

void analyse_row(const int* serie, RowAnalysis* analysis) {
  Forms forms;
  for (int index = 0; index < kOperations; ++index) {
    apply_operation(operation_at(index), serie, kNotas, forms[index]);
  }

  int seen = 0;
  for (int j = 0; j + 1 < kNotas; ++j) {
    analysis->intervals[j] = mod12(serie[j + 1] - serie[j]);
    seen |= 1 << analysis->intervals[j];
  }
  // A tone row has no interval 0, so bit 0 is never set. All eleven intervals present gives every
  // other bit.
  analysis->all_interval = seen == kAggregate - 1;

  const int sizes[] = {3, 4, 6};
  for (int s = 0; s < 3; ++s) {
    find_segments(forms, sizes[s], &analysis->segmentations[s]);
  }
  hexachordal_combinatoriality(pitch_class_set(serie, kHexachordNotes),
                               analysis->combinatorial);
  const int kinds = (combinatorial_with(analysis->combinatorial, kT) ? 1 : 0) +
                    (combinatorial_with(analysis->combinatorial, kTI) ? 1 : 0) +
                    (combinatorial_with(analysis->combinatorial, kRTI) ? 1 : 0);
  analysis->all_combinatorial = all_combinatorial(analysis->combinatorial);
  analysis->semi_combinatorial = kinds == 1 || kinds == 2;

  analysis->symmetry_count = 0;
  for (int index = 1; index < kOperations; ++index) {
    if (maps_to(operation_at(index), serie, serie, kNotas)) {
      analysis->symmetries[analysis->symmetry_count++] = operation_at(index);
    }
  }
  // The 48 forms fall into groups of symmetry_count + 1 identical ones. With one symmetry, 48 / 2
  // = 24 forms.
  analysis->forms = kOperations / (analysis->symmetry_count + 1);

  for (int d = 0; d < 3; ++d) {
    find_derivation(serie, sizes[d], &analysis->derivations[d]);
  }
  find_rotations(serie, forms, analysis);
  analysis->work_count = find_works(serie, analysis->works);
}

// What a tone row is beyond its matrix: its intervals, the set classes of its
// trichords, tetrachords and hexachords, the forms that keep each of them in
// place, the hexachords' combinatoriality and rotational arrays, the
// operations that keep the row, how it derives from its first segment, and
// the published works it is a form of. Pure: no input or output. The console
// program does not use it; the page does, through the WebAssembly build.
#ifndef DODECA_ANALYSIS_H_
#define DODECA_ANALYSIS_H_

#include "catalogue.h"
#include "operations.h"
#include "pitch_class.h"

/// The most segments of one size: four trichords.
constexpr int kMaxSegments = kNotas / 3;

/// The row cut into discrete segments of `size` notes (3, 4 or 6): notes 1
/// to size, the next size notes, and so on.
struct Segmentation {
  int size;
  // Each segment's class, an index in kSetClasses.
  int classes[kMaxSegments];
  // For each segment, the operations other than T0 whose form of the row has
  // the segment's notes in the same place, in any order; in operation_at's
  // order.
  int invariant_count[kMaxSegments];
  Operation invariant[kMaxSegments][kOperations - 1];
};

/// Whether the row is built from its first segment of `size` notes (3, 4 or
/// 6): each of its 12 / size segments is an operation of the first one.
struct Derivation {
  int size;
  bool derived;
  // When derived, segment i is segments[i] applied to the first segment (the
  // first operation in operation_at's order that does it).
  Operation segments[kMaxSegments];
};

constexpr int kHexachordNotes = kNotas / 2;

/// A hexachord of a form of the row in its rotations: line r is the
/// hexachord with its first r notes moved to its end, transposed to begin on
/// the hexachord's first note. Its columns are the array's verticals.
struct RotationalArray {
  // The row's form: T0 (P), the TnI that begins on the row's first note (I),
  // or the retrograde of either (R, RI).
  Operation form;
  // 0: notes 1 to 6 of the form; 1: notes 7 to 12.
  int hexachord;
  int lines[kHexachordNotes][kHexachordNotes];
};

/// Two hexachords of four forms.
constexpr int kRotationalArrays = 8;

struct RowAnalysis {
  // Each (next - previous) mod 12, 1 to 11; all different in an all-interval
  // row.
  int intervals[kNotas - 1];
  bool all_interval;
  // By trichords, tetrachords and hexachords.
  Segmentation segmentations[3];
  // combinatorial[kind][n]: whether the row's form of that kind at n (Tn for
  // P, TnI for I, R Tn for R, R TnI for RI) makes aggregates with the row,
  // its first six notes being the row's last six. R holds at 0 for every
  // row.
  bool combinatorial[4][kNotas];
  // P, I and RI each at some level; or one or two of them.
  bool all_combinatorial;
  bool semi_combinatorial;
  // The operations other than T0 that give the row itself, and so how many
  // different forms it has: 48 divided by their number and one.
  int symmetry_count;
  Operation symmetries[kOperations];
  int forms;
  // By the first trichord, tetrachord and hexachord.
  Derivation derivations[3];
  // P's two hexachords, then I's, R's and RI's.
  RotationalArray rotations[kRotationalArrays];
  int work_count;
  WorkMatch works[kMaxWorkMatches];
};

/// For a row whose first six notes are the set `first` (as pitch_class_set
/// gives it): combinatorial[kind][n] as in RowAnalysis, which depends on
/// that set alone.
void hexachordal_combinatoriality(int first, bool combinatorial[4][kNotas]);

/// Of such a table: whether some level of `kind` holds; whether P, I and RI
/// each do.
bool combinatorial_with(const bool combinatorial[4][kNotas],
                        OperationKind kind);
bool all_combinatorial(const bool combinatorial[4][kNotas]);

/// Whether `notes` holds each pitch class 0 to 11 once.
bool is_tone_row(const int* notes);

/// Fills `analysis` for the tone row `serie`, whatever it held before.
void analyse_row(const int* serie, RowAnalysis* analysis);

#endif  // DODECA_ANALYSIS_H_

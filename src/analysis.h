// What a tone row is beyond its matrix: its intervals, the set classes of its
// hexachords and their combinatoriality, the operations that keep it, how it
// derives from its first segment, and the published works it is a form of.
// Pure: no input or output. The console program does not use it; the page
// does, through the WebAssembly build.
#ifndef DODECA_ANALYSIS_H_
#define DODECA_ANALYSIS_H_

#include "catalogue.h"
#include "operations.h"
#include "pitch_class.h"

/// Whether the row is built from its first segment of `size` notes (3, 4 or
/// 6): each of its 12 / size segments is an operation of the first one.
struct Derivation {
  int size;
  bool derived;
  // When derived, segment i is segments[i] applied to the first segment (the
  // first operation in operation_at's order that does it).
  Operation segments[kNotas / 3];
};

struct RowAnalysis {
  // Each (next - previous) mod 12, 1 to 11; all different in an all-interval
  // row.
  int intervals[kNotas - 1];
  bool all_interval;
  // The classes of the first six notes and of the last six, as indices in
  // kHexachords.
  int hexachords[2];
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
  int work_count;
  WorkMatch works[kMaxWorkMatches];
};

/// Whether `notes` holds each pitch class 0 to 11 once.
bool is_tone_row(const int* notes);

/// Fills `analysis` for the tone row `serie`.
void analyse_row(const int* serie, RowAnalysis* analysis);

#endif  // DODECA_ANALYSIS_H_

// Rows woven through a texture: statements whose notes pass from part to
// part while other rows sound, found among all the notes of a score with
// their times, and the best set of them chosen exactly, or a passage said to
// be too tangled to search. Pure: no input or output.
#ifndef DODECA_WOVEN_STATEMENTS_H_
#define DODECA_WOVEN_STATEMENTS_H_

#include <cstdint>
#include <vector>

#include "operations.h"
#include "pitch_class.h"

/// A note of a score: when it sounds, in integer ticks of the caller's choice
/// (`end` >= `start`; a grace note lasts no time), its pitch class and its
/// part.
struct TimedNote {
  std::int64_t start;
  std::int64_t end;
  int pc;
  int part;
};

/// A woven statement of `form`, an operation on the row: the indices of its
/// notes in order (the notes of a chord in the form's order), repetitions
/// included. Its notes start one after another, each at or after the end of
/// the one before; notes that start together are a chord standing for
/// consecutive notes of the form; a note of the same pitch class and part as
/// the one before it may follow as a repetition.
struct WovenStatement {
  Operation form;
  std::vector<int> notes;
};

/// A stretch of time, in ticks, from `from` to `to`.
struct TimeSpan {
  std::int64_t from;
  std::int64_t to;
};

struct WovenSearch {
  /// By first note (time, then index), then form in operation_at's order; a
  /// chain that states several forms is listed under each.
  std::vector<WovenStatement> statements;
  /// Where too many chains cross for an exact search: nothing is listed
  /// there. Ascending, apart.
  std::vector<TimeSpan> unsearched;
};

/// Of all sets of woven statements of the forms of `row` among `notes`, in
/// which no silence between consecutive notes of a statement is longer than
/// `longest_silence` ticks and no note is in two statements, except that the
/// last one to three notes of one may be the first of another, one that
/// covers the most notes; of those, one with the least silence in all; of
/// those, one with the fewest changes of part inside statements (each chord
/// in its best order).
void find_woven_statements(const int* row, const TimedNote* notes, int count,
                           std::int64_t longest_silence, WovenSearch* out);

/// A row whose woven statements cover the most notes, of those that chains
/// of twelve different single notes suggest, written to `row` as the first
/// such chain heard states it; false when no chain of twelve different
/// single notes was found.
bool propose_woven_row(const TimedNote* notes, int count,
                       std::int64_t longest_silence, int* row);

#endif  // DODECA_WOVEN_STATEMENTS_H_

// Where the forms of a tone row sound in a piece: lines of music, each a
// sequence of events (the pitch classes that begin together), searched for
// statements of the row's 48 forms and for runs one change away from one;
// and the row a piece most likely uses. Pure: no input or output.
#ifndef DODECA_STATEMENTS_H_
#define DODECA_STATEMENTS_H_

#include <vector>

#include "operations.h"
#include "pitch_class.h"

/// A line of `count` events, each a set of pitch classes (bit p for p, as
/// pitch_class_set gives it), in time order. An event with the same set as
/// the one just before it is a repetition, and the search passes over it.
struct Line {
  const int* events;
  int count;
};

/// Events `first` to `last` of line `line` (indices as given, neither of
/// them a repetition) state `form`, an operation on the row: their sets, in
/// order, are the form's notes cut into consecutive groups.
struct Statement {
  int line;
  int first;
  int last;
  Operation form;
};

/// How a run of single notes is one change away from a form: a note in place
/// of the form's, two adjacent notes swapped, a note missing (neither the
/// first nor the last), a note too many (at neither end).
enum NearKind { kChanged, kSwapped, kMissing, kExtra };

struct NearStatement {
  int line;
  int first;
  int last;
  Operation form;
  NearKind kind;
  // The order position, 1 to 12, of the note changed or missing, of the
  // first of the two swapped, or of the note the extra one follows.
  int position;
  // The note heard instead, the form's note at `position` (swapped), the
  // note missing, or the note too many.
  int pc;
};

/// Every statement of the forms of `row` (a tone row) in `lines`, and every
/// near statement that is not made only of events of one statement of its
/// line; each list by line, then by first event, then by form in
/// operation_at's order.
void find_statements(const int* row, const Line* lines, int line_count,
                     std::vector<Statement>* statements,
                     std::vector<NearStatement>* near);

/// Of the rows that runs of twelve single notes, all different, give in
/// `lines`, the one whose forms' statements cover the most events (each
/// counted once, repetitions inside a statement included); of equal ones,
/// the run found first, line by line. Writes its notes to `row` and says
/// whether there was any such run.
bool propose_row(const Line* lines, int line_count, int* row);

#endif  // DODECA_STATEMENTS_H_

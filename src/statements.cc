#include "statements.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr int kAggregate = (1 << kNotas) - 1;

int count_notes(int set) {
  return __builtin_popcount(static_cast<unsigned>(set));
}

int lowest_note(int set) { return __builtin_ctz(static_cast<unsigned>(set)); }

// The 48 forms of a row, with what the search asks of them at every step.
struct Forms {
  int notes[kOperations][kNotas];
  // segment[f][i][k]: the set of notes i to i + k - 1 of form f (k from 1 to
  // 12 - i).
  int segment[kOperations][kNotas][kNotas + 1];
  // The forms that begin on each note, and that have it second: each note
  // begins one P, one I, one R and one RI, and is second in one of each.
  int starting[kNotas][4];
  int second[kNotas][4];
};

void make_forms(const int* row, Forms* forms) {
  int counts[2][kNotas] = {};
  for (int f = 0; f < kOperations; ++f) {
    int* notes = forms->notes[f];
    apply_operation(operation_at(f), row, kNotas, notes);
    for (int i = 0; i < kNotas; ++i) {
      int set = 0;
      forms->segment[f][i][0] = 0;
      for (int k = 1; i + k <= kNotas; ++k) {
        set |= 1 << notes[i + k - 1];
        forms->segment[f][i][k] = set;
      }
    }
    forms->starting[notes[0]][counts[0][notes[0]]++] = f;
    forms->second[notes[1]][counts[1][notes[1]]++] = f;
  }
}

// A line without its repetitions: the sets kept, and where each is in the
// line as given.
struct Compact {
  std::vector<int> sets;
  std::vector<int> at;
};

void compact(const Line& line, Compact* out) {
  out->sets.clear();
  out->at.clear();
  for (int j = 0; j < line.count; ++j) {
    if (j > 0 && line.events[j] == line.events[j - 1]) continue;
    out->sets.push_back(line.events[j]);
    out->at.push_back(j);
  }
}

// The last event of the statement of form f that begins at event s, or -1.
int statement_end(const Forms& forms, int f, const std::vector<int>& sets,
                  int s) {
  int position = 0;
  const int size = static_cast<int>(sets.size());
  for (int j = s; j < size; ++j) {
    const int k = count_notes(sets[j]);
    if (k == 0 || position + k > kNotas ||
        sets[j] != forms.segment[f][position][k]) {
      return -1;
    }
    position += k;
    if (position == kNotas) return j;
  }
  return -1;
}

// The statements of the forms in a line; `covered[s]`, for each event s, the
// last event that a statement beginning at s or before reaches (-1 if none),
// so that a run within one statement is known.
void line_statements(const Forms& forms, int line, const Compact& c,
                     std::vector<Statement>* out, std::vector<int>* covered) {
  const int size = static_cast<int>(c.sets.size());
  covered->assign(c.sets.size(), -1);
  for (int s = 0; s < size; ++s) {
    (*covered)[s] = s > 0 ? (*covered)[s - 1] : -1;
    const std::size_t from = out->size();
    for (int set = c.sets[s]; set != 0; set &= set - 1) {
      for (int f : forms.starting[lowest_note(set)]) {
        const int e = statement_end(forms, f, c.sets, s);
        if (e < 0) continue;
        out->push_back({line, c.at[s], c.at[e], operation_at(f)});
        (*covered)[s] = std::max((*covered)[s], e);
      }
    }
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(from), out->end(),
              [](const Statement& a, const Statement& b) {
                return a.form.kind * kNotas + a.form.n <
                       b.form.kind * kNotas + b.form.n;
              });
  }
}

// The note of a single-note event, or -1 for a chord (or an empty event).
int single(int set) { return count_notes(set) == 1 ? lowest_note(set) : -1; }

// Twelve notes against a form: one of them changed, or two adjacent ones
// swapped.
bool changed_or_swapped(const int* form, const int* run, NearStatement* near) {
  int differ[3];
  int differences = 0;
  for (int i = 0; i < kNotas && differences < 3; ++i) {
    if (run[i] != form[i]) differ[differences++] = i;
  }
  const int p = differ[0];
  if (differences == 1) {
    *near = {0, 0, kNotas - 1, {}, kChanged, p + 1, run[p]};
    return true;
  }
  if (differences == 2 && differ[1] == p + 1 && run[p] == form[p + 1] &&
      run[p + 1] == form[p]) {
    *near = {0, 0, kNotas - 1, {}, kSwapped, p + 1, form[p]};
    return true;
  }
  return false;
}

// Eleven notes against a form: one missing, neither the first nor the last.
bool missing(const int* form, const int* run, NearStatement* near) {
  int p = 0;
  while (p < kNotas - 1 && run[p] == form[p]) ++p;
  if (p < 1 || p >= kNotas - 1) return false;
  for (int i = p; i < kNotas - 1; ++i) {
    if (run[i] != form[i + 1]) return false;
  }
  *near = {0, 0, kNotas - 2, {}, kMissing, p + 1, form[p]};
  return true;
}

// Thirteen notes against a form: one too many, at neither end.
bool extra(const int* form, const int* run, NearStatement* near) {
  int q = 0;
  while (q < kNotas && run[q] == form[q]) ++q;
  if (q < 1 || q >= kNotas) return false;
  for (int i = q; i < kNotas; ++i) {
    if (run[i + 1] != form[i]) return false;
  }
  *near = {0, 0, kNotas, {}, kExtra, q, run[q]};
  return true;
}

// The near statements of form f among the runs of single notes that begin
// at one event: `run` holds the notes of the 13 events from there where
// there are as many, and `length` how many of them are single notes. Each
// is added to `found`, its first and last event counted from the run's
// start. Not inlined: a browser first runs WebAssembly as compiled in
// haste, and compiles again only a function called often, never one running
// its long loop; this one, called for every event, soon runs as compiled
// with care.
__attribute__((noinline)) void near_of_form(const int* form, int f,
                                            const int* run, int length,
                                            NearStatement* found, int* count) {
  NearStatement near{};
  if (length >= kNotas && changed_or_swapped(form, run, &near)) {
    near.form = operation_at(f);
    found[(*count)++] = near;
  }
  // Neither end of the form is missing or too many.
  if (run[0] != form[0]) return;
  if (missing(form, run, &near)) {
    near.form = operation_at(f);
    found[(*count)++] = near;
  }
  if (length > kNotas && extra(form, run, &near)) {
    near.form = operation_at(f);
    found[(*count)++] = near;
  }
}

// The near statements of any form in a run, as near_of_form gives them. A
// form one change away begins with the run's first note, unless that note is
// the one changed or swapped: then it has the run's second note second, or
// first.
int near_in_run(const Forms& forms, const int* run, int length,
                NearStatement* found) {
  std::uint64_t tried = 0;
  int count = 0;
  const int* candidates[3] = {forms.starting[run[0]], forms.second[run[1]],
                              forms.starting[run[1]]};
  for (const int* list : candidates) {
    for (int i = 0; i < 4; ++i) {
      const int f = list[i];
      if ((tried >> f & 1U) != 0) continue;
      tried |= std::uint64_t{1} << f;
      near_of_form(forms.notes[f], f, run, length, found, &count);
    }
  }
  return count;
}

void line_near(const Forms& forms, int line, const Compact& c,
               const std::vector<int>& covered,
               std::vector<NearStatement>* out) {
  const int size = static_cast<int>(c.sets.size());
  const std::size_t begin = out->size();
  for (int s = 0; s < size; ++s) {
    int run[kNotas + 1];
    int length = 0;
    while (length < kNotas + 1 && s + length < size &&
           (run[length] = single(c.sets[s + length])) >= 0) {
      ++length;
    }
    if (length < kNotas - 1) continue;
    NearStatement found[kOperations * 3];
    const int count = near_in_run(forms, run, length, found);
    for (int i = 0; i < count; ++i) {
      NearStatement n = found[i];
      const int e = s + n.last;
      if (covered[s] >= e) continue;
      n.line = line;
      n.first = c.at[s];
      n.last = c.at[e];
      out->push_back(n);
    }
  }
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(begin), out->end(),
            [](const NearStatement& a, const NearStatement& b) {
              const int fa = a.form.kind * kNotas + a.form.n;
              const int fb = b.form.kind * kNotas + b.form.n;
              if (a.first != b.first) return a.first < b.first;
              if (fa != fb) return fa < fb;
              if (a.last != b.last) return a.last < b.last;
              return a.kind < b.kind;
            });
}

// Events `first` to `last` of a line, in its indices as given.
struct Span {
  int line;
  int first;
  int last;
};

// How many events the spans cover, each counted once.
int coverage(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.line != b.line ? a.line < b.line : a.first < b.first;
  });
  int covered = 0;
  int line = -1;
  int reached = -1;
  for (const Span& span : spans) {
    if (span.line != line) {
      line = span.line;
      reached = -1;
    }
    if (span.last <= reached) continue;
    covered += span.last - std::max(span.first, reached + 1) + 1;
    reached = span.last;
  }
  return covered;
}

// A run of events whose sets make the aggregate, each note once: the only
// runs that can state a form. One begins at each event at most.
struct Aggregate {
  int line;
  int s;
  int e;
};

// The rows that runs of twelve different single notes give, each with the
// runs of its forms (which are its statements of single notes), by the
// first run found; and the runs that make the aggregate with a chord.
struct Candidate {
  int notes[kNotas];
  std::vector<Span> runs;
  int covered;
};

struct Runs {
  std::vector<Compact> lines;
  std::vector<Candidate> candidates;
  std::vector<Aggregate> chordal;
};

// The last event of the run from event s whose sets make the aggregate, each
// note once, or -1; and whether it has a chord.
int aggregate_end(const std::vector<int>& sets, int s, bool* chord) {
  int set = 0;
  *chord = false;
  const int size = static_cast<int>(sets.size());
  for (int e = s; e < size; ++e) {
    const int x = sets[e];
    if (x == 0 || (set & x) != 0) return -1;
    set |= x;
    *chord = *chord || count_notes(x) > 1;
    if (set == kAggregate) return e;
  }
  return -1;
}

void collect_runs(const Line* lines, int line_count, Runs* out) {
  std::map<std::uint64_t, std::size_t> by_key;
  out->lines.resize(static_cast<std::size_t>(std::max(line_count, 0)));
  for (int line = 0; line < line_count; ++line) {
    Compact& c = out->lines[line];
    compact(lines[line], &c);
    const int size = static_cast<int>(c.sets.size());
    for (int s = 0; s < size; ++s) {
      bool chord = false;
      const int e = aggregate_end(c.sets, s, &chord);
      if (e < 0) continue;
      if (chord) {
        out->chordal.push_back({line, s, e});
        continue;
      }
      int notes[kNotas];
      for (int i = 0; i < kNotas; ++i) notes[i] = lowest_note(c.sets[s + i]);
      const auto found = by_key.emplace(row_key(notes), out->candidates.size());
      if (found.second) {
        out->candidates.emplace_back();
        std::copy(notes, notes + kNotas, out->candidates.back().notes);
      }
      out->candidates[found.first->second].runs.push_back(
          {line, c.at[s], c.at[e]});
    }
  }
}

// How many events the statements of a candidate's forms cover: its runs of
// single notes, and the runs with chords that some form of it fits.
int covered_by(const Candidate& candidate, const Runs& runs) {
  Forms forms{};
  make_forms(candidate.notes, &forms);
  std::vector<Span> spans = candidate.runs;
  for (const Aggregate& a : runs.chordal) {
    const Compact& c = runs.lines[a.line];
    bool fits = false;
    for (int set = c.sets[a.s]; set != 0 && !fits; set &= set - 1) {
      for (int f : forms.starting[lowest_note(set)]) {
        fits = fits || statement_end(forms, f, c.sets, a.s) == a.e;
      }
    }
    if (fits) spans.push_back({a.line, c.at[a.s], c.at[a.e]});
  }
  return coverage(spans);
}

}  // namespace

bool propose_row(const Line* lines, int line_count, int* row) {
  Runs runs;
  collect_runs(lines, line_count, &runs);
  std::vector<Candidate>& candidates = runs.candidates;
  if (candidates.empty()) return false;

  // Chords can add to a row's statements only where the aggregate is made
  // with one: at most all of those runs. The rows are tried from the most
  // single-note statements down, until none could reach the best.
  std::vector<Span> chord_spans;
  chord_spans.reserve(runs.chordal.size());
  for (const Aggregate& a : runs.chordal) {
    const Compact& c = runs.lines[a.line];
    chord_spans.push_back({a.line, c.at[a.s], c.at[a.e]});
  }
  const int chords_cover = coverage(chord_spans);
  std::vector<std::size_t> order(candidates.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
    candidates[i].covered = coverage(candidates[i].runs);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return candidates[a].covered > candidates[b].covered;
                   });
  int best_covered = -1;
  std::size_t best = 0;
  for (std::size_t i : order) {
    const int most = candidates[i].covered + chords_cover;
    if (most < best_covered) break;
    if (most == best_covered && i > best) continue;
    const int covered = covered_by(candidates[i], runs);
    if (covered > best_covered || (covered == best_covered && i < best)) {
      best_covered = covered;
      best = i;
    }
  }
  std::copy(candidates[best].notes, candidates[best].notes + kNotas, row);
  return true;
}

void find_statements(const int* row, const Line* lines, int line_count,
                     std::vector<Statement>* statements,
                     std::vector<NearStatement>* near) {
  Forms forms{};
  make_forms(row, &forms);
  statements->clear();
  near->clear();
  Compact c;
  std::vector<int> covered;
  for (int line = 0; line < line_count; ++line) {
    compact(lines[line], &c);
    line_statements(forms, line, c, statements, &covered);
    line_near(forms, line, c, covered, near);
  }
}

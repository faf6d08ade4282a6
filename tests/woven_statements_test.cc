#include "woven_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Row = std::array<int, kNotas>;
using Notes = std::vector<TimedNote>;

const Row kRow = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
// A quarter note is 12 ticks; a statement's silences are at most a 4/4
// measure.
constexpr std::int64_t kQuarter = 12;
constexpr std::int64_t kLimit = 4 * kQuarter;

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// Form f of a row by the definitions: T0..T11, T0I..T11I, then their
// retrogrades.
Row form(const Row& row, int f) {
  const int n = f % kNotas;
  const bool inverted = f / kNotas % 2 == 1;
  Row out;
  for (int i = 0; i < kNotas; ++i)
    out[i] = mod12(inverted ? n - row[i] : n + row[i]);
  if (f >= 2 * kNotas) std::reverse(out.begin(), out.end());
  return out;
}

// ---- The rules, written out plainly, and every set of chains tried.

// A candidate statement as the brute force finds it: its notes, by chords
// (the notes that start together, or a repetition alone), and the forms it
// states.
struct Candidate {
  std::vector<std::vector<int>> chords;
  std::set<int> forms;
  std::set<int> notes() const {
    std::set<int> all;
    for (const auto& c : chords) all.insert(c.begin(), c.end());
    return all;
  }
};

// The notes that start at `t`, and every subset of them whose pitch
// classes are the form's notes from `position` on, as a chord.
std::vector<int> starting_at(const Notes& notes, std::int64_t t) {
  std::vector<int> here;
  for (int x = 0; x < static_cast<int>(notes.size()); ++x)
    if (notes[x].start == t) here.push_back(x);
  return here;
}

std::vector<std::vector<int>> chords_of(const Notes& notes,
                                        const std::vector<int>& here,
                                        const Row& f, int position) {
  std::vector<std::vector<int>> out;
  const int n = static_cast<int>(here.size());
  for (int mask = 1; mask < 1 << n; ++mask) {
    std::vector<int> chord;
    std::multiset<int> pcs;
    for (int k = 0; k < n; ++k)
      if ((mask >> k & 1) != 0) {
        chord.push_back(here[k]);
        pcs.insert(notes[here[k]].pc);
      }
    const int k = static_cast<int>(chord.size());
    if (position + k > kNotas) continue;
    if (pcs ==
        std::multiset<int>(f.begin() + position, f.begin() + position + k))
      out.push_back(chord);
  }
  return out;
}

// Every way to go on from `chords` stating form `f` at `position`: the next
// notes all start together, at or after the end of the last chord and at
// most kLimit later, and are either the next notes of the form, in any order,
// or one note repeating one of the last chord's (same pitch and part).
void extend(const Notes& notes, const Row& f, int position,
            std::vector<std::vector<int>>& chords,
            std::vector<std::vector<std::vector<int>>>& out) {
  if (position == kNotas) out.push_back(chords);
  const std::vector<int> last = chords.back();
  std::int64_t end = 0;
  for (int x : last) end = std::max(end, notes[x].end);
  const std::int64_t at = notes[last[0]].start;
  std::set<std::int64_t> starts;
  for (const TimedNote& n : notes)
    if (n.start >= end && n.start > at && n.start - end <= kLimit)
      starts.insert(n.start);
  for (std::int64_t t : starts) {
    const std::vector<int> here = starting_at(notes, t);
    // Repetitions.
    for (int x : here) {
      for (int y : last) {
        if (notes[x].pc == notes[y].pc && notes[x].part == notes[y].part) {
          chords.push_back({x});
          extend(notes, f, position, chords, out);
          chords.pop_back();
          break;
        }
      }
    }
    for (const std::vector<int>& chord : chords_of(notes, here, f, position)) {
      chords.push_back(chord);
      extend(notes, f, position + static_cast<int>(chord.size()), chords, out);
      chords.pop_back();
    }
  }
}

std::vector<Candidate> all_candidates(const Row& row, const Notes& notes) {
  std::map<std::set<int>, Candidate> found;
  for (int f = 0; f < 48; ++f) {
    const Row r = form(row, f);
    std::vector<std::vector<std::vector<int>>> out;
    std::set<std::int64_t> starts;
    for (const TimedNote& n : notes) starts.insert(n.start);
    for (std::int64_t t : starts) {
      for (const std::vector<int>& chord :
           chords_of(notes, starting_at(notes, t), r, 0)) {
        std::vector<std::vector<int>> chords{chord};
        extend(notes, r, static_cast<int>(chord.size()), chords, out);
      }
    }
    for (auto& chords : out) {
      Candidate c{chords, {}};
      Candidate& known = found.emplace(c.notes(), c).first->second;
      known.forms.insert(f);
    }
  }
  std::vector<Candidate> list;
  list.reserve(found.size());
  for (auto& entry : found) list.push_back(entry.second);
  return list;
}

// Every order of a candidate's notes, each chord's notes in every order.
std::vector<std::vector<int>> orders(const Candidate& c) {
  std::vector<std::vector<int>> out{{}};
  for (std::vector<int> chord : c.chords) {
    std::sort(chord.begin(), chord.end());
    std::vector<std::vector<int>> next;
    do {
      for (const auto& o : out) {
        next.push_back(o);
        next.back().insert(next.back().end(), chord.begin(), chord.end());
      }
    } while (std::next_permutation(chord.begin(), chord.end()));
    out.swap(next);
  }
  return out;
}

std::int64_t silence(const Notes& notes, const Candidate& c) {
  std::int64_t total = 0;
  for (std::size_t j = 1; j < c.chords.size(); ++j) {
    std::int64_t end = 0;
    for (int x : c.chords[j - 1]) end = std::max(end, notes[x].end);
    total += notes[c.chords[j][0]].start - end;
  }
  return total;
}

int changes(const Notes& notes, const Candidate& c) {
  int fewest = 1 << 20;
  for (const auto& order : orders(c)) {
    int n = 0;
    for (std::size_t k = 1; k < order.size(); ++k)
      n += notes[order[k]].part != notes[order[k - 1]].part ? 1 : 0;
    fewest = std::min(fewest, n);
  }
  return fewest;
}

// Whether two candidates may both be listed: no common note, or the last one
// to three notes of one, in some order of it, the first of the other.
bool compatible(const Candidate& a, const Candidate& b) {
  std::set<int> shared;
  const std::set<int> x = a.notes();
  const std::set<int> y = b.notes();
  std::set_intersection(x.begin(), x.end(), y.begin(), y.end(),
                        std::inserter(shared, shared.begin()));
  if (shared.empty()) return true;
  if (shared.size() > 3) return false;
  const auto k = static_cast<long>(shared.size());
  const auto ends_with = [&](const Candidate& c) {
    const auto all = orders(c);
    return std::any_of(all.begin(), all.end(), [&](const auto& o) {
      return std::set<int>(o.end() - k, o.end()) == shared;
    });
  };
  const auto begins_with = [&](const Candidate& c) {
    const auto all = orders(c);
    return std::any_of(all.begin(), all.end(), [&](const auto& o) {
      return std::set<int>(o.begin(), o.begin() + k) == shared;
    });
  };
  return (ends_with(a) && begins_with(b)) || (ends_with(b) && begins_with(a));
}

struct Worth {
  int covered = 0;
  std::int64_t silence = 0;
  int changes = 0;
  bool operator==(const Worth& o) const {
    return covered == o.covered && silence == o.silence && changes == o.changes;
  }
};

bool better(const Worth& a, const Worth& b) {
  if (a.covered != b.covered) return a.covered > b.covered;
  if (a.silence != b.silence) return a.silence < b.silence;
  return a.changes < b.changes;
}

Worth worth(const Notes& notes, const std::vector<Candidate>& set) {
  Worth w;
  std::set<int> covered;
  for (const Candidate& c : set) {
    const std::set<int> n = c.notes();
    covered.insert(n.begin(), n.end());
    w.silence += silence(notes, c);
    w.changes += changes(notes, c);
  }
  w.covered = static_cast<int>(covered.size());
  return w;
}

// The best worth of any set of pairwise compatible candidates.
Worth best_worth(const Notes& notes, const std::vector<Candidate>& all) {
  const int n = static_cast<int>(all.size());
  std::vector<std::vector<bool>> ok(n, std::vector<bool>(n));
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) ok[a][b] = compatible(all[a], all[b]);
  Worth best;
  std::vector<int> chosen;
  const auto walk = [&](const auto& self, int i) -> void {
    if (i == n) {
      std::vector<Candidate> set;
      set.reserve(chosen.size());
      for (int c : chosen) set.push_back(all[c]);
      const Worth w = worth(notes, set);
      if (better(w, best)) best = w;
      return;
    }
    self(self, i + 1);
    for (int c : chosen)
      if (!ok[c][i]) return;
    chosen.push_back(i);
    self(self, i + 1);
    chosen.pop_back();
  };
  walk(walk, 0);
  return best;
}

// ---- What the search lists, held against the rules.

struct Found {
  WovenSearch search;
  std::vector<Candidate> listed;  // one for each chain, with its forms
};

Found search(const Row& row, const Notes& notes) {
  Found found;
  find_woven_statements(row.data(), notes.data(),
                        static_cast<int>(notes.size()), kLimit, &found.search);
  std::map<std::set<int>, Candidate> chains;
  for (const WovenStatement& s : found.search.statements) {
    Candidate c;
    for (int x : s.notes) {
      if (!c.chords.empty() &&
          notes[c.chords.back()[0]].start == notes[x].start)
        c.chords.back().push_back(x);
      else
        c.chords.push_back({x});
    }
    Candidate& known = chains.emplace(c.notes(), c).first->second;
    known.forms.insert(s.form.kind * kNotas + s.form.n);
  }
  for (auto& entry : chains) found.listed.push_back(entry.second);
  return found;
}

// The search against the brute force: each statement listed is a candidate,
// under all the forms it states and with its notes in the form's order; no
// two clash; and the set is worth as much as the best there is.
void expect_best(const Row& row, const Notes& notes, const std::string& what) {
  SCOPED_TRACE(what);
  const std::vector<Candidate> all = all_candidates(row, notes);
  const Found found = search(row, notes);
  EXPECT_TRUE(found.search.unsearched.empty());
  for (const Candidate& c : found.listed) {
    const auto same = std::find_if(all.begin(), all.end(), [&](const auto& a) {
      return a.notes() == c.notes();
    });
    ASSERT_NE(same, all.end()) << "not a woven statement";
    EXPECT_EQ(same->forms, c.forms);
  }
  // Listed in order: the form's notes one after another, a chord's in any
  // order, a repetition after the note it repeats.
  for (const WovenStatement& s : found.search.statements) {
    const Row f = form(row, s.form.kind * kNotas + s.form.n);
    std::vector<int> positions;
    std::set<int> chord;
    for (std::size_t k = 0; k <= s.notes.size(); ++k) {
      if (k == s.notes.size() ||
          (k > 0 && notes[s.notes[k]].start != notes[s.notes[k - 1]].start)) {
        positions.insert(positions.end(), chord.begin(), chord.end());
        chord.clear();
      }
      if (k == s.notes.size()) break;
      const int p = static_cast<int>(
          std::find(f.begin(), f.end(), notes[s.notes[k]].pc) - f.begin());
      if (std::find(positions.begin(), positions.end(), p) == positions.end())
        chord.insert(p);
      else
        EXPECT_EQ(notes[s.notes[k]].pc, notes[s.notes[k - 1]].pc);
    }
    EXPECT_EQ(positions,
              std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  }
  for (std::size_t a = 0; a < found.listed.size(); ++a)
    for (std::size_t b = a + 1; b < found.listed.size(); ++b)
      EXPECT_TRUE(compatible(found.listed[a], found.listed[b]));
  const Worth best = best_worth(notes, all);
  const Worth got = worth(notes, found.listed);
  EXPECT_EQ(got.covered, best.covered);
  EXPECT_EQ(got.silence, best.silence);
  EXPECT_EQ(got.changes, best.changes);
}

// A form played note after note from `at`, each note `length` long and
// `step` after the one before, by the parts given in turn.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void play(Notes* notes, const Row& f, std::int64_t at, std::int64_t step,
          std::int64_t length, const std::vector<int>& parts) {
  for (int i = 0; i < kNotas; ++i) {
    const std::int64_t start = at + i * step;
    notes->push_back({start, start + length, f[i],
                      parts[static_cast<std::size_t>(i) % parts.size()]});
  }
}

// ---- Hand-made textures.

TEST(WovenStatements, TwoRowsInCanonPassedAmongFourParts) {
  Notes notes;
  // P0 in eighth notes, horn, clarinet, cello; its inversion a quarter later
  // in contrary motion, harp, violin.
  play(&notes, form(kRow, 0), 0, kQuarter, kQuarter / 2, {0, 0, 1, 1, 2, 2});
  play(&notes, form(kRow, 12 + 8), kQuarter / 2, kQuarter, kQuarter / 2,
       {3, 3, 3, 4, 4});
  expect_best(kRow, notes, "canon");
  const Found found = search(kRow, notes);
  ASSERT_EQ(found.search.statements.size(), 2U);
  EXPECT_EQ(found.search.statements[0].form.kind, kT);
  EXPECT_EQ(found.search.statements[1].form.kind, kTI);
  EXPECT_EQ(found.search.statements[1].form.n, 8);
  for (int i = 0; i < kNotas; ++i) {
    EXPECT_EQ(found.search.statements[0].notes[i], i);
    EXPECT_EQ(found.search.statements[1].notes[i], kNotas + i);
  }
}

TEST(WovenStatements, HandMadeTexturesAgainstTheRules) {
  const Row p0 = form(kRow, 0);
  struct Case {
    const char* what;
    Notes notes;
  };
  std::vector<Case> cases;
  {
    // P0, then R of the form beginning on its last two notes, elided.
    Case c{"an elision of two notes", {}};
    play(&c.notes, p0, 0, kQuarter, kQuarter, {0, 1});
    Row tail{};
    for (int f = 0; f < 48; ++f) {
      const Row r = form(kRow, f);
      if (r[0] == p0[10] && r[1] == p0[11]) tail = r;
    }
    for (int i = 2; i < kNotas; ++i)
      c.notes.push_back({(10 + i) * kQuarter, (11 + i) * kQuarter, tail[i], 2});
    cases.push_back(c);
  }
  {
    Case c{"a dyad inside a statement", {}};
    play(&c.notes, p0, 0, kQuarter, kQuarter, {0, 1, 2});
    c.notes[6].start = c.notes[5].start;
    c.notes[6].end = c.notes[5].end;
    cases.push_back(c);
  }
  {
    Case c{"a repetition", {}};
    play(&c.notes, p0, 0, 2 * kQuarter, kQuarter, {0, 1});
    c.notes.push_back({9 * kQuarter, 10 * kQuarter, p0[4], 0});
    cases.push_back(c);
  }
  for (const std::int64_t gap : {kLimit, kLimit + 1}) {
    Case c{gap == kLimit ? "a gap of a whole measure" : "a gap just over", {}};
    play(&c.notes, p0, 0, kQuarter, kQuarter, {0, 1});
    for (int i = 6; i < kNotas; ++i) {
      c.notes[i].start += gap;
      c.notes[i].end += gap;
    }
    cases.push_back(c);
  }
  {
    // Notes 5 to 8 doubled in another part: sixteen ways to state the row,
    // all with the same notes and silence; the best stays in one part.
    Case c{"equal on notes and silence, not on part changes", {}};
    play(&c.notes, p0, 0, kQuarter, kQuarter, {0});
    for (int i = 4; i < 8; ++i)
      c.notes.push_back({c.notes[i].start, c.notes[i].end, p0[i], 1});
    cases.push_back(c);
  }
  for (const Case& c : cases) expect_best(kRow, c.notes, c.what);

  // What the cases were written to show.
  EXPECT_EQ(search(kRow, cases[0].notes).search.statements.size(), 2U);
  EXPECT_EQ(search(kRow, cases[1].notes).search.statements.size(), 1U);
  EXPECT_EQ(search(kRow, cases[2].notes).search.statements[0].notes.size(),
            13U);
  EXPECT_EQ(search(kRow, cases[3].notes).search.statements.size(), 1U);
  EXPECT_EQ(search(kRow, cases[4].notes).search.statements.size(), 0U);
  const Found doubled = search(kRow, cases[5].notes);
  ASSERT_EQ(doubled.search.statements.size(), 1U);
  for (int x : doubled.search.statements[0].notes)
    EXPECT_EQ(cases[5].notes[x].part, 0);
}

TEST(WovenStatements, SymmetricRowListedUnderEachForm) {
  // The chromatic scale up is T0 and, read backwards, R T11I... of itself.
  const Row chromatic = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  Notes notes;
  play(&notes, chromatic, 0, kQuarter, kQuarter, {0, 1});
  expect_best(chromatic, notes, "chromatic");
  EXPECT_EQ(search(chromatic, notes).search.statements.size(), 2U);
}

// ---- Random textures: forms planted, passed among parts and interleaved,
// with notes of no form among them.

TEST(WovenStatements, RandomTexturesAgainstTheBruteForce) {
  // Seeded: a failure runs again the same.
  std::mt19937 random(36);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  int statements = 0;
  for (int trial = 0; trial < 60; ++trial) {
    Row row = kRow;
    std::shuffle(row.begin(), row.end(), random);
    Notes notes;
    const int planted = 1 + static_cast<int>(random() % 2);
    for (int k = 0; k < planted; ++k) {
      const Row f = form(row, static_cast<int>(random() % 48));
      std::int64_t t = static_cast<std::int64_t>(random() % 4) * kQuarter / 2;
      for (int i = 0; i < kNotas; ++i) {
        const auto length =
            static_cast<std::int64_t>(1 + random() % 3) * kQuarter / 2;
        notes.push_back({t, t + length, f[i], static_cast<int>(random() % 4)});
        t += length + (random() % 4 == 0 ? kQuarter : 0);
        // A chord now and then: the next note at the same moment.
        if (i + 1 < kNotas && random() % 6 == 0) {
          notes.push_back({notes.back().start, notes.back().end, f[++i],
                           notes.back().part});
        }
      }
    }
    for (int extra = static_cast<int>(random() % 5); extra > 0; --extra) {
      const std::int64_t t =
          static_cast<std::int64_t>(random() % 24) * kQuarter / 2;
      notes.push_back({t, t + kQuarter / 2, static_cast<int>(random() % 12),
                       static_cast<int>(random() % 4)});
    }
    std::shuffle(notes.begin(), notes.end(), random);
    expect_best(row, notes, "trial " + std::to_string(trial));
    statements += static_cast<int>(search(row, notes).search.statements.size());
  }
  EXPECT_GT(statements, 40);
}

// A long texture: four rows at once, each legato and passed among eight
// parts, the last cut off in the middle. Only the rows as written run
// without silence, so they are the best set; the notes of the one cut off
// could be held only by chains that take notes from the others, which
// keeps every way open until the end.
TEST(WovenStatements, FourVoicesOverAThousandNotesFindWhatWasPlanted) {
  std::mt19937 random(4);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  Notes notes;
  std::set<std::vector<int>> planted;
  for (int v = 0; v < 4; ++v) {
    for (int k = 0; k < 40; ++k) {
      const Row f = form(kRow, static_cast<int>(random() % 48));
      std::vector<int> statement;
      for (int i = 0; i < kNotas; ++i) {
        const std::int64_t start =
            v * kQuarter / 2 +
            static_cast<std::int64_t>(12 * k + i) * 2 * kQuarter;
        statement.push_back(static_cast<int>(notes.size()));
        notes.push_back({start, start + 2 * kQuarter, f[i],
                         static_cast<int>((v + i + random() % 2) % 8)});
      }
      planted.insert(statement);
    }
  }
  // The last row of the last voice cut after five notes.
  notes.resize(notes.size() - 7);
  WovenSearch found;
  find_woven_statements(kRow.data(), notes.data(),
                        static_cast<int>(notes.size()), kLimit, &found);
  EXPECT_TRUE(found.unsearched.empty());
  std::set<std::vector<int>> listed;
  for (const WovenStatement& s : found.statements) {
    std::vector<int> sorted = s.notes;
    std::sort(sorted.begin(), sorted.end());
    listed.insert(sorted);
  }
  planted.erase(std::prev(planted.end()));
  EXPECT_EQ(listed, planted);
}

// ---- Where the exact search would explode.

TEST(WovenStatements, TooManyCombinationsAreSaidNotGuessed) {
  // A thousand notes that all start together, held for a measure, then a
  // row alone, well after.
  Notes notes;
  std::mt19937 random(1000);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int i = 0; i < 1000; ++i)
    notes.push_back({0, kLimit, static_cast<int>(random() % 12),
                     static_cast<int>(random() % 8)});
  play(&notes, form(kRow, 0), 100 * kQuarter, kQuarter, kQuarter, {0, 1});
  WovenSearch found;
  find_woven_statements(kRow.data(), notes.data(),
                        static_cast<int>(notes.size()), kLimit, &found);
  ASSERT_EQ(found.unsearched.size(), 1U);
  EXPECT_EQ(found.unsearched[0].from, 0);
  EXPECT_LT(found.unsearched[0].to, 100 * kQuarter);
  ASSERT_EQ(found.statements.size(), 1U);
  EXPECT_EQ(found.statements[0].notes.front(), 1000);
}

// ---- The proposal.

TEST(ProposeWovenRow, FindsTheRowOfAWovenCanon) {
  // Two canons, each of a form and an inversion, the second voice entering
  // five notes after the first, every note passed to another part.
  Notes notes;
  const Row row = {9, 10, 2, 1, 8, 7, 11, 0, 4, 3, 5, 6};
  for (int k = 0; k < 4; ++k)
    play(&notes, form(row, k % 2 == 0 ? 3 * k : 12 + 3 * k),
         kQuarter * (10 * (k % 2) + 40 * (k / 2)) + kQuarter / 2, 2 * kQuarter,
         kQuarter, {k, (k + 1) % 4, (k + 2) % 4});
  Row proposed{};
  ASSERT_TRUE(propose_woven_row(notes.data(), static_cast<int>(notes.size()),
                                kLimit, proposed.data()));
  bool is_form = false;
  for (int f = 0; f < 48; ++f) is_form = is_form || form(row, f) == proposed;
  EXPECT_TRUE(is_form);

  // No chain of twelve different notes: nothing to propose.
  Notes scale;
  play(&scale, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}, 0, kQuarter, kQuarter,
       {0});
  EXPECT_FALSE(propose_woven_row(scale.data(), static_cast<int>(scale.size()),
                                 kLimit, proposed.data()));
}

}  // namespace

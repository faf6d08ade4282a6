#include "statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Row = std::array<int, kNotas>;
// An event as the notes that begin together, a line as its events.
using Event = std::set<int>;
using Notes = std::vector<Event>;

const Row kRow = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// Form `f` of `row` by the definitions, f counting T0..T11, T0I..T11I, then
// their retrogrades: Tn adds n, TnI takes each note from n, a retrograde
// reads the result backwards.
Row form(const Row& row, int f) {
  const int n = f % kNotas;
  const bool inverted = f / kNotas % 2 == 1;
  Row out;
  for (int i = 0; i < kNotas; ++i)
    out[i] = mod12(inverted ? n - row[i] : n + row[i]);
  if (f >= 2 * kNotas) std::reverse(out.begin(), out.end());
  return out;
}

std::string name(int f) {
  static const char* const kinds[] = {"T", "TI", "RT", "RTI"};
  return kinds[f / kNotas] + std::to_string(f % kNotas);
}

std::string name(Operation op) { return name(op.kind * kNotas + op.n); }

int set_of(const Event& event) {
  int set = 0;
  for (int note : event) set |= 1 << note;
  return set;
}

// The lines as the search takes them; `sets` keeps the events alive.
struct Lines {
  std::vector<std::vector<int>> sets;
  std::vector<Line> lines;
  explicit Lines(const std::vector<Notes>& notes) {
    for (const Notes& line : notes) {
      sets.emplace_back();
      for (const Event& event : line) sets.back().push_back(set_of(event));
    }
    for (const auto& line : sets)
      lines.push_back({line.data(), static_cast<int>(line.size())});
  }
};

// What the search found, written out so that a failure shows it.
std::vector<std::string> statements(const std::vector<Statement>& found) {
  std::vector<std::string> out;
  out.reserve(found.size());
  for (const Statement& s : found) {
    out.push_back(std::to_string(s.line) + ":" + std::to_string(s.first) + "-" +
                  std::to_string(s.last) + " " + name(s.form));
  }
  return out;
}

const char* const kKinds[] = {"cambiada", "intercambiadas", "falta", "sobra"};

std::vector<std::string> near(const std::vector<NearStatement>& found) {
  std::vector<std::string> out;
  out.reserve(found.size());
  for (const NearStatement& s : found) {
    out.push_back(std::to_string(s.line) + ":" + std::to_string(s.first) + "-" +
                  std::to_string(s.last) + " " + name(s.form) + " " +
                  kKinds[s.kind] + " " + std::to_string(s.position) + " " +
                  std::to_string(s.pc));
  }
  return out;
}

// What the search finds in `notes`, written out.
struct Found {
  std::vector<std::string> found;
  std::vector<std::string> close;
};

Found search(const Row& row, const std::vector<Notes>& notes) {
  Lines lines(notes);
  std::vector<Statement> s;
  std::vector<NearStatement> n;
  find_statements(row.data(), lines.lines.data(),
                  static_cast<int>(lines.lines.size()), &s, &n);
  return {statements(s), near(n)};
}

// The brute force: every run of every line against every form, by the
// definitions, with the variants of each form written out one by one.
struct Brute {
  std::vector<std::string> statements;
  std::vector<std::string> near;
};

// Every form of `row` changed once, in each way: the notes heard, with the
// form, the kind of change, the place and the note.
std::multimap<std::vector<int>, std::tuple<int, int, int, int>> one_change_away(
    const Row& row) {
  std::multimap<std::vector<int>, std::tuple<int, int, int, int>> variants;
  for (int f = 0; f < kOperations; ++f) {
    const Row notes = form(row, f);
    const std::vector<int> whole(notes.begin(), notes.end());
    for (int p = 0; p < kNotas; ++p) {
      for (int pc = 0; pc < kNotas; ++pc) {
        if (pc == whole[p]) continue;
        std::vector<int> changed = whole;
        changed[p] = pc;
        variants.emplace(changed, std::make_tuple(f, 0, p + 1, pc));
      }
    }
    for (int p = 0; p + 1 < kNotas; ++p) {
      std::vector<int> swapped = whole;
      std::swap(swapped[p], swapped[p + 1]);
      variants.emplace(swapped, std::make_tuple(f, 1, p + 1, whole[p]));
    }
    for (int p = 1; p + 1 < kNotas; ++p) {
      std::vector<int> missing = whole;
      missing.erase(missing.begin() + p);
      variants.emplace(missing, std::make_tuple(f, 2, p + 1, whole[p]));
    }
    for (int p = 1; p < kNotas; ++p) {
      for (int pc = 0; pc < kNotas; ++pc) {
        std::vector<int> extra = whole;
        extra.insert(extra.begin() + p, pc);
        variants.emplace(extra, std::make_tuple(f, 3, p, pc));
      }
    }
  }
  return variants;
}

Brute brute_force(const Row& row, const std::vector<Notes>& lines,
                  bool with_near = true) {
  const auto variants =
      with_near ? one_change_away(row) : decltype(one_change_away(row)){};
  // Sorted as the search lists them: line, first event, form, last, kind.
  std::vector<std::tuple<int, int, int, int, std::string>> found;
  std::vector<std::tuple<int, int, int, int, int, std::string>> close;
  for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
    // The line without repetitions, and where each event kept was.
    Notes kept;
    std::vector<int> at;
    for (int j = 0; j < static_cast<int>(lines[l].size()); ++j) {
      if (j > 0 && lines[l][j] == lines[l][j - 1]) continue;
      kept.push_back(lines[l][j]);
      at.push_back(j);
    }
    const int size = static_cast<int>(kept.size());
    std::vector<std::pair<int, int>> spans;
    // A run states a form when its events, one after another, hold the
    // form's notes in consecutive groups, twelve in all.
    for (int s = 0; s < size; ++s) {
      for (int f = 0; f < kOperations; ++f) {
        const Row notes = form(row, f);
        int position = 0;
        for (int e = s; e < size; ++e) {
          const int k = static_cast<int>(kept[e].size());
          if (k == 0 || position + k > kNotas ||
              Event(notes.begin() + position, notes.begin() + position + k) !=
                  kept[e]) {
            break;
          }
          position += k;
          if (position == kNotas) {
            found.emplace_back(l, at[s], f, at[e],
                               std::to_string(l) + ":" + std::to_string(at[s]) +
                                   "-" + std::to_string(at[e]) + " " + name(f));
            spans.emplace_back(s, e);
            break;
          }
        }
      }
    }
    for (int s = 0; s < size; ++s) {
      for (int length = kNotas - 1; length <= kNotas + 1 && s + length <= size;
           ++length) {
        std::vector<int> run;
        for (int j = s; j < s + length; ++j) {
          if (kept[j].size() == 1) run.push_back(*kept[j].begin());
        }
        if (static_cast<int>(run.size()) != length) break;
        const int e = s + length - 1;
        const bool within =
            std::any_of(spans.begin(), spans.end(), [&](const auto& span) {
              return span.first <= s && e <= span.second;
            });
        if (within) continue;
        const auto range = variants.equal_range(run);
        for (auto it = range.first; it != range.second; ++it) {
          const auto [f, kind, position, pc] = it->second;
          close.emplace_back(
              l, at[s], f, at[e], kind,
              std::to_string(l) + ":" + std::to_string(at[s]) + "-" +
                  std::to_string(at[e]) + " " + name(f) + " " + kKinds[kind] +
                  " " + std::to_string(position) + " " + std::to_string(pc));
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  std::sort(close.begin(), close.end());
  Brute out;
  for (const auto& s : found) out.statements.push_back(std::get<4>(s));
  for (const auto& s : close) out.near.push_back(std::get<5>(s));
  return out;
}

// Single notes, one an event.
Notes melody(const std::vector<int>& notes) {
  Notes out;
  for (int note : notes) out.push_back({note});
  return out;
}

std::vector<int> notes_of(const Row& row) { return {row.begin(), row.end()}; }

Notes operator+(Notes a, const Notes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Statements, FoundInHandMadeLines) {
  // A repeated note inside, then the retrograde sharing P0's last note; the
  // repetition is within the statement and never its first or last event.
  Notes line = melody({4, 3, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10});
  line = line + melody({9, 6, 5, 1, 2, 11, 0, 8, 7, 3, 4});
  EXPECT_EQ(search(kRow, {line}).found,
            (std::vector<std::string>{"0:0-12 T0", "0:12-23 RT0"}));

  // The row as two hexachordal chords: every form with those hexachords in
  // that order.
  const std::vector<Notes> hexachords = {
      {{4, 3, 7, 8, 0, 11}, {2, 1, 5, 6, 9, 10}}};
  const Found two = search(kRow, hexachords);
  EXPECT_EQ(two.found, brute_force(kRow, hexachords).statements);
  EXPECT_NE(std::find(two.found.begin(), two.found.end(), "0:0-1 T0"),
            two.found.end());
  EXPECT_GT(two.found.size(), 1U);

  // Chords in the middle of single notes and across the row's groups, each
  // line stating T0; and the same notes with a chord that takes one from a
  // later place, which does not.
  const std::vector<Notes> chords = {
      {{4}, {3}, {7, 8, 0}, {11, 2, 1}, {5}, {6}, {9}, {10}},
      {{4}, {3, 7}, {8, 0, 11, 2}, {1, 5, 6, 9}, {10}},
      {{4, 3}, {7}, {8, 0}, {11}, {2, 1, 5}, {6, 9, 10}},
      {{4, 7}, {3}, {8}, {0}, {11}, {2}, {1}, {5}, {6}, {9}, {10}}};
  const Found many = search(kRow, chords);
  for (const char* expected : {"0:0-7 T0", "1:0-4 T0", "2:0-5 T0"}) {
    EXPECT_NE(std::find(many.found.begin(), many.found.end(), expected),
              many.found.end())
        << expected;
  }
  EXPECT_TRUE(std::none_of(
      many.found.begin(), many.found.end(), [](const std::string& s) {
        return s.rfind("3:", 0) == 0 && s.find(" T0") != std::string::npos;
      }));
  EXPECT_EQ(many.found, brute_force(kRow, chords).statements);
}

// Each kind of near statement, at the ends of the form too, with the place
// and the note as the page words them.
TEST(Statements, NearStatementsOfEachKind) {
  struct Case {
    std::vector<int> notes;
    std::string near;
  };
  const Case cases[] = {
      {{4, 3, 7, 8, 0, 11, 5, 1, 5, 6, 9, 10}, "0:0-11 T0 cambiada 7 5"},
      {{5, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, "0:0-11 T0 cambiada 1 5"},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 4}, "0:0-11 T0 cambiada 12 4"},
      {{4, 3, 7, 0, 8, 11, 2, 1, 5, 6, 9, 10}, "0:0-11 T0 intercambiadas 4 8"},
      {{3, 4, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, "0:0-11 T0 intercambiadas 1 4"},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 10, 9}, "0:0-11 T0 intercambiadas 11 9"},
      {{4, 3, 7, 8, 0, 11, 2, 1, 6, 9, 10}, "0:0-10 T0 falta 9 5"},
      {{4, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, "0:0-10 T0 falta 2 3"},
      {{4, 3, 7, 11, 8, 0, 11, 2, 1, 5, 6, 9, 10}, "0:0-12 T0 sobra 3 11"},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 2, 10}, "0:0-12 T0 sobra 11 2"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> close =
        search(kRow, {melody(c.notes)}).close;
    EXPECT_NE(std::find(close.begin(), close.end(), c.near), close.end())
        << c.near;
    EXPECT_EQ(close, brute_force(kRow, {melody(c.notes)}).near) << c.near;
  }

  // Neither end may be missing or too many: those are a statement and a note
  // beside it, not a near statement of the form.
  const Found short_run =
      search(kRow, {melody({4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9})});
  EXPECT_TRUE(std::none_of(short_run.close.begin(), short_run.close.end(),
                           [](const std::string& s) {
                             return s.find(" T0 ") != std::string::npos;
                           }));
  const std::vector<Notes> long_run = {
      melody({4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10, 4})};
  const Found longer = search(kRow, long_run);
  EXPECT_EQ(longer.found, (std::vector<std::string>{"0:0-11 T0"}));
  EXPECT_EQ(longer.close, brute_force(kRow, long_run).near);
}

// Lines of random notes and chords, with forms planted whole, changed by one
// note, or cut short, against the brute force.
TEST(Statements, RandomLinesAgainstTheBruteForce) {
  std::mt19937 random(32);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  int statements_seen = 0;
  int near_seen = 0;
  for (int trial = 0; trial < 60; ++trial) {
    Row row = kRow;
    std::shuffle(row.begin(), row.end(), random);
    std::vector<Notes> lines;
    for (int l = 0; l < 3; ++l) {
      Notes line;
      while (line.size() < 60) {
        const int what = static_cast<int>(random() % 6);
        if (what == 0 || what == 1) {
          Row planted = form(row, static_cast<int>(random() % kOperations));
          std::vector<int> notes(planted.begin(), planted.end());
          if (what == 1) {
            const int p = static_cast<int>(random() % kNotas);
            switch (random() % 4) {
              case 0:
                notes[p] = static_cast<int>(random() % kNotas);
                break;
              case 1:
                if (p + 1 < kNotas) std::swap(notes[p], notes[p + 1]);
                break;
              case 2:
                notes.erase(notes.begin() + p);
                break;
              default:
                notes.insert(notes.begin() + p,
                             static_cast<int>(random() % kNotas));
            }
          }
          // Sometimes with a chord made of neighbours, or a note repeated.
          Notes planted_line = melody(notes);
          if (random() % 3 == 0 && planted_line.size() > 4) {
            const std::size_t at = random() % (planted_line.size() - 2);
            planted_line[at].insert(planted_line[at + 1].begin(),
                                    planted_line[at + 1].end());
            planted_line.erase(planted_line.begin() +
                               static_cast<std::ptrdiff_t>(at) + 1);
          }
          if (random() % 3 == 0) {
            const std::size_t at = random() % planted_line.size();
            planted_line.insert(
                planted_line.begin() + static_cast<std::ptrdiff_t>(at),
                planted_line[at]);
          }
          line = line + planted_line;
        } else {
          Event event = {static_cast<int>(random() % kNotas)};
          if (what == 5) event.insert(static_cast<int>(random() % kNotas));
          line.push_back(event);
        }
      }
      lines.push_back(line);
    }
    const auto [found, close] = search(row, lines);
    const Brute brute = brute_force(row, lines);
    ASSERT_EQ(found, brute.statements) << "trial " << trial;
    ASSERT_EQ(close, brute.near) << "trial " << trial;
    statements_seen += static_cast<int>(found.size());
    near_seen += static_cast<int>(close.size());
  }
  // The trials did find things to compare.
  EXPECT_GT(statements_seen, 100);
  EXPECT_GT(near_seen, 50);
}

// A row whose retrograde is a transposition (Webern's Symphony, Op. 21):
// each statement is listed under both operations that give its notes.
TEST(Statements, SymmetricRowNamesEveryOperation) {
  const Row op21 = {9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3};
  EXPECT_EQ(search(op21, {melody(notes_of(op21))}).found,
            (std::vector<std::string>{"0:0-11 T0", "0:0-11 RT6"}));
}

// Cases where a search that is nearly right goes wrong, each against the
// brute force and against the answer worked out by hand.
TEST(Statements, EdgesTheRandomLinesMiss) {
  const Row chromatic = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // An empty event breaks a run: it is no group of the form's notes.
  const std::vector<Notes> gap = {melody({4, 3, 7, 8, 0, 11}) + Notes{{}} +
                                  melody({2, 1, 5, 6, 9, 10})};
  const Found broken = search(kRow, gap);
  EXPECT_TRUE(broken.found.empty());
  EXPECT_EQ(broken.close, brute_force(kRow, gap).near);

  // One chord of all twelve notes states every form at once.
  const std::vector<Notes> aggregate = {
      {Event(chromatic.begin(), chromatic.end())}};
  const Found all = search(kRow, aggregate);
  EXPECT_EQ(all.found.size(), static_cast<std::size_t>(kOperations));
  EXPECT_EQ(all.found, brute_force(kRow, aggregate).statements);

  // Rows whose forms lie close together, played once: their statements, and
  // no near statement lying inside one (the second's RI0 is the row with
  // notes 6 and 7 swapped).
  for (const Row& row : {Row{0, 2, 4, 6, 8, 10, 11, 9, 7, 5, 3, 1},
                         Row{1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11}}) {
    const std::vector<Notes> once = {melody(notes_of(row))};
    const Found found = search(row, once);
    const Brute brute = brute_force(row, once);
    EXPECT_EQ(found.found, brute.statements);
    EXPECT_FALSE(found.found.empty());
    EXPECT_TRUE(found.close.empty());
    EXPECT_EQ(found.close, brute.near);
  }

  // Searched twice into the same lists, the same answer, not twice over.
  Lines lines({melody({4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10, 4, 3})});
  std::vector<Statement> s;
  std::vector<NearStatement> n;
  find_statements(kRow.data(), lines.lines.data(), 1, &s, &n);
  const std::size_t statements_once = s.size();
  const std::size_t near_once = n.size();
  find_statements(kRow.data(), lines.lines.data(), 1, &s, &n);
  EXPECT_EQ(s.size(), statements_once);
  EXPECT_EQ(n.size(), near_once);
}

Row propose(const std::vector<Notes>& notes, bool* found) {
  Lines lines(notes);
  Row row{};
  *found = propose_row(lines.lines.data(), static_cast<int>(lines.lines.size()),
                       row.data());
  return row;
}

// The brute force: every run of twelve different single notes, in the order
// found, its row's statements counted over every line.
Row propose_by_brute_force(const std::vector<Notes>& lines,
                           bool* found = nullptr) {
  Row best{};
  int most = -1;
  for (const Notes& line : lines) {
    Notes kept;
    for (std::size_t j = 0; j < line.size(); ++j) {
      if (j == 0 || line[j] != line[j - 1]) kept.push_back(line[j]);
    }
    for (std::size_t s = 0; s + kNotas <= kept.size(); ++s) {
      std::set<int> seen;
      Row row{};
      for (int i = 0; i < kNotas; ++i) {
        if (kept[s + i].size() != 1) break;
        seen.insert(*kept[s + i].begin());
        row[i] = *kept[s + i].begin();
      }
      if (static_cast<int>(seen.size()) != kNotas) continue;
      int covered = 0;
      for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        std::vector<bool> in(lines[l].size(), false);
        for (const std::string& statement :
             brute_force(row, {lines[l]}, false).statements) {
          // "0:first-last form"
          const std::size_t dash = statement.find('-');
          const int first = std::stoi(statement.substr(2, dash - 2));
          const int last = std::stoi(statement.substr(dash + 1));
          for (int j = first; j <= last; ++j) in[j] = true;
        }
        covered += static_cast<int>(std::count(in.begin(), in.end(), true));
      }
      if (covered > most) {
        most = covered;
        best = row;
      }
    }
  }
  if (found != nullptr) *found = most >= 0;
  return best;
}

TEST(ProposeRow, TheRowMostStated) {
  bool found = false;
  // Nothing to propose: no run of twelve different notes.
  propose({melody({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}), {{0, 1, 2}}},
          &found);
  EXPECT_FALSE(found);

  // A chromatic run first, then the row twice (once as chords): the row
  // wins, proposed as first found, whatever form that was.
  const Row ri = form(kRow, 3 * kNotas + 5);
  const Notes row_line = melody({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}) +
                         melody(notes_of(ri)) +
                         Notes{{4, 3, 7}, {8, 0, 11}, {2, 1, 5}, {6, 9, 10}} +
                         melody(notes_of(form(kRow, 7)));
  const Row proposed = propose({row_line}, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(proposed, ri);

  // Cases with one answer each, worked out by hand and by the brute force:
  // the row most stated; of rows stated as often, the one heard first; a run
  // that makes the aggregate only with a chord, or with an empty event,
  // proposes nothing.
  const Row x = {9, 1, 4, 2, 0, 3, 11, 8, 6, 7, 10, 5};
  const Row y = {6, 10, 1, 11, 5, 0, 9, 8, 3, 4, 7, 2};
  const Row chromatic = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const struct {
    std::vector<Notes> lines;
    bool found;
    Row row;
  } cases[] = {
      {{melody(notes_of(x)), melody(notes_of(y)), melody(notes_of(y))},
       true,
       y},
      {{melody(notes_of(chromatic)) + melody(notes_of(kRow))}, true, chromatic},
      {{Notes{{0, 1}} + melody({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 5})},
       false,
       {}},
      {{melody({0, 1, 2, 3, 4, 5}) + Notes{{}} + melody({6, 7, 8, 9, 10, 11})},
       false,
       {}},
      // A row as trichords beside another row with a note repeated.
      {{Notes{{4, 3, 7}, {8, 0, 11}, {2, 1, 5}, {6, 9, 10}} +
            melody(notes_of(y)),
        melody({4, 3, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10})},
       true,
       kRow},
      // x as single notes and as tetrachords, y with a note repeated: y's T3
      // has x's tetrachords, so the chords count for y too, and y wins.
      {{melody(notes_of(x)) + Notes{{9, 1, 4, 2}, {0, 3, 11, 8}, {6, 7, 10, 5}},
        melody({6, 10, 10, 1, 11, 5, 0, 9, 8, 3, 4, 7, 2})},
       true,
       y},
  };
  for (const auto& c : cases) {
    const Row got = propose(c.lines, &found);
    EXPECT_EQ(found, c.found);
    if (!c.found) continue;
    EXPECT_EQ(got, c.row);
    EXPECT_EQ(got, propose_by_brute_force(c.lines));
  }

  // Random lines with planted forms, some as chords, against the brute
  // force.
  std::mt19937 random(12);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<Notes> lines(2);
    for (Notes& line : lines) {
      while (line.size() < 50) {
        if (random() % 4 == 0) {
          Row row = kRow;
          if (random() % 2 == 0) std::shuffle(row.begin(), row.end(), random);
          Notes planted = melody(
              notes_of(form(row, static_cast<int>(random() % kOperations))));
          // Now and then a chord of two neighbours.
          if (random() % 3 == 0) {
            const std::size_t at = random() % (kNotas - 1);
            planted[at].insert(*planted[at + 1].begin());
            planted.erase(planted.begin() + static_cast<std::ptrdiff_t>(at) +
                          1);
          }
          line = line + planted;
        } else {
          line.push_back({static_cast<int>(random() % kNotas)});
        }
      }
    }
    bool expected_found = false;
    const Row expected = propose_by_brute_force(lines, &expected_found);
    const Row got = propose(lines, &found);
    ASSERT_EQ(found, expected_found) << "trial " << trial;
    if (found) {
      ASSERT_EQ(got, expected) << "trial " << trial;
    }
  }
}

}  // namespace

/*
 * Checks analyse_row on a few rows with well-known properties, then recomputes every field it
 * fills by brute force over the 48 forms, written out from the definitions. The helpers build
 * forms, note sets and transpositions independently of the code under test, and turn operations
 * and set classes into strings so that expectations read as names. check_by_brute_force analyses
 * each row into one static RowAnalysis, so it also shows that each call clears what the previous
 * row left. Its callers feed it shuffled rows, rows built to have a retrograde symmetry, and
 * random forms of catalogued rows, all from a fixed seed.
 */
#include "analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "set_classes.h"

namespace {

using Row = std::array<int, kNotas>;

// Value-initialised, so each test starts from a zeroed analysis; the reuse test below starts
// instead from one already written.
RowAnalysis analyse(const Row& row) {
  RowAnalysis analysis{};
  analyse_row(row.data(), &analysis);
  return analysis;
}

// The name of the class of segment `segment` of `size` notes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const char* forte(const RowAnalysis& a, int size, int segment) {
  // Size 3 reads segmentations[0] and 4 reads [1]; any other size reads [2], the hexachords,
  // matching the sizes 3, 4, 6 that check_by_brute_force asserts for them.
  const Segmentation& by = a.segmentations[size == 3 ? 0 : size == 4 ? 1 : 2];
  return kSetClasses[by.classes[segment]].forte;
}

// One name per segment, kNotas / size of them: size 4 gives three names, size 6 two.
std::vector<std::string> fortes(const RowAnalysis& a, int size) {
  std::vector<std::string> out;
  out.reserve(kNotas / size);
  for (int i = 0; i < kNotas / size; ++i) out.emplace_back(forte(a, size, i));
  return out;
}

// The kinds array is indexed by operation.kind, so it must follow the enum's order; an operation
// of kind RT with n 6 prints as "RT6".
std::string name(Operation operation) {
  static const char* const kinds[] = {"T", "TI", "RT", "RTI"};
  return kinds[operation.kind] + std::to_string(operation.n);
}

std::vector<std::string> names(const Operation* operations, int count) {
  std::vector<std::string> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back(name(operations[i]));
  return out;
}

// C++ % keeps the sign of the dividend, so -1 % 12 is -1; adding 12 and reducing again gives 11.
int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// A form of `s` by the definitions, written out: Tn adds n, TnI takes each
// note from n, and a retrograde reads the result backwards.
Row form(const Row& s, int kind, int n) {
  // A retrograde reads the source backwards before the note is mapped; for TI with n 4, a source
  // note 7 becomes mod12(4 - 7) = 9.
  Row out;
  for (int j = 0; j < kNotas; ++j) {
    const int x = s[kind == kRT || kind == kRTI ? kNotas - 1 - j : j];
    out[j] = mod12(kind == kTI || kind == kRTI ? n - x : n + x);
  }
  return out;
}

// Half-open: from 0 to 6 is the first hexachord.
std::set<int> notes(const Row& s, int from, int to) {
  return std::set<int>(s.begin() + from, s.begin() + to);
}

// Inverted maps each x to n - x, otherwise to n + x, so this is TnI or Tn applied to a set.
std::set<int> transposed(const std::set<int>& set, int n, bool inverted) {
  std::set<int> out;
  for (int x : set) out.insert(mod12(inverted ? n - x : n + x));
  return out;
}

// Rows of published works, with what is published about them.
const Row kLyricSuite = {5, 4, 0, 9, 7, 2, 8, 1, 3, 6, 10, 11};  // Berg
const Row kWebernOp21 = {9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3};  // Symphony
const Row kWebernOp24 = {11, 10, 2, 3, 7, 6, 8, 4, 5, 0, 1, 9};  // Concerto
const Row kSchoenbergOp33a = {10, 5, 0, 11, 9, 6,
                              1,  3, 7, 8,  2, 4};  // Piano piece
const Row kBergViolinConcerto = {7, 10, 2, 6, 9, 0, 4, 8, 11, 1, 3, 5};

// intervals[j] is the step from note j to note j + 1, mod 12: from 5 to 4 is 11.
TEST(Analysis, TheLyricSuiteRowIsAllIntervalWithTwoDiatonicHexachords) {
  const RowAnalysis a = analyse(kLyricSuite);
  EXPECT_EQ(std::vector<int>(a.intervals, a.intervals + 11),
            (std::vector<int>{11, 8, 9, 10, 7, 6, 5, 2, 3, 4, 1}));
  EXPECT_TRUE(a.all_interval);
  EXPECT_EQ(fortes(a, 6), (std::vector<std::string>{"6-32", "6-32"}));
  EXPECT_TRUE(a.all_combinatorial);
  EXPECT_FALSE(a.semi_combinatorial);
}

TEST(Analysis, WebernsSymphonyRowIsItsOwnRetrogradeAtTheTritone) {
  const RowAnalysis a = analyse(kWebernOp21);
  EXPECT_EQ(names(a.symmetries, a.symmetry_count),
            std::vector<std::string>{"RT6"});
  // One symmetry besides the identity halves the 48 forms, since forms times (symmetries + 1) is
  // 48.
  EXPECT_EQ(a.forms, 24);
  EXPECT_FALSE(a.all_interval);
}

TEST(Analysis, WebernsConcertoRowIsDerivedFromItsFirstTrichord) {
  const RowAnalysis a = analyse(kWebernOp24);
  // derivations[0] is by trichords, [1] by tetrachords and [2] by hexachords, as the size checks
  // below confirm.
  const Derivation& by_trichord = a.derivations[0];
  EXPECT_EQ(by_trichord.size, 3);
  ASSERT_TRUE(by_trichord.derived);
  // P, RI, R and I of the first three notes.
  EXPECT_EQ(names(by_trichord.segments, 4),
            (std::vector<std::string>{"T0", "RTI5", "RT6", "TI11"}));
  EXPECT_FALSE(a.derivations[1].derived);
  EXPECT_EQ(a.derivations[1].size, 4);
  EXPECT_EQ(a.derivations[2].size, 6);
}

TEST(Analysis, SchoenbergsOp33aRowCombinesWithItsInversionAFifthBelow) {
  const RowAnalysis a = analyse(kSchoenbergOp33a);
  // Its inversion beginning on E flat: T1I.
  for (int n = 0; n < kNotas; ++n) {
    // In combinatorial, the TI slot holds whether TnI takes the first hexachord onto the second,
    // and the RT slot whether Tn keeps the first hexachord; n 0 always keeps it.
    EXPECT_EQ(a.combinatorial[kTI][n], n == 1) << n;
    EXPECT_EQ(a.combinatorial[kRT][n], n == 0) << n;
  }
  EXPECT_TRUE(a.semi_combinatorial);
  EXPECT_FALSE(a.all_combinatorial);
}

// The classes of `size` notes whose prime form some Tn or TnI takes to
// `wanted`, by brute force: indices in kSetClasses.
std::vector<int> classes_of(const std::set<int>& wanted, int size) {
  std::vector<int> found;
  for (int c = 0; c < kSetClassCount; ++c) {
    if (kSetClasses[c].size != size) continue;
    std::set<int> prime;
    for (int p = 0; p < kNotas; ++p) {
      if ((kSetClasses[c].prime & (1 << p)) != 0) prime.insert(p);
    }
    bool any = false;
    for (int n = 0; n < kNotas; ++n) {
      any = any || transposed(prime, n, false) == wanted ||
            transposed(prime, n, true) == wanted;
    }
    if (any) found.push_back(c);
  }
  return found;
}

TEST(Analysis, SixHexachordClassesMakeARowAllCombinatorial) {
  std::vector<std::string> all;
  int count = 0;
  const SetClass* hexachords = set_classes(6, &count);
  for (int c = 0; c < count; ++c) {
    // The prime form, then the rest of the octave in order.
    Row row;
    // The prime form's notes fill the first six places in ascending order (in counts from 0) and
    // the rest of the octave fills the last six (out counts from 6).
    int in = 0;
    int out = 6;
    for (int p = 0; p < kNotas; ++p) {
      row[(hexachords[c].prime & (1 << p)) != 0 ? in++ : out++] = p;
    }
    if (analyse(row).all_combinatorial) all.push_back(hexachords[c].forte);
  }
  EXPECT_EQ(all, (std::vector<std::string>{"6-1", "6-7", "6-8", "6-20", "6-32",
                                           "6-35"}));
}

TEST(Analysis, RowsOfPublishedWorksAreFoundInAnyForm) {
  // The Violin Concerto's row up a tone and inverted.
  Row typed = form(kBergViolinConcerto, kTI, 2 * kBergViolinConcerto[0] + 2);
  RowAnalysis a = analyse(typed);
  ASSERT_EQ(a.work_count, 1);
  EXPECT_STREQ(kCatalogue[a.works[0].work].work,
               "Concerto For Violin And Orchestra");
  EXPECT_EQ(name(a.works[0].operation), "TI4");
  EXPECT_EQ(typed[0], kBergViolinConcerto[0] + 2);

  // Webern's Op. 19 No. 1 and No. 2 are forms of one another.
  int first = -1;
  // Finds the catalogue index by opus string; a later match would replace an earlier one, and -1
  // means none.
  for (int c = 0; c < kCatalogued; ++c) {
    if (std::string(kCatalogue[c].opus) == "Op. 19, No. 1") first = c;
  }
  ASSERT_GE(first, 0);
  std::copy(kCatalogue[first].row, kCatalogue[first].row + kNotas,
            typed.begin());
  a = analyse(typed);
  std::vector<std::string> found;
  found.reserve(a.work_count);
  for (int i = 0; i < a.work_count; ++i) {
    found.push_back(std::string(kCatalogue[a.works[i].work].opus) + " " +
                    name(a.works[i].operation));
  }
  // The row itself at T0 and exactly one form of the other piece.
  EXPECT_EQ(found.size(), 2U);
  EXPECT_EQ(std::count(found.begin(), found.end(), "Op. 19, No. 1 T0"), 1);
  EXPECT_EQ(std::count_if(found.begin(), found.end(),
                          [](const std::string& f) {
                            return f.rfind("Op. 19, No. 2 ", 0) == 0;
                          }),
            1);
}

TEST(Analysis, TheSegmentsOfWebernsConcertoAndOfTheChromaticScale) {
  // Op. 24's four trichords are all forms of (014).
  EXPECT_EQ(fortes(analyse(kWebernOp24), 3),
            (std::vector<std::string>{"3-3", "3-3", "3-3", "3-3"}));
  // The chromatic scale is derived by Tn alone, each segment the first one moved up by its own
  // length.
  const RowAnalysis chromatic = analyse({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(fortes(chromatic, 3),
            (std::vector<std::string>{"3-1", "3-1", "3-1", "3-1"}));
  EXPECT_EQ(fortes(chromatic, 4),
            (std::vector<std::string>{"4-1", "4-1", "4-1"}));
  // Each segment is the first moved up: in order, not read backwards.
  EXPECT_EQ(names(chromatic.derivations[0].segments, 4),
            (std::vector<std::string>{"T0", "T3", "T6", "T9"}));
  EXPECT_EQ(names(chromatic.derivations[1].segments, 3),
            (std::vector<std::string>{"T0", "T4", "T8"}));
  // Two Z-related hexachords: each named by its own notes.
  EXPECT_EQ(fortes(analyse({0, 1, 2, 3, 5, 6, 4, 7, 8, 9, 10, 11}), 6),
            (std::vector<std::string>{"6-Z3", "6-Z36"}));
}

TEST(Analysis, StravinskysMovementsHasThePublishedRotationalArrays) {
  const RowAnalysis a = analyse({3, 4, 10, 8, 9, 2, 0, 11, 1, 6, 7, 5});
  const int first[6][6] = {{3, 4, 10, 8, 9, 2}, {3, 9, 7, 8, 1, 2},
                           {3, 1, 2, 7, 8, 9},  {3, 4, 9, 10, 11, 5},
                           {3, 8, 9, 10, 4, 2}, {3, 4, 5, 11, 9, 10}};
  const int second[6][6] = {{0, 11, 1, 6, 7, 5},  {0, 2, 7, 8, 6, 1},
                            {0, 5, 6, 4, 11, 10}, {0, 1, 11, 6, 5, 7},
                            {0, 10, 5, 4, 6, 11}, {0, 7, 6, 8, 1, 2}};
  for (int r = 0; r < 6; ++r) {
    for (int j = 0; j < 6; ++j) {
      EXPECT_EQ(a.rotations[0].lines[r][j], first[r][j]) << r << " " << j;
      EXPECT_EQ(a.rotations[1].lines[r][j], second[r][j]) << r << " " << j;
    }
  }
  // TI6 is the inversion that starts on the row's first note 3, since 6 - 3 = 3.
  const std::vector<std::string> forms = {"T0",  "T0",  "TI6",  "TI6",
                                          "RT0", "RT0", "RTI6", "RTI6"};
  for (int i = 0; i < kRotationalArrays; ++i) {
    EXPECT_EQ(name(a.rotations[i].form), forms[i]) << i;
    EXPECT_EQ(a.rotations[i].hexachord, i % 2) << i;
  }
}

// Left without value-initialising, so only what the first call wrote is there before the second
// call.
TEST(Analysis, AnAnalysisWrittenOverAnotherRowsSaysOnlyWhatItsOwnRowHas) {
  RowAnalysis a;
  analyse_row(kWebernOp21.data(), &a);
  ASSERT_EQ(a.symmetry_count, 1);
  const Row none = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
  analyse_row(none.data(), &a);
  EXPECT_EQ(a.symmetry_count, 0);
  // No symmetries leaves all 48 forms distinct.
  EXPECT_EQ(a.forms, 48);
  const RowAnalysis fresh = analyse(none);
  for (int s = 0; s < 3; ++s) {
    const Segmentation& by = a.segmentations[s];
    for (int i = 0; i < kNotas / by.size; ++i) {
      EXPECT_EQ(names(by.invariant[i], by.invariant_count[i]),
                names(fresh.segmentations[s].invariant[i],
                      fresh.segmentations[s].invariant_count[i]));
    }
  }
}

// Everything the analysis says of a row, worked out again by brute force
// over the 48 forms, written out from the definitions.
//
// Each row is analysed into the object that held the one before, as the page
// does, so what a row does not have must be cleared, not left over.
void check_by_brute_force(const Row& s) {
  // Static so that each row is analysed over the previous one's results, as the real caller does.
  static RowAnalysis reused;
  analyse_row(s.data(), &reused);
  const RowAnalysis& a = reused;
  std::vector<std::string> keeping;
  for (int kind = 0; kind < 4; ++kind) {
    for (int n = 0; n < kNotas; ++n) {
      // T0 keeps every row, so it is left out of the symmetries.
      if ((kind != kT || n != 0) && form(s, kind, n) == s) {
        keeping.push_back(name({static_cast<OperationKind>(kind), n}));
      }
    }
  }
  ASSERT_EQ(names(a.symmetries, a.symmetry_count), keeping);
  // Each symmetry pairs forms that coincide: one symmetry gives 24 distinct forms.
  ASSERT_EQ(a.forms * static_cast<int>(keeping.size() + 1), 48);

  const std::set<int> h1 = notes(s, 0, 6);
  const std::set<int> h2 = notes(s, 6, 12);
  bool holds[4] = {};
  for (int n = 0; n < kNotas; ++n) {
    // The four slots follow the kind order: Tn onto the second hexachord, TnI onto it, Tn keeping
    // the first, TnI keeping the first.
    const bool expected[4] = {
        transposed(h1, n, false) == h2, transposed(h1, n, true) == h2,
        transposed(h1, n, false) == h1, transposed(h1, n, true) == h1};
    for (int kind = 0; kind < 4; ++kind) {
      ASSERT_EQ(a.combinatorial[kind][n], expected[kind]) << kind << " " << n;
      holds[kind] = holds[kind] || expected[kind];
    }
  }
  // T0 always keeps the first hexachord, so the RT slot holds for every row.
  ASSERT_TRUE(holds[kRT]);
  const int kinds =
      (holds[kT] ? 1 : 0) + (holds[kTI] ? 1 : 0) + (holds[kRTI] ? 1 : 0);
  ASSERT_EQ(a.all_combinatorial, kinds == 3);
  ASSERT_EQ(a.semi_combinatorial, kinds == 1 || kinds == 2);

  std::set<int> intervals;
  for (int j = 0; j < 11; ++j) {
    ASSERT_EQ(mod12(s[j] + a.intervals[j]), s[j + 1]);
    intervals.insert(a.intervals[j]);
  }
  ASSERT_EQ(a.all_interval, intervals.size() == 11);

  for (const Derivation& d : a.derivations) {
    bool derived = true;
    for (int segment = 0; segment < kNotas / d.size; ++segment) {
      const int start = segment * d.size;
      bool found = false;
      for (int kind = 0; kind < 4; ++kind) {
        for (int n = 0; n < kNotas; ++n) {
          // The first segment as a row of its own, its notes at the start.
          Row first{};
          std::copy(s.begin(), s.begin() + d.size, first.begin());
          Row image = form(first, kind, n);
          // A retrograde puts the segment's image in the last d.size places; for size 3 that is
          // indices 9 to 11, and rotating there brings them to 0 to 2.
          if (kind == kRT || kind == kRTI) {
            std::rotate(image.begin(), image.begin() + (kNotas - d.size),
                        image.end());
          }
          if (std::equal(image.begin(), image.begin() + d.size,
                         s.begin() + start)) {
            found = true;
          }
        }
      }
      derived = derived && found;
    }
    ASSERT_EQ(d.derived, derived) << d.size;
  }

  // Which notes a span of a row holds, as bits.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  const auto held = [](const Row& row, int from, int to) {
    // One bit per pitch class, so two spans hold the same notes exactly when their masks are
    // equal.
    int bits = 0;
    for (int j = from; j < to; ++j) bits |= 1 << row[j];
    return bits;
  };
  Row every[4][kNotas];
  for (int kind = 0; kind < 4; ++kind) {
    for (int n = 0; n < kNotas; ++n) every[kind][n] = form(s, kind, n);
  }
  const int sizes[] = {3, 4, 6};
  for (int by = 0; by < 3; ++by) {
    const int size = sizes[by];
    const Segmentation& segmentation = a.segmentations[by];
    ASSERT_EQ(segmentation.size, size);
    for (int segment = 0; segment < kNotas / size; ++segment) {
      const int start = segment * size;
      // The class, worked out once for each set met.
      static std::map<int, std::vector<int>> known;
      const int wanted = held(s, start, start + size);
      auto found = known.find(wanted);
      if (found == known.end()) {
        found = known
                    .emplace(wanted,
                             classes_of(notes(s, start, start + size), size))
                    .first;
      }
      ASSERT_EQ(found->second, std::vector<int>{segmentation.classes[segment]});
      std::vector<std::string> keeping_segment;
      for (int kind = 0; kind < 4; ++kind) {
        for (int n = 0; n < kNotas; ++n) {
          // A segment is invariant under a form, other than T0, whose notes at the same place are
          // the same set in any order.
          if ((kind != kT || n != 0) &&
              held(every[kind][n], start, start + size) == wanted) {
            keeping_segment.push_back(
                name({static_cast<OperationKind>(kind), n}));
          }
        }
      }
      ASSERT_EQ(names(segmentation.invariant[segment],
                      segmentation.invariant_count[segment]),
                keeping_segment)
          << size << " " << segment;
    }
  }

  // P, the I that begins on P's first note, and their retrogrades.
  const Row four[] = {s, form(s, kTI, 2 * s[0]), form(s, kRT, 0),
                      form(s, kRTI, 2 * s[0])};
  for (int i = 0; i < kRotationalArrays; ++i) {
    const RotationalArray& array = a.rotations[i];
    ASSERT_EQ(array.hexachord, i % 2);
    ASSERT_EQ(form(s, array.form.kind, array.form.n), four[i / 2]);
    const Row& from = four[i / 2];
    const int start = 6 * (i % 2);
    std::vector<int> hexachord(from.begin() + start, from.begin() + start + 6);
    for (int r = 0; r < 6; ++r) {
      // Rotated r places, then moved back to the hexachord's first note.
      std::vector<int> line = hexachord;
      std::rotate(line.begin(), line.begin() + r, line.end());
      // The shift moves the rotated line's first note back to the hexachord's first note, so every
      // line starts on it.
      const int shift = hexachord[0] - line[0];
      for (int& x : line) x = mod12(x + shift);
      ASSERT_EQ(std::vector<int>(array.lines[r], array.lines[r] + 6), line)
          << i << " line " << r;
    }
    // Vertical 6 - k is vertical k inverted about the first note, k lines
    // further on.
    const int about = array.lines[0][0];
    for (int k = 1; k < 6; ++k) {
      for (int r = 0; r < 6; ++r) {
        // The index (r - k + 6) % 6 goes back k lines and wraps, keeping it non-negative when r is
        // less than k.
        ASSERT_EQ(array.lines[r][6 - k],
                  mod12(2 * about - array.lines[(r - k + 6) % 6][k]))
            << i << " vertical " << k << " line " << r;
      }
    }
  }

  // Listed by catalogue index, then kind, then n, so the analysis must report matches in that
  // order.
  std::vector<std::pair<int, std::string>> works;
  for (int c = 0; c < kCatalogued; ++c) {
    Row catalogued;
    std::copy(kCatalogue[c].row, kCatalogue[c].row + kNotas,
              catalogued.begin());
    for (int kind = 0; kind < 4; ++kind) {
      for (int n = 0; n < kNotas; ++n) {
        if (form(catalogued, kind, n) == s) {
          works.emplace_back(c, name({static_cast<OperationKind>(kind), n}));
        }
      }
    }
  }
  std::vector<std::pair<int, std::string>> found;
  found.reserve(a.work_count);
  for (int i = 0; i < a.work_count; ++i) {
    found.emplace_back(a.works[i].work, name(a.works[i].operation));
  }
  ASSERT_EQ(found, works);
}

TEST(Analysis, AgreesWithBruteForceOnRandomRowsAndFormsOfPublishedOnes) {
  // The same rows every run, so that a failure can be run again.
  std::mt19937 random(12);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  // Each shuffle starts from the previous shuffled row, so the sequence depends on the seed alone.
  Row row = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int i = 0; i < 2000; ++i) {
    std::shuffle(row.begin(), row.end(), random);
    check_by_brute_force(row);
  }
  // Rows kept by a retrograde: each note's mirror a tritone or an inversion
  // away, so that symmetries turn up.
  for (int i = 0; i < 200; ++i) {
    std::shuffle(row.begin(), row.end(), random);
    const int n = static_cast<int>(random() % kNotas);
    const bool inverted = random() % 2 == 1;
    Row kept = row;
    std::set<int> used;
    // Each note x and its mirror go at places k and 11 - k, so the row's retrograde equals its
    // mirror image, T6 or TnI. With an inversion about an even n two notes are their own mirror
    // and are never placed, so k stops at 5 and that row is skipped.
    int k = 0;
    for (int x : row) {
      const int mirror = mod12(inverted ? n - x : x + 6);
      if (k < 6 && used.count(x) == 0 && used.count(mirror) == 0 &&
          x != mirror) {
        kept[k] = x;
        kept[kNotas - 1 - k] = mirror;
        used.insert(x);
        used.insert(mirror);
        ++k;
      }
    }
    if (k == 6) check_by_brute_force(kept);
  }
  for (int c = 0; c < kCatalogued; ++c) {
    Row catalogued;
    std::copy(kCatalogue[c].row, kCatalogue[c].row + kNotas,
              catalogued.begin());
    // Each catalogued row is checked once, in one random form.
    const int kind = static_cast<int>(random() % 4);
    check_by_brute_force(
        form(catalogued, kind, static_cast<int>(random() % kNotas)));
  }
}

TEST(Analysis, ToneRowsAreThePermutationsOfTheOctave) {
  // A tone row needs each of 0 to 11 exactly once: a repeat, a value of 12 or more, or a negative
  // value is refused.
  const std::vector<std::pair<Row, bool>> cases = {
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, true},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 9}, false},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 12}, false},
      // Out of range by a whole bit more than 12.
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 32}, false},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10 + 4096}, false},
      {{-1, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, false},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto& [row, expected] : cases)
    EXPECT_EQ(is_tone_row(row.data()), expected);
}

}  // namespace

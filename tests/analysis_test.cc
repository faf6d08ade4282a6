#include "analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "hexachords.h"

namespace {

using Row = std::array<int, kNotas>;

RowAnalysis analyse(const Row& row) {
  RowAnalysis analysis{};
  analyse_row(row.data(), &analysis);
  return analysis;
}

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

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// A form of `s` by the definitions, written out: Tn adds n, TnI takes each
// note from n, and a retrograde reads the result backwards.
Row form(const Row& s, int kind, int n) {
  Row out;
  for (int j = 0; j < kNotas; ++j) {
    const int x = s[kind == kRT || kind == kRTI ? kNotas - 1 - j : j];
    out[j] = mod12(kind == kTI || kind == kRTI ? n - x : n + x);
  }
  return out;
}

std::set<int> notes(const Row& s, int from, int to) {
  return std::set<int>(s.begin() + from, s.begin() + to);
}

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

TEST(Analysis, TheLyricSuiteRowIsAllIntervalWithTwoDiatonicHexachords) {
  const RowAnalysis a = analyse(kLyricSuite);
  EXPECT_EQ(std::vector<int>(a.intervals, a.intervals + 11),
            (std::vector<int>{11, 8, 9, 10, 7, 6, 5, 2, 3, 4, 1}));
  EXPECT_TRUE(a.all_interval);
  EXPECT_STREQ(kHexachords[a.hexachords[0]].forte, "6-32");
  EXPECT_STREQ(kHexachords[a.hexachords[1]].forte, "6-32");
  EXPECT_TRUE(a.all_combinatorial);
  EXPECT_FALSE(a.semi_combinatorial);
}

TEST(Analysis, WebernsSymphonyRowIsItsOwnRetrogradeAtTheTritone) {
  const RowAnalysis a = analyse(kWebernOp21);
  EXPECT_EQ(names(a.symmetries, a.symmetry_count),
            std::vector<std::string>{"RT6"});
  EXPECT_EQ(a.forms, 24);
  EXPECT_FALSE(a.all_interval);
}

TEST(Analysis, WebernsConcertoRowIsDerivedFromItsFirstTrichord) {
  const RowAnalysis a = analyse(kWebernOp24);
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
    EXPECT_EQ(a.combinatorial[kTI][n], n == 1) << n;
    EXPECT_EQ(a.combinatorial[kRT][n], n == 0) << n;
  }
  EXPECT_TRUE(a.semi_combinatorial);
  EXPECT_FALSE(a.all_combinatorial);
}

TEST(Analysis, EverySixNoteSetIsInExactlyOneClass) {
  for (int set = 0; set < (1 << kNotas); ++set) {
    if (__builtin_popcount(static_cast<unsigned>(set)) != 6) continue;
    std::set<int> wanted;
    std::vector<int> members;
    for (int p = 0; p < kNotas; ++p) {
      if ((set & (1 << p)) != 0) {
        wanted.insert(p);
        members.push_back(p);
      }
    }
    std::vector<int> classes;
    for (int c = 0; c < kHexachordClasses; ++c) {
      const int* prime = kHexachords[c].prime_form;
      const std::set<int> prime_set(prime, prime + 6);
      bool found = false;
      for (int n = 0; n < kNotas; ++n) {
        found = found || transposed(prime_set, n, false) == wanted ||
                transposed(prime_set, n, true) == wanted;
      }
      if (found) classes.push_back(c);
    }
    ASSERT_EQ(classes.size(), 1U) << "set " << set;
    std::reverse(members.begin(), members.end());
    EXPECT_EQ(hexachord_class(members.data()), classes[0]) << "set " << set;
  }
}

TEST(Analysis, SixHexachordClassesMakeARowAllCombinatorial) {
  std::vector<std::string> all;
  for (const Hexachord& hexachord : kHexachords) {
    // The prime form, then the rest of the octave in order.
    Row row;
    std::copy(hexachord.prime_form, hexachord.prime_form + 6, row.begin());
    const std::set<int> first(hexachord.prime_form, hexachord.prime_form + 6);
    int k = 6;
    for (int p = 0; p < kNotas; ++p) {
      if (first.count(p) == 0) row[k++] = p;
    }
    if (analyse(row).all_combinatorial) all.push_back(hexachord.forte);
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
  EXPECT_EQ(found.size(), 2U);
  EXPECT_EQ(std::count(found.begin(), found.end(), "Op. 19, No. 1 T0"), 1);
  EXPECT_EQ(std::count_if(found.begin(), found.end(),
                          [](const std::string& f) {
                            return f.rfind("Op. 19, No. 2 ", 0) == 0;
                          }),
            1);
}

// Everything the analysis says of a row, worked out again by brute force
// over the 48 forms, written out from the definitions.
void check_by_brute_force(const Row& s) {
  const RowAnalysis a = analyse(s);
  std::vector<std::string> keeping;
  for (int kind = 0; kind < 4; ++kind) {
    for (int n = 0; n < kNotas; ++n) {
      if ((kind != kT || n != 0) && form(s, kind, n) == s) {
        keeping.push_back(name({static_cast<OperationKind>(kind), n}));
      }
    }
  }
  ASSERT_EQ(names(a.symmetries, a.symmetry_count), keeping);
  ASSERT_EQ(a.forms * static_cast<int>(keeping.size() + 1), 48);

  const std::set<int> h1 = notes(s, 0, 6);
  const std::set<int> h2 = notes(s, 6, 12);
  bool holds[4] = {};
  for (int n = 0; n < kNotas; ++n) {
    const bool expected[4] = {
        transposed(h1, n, false) == h2, transposed(h1, n, true) == h2,
        transposed(h1, n, false) == h1, transposed(h1, n, true) == h1};
    for (int kind = 0; kind < 4; ++kind) {
      ASSERT_EQ(a.combinatorial[kind][n], expected[kind]) << kind << " " << n;
      holds[kind] = holds[kind] || expected[kind];
    }
  }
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
    const int kind = static_cast<int>(random() % 4);
    check_by_brute_force(
        form(catalogued, kind, static_cast<int>(random() % kNotas)));
  }
}

TEST(Analysis, ToneRowsAreThePermutationsOfTheOctave) {
  const std::vector<std::pair<Row, bool>> cases = {
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, true},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 9}, false},
      {{4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 12}, false},
      {{-1, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10}, false},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto& [row, expected] : cases)
    EXPECT_EQ(is_tone_row(row.data()), expected);
}

}  // namespace

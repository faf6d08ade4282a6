#include "row_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "pitch_class.h"

namespace {

using Row = std::array<int, kNotas>;

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

std::set<int> notes(const Row& row, int from, int to) {
  return std::set<int>(row.begin() + from, row.begin() + to);
}

std::set<int> moved(const std::set<int>& set, int n, bool inverted) {
  std::set<int> out;
  for (int x : set) out.insert(mod12(inverted ? n - x : n + x));
  return out;
}

// A form of `row` by the definitions: Tn adds n, TnI takes each note from n,
// a retrograde reads the result backwards.
std::vector<int> form(const std::vector<int>& row, bool inverted,
                      bool retrograde, int n) {
  std::vector<int> out;
  out.reserve(row.size());
  for (int x : row) out.push_back(mod12(inverted ? n - x : n + x));
  if (retrograde) std::reverse(out.begin(), out.end());
  return out;
}

// The properties, each written out from its definition.
bool all_interval(const Row& row) {
  std::set<int> intervals;
  for (int j = 0; j + 1 < kNotas; ++j) {
    intervals.insert(mod12(row[j + 1] - row[j]));
  }
  return intervals.size() == kNotas - 1;
}

// Whether the first hexachord, moved by Tn or TnI for some n, is the second
// (P or I combinatoriality), or is itself for TnI (RI).
bool combines(const Row& row, bool inverted, bool with_itself) {
  const std::set<int> first = notes(row, 0, 6);
  const std::set<int> second = notes(row, 6, 12);
  for (int n = 0; n < kNotas; ++n) {
    if (moved(first, n, inverted) == (with_itself ? first : second)) {
      return true;
    }
  }
  return false;
}

bool all_combinatorial(const Row& row) {
  return combines(row, false, false) && combines(row, true, false) &&
         combines(row, true, true);
}

bool inversionally_combinatorial(const Row& row) {
  return combines(row, true, false);
}

bool trichord_derived(const Row& row) {
  const std::vector<int> first(row.begin(), row.begin() + 3);
  for (int k = 1; k < 4; ++k) {
    const int start = 3 * k;
    const std::vector<int> segment(row.begin() + start,
                                   row.begin() + start + 3);
    bool found = false;
    for (int op = 0; op < 48; ++op) {
      found =
          found || form(first, op % 2 == 1, op / 2 % 2 == 1, op / 4) == segment;
    }
    if (!found) return false;
  }
  return true;
}

bool symmetric(const Row& row) {
  const std::vector<int> whole(row.begin(), row.end());
  for (int op = 1; op < 48; ++op) {
    if (form(whole, op % 2 == 1, op / 2 % 2 == 1, op / 4) == whole) {
      return true;
    }
  }
  return false;
}

struct Kind {
  RowProperty property;
  const char* name;
  bool (*has)(const Row&);
};

const Kind kKinds[] = {
    {kAllInterval, "all-interval", all_interval},
    {kAllCombinatorial, "all-combinatorial", all_combinatorial},
    {kInversionallyCombinatorial, "I-combinatorial",
     inversionally_combinatorial},
    {kTrichordDerived, "derived from a trichord", trichord_derived},
    {kSymmetric, "symmetric", symmetric},
};

Row nth(RowProperty property, int i) {
  Row row;
  nth_row(property, i, row.data());
  return row;
}

// The six-note sets with 0 that some Tn or TnI of `primes` is, by brute
// force over the 462 of them.
int hexachords_with_0(bool (*wanted)(const std::set<int>&)) {
  int count = 0;
  for (int set = 0; set < (1 << kNotas); ++set) {
    std::set<int> members;
    for (int p = 0; p < kNotas; ++p) {
      if ((set & (1 << p)) != 0) members.insert(p);
    }
    if (members.size() == 6 && members.count(0) == 1 && wanted(members)) {
      ++count;
    }
  }
  return count;
}

std::set<int> complement(const std::set<int>& set) {
  std::set<int> out;
  for (int p = 0; p < kNotas; ++p) {
    if (set.count(p) == 0) out.insert(p);
  }
  return out;
}

// The orders of the other five notes of the first hexachord and of the six
// of the second.
constexpr int kOrders = 120 * 720;

TEST(RowProperties, CountsAgreeWithThePublishedFigures) {
  // Morris and Starr (1974): 3,856 all-interval rows on each note.
  EXPECT_EQ(count_rows(kAllInterval), 3856);

  // All-combinatorial exactly when the first hexachord is of the classes
  // 6-1, 6-7, 6-8, 6-20, 6-32 and 6-35.
  const int count = hexachords_with_0([](const std::set<int>& set) {
    const std::vector<std::set<int>> primes = {
        {0, 1, 2, 3, 4, 5}, {0, 1, 2, 6, 7, 8}, {0, 2, 3, 4, 5, 7},
        {0, 1, 4, 5, 8, 9}, {0, 2, 4, 5, 7, 9}, {0, 2, 4, 6, 8, 10}};
    for (const std::set<int>& prime : primes) {
      for (int n = 0; n < kNotas; ++n) {
        if (moved(prime, n, false) == set || moved(prime, n, true) == set) {
          return true;
        }
      }
    }
    return false;
  });
  EXPECT_EQ(count, 24);
  EXPECT_EQ(count_rows(kAllCombinatorial), count * kOrders);

  // I-combinatorial: some inversion of the first hexachord is the second.
  const int inverting = hexachords_with_0([](const std::set<int>& set) {
    for (int n = 0; n < kNotas; ++n) {
      if (moved(set, n, true) == complement(set)) return true;
    }
    return false;
  });
  EXPECT_EQ(count_rows(kInversionallyCombinatorial), inverting * kOrders);

  // Symmetric: the retrograde of a form is the row itself only for R T6 and
  // the six R TnI with n odd, each of which pairs the places i and 11 - i
  // with pairs of notes: with 0 first, the other five pairs in any order,
  // each either way round; 7 · 5! · 2^5.
  EXPECT_EQ(count_rows(kSymmetric), 7 * 120 * 32);
  // Derived from a trichord: as the census of all 11! rows beginning on 0
  // finds them (tests/row_census.cc, in bench/run).
  EXPECT_EQ(count_rows(kTrichordDerived), 22272);
}

TEST(RowProperties, TheRowsDrawnHaveTheirPropertyInLexicographicOrder) {
  for (const Kind& kind : kKinds) {
    const int count = count_rows(kind.property);
    ASSERT_GT(count, 0) << kind.name;
    // The first and last, and others spread over the range, with some
    // side by side.
    std::vector<int> sample = {0, 1, 2, count - 2, count - 1};
    for (int k = 1; k < 40; ++k) {
      sample.push_back(
          static_cast<int>(static_cast<long long>(count) * k / 40));
    }
    std::sort(sample.begin(), sample.end());
    Row previous{};
    for (std::size_t s = 0; s < sample.size(); ++s) {
      const Row row = nth(kind.property, sample[s]);
      Row sorted = row;
      std::sort(sorted.begin(), sorted.end());
      Row octave;
      std::iota(octave.begin(), octave.end(), 0);
      ASSERT_EQ(sorted, octave) << kind.name << " " << sample[s];
      ASSERT_EQ(row[0], 0);
      ASSERT_TRUE(kind.has(row)) << kind.name << " " << sample[s];
      if (s > 0) {
        ASSERT_TRUE(previous < row || sample[s] == sample[s - 1])
            << kind.name << " " << sample[s];
      }
      previous = row;
    }
  }
}

// The first and the last row with the property, found by going through the
// rows that begin on 0 in order from either end.
TEST(RowProperties, TheFirstAndLastRowsAreThoseABruteForceFinds) {
  for (const Kind& kind : kKinds) {
    Row row;
    std::iota(row.begin(), row.end(), 0);
    while (!kind.has(row)) {
      ASSERT_TRUE(std::next_permutation(row.begin() + 1, row.end()));
    }
    EXPECT_EQ(nth(kind.property, 0), row) << kind.name;

    std::iota(row.begin() + 1, row.end(), 1);
    std::reverse(row.begin() + 1, row.end());
    while (!kind.has(row)) {
      ASSERT_TRUE(std::prev_permutation(row.begin() + 1, row.end()));
    }
    EXPECT_EQ(nth(kind.property, count_rows(kind.property) - 1), row)
        << kind.name;
  }
}

TEST(RowProperties, PublishedRowsAreAmongThemWhereTheyBeginOn0) {
  // Berg's Lyric Suite, all-interval and all-combinatorial; Webern's
  // Concerto, Op. 24, derived from its first trichord; his Symphony, Op. 21,
  // its own retrograde at the tritone: each moved to 0.
  Row lyric = {5, 4, 0, 9, 7, 2, 8, 1, 3, 6, 10, 11};
  Row concerto = {11, 10, 2, 3, 7, 6, 8, 4, 5, 0, 1, 9};
  Row symphony = {9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3};
  for (Row* row : {&lyric, &concerto, &symphony}) {
    const int first = (*row)[0];
    for (int& x : *row) x = mod12(x - first);
  }
  const auto found = [](RowProperty property, const Row& row) {
    // Where it falls in the order, by halving the range.
    int low = 0;
    int high = count_rows(property);
    while (high - low > 1) {
      const int middle = low + (high - low) / 2;
      if (row < nth(property, middle)) {
        high = middle;
      } else {
        low = middle;
      }
    }
    return nth(property, low) == row;
  };
  EXPECT_TRUE(found(kAllInterval, lyric));
  EXPECT_TRUE(found(kAllCombinatorial, lyric));
  EXPECT_TRUE(found(kInversionallyCombinatorial, lyric));
  EXPECT_TRUE(found(kTrichordDerived, concerto));
  EXPECT_TRUE(found(kSymmetric, symphony));
  EXPECT_FALSE(found(kAllInterval, symphony));
}

}  // namespace

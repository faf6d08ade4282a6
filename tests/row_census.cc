// Every tone row that begins on 0, all 11! = 39,916,800 of them, in
// lexicographic order, each tested for the five properties by their
// definitions; the counts, and one row in every few thousand of each kind,
// held against count_rows and nth_row. Some seconds: bench/run runs it, not
// every test run. Prints the counts; exits non-zero on any difference.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <numeric>
#include <vector>

#include "pitch_class.h"
#include "row_properties.h"

namespace {

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// The set of `notes` as bits.
int set_of(const int* notes, int length) {
  int set = 0;
  for (int j = 0; j < length; ++j) set |= 1 << notes[j];
  return set;
}

// A set and a level.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int moved(int set, int n, bool inverted) {
  int out = 0;
  for (int p = 0; p < kNotas; ++p) {
    if ((set & (1 << p)) != 0) out |= 1 << mod12(inverted ? n - p : n + p);
  }
  return out;
}

// Whether some Tn (or TnI) takes the hexachord `first` to `to`.
bool reaches(int first, int to, bool inverted) {
  for (int n = 0; n < kNotas; ++n) {
    if (moved(first, n, inverted) == to) return true;
  }
  return false;
}

int key(int a, int b, int c) { return (a * kNotas + b) * kNotas + c; }

}  // namespace

int main() {
  constexpr int kAll = (1 << kNotas) - 1;
  // The combinatorial properties, for each set of six notes.
  std::vector<bool> all_combinatorial(kAll + 1);
  std::vector<bool> inverting(kAll + 1);
  for (int set = 0; set <= kAll; ++set) {
    const int rest = kAll & ~set;
    inverting[set] = reaches(set, rest, true);
    all_combinatorial[set] =
        reaches(set, rest, false) && inverting[set] && reaches(set, set, true);
  }
  // For each ordered trichord, its images under the 48 operations.
  constexpr std::size_t kTrichords =
      static_cast<std::size_t>(kNotas) * kNotas * kNotas;
  std::vector<std::bitset<kTrichords>> images(kTrichords);
  for (int a = 0; a < kNotas; ++a) {
    for (int b = 0; b < kNotas; ++b) {
      for (int c = 0; c < kNotas; ++c) {
        for (int n = 0; n < kNotas; ++n) {
          for (const bool inverted : {false, true}) {
            const int x = mod12(inverted ? n - a : n + a);
            const int y = mod12(inverted ? n - b : n + b);
            const int z = mod12(inverted ? n - c : n + c);
            images[key(a, b, c)].set(key(x, y, z));
            images[key(a, b, c)].set(key(z, y, x));  // the retrograde
          }
        }
      }
    }
  }

  const RowProperty properties[] = {kAllInterval, kAllCombinatorial,
                                    kInversionallyCombinatorial,
                                    kTrichordDerived, kSymmetric};
  const char* const names[] = {"all-interval", "all-combinatorial",
                               "I-combinatorial", "derived from a trichord",
                               "symmetric"};
  int expected[kRowProperties];
  int stride[kRowProperties];
  for (int p = 0; p < kRowProperties; ++p) {
    expected[p] = count_rows(properties[p]);
    stride[p] = std::max(1, expected[p] / 50);
  }
  int counts[kRowProperties] = {};
  int failures = 0;

  int row[kNotas];
  std::iota(row, row + kNotas, 0);
  do {
    int intervals = 0;
    for (int j = 0; j + 1 < kNotas; ++j) {
      intervals |= 1 << mod12(row[j + 1] - row[j]);
    }
    const int first = set_of(row, kNotas / 2);
    const auto& from_first = images[key(row[0], row[1], row[2])];
    bool kept = false;
    // An operation that keeps the row takes its first note to the first
    // place: x + n = x (only T0), n - x = x, or, read backwards, n + or - the
    // last note = the first.
    const int candidates[][2] = {{1, mod12(2 * row[0])},
                                 {2, mod12(row[0] - row[kNotas - 1])},
                                 {3, mod12(row[0] + row[kNotas - 1])}};
    for (const auto& [kind, n] : candidates) {
      bool same = true;
      for (int j = 0; j < kNotas && same; ++j) {
        const int x = row[kind >= 2 ? kNotas - 1 - j : j];
        same = mod12(kind % 2 == 1 ? n - x : n + x) == row[j];
      }
      kept = kept || same;
    }
    const bool has[] = {
        __builtin_popcount(static_cast<unsigned>(intervals)) == kNotas - 1,
        all_combinatorial[first],
        inverting[first],
        from_first[key(row[3], row[4], row[5])] &&
            from_first[key(row[6], row[7], row[8])] &&
            from_first[key(row[9], row[10], row[11])],
        kept,
    };
    for (int p = 0; p < kRowProperties; ++p) {
      if (!has[p]) continue;
      if (counts[p] % stride[p] == 0 || counts[p] == expected[p] - 1) {
        int drawn[kNotas];
        nth_row(properties[p], counts[p], drawn);
        if (!std::equal(drawn, drawn + kNotas, row)) {
          std::printf("%s: row %d differs\n", names[p], counts[p]);
          ++failures;
        }
      }
      ++counts[p];
    }
  } while (std::next_permutation(row + 1, row + kNotas));

  for (int p = 0; p < kRowProperties; ++p) {
    const bool same = counts[p] == expected[p];
    std::printf("%-24s %9d rows on 0 (count_rows: %d)%s\n", names[p], counts[p],
                expected[p], same ? "" : "  DIFFERENT");
    if (!same) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

#include "class_segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "set_classes.h"

namespace {

using Row = std::vector<int>;

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// Whether some Tn or TnI takes the notes to the class's prime form.
bool of_class(const std::vector<int>& notes, const SetClass& c) {
  for (int n = 0; n < kNotas; ++n) {
    for (const bool inverted : {false, true}) {
      int image = 0;
      for (const int p : notes) image |= 1 << mod12(inverted ? n - p : n + p);
      if (image == c.prime) return true;
    }
  }
  return false;
}

// (kind, n, first) of every run of the class in all 48 forms written out,
// a retrograde's run named by the same notes in the form it reverses.
std::set<std::tuple<int, int, int>> brute_force(const Row& row, int index) {
  const SetClass& c = kSetClasses[index];
  std::set<std::tuple<int, int, int>> found;
  for (int kind = 0; kind < 4; ++kind) {
    for (int n = 0; n < kNotas; ++n) {
      Row form;
      for (const int p : row)
        form.push_back(mod12(kind % 2 == 0 ? n + p : n - p));
      if (kind >= 2) std::reverse(form.begin(), form.end());
      for (int first = 0; first + c.size <= kNotas; ++first) {
        const std::vector<int> run(form.begin() + first,
                                   form.begin() + first + c.size);
        if (!of_class(run, c)) continue;
        found.insert(
            {kind % 2, n, kind >= 2 ? kNotas - first - c.size : first});
      }
    }
  }
  return found;
}

std::vector<ClassSegment> segments(const Row& row, int index) {
  std::vector<ClassSegment> out(kMaxClassSegments);
  out.resize(static_cast<std::size_t>(
      segments_of_class(row.data(), index, out.data())));
  return out;
}

// Every class of 2 to 11 notes in Webern's Op. 21 and in random rows,
// against the brute force, in the promised order.
TEST(ClassSegments, EveryRunOfTheClassInTheFortyEightForms) {
  std::vector<Row> rows = {{9, 6, 7, 8, 4, 5, 11, 10, 2, 1, 0, 3}};
  // The same rows every run, so that a failure can be run again.
  std::mt19937 random(21);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int k = 0; k < 8; ++k) {
    Row row(kNotas);
    for (int p = 0; p < kNotas; ++p) row[p] = p;
    std::shuffle(row.begin(), row.end(), random);
    rows.push_back(row);
  }
  for (const Row& row : rows) {
    for (int index = 0; index < kSetClassCount; ++index) {
      const SetClass& c = kSetClasses[index];
      if (c.size < 2 || c.size > kNotas - 1) continue;
      const std::vector<ClassSegment> listed = segments(row, index);
      std::set<std::tuple<int, int, int>> seen;
      for (std::size_t i = 0; i < listed.size(); ++i) {
        const ClassSegment& s = listed[i];
        EXPECT_EQ(s.length, c.size);
        ASSERT_TRUE(s.form.kind == kT || s.form.kind == kTI);
        seen.insert({s.form.kind, s.form.n, s.first});
        if (i > 0) {
          const ClassSegment& before = listed[i - 1];
          EXPECT_LT(
              std::make_tuple(before.form.kind, before.form.n, before.first),
              std::make_tuple(s.form.kind, s.form.n, s.first));
        }
      }
      EXPECT_EQ(seen, brute_force(row, index)) << c.forte;
    }
  }
}

TEST(ClassSegments, NoneForOneNoteOrTwelve) {
  const Row row = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
  EXPECT_TRUE(segments(row, set_class_named("1-1")).empty());
  EXPECT_TRUE(segments(row, set_class_named("12-1")).empty());
  // Eleven notes of a form are 11-1 wherever they begin: twice in each.
  EXPECT_EQ(segments(row, set_class_named("11-1")).size(), 48U);
}

}  // namespace

/*
 * Tests building a twelve-tone matrix from a row and the order its lines are displayed in. Built
 * fills the matrix with -1, then calls build_matrix and then build_print_order, which reads the
 * finished matrix. shown and first_column read lines through that order. The tests check
 * particular rows, and that every displayed entry is the interval from row[i] to row[j].
 */
#include "matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Line = std::array<int, kNotas>;

// The matrix of `row` and its print order, as they are built for display.
struct Built {
  int matrix[kNotas][kNotas];
  Line order;
  explicit Built(const Line& row) {
    // No pitch class: a row that is never written stands out.
    for (auto& r : matrix)
      for (int& entry : r) entry = -1;
    build_matrix(row.data(), matrix);
    build_print_order(matrix, order.data());
  }
  // The line shown at position i.
  Line shown(int i) const {
    Line line;
    // Position i shows matrix row order[i]: for kExample order[4] is 4, so shown(4) is matrix row
    // 4.
    for (int j = 0; j < kNotas; ++j) line[j] = matrix[order[i]][j];
    return line;
  }
  Line first_column() const {
    Line column;
    for (int i = 0; i < kNotas; ++i) column[i] = shown(i)[0];
    return column;
  }
};

// A value outside 0..11 or a repeat fails; twelve values without repeats cover the octave exactly
// once.
bool is_permutation_of_the_octave(const Line& line) {
  std::array<bool, kNotas> seen{};
  for (int p : line) {
    if (p < 0 || p >= kNotas || seen[p]) return false;
    seen[p] = true;
  }
  return true;
}

const Line kChromatic = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const Line kChromaticDown = {6, 5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 7};
const Line kExample = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
const Line kAllInterval = {3, 7, 11, 2, 6, 10, 1, 5, 9, 0, 4, 8};
// Each note of kAllInterval lowered by 3 mod 12 (2 becomes 11), so both rows have the same
// intervals.
const Line kAllIntervalFrom0 = {0, 4, 8, 11, 3, 7, 10, 2, 6, 9, 1, 5};

TEST(Matrix, ChromaticRow) {
  const Built built(kChromatic);
  EXPECT_EQ(built.shown(0), kChromatic);
  // Column entry i is (row[0] - row[i]) mod 12, which is -i mod 12: 0, 11, 10 and so on.
  EXPECT_EQ(built.first_column(), (Line{0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Matrix, RowWhosePrintOrderIsTheIdentity) {
  EXPECT_EQ(Built(kChromaticDown).order, kChromatic);
}

TEST(Matrix, RowNotBeginningOnZeroIsShownTransposed) {
  const Built built(kExample);
  EXPECT_EQ(built.shown(0), (Line{0, 11, 3, 4, 8, 7, 10, 9, 1, 2, 5, 6}));
  EXPECT_EQ(built.order, (Line{0, 1, 9, 8, 4, 5, 2, 3, 11, 10, 7, 6}));
  // The row as entered is matrix row 4, shown where 0 stands in it: fifth.
  EXPECT_EQ(built.shown(4), kExample);
}

TEST(Matrix, DisplayDependsOnlyOnTheIntervals) {
  const Built a(kAllInterval);
  const Built b(kAllIntervalFrom0);
  for (int i = 0; i < kNotas; ++i) EXPECT_EQ(a.shown(i), b.shown(i)) << i;
}

TEST(Matrix, EveryDisplayedEntryIsTheIntervalBetweenTwoNotes) {
  for (const Line& row : {kChromatic, kChromaticDown, kExample, kAllInterval,
                          kAllIntervalFrom0}) {
    const Built built(row);
    for (int r = 0; r < kNotas; ++r) {
      // Matrix rows are indexed by the pitch class they start on.
      EXPECT_EQ(built.matrix[r][0], r) << "matrix row " << r;
    }
    for (int i = 0; i < kNotas; ++i) {
      const Line line = built.shown(i);
      EXPECT_TRUE(is_permutation_of_the_octave(line)) << "line " << i;
      Line column;
      for (int j = 0; j < kNotas; ++j) {
        EXPECT_EQ(line[j], ((row[j] - row[i]) % kNotas + kNotas) % kNotas)
            << "line " << i << ", column " << j;
        column[j] = built.shown(j)[i];
      }
      EXPECT_TRUE(is_permutation_of_the_octave(column)) << "column " << i;
      EXPECT_EQ(line[i], 0) << "diagonal at " << i;
    }
  }
}

}  // namespace

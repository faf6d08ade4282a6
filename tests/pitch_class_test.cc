/*
 * Checks transpose, inv_transpose and reverse on every note of the octave against a table of
 * expected results.
 */
#include "pitch_class.h"

#include <gtest/gtest.h>

namespace {

TEST(PitchClass, OneStepMovesOverTheWholeOctave) {
  struct Moves {
    int a, up, down, mirror;
  };
  // Each entry holds a, then (a + 1) mod 12, (a − 1) mod 12 and 11 − a, so 11 goes up to 0 and 0
  // goes down to 11.
  const Moves kTable[kNotas] = {
      {0, 1, 11, 11}, {1, 2, 0, 10}, {2, 3, 1, 9},   {3, 4, 2, 8},
      {4, 5, 3, 7},   {5, 6, 4, 6},  {6, 7, 5, 5},   {7, 8, 6, 4},
      {8, 9, 7, 3},   {9, 10, 8, 2}, {10, 11, 9, 1}, {11, 0, 10, 0},
  };
  for (const Moves& m : kTable) {
    EXPECT_EQ(transpose(m.a), m.up) << "transpose(" << m.a << ")";
    EXPECT_EQ(inv_transpose(m.a), m.down) << "inv_transpose(" << m.a << ")";
    EXPECT_EQ(reverse(m.a), m.mirror) << "reverse(" << m.a << ")";
  }
}

}  // namespace

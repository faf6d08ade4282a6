#include "row_entry.h"

#include <gtest/gtest.h>

#include "pitch_class.h"

namespace {

TEST(CheckNotaEnSerie, SearchesOnlyUpToTheLastAcceptedIndex) {
  const int serie[kNotas] = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
  struct Case {
    int last, nota;
    bool found;
  };
  const Case kCases[] = {
      {-1, 4, false},  // nothing accepted yet
      {-5, 4, false},  {0, 4, true},   {0, 3, false},
      {2, 7, true},    {2, 8, false},  {11, 10, true},
      {11, 12, false}, {40, 10, true},  // taken as 11: the search stays inside
                                        // the row
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(check_nota_en_serie(serie, c.last, c.nota), c.found)
        << "last " << c.last << ", nota " << c.nota;
  }
}

// A `last` beyond the row searches the row alone. Right after the row lies the
// note sought, so a search that strayed would find it there; the sanitized
// build also sees a row with nothing after it read past its end.
TEST(CheckNotaEnSerie, NeverSearchesPastTheRow) {
  int row_then_12s[2 * kNotas] = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
  for (int k = kNotas; k < 2 * kNotas; ++k) row_then_12s[k] = 12;
  // 12 is the first `last` past the row, the one a limit one too high lets by.
  for (const int last : {kNotas, 2 * kNotas - 1}) {
    EXPECT_FALSE(check_nota_en_serie(row_then_12s, last, 12))
        << "last " << last;
  }

  const int row[kNotas] = {4, 3, 7, 8, 0, 11, 2, 1, 5, 6, 9, 10};
  for (const int last : {kNotas, 40}) {
    EXPECT_FALSE(check_nota_en_serie(row, last, 12)) << "last " << last;
  }
}

}  // namespace

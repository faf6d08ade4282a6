#include "sort_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Against the standard library's stable sort, on keys with many ties so
// that the order kept among equals shows, for every size up to a few runs
// of each width.
TEST(SortItems, AsTheStandardStableSort) {
  std::mt19937 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int size = 0; size < 70; ++size) {
    std::vector<int> keys(static_cast<std::size_t>(size));
    for (int& key : keys) key = static_cast<int>(random() % 5);
    std::vector<int> items = sorted_places(size, [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] <
             keys[static_cast<std::size_t>(b)];
    });
    std::vector<int> expected(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) expected[static_cast<std::size_t>(k)] = k;
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] <
             keys[static_cast<std::size_t>(b)];
    });
    EXPECT_EQ(items, expected) << size;
  }
}

}  // namespace

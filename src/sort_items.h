// One stable sort of indices for every order a search needs. In the web
// build each std::sort with its own comparison is a kilobyte and a half of
// code; this one is compiled once.
#ifndef DODECA_SORT_ITEMS_H_
#define DODECA_SORT_ITEMS_H_

#include <vector>

/// Whether item `a` goes before item `b`, given what `context` points to.
using Before = bool (*)(const void* context, int a, int b);

/// Puts `items` in the order `before` gives, keeping the order of those it
/// does not tell apart.
void sort_items(std::vector<int>* items, Before before, const void* context);

/// The same with `before(a, b)` any function of two items: only the small
/// call through is compiled for each.
template <typename Function>
void sort_items(std::vector<int>* items, const Function& before) {
  sort_items(
      items,
      // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
      [](const void* context, int a, int b) {
        return (*static_cast<const Function*>(context))(a, b);
      },
      &before);
}

/// The places 0 to `size` - 1 in the order `before` gives.
template <typename Function>
std::vector<int> sorted_places(int size, const Function& before) {
  std::vector<int> places(static_cast<std::size_t>(size > 0 ? size : 0));
  for (int k = 0; k < size; ++k) places[static_cast<std::size_t>(k)] = k;
  sort_items(&places, before);
  return places;
}

#endif  // DODECA_SORT_ITEMS_H_

/*
 * Stably sorts a vector of ints under a caller-given order, merging back and forth between it and
 * one equal-sized buffer.
 */
#include "sort_items.h"

#include <cstddef>

// A merge sort from the bottom up: runs of 1, 2, 4, … merged into the
// buffer and back.
void sort_items(std::vector<int>* items, Before before, const void* context) {
  const std::size_t size = items->size();
  std::vector<int> buffer(size);
  std::vector<int>* from = items;
  std::vector<int>* to = &buffer;
  for (std::size_t width = 1; width < size; width *= 2) {
    for (std::size_t low = 0; low < size; low += 2 * width) {
      const std::size_t middle = low + width < size ? low + width : size;
      const std::size_t high = low + 2 * width < size ? low + 2 * width : size;
      std::size_t a = low;
      std::size_t b = middle;
      for (std::size_t k = low; k < high; ++k) {
        // Taking from the right run only when it is strictly before keeps equal items in their
        // original order.
        const bool second =
            b < high &&
            (a >= middle || before(context, (*from)[b], (*from)[a]));
        (*to)[k] = second ? (*from)[b++] : (*from)[a++];
      }
    }
    std::vector<int>* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) items->swap(buffer);
}

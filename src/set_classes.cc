// Forte's names (Allen Forte, The Structure of Atonal Music, 1973, for 3
// to 9 notes, and the same numbering as commonly extended to 1, 2, 10, 11
// and 12 notes) and Rahn's prime forms (John Rahn, Basic Atonal Theory,
// 1980). The tests hold the table against a published one and both against
// a brute force over all 4,095 sets.
#include "set_classes.h"

#include <cstring>
#include <initializer_list>

#include "pitch_class_set.h"

namespace {

// Builds a class entry at compile time: each listed note p sets bit p, and size is the length of
// the list, so the list must hold distinct notes for size to match the number of bits set. Because
// the function is constexpr, the whole table below can be initialized as a constant.
constexpr SetClass named(const char* forte,
                         std::initializer_list<int> prime) noexcept {
  int set = 0;
  for (const int p : prime) set |= 1 << p;
  return {forte, static_cast<int>(prime.size()), set};
}

// Where the classes of each size begin in kSetClasses, and where they end.
constexpr int kFirstOfSize[] = {0,   0,   1,   7,   19,  48,  86,
                                136, 174, 203, 215, 221, 222, 223};

}  // namespace

// The entries are grouped by size in exactly the order kFirstOfSize assumes, and set_classes hands
// out slices by those offsets, so adding or moving an entry means changing kFirstOfSize too. Each
// prime must equal what prime_form returns for its class, or set_class finds no match and returns
// -1. For example, 5-20 is stored as Rahn's {0, 1, 5, 6, 8}.
const SetClass kSetClasses[kSetClassCount] = {
    named("1-1", {0}),
    named("2-1", {0, 1}),
    named("2-2", {0, 2}),
    named("2-3", {0, 3}),
    named("2-4", {0, 4}),
    named("2-5", {0, 5}),
    named("2-6", {0, 6}),
    named("3-1", {0, 1, 2}),
    named("3-2", {0, 1, 3}),
    named("3-3", {0, 1, 4}),
    named("3-4", {0, 1, 5}),
    named("3-5", {0, 1, 6}),
    named("3-6", {0, 2, 4}),
    named("3-7", {0, 2, 5}),
    named("3-8", {0, 2, 6}),
    named("3-9", {0, 2, 7}),
    named("3-10", {0, 3, 6}),
    named("3-11", {0, 3, 7}),
    named("3-12", {0, 4, 8}),
    named("4-1", {0, 1, 2, 3}),
    named("4-2", {0, 1, 2, 4}),
    named("4-3", {0, 1, 3, 4}),
    named("4-4", {0, 1, 2, 5}),
    named("4-5", {0, 1, 2, 6}),
    named("4-6", {0, 1, 2, 7}),
    named("4-7", {0, 1, 4, 5}),
    named("4-8", {0, 1, 5, 6}),
    named("4-9", {0, 1, 6, 7}),
    named("4-10", {0, 2, 3, 5}),
    named("4-11", {0, 1, 3, 5}),
    named("4-12", {0, 2, 3, 6}),
    named("4-13", {0, 1, 3, 6}),
    named("4-14", {0, 2, 3, 7}),
    named("4-Z15", {0, 1, 4, 6}),
    named("4-16", {0, 1, 5, 7}),
    named("4-17", {0, 3, 4, 7}),
    named("4-18", {0, 1, 4, 7}),
    named("4-19", {0, 1, 4, 8}),
    named("4-20", {0, 1, 5, 8}),
    named("4-21", {0, 2, 4, 6}),
    named("4-22", {0, 2, 4, 7}),
    named("4-23", {0, 2, 5, 7}),
    named("4-24", {0, 2, 4, 8}),
    named("4-25", {0, 2, 6, 8}),
    named("4-26", {0, 3, 5, 8}),
    named("4-27", {0, 2, 5, 8}),
    named("4-28", {0, 3, 6, 9}),
    named("4-Z29", {0, 1, 3, 7}),
    named("5-1", {0, 1, 2, 3, 4}),
    named("5-2", {0, 1, 2, 3, 5}),
    named("5-3", {0, 1, 2, 4, 5}),
    named("5-4", {0, 1, 2, 3, 6}),
    named("5-5", {0, 1, 2, 3, 7}),
    named("5-6", {0, 1, 2, 5, 6}),
    named("5-7", {0, 1, 2, 6, 7}),
    named("5-8", {0, 2, 3, 4, 6}),
    named("5-9", {0, 1, 2, 4, 6}),
    named("5-10", {0, 1, 3, 4, 6}),
    named("5-11", {0, 2, 3, 4, 7}),
    named("5-Z12", {0, 1, 3, 5, 6}),
    named("5-13", {0, 1, 2, 4, 8}),
    named("5-14", {0, 1, 2, 5, 7}),
    named("5-15", {0, 1, 2, 6, 8}),
    named("5-16", {0, 1, 3, 4, 7}),
    named("5-Z17", {0, 1, 3, 4, 8}),
    named("5-Z18", {0, 1, 4, 5, 7}),
    named("5-19", {0, 1, 3, 6, 7}),
    named("5-20", {0, 1, 5, 6, 8}),
    named("5-21", {0, 1, 4, 5, 8}),
    named("5-22", {0, 1, 4, 7, 8}),
    named("5-23", {0, 2, 3, 5, 7}),
    named("5-24", {0, 1, 3, 5, 7}),
    named("5-25", {0, 2, 3, 5, 8}),
    named("5-26", {0, 2, 4, 5, 8}),
    named("5-27", {0, 1, 3, 5, 8}),
    named("5-28", {0, 2, 3, 6, 8}),
    named("5-29", {0, 1, 3, 6, 8}),
    named("5-30", {0, 1, 4, 6, 8}),
    named("5-31", {0, 1, 3, 6, 9}),
    named("5-32", {0, 1, 4, 6, 9}),
    named("5-33", {0, 2, 4, 6, 8}),
    named("5-34", {0, 2, 4, 6, 9}),
    named("5-35", {0, 2, 4, 7, 9}),
    named("5-Z36", {0, 1, 2, 4, 7}),
    named("5-Z37", {0, 3, 4, 5, 8}),
    named("5-Z38", {0, 1, 2, 5, 8}),
    named("6-1", {0, 1, 2, 3, 4, 5}),
    named("6-2", {0, 1, 2, 3, 4, 6}),
    named("6-Z3", {0, 1, 2, 3, 5, 6}),
    named("6-Z4", {0, 1, 2, 4, 5, 6}),
    named("6-5", {0, 1, 2, 3, 6, 7}),
    named("6-Z6", {0, 1, 2, 5, 6, 7}),
    named("6-7", {0, 1, 2, 6, 7, 8}),
    named("6-8", {0, 2, 3, 4, 5, 7}),
    named("6-9", {0, 1, 2, 3, 5, 7}),
    named("6-Z10", {0, 1, 3, 4, 5, 7}),
    named("6-Z11", {0, 1, 2, 4, 5, 7}),
    named("6-Z12", {0, 1, 2, 4, 6, 7}),
    named("6-Z13", {0, 1, 3, 4, 6, 7}),
    named("6-14", {0, 1, 3, 4, 5, 8}),
    named("6-15", {0, 1, 2, 4, 5, 8}),
    named("6-16", {0, 1, 4, 5, 6, 8}),
    named("6-Z17", {0, 1, 2, 4, 7, 8}),
    named("6-18", {0, 1, 2, 5, 7, 8}),
    named("6-Z19", {0, 1, 3, 4, 7, 8}),
    named("6-20", {0, 1, 4, 5, 8, 9}),
    named("6-21", {0, 2, 3, 4, 6, 8}),
    named("6-22", {0, 1, 2, 4, 6, 8}),
    named("6-Z23", {0, 2, 3, 5, 6, 8}),
    named("6-Z24", {0, 1, 3, 4, 6, 8}),
    named("6-Z25", {0, 1, 3, 5, 6, 8}),
    named("6-Z26", {0, 1, 3, 5, 7, 8}),
    named("6-27", {0, 1, 3, 4, 6, 9}),
    named("6-Z28", {0, 1, 3, 5, 6, 9}),
    named("6-Z29", {0, 2, 3, 6, 7, 9}),
    named("6-30", {0, 1, 3, 6, 7, 9}),
    named("6-31", {0, 1, 4, 5, 7, 9}),
    named("6-32", {0, 2, 4, 5, 7, 9}),
    named("6-33", {0, 2, 3, 5, 7, 9}),
    named("6-34", {0, 1, 3, 5, 7, 9}),
    named("6-35", {0, 2, 4, 6, 8, 10}),
    named("6-Z36", {0, 1, 2, 3, 4, 7}),
    named("6-Z37", {0, 1, 2, 3, 4, 8}),
    named("6-Z38", {0, 1, 2, 3, 7, 8}),
    named("6-Z39", {0, 2, 3, 4, 5, 8}),
    named("6-Z40", {0, 1, 2, 3, 5, 8}),
    named("6-Z41", {0, 1, 2, 3, 6, 8}),
    named("6-Z42", {0, 1, 2, 3, 6, 9}),
    named("6-Z43", {0, 1, 2, 5, 6, 8}),
    named("6-Z44", {0, 1, 2, 5, 6, 9}),
    named("6-Z45", {0, 2, 3, 4, 6, 9}),
    named("6-Z46", {0, 1, 2, 4, 6, 9}),
    named("6-Z47", {0, 1, 2, 4, 7, 9}),
    named("6-Z48", {0, 1, 2, 5, 7, 9}),
    named("6-Z49", {0, 1, 3, 4, 7, 9}),
    named("6-Z50", {0, 1, 4, 6, 7, 9}),
    named("7-1", {0, 1, 2, 3, 4, 5, 6}),
    named("7-2", {0, 1, 2, 3, 4, 5, 7}),
    named("7-3", {0, 1, 2, 3, 4, 5, 8}),
    named("7-4", {0, 1, 2, 3, 4, 6, 7}),
    named("7-5", {0, 1, 2, 3, 5, 6, 7}),
    named("7-6", {0, 1, 2, 3, 4, 7, 8}),
    named("7-7", {0, 1, 2, 3, 6, 7, 8}),
    named("7-8", {0, 2, 3, 4, 5, 6, 8}),
    named("7-9", {0, 1, 2, 3, 4, 6, 8}),
    named("7-10", {0, 1, 2, 3, 4, 6, 9}),
    named("7-11", {0, 1, 3, 4, 5, 6, 8}),
    named("7-Z12", {0, 1, 2, 3, 4, 7, 9}),
    named("7-13", {0, 1, 2, 4, 5, 6, 8}),
    named("7-14", {0, 1, 2, 3, 5, 7, 8}),
    named("7-15", {0, 1, 2, 4, 6, 7, 8}),
    named("7-16", {0, 1, 2, 3, 5, 6, 9}),
    named("7-Z17", {0, 1, 2, 4, 5, 6, 9}),
    named("7-Z18", {0, 1, 4, 5, 6, 7, 9}),
    named("7-19", {0, 1, 2, 3, 6, 7, 9}),
    named("7-20", {0, 1, 2, 5, 6, 7, 9}),
    named("7-21", {0, 1, 2, 4, 5, 8, 9}),
    named("7-22", {0, 1, 2, 5, 6, 8, 9}),
    named("7-23", {0, 2, 3, 4, 5, 7, 9}),
    named("7-24", {0, 1, 2, 3, 5, 7, 9}),
    named("7-25", {0, 2, 3, 4, 6, 7, 9}),
    named("7-26", {0, 1, 3, 4, 5, 7, 9}),
    named("7-27", {0, 1, 2, 4, 5, 7, 9}),
    named("7-28", {0, 1, 3, 5, 6, 7, 9}),
    named("7-29", {0, 1, 2, 4, 6, 7, 9}),
    named("7-30", {0, 1, 2, 4, 6, 8, 9}),
    named("7-31", {0, 1, 3, 4, 6, 7, 9}),
    named("7-32", {0, 1, 3, 4, 6, 8, 9}),
    named("7-33", {0, 1, 2, 4, 6, 8, 10}),
    named("7-34", {0, 1, 3, 4, 6, 8, 10}),
    named("7-35", {0, 1, 3, 5, 6, 8, 10}),
    named("7-Z36", {0, 1, 2, 3, 5, 6, 8}),
    named("7-Z37", {0, 1, 3, 4, 5, 7, 8}),
    named("7-Z38", {0, 1, 2, 4, 5, 7, 8}),
    named("8-1", {0, 1, 2, 3, 4, 5, 6, 7}),
    named("8-2", {0, 1, 2, 3, 4, 5, 6, 8}),
    named("8-3", {0, 1, 2, 3, 4, 5, 6, 9}),
    named("8-4", {0, 1, 2, 3, 4, 5, 7, 8}),
    named("8-5", {0, 1, 2, 3, 4, 6, 7, 8}),
    named("8-6", {0, 1, 2, 3, 5, 6, 7, 8}),
    named("8-7", {0, 1, 2, 3, 4, 5, 8, 9}),
    named("8-8", {0, 1, 2, 3, 4, 7, 8, 9}),
    named("8-9", {0, 1, 2, 3, 6, 7, 8, 9}),
    named("8-10", {0, 2, 3, 4, 5, 6, 7, 9}),
    named("8-11", {0, 1, 2, 3, 4, 5, 7, 9}),
    named("8-12", {0, 1, 3, 4, 5, 6, 7, 9}),
    named("8-13", {0, 1, 2, 3, 4, 6, 7, 9}),
    named("8-14", {0, 1, 2, 4, 5, 6, 7, 9}),
    named("8-Z15", {0, 1, 2, 3, 4, 6, 8, 9}),
    named("8-16", {0, 1, 2, 3, 5, 7, 8, 9}),
    named("8-17", {0, 1, 3, 4, 5, 6, 8, 9}),
    named("8-18", {0, 1, 2, 3, 5, 6, 8, 9}),
    named("8-19", {0, 1, 2, 4, 5, 6, 8, 9}),
    named("8-20", {0, 1, 2, 4, 5, 7, 8, 9}),
    named("8-21", {0, 1, 2, 3, 4, 6, 8, 10}),
    named("8-22", {0, 1, 2, 3, 5, 6, 8, 10}),
    named("8-23", {0, 1, 2, 3, 5, 7, 8, 10}),
    named("8-24", {0, 1, 2, 4, 5, 6, 8, 10}),
    named("8-25", {0, 1, 2, 4, 6, 7, 8, 10}),
    named("8-26", {0, 1, 3, 4, 5, 7, 8, 10}),
    named("8-27", {0, 1, 2, 4, 5, 7, 8, 10}),
    named("8-28", {0, 1, 3, 4, 6, 7, 9, 10}),
    named("8-Z29", {0, 1, 2, 3, 5, 6, 7, 9}),
    named("9-1", {0, 1, 2, 3, 4, 5, 6, 7, 8}),
    named("9-2", {0, 1, 2, 3, 4, 5, 6, 7, 9}),
    named("9-3", {0, 1, 2, 3, 4, 5, 6, 8, 9}),
    named("9-4", {0, 1, 2, 3, 4, 5, 7, 8, 9}),
    named("9-5", {0, 1, 2, 3, 4, 6, 7, 8, 9}),
    named("9-6", {0, 1, 2, 3, 4, 5, 6, 8, 10}),
    named("9-7", {0, 1, 2, 3, 4, 5, 7, 8, 10}),
    named("9-8", {0, 1, 2, 3, 4, 6, 7, 8, 10}),
    named("9-9", {0, 1, 2, 3, 5, 6, 7, 8, 10}),
    named("9-10", {0, 1, 2, 3, 4, 6, 7, 9, 10}),
    named("9-11", {0, 1, 2, 3, 5, 6, 7, 9, 10}),
    named("9-12", {0, 1, 2, 4, 5, 6, 8, 9, 10}),
    named("10-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
    named("10-2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}),
    named("10-3", {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}),
    named("10-4", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}),
    named("10-5", {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}),
    named("10-6", {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}),
    named("11-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
    named("12-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
};

// Slices the table by kFirstOfSize: size 4 gives kSetClasses + 19 (4-1) and a count of 48 - 19 =
// 29. The range check comes first because kFirstOfSize has entries only for indices 0 to 13, and
// size 12 reads the last two, 222 and 223. `count` is written on every path, so it must not be
// null.
const SetClass* set_classes(int size, int* count) {
  if (size < 1 || size > kNotas) {
    *count = 0;
    return nullptr;
  }
  *count = kFirstOfSize[size + 1] - kFirstOfSize[size];
  return kSetClasses + kFirstOfSize[size];
}

// Keeps the least of the 24 images read as plain ints; equal ints are the same set, so ties need
// no rule. For {0, 4, 7}, value 145, the inverted images include {0, 3, 7}, value 1 + 8 + 128 =
// 137, and none lower, so 137 is returned, the prime stored for 3-11.
int prime_form(int set) {
  // Read as a number, a set moved to 0 compares as Rahn's rule compares it:
  // its highest note first. The smallest image is moved to 0 already: any
  // other is greater than itself moved down.
  const int mirror = inverted_set(set, 0);
  int best = set;
  // Twelve transpositions of the set and twelve of its mirror together give the Tn and TnI images.
  for (int n = 0; n < kNotas; ++n) {
    const int t = transposed_set(set, n);
    const int ti = transposed_set(mirror, n);
    if (t < best) best = t;
    if (ti < best) best = ti;
  }
  return best;
}

// Walks the same 24 images but keeps one by Forte's rule rather than by numeric value, so for some
// classes the result differs from prime_form's.
int forte_prime_form(int set) {
  // Of the images on 0 with the smallest span, the one whose notes compare
  // smaller from the left: the lowest note where two differ is its.
  int best = 0;
  for (int n = 0; n < 2 * kNotas; ++n) {
    const int image =
        n < kNotas ? transposed_set(set, n) : inverted_set(set, n);
    // Only images containing note 0 are compared; for those, the highest bit is the span, and all
    // share a common base.
    if ((image & 1) == 0) continue;
    // Zero marks that nothing has been kept yet, since a kept image always has bit 0 set. An empty
    // set never passes the check above, so it comes back as 0.
    if (best == 0) {
      best = image;
      continue;
    }
    // Thirty-one minus the leading zeros of a 32-bit value is the index of its highest set bit,
    // here the last note and so the span. Both values are non-zero here, as __builtin_clz
    // requires.
    const int span = 31 - __builtin_clz(static_cast<unsigned>(image));
    const int best_span = 31 - __builtin_clz(static_cast<unsigned>(best));
    const int differ = image ^ best;
    // On equal span, the lowest bit of `differ` is the lowest note held by one image but not the
    // other; the image holding it has the smaller interval there. For example, {0, 1, 5, 6, 8} and
    // its T7 image {0, 1, 3, 7, 8} both span 8 and differ in {3, 5, 6, 7}, lowest 3, so the second
    // wins. prime_form keeps the first, by value 355 against 395.
    if (span < best_span ||
        (span == best_span && differ != 0 && (image & differ & -differ) != 0)) {
      best = image;
    }
  }
  return best;
}

// Compares prime forms only within the slice for the set's size, then turns the slice position
// into a table index by pointer difference. It also returns -1 when no entry of that size holds
// the computed prime.
int set_class(int set) {
  if (set == 0) return -1;
  const int prime = prime_form(set);
  int count = 0;
  const SetClass* classes = set_classes(set_size(set), &count);
  for (int c = 0; c < count; ++c) {
    if (classes[c].prime == prime)
      return static_cast<int>(classes - kSetClasses) + c;
  }
  return -1;
}

// A linear scan with exact string comparison, so the Z must be written: "4-15" matches nothing and
// gives -1. `forte` must point to a NUL-terminated string.
int set_class_named(const char* forte) {
  for (int c = 0; c < kSetClassCount; ++c) {
    if (std::strcmp(kSetClasses[c].forte, forte) == 0) return c;
  }
  return -1;
}

// `index` must be 0 to 222, since it is used unchecked. The class's vector is compared with every
// class of the same size, skipping itself by address, and the first match in table order is
// returned. A class alone in its size, such as 1-1, 11-1 or 12-1, always gives -1.
int z_related_class(int index) {
  const SetClass& of = kSetClasses[index];
  int vector[kIntervalClasses];
  interval_vector(of.prime, vector);
  int count = 0;
  const SetClass* classes = set_classes(of.size, &count);
  for (int c = 0; c < count; ++c) {
    int other[kIntervalClasses];
    interval_vector(classes[c].prime, other);
    if (&classes[c] != &of && std::memcmp(vector, other, sizeof vector) == 0) {
      return static_cast<int>(classes - kSetClasses) + c;
    }
  }
  return -1;
}

// Taking the complement of the stored prime rather than of a particular set gives the same class,
// because complementing commutes with every Tn and TnI. For 12-1 the complement is empty, and
// set_class gives -1.
int complement_class(int index) {
  return set_class(kAggregate & ~kSetClasses[index].prime);
}

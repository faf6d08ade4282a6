#include "pitch_class_set.h"

#include "operations.h"

int pitch_class_set(const int* notes, int length) {
  int set = 0;
  for (int j = 0; j < length; ++j) set |= 1 << notes[j];
  return set;
}

int set_size(int set) { return __builtin_popcount(static_cast<unsigned>(set)); }

int set_notes(int set, int* notes) {
  int count = 0;
  for (int p = 0; p < kNotas; ++p) {
    if ((set & (1 << p)) != 0) notes[count++] = p;
  }
  return count;
}

// A set and a level, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int transposed_set(int set, int n) {
  const int turns = mod12(n);
  return ((set << turns) | (set >> (kNotas - turns))) & kAggregate;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int inverted_set(int set, int n) {
  return transposed_set(multiplied_set(set, -1), n);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int multiplied_set(int set, int m) {
  int image = 0;
  for (int p = 0; p < kNotas; ++p) {
    if ((set & (1 << p)) != 0) image |= 1 << mod12(m * p);
  }
  return image;
}

int normal_order(int set, int* notes) {
  // The rotation that begins on p, moved to 0, is the set moved down by p.
  // Compared from its highest note down, Rahn's rule is the smaller number.
  int first = -1;
  int best = 0;
  for (int p = 0; p < kNotas; ++p) {
    if ((set & (1 << p)) == 0) continue;
    const int rotation = transposed_set(set, -p);
    if (first < 0 || rotation < best) {
      first = p;
      best = rotation;
    }
  }
  int count = 0;
  for (int step = 0; step < kNotas; ++step) {
    if ((best & (1 << step)) != 0) notes[count++] = mod12(first + step);
  }
  return count;
}

void interval_vector(int set, int* vector) {
  // The notes that have another note k semitones above them; a tritone is
  // found from both of its notes.
  for (int k = 1; k <= kIntervalClasses; ++k) {
    vector[k - 1] = set_size(set & transposed_set(set, k));
  }
  vector[kIntervalClasses - 1] /= 2;
}

int transpositions_keeping(int set) {
  int levels = 0;
  for (int n = 0; n < kNotas; ++n) {
    if (transposed_set(set, n) == set) levels |= 1 << n;
  }
  return levels;
}

int inversions_keeping(int set) {
  int levels = 0;
  for (int n = 0; n < kNotas; ++n) {
    if (inverted_set(set, n) == set) levels |= 1 << n;
  }
  return levels;
}

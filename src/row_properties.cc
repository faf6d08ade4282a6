#include "row_properties.h"

#include "analysis.h"
#include "operations.h"
#include "pitch_class_set.h"

// Each property counts the rows that begin with a given prefix (0 and
// `length` - 1 more different notes) and have it; the i-th row is then found
// note by note, each time taking the smallest next note under which the
// count reaches past i.

namespace {

constexpr int kHalf = kNotas / 2;
constexpr int kAll = (1 << kNotas) - 1;

int factorial(int n) { return n <= 1 ? 1 : n * factorial(n - 1); }

bool has(int set, int p) { return (set & (1 << p)) != 0; }

// All-interval rows, tried interval by interval, each one not used yet and
// leading to a note not used yet: some 160,000 rows begun. The intervals 1 to
// 11 add up to 66, so every such row ends on its first note's tritone, which
// is left for last.
constexpr int kTritone = kHalf;

// The rows that go on from `last` with these notes and intervals used.
int all_interval_rows(int last, int notes, int intervals) {
  const int free = kAll & ~notes;
  const int to_end = 1 << ((kTritone - last + kNotas) % kNotas);
  // Bit i of `next` for each interval i still unused that leads to a note
  // still unused: the free notes turned to count from `last`.
  int next = ((free | (free << kNotas)) >> last) & kAll & ~intervals & ~1;
  if (free == 1 << kTritone) return (next & to_end) != 0 ? 1 : 0;
  next &= ~to_end;
  int count = 0;
  for (; next != 0; next &= next - 1) {
    const int interval = __builtin_ctz(static_cast<unsigned>(next));
    const int note = (last + interval) % kNotas;
    count += all_interval_rows(note, notes | (1 << note),
                               intervals | (1 << interval));
  }
  return count;
}

int all_interval(const int* prefix, int length) {
  int notes = 1;
  int intervals = 0;
  for (int j = 1; j < length; ++j) {
    const int interval = mod12(prefix[j] - prefix[j - 1]);
    if (has(intervals, interval) || has(notes, prefix[j])) return 0;
    if (prefix[j] == kTritone && j != kNotas - 1) return 0;
    notes |= 1 << prefix[j];
    intervals |= 1 << interval;
  }
  return all_interval_rows(prefix[length - 1], notes, intervals);
}

// The combinatorial properties depend on the set of the first six notes
// alone: the rows of one set are its orders times those of the other six.
struct Hexachords {
  int count;
  int sets[462];  // the six-note sets with 0: 11 choose 5
};

Hexachords combinatorial_hexachords(RowProperty property) {
  Hexachords found{};
  for (int set = 1; set <= kAll; set += 2) {  // those with 0
    if (__builtin_popcount(static_cast<unsigned>(set)) != kHalf) continue;
    bool levels[4][kNotas];
    hexachordal_combinatoriality(set, levels);
    if (property == kAllCombinatorial ? all_combinatorial(levels)
                                      : combinatorial_with(levels, kTI)) {
      found.sets[found.count++] = set;
    }
  }
  return found;
}

int combinatorial(const Hexachords& hexachords, const int* prefix, int length) {
  const int begun = pitch_class_set(prefix, length < kHalf ? length : kHalf);
  int sets = 0;
  for (int h = 0; h < hexachords.count; ++h) {
    if ((hexachords.sets[h] & begun) == begun) ++sets;
  }
  if (length >= kHalf) return sets * factorial(kNotas - length);
  return sets * factorial(kHalf - length) * factorial(kHalf);
}

// Rows derived from a trichord: its 48 images, each a trichord in order,
// those that are the same notes in the same order counted once; and, for the
// trichords the prefix does not reach, which can be any image of their notes,
// the images grouped by their notes.
constexpr int kTrichord = 3;
constexpr int kTrichords = kNotas / kTrichord;

struct Images {
  int count;
  int notes[kOperations][kTrichord];
  int sets[kOperations];
  // Each different set of notes, and how many images have it.
  int set_count;
  int distinct[kOperations];
  int times[kOperations];
};

Images images_of(const int* trichord) {
  Images images{};
  int keys[kOperations] = {};
  for (int index = 0; index < kOperations; ++index) {
    int* image = images.notes[images.count];
    apply_operation(operation_at(index), trichord, kTrichord, image);
    const int key = (image[0] * kNotas + image[1]) * kNotas + image[2];
    bool repeated = false;
    for (int i = 0; i < images.count && !repeated; ++i) {
      repeated = keys[i] == key;
    }
    if (repeated) continue;
    const int set = pitch_class_set(image, kTrichord);
    keys[images.count] = key;
    images.sets[images.count++] = set;
    int s = 0;
    while (s < images.set_count && images.distinct[s] != set) ++s;
    if (s == images.set_count) images.distinct[images.set_count++] = set;
    ++images.times[s];
  }
  return images;
}

// The ways to fill trichords `segment` to 3 with images, given the notes
// used and the prefix they must agree with.
int derived_rows(const Images& images, int segment, int used, const int* prefix,
                 int length) {
  if (segment == kTrichords) return 1;
  int count = 0;
  if (segment * kTrichord >= length) {
    for (int s = 0; s < images.set_count; ++s) {
      const int set = images.distinct[s];
      if ((set & used) != 0) continue;
      count += images.times[s] *
               derived_rows(images, segment + 1, used | set, prefix, length);
    }
    return count;
  }
  for (int i = 0; i < images.count; ++i) {
    if ((images.sets[i] & used) != 0) continue;
    bool agrees = true;
    for (int k = 0; k < kTrichord && agrees; ++k) {
      const int at = segment * kTrichord + k;
      agrees = at >= length || prefix[at] == images.notes[i][k];
    }
    if (agrees) {
      count += derived_rows(images, segment + 1, used | images.sets[i], prefix,
                            length);
    }
  }
  return count;
}

int trichord_derived(const int* prefix, int length) {
  int count = 0;
  int trichord[kTrichord] = {prefix[0], prefix[1], 0};
  for (trichord[2] = 0; trichord[2] < kNotas; ++trichord[2]) {
    const int set = pitch_class_set(trichord, kTrichord);
    if (__builtin_popcount(static_cast<unsigned>(set)) != kTrichord) continue;
    if (length > 2 && prefix[2] != trichord[2]) continue;
    count += derived_rows(images_of(trichord), 1, set, prefix, length);
  }
  return count;
}

// The rows of a kind that the inversion about 0 keeps (all-interval and
// derived rows are: each interval turns into its complement, each operation
// between trichords into another), counted for prefixes of two notes or
// more; those that begin 0, a are as many as those that begin 0, -a, so half
// of the first step is worked out, once.
class Mirrored {
 public:
  explicit Mirrored(int (*count)(const int* prefix, int length))
      : count_(count) {}

  int operator()(const int* prefix, int length) {
    if (length > 2) return count_(prefix, length);
    if (length == 2) return beginning(prefix[1]);
    int count = 0;
    for (int second = 1; second < kNotas; ++second) count += beginning(second);
    return count;
  }

 private:
  int beginning(int second) {
    const int low = second <= kHalf ? second : kNotas - second;
    if (second_[low] == -1) {
      const int prefix[] = {0, low};
      second_[low] = count_(prefix, 2);
    }
    return second_[low];
  }

  int (*count_)(const int* prefix, int length);
  // The counts by second note, 1 to 6; -1 until worked out.
  int second_[kHalf + 1] = {-1, -1, -1, -1, -1, -1, -1};
};

// Symmetric rows. A retrograde operation whose note map g is an involution
// without fixed points (R T6, and R TnI for odd n) keeps the rows whose note
// 12 - j is g of note j + 1; no other operation besides T0 keeps any row. No
// row is kept by two of them, since the two together would be an operation
// without retrograde that keeps it: so the counts add up.
int kept_by(Operation operation, const int* prefix, int length) {
  int g[kNotas];
  for (int p = 0; p < kNotas; ++p) {
    apply_operation({operation.kind == kRT ? kT : kTI, operation.n}, &p, 1,
                    &g[p]);
    if (g[p] == p) return 0;
  }
  for (int p = 0; p < kNotas; ++p) {
    if (g[g[p]] != p) return 0;
  }
  // The prefix and the notes it fixes at the mirrored places.
  int row[kNotas];
  int placed = 0;
  int notes = 0;
  for (int j = 0; j < kNotas; ++j) row[j] = -1;
  for (int j = 0; j < length; ++j) {
    const int mirror = kNotas - 1 - j;
    const int pair[2][2] = {{j, prefix[j]}, {mirror, g[prefix[j]]}};
    for (const auto& [at, note] : pair) {
      if (row[at] == note) continue;
      if (row[at] != -1 || has(notes, note)) return 0;
      row[at] = note;
      notes |= 1 << note;
      ++placed;
    }
  }
  // The pairs of places still empty take the pairs of notes still unused,
  // in any order and either way round.
  const int pairs = (kNotas - placed) / 2;
  return factorial(pairs) * (1 << pairs);
}

int symmetric(const int* prefix, int length) {
  int count = 0;
  for (int index = 0; index < kOperations; ++index) {
    const Operation operation = operation_at(index);
    if (operation.kind == kRT || operation.kind == kRTI) {
      count += kept_by(operation, prefix, length);
    }
  }
  return count;
}

// Counts the rows with `property` that begin with the prefix.
struct Counter {
  RowProperty property;
  Hexachords hexachords;
  Mirrored all_intervals{all_interval};
  Mirrored derived{trichord_derived};

  explicit Counter(RowProperty p) : property(p), hexachords{} {
    if (p == kAllCombinatorial || p == kInversionallyCombinatorial) {
      hexachords = combinatorial_hexachords(p);
    }
  }

  int operator()(const int* prefix, int length) {
    switch (property) {
      case kAllInterval:
        return all_intervals(prefix, length);
      case kAllCombinatorial:
      case kInversionallyCombinatorial:
        return combinatorial(hexachords, prefix, length);
      case kTrichordDerived:
        return derived(prefix, length);
      case kSymmetric:
        return symmetric(prefix, length);
    }
    return 0;
  }
};

}  // namespace

int count_rows(RowProperty property) {
  const int start[] = {0};
  Counter count(property);
  return count(start, 1);
}

void nth_row(RowProperty property, int index, int* out) {
  Counter count(property);
  int used = 1;
  out[0] = 0;
  for (int k = 1; k < kNotas; ++k) {
    for (int note = 0; note < kNotas; ++note) {
      if (has(used, note)) continue;
      out[k] = note;
      const int rows = count(out, k + 1);
      if (index < rows) {
        used |= 1 << note;
        break;
      }
      index -= rows;
    }
  }
}

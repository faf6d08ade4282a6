#include "set_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pitch_class.h"
#include "pitch_class_set.h"

namespace {

using Notes = std::vector<int>;

// The published table of every set class (tests/data/set-classes-all.tsv):
// by Forte's name, the prime form by Rahn's rule and by Forte's, and the
// interval-class vector.
// (cppcheck does not follow the members through structured bindings.)
struct Published {
  // cppcheck-suppress unusedStructMember
  Notes rahn;
  Notes forte;
  // cppcheck-suppress unusedStructMember
  Notes vector;
  // cppcheck-suppress unusedStructMember
  std::string z;
  std::string complement;
};

Notes numbers(const std::string& text) {
  std::istringstream in(text);
  Notes out;
  for (int x = 0; in >> x;) out.push_back(x);
  return out;
}

std::map<std::string, Published> published() {
  std::ifstream file(DODECA_TESTS_DATA "/set-classes-all.tsv");
  std::map<std::string, Published> table;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("forte\t", 0) == 0)
      continue;
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
      fields.push_back(field);
    fields.resize(6);
    table[fields[0]] = {numbers(fields[1]), numbers(fields[2]),
                        numbers(fields[3]), fields[4], fields[5]};
  }
  return table;
}

int mod12(int x) { return ((x % kNotas) + kNotas) % kNotas; }

// Every ordering of a set's images under the 24 Tn and TnI that begins on
// one of its notes and goes up, moved to begin on 0.
std::vector<Notes> candidates(const Notes& set) {
  std::vector<Notes> out;
  for (int n = 0; n < kNotas; ++n) {
    for (const bool inverted : {false, true}) {
      Notes image;
      for (int x : set) image.push_back(mod12(inverted ? n - x : n + x));
      std::sort(image.begin(), image.end());
      for (std::size_t r = 0; r < image.size(); ++r) {
        Notes turned;
        for (std::size_t k = 0; k < image.size(); ++k) {
          turned.push_back(mod12(image[(r + k) % image.size()] - image[r]));
        }
        out.push_back(turned);
      }
    }
  }
  return out;
}

// Rahn's rule: the smallest span, then the smallest interval from the first
// note to the last but one, and so on: the orderings compared from the end.
Notes rahn(const Notes& set) {
  std::vector<Notes> all = candidates(set);
  return *std::min_element(all.begin(), all.end(),
                           [](const Notes& a, const Notes& b) {
                             return std::lexicographical_compare(
                                 a.rbegin(), a.rend(), b.rbegin(), b.rend());
                           });
}

// Forte's rule: the smallest span, then the smallest intervals from the
// first note, left to right.
Notes forte(const Notes& set) {
  std::vector<Notes> all = candidates(set);
  return *std::min_element(all.begin(), all.end(),
                           [](const Notes& a, const Notes& b) {
                             if (a.back() != b.back())
                               return a.back() < b.back();
                             return a < b;
                           });
}

// How many pairs of notes span each interval class, 1 to 6.
Notes vector_of(const Notes& set) {
  Notes counts(6, 0);
  for (std::size_t i = 0; i < set.size(); ++i) {
    for (std::size_t j = i + 1; j < set.size(); ++j) {
      const int d = mod12(set[j] - set[i]);
      ++counts[std::min(d, kNotas - d) - 1];
    }
  }
  return counts;
}

Notes members(int bits) {
  Notes out;
  for (int p = 0; p < kNotas; ++p) {
    if ((bits & (1 << p)) != 0) out.push_back(p);
  }
  return out;
}

// The published table holds what the two rules and a count of pairs give
// for every one of the 4,095 sets, each in one class; its Z pairs share a
// vector and no other classes of one size do; complements are each other's.
TEST(SetClasses, ThePublishedTableAgainstABruteForceOverEverySet) {
  const std::map<std::string, Published> table = published();
  ASSERT_EQ(table.size(), 223U);
  std::map<Notes, std::string> by_prime;
  std::vector<int> by_size(kNotas + 1, 0);
  for (const auto& [name, c] : table) {
    by_prime[c.rahn] = name;
    ++by_size[c.rahn.size()];
    EXPECT_EQ(rahn(c.rahn), c.rahn) << name;
    EXPECT_EQ(forte(c.rahn), c.forte) << name;
    EXPECT_EQ(vector_of(c.rahn), c.vector) << name;
  }
  EXPECT_EQ(by_size,
            (std::vector<int>{0, 1, 6, 12, 29, 38, 50, 38, 29, 12, 6, 1, 1}));
  for (int bits = 1; bits < (1 << kNotas); ++bits) {
    const Notes set = members(bits);
    ASSERT_EQ(by_prime.count(rahn(set)), 1U) << bits;
    const Published& c = table.at(by_prime.at(rahn(set)));
    EXPECT_EQ(forte(set), c.forte) << bits;
    const Notes rest = members(((1 << kNotas) - 1) & ~bits);
    if (!rest.empty()) {
      EXPECT_EQ(by_prime.at(rahn(rest)), c.complement) << bits;
    }
  }
  for (const auto& [name, c] : table) {
    for (const auto& [other, d] : table) {
      if (other == name || d.rahn.size() != c.rahn.size()) continue;
      EXPECT_EQ(c.vector == d.vector, c.z == other) << name << " " << other;
    }
  }
  // The six classes where the rules differ.
  std::set<std::string> differ;
  for (const auto& [name, c] : table) {
    if (c.rahn != c.forte) differ.insert(name);
  }
  EXPECT_EQ(differ, (std::set<std::string>{"5-20", "6-Z29", "6-31", "7-Z18",
                                           "7-20", "8-26"}));
}

// The program's classes are the published ones, by name and by Rahn's prime
// form, by size and in Forte's order.
TEST(SetClasses, TheProgramsTableIsThePublishedOne) {
  const std::map<std::string, Published> table = published();
  // Forte's order: by the number after the size, Z or not.
  auto number = [](const std::string& name) {
    return std::stoi(name.substr(
        name.find('-') + (name.find('Z') == std::string::npos ? 1 : 2)));
  };
  for (int size = 1; size <= kNotas; ++size) {
    int count = 7;
    const SetClass* classes = set_classes(size, &count);
    std::vector<std::string> names;
    for (int c = 0; c < count; ++c) {
      const std::string name = classes[c].forte;
      names.push_back(name);
      ASSERT_EQ(table.count(name), 1U) << name;
      EXPECT_EQ(classes[c].size, size) << name;
      EXPECT_EQ(members(classes[c].prime), table.at(name).rahn) << name;
    }
    std::vector<std::string> expected;
    for (const auto& [name, c] : table) {
      if (static_cast<int>(c.rahn.size()) == size) expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end(),
              [&](const std::string& a, const std::string& b) {
                return number(a) < number(b);
              });
    EXPECT_EQ(names, expected);
  }
  for (const int size : {0, 13}) {
    int count = 7;
    EXPECT_EQ(set_classes(size, &count), nullptr);
    EXPECT_EQ(count, 0);
  }
}

// Rahn's normal order written plainly: of the rotations of the notes going
// up, the one whose intervals from its first note compare smallest from the
// end; of equal ones, the one beginning lowest.
Notes normal(const Notes& set) {
  Notes best;
  Notes best_from_first;
  for (std::size_t r = 0; r < set.size(); ++r) {
    Notes turned;
    Notes from_first;
    for (std::size_t k = 0; k < set.size(); ++k) {
      turned.push_back(set[(r + k) % set.size()]);
      from_first.push_back(mod12(turned.back() - turned.front()));
    }
    if (best.empty() || std::lexicographical_compare(
                            from_first.rbegin(), from_first.rend(),
                            best_from_first.rbegin(), best_from_first.rend())) {
      best = turned;
      best_from_first = from_first;
    }
  }
  return best;
}

// Every one of the 4,095 sets: its class, both prime forms, its normal
// order, its vector, the Tn and TnI that keep it and its M5 image, each
// against the brute force or the published table; the class of its
// complement and its Z-related class against the table's.
TEST(SetClasses, EverySetDescribedAsTheRulesAndTheTableHaveIt) {
  const std::map<std::string, Published> table = published();
  for (int bits = 1; bits < (1 << kNotas); ++bits) {
    const Notes set = members(bits);
    Notes listed(kNotas);
    listed.resize(static_cast<std::size_t>(set_notes(bits, listed.data())));
    EXPECT_EQ(listed, set) << bits;
    const int c = set_class(bits);
    ASSERT_GE(c, 0) << bits;
    const std::string name = kSetClasses[c].forte;
    const Published& published_class = table.at(name);
    EXPECT_EQ(published_class.rahn, rahn(set)) << bits;
    EXPECT_EQ(members(prime_form(bits)), rahn(set)) << bits;
    EXPECT_EQ(members(forte_prime_form(bits)), forte(set)) << bits;
    Notes order(kNotas);
    order.resize(static_cast<std::size_t>(normal_order(bits, order.data())));
    EXPECT_EQ(order, normal(set)) << bits;
    Notes vector(kIntervalClasses);
    interval_vector(bits, vector.data());
    EXPECT_EQ(vector, vector_of(set)) << bits;
    int t = 0;
    int ti = 0;
    for (int n = 0; n < kNotas; ++n) {
      Notes moved;
      Notes mirrored;
      for (const int p : set) {
        moved.push_back(mod12(p + n));
        mirrored.push_back(mod12(n - p));
      }
      std::sort(moved.begin(), moved.end());
      std::sort(mirrored.begin(), mirrored.end());
      if (moved == set) t |= 1 << n;
      if (mirrored == set) ti |= 1 << n;
    }
    EXPECT_EQ(transpositions_keeping(bits), t) << bits;
    EXPECT_EQ(inversions_keeping(bits), ti) << bits;
    Notes m5;
    for (const int p : set) m5.push_back(mod12(5 * p));
    std::sort(m5.begin(), m5.end());
    EXPECT_EQ(members(multiplied_set(bits, 5)), m5) << bits;
    if (bits == (1 << kNotas) - 1) {
      EXPECT_EQ(complement_class(c), -1);
    } else {
      EXPECT_EQ(kSetClasses[complement_class(c)].forte,
                published_class.complement)
          << bits;
    }
    const int z = z_related_class(c);
    EXPECT_EQ(z < 0 ? "" : kSetClasses[z].forte, published_class.z) << bits;
    EXPECT_EQ(set_class_named(name.c_str()), c);
  }
  EXPECT_EQ(set_class(0), -1);
  EXPECT_EQ(set_class_named("4-15"), -1);
  EXPECT_EQ(set_class_named(""), -1);
}

// The six classes where the two rules part, and one where they agree.
TEST(SetClasses, RahnsAndFortesPrimeFormsWhereTheyDiffer) {
  const struct {
    const char* forte;
    Notes rahn;
    Notes forte_rule;
  } cases[] = {
      {"5-20", {0, 1, 5, 6, 8}, {0, 1, 3, 7, 8}},
      {"6-Z29", {0, 2, 3, 6, 7, 9}, {0, 1, 3, 6, 8, 9}},
      {"6-31", {0, 1, 4, 5, 7, 9}, {0, 1, 3, 5, 8, 9}},
      {"7-Z18", {0, 1, 4, 5, 6, 7, 9}, {0, 1, 2, 3, 5, 8, 9}},
      {"7-20", {0, 1, 2, 5, 6, 7, 9}, {0, 1, 2, 4, 7, 8, 9}},
      {"8-26", {0, 1, 3, 4, 5, 7, 8, 10}, {0, 1, 2, 4, 5, 7, 9, 10}},
      {"4-Z15", {0, 1, 4, 6}, {0, 1, 4, 6}},
  };
  for (const auto& c : cases) {
    const int index = set_class_named(c.forte);
    ASSERT_GE(index, 0) << c.forte;
    // From the other rule's form, moved up a fifth.
    int set = 0;
    for (const int p : c.forte_rule) set |= 1 << mod12(p + 7);
    EXPECT_EQ(set_class(set), index) << c.forte;
    EXPECT_EQ(members(prime_form(set)), c.rahn) << c.forte;
    EXPECT_EQ(members(forte_prime_form(set)), c.forte_rule) << c.forte;
  }
}

// Any level, as the contract says, not only 0 to 11.
TEST(SetClasses, SetsMovedByAnyLevel) {
  const int one = 1 << 1;
  EXPECT_EQ(transposed_set(one, 13), 1 << 2);
  EXPECT_EQ(transposed_set(one, -1), 1 << 0);
  EXPECT_EQ(inverted_set(one, 3), 1 << 2);
  EXPECT_EQ(inverted_set(one, 15), 1 << 2);
  EXPECT_EQ(inverted_set(one, -10), 1 << 1);
  EXPECT_EQ(multiplied_set(one, 17), 1 << 5);
  EXPECT_EQ(multiplied_set(one, -7), 1 << 5);
}

}  // namespace

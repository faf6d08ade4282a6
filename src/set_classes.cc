// The set classes of three, four and six notes: Forte's names (Allen Forte,
// The Structure of Atonal Music, 1973) and Rahn's prime forms, the same as
// Forte's for three and four notes and as also tabled in music21's chord
// tables. Each of the 220 three-note, 495 four-note and 924 six-note sets
// falls in exactly one class under transposition and inversion (checked by
// the tests).
#include "set_classes.h"

#include "operations.h"

const SetClass kTrichords[kTrichordClasses] = {
    {"3-1", {0, 1, 2}},  {"3-2", {0, 1, 3}},  {"3-3", {0, 1, 4}},
    {"3-4", {0, 1, 5}},  {"3-5", {0, 1, 6}},  {"3-6", {0, 2, 4}},
    {"3-7", {0, 2, 5}},  {"3-8", {0, 2, 6}},  {"3-9", {0, 2, 7}},
    {"3-10", {0, 3, 6}}, {"3-11", {0, 3, 7}}, {"3-12", {0, 4, 8}},
};

const SetClass kTetrachords[kTetrachordClasses] = {
    {"4-1", {0, 1, 2, 3}},  {"4-2", {0, 1, 2, 4}},   {"4-3", {0, 1, 3, 4}},
    {"4-4", {0, 1, 2, 5}},  {"4-5", {0, 1, 2, 6}},   {"4-6", {0, 1, 2, 7}},
    {"4-7", {0, 1, 4, 5}},  {"4-8", {0, 1, 5, 6}},   {"4-9", {0, 1, 6, 7}},
    {"4-10", {0, 2, 3, 5}}, {"4-11", {0, 1, 3, 5}},  {"4-12", {0, 2, 3, 6}},
    {"4-13", {0, 1, 3, 6}}, {"4-14", {0, 2, 3, 7}},  {"4-Z15", {0, 1, 4, 6}},
    {"4-16", {0, 1, 5, 7}}, {"4-17", {0, 3, 4, 7}},  {"4-18", {0, 1, 4, 7}},
    {"4-19", {0, 1, 4, 8}}, {"4-20", {0, 1, 5, 8}},  {"4-21", {0, 2, 4, 6}},
    {"4-22", {0, 2, 4, 7}}, {"4-23", {0, 2, 5, 7}},  {"4-24", {0, 2, 4, 8}},
    {"4-25", {0, 2, 6, 8}}, {"4-26", {0, 3, 5, 8}},  {"4-27", {0, 2, 5, 8}},
    {"4-28", {0, 3, 6, 9}}, {"4-Z29", {0, 1, 3, 7}},
};

const SetClass kHexachords[kHexachordClasses] = {
    {"6-1", {0, 1, 2, 3, 4, 5}},   {"6-2", {0, 1, 2, 3, 4, 6}},
    {"6-Z3", {0, 1, 2, 3, 5, 6}},  {"6-Z4", {0, 1, 2, 4, 5, 6}},
    {"6-5", {0, 1, 2, 3, 6, 7}},   {"6-Z6", {0, 1, 2, 5, 6, 7}},
    {"6-7", {0, 1, 2, 6, 7, 8}},   {"6-8", {0, 2, 3, 4, 5, 7}},
    {"6-9", {0, 1, 2, 3, 5, 7}},   {"6-Z10", {0, 1, 3, 4, 5, 7}},
    {"6-Z11", {0, 1, 2, 4, 5, 7}}, {"6-Z12", {0, 1, 2, 4, 6, 7}},
    {"6-Z13", {0, 1, 3, 4, 6, 7}}, {"6-14", {0, 1, 3, 4, 5, 8}},
    {"6-15", {0, 1, 2, 4, 5, 8}},  {"6-16", {0, 1, 4, 5, 6, 8}},
    {"6-Z17", {0, 1, 2, 4, 7, 8}}, {"6-18", {0, 1, 2, 5, 7, 8}},
    {"6-Z19", {0, 1, 3, 4, 7, 8}}, {"6-20", {0, 1, 4, 5, 8, 9}},
    {"6-21", {0, 2, 3, 4, 6, 8}},  {"6-22", {0, 1, 2, 4, 6, 8}},
    {"6-Z23", {0, 2, 3, 5, 6, 8}}, {"6-Z24", {0, 1, 3, 4, 6, 8}},
    {"6-Z25", {0, 1, 3, 5, 6, 8}}, {"6-Z26", {0, 1, 3, 5, 7, 8}},
    {"6-27", {0, 1, 3, 4, 6, 9}},  {"6-Z28", {0, 1, 3, 5, 6, 9}},
    {"6-Z29", {0, 2, 3, 6, 7, 9}}, {"6-30", {0, 1, 3, 6, 7, 9}},
    {"6-31", {0, 1, 4, 5, 7, 9}},  {"6-32", {0, 2, 4, 5, 7, 9}},
    {"6-33", {0, 2, 3, 5, 7, 9}},  {"6-34", {0, 1, 3, 5, 7, 9}},
    {"6-35", {0, 2, 4, 6, 8, 10}}, {"6-Z36", {0, 1, 2, 3, 4, 7}},
    {"6-Z37", {0, 1, 2, 3, 4, 8}}, {"6-Z38", {0, 1, 2, 3, 7, 8}},
    {"6-Z39", {0, 2, 3, 4, 5, 8}}, {"6-Z40", {0, 1, 2, 3, 5, 8}},
    {"6-Z41", {0, 1, 2, 3, 6, 8}}, {"6-Z42", {0, 1, 2, 3, 6, 9}},
    {"6-Z43", {0, 1, 2, 5, 6, 8}}, {"6-Z44", {0, 1, 2, 5, 6, 9}},
    {"6-Z45", {0, 2, 3, 4, 6, 9}}, {"6-Z46", {0, 1, 2, 4, 6, 9}},
    {"6-Z47", {0, 1, 2, 4, 7, 9}}, {"6-Z48", {0, 1, 2, 5, 7, 9}},
    {"6-Z49", {0, 1, 3, 4, 7, 9}}, {"6-Z50", {0, 1, 4, 6, 7, 9}},
};

int pitch_class_set(const int* notes, int length) {
  int set = 0;
  for (int j = 0; j < length; ++j) set |= 1 << notes[j];
  return set;
}

const SetClass* set_classes(int length, int* count) {
  switch (length) {
    case 3:
      *count = kTrichordClasses;
      return kTrichords;
    case 4:
      *count = kTetrachordClasses;
      return kTetrachords;
    case 6:
      *count = kHexachordClasses;
      return kHexachords;
    default:
      *count = 0;
      return nullptr;
  }
}

// A set and a level, as in the declaration.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int transposed_set(int set, int n) {
  const int turns = mod12(n);
  return ((set << turns) | (set >> (kNotas - turns))) & ((1 << kNotas) - 1);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int inverted_set(int set, int n) {
  int mirror = 0;
  for (int p = 0; p < kNotas; ++p) {
    if ((set & (1 << p)) != 0) mirror |= 1 << mod12(-p);
  }
  return transposed_set(mirror, n);
}

int set_class(const int* notes, int length) {
  // Some Tn or TnI takes the notes to the prime form of their class, and to
  // no other: a retrograde changes no set.
  const int set = pitch_class_set(notes, length);
  int images[2 * kNotas];
  for (int n = 0; n < kNotas; ++n) {
    images[n] = transposed_set(set, n);
    images[kNotas + n] = inverted_set(set, n);
  }
  int count = 0;
  const SetClass* classes = set_classes(length, &count);
  for (int c = 0; c < count; ++c) {
    const int prime = pitch_class_set(classes[c].prime_form, length);
    for (const int image : images) {
      if (image == prime) return c;
    }
  }
  return -1;
}

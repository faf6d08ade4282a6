// The 50 set classes of six notes: Forte's names and Rahn's prime forms.
// Each of the 924 six-note sets falls in exactly one class under
// transposition and inversion (checked by the tests).
#include "hexachords.h"

#include "operations.h"

const Hexachord kHexachords[kHexachordClasses] = {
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

int hexachord_class(const int* notes) {
  int primes[kHexachordClasses];
  for (int c = 0; c < kHexachordClasses; ++c) {
    primes[c] = pitch_class_set(kHexachords[c].prime_form, 6);
  }
  // Some Tn or TnI takes the notes to the prime form of their class, and to
  // no other: a retrograde changes no set.
  for (int index = 0; index < 2 * kNotas; ++index) {
    int image[6];
    apply_operation(operation_at(index), notes, 6, image);
    const int set = pitch_class_set(image, 6);
    for (int c = 0; c < kHexachordClasses; ++c) {
      if (set == primes[c]) return c;
    }
  }
  return -1;
}

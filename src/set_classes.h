// Every set class of 1 to 12 notes under transposition and inversion, with
// Forte's name, and the class of any set: its prime form by Rahn's rule and
// by Forte's, its Z-related class and its complement's. Pure: no input or
// output.
#ifndef DODECA_SET_CLASSES_H_
#define DODECA_SET_CLASSES_H_

/// 1, 6, 12, 29, 38, 50, 38, 29, 12, 6, 1 and 1 classes of 1 to 12 notes.
constexpr int kSetClassCount = 223;

struct SetClass {
  const char* forte;
  int size;
  // Rahn's prime form, as a set (bit p for p).
  int prime;
};

/// By size, then in Forte's order: 1-1, 2-1 to 2-6, 3-1 to 3-12, ..., 12-1.
extern const SetClass kSetClasses[kSetClassCount];

/// The classes of `size` notes, 1 to 12, and how many there are in `count`;
/// null and 0 for any other size.
const SetClass* set_classes(int size, int* count);

/// The prime form of a non-empty set's class, as a set: the most compact of
/// its images under the 24 Tn and TnI, moved to begin on 0, by Rahn's rule
/// (the smallest span, then the smallest interval from 0 to the last note
/// but one, then to the last but two, ...) or by Forte's (the smallest span,
/// then the smallest intervals from 0, left to right). The two differ for
/// six classes: 5-20, 6-Z29, 6-31, 7-Z18, 7-20 and 8-26.
int prime_form(int set);
int forte_prime_form(int set);

/// The index in kSetClasses of a non-empty set's class; -1 for the empty
/// set.
int set_class(int set);

/// The index of the class with Forte's name `forte` ("4-Z15"), or -1.
int set_class_named(const char* forte);

/// The index of the other class of the same size with the same interval
/// vector, or -1; of the class of the notes a set of class `index` leaves
/// out, or -1 for the aggregate.
int z_related_class(int index);
int complement_class(int index);

#endif  // DODECA_SET_CLASSES_H_

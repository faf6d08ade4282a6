// The set classes of three, four and six notes (Forte's names, Rahn's prime
// forms) and the class of any such segment of a row. Pure: no input or
// output.
#ifndef DODECA_SET_CLASSES_H_
#define DODECA_SET_CLASSES_H_

constexpr int kTrichordClasses = 12;
constexpr int kTetrachordClasses = 29;
constexpr int kHexachordClasses = 50;

/// The longest segment with a class here.
constexpr int kLongestSegment = 6;

struct SetClass {
  const char* forte;
  // As many notes as the class has; the rest are 0.
  int prime_form[kLongestSegment];
};

/// In Forte's order: 3-1 to 3-12, 4-1 to 4-Z29, 6-1 to 6-Z50.
extern const SetClass kTrichords[kTrichordClasses];
extern const SetClass kTetrachords[kTetrachordClasses];
extern const SetClass kHexachords[kHexachordClasses];

/// The `length` pitch classes of `notes` as a set: bit p set for each p.
int pitch_class_set(const int* notes, int length);

/// A set moved by Tn (each p to p + n) and by TnI (each p to n - p).
int transposed_set(int set, int n);
int inverted_set(int set, int n);

/// The classes of `length` notes (3, 4 or 6), and how many there are in
/// `count`; null for any other length.
const SetClass* set_classes(int length, int* count);

/// The index, among the classes of `length` notes (3, 4 or 6), of the class
/// of `length` different pitch classes in any order: the one whose prime form
/// some Tn or TnI takes them to.
int set_class(const int* notes, int length);

#endif  // DODECA_SET_CLASSES_H_

// The 50 set classes of six notes, by Forte's name and Rahn's prime form,
// and the class of any six notes. Pure: no input or output.
#ifndef DODECA_HEXACHORDS_H_
#define DODECA_HEXACHORDS_H_

constexpr int kHexachordClasses = 50;

struct Hexachord {
  const char* forte;
  int prime_form[6];
};

/// In Forte's order, 6-1 to 6-50.
extern const Hexachord kHexachords[kHexachordClasses];

/// The `length` pitch classes of `notes` as a set: bit p set for each p.
int pitch_class_set(const int* notes, int length);

/// The index in kHexachords of the class of six different pitch classes, in
/// any order: the one whose prime form some Tn or TnI takes them to.
int hexachord_class(const int* notes);

#endif  // DODECA_HEXACHORDS_H_

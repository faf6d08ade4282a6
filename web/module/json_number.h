// An integer written into JSON text without printf, which the module that
// searches scores would otherwise carry, floating point and all, for this
// alone.
#ifndef DODECA_JSON_NUMBER_H_
#define DODECA_JSON_NUMBER_H_

#include <cstdint>
#include <string>

/// Appends `value` to `out` in decimal.
inline void append_number(std::string& out, std::int64_t value) {
  char digits[24];
  int count = 0;
  std::uint64_t left = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                 : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + left % 10);
    left /= 10;
  } while (left != 0);
  if (value < 0) out += '-';
  while (count > 0) out += digits[--count];
}

#endif  // DODECA_JSON_NUMBER_H_

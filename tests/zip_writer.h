// Zip archives written for the tests, as a zip tool writes them (each
// entry deflated by zlib or stored, with its checksum), or with the size
// their directory says made up: the .mxl reader's tests and the fuzzer's
// first scores.
#ifndef DODECA_TESTS_ZIP_WRITER_H_
#define DODECA_TESTS_ZIP_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

/// An entry: its name, its data, whether deflated, and the size the
/// directory says (its own, unless given).
struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = true;
  int64_t said = -1;
};

/// The zip of `entries`, in order.
Bytes zip(const std::vector<ZipEntry>& entries);

#endif  // DODECA_TESTS_ZIP_WRITER_H_

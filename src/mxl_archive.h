// A compressed MusicXML file (.mxl): a zip whose META-INF/container.xml
// names the score inside it; the score's bytes taken out, inflated with
// zlib, no more than a limit whatever the zip says of their size, and
// checked against their checksum.
// Pure: bytes in, bytes out.
#ifndef DODECA_MXL_ARCHIVE_H_
#define DODECA_MXL_ARCHIVE_H_

#include <cstddef>
#include <string>

/// Why no score came out: the zip damaged or incomplete (its directory,
/// an entry, its data, or a file the container names that is not there),
/// a score that would inflate past the limit, a container that names no
/// score, or a container that declares entities of its own.
enum MxlFault {
  kMxlRead,
  kMxlDamaged,
  kMxlTooLarge,
  kMxlNoScore,
  kMxlEntities
};

struct MxlScore {
  MxlFault fault = kMxlRead;
  std::string bytes;
};

/// The score in the `size` bytes at `bytes`, at most `largest` bytes once
/// inflated.
MxlScore read_mxl(const unsigned char* bytes, std::size_t size,
                  std::size_t largest);

#endif  // DODECA_MXL_ARCHIVE_H_

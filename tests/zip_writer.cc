/*
 * Builds a zip archive in memory. Each entry's local header and stored data go to the output while
 * a matching central header is built aside, and the end record then points at that directory. Data
 * is raw-deflated through zlib when the entry asks. The CRC is always taken from the original
 * data, and the size from that data unless `said` overrides it.
 */
#include "zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the low Size bytes of value little-endian, as zip fields are stored: put<2> of 0x1234
// pushes 0x34, then 0x12.
template <int Size>
void put(Bytes* out, uint32_t value) {
  for (int i = 0; i < Size; ++i)
    out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::string deflated(const std::string& data) {
  z_stream stream{};
  // Negative window bits make zlib emit raw deflate with no zlib header or trailer, the form zip's
  // method 8 holds.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room enough for one Z_FINISH call to finish the stream, so a single deflate
  // call writes it all and total_out is its length.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

Bytes zip(const std::vector<ZipEntry>& entries) {
  Bytes out;
  Bytes directory;
  for (const ZipEntry& e : entries) {
    const std::string stored = e.deflate ? deflated(e.data) : e.data;
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t size = static_cast<uint32_t>(
        e.said >= 0 ? e.said : static_cast<int64_t>(e.data.size()));
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
              static_cast<uInt>(e.data.size())));
    auto header = [&](Bytes* to, bool central) {
      put<4>(to, central ? 0x02014b50 : 0x04034b50);
      if (central) put<2>(to, 20);
      put<2>(to, 20);
      put<2>(to, 0);
      put<2>(to, e.deflate ? 8 : 0);
      put<4>(to, 0);
      put<4>(to, crc);
      put<4>(to, static_cast<uint32_t>(stored.size()));
      put<4>(to, size);
      put<2>(to, static_cast<uint32_t>(e.name.size()));
      put<2>(to, 0);
      if (central) {
        put<2>(to, 0);
        put<2>(to, 0);
        put<2>(to, 0);
        put<4>(to, 0);
        put<4>(to, offset);
      }
      to->insert(to->end(), e.name.begin(), e.name.end());
    };
    header(&out, false);
    out.insert(out.end(), stored.begin(), stored.end());
    header(&directory, true);
  }
  const uint32_t start = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put<4>(&out, 0x06054b50);
  put<4>(&out, 0);
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<2>(&out, static_cast<uint32_t>(entries.size()));
  put<4>(&out, static_cast<uint32_t>(directory.size()));
  put<4>(&out, start);
  put<2>(&out, 0);
  return out;
}

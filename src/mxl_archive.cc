/*
 * Takes a score out of a zip archive held in memory. read_mxl finds the end-of-directory record by
 * scanning back from the end, walks the central directory into a map from entry name to Entry, and
 * takes out META-INF/container.xml. score_path parses that with expat for the score's path, and
 * take_out then takes out the entry at that path. take_out checks the local header, copies stored
 * data or inflates raw deflate in 64 KiB chunks under the `largest` limit, and verifies the
 * CRC-32; any fault leaves the returned bytes empty.
 */
#include "mxl_archive.h"

#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "xml_entities.h"

namespace {

// Zip record signatures, read little-endian, and the only two compression methods accepted.
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalEntry = 0x04034b50;
constexpr int kStored = 0;
constexpr int kDeflated = 8;

// Reads `bytes` bytes with the first one lowest: 0x50 0x4b read with bytes 2 gives 0x4b50.
uint32_t little_endian(const unsigned char* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// Fields of a central-directory record: packed is the stored length, size the declared inflated
// length, offset where the entry's local header begins.
struct Entry {
  int method;
  uint32_t crc;
  std::size_t packed;
  std::size_t size;
  std::size_t offset;
};

// Whether `data` has the checksum `crc`; `out` emptied if not.
MxlFault checked(const std::string& data, uint32_t crc, std::string* out) {
  uLong sum = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < data.size();) {
    // The data is fed in pieces of at most 2^30 bytes so that each length fits zlib's uInt.
    const uInt part =
        static_cast<uInt>(std::min<std::size_t>(data.size() - at, 1U << 30));
    sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data() + at), part);
    at += part;
  }
  if (static_cast<uint32_t>(sum) == crc) return kMxlRead;
  out->clear();
  return kMxlDamaged;
}

// The entry's data, inflated: at most `largest` bytes, whatever the
// directory says of its size, and as its checksum says.
MxlFault take_out(const unsigned char* bytes, std::size_t size,
                  const Entry& entry, std::size_t largest, std::string* out) {
  // The declared size is only a first check; the loop below caps what inflating actually produces.
  if (entry.size > largest) return kMxlTooLarge;
  const std::size_t local = entry.offset;
  if (local > size || size - local < 30 ||
      little_endian(bytes + local, 4) != kLocalEntry)
    return kMxlDamaged;
  // The local header's 30 fixed bytes are followed by its own name and extra field, whose lengths
  // sit at offsets 26 and 28 and may differ from the directory's.
  const std::size_t from = local + 30 + little_endian(bytes + local + 26, 2) +
                           little_endian(bytes + local + 28, 2);
  // Written as a subtraction so that a huge packed size cannot wrap the sum.
  if (from > size || size - from < entry.packed) return kMxlDamaged;
  if (entry.method == kStored) {
    if (entry.packed > largest) return kMxlTooLarge;
    out->assign(reinterpret_cast<const char*>(bytes + from), entry.packed);
    return checked(*out, entry.crc, out);
  }
  if (entry.method != kDeflated) return kMxlDamaged;
  z_stream stream{};
  // Negative window bits select raw deflate with no zlib header, the form a zip stores.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return kMxlDamaged;
  stream.next_in = const_cast<unsigned char*>(bytes + from);
  stream.avail_in = static_cast<uInt>(entry.packed);
  MxlFault fault = kMxlRead;
  unsigned char chunk[1 << 16];
  for (;;) {
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      fault = kMxlDamaged;
      break;
    }
    const std::size_t made = sizeof chunk - stream.avail_out;
    // Checked before appending, so out never grows past largest.
    if (out->size() + made > largest) {
      fault = kMxlTooLarge;
      break;
    }
    out->append(reinterpret_cast<const char*>(chunk), made);
    if (status == Z_STREAM_END) break;
    // Input spent and nothing more to give: the data is cut short.
    if (stream.avail_in == 0 && made == 0) {
      fault = kMxlDamaged;
      break;
    }
  }
  // Reached on every path after a successful inflateInit2, releasing the stream.
  inflateEnd(&stream);
  if (fault != kMxlRead) {
    out->clear();
    return fault;
  }
  return checked(*out, entry.crc, out);
}

// The container's first rootfile whose media type is none or a MusicXML
// one: its full path, or false.
struct Container {
  // Shared with the expat callback through the parser's user data; once found is set, later
  // rootfiles are ignored.
  XML_Parser parser = nullptr;
  bool found = false;
  bool entities = false;
  std::string path;
  void refuse() { entities = true; }
};

MxlFault score_path(const std::string& xml, std::string* path) {
  Container container;
  container.parser = XML_ParserCreate(nullptr);
  XML_SetUserData(container.parser, &container);
  XML_SetStartElementHandler(
      container.parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* c = static_cast<Container*>(data);
        // A namespace prefix is dropped, so "ns:rootfile" matches as well as "rootfile".
        const char* colon = std::strrchr(name, ':');
        if (c->found ||
            std::strcmp(colon != nullptr ? colon + 1 : name, "rootfile") != 0)
          return;
        const char* type = nullptr;
        const char* full = nullptr;
        for (int i = 0; attributes[i] != nullptr; i += 2) {
          if (std::strcmp(attributes[i], "media-type") == 0)
            type = attributes[i + 1];
          if (std::strcmp(attributes[i], "full-path") == 0)
            full = attributes[i + 1];
        }
        // A missing or empty media type is accepted; any other type must contain "musicxml".
        if (type != nullptr && *type != '\0' &&
            std::strstr(type, "musicxml") == nullptr)
          return;
        c->found = true;
        c->path = full != nullptr ? full : "";
      });
  refuse_declared_entities<Container>(container.parser);
  const XML_Status status = XML_Parse(container.parser, xml.data(),
                                      static_cast<int>(xml.size()), XML_TRUE);
  XML_ParserFree(container.parser);
  // Declared entities are reported ahead of any parse error.
  if (container.entities) return kMxlEntities;
  if (status != XML_STATUS_OK) return kMxlDamaged;
  if (!container.found) return kMxlNoScore;
  *path = container.path;
  return kMxlRead;
}

}  // namespace

MxlScore read_mxl(const unsigned char* bytes, std::size_t size,
                  std::size_t largest) {
  MxlScore score;
  auto damaged = [&](MxlFault fault) {
    score.fault = fault;
    score.bytes.clear();
    return score;
  };
  // The end of the central directory, from the end (after a comment, if
  // any).
  std::size_t end = size;
  // The record is at least 22 bytes and may be followed by a comment of up to 0xffff bytes, so the
  // scan starts 22 bytes before the end and moves back; for size 100 the first offset tried is 78.
  // With fewer than 22 bytes nothing is scanned and the archive counts as damaged.
  for (std::size_t i = size >= 22 ? size - 22 + 1 : 0;
       i-- > 0 && size - 22 - i <= 0xffff;) {
    if (little_endian(bytes + i, 4) == kEndOfDirectory) {
      end = i;
      break;
    }
  }
  if (end == size) return damaged(kMxlDamaged);
  // The entry count is at offset 10 of the record and the directory's start at offset 16.
  const uint32_t count = little_endian(bytes + end + 10, 2);
  std::size_t at = little_endian(bytes + end + 16, 4);
  std::map<std::string, Entry> entries;
  for (uint32_t k = 0; k < count; ++k) {
    // Each directory record has 46 fixed bytes before its name.
    if (at > size || size - at < 46 ||
        little_endian(bytes + at, 4) != kDirectoryEntry)
      return damaged(kMxlDamaged);
    const std::size_t name_length = little_endian(bytes + at + 28, 2);
    if (size - at - 46 < name_length) return damaged(kMxlDamaged);
    const Entry entry{
        static_cast<int>(little_endian(bytes + at + 10, 2)),
        little_endian(bytes + at + 16, 4), little_endian(bytes + at + 20, 4),
        little_endian(bytes + at + 24, 4), little_endian(bytes + at + 42, 4)};
    // emplace keeps the first of several entries with the same name.
    entries.emplace(std::string(reinterpret_cast<const char*>(bytes + at + 46),
                                name_length),
                    entry);
    // Skips the name, the extra field and the comment to reach the next record.
    at += 46 + name_length + little_endian(bytes + at + 30, 2) +
          little_endian(bytes + at + 32, 2);
  }
  auto entry = entries.find("META-INF/container.xml");
  if (entry == entries.end()) return damaged(kMxlDamaged);
  std::string container;
  MxlFault fault = take_out(bytes, size, entry->second, largest, &container);
  if (fault != kMxlRead) return damaged(fault);
  std::string path;
  fault = score_path(container, &path);
  if (fault != kMxlRead) return damaged(fault);
  // The path is matched exactly against directory names; a rootfile without full-path gives an
  // empty path here.
  entry = entries.find(path);
  if (entry == entries.end()) return damaged(kMxlDamaged);
  fault = take_out(bytes, size, entry->second, largest, &score.bytes);
  if (fault != kMxlRead) return damaged(fault);
  return score;
}

// Archive writer for test fixtures.
#include "tools/archive_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Writes the low 16 bits of v at `at`, low byte first. The vector must already hold at least at +
// 2 bytes, because the bytes are overwritten in place and never appended.
void PutU16(std::vector<uint8_t> &out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Stores v as four bytes, lowest first, over bytes that already exist at `at`. Callers size the
// buffer before they call it.
void PutU32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Stores the 64-bit file times as eight bytes, lowest first, over bytes that already exist at
// `at`.
void PutU64(std::vector<uint8_t> &out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rotates the byte right by n bits, with n from 1 to 7. For example, Ror(0x12, 4) gives 0x21.
// ArchiveWriterKey uses it to mix single key bytes.
uint8_t Ror(uint8_t v, int n) {
  return static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

// True for bytes in 0x81–0x9F or 0xE0–0xFC. These start a two-byte character, so UpperName must
// leave the byte that follows them alone.
bool IsLead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Upper-cases only ASCII a–z and leaves every other byte as it was. When a lead byte has a byte
// after it, both are skipped, so a second byte in the a–z range keeps its case. A lead byte in the
// last position is not skipped, but it is above 'z' anyway. For example, "fade.bmp" becomes
// "FADE.BMP".
std::string UpperName(const std::string &name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(out[i]);
    if (IsLead(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    }
  }
  return out;
}

// One folder or file of the tree that AddEntry builds. Children keep their order of first
// appearance, and that order fixes the order of the records in the image.
struct Node {
  std::string Name;
  bool IsDirectory = false;
  // For files, this points into the caller's entries vector, so that vector must outlive the
  // build. It stays null for folders.
  const ArchiveWriterEntry *Entry = nullptr;
  std::vector<std::unique_ptr<Node>> Children;
  uint32_t DirectoryOffset = 0;   // directories: their directory record
  uint32_t FirstRecord = 0;       // directories: their first child record
  uint32_t RecordOffset = 0;      // where its own file record sits
};

// Finds the child with this name, ignoring case through UpperName, and of the same kind, or
// appends a new child. A file and a folder may share a name and still be separate children. The
// search is linear, so a folder with many children costs quadratic time.
Node *ChildNamed(Node *parent, const std::string &name, bool directory) {
  for (auto &child : parent->Children) {
    if (UpperName(child->Name) == UpperName(name) && child->IsDirectory == directory) return child.get();
  }
  parent->Children.push_back(std::make_unique<Node>());
  Node *node = parent->Children.back().get();
  node->Name = name;
  node->IsDirectory = directory;
  return node;
}

// Walks the path one '/'-separated segment at a time and creates or reuses a folder for every
// segment but the last. For example, "graphic/effect/fade.bmp" gives the folders graphic and
// effect, then the file fade.bmp. An empty segment, as in "a//b", becomes a folder with an empty
// name. A second entry with the same path, in any case, reuses the file node, and the later entry
// replaces the earlier one.
void AddEntry(Node *root, const ArchiveWriterEntry &entry) {
  Node *at = root;
  size_t pos = 0;
  for (;;) {
    size_t cut = entry.Path.find('/', pos);
    if (cut == std::string::npos) break;
    at = ChildNamed(at, entry.Path.substr(pos, cut - pos), true);
    pos = cut + 1;
  }
  ChildNamed(at, entry.Path.substr(pos), false)->Entry = &entry;
}

// Appends one name record and returns its offset in the names table. The record holds a u16 word
// count, a u16 sum of the upper-cased bytes, the upper-cased name zero-padded to words × 4, and
// then the name as given plus a terminator, padded to 4. For "x.ini" (5 bytes): words = 9 / 4 = 2,
// so 8 bytes; the original takes 6 bytes, padded to 8; the total is 4 + 8 + 8 = 20.
uint32_t AppendName(std::vector<uint8_t> &names, const std::string &name) {
  uint32_t at = static_cast<uint32_t>(names.size());
  std::string upper = UpperName(name);
  // Adding 4 before dividing always leaves at least one zero byte after the upper-cased name. A
  // 4-byte name takes 2 words, not 1.
  uint32_t words = static_cast<uint32_t>((upper.size() + 4) / 4);
  uint32_t sum = 0;
  for (char c : upper) sum += static_cast<uint8_t>(c);
  size_t written = name.size() + 1;
  size_t total = 4 + words * 4 + ((written + 3) / 4) * 4;
  names.resize(at + total, 0);
  PutU16(names, at, words);
  PutU16(names, at + 2, sum & 0xFFFF);
  std::memcpy(&names[at + 4], upper.data(), upper.size());
  std::memcpy(&names[at + 4 + words * 4], name.data(), name.size());
  return at;
}

}  // namespace

// Builds the 12 scrambling bytes. Fall-back mode returns its fixed key without deriving anything.
// Otherwise the key string (at most its first 12 characters) repeats across the 12 positions. With
// "quenbalmo" (9 characters), positions 9, 10 and 11 take 'q', 'u' and 'e' again. Each byte is
// then combined by XOR with the fixed table for its position, and five positions are also rotated
// and some inverted.
std::vector<uint8_t> ArchiveWriterKey(const ArchiveWriterOptions &options) {
  std::vector<uint8_t> k(12);
  if (options.KeyMode == ArchiveWriterFallbackKey) return std::vector<uint8_t>(12, 0x00);
  size_t n = options.KeyString ? std::min<size_t>(std::strlen(options.KeyString), 12) : 0;
  // A null or empty key string makes n zero, so every position starts from 0xAA before the mixing
  // steps.
  for (size_t i = 0; i < 12; ++i) k[i] = n ? static_cast<uint8_t>(options.KeyString[i % n]) : 0xAA;
  const uint8_t xorWith[12] = {0xFF, 0, 0x8A, 0, 0xFF, 0xAC, 0xFF, 0, 0, 0x7F, 0, 0xCC};
  for (int i = 0; i < 12; ++i) k[i] ^= xorWith[i];
  k[1] = Ror(k[1], 4);
  k[3] = static_cast<uint8_t>(Ror(k[3], 4) ^ 0xFF);
  k[7] = static_cast<uint8_t>(Ror(k[7], 3) ^ 0xFF);
  k[8] = Ror(k[8], 5);   // left by 3
  k[10] = static_cast<uint8_t>(Ror(k[10], 4) ^ 0xD6);
  return k;
}

// XORs each byte with the key byte for its absolute position in the archive, modulo 12. Applying
// it twice restores the input. A piece scrambled on its own matches the whole image only when
// fileOffset is its real position: the byte at offset 25 uses key[1]. The key must hold 12 bytes.
void ArchiveWriterScramble(std::vector<uint8_t> &bytes, size_t fileOffset, const std::vector<uint8_t> &key) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[(fileOffset + i) % 12];
}

// Returns a 9-byte header (u32 original size, u32 total size including the header, escape byte)
// followed by codes. A literal byte is stored as itself, and a literal equal to the escape is
// stored twice. A match of 4 to 8195 bytes, up to 16 Mi back, is the escape, a code byte, an
// optional high-length byte and one to three distance bytes. Empty input gives only the header:
// sizes 0 and 9, escape 0.
std::vector<uint8_t> CompressArchiveLz(const uint8_t *data, size_t size, int forceEscape) {
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint8_t escape = 0;
  if (forceEscape >= 0 && forceEscape <= 255) {
    escape = static_cast<uint8_t>(forceEscape);
  } else {
    // The strict < keeps the lowest byte value among equally rare bytes, so a byte that never
    // appears is chosen when one exists.
    for (int b = 1; b < 256; ++b) {
      if (counts[b] < counts[escape]) escape = static_cast<uint8_t>(b);
    }
  }
  std::vector<uint8_t> out(9, 0);
  out[8] = escape;
  const size_t hashSize = 1 << 16;
  const size_t maxDistance = 0x1000000;
  // The length field (length − 4) has 5 bits in the code byte and 8 more in the extra byte. 8191
  // is the largest value those 13 bits can hold: 8191 >> 5 = 255.
  const size_t maxLength = 8191 + 4;
  // The match tables are kept between calls: a tree of many small files
  // would otherwise map and clear fresh pages for every one.
  static std::vector<int64_t> head, previous;
  // Both tables are reset for every call. head maps a 16-bit hash of four bytes to the newest
  // position with that hash, and previous links each position to the older one with the same hash.
  head.assign(hashSize, -1);
  previous.assign(size, -1);
  // Reads four bytes from position i, so it is only called when i + 4 <= size. The multiplication
  // wraps in 32 bits, and the shift by 16 leaves an index below 65536.
  auto hashAt = [&](size_t i) {
    uint32_t v = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (static_cast<uint32_t>(data[i + 3]) << 24);
    return (v * 2654435761u) >> 16;
  };
  auto insert = [&](size_t i) {
    if (i + 4 > size) return;
    uint32_t h = hashAt(i);
    previous[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  size_t i = 0;
  while (i < size) {
    size_t bestLength = 0;
    size_t bestDistance = 0;
    if (i + 4 <= size) {
      int64_t candidate = head[hashAt(i)];
      // Walks at most 32 earlier positions with the same hash, newest first. Because only a
      // strictly longer match replaces the best, a tie keeps the nearer one. The loop stops at the
      // first candidate beyond maxDistance, since older ones are farther still.
      for (int depth = 0; candidate >= 0 && depth < 32; ++depth, candidate = previous[candidate]) {
        size_t distance = i - static_cast<size_t>(candidate);
        if (distance > maxDistance) break;
        size_t length = 0;
        size_t limit = std::min(maxLength, size - i);
        while (length < limit && data[candidate + length] == data[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
        }
      }
    }
    if (bestLength >= 4) {
      uint32_t lengthField = static_cast<uint32_t>(bestLength - 4);
      uint32_t distanceField = static_cast<uint32_t>(bestDistance - 1);
      // Gives the number of distance bytes minus one. Distances 1–256 take one byte, up to 65536
      // take two, and beyond that take three.
      int fieldCode = distanceField <= 0xFF ? 0 : distanceField <= 0xFFFF ? 1 : 2;
      uint32_t c = ((lengthField & 31) << 3) | static_cast<uint32_t>(fieldCode);
      if (lengthField >= 32) c |= 4;
      out.push_back(escape);
      // A code at or above the escape is stored one higher, so the byte after an escape never
      // equals the escape. That keeps a doubled escape free to mean a literal. Example: length 40
      // and distance 300 give fields 36 and 299, code (4 << 3) | 4 | 1 = 37, then the bytes 1,
      // 0x2B and 0x01. With escape 0 the code is stored as 38.
      out.push_back(static_cast<uint8_t>(c >= escape ? c + 1 : c));
      if (lengthField >= 32) out.push_back(static_cast<uint8_t>(lengthField >> 5));
      for (int b = 0; b <= fieldCode; ++b) out.push_back(static_cast<uint8_t>(distanceField >> (8 * b)));
      // Every position that the match covers is hashed, so later matches can start inside it.
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out.push_back(data[i]);
      if (data[i] == escape) out.push_back(escape);
      insert(i);
      ++i;
    }
  }
  // Both sizes are known only after coding, so the header is filled in last.
  PutU32(out, 0, static_cast<uint32_t>(size));
  PutU32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

// Lays out the archive without scrambling it. Versions below 2 use 40-byte file records; versions
// 2 and up add a compressed-size field, for 44 bytes. Compression, and that field, apply only to
// 44-byte records, so Compress does nothing for older versions.
std::vector<uint8_t> BuildPlainArchiveImage(const std::vector<ArchiveWriterEntry> &entries,
                                            const ArchiveWriterOptions &options) {
  Node root;
  root.IsDirectory = true;
  for (const auto &entry : entries) AddEntry(&root, entry);
  const uint32_t recordSize = options.Version < 2 ? 40 : 44;

  // Directories breadth first: the root's records, then each folder's in turn.
  std::vector<Node *> directories{&root};
  uint32_t recordCursor = 0;
  // The directories vector grows while it is walked, which numbers folders breadth first. Each
  // folder's children take consecutive records, starting at its FirstRecord. For the tree
  // graphic/a.bmp, stage/stage001.dat, x.ini at version 3: the records are graphic 0, stage 44,
  // x.ini 88, a.bmp 132 and stage001.dat 176, and the folders sit at 0, 16 and 32.
  for (size_t d = 0; d < directories.size(); ++d) {
    Node *dir = directories[d];
    dir->DirectoryOffset = static_cast<uint32_t>(d * 16);
    dir->FirstRecord = recordCursor;
    for (auto &child : dir->Children) {
      child->RecordOffset = recordCursor;
      recordCursor += recordSize;
      if (child->IsDirectory) directories.push_back(child.get());
    }
  }

  std::vector<uint8_t> names;
  std::vector<uint8_t> files(recordCursor, 0);
  std::vector<uint8_t> dirs(directories.size() * 16, 0);
  std::vector<uint8_t> data;
  // Nodes do not keep their parent, so each directory entry looks up its parent's offset here.
  std::map<const Node *, const Node *> parentOf;
  for (Node *dir : directories) {
    for (auto &child : dir->Children) parentOf[child.get()] = dir;
  }
  for (Node *dir : directories) {
    size_t at = dir->DirectoryOffset;
    // Each 16-byte directory entry holds its own record offset, its parent's directory offset, the
    // child count and the first child record. The root has no record and no parent, so it gets
    // 0xFFFFFFFF in both places.
    PutU32(dirs, at, dir == &root ? 0xFFFFFFFFu : dir->RecordOffset);
    PutU32(dirs, at + 4, dir == &root ? 0xFFFFFFFFu : parentOf[dir]->DirectoryOffset);
    PutU32(dirs, at + 8, static_cast<uint32_t>(dir->Children.size()));
    PutU32(dirs, at + 12, dir->FirstRecord);
    for (auto &child : dir->Children) {
      size_t r = child->RecordOffset;
      PutU32(files, r, AppendName(names, child->Name));
      // The attribute word is 0x10 for folders and 0x20 for files.
      PutU32(files, r + 4, child->IsDirectory ? 0x10 : 0x20);
      PutU64(files, r + 8, options.CreationTime);
      PutU64(files, r + 16, options.SecondTime);
      PutU64(files, r + 24, options.LastWriteTime);
      if (child->IsDirectory) {
        // A folder's record points at its directory entry instead of at data, and it has no size.
        PutU32(files, r + 32, child->DirectoryOffset);
        if (recordSize == 44) PutU32(files, r + 40, 0xFFFFFFFFu);
        continue;
      }
      const std::vector<uint8_t> &bytes = child->Entry->Data;
      // The data offset counts from the start of the data area, not from the start of the file.
      // The data area begins at byte 24.
      PutU32(files, r + 32, static_cast<uint32_t>(data.size()));
      PutU32(files, r + 36, static_cast<uint32_t>(bytes.size()));
      if (recordSize == 44 && child->Entry->Compress) {
        // The record keeps the original size at +36 and the packed size at +40. A stored file has
        // 0xFFFFFFFF at +40.
        std::vector<uint8_t> packed = CompressArchiveLz(bytes.data(), bytes.size());
        PutU32(files, r + 40, static_cast<uint32_t>(packed.size()));
        data.insert(data.end(), packed.begin(), packed.end());
      } else {
        if (recordSize == 44) PutU32(files, r + 40, 0xFFFFFFFFu);
        data.insert(data.end(), bytes.begin(), bytes.end());
      }
    }
  }
  // Guarantees a names table of at least 4 bytes, even when there are no entries and so no names.
  names.resize(std::max<size_t>(names.size(), 4), 0);

  // A 24-byte header, the data, then the three tables.
  std::vector<uint8_t> image(24 + data.size() + names.size() + files.size() + dirs.size(), 0);
  size_t at = 24;
  for (const std::vector<uint8_t> *part : {&data, &names, &files, &dirs}) {
    std::copy(part->begin(), part->end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    at += part->size();
  }
  // Header fields 16 and 20 count from tableOffset, not from the start of the file. With 100 data
  // bytes, 40 name bytes, 88 record bytes and 32 directory bytes: tableOffset = 124, field 16 =
  // 40, field 20 = 128 and field 4 = 160.
  uint32_t tableOffset = static_cast<uint32_t>(24 + data.size());
  PutU16(image, 0, 0x5844);
  PutU16(image, 2, static_cast<uint32_t>(options.Version));
  PutU32(image, 4, static_cast<uint32_t>(names.size() + files.size() + dirs.size()));
  PutU32(image, 8, 24);
  PutU32(image, 12, tableOffset);
  PutU32(image, 16, static_cast<uint32_t>(names.size()));
  PutU32(image, 20, static_cast<uint32_t>(names.size() + files.size()));
  return image;
}

std::vector<uint8_t> BuildArchiveImage(const std::vector<ArchiveWriterEntry> &entries,
                                       const ArchiveWriterOptions &options) {
  std::vector<uint8_t> image = BuildPlainArchiveImage(entries, options);
  // Scrambles the whole image from offset 0, header included.
  ArchiveWriterScramble(image, 0, ArchiveWriterKey(options));
  return image;
}

// Creates or truncates the file. It returns true only when every byte was written and the close
// succeeded. An empty vector skips the write and still yields an empty file.
bool WriteBytesFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

bool WriteArchiveFile(const std::string &path, const std::vector<ArchiveWriterEntry> &entries,
                      const ArchiveWriterOptions &options) {
  return WriteBytesFile(path, BuildArchiveImage(entries, options));
}

// Copies the text's characters as bytes, with no terminator. "500\r\n" gives five bytes.
std::vector<uint8_t> BytesOf(const std::string &text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

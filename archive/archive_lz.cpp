// The byte-oriented LZ code of compressed archive entries.
#include <cstring>

#include "archive/archive_format.h"

namespace {

uint32_t LoadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Copies length bytes from distance bytes back; an overlapping copy repeats
// the last distance bytes as a byte-by-byte copy would.
void CopyMatch(uint8_t *out, size_t distance, size_t length) {
  const uint8_t *from = out - distance;
  if (distance >= length) {
    std::memcpy(out, from, length);
    return;
  }
  if (distance == 1) {
    std::memset(out, *from, length);
    return;
  }
  for (size_t i = 0; i < length; ++i) out[i] = from[i];
}

}  // namespace

int64_t DecodeArchiveLz(const uint8_t *stream, size_t streamSize, uint8_t *output, size_t capacity) {
  if (!stream || streamSize < ArchiveLzHeaderSize) return -1;
  uint32_t decodedSize = LoadU32(stream);
  uint32_t encodedSize = LoadU32(stream + 4);
  if (!output) return decodedSize;
  if (encodedSize < ArchiveLzHeaderSize || encodedSize > streamSize || decodedSize > capacity) return -1;
  const uint8_t escape = stream[8];
  const uint8_t *in = stream + ArchiveLzHeaderSize;
  const uint8_t *inEnd = stream + encodedSize;
  uint8_t *out = output;
  uint8_t *outEnd = output + decodedSize;

  while (in < inEnd) {
    uint8_t b = *in++;
    if (b != escape) {
      if (out == outEnd) return -1;
      *out++ = b;
      continue;
    }
    if (in == inEnd) return -1;
    uint8_t c = *in++;
    if (c == escape) {
      if (out == outEnd) return -1;
      *out++ = escape;
      continue;
    }
    if (c > escape) --c;
    size_t length = c >> 3;
    if (c & 4) {
      if (in == inEnd) return -1;
      length |= static_cast<size_t>(*in++) << 5;
    }
    length += 4;
    int fieldBytes = (c & 3) + 1;
    if (fieldBytes == 4) return -1;   // low bits 3: no distance field, not written by our tools
    if (inEnd - in < fieldBytes) return -1;
    size_t distance = 0;
    for (int i = 0; i < fieldBytes; ++i) distance |= static_cast<size_t>(in[i]) << (8 * i);
    in += fieldBytes;
    distance += 1;
    size_t written = static_cast<size_t>(out - output);
    if (distance > written || length > static_cast<size_t>(outEnd - out)) return -1;
    CopyMatch(out, distance, length);
    out += length;
  }
  // Bytes the codes did not produce stay zero.
  if (out < outEnd) std::memset(out, 0, static_cast<size_t>(outEnd - out));
  return decodedSize;
}

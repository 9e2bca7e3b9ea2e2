// The LZ code of compressed entries, decoded from hand-made streams and
// round-tripped through the test writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "tools/archive_writer.h"

namespace {

// A stream with the given decoded size, escape byte and code bytes.
std::vector<uint8_t> Stream(uint32_t decodedSize, uint8_t escape, const std::vector<uint8_t> &codes) {
  // The header is nine bytes: bytes 0–3 hold the decoded size and bytes 4–7 the encoded size, both
  // little-endian, and byte 8 holds the escape byte. The encoded size counts the header too, so
  // three code bytes give 12.
  std::vector<uint8_t> s(9);
  uint32_t encoded = static_cast<uint32_t>(9 + codes.size());
  for (int i = 0; i < 4; ++i) {
    s[i] = static_cast<uint8_t>(decodedSize >> (8 * i));
    s[4 + i] = static_cast<uint8_t>(encoded >> (8 * i));
  }
  s[8] = escape;
  s.insert(s.end(), codes.begin(), codes.end());
  return s;
}

// The output buffer has one extra byte filled with 0xEE past the capacity. If that byte changes,
// the decoder wrote beyond what it was allowed.
std::string Decode(const std::vector<uint8_t> &stream, size_t capacity, int64_t *result = nullptr) {
  std::vector<uint8_t> out(capacity + 1, 0xEE);
  int64_t n = DecodeArchiveLz(stream.data(), stream.size(), out.data(), capacity);
  if (result) *result = n;
  // A negative result is the decoder's refusal. The sentinel is not checked then, because nothing
  // in the buffer is meaningful.
  if (n < 0) return "<bad>";
  EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
  return std::string(out.begin(), out.begin() + n);
}

}  // namespace

TEST(ArchiveLz, DecodesLiteralsEscapesAndMatches) {
  struct Case {
    const char *what;
    uint32_t size;
    uint8_t escape;
    std::vector<uint8_t> codes;
    std::string expected;
  };
  const uint8_t K = 0x10;
  // After the escape byte comes a code byte c, lowered by one when it is above the escape. Its
  // length is (c >> 3) + 4. Bits 0–1 give the number of distance bytes minus one, and bit 2 adds
  // an extension byte ahead of the distance. The distance field is one less than the distance, so
  // a field of 2 reaches three bytes back. In the overlapping run, 49 lowers to 48, which gives
  // length 10 and one distance byte.
  std::vector<Case> cases = {
      {"literals", 3, K, {'a', 'b', 'c'}, "abc"},
      {"escape pair gives the escape byte", 2, K, {K, K, 'x'}, std::string("\x10x", 2)},
      // c = 0: length 4, one distance byte.
      {"short match", 7, K, {'a', 'b', 'c', K, 0x00, 2}, "abcabca"},
      // c = K + 1 stands for c = K = 0x10: length (0x10 >> 3) + 4 = 6.
      {"code above the escape is lowered", 9, K, {'x', 'y', 'z', K, K + 1, 2}, "xyzxyzxyz"},
      // Distance 1, length 10: the last byte ten times.
      {"overlapping run", 11, K, {'q', K, (6 << 3) + 1, 0}, std::string(11, 'q')},
      // c with bit 2: length ((c >> 3) | (x << 5)) + 4 = (1 | 2 << 5) + 4 = 69.
      {"extended length", 71, K, {'a', 'b', K, (1 << 3) | 4 | 0, 2, 1}, [] {
         // The two literals "ab" and a 69-byte copy from distance 2 give 71 bytes that alternate
         // "ab".
         std::string s;
         while (s.size() < 71) s += "ab";
         return s.substr(0, 71);
       }()},
      // Two distance bytes: distance 0x0100 + 1.
      {"two-byte distance", 261, K, [] {
         // The 257 literals put the first 'A' exactly 257 = 0x0100 + 1 bytes behind the match.
         std::vector<uint8_t> c;
         for (int i = 0; i < 257; ++i) c.push_back(static_cast<uint8_t>('A' + i % 26));
         c.insert(c.end(), {K, (0 << 3) | 1, 0x00, 0x01});
         return c;
       }(), [] {
         std::string s;
         for (int i = 0; i < 257; ++i) s += static_cast<char>('A' + i % 26);
         return s + s.substr(0, 4);
       }()},
  };
  // The capacity equals the stated size, so any byte written beyond it trips the sentinel in
  // Decode.
  for (const Case &c : cases) {
    EXPECT_EQ(Decode(Stream(c.size, c.escape, c.codes), c.size), c.expected) << c.what;
  }
}

TEST(ArchiveLz, WithoutOutputGivesTheStatedSize) {
  // With no output buffer and capacity 0, the size is taken from the header alone. It is 1234 even
  // though the codes would make only two bytes.
  std::vector<uint8_t> s = Stream(1234, 0, {1, 2});
  EXPECT_EQ(DecodeArchiveLz(s.data(), s.size(), nullptr, 0), 1234);
}

TEST(ArchiveLz, ThreeByteDistanceMatch) {
  std::string head(70000, 0);
  // Every byte is masked below 0x80, so no literal equals the 0xFF escape and none needs an escape
  // pair.
  for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>((i * 31 + i / 256) & 0x7F);
  std::vector<uint8_t> codes(head.begin(), head.end());
  uint32_t field = 70000 - 1;   // back to the first byte
  // Here c = 34 is below the 0xFF escape, so it is not lowered: length 4 + 4 = 8, with low bits 2
  // meaning three distance bytes stored low byte first.
  codes.insert(codes.end(), {0xFF, (4 << 3) | 2, static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8),
                             static_cast<uint8_t>(field >> 16)});
  std::string out = Decode(Stream(70008, 0xFF, codes), 70008);
  ASSERT_EQ(out.size(), 70008u);
  EXPECT_EQ(out.substr(70000), head.substr(0, 8));
}

TEST(ArchiveLz, DamagedStreamsAreRefused) {
  const uint8_t K = 0x20;
  struct Case {
    const char *what;
    std::vector<uint8_t> stream;
    size_t capacity;
  };
  // The cases cover a match starting before any output and a match reaching farther back than the
  // output written so far. They also cover output exceeding the stated size (the 'a' plus a
  // length-5 match is six bytes), codes ending mid-field, the unused low-bit value 3, and a stated
  // size above the capacity.
  std::vector<Case> cases = {
      {"match before the first byte", Stream(4, K, {K, 0x00, 0}), 4},
      {"distance past the output so far", Stream(8, K, {'a', K, 0x00, 5}), 8},
      {"match past the stated size", Stream(5, K, {'a', K, 0x08, 0}), 5},
      {"literal past the stated size", Stream(1, K, {'a', 'b'}), 1},
      {"escape as the last byte", Stream(1, K, {'a', K}), 1},
      {"distance field cut off", Stream(6, K, {'a', 'b', K, 0x01, 0}), 6},
      {"extension byte cut off", Stream(40, K, {'a', K, 0x04}), 40},
      {"low bits 3", Stream(8, K, {'a', 'b', 'c', 'd', K, 0x03}), 8},
      {"stated size above the buffer", Stream(100, K, {'a'}), 10},
  };
  for (const Case &c : cases) {
    int64_t result = 0;
    Decode(c.stream, c.capacity, &result);
    EXPECT_EQ(result, -1) << c.what;
  }
  // An encoded size beyond the bytes given, or below its own header.
  std::vector<uint8_t> s = Stream(1, K, {'a'});
  // Byte 4 is the low byte of the encoded size. 200 claims more bytes than the ten supplied, while
  // 3 is below the nine-byte header.
  s[4] = 200;
  EXPECT_EQ(Decode(s, 1), "<bad>");
  s[4] = 3;
  EXPECT_EQ(Decode(s, 1), "<bad>");
  // Four bytes cannot hold the nine-byte header.
  uint8_t tiny[4] = {};
  uint8_t out[4];
  EXPECT_EQ(DecodeArchiveLz(tiny, sizeof(tiny), out, sizeof(out)), -1);
}

TEST(ArchiveLz, WriterRoundTrips) {
  std::vector<std::string> inputs = {"", "a", std::string(5000, 'z'), std::string(3, '\0') + "xyz"};
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i % 37) + " of the talk script\n";
  inputs.push_back(text);
  std::string every;
  // Because 7 is odd, (i * 7) & 0xFF passes through all 256 byte values in every run of 256.
  for (int i = 0; i < 256 * 40; ++i) every += static_cast<char>((i * 7) & 0xFF);
  inputs.push_back(every);
  for (const std::string &in : inputs) {
    // Each escape choice, including -1, goes to the writer unchanged; whatever it picks, decoding
    // must reproduce the input.
    for (int escape : {-1, 0, 0x0A, 0xFF}) {
      auto packed = CompressArchiveLz(reinterpret_cast<const uint8_t *>(in.data()), in.size(), escape);
      EXPECT_EQ(Decode(packed, in.size()), in) << "size " << in.size() << " escape " << escape;
    }
  }
  auto packed = CompressArchiveLz(reinterpret_cast<const uint8_t *>(text.data()), text.size());
  // The packed form must be under a quarter of the text, which repeats with a period of 37 lines.
  EXPECT_LT(packed.size() * 4, text.size()) << "repetitive text compresses";
}

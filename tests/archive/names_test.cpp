// Key derivation, name search keys and their sums, the wildcard rule and
// path splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/data_file.h"
#include "tools/archive_writer.h"

namespace {

// The derived key is copied out byte by byte so that whole keys compare with EXPECT_EQ.
std::vector<uint8_t> KeyBytes(const char *text) {
  ArchiveKey key = BuildArchiveKey(text);
  return std::vector<uint8_t>(key.Bytes, key.Bytes + ArchiveKeyLength);
}

}  // namespace

TEST(ArchiveKeyDerivation, KnownAnswers) {
  // The fixed byte lists pin the derivation. Any change to it breaks reading of archives written
  // earlier.
  EXPECT_EQ(KeyBytes("quenbalmo"), (std::vector<uint8_t>{0x8E, 0x57, 0xEF, 0x19, 0x9D, 0xCD, 0x93, 0x52, 0x7B,
                                                          0x0E, 0x81, 0xA9}));
  // A null string has a derivation of its own rather than failing.
  EXPECT_EQ(KeyBytes(nullptr),
            (std::vector<uint8_t>{0x55, 0xAA, 0x20, 0x55, 0x55, 0x06, 0x55, 0xAA, 0x55, 0xD5, 0x7C, 0x66}));
  // Only the first 12 characters count.
  EXPECT_EQ(KeyBytes("ABCDEFGHIJKLMNOP"), KeyBytes("ABCDEFGHIJKL"));
  EXPECT_EQ(KeyBytes("ABCDEFGHIJKL"),
            (std::vector<uint8_t>{0xBE, 0x24, 0xC9, 0xBB, 0xBA, 0xEA, 0xB8, 0xF6, 0x4A, 0x35, 0x62, 0x80}));
  EXPECT_STREQ(ArchiveKeyStringDefault, "quenbalmo");
}

TEST(ArchiveKeyDerivation, WriterAndReaderAgree) {
  // The writer computes its key separately, so it is checked against the reader's BuildArchiveKey
  // for a null string, short strings and one longer than twelve characters.
  for (const char *text : {"quenbalmo", "k", "twelve chars", "a much longer key string", (const char *)nullptr}) {
    ArchiveWriterOptions options;
    options.KeyString = text;
    EXPECT_EQ(ArchiveWriterKey(options), KeyBytes(text)) << (text ? text : "(none)");
  }
  ArchiveWriterOptions fallback;
  fallback.KeyMode = ArchiveWriterFallbackKey;
  // In fall-back mode the writer's key is twelve copies of ArchiveFallbackKeyByte.
  EXPECT_EQ(ArchiveWriterKey(fallback), std::vector<uint8_t>(12, ArchiveFallbackKeyByte));
}

TEST(ArchiveKeyDerivation, ScramblingFollowsTheFileOffset) {
  ArchiveKey key = BuildArchiveKey("quenbalmo");
  std::vector<uint8_t> bytes(40);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  for (uint64_t offset : {0ull, 5ull, 12ull, 1000003ull}) {
    std::vector<uint8_t> b = bytes;
    XorArchiveBytes(b.size(), b.data(), offset, key);
    // The key byte is picked by the byte's position in the file, not in the buffer. At offset
    // 1000003, 1000003 mod 12 = 7, so byte 0 uses key byte 7.
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], bytes[i] ^ key.Bytes[(offset + i) % 12]);
    // XOR undoes itself, so a second pass at the same offset restores the input.
    XorArchiveBytes(b.size(), b.data(), offset, key);
    EXPECT_EQ(b, bytes);
  }
}

TEST(ArchiveSearchKeys, UpperCasePaddingAndSums) {
  struct Case {
    const char *text;
    const char *upper;
    size_t consumed;
    uint16_t length;
  };
  // Length counts four-byte words, and the name always keeps at least one zero byte. "abc" fits
  // one word, while "DATA" fills four bytes exactly and so needs a second word. Consumed is the
  // number of bytes read before a backslash or the end.
  std::vector<Case> cases = {
      {"fade.bmp", "FADE.BMP", 8, 3},      // 8 bytes + 4 zeros
      {"abc", "ABC", 3, 1},                // 3 bytes + 1 zero
      {"DATA", "DATA", 4, 2},              // a 4-byte name gets four zeros
      {"graphic\\x.bmp", "GRAPHIC", 7, 2}, // stops at the backslash
      {"", "", 0, 1},
  };
  for (const Case &c : cases) {
    ArchiveSearchKey key;
    EXPECT_EQ(MakeNameSearchKey(c.text, &key), c.consumed) << c.text;
    EXPECT_EQ(key.Length, c.length) << c.text;
    EXPECT_EQ(std::memcmp(key.Name, c.upper, std::strlen(c.upper)), 0) << c.text;
    // Every byte from the end of the name up to Length * 4 must be zero.
    for (size_t i = std::strlen(c.upper); i < key.Length * 4u; ++i) EXPECT_EQ(key.Name[i], 0) << c.text;
    uint32_t sum = 0;
    // The expected Sum adds the upper-cased bytes and keeps the low 16 bits.
    for (const char *p = c.upper; *p; ++p) sum += static_cast<uint8_t>(*p);
    EXPECT_EQ(key.Sum, sum & 0xFFFF) << c.text;
  }
}

TEST(ArchiveSearchKeys, TwoByteCharactersAreKept) {
  // 0x83 0x61 is one two-byte character: its second byte "a" is not upper-cased.
  const char name[] = "\x83\x61x.bmp";
  ArchiveSearchKey key;
  EXPECT_EQ(MakeNameSearchKey(name, &key), 7u);
  EXPECT_EQ(std::memcmp(key.Name, "\x83\x61X.BMP", 7), 0);
  EXPECT_EQ(key.Sum, 0x83 + 0x61 + 'X' + '.' + 'B' + 'M' + 'P');
  // A backslash as the second byte of a two-byte character does not end the name.
  const char withBackslash[] = "\x95\x5c\\rest";
  // Two bytes consumed means the scan stopped at the third byte, the real backslash.
  EXPECT_EQ(MakeNameSearchKey(withBackslash, &key), 2u);
  EXPECT_EQ(key.Name[1], 0x5c);
}

TEST(ArchiveSearchKeys, SumWrapsAt16Bits) {
  std::string longName(400, '\xFC');   // lead bytes paired with themselves
  ArchiveSearchKey key;
  MakeNameSearchKey(longName.c_str(), &key);
  // 400 * 0xFC = 100800, which wraps to 0x89C0.
  EXPECT_EQ(key.Sum, (400u * 0xFC) & 0xFFFF);
  EXPECT_EQ(key.Valid, 1);
  std::string tooLong(2000, 'A');
  // At 2000 bytes the name no longer fits a key, so Valid drops to 0.
  MakeNameSearchKey(tooLong.c_str(), &key);
  EXPECT_EQ(key.Valid, 0);
}

TEST(ArchiveWildcard, MatchingRule) {
  struct Case {
    const char *pattern;
    const char *name;
    int result;
  };
  // MatchWildcard returns 0 on a match and -1 otherwise. '?' must consume one byte, which is why
  // "F?DE" fails on "FDE". In the last case '?' takes the lead byte 0x83 alone, leaving 0x61 to
  // match the literal.
  std::vector<Case> cases = {
      {"FADE.BMP", "FADE.BMP", 0},
      {"FADE.BMP", "FADE.BM", -1},
      {"FADE.BM", "FADE.BMP", -1},
      {"*", "ANYTHING", 0},
      {"*", "", 0},
      {"", "", 0},
      {"*.BMP", "FADE.BMP", 0},
      {"*.BMP", "FADE.WAV", -1},
      {"F??E.*", "FADE.BMP", 0},
      {"F?DE", "FDE", -1},
      {"**.WAV", "A.WAV", 0},
      {"fade.bmp", "FADE.BMP", -1},        // case-sensitive
      // No backtracking: "*" stops at the first "." and the rest must match from there.
      {"*.BMP", "A.B.BMP", -1},
      {"*A", "BA", 0},
      {"*X", "BA", -1},
      {"\x83\x61*", "\x83\x61Z", 0},
      {"\x83\x61", "\x83\x62", -1},
      {"?\x61", "\x83\x61", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.result) << c.pattern << " vs " << c.name;
  }
}

TEST(ArchivePathSplit, LastSeparatorWins) {
  struct Case {
    const char *path;
    const char *directory;
    const char *name;
  };
  // The name is cut after the last '\\', '/' or ':'. The text before that separator is the
  // directory, which is empty when there is none.
  std::vector<Case> cases = {
      {"GRAPHIC\\EFFECT\\*.BMP", "GRAPHIC\\EFFECT", "*.BMP"},
      {"a/b\\c", "a/b", "c"},
      {"C:NAME", "C", "NAME"},
      {"NAME", "", "NAME"},
      {"DIR\\", "DIR", ""},
      {"\x95\x5cX", "", "\x95\x5cX"},   // the second byte of a two-byte character is no separator
  };
  for (const Case &c : cases) {
    // 64 bytes hold every path in these cases, so no result is truncated.
    char directory[64];
    char name[64];
    SplitDirectoryAndName(c.path, directory, sizeof(directory), name, sizeof(name));
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

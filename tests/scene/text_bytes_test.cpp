// The game's text is held as Shift-JIS (code page 932) bytes, whichever
// compiler built it: the sources write it in UTF-8, GCC converts it with
// -fexec-charset=CP932 and clang builds through tools/cp932_compile.py.
// Every expected byte is worked from the JIS X 0208 row and cell of the
// character: the first byte is (row + 1) / 2 + 0x80 for rows 1..62; the
// second byte is cell + 0x3F (+1 from cell 64 on) in an odd row and
// cell + 0x9E in an even row.
#include <gtest/gtest.h>

#include <string>

#include "scene/key_names.h"
#include "scene/talk.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

struct KeyText {
  int Code;
  std::string Expected;
};

TEST(GameText, KeyNamesAreShiftJis) {
  const KeyText cases[] = {
      {125, Bytes({0x81, 0x8F})},  // ￥ row 1 cell 79: 0x81, 79 + 0x3F + 1 = 0x8F
      {43, Bytes({0x81, 0x5F})},   // ＼ row 1 cell 32: 0x81, 32 + 0x3F = 0x5F
      {200, Bytes({0x81, 0xAA})},  // ↑ row 2 cell 12: 0x81, 12 + 0x9E = 0xAA
      {12, Bytes({0x81, 0x7C})},   // － row 1 cell 61: 0x81, 61 + 0x3F = 0x7C
      {30, "A"},
  };
  for (const KeyText &c : cases) EXPECT_EQ(std::string(GetKeyName(c.Code)), c.Expected) << c.Code;
}

TEST(GameText, TalkLabelIsShiftJis) {
  char label[64];
  ASSERT_TRUE(GetTalkLabel(2, label, sizeof label));
  // "*フロイボス前": katakana are row 5 (first byte 0x83): フ cell 53 -> 0x74,
  // ロ cell 77 -> 0x8D, イ cell 4 -> 0x43, ボ cell 60 -> 0x7B, ス cell 25 -> 0x58;
  // 前 row 33 cell 16: (33 + 1) / 2 + 0x80 = 0x91, 16 + 0x3F = 0x4F.
  EXPECT_EQ(std::string(label), Bytes({'*', 0x83, 0x74, 0x83, 0x8D, 0x83, 0x43, 0x83, 0x7B, 0x83, 0x58, 0x91, 0x4F}));
}

TEST(GameText, TestLiteralsAreShiftJisToo) {
  // The tests compare against literals of their own: those are converted alike.
  // ア row 5 cell 2: 0x83, 2 + 0x3F = 0x41; 　 (ideographic space) row 1 cell 1: 0x81, 0x40.
  EXPECT_EQ(std::string("ア　"), Bytes({0x83, 0x41, 0x81, 0x40}));
  // A u8 literal stays UTF-8: ア U+30A2 is 1110 0011, 10 000010, 10 100010.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(u8"ア")), Bytes({0xE3, 0x82, 0xA2}));
}

TEST(GameText, LiteralsAreTakenAsTheCompilerJoinsThem) {
  // A plain piece joined to a u8 piece is part of one UTF-8 literal:
  // イ U+30A4 is 1110 0011, 10 000010, 10 100100.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(u8"ア" "イ")),
            Bytes({0xE3, 0x82, 0xA2, 0xE3, 0x82, 0xA4}));
  // A literal straight after a keyword, with no space between, is an ordinary
  // literal all the same: ア 0x83 0x41 as above.
  EXPECT_EQ(std::string([] { return"ア"; }()), Bytes({0x83, 0x41}));
}

}  // namespace

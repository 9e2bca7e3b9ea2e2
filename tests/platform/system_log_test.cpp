// "Log.txt": Shift-JIS in, UTF-8 out, fresh per start, appendable after shutdown.
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system.h"
#include "system_test_env.h"

// Each test runs in SystemTest's fresh temporary folder, so "Log.txt" is always new to the test.
class SystemLogTest : public SystemTest {};

// A binary read keeps the bytes exactly as written, and a log that was never created reads back as
// empty text.
static std::string ReadLog() {
  std::ifstream in("Log.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SystemLogTest, ShiftJisFormatIsWrittenInUtf8) {
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(ReadLog(), "");
  ASSERT_EQ(WriteLogFormat("%s\n", "Halvertide ver1.05c"), 0);
  ASSERT_EQ(WriteLogFormat("%sの読み込みに失敗しました\n", "data/graphic/title.bmp"), 0);
  // The doubled percent sign comes out as a single '%'.
  ASSERT_EQ(WriteLogFormat("%s %d%%\n", "メッセージ", 50), 0);  // Shift-JIS argument too
  EXPECT_EQ(ReadLog(), AsText(u8"Halvertide ver1.05c\n"
                              u8"data/graphic/title.bmpの読み込みに失敗しました\n"
                              u8"メッセージ 50%\n"));
}

// A log left by an earlier run is emptied by this run's first line; lines
// written before the start stay, and the log goes on after the shutdown.
TEST_F(SystemLogTest, FreshPerRunAndAppendableAfterShutdown) {
  {
    std::ofstream old("Log.txt", std::ios::binary);
    old << "an earlier run\n";
  }
  // Only "before\n" remains after this write, so the old text went with it, and the start that
  // follows leaves the log as it is.
  WriteLogFormat("before\n");
  EXPECT_EQ(ReadLog(), "before\n");
  ASSERT_EQ(StartPlatform(), 0);
  WriteLogFormat("during\n");
  ShutdownPlatform();
  WriteLogFormat("after %d\n", 1);
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(ReadLog(), "before\nduring\nafter 1\n");
}

TEST_F(SystemLogTest, StartEmptiesAnEarlierRunsLog) {
  {
    std::ofstream old("Log.txt", std::ios::binary);
    old << "an earlier run\n";
  }
  ASSERT_EQ(StartPlatform(), 0);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(SystemLogTest, BadShiftJisBytesBecomeQuestionMarks) {
  const char text[] = {'a', (char)0x81, (char)0x7F, 'b', (char)0xFF, 'c', (char)0x82, '\n', 0};
  // Only the readable letters, at least one '?' and the final newline are checked, so the number
  // of replacement marks is left open.
  WriteLogFormat("%s", text);
  std::string log = ReadLog();
  EXPECT_EQ(log.substr(0, 1), "a");
  EXPECT_NE(log.find('b'), std::string::npos);
  EXPECT_NE(log.find('c'), std::string::npos);
  EXPECT_NE(log.find('?'), std::string::npos);
  EXPECT_EQ(log.back(), '\n');
}

TEST_F(SystemLogTest, LongLinesAreKeptWhole) {
  // 5000 characters on one line must come out whole, with nothing split or cut.
  std::string longText(5000, 'x');
  WriteLogFormat("%s\n", longText.c_str());
  EXPECT_EQ(ReadLog(), longText + "\n");
}

TEST_F(SystemLogTest, MessageBoxGoesToStandardErrorHeadless) {
  ASSERT_EQ(StartPlatform(), 0);
  // Capture has to begin before the call. With no display, the box's title and text appear on
  // standard error in UTF-8 and are looked for without the CR LF.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowPlatformMessageBox("メモリ確保に失敗しました\r\n", "メッセージ"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(AsText(u8"メッセージ")), std::string::npos);
  EXPECT_NE(err.find(AsText(u8"メモリ確保に失敗しました")), std::string::npos);
}

// The frame overlay as the player sees it (fps, notices, timed messages,
// toasts, counted in drawn frames), message boxes, the fatal exit and
// screenshot numbering.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/config.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "platform/system.h"
#include "support/headless.h"

namespace {

// The game is started and one pass run, so each test starts after the first frame. Each helper
// counts lit pixels in one area: the notice strip at the bottom left, the message line below the
// top, the fps corner and the toast corner at the top right.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    RunPasses(1);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }
  int NoticeArea() { return CountLitPixels(0, 458, 320, 480); }
  int MessageArea() { return CountLitPixels(0, 20, 320, 44); }
  int FpsArea() { return CountLitPixels(0, 0, 120, 22); }
  int ToastArea() { return CountLitPixels(456, 0, 640, 22); }
};

TEST_F(OverlayTest, NoticeShowsForItsFramesIsLoggedAndHoldsBackTimedMessages) {
  // The notice text is written to the log at once. While a notice is shown, ShowTimedMessage
  // returns -1 and sets no frames.
  EXPECT_EQ(ShowNotice(3, "notice %d", 7), 0);
  EXPECT_NE(ReadTestFile("Log.txt").find("notice 7\n"), std::string::npos);
  EXPECT_EQ(ShowTimedMessage(100, "%.2f", 1.25), -1);
  EXPECT_EQ(TimedMessage.Frames, 0);
  RunPasses(1);
  EXPECT_GT(NoticeArea(), 0);
  // The notice was set for 3 frames, and the first drawn pass leaves 2. Two more passes bring it
  // to 0, and the pass after that draws nothing.
  EXPECT_EQ(NoticeText.Frames, 2);
  RunPasses(2);
  EXPECT_EQ(NoticeText.Frames, 0);
  RunPasses(1);
  EXPECT_EQ(NoticeArea(), 0);
  // The notice is gone, so a timed message is accepted. It is drawn on the next pass and gone two
  // passes later.
  EXPECT_EQ(ShowTimedMessage(2, "%.2f倍 (%d×%d)", 1.25, 800, 600), 0);
  RunPasses(1);
  EXPECT_GT(MessageArea(), 0);
  RunPasses(2);
  EXPECT_EQ(MessageArea(), 0);
}

TEST_F(OverlayTest, FpsAndNoticeDrawTogether) {
  ShowFps = 1;
  ShowNotice(5, "both");
  RunPasses(1);
  EXPECT_GT(FpsArea(), 0);
  EXPECT_GT(NoticeArea(), 0);
  ShowFps = 0;
}

TEST_F(OverlayTest, CountersCountOnlyDrawnFrames) {
  DrawFrequency = 1;
  ApplyDrawFrequency();
  DrawSkipFlag = 0;
  SkipFrameCounter = 0;
  ShowNotice(3, "slow");
  // Passes go drawn, drawn, skipped, drawn.
  RunPasses(3);
  // Only two of the three passes were drawn, so 3 - 2 leaves 1.
  EXPECT_EQ(NoticeText.Frames, 1);
  RunPasses(1);
  EXPECT_EQ(NoticeText.Frames, 0);
  DrawFrequency = 0;
  ApplyDrawFrequency();
}

TEST_F(OverlayTest, SignedToastShowsItsTextAndCountsBackToZero) {
  // A negative toast counts up toward 0 and a positive one counts down, one step per pass: -60
  // reads -59 after one pass and 0 after sixty. At 0 nothing is drawn.
  VsyncToast = -60;
  RunPasses(1);
  EXPECT_EQ(VsyncToast, -59);
  EXPECT_GT(ToastArea(), 0);
  RunPasses(59);
  EXPECT_EQ(VsyncToast, 0);
  RunPasses(1);
  EXPECT_EQ(ToastArea(), 0);
  BackgroundRunToast = 2;
  WindowResizeToast = -2;
  RunPasses(1);
  EXPECT_EQ(BackgroundRunToast, 1);
  EXPECT_EQ(WindowResizeToast, -1);
}

TEST_F(OverlayTest, PlaybackProgressInfoAndNoWaitSigns) {
  // Display-off fast-forward: nothing of the scene is drawn, the overlay is.
  FastForwardFlag = 1;
  ReplayFrameCount = 50;
  ReplayTotalFrames = 0;  // an empty replay shows an empty bar
  RunPasses(1);
  EXPECT_GT(CountLitPixels(200, 210, 440, 232), 0) << "the fast-forward caption";
  ReplayTotalFrames = 100;
  RunPasses(1);
  FastForwardFlag = 0;
  // Fast-forward is off and ReplayState is not the playback state, so nothing is drawn in this
  // area.
  EXPECT_EQ(CountLitPixels(500, 410, 640, 470), 0);
  ReplayState = 2;
  RunPasses(1);
  EXPECT_GT(CountLitPixels(520, 416, 640, 466), 0) << "playback frame rate and time";
  // Hiding the playback info clears its upper lines.
  PlaybackInfoHidden = 1;
  RunPasses(1);
  EXPECT_EQ(CountLitPixels(520, 416, 640, 440), 0);
  ReplayState = -1;
  PlaybackInfoHidden = 0;
  // A frame period of 0 shows the no-wait signs. The lines after restore 16 and the replay
  // counters for the next test.
  FramePeriodMs = 0;
  RunPasses(1);
  EXPECT_GT(CountLitPixels(520, 460, 640, 480), 0) << "the no-wait signs";
  FramePeriodMs = 16;
  ReplayFrameCount = 0;
  ReplayTotalFrames = 0;
}

TEST_F(OverlayTest, MessageBoxTextGoesToStandardError) {
  testing::internal::CaptureStderr();
  ShowMessageBox("hello %d", 5);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("hello 5"), std::string::npos);
}

TEST_F(OverlayTest, ScreenshotsTakeTheFirstFreeNumber) {
  // The file starts with the "BM" bitmap header. With 0000 and 0001 taken, 0002 is used; once 0000
  // is removed it is used again, so the search starts at 0000 every time.
  SaveScreenshot();
  EXPECT_TRUE(TestFileExists("shot/hvt0000.bmp"));
  std::string bmp = ReadTestFile("shot/hvt0000.bmp");
  ASSERT_GE(bmp.size(), 2u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  WriteTestFile("shot/hvt0001.bmp", "x");
  SaveScreenshot();
  EXPECT_TRUE(TestFileExists("shot/hvt0002.bmp"));
  std::filesystem::remove("shot/hvt0000.bmp");
  SaveScreenshot();
  EXPECT_TRUE(TestFileExists("shot/hvt0000.bmp"));
  EXPECT_FALSE(TestFileExists("shot/hvt0003.bmp"));
}

TEST_F(OverlayTest, F12SavesAScreenshotFromARunningFrame) {
  // F12 held for one pass and then let go saves exactly one screenshot.
  SetKey(KEY_F12, true);
  RunPasses(1);
  SetKey(KEY_F12, false);
  RunPasses(1);
  EXPECT_TRUE(TestFileExists("shot/hvt0000.bmp"));
  EXPECT_FALSE(TestFileExists("shot/hvt0001.bmp"));
}

TEST(FatalExitTest, EndsWithTheTextInTheLogAndRemovesTheWorkingFiles) {
  PrepareHeadless();
  const char *working[] = {"replay.cache", "replay.cache.part", "temp_", "temp_.part"};
  for (const char *path : working) WriteTestFile(path, "x");
  GTEST_FLAG_SET(death_test_style, "fast");
  // The format turns %% into %, and the "%s" argument is printed as it is. The process exits with
  // code 0 after removing the working files and writing the text to the log with a "\r\n" ending.
  EXPECT_EXIT(FatalExit("boom %d%% %s", 42, "%s"), ::testing::ExitedWithCode(0), "boom 42% %s");
  for (const char *path : working) EXPECT_FALSE(TestFileExists(path)) << path;
  EXPECT_NE(ReadTestFile("Log.txt").find("boom 42% %s\r\n"), std::string::npos);
}

TEST(FatalExitTest, WithoutTextEndsSilently) {
  PrepareHeadless();
  WriteTestFile("replay.cache", "x");
  GTEST_FLAG_SET(death_test_style, "fast");
  // With null text, the exit still uses code 0 and removes the working files, but no log file is
  // created.
  EXPECT_EXIT(FatalExit(nullptr), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(TestFileExists("replay.cache"));
  EXPECT_FALSE(TestFileExists("Log.txt")) << "nothing is logged or shown";
}

TEST(LogTest, LoadFailureLine) {
  PrepareHeadless();
  // Writes the path followed by the fixed load-failure suffix and a newline.
  LogLoadFailure("data/x.bmp");
  EXPECT_NE(ReadTestFile("Log.txt").find(Utf8Text(u8"data/x.bmpの読み込みに失敗しました\n")), std::string::npos);
}

}  // namespace

// The global hotkeys: setting cycles, key latches and auto-repeat, and that
// every change reaches "config.dat" at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "frame/config.h"
#include "frame/hotkeys.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "platform/system.h"

namespace {

std::vector<unsigned char> ReadConfigBytes() {
  std::ifstream in("config.dat", std::ios::binary);
  // An absent file gives an empty vector.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t SavedField(int offset) {
  std::vector<unsigned char> bytes = ReadConfigBytes();
  // -12345 is returned when the file is missing or has the wrong size; no checked field takes that
  // value, so a press that failed to save fails the comparison.
  if (bytes.size() != ConfigFileSize) return -12345;
  uint32_t value = 0;
  // Builds the field from four little-endian bytes, for example 7D 00 00 00 at 40 giving 125.
  for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

// Byte offsets are four times the field index, so the BGM percent, the eighth field, is at 7 * 4 =
// 28.
enum { BgmPercentAt = 28, ScalePercentAt = 40, DrawFrequencyAt = 44, ShowFpsAt = 24, VsyncModeAt = 4 };

// Each test runs in its own folder, with no key held and no latch set.
class Hotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/hvt_hotkeys_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    // Key states, latches and repeat counters are cleared so no press or repeat carries over from
    // another test.
    std::memset(KeySnapshot, 0, sizeof KeySnapshot);
    std::memset(HotkeyLatches, 0, sizeof HotkeyLatches);
    std::memset(VolumeRepeatCounters, 0, sizeof VolumeRepeatCounters);
    // A window is needed because F5 does nothing in full screen.
    ChangeWindowMode(1);
    WindowScalePercent = 100;
    DrawFrequency = 0;
    VsyncMode = 2;
    PendingVsyncMode = -1;
    ShowFps = 0;
    for (float &volume : MasterVolumes) volume = 1.0f;
  }
  void TearDown() override {
    std::memset(KeySnapshot, 0, sizeof KeySnapshot);
    std::memset(HotkeyLatches, 0, sizeof HotkeyLatches);
    DrawFrequency = 0;
    // ApplyDrawFrequency brings DrawInterval back in line with the restored frequency.
    ApplyDrawFrequency();
    WindowScalePercent = 100;
    VsyncMode = 2;
    PendingVsyncMode = -1;
    for (float &volume : MasterVolumes) volume = 1.0f;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // One frame with the key held, then one with it up.
  static int Tap(int key) {
    KeySnapshot[key] = 1;
    // The result of the frame with the key held is returned; the frame with it up clears the
    // latch, so the next Tap counts as a new press.
    int result = HandleHotkeys();
    KeySnapshot[key] = 0;
    HandleHotkeys();
    return result;
  }

  std::filesystem::path previous_, folder_;
};

TEST(HotkeyCycles, WindowScaleSteps) {
  const int from[] = {100, 125, 160, 200, 250, 320, 500, 50, 110, 0, 499, 501, 1000};
  // Sizes between the steps move to the next step up (110 to 125, 499 to 500); 0 goes to 50, and
  // sizes past 500 wrap to 50.
  const int to[] = {125, 160, 200, 250, 320, 500, 50, 100, 125, 50, 500, 50, 50};
  for (size_t i = 0; i < std::size(from); i++) EXPECT_EQ(NextWindowScalePercent(from[i]), to[i]) << from[i];
}

TEST(HotkeyCycles, DrawFrequencySteps) {
  EXPECT_EQ(NextDrawFrequency(0), 1);
  EXPECT_EQ(NextDrawFrequency(1), 2);
  EXPECT_EQ(NextDrawFrequency(2), 0);
  // An out-of-range frequency such as 5 returns to 0.
  EXPECT_EQ(NextDrawFrequency(5), 0);
}

TEST_F(Hotkeys, F5WalksTheWindowSizesAndSavesEachOne) {
  NoticeText.Frames = 0;
  Tap(KEY_F5);
  // The first press goes from 100 to 125; 800×600 is 1.25 times 640×480.
  EXPECT_STREQ(TimedMessage.Text, "1.25倍 (800×600)");
  EXPECT_EQ(TimedMessage.Frames, 100);
  const int expected[] = {160, 200, 250, 320, 500, 50, 100, 125};
  for (int percent : expected) {
    // The file is removed before each press, so SavedField passes only if that press saved again.
    std::remove("config.dat");
    EXPECT_EQ(Tap(KEY_F5), 0);
    EXPECT_EQ(WindowScalePercent, percent);
    EXPECT_EQ(SavedField(ScalePercentAt), percent);
  }
  // A configured size between the steps goes to the next one.
  std::remove("config.dat");
  WindowScalePercent = 110;
  Tap(KEY_F5);
  EXPECT_EQ(WindowScalePercent, 125);
  EXPECT_EQ(SavedField(ScalePercentAt), 125);
}

TEST_F(Hotkeys, F5DoesNothingInFullScreenAndLeavesItsLatchClear) {
  ChangeWindowMode(0);
  KeySnapshot[KEY_F5] = 1;
  HandleHotkeys();
  EXPECT_EQ(WindowScalePercent, 100);
  // The latch stays clear in full screen, so the same held key acts once the window comes back.
  EXPECT_EQ(HotkeyLatches[KEY_F5], 0);
  EXPECT_FALSE(std::filesystem::exists("config.dat"));
  // Back in a window, the key still held counts as a press.
  ChangeWindowMode(1);
  HandleHotkeys();
  EXPECT_EQ(WindowScalePercent, 125);
}

TEST_F(Hotkeys, F11CyclesTheDrawFrequencyAndSavesEachStep) {
  const int expected[] = {1, 2, 0, 1};
  // In each step the interval is the frequency plus one.
  const int interval[] = {2, 3, 1, 2};
  for (size_t i = 0; i < std::size(expected); i++) {
    std::remove("config.dat");
    // The toast is zeroed before each press, so reading 60 shows this press set it.
    DrawFrequencyToast = 0;
    Tap(KEY_F11);
    EXPECT_EQ(DrawFrequency, expected[i]);
    EXPECT_EQ(DrawInterval, interval[i]);
    EXPECT_EQ(SavedField(DrawFrequencyAt), expected[i]);
    EXPECT_EQ(DrawFrequencyToast, 60);
  }
}

TEST_F(Hotkeys, AHeldKeyFiresOnceUntilItIsLetGo) {
  KeySnapshot[KEY_F1] = 1;
  // Five frames with F1 held toggle ShowFps only once.
  for (int frame = 0; frame < 5; frame++) HandleHotkeys();
  EXPECT_EQ(ShowFps, 1);
  EXPECT_EQ(SavedField(ShowFpsAt), 1);
  KeySnapshot[KEY_F1] = 0;
  HandleHotkeys();
  EXPECT_EQ(HotkeyLatches[KEY_F1], 0);
  Tap(KEY_F1);
  EXPECT_EQ(ShowFps, 0);
  EXPECT_EQ(SavedField(ShowFpsAt), 0);
}

TEST_F(Hotkeys, VolumeKeysRepeatAfterTwentyFramesAndSaveEveryStep) {
  MasterVolumes[0] = 0.5f;
  KeySnapshot[KEY_DELETE] = 1;
  std::vector<int> firedOn;
  // Held for 23 frames, the key fires on frame 1 and then on every frame from 21 on: four steps of
  // 0.01 take 50 down to 46.
  for (int frame = 1; frame <= 23; frame++) {
    std::remove("config.dat");
    BgmVolumeToast = 0;
    HandleHotkeys();
    if (std::filesystem::exists("config.dat")) {
      firedOn.push_back(frame);
      EXPECT_EQ(BgmVolumeToast, 60);
    }
  }
  EXPECT_EQ(firedOn, (std::vector<int>{1, 21, 22, 23}));
  EXPECT_EQ(SavedField(BgmPercentAt), 46);
  EXPECT_EQ(VolumeToPercent(MasterVolumes[0]), 46);
  // Letting go resets the repeat: the next press fires at once.
  KeySnapshot[KEY_DELETE] = 0;
  HandleHotkeys();
  EXPECT_EQ(VolumeRepeatCounters[0], 0);
  // Insert after the release raises 46 to 47 at once.
  Tap(KEY_INSERT);
  EXPECT_EQ(SavedField(BgmPercentAt), 47);
}

TEST_F(Hotkeys, InsertAtFullVolumeStaysFullButStillSavesAndShowsTheToast) {
  KeySnapshot[KEY_INSERT] = 1;
  KeySnapshot[KEY_DELETE] = 1;  // the first key of a pair wins
  for (int frame = 1; frame <= 21; frame++) {
    std::remove("config.dat");
    BgmVolumeToast = 0;
    HandleHotkeys();
    // At full volume the press and the first repeat on frame 21 still write 100 and show the
    // toast.
    if (frame == 1 || frame == 21) {
      EXPECT_EQ(SavedField(BgmPercentAt), 100) << frame;
      EXPECT_EQ(BgmVolumeToast, 60);
    }
  }
  EXPECT_FLOAT_EQ(MasterVolumes[0], 1.0f);
}

TEST_F(Hotkeys, EachVolumePairMovesItsOwnMaster) {
  Tap(KEY_END);
  Tap(KEY_PGDN);
  Tap(KEY_PGDN);
  EXPECT_FLOAT_EQ(MasterVolumes[0], 1.0f);
  // End lowered master 1 by one step and the two PgDn presses lowered master 2 by two; master 0
  // was untouched.
  EXPECT_EQ(VolumeToPercent(MasterVolumes[1]), 99);
  EXPECT_EQ(VolumeToPercent(MasterVolumes[2]), 98);  // two separate presses
  std::vector<unsigned char> bytes = ReadConfigBytes();
  ASSERT_EQ(bytes.size(), 137u);
  // Bytes 32 and 36 are the ninth and tenth fields; percents below 256 fit in their low byte.
  EXPECT_EQ(bytes[32], 99);
  EXPECT_EQ(bytes[36], 98);
}

TEST_F(Hotkeys, F10MutesAndF9RestoresEveryMaster) {
  Tap(KEY_F10);
  for (float volume : MasterVolumes) EXPECT_EQ(volume, 0.0f);
  EXPECT_EQ(SavedField(BgmPercentAt), 0);
  // Offsets 28 and 36 show the mute reaching the first and last masters in the file.
  EXPECT_EQ(SavedField(36), 0);
  Tap(KEY_F9);
  for (float volume : MasterVolumes) EXPECT_EQ(volume, 1.0f);
  EXPECT_EQ(SavedField(32), 100);
  EXPECT_EQ(VoiceVolumeToast, 60);
}

TEST_F(Hotkeys, F2SwitchesPacingUnlessAChangeIsPending) {
  Tap(KEY_F2);
  EXPECT_EQ(VsyncMode, 1);
  EXPECT_EQ(PendingVblankWait, 1);
  // The toast's sign shows the direction: 60 on the way to mode 1, -60 on the way back to 2.
  EXPECT_EQ(VsyncToast, 60);
  EXPECT_EQ(SavedField(VsyncModeAt), 1);
  Tap(KEY_F2);
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_EQ(VsyncToast, -60);
  EXPECT_EQ(SavedField(VsyncModeAt), 2);

  std::remove("config.dat");
  PendingVsyncMode = 2;  // playback's no-wait mode
  KeySnapshot[KEY_F2] = 1;
  HandleHotkeys();
  EXPECT_EQ(VsyncMode, 2);
  EXPECT_EQ(HotkeyLatches[KEY_F2], 1);  // refused, but latched
  EXPECT_FALSE(std::filesystem::exists("config.dat"));
}

TEST_F(Hotkeys, F3AndF4ToggleAndSave) {
  RunInBackground = 0;
  WindowResizable = 0;
  Tap(KEY_F3);
  EXPECT_EQ(RunInBackground, 1);
  // Both toasts read -60 when their setting is turned on and 60 when it is turned off; the
  // settings are saved at offsets 12 and 20.
  EXPECT_EQ(BackgroundRunToast, -60);
  EXPECT_EQ(SavedField(12), 1);
  Tap(KEY_F4);
  EXPECT_EQ(WindowResizable, 1);
  EXPECT_EQ(WindowResizeToast, -60);
  EXPECT_EQ(SavedField(20), 1);
  Tap(KEY_F3);
  Tap(KEY_F4);
  EXPECT_EQ(BackgroundRunToast, 60);
  EXPECT_EQ(WindowResizeToast, 60);
  EXPECT_EQ(SavedField(12), 0);
  EXPECT_EQ(SavedField(20), 0);
}

TEST_F(Hotkeys, EscResetsToTheLogoAndDropsTheReplay) {
  // An empty cache file is created so the test can see Esc delete it.
  std::FILE *cache = std::fopen("replay.cache", "wb");
  ASSERT_NE(cache, nullptr);
  std::fclose(cache);
  ReplayState = 1;
  ReplayIoEnabled = 1;
  ReplayFrameCount = 77;
  FastForwardFlag = 1;
  SetScene(SceneStagePlay);
  KeySnapshot[KEY_ESCAPE] = 1;
  // HandleHotkeys returns 1 on the frame it resets to the logo scene.
  EXPECT_EQ(HandleHotkeys(), 1);
  EXPECT_EQ(GetScene(), SceneLogo);
  EXPECT_EQ(PreviousScene, -1);
  EXPECT_EQ(ReplayState, -1);
  EXPECT_EQ(ReplayIoEnabled, 0);
  EXPECT_EQ(ReplayFrameCount, 0u);
  EXPECT_EQ(FastForwardFlag, 0);
  EXPECT_FALSE(std::filesystem::exists("replay.cache"));
  EXPECT_EQ(HandleHotkeys(), 0);  // still held: no second reset
}

}  // namespace

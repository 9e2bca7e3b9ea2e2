// Music: the track table and its fall-backs, loop points from the ".ini"
// files, the volume rule, fades, the pause menu's pause and the countdown's
// faster rate, heard through the mixer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "frame/music.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "sound_test_support.h"
#include "support/headless.h"
#include "tools/sound_fixtures.h"

namespace {

// With this rate, 1.0 s is 44100 frames and kTrackRate / 5 is 8820 frames, which is 0.2 s.
constexpr int kTrackRate = 44100;  // the tracks' rate is the output rate: one file frame per output frame

// Sets up the headless environment and sound state without starting the game, then creates
// data/bgm; mkdir failing on a folder that already exists does no harm.
class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    ResetSoundStateForTests();
    mkdir("data", 0755);
    mkdir("data/bgm", 0755);
  }
  void TearDown() override { ResetSoundStateForTests(); }

  // frames = seconds * 44100, so 0.5 s gives 22050. The track is a mono 330 Hz tone at amplitude
  // 0.4. The ".ini" file is written only when ini is not null, which lets a test cover a missing
  // ".ini".
  static void WriteTrack(const std::string &name, double seconds, const char *ini) {
    int frames = int(seconds * kTrackRate);
    ASSERT_TRUE(WriteOggFixture("data/bgm/" + name + ".ogg", kTrackRate, 1, MakeToneSamples(frames, kTrackRate, 330.0, 0.4f, 1)));
    if (ini != nullptr) WriteTestFile("data/bgm/" + name + ".ini", ini);
  }
  // Returns the index of the last frame played: after n frames from the start it reads n - 1.
  static int64_t Position() { return GetSoundPositionFramesForTests(BgmHandle); }
};

TEST_F(MusicTest, TheVolumeRule) {
  struct Case {
    float master, factor;
    int volume;
  };
  // 255 * 1.0 * 0.5 = 127.5 truncates to 127. For masters from 0.006 to 0.015 the volume is 1
  // whatever the factor, even 0. A master of 0.005 or lower gives 0. At 0.016 the product is
  // scaled, so a factor of 0.1 gives 0.
  for (Case c : {Case{1.0f, 1.0f, 255}, Case{1.0f, 0.5f, 127}, Case{0.57f, 1.0f, 145}, Case{0.5f, 0.5f, 63},
                 Case{0.02f, 1.0f, 5}, Case{0.016f, 0.1f, 0}, Case{0.015f, 1.0f, 1}, Case{0.01f, 0.0f, 1},
                 Case{0.006f, 1.0f, 1}, Case{0.005f, 1.0f, 0}, Case{0.0f, 1.0f, 0}}) {
    EXPECT_EQ(CalcVolumeByRule(c.master, c.factor), c.volume) << c.master << " x " << c.factor;
  }
}

TEST_F(MusicTest, TheTrackTable) {
  EXPECT_STREQ(GetBgmName(0), "stage000");
  EXPECT_STREQ(GetBgmName(17), "stage017");
  EXPECT_STREQ(GetBgmName(20), "title");
  EXPECT_STREQ(GetBgmName(23), "talk002");
  EXPECT_STREQ(GetBgmName(30), "boss_normal");
  EXPECT_STREQ(GetBgmName(44), "pass_word");
  EXPECT_STREQ(GetBgmName(58), "replay_g");
  int named = 0;
  // Counts the ids in -5 to 69 that have a name; there are 51.
  for (int id = -5; id < 70; ++id) named += GetBgmName(id) != nullptr;
  EXPECT_EQ(named, 51);
  for (int id : {18, 19, 24, 25, 26, 27, 28, 29, 59, -1}) EXPECT_EQ(GetBgmName(id), nullptr) << id;
}

TEST_F(MusicTest, ALoopedTrackWrapsToTheLoopPointOfItsIniFile) {
  // Only the first line counts: "500" sets the loop start to 500 ms, and the second line is
  // ignored.
  WriteTrack("stage003", 1.0, "500\r\nwhatever\r\n");
  EXPECT_EQ(PlayBgm(3, -1, -1.0f), 0);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
  EXPECT_EQ(BgmLoopStartMs, 500.0);
  EXPECT_EQ(BgmVolumeFactor, 1.0f);
  EXPECT_EQ(GetSoundVolume255(BgmHandle), 255);
  EXPECT_EQ(IsBgmPlaying(), 1);
  MixSoundForTests(kTrackRate + kTrackRate / 5, nullptr);  // 1.2 s
  EXPECT_EQ(GetSoundLoopCountForTests(BgmHandle), 1);
  // Mixing 52920 frames plays the 44100-frame track once, wraps to frame 22050 (500 ms) and plays
  // 8820 more, so the last index is 22050 + 8819.
  EXPECT_EQ(Position(), kTrackRate / 2 + (kTrackRate / 5 - 1));
  EXPECT_EQ(IsBgmPlaying(), 1);
}

TEST_F(MusicTest, ATrackPlayedOnceEnds) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, 0, -1.0f);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_ONCE);
  // Play type 0 plays the track once; 2000 frames past its 44100 it has stopped, and no loop is
  // counted.
  MixSoundForTests(kTrackRate + 2000, nullptr);
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_EQ(GetSoundLoopCountForTests(BgmHandle), 0);
}

TEST_F(MusicTest, LoopLinesAreReadLikeAtoi) {
  struct Case {
    const char *ini;
    double ms;
  };
  WriteTrack("select", 0.5, nullptr);
  // The parse skips leading whitespace, takes a sign, and stops at the first non-digit. Text that
  // is not a number, and an empty file, give 0.
  for (Case c : {Case{"  +250xyz\n0\n", 250}, Case{"-40\n", -40}, Case{"abc\n", 0}, Case{"", 0},
                 Case{"\t12 34", 12}}) {
    WriteTestFile("data/bgm/select.ini", c.ini);
    // Id 21 plays "select", and its ".ini" is read again on each play, so every case sees its own
    // file.
    PlayBgm(21, -1, -1.0f);
    EXPECT_EQ(BgmLoopStartMs, c.ms) << c.ini;
  }
}

TEST_F(MusicTest, AMissingIniIsLoggedAndTheTrackLoopsFromItsStart) {
  WriteTrack("title", 0.5, nullptr);
  EXPECT_EQ(PlayBgm(20, -1, -1.0f), 0);
  EXPECT_EQ(BgmLoopStartMs, 0.0);
  std::string log = ReadTestFile("Log.txt");
  EXPECT_NE(log.find(reinterpret_cast<const char *>(u8"data/bgm/title.iniの読み込みに失敗しました\n")),
            std::string::npos)
      << log;
  // The loop start is 0, so 22150 frames wrap the 22050-frame track once to frame 0 and then play
  // 100 frames, ending at index 99.
  MixSoundForTests(kTrackRate / 2 + 100, nullptr);
  EXPECT_EQ(GetSoundLoopCountForTests(BgmHandle), 1);
  EXPECT_EQ(Position(), 99);
}

TEST_F(MusicTest, TheFcTracksFallBack) {
  WriteTrack("stage003", 1.0, "500\n");
  // Id 38 without its own file plays stage003 with stage003's loop point.
  EXPECT_EQ(PlayBgm(38, -1, -1.0f), 0);
  EXPECT_EQ(GetSoundLengthMs(BgmHandle), 1000);
  EXPECT_EQ(BgmLoopStartMs, 500.0);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
  // Id 39 without its file changes nothing: the stage music plays on.
  int stageHandle = BgmHandle;
  MixSoundForTests(1000, nullptr);
  // Id 39 returns -1 and keeps the stage handle; the position of 1999 after 2000 frames shows
  // playback was not broken.
  EXPECT_EQ(PlayBgm(39, -1, -1.0f), -1);
  EXPECT_EQ(BgmHandle, stageHandle);
  EXPECT_EQ(IsBgmPlaying(), 1);
  MixSoundForTests(1000, nullptr);
  EXPECT_EQ(Position(), 1999);
  // With its own files present, 38 plays them.
  WriteTrack("stage003_fc", 0.5, "100\n");
  EXPECT_EQ(PlayBgm(38, -1, -1.0f), 0);
  EXPECT_EQ(GetSoundLengthMs(BgmHandle), 500);
  EXPECT_EQ(BgmLoopStartMs, 100.0);
  // A deleted handle reports -1.
  EXPECT_EQ(IsSoundHandlePlaying(stageHandle), -1);  // the previous track was deleted
}

TEST_F(MusicTest, IdsWithoutATrackOrFileChangeNothing) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, -1, 0.5f);
  int handle = BgmHandle;
  // A fade-out is started so the loop can check that a failed play leaves fade slot 0 unfinished.
  FadeOutSound(-1, 0.01f);
  for (int id : {18, 19, 24, 29, 59, 100, -1, 0, 40}) {
    EXPECT_EQ(PlayBgm(id, 0, 1.0f), -1) << id;
    EXPECT_EQ(BgmHandle, handle);
    EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
    EXPECT_EQ(BgmVolumeFactor, 0.5f);
    EXPECT_EQ(SoundFadeSlot[0].Finished, 0);
  }
  EXPECT_EQ(PlayBgmByName("nothing_here", 0, 1.0f), -1);
  EXPECT_EQ(BgmHandle, handle);
  // Id 0 names stage000, which has no file, and its lookup leaves no line in the log.
  EXPECT_EQ(ReadTestFile("Log.txt").find("stage000"), std::string::npos);
  // By name: the talk script's way to start a track; a new track ends the fade.
  EXPECT_EQ(PlayBgmByName("stage003", 0, -1.0f), 0);
  EXPECT_NE(BgmHandle, handle);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_ONCE);
  EXPECT_EQ(SoundFadeSlot[0].Finished, 1);
}

TEST_F(MusicTest, ATrackThatCannotBeLoadedFailsQuietly) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, -1, -1.0f);
  WriteTestFile("data/bgm/clear.ogg", "OggS but not really a Vorbis stream");
  // Id 41 plays "clear". Because the file exists, PlayBgm returns 0 and deletes the old track, but
  // decoding fails, so BgmHandle is -1.
  EXPECT_EQ(PlayBgm(41, -1, -1.0f), 0);  // the file exists, so the old track is gone
  EXPECT_EQ(BgmHandle, -1);
  EXPECT_EQ(IsBgmPlaying(), 0);
  // Each of these calls is made with no track loaded; the fade finishes at its first step, and no
  // sound is left loaded.
  SetBgmVolume(0.5f);
  ToggleBgm();
  PauseOrResumeBgm();
  FadeOutSound(-1, 0.1f);
  StepSoundFades();
  EXPECT_EQ(SoundFadeSlot[0].Finished, 1);
  EXPECT_EQ(GetLoadedSoundCountForTests(), 0);
}

TEST_F(MusicTest, ASilentTitleFadesIn) {
  WriteTrack("title", 0.5, "0\n");
  EXPECT_EQ(PlayBgm(20, 0, 0.0f), 0);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_ONCE);
  EXPECT_EQ(GetSoundVolume255(BgmHandle), 0);
  // Output holds two values per frame, so 1000 frames need 2000 floats.
  std::vector<float> out(2000);
  MixSoundForTests(1000, out.data());
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(FadeInSound(-1, 0.25f), 0);
  // A fade-in of 0.25 per step raises the factor 0.25, 0.5, 0.75, 1.0, which gives 63, 127, 191
  // and 255, then stays at 255.
  const int expected[] = {63, 127, 191, 255, 255, 255};
  for (int volume : expected) {
    StepSoundFades();
    EXPECT_EQ(GetSoundVolume255(BgmHandle), volume);
  }
  EXPECT_EQ(SoundFadeSlot[0].Finished, 0);  // a fade-in holds while the track plays
}

TEST_F(MusicTest, AtTheLowestMasterVolumesTheFactorHasNoEffect) {
  WriteTrack("title", 0.5, "0\n");
  PlayBgm(20, -1, -1.0f);
  for (float factor : {0.0f, 0.3f, 1.0f}) {
    MasterVolumes[0] = 0.01f;
    SetBgmVolume(factor);
    EXPECT_EQ(GetSoundVolume255(BgmHandle), 1) << factor;
    MasterVolumes[0] = 0.005f;
    SetBgmVolume(factor);
    EXPECT_EQ(GetSoundVolume255(BgmHandle), 0) << factor;
  }
  MasterVolumes[0] = 0.5f;
  // A negative factor is taken as 1.0, and 7.0 is held at 1.0. AddBgmVolume returns the new factor
  // and stops at 0.
  SetBgmVolume(-3.0f);
  EXPECT_EQ(BgmVolumeFactor, 1.0f);
  EXPECT_EQ(GetSoundVolume255(BgmHandle), 127);
  SetBgmVolume(7.0f);
  EXPECT_EQ(BgmVolumeFactor, 1.0f);
  EXPECT_EQ(AddBgmVolume(-0.25f), 0.75f);
  EXPECT_EQ(AddBgmVolume(-2.0f), 0.0f);
  EXPECT_EQ(GetBgmVolume(), 0.0f);
}

TEST_F(MusicTest, AFadeOutReachesSilenceAndStopsTheTrack) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, -1, -1.0f);
  EXPECT_EQ(FadeOutSound(-1, 0.02f), 0);
  // A fade-out of 0.02 per step takes 50 steps to reach volume 0. Each step mixes 735 frames,
  // which is 44100 / 60.
  for (int frame = 1; frame <= 50; ++frame) {
    StepSoundFades();
    MixSoundForTests(735, nullptr);
  }
  EXPECT_EQ(GetSoundVolume255(BgmHandle), 0);  // silent after 50 frames
  std::vector<float> out(2 * 500);
  MixSoundForTests(500, out.data());
  for (float v : out) ASSERT_EQ(v, 0.0f);
  StepSoundFades();  // the factor reaches 0 and the track stops
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_EQ(BgmVolumeFactor, 0.0f);
  EXPECT_EQ(SoundFadeSlot[0].Finished, 0);
  StepSoundFades();  // the slot is free on the following frame
  EXPECT_EQ(SoundFadeSlot[0].Finished, 1);
}

TEST_F(MusicTest, PauseAndResumeKeepThePosition) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, -1, -1.0f);
  MixSoundForTests(5000, nullptr);
  PauseOrResumeBgm();
  EXPECT_EQ(BgmPaused, 1);
  EXPECT_EQ(IsBgmPlaying(), 0);
  MixSoundForTests(8000, nullptr);
  // Paused at index 4999; 8000 more mixed frames do not move it.
  EXPECT_EQ(Position(), 4999);
  PauseOrResumeBgm();
  EXPECT_EQ(BgmPaused, 0);
  EXPECT_EQ(IsBgmPlaying(), 1);
  MixSoundForTests(1000, nullptr);
  EXPECT_EQ(Position(), 5999);
  // Toggling during the pause clears it: the next pause-menu call pauses a
  // playing track, or leaves a stopped one stopped.
  PauseOrResumeBgm();
  ToggleBgm();
  EXPECT_EQ(BgmPaused, 0);
  EXPECT_EQ(IsBgmPlaying(), 1);
  ToggleBgm();
  EXPECT_EQ(IsBgmPlaying(), 0);
  // The track was stopped by a toggle, so this pause-menu call leaves it stopped and BgmPaused
  // stays 0.
  PauseOrResumeBgm();
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_EQ(BgmPaused, 0);
  // StopBgm keeps the track; a toggle resumes it where it stopped.
  MixSoundForTests(1000, nullptr);
  int64_t kept = Position();
  ToggleBgm();
  StopBgm();
  EXPECT_EQ(BgmPaused, 0);
  ToggleBgm();
  MixSoundForTests(10, nullptr);
  // After StopBgm, the toggle resumes from the kept position, and 10 frames later the position is
  // kept + 10.
  EXPECT_EQ(Position(), kept + 10);
}

TEST_F(MusicTest, TheCountdownRaisesThePlaybackRate) {
  WriteTrack("stage003", 1.0, "500\n");
  PlayBgm(3, -1, -1.0f);
  ToggleBgm();
  ToggleBgm();
  // 66150 is 1.5 times 44100. 1001 output frames play about 1501 file frames, ending at index
  // 1500; -1 brings back the normal rate, so 100 more frames reach 1600.
  SetSoundPlaybackRate(66150, BgmHandle);
  MixSoundForTests(1001, nullptr);
  EXPECT_EQ(Position(), 1500);
  SetSoundPlaybackRate(-1, BgmHandle);
  MixSoundForTests(100, nullptr);
  EXPECT_EQ(Position(), 1600);
}

}  // namespace

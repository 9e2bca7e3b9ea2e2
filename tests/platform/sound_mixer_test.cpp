// The platform mixer: handles, volume and pan gains, play / stop / resume,
// looping from the loop start, playback rate, streamed Ogg music, and the
// device's own audio thread running headless.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "support/headless.h"
#include "tools/sound_fixtures.h"

namespace {

// Output rate of the mixer in frames per second; tests turn milliseconds into frames with it, so a
// 10 ms loop start is 441 frames and a 300-frame file lasts 300 * 1000 / 44100 = 6 ms in integer
// arithmetic.
constexpr int kOut = 44100;

// Each test runs with manual mixing on, so the mixer only advances when a test calls Mix, and
// starts with no loaded sounds and load mode 0, which makes frame positions exact and repeatable.
class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    DeleteAllSounds();
    SetSoundManualMixForTests(1);
    MixSoundForTests(0, nullptr);
    SetSoundLoadMode(0);
  }
  void TearDown() override {
    DeleteAllSounds();
    MixSoundForTests(0, nullptr);
    SetSoundLoadMode(0);
  }
  // A mono 16-bit WAV at a constant level.
  int LoadLevelWav(const char *name, int frames, float level, int rate = kOut) {
    // EXPECT rather than ASSERT because gtest's ASSERT macros return from the enclosing function
    // and can only be used in functions returning void.
    EXPECT_TRUE(WriteWavFixture(name, rate, 1, 16, MakeLevelSamples(frames, level)));
    return LoadSoundFile(name, 1);
  }
  // The buffer is interleaved stereo, two floats per frame, so out[2 * i] is frame i's left sample
  // and out[2 * i + 1] its right.
  std::vector<float> Mix(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    MixSoundForTests(frames, out.data());
    return out;
  }
};

// SetUp deleted every sound, so 0 and 1 are as invalid here as -1 and 12345; every call on a dead
// handle returns -1 instead of failing loudly.
TEST_F(SoundMixerTest, BadHandlesAreQuietNoOps) {
  for (int handle : {-1, 0, 1, 12345}) {
    EXPECT_EQ(PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1), -1);
    EXPECT_EQ(StopSoundHandle(handle), -1);
    EXPECT_EQ(SetSoundVolume255(100, handle), -1);
    EXPECT_EQ(SetSoundPan(100, handle), -1);
    EXPECT_EQ(SetSoundPlaybackRate(22050, handle), -1);
    EXPECT_EQ(SetSoundLoopStartMs(10, handle), -1);
    EXPECT_EQ(GetSoundLengthMs(handle), -1);
    EXPECT_EQ(IsSoundHandlePlaying(handle), -1);
    EXPECT_EQ(DeleteSound(handle, 0), -1);
  }
  EXPECT_EQ(LoadSoundFile("missing.wav", 1), -1);
  FILE *file = fopen("junk.wav", "wb");
  // A RIFF/WAVE header with no valid fmt or data chunk after it, so the load must be rejected
  // rather than yield an empty sound.
  fputs("RIFF....WAVEjunkjunkjunk", file);
  fclose(file);
  EXPECT_EQ(LoadSoundFile("junk.wav", 1), -1);
  // A deleted handle stays dead even when its slot is reused.
  int first = LoadLevelWav("a.wav", 100, 0.5f);
  ASSERT_NE(first, -1);
  DeleteSound(first, 0);
  int second = LoadLevelWav("a.wav", 100, 0.5f);
  ASSERT_NE(second, -1);
  // The new handle must differ from the deleted one even if it reuses the same storage, so the
  // stale handle cannot reach the new sound.
  EXPECT_NE(first, second);
  EXPECT_EQ(PlaySoundHandle(first, SOUND_PLAY_ONCE, 1), -1);
}

// Gain is (volume / 255) squared with the volume clamped to 0..255: 128 gives about 0.252, 1 gives
// 1/65025, 300 acts as 255 and -5 as 0; the sound loops so it keeps producing output across every
// case.
TEST_F(SoundMixerTest, VolumeFollowsTheSquareCurve) {
  int handle = LoadLevelWav("level.wav", 4000, 0.5f);
  ASSERT_NE(handle, -1);
  PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
  struct Case {
    int volume;
    float gain;
  };
  for (Case c : {Case{255, 1.0f}, Case{128, (128 / 255.0f) * (128 / 255.0f)}, Case{1, 1 / 65025.0f},
                 Case{0, 0.0f}, Case{300, 1.0f}, Case{-5, 0.0f}}) {
    SetSoundVolume255(c.volume, handle);
    std::vector<float> out = Mix(64);
    // out[100] and out[101] are frame 50's left and right samples, well inside the 64 mixed
    // frames.
    EXPECT_NEAR(out[100], 0.5f * c.gain, 1e-4) << c.volume;
    EXPECT_NEAR(out[101], 0.5f * c.gain, 1e-4) << c.volume;
    float left, right;
    GetSoundGainsForTests(handle, &left, &right);
    EXPECT_NEAR(left, c.gain, 1e-6);
  }
  // The last case set -5, so reading back 0 shows the stored volume is clamped, not just the gain.
  EXPECT_EQ(GetSoundVolume255(handle), 0);
}

// The far channel is attenuated by pan / 100 dB, gain 10^(-|pan| / 2000): 2000 gives 0.1 on the
// left, -600 gives 10^-0.3 = 0.501187 on the right, 112 gives 0.879023; positive pan lowers the
// left, and at 10000 the far side is exactly silent.
TEST_F(SoundMixerTest, PanAttenuatesTheFarChannelInHundredthsOfADecibel) {
  int handle = LoadLevelWav("level.wav", 4000, 0.5f);
  PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
  struct Case {
    int pan;
    float left, right;
  };
  for (Case c : {Case{0, 1, 1}, Case{2000, 0.1f, 1}, Case{-600, 1, 0.501187f}, Case{112, 0.879023f, 1},
                 Case{10000, 0, 1}, Case{-10000, 1, 0}, Case{25000, 0, 1}}) {
    SetSoundPan(c.pan, handle);
    std::vector<float> out = Mix(32);
    EXPECT_NEAR(out[40], 0.5f * c.left, 1e-4) << c.pan;
    EXPECT_NEAR(out[41], 0.5f * c.right, 1e-4) << c.pan;
  }
  // 25000 was the last value set, so reading back 10000 shows pan is clamped to plus or minus
  // 10000.
  EXPECT_EQ(GetSoundPan(handle), 10000);
}

TEST_F(SoundMixerTest, StopKeepsThePositionAndPlayResumesOrRestarts) {
  int handle = LoadLevelWav("level.wav", 20000, 0.25f);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 0);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 1);
  Mix(1000);
  // The reported position is the index of the last frame mixed, so after 1000 frames from the
  // start it is 999.
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 999);
  StopSoundHandle(handle);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 0);
  std::vector<float> silent = Mix(500);
  EXPECT_EQ(silent[200], 0.0f);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 999);
  // A last argument of 0 continues from the kept position: 999 + 500 = 1499; an argument of 1
  // below starts over, so 10 frames leave it at 9.
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 0);  // resume
  Mix(500);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 1499);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);  // playing again restarts
  Mix(10);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 9);
}

// The 300-frame sound ends partway through a 400-frame mix: frame 299 still carries the level and
// frame 320 is silent.
TEST_F(SoundMixerTest, AOncePlayEndsAndStartsOverWhenPlayedAgain) {
  int handle = LoadLevelWav("short.wav", 300, 0.25f);
  EXPECT_EQ(GetSoundLengthMs(handle), 300 * 1000 / kOut);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
  std::vector<float> out = Mix(400);
  EXPECT_NEAR(out[2 * 299], 0.25f, 1e-3);
  EXPECT_EQ(out[2 * 320], 0.0f);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 0);
  // A once-play that ran to its end has no position left to resume, so even a resume request
  // starts at frame 0.
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 0);  // nothing left to resume: from the start
  Mix(100);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 99);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 1);
}

// With a loop start of 441, the first pass plays 1000 frames and each later lap 1000 - 441 = 559;
// 1300 frames end 300 frames into lap two, at 441 + 299 = 740, and 1118 more finish laps two and
// three.
TEST_F(SoundMixerTest, ALoopedSoundWrapsToItsLoopStart) {
  int handle = LoadLevelWav("loop.wav", 1000, 0.25f);
  SetSoundLoopStartMs(10, handle);  // frame 441
  PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
  Mix(1300);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 441 + 299);
  EXPECT_EQ(GetSoundLoopCountForTests(handle), 1);
  Mix(559 + 559);
  EXPECT_EQ(GetSoundLoopCountForTests(handle), 3);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 1);
  // A loop start past the end loops from the start.
  SetSoundLoopStartMs(100000, handle);
  PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
  Mix(1100);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 99);
}

// Rate 66150 is 1.5 times the output rate, so output frame 1000 reads file frame 1500; a rate of
// -1 restores the file's own rate and the position then moves one frame per output frame, 1500 +
// 100 = 1600.
TEST_F(SoundMixerTest, PlaybackRateIsResampledInTheMixer) {
  int handle = LoadLevelWav("level.wav", 40000, 0.25f);
  EXPECT_EQ(GetSoundPlaybackRate(handle), kOut);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
  SetSoundPlaybackRate(66150, handle);
  Mix(1001);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 1500);
  SetSoundPlaybackRate(-1, handle);
  EXPECT_EQ(GetSoundPlaybackRate(handle), kOut);
  Mix(100);
  EXPECT_EQ(GetSoundPositionFramesForTests(handle), 1600);
  // A file at half the output rate takes two output frames per file frame.
  int half = LoadLevelWav("half.wav", 1000, 0.25f, 22050);
  EXPECT_EQ(GetSoundLengthMs(half), 1000 * 1000 / 22050);
  PlaySoundHandle(half, SOUND_PLAY_ONCE, 1);
  // At 22050 Hz each output frame advances half a file frame, so output frame 200 reads file frame
  // 100.
  Mix(201);
  EXPECT_EQ(GetSoundPositionFramesForTests(half), 100);
}

TEST_F(SoundMixerTest, ReadsEightBitAndStereoWavs) {
  ASSERT_TRUE(WriteWavFixture("u8.wav", 11025, 1, 8, MakeLevelSamples(2000, 0.5f)));
  int u8 = LoadSoundFile("u8.wav", 1);
  ASSERT_NE(u8, -1);
  EXPECT_EQ(GetSoundFrequency(u8), 11025);
  EXPECT_EQ(GetSoundFrameCountForTests(u8), 2000);
  std::vector<float> stereo;
  for (int i = 0; i < 1000; ++i) {
    stereo.push_back(0.5f);
    stereo.push_back(-0.25f);
  }
  ASSERT_TRUE(WriteWavFixture("st.wav", kOut, 2, 16, stereo));
  int st = LoadSoundFile("st.wav", 1);
  PlaySoundHandle(st, SOUND_PLAY_ONCE, 1);
  std::vector<float> out = Mix(100);
  // Frame 10's left and right carry the file's two channels separately, not a mixed-down value.
  EXPECT_NEAR(out[20], 0.5f, 1e-3);
  EXPECT_NEAR(out[21], -0.25f, 1e-3);
  // Load mode 2 streams Ogg Vorbis only; a WAV is still loaded whole.
  SetSoundLoadMode(2);
  int streamedWav = LoadSoundFileBuffered("st.wav", 3, -1);
  SetSoundLoadMode(0);
  EXPECT_NE(streamedWav, -1);
  EXPECT_EQ(GetSoundFrameCountForTests(streamedWav), 1000);
}

// One second of a 22050 Hz stereo tone with peak 0.5; output at 44100 Hz consumes two output
// frames per file frame.
TEST_F(SoundMixerTest, OggDecodesWholeOrStreams) {
  const int rate = 22050;
  ASSERT_TRUE(WriteOggFixture("tone.ogg", rate, 2, MakeToneSamples(rate, rate, 440.0, 0.5f, 2)));
  int whole = LoadSoundFile("tone.ogg", 1);
  ASSERT_NE(whole, -1);
  EXPECT_EQ(GetSoundFrameCountForTests(whole), rate);
  EXPECT_EQ(GetSoundLengthMs(whole), 1000);

  SetSoundLoadMode(2);
  int stream = LoadSoundFileBuffered("tone.ogg", 3, -1);
  SetSoundLoadMode(0);
  ASSERT_NE(stream, -1);
  EXPECT_EQ(GetSoundLengthMs(stream), 1000);
  SetSoundLoopStartMs(500, stream);
  PlaySoundHandle(stream, SOUND_PLAY_LOOP, 1);
  std::vector<float> out = Mix(kOut / 2);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.3f);
  // Half a second of output, 22050 frames, covers file frames 0 to 11024.
  EXPECT_EQ(GetSoundPositionFramesForTests(stream), rate / 2 - 1);
  // Past the end it wraps to 500 ms (frame 11025) and goes on looping.
  Mix(kOut / 2 + 2000);  // 1000 file frames beyond the end
  EXPECT_EQ(GetSoundLoopCountForTests(stream), 1);
  EXPECT_EQ(GetSoundPositionFramesForTests(stream), rate / 2 + 999);
  // Stop and resume keep the position.
  StopSoundHandle(stream);
  int64_t kept = GetSoundPositionFramesForTests(stream);
  Mix(4000);
  EXPECT_EQ(GetSoundPositionFramesForTests(stream), kept);
  PlaySoundHandle(stream, SOUND_PLAY_LOOP, 0);
  Mix(2000);
  // 2000 output frames move the resumed stream by 1000 file frames from where it stopped.
  EXPECT_EQ(GetSoundPositionFramesForTests(stream), kept + 1000);
  // Once: it ends at the end of the file.
  PlaySoundHandle(stream, SOUND_PLAY_ONCE, 1);
  // Over two seconds of output against a one-second file, so a once-play must have finished.
  Mix(kOut * 2 + 4000);
  EXPECT_EQ(IsSoundHandlePlaying(stream), 0);
  // Resuming a once-play looped decodes again from where it stopped.
  PlaySoundHandle(stream, SOUND_PLAY_ONCE, 1);
  Mix(2001);
  StopSoundHandle(stream);
  PlaySoundHandle(stream, SOUND_PLAY_LOOP, 0);
  Mix(2000);
  EXPECT_EQ(GetSoundPositionFramesForTests(stream), 1000 + 999);
  // DeleteSound returns 0 for a live handle, against -1 for the dead ones above.
  EXPECT_EQ(DeleteSound(stream, 0), 0);
}

// Turning manual mixing off hands mixing to the audio device's thread; the loop polls every 10 ms
// for up to 3 s until 2000 frames have played, and the four-second sound is still playing when
// checked.
TEST_F(SoundMixerTest, TheDeviceThreadMixesHeadless) {
  int handle = LoadLevelWav("long.wav", kOut * 4, 0.1f);
  SetSoundManualMixForTests(0);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
  int64_t position = 0;
  for (int waited = 0; waited < 3000 && position < 2000; waited += 10) {
    SDL_Delay(10);
    position = GetSoundPositionFramesForTests(handle);
  }
  SetSoundManualMixForTests(1);
  EXPECT_GE(position, 2000);
  EXPECT_EQ(IsSoundHandlePlaying(handle), 1);
}

}  // namespace

namespace {

// SDL audio is shut down and an unknown driver named, so no device can open; the 0.1 s sound must
// still reach its end within 3 s of real time. Restoring the dummy driver lets the next load open
// a device again.
TEST_F(SoundMixerTest, WithoutAnAudioDeviceSoundsStillRunTheirCourse) {
  ShutdownSoundDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  int handle = LoadLevelWav("short.wav", 4410, 0.1f);  // 0.1 s
  ASSERT_NE(handle, -1);
  SetSoundManualMixForTests(0);
  PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
  int playing = 1;
  for (int waited = 0; waited < 3000 && playing == 1; waited += 10) {
    SDL_Delay(10);
    playing = IsSoundHandlePlaying(handle);
  }
  SetSoundManualMixForTests(1);
  EXPECT_EQ(playing, 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ShutdownSoundDevice();  // the next load opens the dummy device again
  int again = LoadLevelWav("short.wav", 100, 0.1f);
  EXPECT_NE(again, -1);
}

}  // namespace

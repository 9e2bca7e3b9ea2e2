// Sound effects and voices: the registries, the volume rule with the
// effects' own factors, blocking, fast-forward, panning by screen position,
// voice groups and the player's voice, pause and resume, fades, talk sounds
// and the common sounds of start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/stage_intro_graphics.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "sound_test_support.h"
#include "stage/item.h"
#include "stage/player.h"
#include "support/headless.h"
#include "tools/sound_fixtures.h"

namespace {

constexpr int kOutputRate = 44100;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    ResetSoundStateForTests();
    mkdir("data", 0755);
    mkdir("data/sound", 0755);
    mkdir("data/voice", 0755);
  }
  void TearDown() override {
    ResetSoundStateForTests();
    Camera.X = 0;
    TalkSoundIndex = 0;
    for (int &talk : TalkSounds) talk = -1;
  }
  static std::string MakeWav(const std::string &path, int frames) {
    EXPECT_TRUE(WriteWavFixture(path, kOutputRate, 1, 16, MakeLevelSamples(frames, 0.25f)));
    return path;
  }
  static void Mix(int frames) { MixSoundForTests(frames, nullptr); }
};

TEST_F(SoundTest, EffectsFollowTheVolumeRuleWithTheirOwnFactor) {
  int v = -1;
  LoadSoundEffect(MakeWav("data/sound/jump.wav", 1000).c_str(), &v);
  ASSERT_NE(v, -1);
  EXPECT_EQ(GetSoundVolume255(v), 255);
  struct Case {
    float master, factor;
    int volume;
  };
  for (Case c : {Case{1.0f, 1.0f, 255}, Case{0.5f, 0.5f, 63}, Case{0.57f, 1.0f, 145}, Case{1.0f, -1.0f, 255},
                 Case{0.01f, 0.0f, 1}, Case{0.01f, 0.7f, 1}, Case{0.015f, 0.2f, 1}, Case{0.005f, 1.0f, 0},
                 Case{0.0f, 1.0f, 0}}) {
    MasterVolumes[1] = c.master;
    EXPECT_EQ(PlaySoundEffect(&v, c.factor, -1), 0);
    EXPECT_EQ(GetSoundVolume255(v), c.volume) << c.master << " x " << c.factor;
  }
  // Re-leveling after a master change keeps each effect's own factor.
  MasterVolumes[1] = 1.0f;
  SetSoundEffectVolume(v, 0.4f);
  MasterVolumes[1] = 0.5f;
  RefreshAllVolumes();
  EXPECT_EQ(GetSoundVolume255(v), 51);
  EXPECT_FLOAT_EQ(GetSoundEffectVolume(v), 0.4f);
  EXPECT_FLOAT_EQ(AddSoundEffectVolume(v, 0.8f), 1.0f);
  EXPECT_EQ(SetSoundEffectVolume(12345, 1.0f), -1);
  EXPECT_EQ(GetSoundEffectVolume(12345), -1.0f);
}

TEST_F(SoundTest, VoicesFollowTheVoiceMaster) {
  int voice = -1;
  LoadVoice(MakeWav("data/voice/001_01.wav", 1000).c_str(), &voice);
  MasterVolumes[2] = 0.5f;
  RefreshAllVolumes();
  EXPECT_EQ(GetSoundVolume255(voice), 127);
  PlayVoice(&voice, 0.5f, -1);
  EXPECT_EQ(GetSoundVolume255(voice), 63);
  // -1 is the full volume; any other factor goes through the volume rule as it is.
  struct Case {
    float master, factor;
    int volume;
  };
  for (Case c : {Case{0.5f, -1.0f, 127}, Case{0.5f, 0.5f, 63}, Case{0.5f, -0.5f, 0}, Case{0.01f, 0.0f, 1},
                 Case{0.01f, -1.0f, 1}, Case{0.005f, 1.0f, 0}}) {
    MasterVolumes[2] = c.master;
    PlayVoice(&voice, c.factor, -1);
    EXPECT_EQ(GetSoundVolume255(voice), c.volume) << c.master << " x " << c.factor;
    PlayEnemyVoice(0, &voice, c.factor, -1);
    EXPECT_EQ(GetSoundVolume255(voice), c.volume) << c.master << " x " << c.factor;
  }
}

// A settings file may hold any volume percent. 1000 makes each master 10:
// 10 x 1 x 255 is past the top, so full volume. 2,000,000,000 makes it
// 20,000,000 and a level of 5,100,000,000, past the int range: full volume
// as well. -2,000,000,000 is at most 0.005: silent. Music, an effect and a
// voice, each with its own master.
TEST_F(SoundTest, AnyVolumePercentOfTheSettingsFileIsHeldToTheVolumeRange) {
  int effect = -1, voice = -1;
  LoadSoundEffect(MakeWav("data/sound/jump.wav", 1000).c_str(), &effect);
  LoadVoice(MakeWav("data/voice/001_01.wav", 1000).c_str(), &voice);
  mkdir("data/bgm", 0755);
  ASSERT_TRUE(WriteOggFixture("data/bgm/stage003.ogg", kOutputRate, 1, MakeLevelSamples(kOutputRate / 10, 0.25f)));
  struct Case {
    int32_t percent;
    int volume;
  };
  for (Case c : {Case{1000, 255}, Case{2000000000, 255}, Case{-2000000000, 0}, Case{100, 255}}) {
    SaveConfig();
    std::vector<unsigned char> bytes;
    {
      std::ifstream in("config.dat", std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(bytes.size(), 137u);
    for (int field = 0; field < 3; field++)
      for (int i = 0; i < 4; i++)
        bytes[28 + 4 * field + i] = static_cast<unsigned char>(static_cast<uint32_t>(c.percent) >> (8 * i));
    {
      std::ofstream out("config.dat", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    LoadConfig();
    EXPECT_EQ(PlayBgm(3, -1, -1.0f), 0) << c.percent;
    EXPECT_EQ(GetSoundVolume255(BgmHandle), c.volume) << c.percent;
    EXPECT_EQ(PlaySoundEffect(&effect, -1.0f, -1), 0);
    EXPECT_EQ(GetSoundVolume255(effect), c.volume) << c.percent;
    PlayVoice(&voice, -1.0f, -1);
    EXPECT_EQ(GetSoundVolume255(voice), c.volume) << c.percent;
  }
}

TEST_F(SoundTest, ABlockingHandleLetsAnEffectFinish) {
  int v = -1;
  LoadSoundEffect(MakeWav("data/sound/shot.wav", 5000).c_str(), &v);
  PlaySoundEffect(&v, -1.0f, v);
  Mix(1000);
  EXPECT_EQ(PlaySoundEffect(&v, -1.0f, v), 1);  // still playing: refused
  Mix(1000);
  EXPECT_EQ(GetSoundPositionFramesForTests(v), 1999);
  EXPECT_EQ(PlaySoundEffect(&v, -1.0f, -1), 0);  // no blocker: restarts
  Mix(10);
  EXPECT_EQ(GetSoundPositionFramesForTests(v), 9);
}

TEST_F(SoundTest, FastForwardPlaysOnlyLoops) {
  int once = -1, loop = -1, voice = -1;
  LoadSoundEffect(MakeWav("data/sound/a.wav", 1000).c_str(), &once);
  LoadSoundEffect(MakeWav("data/sound/b.wav", 1000).c_str(), &loop);
  LoadVoice(MakeWav("data/voice/c.wav", 1000).c_str(), &voice);
  FastForwardFlag = 1;
  PlaySoundEffect(&once, -1.0f, -1);
  PlaySoundAtEnemy(&once, 3, -1.0f, -1);
  PlayVoice(&voice, -1.0f, -1);
  PlayEnemyVoice(3, &voice, -1.0f, -1);
  PlaySoundEffectLoop(&loop, -1.0f, -1);
  EXPECT_EQ(IsSoundPlayingNow(once), 0);
  EXPECT_EQ(IsSoundPlayingNow(voice), 0);
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);
  Mix(3000);
  EXPECT_EQ(IsSoundPlayingNow(loop), 1);  // looped
}

TEST_F(SoundTest, EffectsArePannedByTheSourcesScreenPosition) {
  int v = -1;
  LoadSoundEffect(MakeWav("data/sound/break.wav", 1000).c_str(), &v);
  Camera.X = -100.7;
  EnemyTable[5].X = 500;
  EnemyTable[5].Width = 65;
  // Placed by hand: a unit test of the pan at sub-pixel x 300.6, with no stage running to walk in.
  PlayerRecord.X = 300.6;
  PlayerRecord.Width = 96;
  PlayerShotTable[7].X = 90;
  PlayerShotTable[7].Width = 16;
  EnemyShotTable[450].X = 1000;
  EnemyShotTable[450].Width = 8;
  ItemTable[199].X = 120;
  ItemTable[199].Width = 32;
  struct Case {
    int (*play)(int *, int, float, int);
    int row;
    int pan;
  };
  for (Case c : {Case{PlaySoundAtEnemy, 5, 500 + 32 - 100 - 320}, Case{PlaySoundAtEnemy, -1, 199 + 48 - 320},
                 Case{PlaySoundAtEnemy, 200, 199 + 48 - 320}, Case{PlaySoundAtPlayerShot, 7, 90 + 8 - 100 - 320},
                 Case{PlaySoundAtPlayerShot, 200, 0}, Case{PlaySoundAtEnemyShot, 450, 1000 + 4 - 100 - 320},
                 Case{PlaySoundAtEnemyShot, 500, 0}, Case{PlaySoundAtItem, 199, 120 + 16 - 100 - 320},
                 Case{PlaySoundAtItem, -3, 0}}) {
    EXPECT_EQ(c.play(&v, c.row, -1.0f, -1), 0);
    EXPECT_EQ(GetSoundPan(v), c.pan) << c.row;
  }
  // What a player hears: the enemy at screen x 432 sounds a little more on the right.
  PlaySoundAtEnemy(&v, 5, -1.0f, -1);
  Mix(10);
  float left, right;
  GetSoundGainsForTests(v, &left, &right);
  // The pan of 112 is the game's (pinned above); how a pan becomes a gain is
  // the sound kit's own law, not the game's, so only its size is held here.
  EXPECT_NEAR(left, 0.8790f, 1e-4);  // 1.12 dB down
  EXPECT_EQ(right, 1.0f);
  PlaySoundEffect(&v, -1.0f, -1);  // plain effects play centred
  EXPECT_EQ(GetSoundPan(v), 0);
  EnemyTable[5] = EnemySlot{};
  PlayerShotTable[7] = ShotSlot{};
  EnemyShotTable[450] = ShotSlot{};
  ItemTable[199] = ItemSlot{};
  // Put back by hand: no stage starts in this test, so no stage reset restores what it wrote.
  PlayerRecord.X = 0;
}

TEST_F(SoundTest, APlayingPlayerVoiceBlocksOtherVoicesUntilItEnds) {
  LoadVoice(MakeWav("data/voice/001_03.wav", 2000).c_str(), &PlayerVoices[2]);
  LoadVoice(MakeWav("data/voice/002_01.wav", 2000).c_str(), &BossVoices002[0]);
  // Playing a player voice does not name it: other voices still play over it.
  EXPECT_EQ(PlayVoice(&PlayerVoices[2], -1.0f, -1), 0);
  EXPECT_EQ(PlayerRecord.PlayingVoiceSlot, -1);
  EXPECT_EQ(PlayVoice(&BossVoices002[0], -1.0f, -1), 0);
  EXPECT_EQ(IsSoundPlayingNow(BossVoices002[0]), 1);
  StopVoiceGroup(2);
  // The player code names the voice that must not be talked over (the
  // low-life voice); while it plays every other voice is refused.
  PlayVoice(&PlayerVoices[2], -1.0f, -1);
  PlayerRecord.PlayingVoiceSlot = 2;
  PlayVoice(&BossVoices002[0], -1.0f, -1);
  EXPECT_EQ(IsSoundPlayingNow(BossVoices002[0]), 0);
  Mix(2500);  // the player voice ends
  EXPECT_EQ(PlayerRecord.PlayingVoiceSlot, 2);
  PlayVoice(&BossVoices002[0], -1.0f, -1);
  EXPECT_EQ(PlayerRecord.PlayingVoiceSlot, -1);
  EXPECT_EQ(IsSoundPlayingNow(BossVoices002[0]), 1);
  // A playing group blocks; the boss hold blocks PlayVoice but not PlayEnemyVoice.
  EXPECT_EQ(PlayVoice(&PlayerVoices[2], -1.0f, 2), 1);
  EXPECT_EQ(IsVoiceGroupPlaying(2), 1);
  EXPECT_EQ(IsVoiceGroupPlaying(1), 0);
  EXPECT_EQ(IsVoiceGroupPlaying(10), 0);
  StopVoiceGroup(2);
  EXPECT_EQ(IsVoiceGroupPlaying(2), 0);
  PlayerRecord.BossVoiceHold = 1;
  PlayVoice(&PlayerVoices[2], -1.0f, -1);
  EXPECT_EQ(IsSoundPlayingNow(PlayerVoices[2]), 0);
  EnemyTable[4].VoiceMute = 1;
  PlayEnemyVoice(4, &BossVoices002[0], -1.0f, -1);
  EXPECT_EQ(IsSoundPlayingNow(BossVoices002[0]), 0);
  EnemyTable[4].VoiceMute = 0;
  PlayEnemyVoice(4, &BossVoices002[0], -1.0f, -1);
  EnemyTable[4] = EnemySlot{};
  EXPECT_EQ(IsSoundPlayingNow(BossVoices002[0]), 1);
  PlayerRecord.BossVoiceHold = 0;
  // Stopping group 1 forgets the player voice.
  PlayerRecord.PlayingVoiceSlot = 2;
  StopVoiceGroup(1);
  EXPECT_EQ(PlayerRecord.PlayingVoiceSlot, -1);
  StopVoiceGroup(11);  // no such group: nothing
}

TEST_F(SoundTest, PauseAndResumeKeepPositionsAndPlayTypes) {
  int rain = -1, jump = -1, voice = -1, idle = -1;
  LoadSoundEffect(MakeWav("data/sound/rain_loop.wav", 3000).c_str(), &rain);
  LoadSoundEffect(MakeWav("data/sound/jump.wav", 3000).c_str(), &jump);
  LoadSoundEffect(MakeWav("data/sound/item.wav", 3000).c_str(), &idle);
  LoadVoice(MakeWav("data/voice/001_05.wav", 3000).c_str(), &voice);
  PlaySoundEffectLoop(&rain, -1.0f, -1);
  Mix(1000);
  PlaySoundEffect(&jump, -1.0f, -1);
  PlayVoice(&voice, -1.0f, -1);
  Mix(500);
  // The pause menu: pause, stop the effects, the pause sound, the music.
  PauseAllSounds();
  StopAllSounds(0);
  EXPECT_EQ(SoundEffectRegistry[0][0].Paused, 1);
  EXPECT_EQ(SoundEffectRegistry[0][1].Paused, 1);
  EXPECT_EQ(SoundEffectRegistry[0][2].Paused, 0);
  EXPECT_EQ(VoiceRegistry[0][0].Paused, 1);
  Mix(2000);
  EXPECT_EQ(GetSoundPositionFramesForTests(rain), 1499);
  EXPECT_EQ(GetSoundPositionFramesForTests(jump), 499);
  ResumeAllSounds();
  EXPECT_EQ(IsSoundPlayingNow(rain), 1);
  EXPECT_EQ(IsSoundPlayingNow(jump), 1);
  EXPECT_EQ(IsSoundPlayingNow(voice), 1);
  EXPECT_EQ(IsSoundPlayingNow(idle), 0);
  EXPECT_EQ(SoundEffectRegistry[0][0].Paused, 0);
  Mix(100);
  EXPECT_EQ(GetSoundPositionFramesForTests(rain), 1599);
  EXPECT_EQ(GetSoundPositionFramesForTests(jump), 599);
  Mix(3000);  // the jump ends, the rain wraps and goes on
  EXPECT_EQ(IsSoundPlayingNow(jump), 0);
  EXPECT_EQ(IsSoundPlayingNow(rain), 1);
  EXPECT_EQ(GetSoundLoopCountForTests(rain), 1);
  EXPECT_EQ(SoundEffectRegistry[0][0].Variable, &rain);
  EXPECT_EQ(SoundEffectRegistry[0][1].Variable, &jump);
  // StopAllSounds(1) stops the voices too.
  PlayVoice(&voice, -1.0f, -1);
  StopAllSounds(0);
  EXPECT_EQ(IsSoundPlayingNow(voice), 1);
  EXPECT_EQ(IsSoundPlayingNow(rain), 0);
  StopAllSounds(1);
  EXPECT_EQ(IsSoundPlayingNow(voice), 0);
}

TEST_F(SoundTest, AnEffectFadeOutReachesSilenceAndStopsIt) {
  int v = -1;
  LoadSoundEffect(MakeWav("data/sound/storm.wav", 40000).c_str(), &v);
  PlaySoundEffectLoop(&v, -1.0f, -1);
  EXPECT_EQ(FadeOutSound(v, 0.3f), 0);
  float factor = 1.0f;
  for (int frame = 0; frame < 3; ++frame) {  // factors 0.7, 0.4, 0.1 (in single precision)
    factor = factor + -0.3f;
    StepSoundFades();
    EXPECT_EQ(GetSoundVolume255(v), int(factor * 255 * 1.0f));
    EXPECT_EQ(IsSoundPlayingNow(v), 1);
  }
  EXPECT_GT(GetSoundVolume255(v), 20);
  // 0.1 - 0.3 is held at 0 (not read as "full volume"): silence, and the sound stops.
  StepSoundFades();
  EXPECT_EQ(GetSoundVolume255(v), 0);
  EXPECT_EQ(GetSoundEffectVolume(v), 0.0f);
  EXPECT_EQ(IsSoundPlayingNow(v), 0);
  EXPECT_EQ(SoundFadeSlot[0].Finished, 0);
  StepSoundFades();
  EXPECT_EQ(SoundFadeSlot[0].Finished, 1);
  // Playing it again starts at its own volume with no fade.
  PlaySoundEffect(&v, 0.5f, -1);
  EXPECT_EQ(GetSoundVolume255(v), 127);
}

TEST_F(SoundTest, FadeSlotsAndTheirRules) {
  int v = -1, voice = -1;
  LoadSoundEffect(MakeWav("data/sound/fire_loop.wav", 1000).c_str(), &v);
  LoadVoice(MakeWav("data/voice/x.wav", 40000).c_str(), &voice);
  EXPECT_EQ(StartSoundFade(0.5f, 0.0f, v), -1);
  // A voice is not a registered effect: its fade changes nothing.
  PlayVoice(&voice, 0.5f, -1);
  FadeOutSound(voice, 0.1f);
  for (int i = 0; i < 5; ++i) StepSoundFades();
  EXPECT_EQ(GetSoundVolume255(voice), 127);
  EXPECT_EQ(IsSoundPlayingNow(voice), 1);
  // Twenty slots; a twenty-first fade is refused; the same handle reuses its slot.
  for (SoundFadeRecord &slot : SoundFadeSlot) slot = SoundFadeRecord{1, 0, 0, 0};
  for (int i = 0; i < SOUND_FADE_SLOTS; ++i) EXPECT_EQ(StartSoundFade(2.0f, 0.1f, 1000 + i), 0);
  EXPECT_EQ(SoundFadeSlot[3].Target, 1.0f);
  EXPECT_EQ(StartSoundFade(0.0f, 0.1f, 5000), -1);
  EXPECT_EQ(StartSoundFade(0.0f, 0.2f, 1004), 0);
  EXPECT_EQ(SoundFadeSlot[4].Target, 0.0f);
  EXPECT_EQ(SoundFadeSlot[4].Rate, 0.2f);
  EXPECT_EQ(CancelSoundFade(1004), 0);
  EXPECT_EQ(SoundFadeSlot[4].Finished, 1);
  EXPECT_EQ(CancelSoundFade(7777), -1);
  // The finished slot 4 is taken before slot 9 which still fades 1009.
  EXPECT_EQ(StartSoundFade(0.0f, 0.1f, 1009), 0);
  EXPECT_EQ(SoundFadeSlot[4].Handle, 1009);
  // Playing an effect cancels its fade.
  for (SoundFadeRecord &slot : SoundFadeSlot) slot = SoundFadeRecord{1, 0, 0, 0};
  PlaySoundEffectLoop(&v, -1.0f, -1);
  FadeOutSound(v, 0.1f);
  PlaySoundEffectLoop(&v, -1.0f, -1);
  EXPECT_EQ(SoundFadeSlot[0].Finished, 1);
}

TEST_F(SoundTest, RegistryScopesAndRelease) {
  MakeWav("data/sound/slash.wav", 500);
  RegistryScope = ResidentScope;
  int resident = -1;
  for (int round = 0; round < 400; ++round) {  // a character switched back and forth
    LoadSoundEffect("data/sound/slash.wav", &resident);
    ReleaseSoundEffect(&resident);
  }
  int used = 0;
  for (const SoundEffectEntry &entry : SoundEffectRegistry[1]) used += entry.Variable != nullptr;
  EXPECT_EQ(used, 0);
  EXPECT_EQ(GetLoadedSoundCountForTests(), 0);
  // A full table still loads the sound, it is just not registered.
  static int many[SOUND_REGISTRY_SIZE + 1];
  for (int &variable : many) LoadSoundEffect("data/sound/slash.wav", &variable);
  EXPECT_NE(many[SOUND_REGISTRY_SIZE], -1);
  EXPECT_EQ(SoundEffectRegistry[1][SOUND_REGISTRY_SIZE - 1].Variable, &many[SOUND_REGISTRY_SIZE - 1]);
  EXPECT_EQ(GetSoundEffectVolume(many[SOUND_REGISTRY_SIZE]), -1.0f);
  RegistryScope = SceneScope;
  // Voices: released from the scene table only.
  int voice = -1;
  LoadVoice("data/sound/slash.wav", &voice);
  EXPECT_EQ(VoiceRegistry[0][0].Variable, &voice);
  ReleaseVoice(&voice);
  EXPECT_EQ(VoiceRegistry[0][0].Variable, nullptr);
  EXPECT_EQ(voice, -1);
  // A missing file leaves -1 and a log line.
  int missing = 0;
  LoadSoundEffect("data/sound/none.wav", &missing);
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(PlaySoundEffect(&missing, -1.0f, -1), -1);
  EXPECT_NE(ReadTestFile("Log.txt").find(reinterpret_cast<const char *>(u8"data/sound/none.wavの読み込みに失敗しました")),
            std::string::npos);
  // ReloadSound swaps the file and keeps the registry as it is.
  int swapped = -1;
  LoadVoice("data/sound/slash.wav", &swapped);
  int before = swapped;
  ReloadSound(MakeWav("data/voice/002_31.wav", 800).c_str(), &swapped);
  EXPECT_NE(swapped, before);
  EXPECT_EQ(GetSoundFrameCountForTests(swapped), 800);
  EXPECT_EQ(VoiceRegistry[0][0].Variable, &swapped);
}

TEST_F(SoundTest, TalkSoundsAreUnregisteredEffects) {
  MakeWav("data/sound/talk_a.wav", 1000);
  TalkSoundIndex = 3;
  MasterVolumes[1] = 0.5f;
  EXPECT_EQ(PlayTalkSound("talk_a", -1), 0);
  EXPECT_NE(TalkSounds[3], -1);
  EXPECT_EQ(IsSoundPlayingNow(TalkSounds[3]), 1);
  EXPECT_EQ(GetSoundVolume255(TalkSounds[3]), 255);  // not re-leveled by the master
  MasterVolumes[1] = 0.01f;
  PlayTalkSound("talk_a", -1);
  EXPECT_EQ(GetSoundVolume255(TalkSounds[3]), 1);
}

TEST_F(SoundTest, ToggleSoundStopsOrResumes) {
  int v = -1;
  LoadSoundEffect(MakeWav("data/sound/eleveter_loop.wav", 1000).c_str(), &v);
  PlaySoundEffectLoop(&v, -1.0f, -1);
  Mix(700);
  ToggleSound(v, SOUND_PLAY_LOOP);
  EXPECT_EQ(IsSoundPlayingNow(v), 0);
  ToggleSound(v, SOUND_PLAY_LOOP);
  Mix(400);
  EXPECT_EQ(GetSoundPositionFramesForTests(v), 99);  // resumed at 700 and wrapped
  EXPECT_EQ(StopSound(v, -1), 0);
  EXPECT_EQ(IsSoundPlayingNow(v), 0);
}

TEST_F(SoundTest, CommonSoundsAreResident) {
  MakeWav("data/sound/pause.wav", 500);
  MakeWav("data/sound/vidir.wav", 500);
  MakeWav("data/voice/001_30.wav", 500);
  MakeWav("data/voice/vidir_11.wav", 500);
  LoadCommonSounds();
  EXPECT_EQ(RegistryScope, SceneScope);
  EXPECT_NE(SoundPause, -1);
  EXPECT_NE(SoundVidir, -1);
  EXPECT_EQ(SoundJump, -1);
  EXPECT_NE(PlayerVoices[29], -1);
  EXPECT_NE(FamiliarVoices[10], -1);
  EXPECT_EQ(SoundEffectRegistry[1][0].Variable, &SoundPause);
  EXPECT_EQ(SoundEffectRegistry[1][37].Variable, &SoundVidir);
  EXPECT_EQ(SoundEffectRegistry[1][38].Variable, nullptr);
  EXPECT_EQ(VoiceRegistry[1][0].Variable, &PlayerVoices[0]);
  EXPECT_EQ(VoiceRegistry[1][40].Variable, &FamiliarVoices[10]);
  EXPECT_EQ(SoundEffectRegistry[0][0].Variable, nullptr);
  std::string log = ReadTestFile("Log.txt");
  EXPECT_NE(log.find("data/sound/jump.wav"), std::string::npos);
  EXPECT_NE(log.find("data/voice/001_01.wav"), std::string::npos);
  EXPECT_EQ(log.find("data/sound/pause.wav"), std::string::npos);
  // The pause menu's sound plays over the paused game.
  PauseAllSounds();
  StopAllSounds(0);
  EXPECT_EQ(PlaySoundEffect(&SoundPause, -1.0f, -1), 0);
  ResumeAllSounds();
  EXPECT_EQ(IsSoundPlayingNow(SoundPause), 1);
  StopAllSounds(1);
  SoundPause = SoundVidir = -1;
}

// A plain effect variable used where no load reached it is reported by the
// file its own load takes: the second character's dash in a normal game, the
// castle map's thunder away from the stage that loads it. The dash loaded by
// the character switch comes from that same file.
TEST_F(SoundTest, APlainVariableUsedUnloadedIsReportedByTheFileItIsLoadedFrom) {
  LoadCommonSounds();  // start-up: every variable may report again
  struct Case {
    int *variable;
    const char *line;
  } cases[] = {
      {&SoundDash, "data/sound/dash.wav: played but never loaded\n"},
      {&CastleThunderSound, "data/sound/map_thunder.wav: played but never loaded\n"},
  };
  for (const Case &c : cases) {
    PlaySoundEffect(c.variable, -1.0f, -1);
    StopSoundEffect(c.variable);
    std::string log = ReadTestFile("Log.txt");
    size_t at = log.find(c.line);
    EXPECT_NE(at, std::string::npos) << c.line;
    EXPECT_EQ(log.find(c.line, at + 1), std::string::npos) << c.line;
  }
  EXPECT_EQ(ReadTestFile("Log.txt").find("(unnamed variable)"), std::string::npos);
  MakeWav("data/sound/dash.wav", 500);
  SwitchCharacterMode(1, CharacterMode);
  EXPECT_NE(SoundDash, -1);
  std::string path;
  for (const SoundEffectEntry &entry : SoundEffectRegistry[1])
    if (entry.Variable == &SoundDash) path = entry.Path;
  EXPECT_EQ(path, "data/sound/dash.wav");
  SwitchCharacterMode(0, CharacterMode);
  EXPECT_EQ(SoundDash, -1);
}

// The pause key in stage select, as a player presses it: the playing sounds
// pause, the pause sound plays, the music pauses last; leaving the menu
// resumes everything where it stopped.
TEST(SoundPauseMenuTest, ThePauseKeyPausesAndTheMenuResumes) {
  PrepareHeadless();
  ResetSoundStateForTests();
  mkdir("data", 0755);
  mkdir("data/sound", 0755);
  mkdir("data/bgm", 0755);
  ASSERT_TRUE(WriteWavFixture("data/sound/pause.wav", kOutputRate, 1, 16, MakeLevelSamples(4000, 0.2f)));
  ASSERT_TRUE(WriteWavFixture("data/sound/rain_loop.wav", kOutputRate, 1, 16, MakeLevelSamples(3000, 0.2f)));
  ASSERT_TRUE(WriteOggFixture("data/bgm/select.ogg", kOutputRate, 1, MakeToneSamples(kOutputRate, kOutputRate, 220.0, 0.3f, 1)));
  ASSERT_EQ(StartPreparedGame(), 0);
  ASSERT_NE(SoundPause, -1);
  SetScene(SceneStageSelect);
  ReplayState = 0;
  RunPasses(2);
  int rain = -1;
  LoadSoundEffect("data/sound/rain_loop.wav", &rain);
  PlaySoundEffectLoop(&rain, -1.0f, -1);
  PlayBgm(21, -1, -1.0f);
  MixSoundForTests(1000, nullptr);

  SetKey(KEY_SPACE, true);  // the default pause key: read in one pass, acted on in the next
  RunPasses(2);
  SetKey(KEY_SPACE, false);
  EXPECT_EQ(GetScene(), ScenePauseMenu);
  EXPECT_EQ(IsSoundPlayingNow(rain), 0);
  EXPECT_EQ(IsSoundPlayingNow(SoundPause), 1);
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_EQ(BgmPaused, 1);
  RunPasses(3);
  MixSoundForTests(5000, nullptr);
  EXPECT_EQ(IsSoundPlayingNow(SoundPause), 0);
  EXPECT_EQ(GetSoundPositionFramesForTests(rain), 999);
  EXPECT_EQ(GetSoundPositionFramesForTests(BgmHandle), 999);

  // What the pause menu does when play resumes.
  ResumeAllSounds();
  PauseOrResumeBgm();
  MixSoundForTests(2500, nullptr);
  EXPECT_EQ(IsSoundPlayingNow(rain), 1);  // looped: wrapped at 3000 and went on
  EXPECT_EQ(GetSoundPositionFramesForTests(rain), 499);
  EXPECT_EQ(GetSoundPositionFramesForTests(BgmHandle), 3499);
  EXPECT_EQ(IsSoundPlayingNow(SoundPause), 0);
  StopHeadlessGame();
  ResetSoundStateForTests();
  SoundPause = -1;
  ReplayState = -1;
}

}  // namespace

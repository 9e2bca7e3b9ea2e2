// The game-screen composition: what the ready state and a screen scroll
// leave out, the layer keys around the player and the front picture, the
// screen flash, the fade overlay, the ready banner, the boss pinch, and the
// same logic on drawn and skipped frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "frame/config.h"
#include "frame/draw.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "boss/boss_fight_harness.h"
#include "play_screen_util.h"
#include "stage/chip_draw.h"
#include "stage/game_screen.h"
#include "stage/map.h"
#include "stage/player_sprite.h"
#include "stage/stage_load.h"
#include "tools/sound_fixtures.h"

namespace {

class GameScreenTest : public ::testing::Test {
 protected:
  void Start(const StageDescription &stage = FlatStage(60), void (*writer)() = WritePlayScreenPictures) {
    ASSERT_GT(StartPlayScreen(stage, writer), 0);
    FreeAllObjects();
    LoadTestSheet();
    ParkPlayerOffScreen();
    PlayerRecord.BlinkCounter = 3;  // hidden
  }
  void TearDown() override {
    PlayerRecord.PlayState = 0;
    PlayStateTimer = 0;
    EventCounter = 0;
    BossRushRoom = 0;
    GamePhase = 0;
    ScreenFlashRequest = 0;
    FadeOverlayAlpha = 0;
    DrawSkipFlag = 0;
    DrawFrequency = 0;
    DrawInterval = 1;
    ReadySlideCounter = 0;
    ReadyFadeLevel = 0;
    BossSlotIndex = -1;
    BossFightFlag = 0;
    StopTraceStage();
  }
};

// A 32 x 32 record of the test sheet at a screen position.
EffectSlot &PlaceEffect(int slot, int key, int sx, int sy, int frame) {
  EffectSlot &e = EffectTable[slot];
  e = EffectSlot{};
  e.FreeFlag = 0;
  e.Phase = 1;
  e.Graphic = &TestSheet;
  e.X = WorldX(sx);
  e.Y = WorldY(sy);
  e.Width = e.Height = 32;
  e.Frame = frame;
  e.DrawKind = 1;
  e.Alpha = 1.0f;
  e.DrawLayer = key;
  return e;
}

EnemySlot &PlaceLayeredEnemy(int slot, int key, int sx, int sy, int frame) {
  EnemySlot &e = EnemyTable[slot];
  e = EnemySlot{};
  e.FreeFlag = 0;
  // Alive by hand: the screen's draw is called on its own over these test-sheet
  // slots, one per layer key; no enemy of the game draws from the test sheet.
  e.HitPoints = 5;
  e.FrameGraphic = &TestSheet;
  e.X = WorldX(sx);
  e.Y = WorldY(sy);
  e.Width = e.Height = 32;
  e.Frame = frame;
  e.DrawLayer = key;
  return e;
}

ShotSlot &PlaceEnemyShot(int slot, int key, int sx, int sy, int frame) {
  ShotSlot &s = EnemyShotTable[slot];
  s = ShotSlot{};
  s.FreeFlag = 0;
  s.Phase = 1;
  s.SpriteTable = &TestSheet;
  s.X = WorldX(sx);
  s.Y = WorldY(sy);
  s.Width = s.Height = 32;
  s.Frame = frame;
  s.DrawLayer = key;
  return s;
}

ItemSlot &PlaceItem(int slot, int sx, int sy) {
  ItemSlot &it = ItemTable[slot];
  it = ItemSlot{};
  it.FreeFlag = 0;
  it.Lifetime = 3;
  it.Picture = &TestSheet;
  it.X = WorldX(sx);
  it.Y = WorldY(sy);
  it.Width = it.Height = 32;
  return it;
}

bool Lit(int sx, int sy) { return BackBufferPixel(sx + 10, sy + 10) != 0; }

void DrawWholeScreen() {
  ClearScreen();
  DrawBackground(0, 0, 0);
  DrawGameScreen(0, 0);
}

TEST_F(GameScreenTest, ReadyStateDrawsOnlyKey14EffectsOnItsFirstFrameAndLessOutsideTheRushRoom) {
  Start();
  PlaceEffect(1, 14, 100, 300, 1);
  PlaceEffect(2, 15, 150, 300, 2);
  PlaceLayeredEnemy(3, 15, 200, 300, 3);
  PlaceLayeredEnemy(4, 16, 250, 300, 4);
  PlaceItem(5, 300, 300);
  PlaceEnemyShot(6, 14, 350, 300, 5);
  PlayerRecord.PlayState = 2;
  PlayStateTimer = 0;
  DrawWholeScreen();
  EXPECT_TRUE(Lit(100, 300));
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), CountLitPixels(100, 300, 132, 332));
  // Later frames of the ready state: the player and everything from him on.
  PlayStateTimer = 1;
  DrawWholeScreen();
  EXPECT_TRUE(Lit(100, 300));
  EXPECT_TRUE(Lit(150, 300));
  EXPECT_FALSE(Lit(200, 300));
  EXPECT_TRUE(Lit(250, 300));
  EXPECT_FALSE(Lit(300, 300));
  EXPECT_FALSE(Lit(350, 300));
  EXPECT_EQ(BackBufferPixel(60, 100), GaugeFillColour);
  // In the boss-rush room the ready state draws all of it but the blinking items.
  BossRushRoom = 1;
  DrawWholeScreen();
  EXPECT_TRUE(Lit(200, 300));
  EXPECT_TRUE(Lit(300, 300));
  EXPECT_TRUE(Lit(350, 300));
}

TEST_F(GameScreenTest, DuringAScrollOnlyPersistentEnemiesAndNoItemsOrMiddleEnemyShots) {
  Start();
  PlaceLayeredEnemy(3, 15, 100, 300, 1).Persistent = 1;
  PlaceLayeredEnemy(4, 15, 150, 300, 2);
  PlaceItem(5, 200, 300);
  for (int key = 14; key <= 17; key++) PlaceEnemyShot(key, key, 250 + (key - 14) * 50, 300, key - 10);
  EventCounter = 5;
  ClearScreen();
  DrawGameScreen(0, 0);
  EXPECT_TRUE(Lit(100, 300));
  EXPECT_FALSE(Lit(150, 300));
  EXPECT_FALSE(Lit(200, 300));
  EXPECT_FALSE(Lit(250, 300));
  EXPECT_FALSE(Lit(300, 300));
  EXPECT_FALSE(Lit(350, 300));
  EXPECT_TRUE(Lit(400, 300));
  EventCounter = 0;
  ClearScreen();
  DrawGameScreen(0, 0);
  for (int x : {150, 200, 250, 300, 350}) EXPECT_TRUE(Lit(x, 300)) << x;
}

TEST_F(GameScreenTest, EffectKeysLieUnderOrOverThePlayerAndTheFrontPicture) {
  // The front picture: a band at rows 200..209, its code on the view's cell
  // (row 0, column 0), read by the stage start.
  StageDescription stage = FlatStage(60);
  stage.Events2.push_back({0, 0, -8});
  Start(stage);
  ASSERT_EQ(BackgroundLayer[2].Picture, 8);
  PlayerRecord.BlinkCounter = 0;
  RunTraceFrame(0);
  int px = (int)(PlayerRecord.X + Camera.X) + 30, py = (int)(PlayerRecord.Y + Camera.Y) + 30;
  uint32_t player = BackBufferPixel(px + 10, py + 10);
  ASSERT_NE(player, 0u);
  // The effects are drawn as placed: the composition alone, no effect update.
  PlaceEffect(1, 14, px, py, 1);
  ClearScreen();
  DrawGameScreen(0, 0);
  EXPECT_EQ(BackBufferPixel(px + 10, py + 10), player);
  PlaceEffect(1, 15, px, py, 1);
  PlaceEffect(2, 15, 300, 190, 2);
  PlaceEffect(3, 16, 400, 190, 3);
  ClearScreen();
  DrawGameScreen(0, 0);
  EXPECT_EQ(BackBufferPixel(px + 10, py + 10), SheetPixel(32 + 10, 10));
  EXPECT_EQ(BackBufferPixel(310, 205), FrontBandColour);
  EXPECT_EQ(BackBufferPixel(410, 205), SheetPixel(96 + 10, 15));
}

TEST_F(GameScreenTest, ScreenFlashColourByStageAndPhaseAndWaitingForADrawnFrame) {
  Start();
  struct Case {
    int Stage, Phase;
    uint32_t Colour;
  };
  const Case cases[] = {{1, 0, 0x0000FF}, {4, 2004, 0x0000FF}, {15, 20, 0xFF0000}, {15, 0, 0xFFFFFF}, {4, 0, 0xFFFFFF}};
  for (const Case &c : cases) {
    StageNumber = c.Stage;
    GamePhase = c.Phase;
    ScreenFlashRequest = 1;
    ClearScreen();
    DrawGameScreen(0, 0);
    EXPECT_EQ(BackBufferPixel(320, 240), c.Colour) << c.Stage << " " << c.Phase;
    EXPECT_EQ(ScreenFlashRequest, 0);
  }
  StageNumber = 1;
  GamePhase = 0;
  ScreenFlashRequest = 1;
  DrawSkipFlag = 1;
  DrawGameScreen(0, 0);
  EXPECT_EQ(ScreenFlashRequest, 1);
  DrawSkipFlag = 0;
  ClearScreen();
  RunTraceFrame(0);
  EXPECT_EQ(ScreenFlashRequest, 0);
  EXPECT_EQ(BackBufferPixel(320, 240), 0x0000FFu);
}

TEST_F(GameScreenTest, FadeOverlayCoversTheScreenAtItsOpacity) {
  Start();
  FadeOverlayAlpha = 0.5f;
  RunTraceFrame(0);
  int p = (int)(0.5f * 255);
  uint32_t c = 0x80 * p / 255;
  EXPECT_EQ(BackBufferPixel(320, 240), c << 16 | c << 8 | c);
  FadeOverlayAlpha = 0;
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(320, 240), 0u);
}

// The banner as a respawn shows it: a death on spikes, then the ready state
// of the respawn loads the plain picture (ready/ready.bmp, 320 x 64) and runs
// the short slide. The respawn frame enters the state (timer 0: nothing
// drawn); on the next the ready step starts the counter at 1 and the banner
// counts it on to 2; on the n-th frame of the slide the halves stand 32 n
// pixels in (640 at most).
TEST_F(GameScreenTest, ReadyBannerHalvesSlideInMeetAndFadeOut) {
  StageDescription stage = FlatStage(60);
  for (int c = 15; c < 18; c++) SetCell(stage, 11, c, 'X');
  Start(stage);
  int frames = 0;
  while (PlayerRecord.PlayState != 1 && frames < 100) RunTraceFrame(KeyRightBit), frames++;
  ASSERT_EQ(PlayerRecord.PlayState, 1);
  while (PlayerRecord.PlayState != 2 && frames < 400) RunTraceFrame(0), frames++;
  ASSERT_EQ(PlayerRecord.PlayState, 2);  // the respawn frame: timer 0, nothing drawn
  EXPECT_EQ(PlayStateTimer, 0);
  EXPECT_EQ(ReadySlideCounter, 0);
  for (int n = 2; n <= 48; n++) {
    RunTraceFrame(0);
    ASSERT_EQ(ReadySlideCounter, n);
    if (n == 2) {
      EXPECT_EQ(ReadyLongSlide, 0);
      EXPECT_EQ(ReadyPictureWidth, 320);
      EXPECT_EQ(ReadyPictureHeight, 64);
    }
    int s = 32 * n < 640 ? 32 * n : 640;
    int top = 960 - 160 - s, bottom = s - 320 - 160;
    SCOPED_TRACE(n);
    if (top + 5 >= 0 && top + 5 < 640) {
      EXPECT_NE(BackBufferPixel(top + 5, 210), 0u);
    }
    if (top - 1 >= 0 && top - 1 < 640) {
      EXPECT_EQ(BackBufferPixel(top - 1, 210), 0u);
    }
    if (bottom + 315 >= 0 && bottom + 315 < 640) {
      EXPECT_NE(BackBufferPixel(bottom + 315, 250), 0u);
    }
    if (bottom + 320 >= 0 && bottom + 320 < 640) {
      EXPECT_EQ(BackBufferPixel(bottom + 320, 250), 0u);
    }
    if (n == 20 || n == 25) {
      EXPECT_EQ(BackBufferPixel(160, 208), ReadyTopColour);
      EXPECT_EQ(BackBufferPixel(479, 271), ReadyBottomColour);
      EXPECT_EQ(BackBufferPixel(159, 208), 0u);
    }
    if (n == 30) {  // the short slide's additive flash: level (30 - 25) * 32 = 160
      uint32_t want = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        int c = (ReadyTopColour >> shift) & 255;
        int v = c + c * 160 / 255;
        want |= (uint32_t)(v > 255 ? 255 : v) << shift;
      }
      EXPECT_EQ(BackBufferPixel(200, 210), want);
    }
    EXPECT_FLOAT_EQ(ReadyFadeLevel, 0);
  }
  // The last slide frame (49) starts the fade in the same frame: 1 - 0.02.
  RunTraceFrame(0);
  EXPECT_EQ(ReadySlideCounter, 49);
  EXPECT_EQ(ReadyFadeLevel, 0.98f);
  // From 0.98 the 49th step leaves a hair above 0 (0.02 is not exact in
  // binary) and the 50th ends the fade: 50 more frames, the picture unloaded.
  int fadeFrames = 0;
  while (ReadySlideCounter != 0 && fadeFrames < 100) RunTraceFrame(0), fadeFrames++;
  EXPECT_EQ(fadeFrames, 50);
  EXPECT_FLOAT_EQ(ReadyFadeLevel, 0);
  int w = 0, h = 0;
  EXPECT_NE(GetImageSize(ReadyPicture, &w, &h), 0);  // unloaded
}

// The pinch voices are the files a boss's other voices leave out: one for
// the warp boss, two for the stage bosses and the scythe boss, three for
// the last boss.
TEST(PinchVoiceTest, EachBossSaysTheFilesItsOtherVoicesLeaveOut) {
  struct Case {
    int type, choice;
    int *voice;
  } cases[] = {
      {10200, 0, &BossVoices002[4]},   {10300, 0, &BossVoices003[10]},  {10300, 1, &BossVoices003[11]},
      {10400, 1, &BossVoices004[12]},  {10500, 0, &BossVoices005[9]},   {10600, 1, &BossVoices006[11]},
      {10700, 0, &BossVoices007[11]},  {10800, 1, &BossVoices008[16]},  {10900, 0, &BossVoices009[10]},
      {12500, 0, &BossVoicesRuze[26]}, {12500, 2, &BossVoicesRuze[28]}, {12600, 0, &BossVoices001[5]},
      {11200, 0, &BossVoicesZuva[9]},  {11200, 1, &BossVoicesZuva[10]}, {11200, 2, nullptr},
      {10200, 1, nullptr},             {12500, 3, nullptr},             {10300, -1, nullptr},
      {11300, 0, nullptr},
  };
  for (const Case &c : cases) EXPECT_EQ(PinchVoiceVariable(c.type, c.choice), c.voice) << c.type << " " << c.choice;
}

// The pictures and the curtain boss's two pinch voices, 005_10 and 005_11,
// half a second each, for the stage to load with the boss's set.
void WritePinchVoiceFixtures() {
  WritePlayScreenPictures();
  std::filesystem::create_directories("data/voice");
  for (const char *path : {"data/voice/005_10.wav", "data/voice/005_11.wav"})
    WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(11025, 0.01f));
}

// The pinch as a fight reaches it: the curtain boss (pinch level 14) in its
// room, worn down by the player's own shots. The frame whose hit brings it
// to 14 flashes the screen (drawn that frame), bursts at the middle of its
// box and plays one of its two half-second pinch voices (the boss's other
// voices held back that long); on its own stage 5 the backdrop also
// stretches and shakes, on stage 16 the look stays. The check is then off
// for the rest of the fight.
TEST_F(GameScreenTest, TheCurtainBossPinchComesOnceInAFightThePlayerWearsItDownIn) {
  struct Case {
    int Stage;
    uint8_t Stretch, Shake;
  };
  for (Case c : {Case{5, 1, 1}, Case{16, 0, 0}}) {
    SCOPED_TRACE(c.Stage);
    ASSERT_NO_FATAL_FAILURE(boss_harness::StartBossRoomWithFixtures(10500, c.Stage, false, WritePinchVoiceFixtures));
    ASSERT_GE(BossVoices005[9], 0);
    ASSERT_GE(BossVoices005[10], 0);
    int s = boss_harness::WaitForBossFight(10500);
    ASSERT_GE(s, 0);
    ASSERT_EQ(GamePhase, 50);
    EnemySlot &boss = EnemyTable[s];
    EXPECT_EQ(BossSlotIndex, s);
    EXPECT_EQ(boss.PinchHitPoints, 14);
    EXPECT_EQ(BossFightFlag, 1);
    EXPECT_EQ(BackgroundStretchOn, 0);
    // The boss gauge in phase 50 shows its 28 hit points in the fill colour
    // (4 rows a point, from y 150 up).
    ASSERT_EQ(boss.HitPoints, 28);
    ClearScreen();
    DrawBossGauge();
    EXPECT_EQ(BackBufferPixel(600, 150 - 4 * 28), BossFillColour);
    EXPECT_EQ(BackBufferPixel(600, 150 - 4 * 28 - 1), BossFrameColour);
    auto bursts = [] {
      int n = 0;
      for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == 13;
      return n;
    };
    ASSERT_EQ(bursts(), 0);
    ASSERT_TRUE(boss_harness::WearDownTo(s, 14, 5000));
    EXPECT_EQ(BossFightFlag, 0);
    EXPECT_EQ(ScreenFlashRequest, 0);  // drawn this frame
    EXPECT_EQ(BackgroundStretchOn, c.Stretch);
    EXPECT_EQ(ShakeFlag, c.Shake);
    EXPECT_EQ(VoiceHoldLengthMs, 500u);
    EXPECT_EQ(VoiceHoldSlot, s);
    EXPECT_EQ(boss.VoiceMute, 1);
    EXPECT_EQ(IsSoundPlayingNow(BossVoices005[9]) + IsSoundPlayingNow(BossVoices005[10]), 1);
    int found = 0;
    for (const EffectSlot &e : EffectTable) {
      if (e.FreeFlag == 0 && e.Kind == 13) {
        found++;
        EXPECT_EQ(e.X, boss.X + boss.Width / 2);
        EXPECT_EQ(e.Y, boss.Y + boss.BoxTop + (boss.BoxBottom - boss.BoxTop) / 2);
      }
    }
    EXPECT_EQ(found, 1);
    // The gauge now in the pinch colour, as high as the hit points left.
    int hp = boss.HitPoints;
    ClearScreen();
    DrawBossGauge();
    EXPECT_EQ(BackBufferPixel(600, 150 - 4 * hp), BossPinchColour);
    EXPECT_EQ(BackBufferPixel(600, 150 - 4 * hp - 1), BossFrameColour);
    // The fight goes on down to 7: no second pinch.
    ASSERT_TRUE(boss_harness::WearDownTo(s, 7, 5000));
    EXPECT_EQ(BossFightFlag, 0);
    boss_harness::EndBossRoom();
  }
}

// What no fight here shows of the pinch check and the boss gauge, on a boss
// slot built here, the check and the gauge called on their own (no frame
// runs). The guard of a boss with no pinch level (-1) tells only on the
// frame a hit takes such a boss to -1 or below: the only bosses that fight
// with no level are the final machine's figure and first stage, and the
// fight keys cannot aim a last hit to overshoot. The gauge's clamp to 28 is
// met by no boss of the game: none starts its fight above 28.
TEST_F(GameScreenTest, ThePinchCheckSkipsABossWithNoPinchLevelAndTheGaugeClampsAbove28) {
  // The boss's object cell, far to the right, makes the stage load its set.
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 58, 10500}};
  Start(stage, WritePinchVoiceFixtures);
  BossSlotIndex = 4;
  ASSERT_EQ(IsBossPresent(), 1);
  EnemySlot &boss = EnemyTable[4];
  boss = EnemySlot{};
  boss.FreeFlag = 0;
  boss.TypeId = 10500;
  boss.X = 300;
  boss.Y = 100;
  boss.Width = 96;
  boss.BoxTop = 10;
  boss.BoxBottom = 91;
  // No pinch level: never, even below -1.
  boss.HitPoints = -3;
  boss.PinchHitPoints = -1;
  BossFightFlag = 1;
  uint32_t before = RandomDrawCount;
  DrawGameScreen(0, 0);
  EXPECT_EQ(BossFightFlag, 1);
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(BackgroundStretchOn, 0);
  // The gauge in phase 50 with 40 hit points: the strip is full (28 points).
  GamePhase = 50;
  boss.HitPoints = 40;
  ClearScreen();
  DrawBossGauge();
  EXPECT_EQ(BackBufferPixel(600, 38), BossFillColour);
  EXPECT_EQ(BackBufferPixel(600, 37), BossFrameColour);
  GamePhase = 0;
  boss.FreeFlag = 1;
}

// The per-frame logic of the drawing functions is the same whether the
// frame is drawn or skipped.
struct RunRecord {
  std::vector<TraceFrame> Frames;
  std::vector<int> Counters;
};

RunRecord RecordScriptedRun(int drawFrequency) {
  StageDescription stage = FlatStage(60);
  stage.ChipsBack = {{6, 4, -190000}, {6, 9, -200000}, {6, 15, -210000}};
  RunRecord r;
  EXPECT_GT(StartPlayScreen(stage), 0);
  FreeAllObjects();
  DrawFrequency = drawFrequency;
  ApplyDrawFrequency();
  SetAttributeCell(6, 18, 16);  // a floor shutter in view
  ShutterActive = 0;
  ShutterDone = 0;
  PlayerRecord.ChargeCounter = 505;
  PlayerRecord.HurtFlag = 40;
  PlayerRecord.BlinkCounter = 0;
  ReadySlideCounter = 1;
  AnimClock = 0;
  StageFrameCounter = 0;
  std::vector<unsigned> keys;
  for (int i = 0; i < 40; i++) keys.push_back(i < 20 ? (unsigned)KeyRightBit : (i < 24 ? (unsigned)KeyJumpBit : 0u));
  uint32_t draws0 = RandomDrawCount, rand0 = RuntimeRandDrawCount;
  for (unsigned k : keys) {
    TraceFrame f = RunTraceFrame(k);
    f.RandomDraws -= draws0;  // counted from the start of the script
    f.RandDraws -= rand0;
    // Effects blink with periods that are multiples of the draw interval, so
    // their table differs by design; their number does not.
    f.EffectDigest = 0;
    r.Frames.push_back(f);
    r.Counters.push_back(PlayerRecord.ChargeCounter);
    r.Counters.push_back(PlayerRecord.BlinkCounter);
    r.Counters.push_back(ReadySlideCounter);
    r.Counters.push_back(ShutterActive);
    r.Counters.push_back(PlayerRecord.Pose * 10 + PlayerRecord.AnimFrame);
  }
  return r;
}

TEST_F(GameScreenTest, DrawnAndSkippedFramesRunTheSameLogic) {
  RunRecord every = RecordScriptedRun(0);
  StopTraceStage();
  RunRecord third = RecordScriptedRun(2);
  EXPECT_EQ(DrawInterval, 3);
  ASSERT_EQ(every.Frames.size(), third.Frames.size());
  bool sawShutterState = false;
  for (size_t i = 0; i < every.Frames.size(); i++) {
    EXPECT_EQ(every.Frames[i], third.Frames[i]) << i << ": " << FormatTraceFrame(every.Frames[i]) << " vs "
                                                << FormatTraceFrame(third.Frames[i]);
    if (every.Frames[i].PlayState == 12) sawShutterState = true;
  }
  EXPECT_EQ(every.Counters, third.Counters);
  EXPECT_TRUE(sawShutterState);
  EXPECT_GT(every.Frames.back().RandomDraws, every.Frames.front().RandomDraws);
}

}  // namespace

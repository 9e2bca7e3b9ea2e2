// The second character as a player meets him, through headless stage frames
// with scripted buttons: the 20-30-40 combo striking a placed enemy once per
// group, the double tap's dash with its three after-images, the wall kick;
// and the swings, second boxes and after-images frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "enemy/enemy_test_util.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "platform/sound.h"
#include "tools/sound_fixtures.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/second_character_moves.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "support/walk.h"
#include "support/play_tables.h"

namespace {

ShotSlot *const T = PlayerShotTable;

int LiveKind(int kind) {
  int n = 0;
  for (const ShotSlot &s : PlayerShotTable) n += s.FreeFlag == 0 && s.Kind == kind;
  return n;
}

int SlotOfKind(int kind) {
  for (int i = 0; i < PlayerShotTableSize; i++)
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].Kind == kind) return i;
  return -1;
}

class SecondCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {}
  // The character switched to before the new game, as the title does; the
  // stage start leaves the shots, the combo and the dash clean.
  void Start(const StageDescription &stage) {
    SetTraceCharacterMode(1);
    ASSERT_GT(StartTraceStage(stage), 0);
    SetTraceCharacterMode(0);
    ASSERT_EQ(CharacterMode, 1);
    ASSERT_TRUE(WalkPlayerTo(200, 1));
  }
  void TearDown() override {
    SetTraceFixtureWriter(nullptr);
    SetTraceCharacterMode(0);
    SwitchCharacterMode(0, CharacterMode);
    StopTraceStage();
  }
};

// Presses 10 frames apart: 20 (window -20..), 30 (LastAttackKind 20), 40.
// Facing right the boxes are mirrored in their cells. The enemy's box
// (266..298 x 319..383) is met by swing 20 (216..322) and its box 120
// (240..296), both group 11; by swing 30 (212..326; box 130 reaches only
// 212) of group 12; by swing 40 (236..350) of group 13, while box 140 of
// group 16 (208..236) misses: three hits, one per group.
TEST_F(SecondCharacterTest, ThreePressesTenFramesApartMakeTheComboAndHitOncePerGroup) {
  Start(FlatStage());
  int e = MakeStandingSlot(250, 500);
  ASSERT_GE(e, 0);
  std::vector<int> kinds;
  int hits = 0;
  int hp = EnemyTable[e].HitPoints;
  for (int press = 0; press < 3; press++) {
    for (int f = 0; f < 10; f++) {
      RunTraceFrame(f == 0 ? (unsigned)KeyShotBit : 0u);
      if (f == 0) kinds.push_back(P.LastAttackKind);
      if (EnemyTable[e].HitPoints < hp) hits++;
      hp = EnemyTable[e].HitPoints;
    }
  }
  for (int f = 0; f < 20; f++) {
    RunTraceFrame(0);
    if (EnemyTable[e].HitPoints < hp) hits++;
    hp = EnemyTable[e].HitPoints;
  }
  EXPECT_EQ(kinds, (std::vector<int>{20, 30, 40}));
  EXPECT_EQ(hits, 3);
  // After 40 the recovery of 24 frames runs; a press inside it does nothing.
}

TEST_F(SecondCharacterTest, APressTooSoonOrDuringTheRecoveryStartsNothing) {
  Start(FlatStage());
  RunTraceFrame(KeyShotBit);
  ASSERT_EQ(P.LastAttackKind, 20);
  RunTraceFrame(0);
  RunTraceFrame(0);
  RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);  // 4 frames after: the window has not opened
  EXPECT_EQ(LiveKind(30), 0);
  for (int i = 0; i < 5; i++) RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(P.LastAttackKind, 30);
  for (int i = 0; i < 9; i++) RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(P.LastAttackKind, 40);
  EXPECT_EQ(P.ComboTimer, 24 - 0);
  for (int i = 0; i < 10; i++) RunTraceFrame(0);
  RunTraceFrame(KeyShotBit);  // inside the recovery
  EXPECT_EQ(LiveKind(20), 0);
  // Holding Right makes the running attack whatever the combo state.
  for (int i = 0; i < 20; i++) RunTraceFrame(0);
  RunTraceFrame(KeyRightBit);
  RunTraceFrame(KeyRightBit | KeyShotBit);
  EXPECT_EQ(P.LastAttackKind, 70);
}

// Kind 40 leaves ComboTimer 24 at the end of its frame F; the stage frame
// lowers it by one before the control runs, so on F + k it reads 24 - k: the
// recovery holds F .. F + 23, 24 frames counting the hit's own, and a press
// on F + 24 (timer 0) starts a new combo with kind 20.
TEST_F(SecondCharacterTest, AfterKindFortyAPressOnTheTwentyFourthFrameStartsTheComboAgain) {
  struct Case {
    int After, Kind;
  } cases[] = {{23, 40}, {24, 20}};
  for (const Case &c : cases) {
    TearDown();
    Start(FlatStage());
    for (int press = 0; press < 3; press++) {
      RunTraceFrame(KeyShotBit);
      for (int f = 1; f < 10; f++) RunTraceFrame(0);
    }
    ASSERT_EQ(P.LastAttackKind, 40);
    // Frame F was the third press; 9 frames have run since.
    for (int k = 10; k < c.After; k++) RunTraceFrame(0);
    EXPECT_EQ(P.ComboTimer, 24 - (c.After - 1)) << c.After;
    RunTraceFrame(KeyShotBit);
    EXPECT_EQ(P.LastAttackKind, c.Kind) << c.After;
    EXPECT_EQ(LiveKind(20), c.Kind == 20 ? 1 : 0) << c.After;
  }
}

TEST_F(SecondCharacterTest, ADoubleTapDashesAndLeavesThreeAfterImages) {
  Start(FlatStage());
  RunTraceFrame(0);
  RunTraceFrame(KeyRightBit);
  RunTraceFrame(0);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(P.MoveMode, MoveModeSliding);
  EXPECT_EQ(P.Dashing, 1);
  // On the ground the dash start makes the three images and the ground
  // dash, which clears Dashing first, makes them once more.
  EXPECT_EQ(LiveKind(195), 2);
  EXPECT_EQ(LiveKind(196), 2);
  EXPECT_EQ(LiveKind(197), 2);
  int slot195 = SlotOfKind(195), slot197 = SlotOfKind(197);
  ASSERT_GE(slot195, 0);
  EXPECT_FLOAT_EQ(T[slot195].Alpha, 0.9f);
  EXPECT_FLOAT_EQ(T[slot197].Alpha, (float)(0.9 - 0.15 * 2));
  EXPECT_EQ(T[slot195].TintOn, 1);
  EXPECT_EQ(T[slot195].DrawLayer, 12);
  // Holding Right the dash goes on at MoveSpeed 7; the images replay.
  double x = P.X;
  RunTraceFrame(KeyRightBit);
  EXPECT_DOUBLE_EQ(P.X - x, 7);
  RunTraceHeld(KeyRightBit, 5);
  EXPECT_EQ(T[slot195].Phase, 5);
  EXPECT_EQ(T[slot195].Hidden, 0);
}

// In the air the dash button works only in the first three frames after
// leaving the ground (WallKickWindow below 4), and makes one set of images.
TEST_F(SecondCharacterTest, InTheAirADashStartsOnlyJustAfterLeavingTheGround) {
  Start(FlatStage());
  RunTraceFrame(0);
  RunTraceFrame(KeyJumpBit);
  ASSERT_EQ(P.MoveMode, MoveModeJumping);
  RunTraceFrame(KeyJumpBit | KeyWeaponLeftBit);
  EXPECT_EQ(P.Dashing, 1);
  EXPECT_EQ(LiveKind(195), 1);
  EXPECT_EQ(LiveKind(196), 1);
  EXPECT_EQ(LiveKind(197), 1);
  // Later in the same jump the button does nothing.
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  // Back on the ground: the dash jump lands and the dash ends with it.
  for (int i = 0; i < 120 && !(P.MoveMode == MoveModeGround && P.Dashing == 0); i++) RunTraceFrame(0);
  ASSERT_EQ(P.MoveMode, MoveModeGround);
  ASSERT_EQ(P.Dashing, 0);
  WaitForWalkToSettle();
  RunTraceFrame(0);
  RunTraceFrame(KeyJumpBit);
  RunTraceHeld(KeyJumpBit, 4);
  EXPECT_GE(P.WallKickWindow, 4);
  RunTraceFrame(KeyJumpBit | KeyWeaponLeftBit);
  EXPECT_EQ(P.Dashing, 0);
  EXPECT_EQ(LiveKind(195), 0);
}

// While an attack holds the buttons (DashCounter above 0) the airborne
// frames still count; a dash asked for later in the fall is too late.
TEST_F(SecondCharacterTest, TheAirborneFramesCountOnWhileAnAttackHoldsTheButtons) {
  Start(FlatStage());
  // Placed by hand: falling from the top of the view with no take-off: a
  // jump would leave him in the jumping mode, and this floor has no ledge.
  PlacePlayer(200, 0, MoveModeFalling);
  P.WallKickWindow = 0;
  P.DashCounter = 20;
  RunTraceHeld(0, 5);
  ASSERT_EQ(P.MoveMode, MoveModeFalling);
  EXPECT_EQ(P.DashCounter, 15);
  EXPECT_EQ(P.WallKickWindow, 5);
  P.DashCounter = 0;
  RunTraceFrame(KeyWeaponLeftBit);
  EXPECT_EQ(P.WallKickWindow, 6);
  EXPECT_EQ(P.Dashing, 0);
  for (int k = 195; k <= 197; k++) EXPECT_EQ(LiveKind(k), 0) << k;
}

TEST_F(SecondCharacterTest, ASlowSecondTapOnlyOpensANewWindow) {
  Start(FlatStage());
  RunTraceFrame(0);
  RunTraceFrame(KeyRightBit);
  RunTraceHeld(0, 15);
  RunTraceFrame(KeyRightBit);
  EXPECT_EQ(P.Dashing, 0);
  EXPECT_EQ(P.MoveMode, MoveModeGround);
  EXPECT_EQ(P.DoubleTapWindow, 14);
  EXPECT_EQ(LiveKind(195), 0);
}

// A wall at column 10 (x 320..351) up to the floor; the player falls beside
// it holding Right, clings, and Jump kicks him away to the left.
TEST_F(SecondCharacterTest, AJumpOffAWallKicksAway) {
  StageDescription s = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(s, r, 10, '#');
  Start(s);
  // Placed by hand: beside the wall already falling, so that the cling comes
  // within the few frames watched; a jump from the floor meets it rising.
  PlacePlayer(258, 100, MoveModeFalling);
  P.SpeedY = 1;
  P.Facing = 1;
  for (int i = 0; i < 8 && P.WallClinging == 0; i++) RunTraceFrame(KeyRightBit);
  ASSERT_EQ(P.WallClinging, 1);
  RunTraceHeld(KeyRightBit, 3);
  double x = P.X;
  RunTraceFrame(KeyRightBit | KeyJumpBit);
  EXPECT_EQ(P.WallClinging, 0);
  EXPECT_LT(P.KickTimer, 0);
  EXPECT_LT(P.SpeedY, 0);
  RunTraceHeld(KeyRightBit | KeyJumpBit, 4);
  EXPECT_LT(P.X, x);
}

// Letting go of the direction while clinging: on the release frame the
// button still counts as held for the cling (the state is 3, not 0), so the
// slide down the wall goes on for that frame, and the cling ends on the next.
TEST_F(SecondCharacterTest, TheClingLastsThroughTheFrameTheDirectionIsReleased) {
  StageDescription s = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(s, r, 10, '#');
  Start(s);
  // Placed by hand: beside the wall already falling, so that the cling comes
  // within the few frames watched; a jump from the floor meets it rising.
  PlacePlayer(258, 60, MoveModeFalling);
  P.SpeedY = 1;
  P.Facing = 1;
  for (int i = 0; i < 8 && P.WallClinging == 0; i++) RunTraceFrame(KeyRightBit);
  ASSERT_EQ(P.WallClinging, 1);
  RunTraceHeld(KeyRightBit, 6);  // the cling's five still frames, then sliding
  ASSERT_EQ(P.ClingTimer, 0);
  ASSERT_EQ(P.WallClinging, 1);
  EXPECT_EQ(P.Facing, 0);  // facing away from the wall while it lasts
  // Release frame: the slide step sets 4 and leaves the dust.
  ClearEffects();
  RunTraceFrame(0);
  EXPECT_EQ(P.WallClinging, 1);
  EXPECT_EQ(P.SpeedY, 4.0);
  EXPECT_EQ(CountLiveEffects(1000), 1);
  EXPECT_EQ(P.Facing, 0);
  // Next frame: the direction is up; the cling ends and gravity takes over.
  ClearEffects();
  RunTraceFrame(0);
  EXPECT_EQ(P.WallClinging, 0);
  EXPECT_EQ(P.SpeedY, 4.0 + 0.65);
  EXPECT_EQ(CountLiveEffects(1000), 0);
}

// The charged attack (charge full, Shot let go): the first free slot
// becomes kind 90 and the next two kinds 190 and 160; r = 19 + GetRandom(2)
// is drawn before the GetRandom(100) that decides the voice r + 1 (under
// 40), which is entry r of the voices.
// The second character's voice files of entries 20 and 21 (table indexes 19
// and 20), which the character switch loads.
void WriteSlashVoices() {
  std::filesystem::create_directories("data/voice");
  for (const char *path : {"data/voice/006_19.wav", "data/voice/006_20.wav"})
    WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}

TEST_F(SecondCharacterTest, TheChargedAttackDrawsItsVoiceBeforeItsChanceAndTakesThreeSlots) {
  SetTraceFixtureWriter(WriteSlashVoices);
  Start(FlatStage());
  SetTraceFixtureWriter(nullptr);
  ASSERT_GE(PlayerVoices[19], 0);
  ASSERT_GE(PlayerVoices[20], 0);
  RunTraceFrame(0);
  // A seed under which the chance comes under 40 in this order of draws.
  int seed = 1, a = 0;
  for (; seed < 200; seed++) {
    SeedRandom(seed);
    a = GetRandom(2);
    if (GetRandom(100) < 40) break;
  }
  SeedRandom(seed);
  P.ChargeCounter = 100;
  P.LowLifeVoiceDone = 0;
  for (int v : {19, 20}) SetSoundVolume255(3, PlayerVoices[v]);
  RunTraceFrame(0);
  // The attack's two draws come first in the frame (its shots draw later).
  EXPECT_NE(GetSoundVolume255(PlayerVoices[19 + a]), 3);  // started
  EXPECT_EQ(GetSoundVolume255(PlayerVoices[20 - a]), 3);
  EXPECT_EQ(T[0].Kind, 90);
  EXPECT_EQ(T[1].Kind, 190);
  EXPECT_EQ(T[2].Kind, 160);
  EXPECT_EQ(P.LastAttackKind, 90);
  EXPECT_EQ(P.ComboTimer, 20);
  EXPECT_EQ(P.ChargeCounter, 0);
}

// Melee in the air and on a ladder: 50 in the air (60 while dashing), 80 on
// a ladder (which also stops the climb and holds the buttons); the voice
// comes with GetRandom(100) under 40 and then draws its pick (3 or 4).
TEST_F(SecondCharacterTest, AirAndLadderAttacksTakeTheirKindsAndVoiceDraws) {
  StageDescription stage = FlatStage();
  for (int r = 2; r < 12; r++) SetCell(stage, r, 9, 'H');
  Start(stage);
  struct Case {
    int MoveMode, Dashing, Kind, DashCounter;
  } cases[] = {{MoveModeFalling, 0, 50, 0}, {MoveModeJumping, 1, 60, 0}, {MoveModeClimbing, 0, 80, 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind);
    for (int seed : {3, 4, 5, 6}) {
      for (ShotSlot &shot : PlayerShotTable) shot.FreeFlag = 1;
      // Placed by hand: each of the twelve attacks starts from the same
      // state of its move (falling, dash-jumping or climbing) at the same
      // place, which the attack before it has left behind.
      if (c.MoveMode == MoveModeClimbing) {
        PlacePlayer(9 * 32 - 32, 150, MoveModeClimbing);
      } else {
        PlacePlayer(200, 0, c.MoveMode);
      }
      P.Dashing = (uint8_t)c.Dashing;
      P.ComboTimer = 0;
      P.DashCounter = 0;
      P.SpeedY = c.MoveMode == MoveModeClimbing ? -3 : 0;
      RunTraceFrame(0);
      P.ComboTimer = 0;
      SeedRandom(seed);
      uint32_t expected = GetRandom(100) < 40 ? 2u : 1u;
      SeedRandom(seed);
      uint32_t before = RandomDrawCount;
      RunTraceFrame(KeyShotBit);
      EXPECT_EQ(RandomDrawCount - before, expected) << seed;
      EXPECT_EQ(P.LastAttackKind, c.Kind);
      EXPECT_EQ(LiveKind(c.Kind), 1);
      EXPECT_EQ(LiveKind(c.Kind + 100), 1);
      if (c.MoveMode == MoveModeClimbing) {
        EXPECT_EQ(P.SpeedY, 0.0);
        EXPECT_EQ(P.DashCounter, 20);
      }
    }
  }
}

// A wall kick without a cling (no direction held, a wall within 6 px):
// the free distance on each side decides, away from the nearer wall; the
// push (timer -8 or +8) takes its first step in the same frame: 2 px a
// frame, the timer one nearer 0.
TEST_F(SecondCharacterTest, AKickWithoutAClingGoesAwayFromTheNearerWall) {
  StageDescription s = FlatStage();
  for (int r = 0; r < 12; r++) SetCell(s, r, 10, '#');  // x 320..351
  Start(s);
  struct Case {
    double X;
    int Kick;  // KickTimer after the kick
  } cases[] = {
      {320 - 62 - 3, -7},  // the wall 3 px to the right: kick left
      {352 - 34 + 3, 7},   // the wall 3 px to the left: kick right
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.X);
    // Placed by hand: in the air 3 px from the wall when Jump is pressed;
    // from the floor that press would be an ordinary jump, not a kick.
    PlacePlayer(c.X, 100, MoveModeFalling);
    P.WallClinging = 0;
    P.KickTimer = 0;
    P.WallKickWindow = 0;
    RunTraceFrame(0);  // one airborne frame opens the window
    ASSERT_EQ(P.WallClinging, 0);
    RunTraceFrame(KeyJumpBit);
    EXPECT_EQ(P.MoveMode, MoveModeJumping);
    EXPECT_EQ(P.KickTimer, c.Kick);
    EXPECT_EQ(P.SpeedX, c.Kick < 0 ? -2.0 : 2.0);
    EXPECT_EQ(P.WallKickWindow, 0);
  }
}

// The ground dash: it goes on while the dash button or a direction is
// held; a direction steers it; near its end (count above 28) a new dash
// press chains it from 0; with nothing held it ends.
TEST_F(SecondCharacterTest, TheGroundDashChainsSteersAndEndsWhenLetGo) {
  Start(FlatStage(60));
  ASSERT_TRUE(WalkPlayerTo(300, 1));
  RunTraceFrame(0);
  RunTraceFrame(KeyWeaponLeftBit);
  ASSERT_EQ(P.MoveMode, MoveModeSliding);
  ASSERT_EQ(P.Dashing, 1);
  // Held: on; steered left by Left.
  RunTraceFrame(KeyWeaponLeftBit | KeyLeftBit);
  EXPECT_EQ(P.Facing, 0);
  EXPECT_EQ(P.SlideMomentum, 1.0);
  int frames = 0;
  while (P.SlideTimer <= 28 && frames++ < 40) RunTraceFrame(KeyLeftBit);
  ASSERT_EQ(P.MoveMode, MoveModeSliding);
  RunTraceFrame(0);  // let the dash button up for a fresh press... nothing held: it ends
  EXPECT_EQ(P.MoveMode, MoveModeGround);
  // Again, and this time chained near the end.
  RunTraceFrame(KeyWeaponLeftBit);
  ASSERT_EQ(P.MoveMode, MoveModeSliding);
  frames = 0;
  while (P.SlideTimer <= 28 && frames++ < 40) RunTraceFrame(KeyRightBit);
  ASSERT_EQ(P.MoveMode, MoveModeSliding);
  RunTraceFrame(KeyRightBit | KeyWeaponLeftBit);
  EXPECT_EQ(P.MoveMode, MoveModeSliding);
  EXPECT_EQ(P.SlideStarted, 1);
  EXPECT_LE(P.SlideTimer, 1);
  EXPECT_EQ(P.Facing, 1);
}

// A 600-frame run of combos, taps, dashes, jumps and wall kicks in mode 1,
// from the same start twice, gives the same trace on every frame (tables'
// digests, random draws, player position) and the same draw count.
unsigned ModeOneKeys(int i) {
  int phase = (i / 60) % 5;
  if (phase == 0) return i % 10 == 0 ? KeyShotBit : 0u;
  if (phase == 1) return (i % 8 < 2 || (i % 8 >= 4 && i % 8 < 6)) ? KeyRightBit : 0u;
  if (phase == 2) return KeyRightBit | (i % 20 == 0 ? KeyJumpBit : 0u) | (i % 7 == 0 ? KeyShotBit : 0u);
  if (phase == 3) return KeyLeftBit | (i % 15 == 0 ? KeyWeaponLeftBit : 0u);
  return (i % 30 < 3 ? KeyJumpBit : 0u) | (i % 45 == 0 ? KeyShotBit : 0u) | KeyLeftBit;
}

std::vector<TraceFrame> RunModeOne(const StageDescription &stage) {
  SetTraceCharacterMode(1);
  EXPECT_GT(StartTraceStage(stage), 0);
  SetTraceCharacterMode(0);
  std::vector<TraceFrame> frames;
  uint32_t base = RandomDrawCount;  // the counter runs on across runs
  for (int i = 0; i < 600; i++) {
    frames.push_back(RunTraceFrame(ModeOneKeys(i)));
    frames.back().RandomDraws -= base;
  }
  SwitchCharacterMode(0, CharacterMode);
  StopTraceStage();
  return frames;
}

TEST_F(SecondCharacterTest, ARecordedRunInModeOneReplaysToTheSameTrace) {
  StageDescription s = FlatStage(60);
  for (int r = 0; r < 12; r++) SetCell(s, r, 30, '#');
  std::vector<TraceFrame> first = RunModeOne(s);
  std::vector<TraceFrame> second = RunModeOne(s);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); i++)
    ASSERT_TRUE(first[i] == second[i]) << "frame " << i << "\n" << FormatTraceFrame(first[i]) << "\n" << FormatTraceFrame(second[i]);
  EXPECT_EQ(first.back().RandomDraws, second.back().RandomDraws);
  EXPECT_GT(first.back().RandomDraws, first.front().RandomDraws);
}

// ---- the character's own pictures on the screen ------------------------------------

// One colour per sheet on an otherwise black screen: the player red, the
// charged slash blue and the hit spark green (both drawn additively), the
// dirt grey (drawn opaque).
const uint32_t SheetRed = 0x800000, SlashBlue = 0x000080, SparkGreen = 0x008000, DirtGrey = 0x606060;

void WriteSecondCharacterSheets() {
  const std::string g = "data/graphic/";
  WriteBmpFile(g + "player/dudiri.bmp", MakePicture(288, 960, SheetRed));
  WriteBmpFile(g + "effect/charge_slash.bmp", MakePicture(384, 384, SlashBlue));
  WriteBmpFile(g + "effect/gslash.bmp", MakePicture(256, 128, SparkGreen));
  WriteBmpFile(g + "effect/gdirt.bmp", MakePicture(64, 16, DirtGrey));
}

struct ScreenCount {
  int Red = 0, Blue = 0, Green = 0, Grey = 0;
};

ScreenCount CountSheetColours() {
  const uint32_t *pixels = GetBackBufferPixels();
  ScreenCount c;
  for (int i = 0; i < 640 * 480; i++) {
    uint32_t p = pixels[i] & 0xFFFFFF;
    c.Red += p == SheetRed;
    c.Blue += (p & 0xFF) != 0 && p != DirtGrey;
    c.Green += ((p >> 8) & 0xFF) != 0 && p != DirtGrey;
    c.Grey += p == DirtGrey;
  }
  return c;
}

// Loaded by the character switch, not by hand: the player's cell is drawn
// from dudiri.bmp with its top-left at (trunc(X + camera x), trunc(Y +
// camera y)); a full charge let go slashes with charge_slash.bmp and knocks
// dirt (gdirt.bmp) out of the floor under the blade; a swing that strikes an
// enemy throws the spark of gslash.bmp. Nothing is drawn from a picture that
// was never loaded.
TEST_F(SecondCharacterTest, ItsOwnSheetsShowThePlayerTheSlashTheDirtAndTheSpark) {
  SetTraceFixtureWriter(WriteSecondCharacterSheets);
  Start(FlatStage());
  SetTraceFixtureWriter(nullptr);
  RunTraceFrame(0);
  int x = (int)(P.X + Camera.X), y = (int)(P.Y + Camera.Y);
  EXPECT_EQ(BackBufferPixel(x, y), SheetRed);
  EXPECT_EQ(BackBufferPixel(x + 95, y + 95), SheetRed);
  EXPECT_NE(BackBufferPixel(x - 1, y), SheetRed);
  EXPECT_NE(BackBufferPixel(x, y - 1), SheetRed);
  EXPECT_EQ(CountSheetColours().Red, 96 * 96);

  // A full charge, let go: the slash and the dirt in the frames that follow.
  for (int i = 0; i < 100; i++) RunTraceFrame(KeyShotBit);
  int slash = 0, dirt = 0;
  for (int i = 0; i < 12; i++) {
    RunTraceFrame(0);
    ScreenCount c = CountSheetColours();
    slash = std::max(slash, c.Blue);
    dirt = std::max(dirt, c.Grey);
  }
  EXPECT_EQ(P.LastAttackKind, 90);
  EXPECT_GT(slash, 1000);
  EXPECT_GT(dirt, 20);

  // A swing into an enemy: the spark.
  for (int i = 0; i < 30; i++) RunTraceFrame(0);
  int e = MakeStandingSlot(250, 500);
  ASSERT_GE(e, 0);
  int hp = EnemyTable[e].HitPoints;
  int spark = 0;
  for (int i = 0; i < 10; i++) {
    RunTraceFrame(i == 0 ? (unsigned)KeyShotBit : 0u);
    spark = std::max(spark, CountSheetColours().Green);
  }
  EXPECT_LT(EnemyTable[e].HitPoints, hp);
  EXPECT_GT(spark, 500);
  EXPECT_EQ(ReadTestFile("Log.txt").find("drawn but never loaded"), std::string::npos);
}

// ---- the shots frame by frame ------------------------------------------------------

class SecondCharacterShotTest : public SecondCharacterTest {
 protected:
  void Update(int slot) { UpdatePlayerShot(slot, T[slot].Kind, 0, 0); }
  int NewShot(int slot, int kind) {
    StartPlayerShot(slot, kind);
    return slot;
  }
};

TEST_F(SecondCharacterShotTest, SwingsStrikeAtTheirFrameFollowThePlayerAndEnd) {
  Start(FlatStage());
  struct Case {
    int Kind, HitAt, Damage, EndAt;
  };
  const Case cases[] = {{20, 2, 3, 6}, {30, 2, 3, 6}, {40, 6, 4, 12}, {90, 2, 3, 6}, {190, 2, 2, 6}, {140, 2, 3, 6}};
  for (const Case &c : cases) {
    for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
    NewShot(0, c.Kind);
    Update(0);
    EXPECT_EQ(T[0].Damage, 0) << c.Kind;
    EXPECT_EQ(T[0].Piercing, 1);
    EXPECT_EQ(T[0].HitOnce, 1);
    int t = 1;
    for (; t < 20 && T[0].FreeFlag == 0; t++) {
      P.X += 3;  // the box moves with the player
      Update(0);
      if (t < c.HitAt) { EXPECT_EQ(T[0].Damage, 0) << c.Kind << " " << t; }
      if (t == c.HitAt) { EXPECT_EQ(T[0].Damage, c.Damage) << c.Kind; }
    }
    EXPECT_EQ(t - 1, c.EndAt) << c.Kind;
    // Placed by hand: the shot step is called directly with no frame run, and
    // the swing's steps above moved him by hand; the next case starts at 200.
    PlacePlayer(200, StandingY, MoveModeGround);
  }
  // Kind 40 ends when the player is hurt.
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  NewShot(0, 40);
  Update(0);
  P.HurtFlag = 3;
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  P.HurtFlag = 0;
}

// Swing 20 facing right: X = (96 - 32) + 200 - 64 = 200, Y = 56 + 289 - 64 = 281.
TEST_F(SecondCharacterShotTest, TheSwingsBoxIsCarriedWithThePlayer) {
  Start(FlatStage());
  NewShot(0, 20);
  Update(0);
  EXPECT_EQ(T[0].X, 200);
  EXPECT_EQ(T[0].Y, 281);
  EXPECT_EQ(T[0].HitGroup, 11);
  P.X = 260;  // placed by hand: the shot step is called directly, no frame runs
  Update(0);
  EXPECT_EQ(T[0].X, 260);
  P.Facing = 0;
  Update(0);
  EXPECT_EQ(T[0].X, 32 + 260 - 64);
  EXPECT_EQ(T[0].Direction, 0);
}

// Box 190 at (34, 50): the blade's tip over the floor. X = 62 + 200 - 64 =
// 198, Y = 275; sides mirrored: 128 - 12 = 116 .. 128 + 66 = 194; the probe
// row m = 172 - 32 = 140 (y 415, the floor). Three pieces, two draws each;
// with the low-life voice done seven pieces and the higher box.
TEST_F(SecondCharacterShotTest, TheChargedSlashBreaksTheGroundUnderItsBlade) {
  Start(FlatStage());
  for (int low : {0, 1}) {
    for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
    P.LowLifeVoiceDone = (uint8_t)low;
    NewShot(0, 190);
    uint32_t draws = RandomDrawCount;
    Update(0);
    EXPECT_EQ(RandomDrawCount - draws, low ? 14u : 6u);
    int impact = 0, debris = 0;
    for (const EffectSlot &e : EffectTable) {
      impact += e.FreeFlag == 0 && e.Kind == 1101;
      debris += e.FreeFlag == 0 && e.Kind == 1102;
    }
    EXPECT_GE(impact, 1) << low;
    EXPECT_EQ(debris, low ? 7 : 3) << low;
    EXPECT_EQ(T[0].BoxTop, low ? 60 : 120);
  }
  P.LowLifeVoiceDone = 0;
  // In the air nothing breaks.
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  // Placed by hand: the shot step is called directly, no frame runs.
  PlacePlayer(200, 100, MoveModeFalling);
  NewShot(0, 190);
  uint32_t draws = RandomDrawCount;
  Update(0);
  EXPECT_EQ(RandomDrawCount, draws);
}

TEST_F(SecondCharacterShotTest, AfterImagesShowInTurnAndVanishWhenThePlayerLeavesTheGroundUndashed) {
  Start(FlatStage());
  P.Dashing = 1;
  NewShot(0, 197);
  NewShot(1, 196);
  NewShot(2, 195);
  for (int i = 0; i < 3; i++) Update(i);
  // After the set-up Timer is 0 on the first phase-1 call.
  struct Expect {
    int Shown197, Shown196, Shown195, Phase197, Phase195;
  };
  const Expect steps[] = {
      {0, 0, 1, 1, 1},  // Timer 0: 195 shows
      {0, 1, 1, 1, 5},  // Timer 1: 196 shows, 195 replays
      {0, 1, 1, 1, 5}, {0, 1, 1, 1, 5},
      {1, 1, 1, 1, 5},  // Timer 4: 197 shows
  };
  for (const Expect &x : steps) {
    for (int i = 0; i < 3; i++) Update(i);
    EXPECT_EQ(T[0].Hidden == 0, x.Shown197 == 1);
    EXPECT_EQ(T[1].Hidden == 0, x.Shown196 == 1);
    EXPECT_EQ(T[2].Hidden == 0, x.Shown195 == 1);
    EXPECT_EQ(T[0].Phase, x.Phase197);
    EXPECT_EQ(T[2].Phase, x.Phase195);
  }
  P.Dashing = 0;
  P.MoveMode = MoveModeFalling;
  Update(0);
  EXPECT_EQ(T[0].FreeFlag, 2);
}

// With every player-shot slot taken a melee press still runs its timers,
// voice draws and LastAttackKind, and takes no slot.
TEST_F(SecondCharacterShotTest, AttacksWithAFullShotTableSkipTheirShots) {
  Start(FlatStage());
  for (int i = 0; i < PlayerShotTableSize; i++) {
    NewShot(i, 12);
    T[i].Phase = 1;
    T[i].StaysOffScreen = 1;
  }
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(P.LastAttackKind, 20);
  EXPECT_EQ(P.ComboTimer, -20);
  EXPECT_EQ(LiveKind(20), 0);
  EXPECT_EQ(LiveKind(12), PlayerShotTableSize);
  // The charged slash on a full charge also runs without a slot.
  P.ComboTimer = 0;
  P.DashCounter = 0;
  RunSecondCharacterChargedAttack(-1);
  EXPECT_EQ(P.LastAttackKind, 90);
  EXPECT_EQ(P.ComboTimer, 20);
  EXPECT_EQ(P.DashCounter, 20);
}

}  // namespace

// The player's sprite cell by movement state, its offsets and mirroring,
// the charge glow, the gauges and the gauge cover tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "tools/sound_fixtures.h"
#include "play_screen_util.h"
#include "stage/game_screen.h"
#include "stage/map.h"
#include "stage/player_sprite.h"
#include "stage/stage_load.h"

namespace {

class PlayerSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(StartPlayScreen(FlatStage(60)), 0);
    FreeAllObjects();
    ParkPlayerOffScreen();
  }
  void TearDown() override {
    DrawInterval = 1;
    GamePhase = 0;
    BossGaugeTicks = 0;
    PlayerRecord.WeaponIndex = 0;
    StopTraceStage();
  }
};

// A player standing still, facing left, in control.
void StandStill() {
  PlayerRecordData &p = PlayerRecord;
  p.PlayState = 0;
  p.DyingFlag = 0;
  p.MoveMode = MoveModeGround;
  p.SpeedX = 0;
  p.Airborne = 0;
  p.WalkPoseFlag = 0;
  p.WalkAnimCounter = 0;
  p.ShootPoseTimer = 0;
  p.DashCounter = 0;
  p.JustLanded = 0;
  p.FreezeState = 0;
  p.HoldTimer = 0;
  p.HurtFlag = 0;
  p.BlinkCounter = 0;
  p.WarpBeamStep = 0;
  p.ClearCounter = 0;
  p.WeaponIndex = 0;
  p.WeaponPoseFlag = 0;
  p.Facing = 0;
  p.UpsideDown = 0;
  p.LastDrawnPose = 9;
  p.LastDrawnFrame = 2;
}

struct CellCase {
  const char *Name;
  void (*Set)(PlayerRecordData &);
  int Row, Column;
};

TEST_F(PlayerSpriteTest, CellFollowsTheMovementState) {
  const CellCase cases[] = {
      {"still", [](PlayerRecordData &) {}, 0, 0},
      {"eyes open at 100", [](PlayerRecordData &p) { p.WalkAnimCounter = 100; }, 0, 0},
      {"eyes shut at 101", [](PlayerRecordData &p) { p.WalkAnimCounter = 101; }, 0, 1},
      {"eyes shut at 109", [](PlayerRecordData &p) { p.WalkAnimCounter = 219; }, 0, 1},
      {"still, bomb sheet", [](PlayerRecordData &p) { p.WeaponIndex = 2, p.WeaponPoseFlag = 1; }, 7, 0},
      {"landing", [](PlayerRecordData &p) { p.JustLanded = 1; }, 1, 0},
      {"landing, bomb", [](PlayerRecordData &p) { p.JustLanded = 2, p.WeaponIndex = 2, p.WeaponPoseFlag = 1; }, 8, 0},
      {"shooting still", [](PlayerRecordData &p) { p.ShootPoseTimer = 4; }, 5, 1},
      {"dash forces shooting", [](PlayerRecordData &p) { p.DashCounter = 3; }, 5, 1},
      {"shooting walking", [](PlayerRecordData &p) { p.ShootPoseTimer = 4, p.WalkPoseFlag = 1, p.WalkAnimCounter = 16, p.SpeedX = 3; }, 2, 2},
      {"shooting walking, cycle 3 as 1", [](PlayerRecordData &p) { p.ShootPoseTimer = 4, p.WalkPoseFlag = 1, p.WalkAnimCounter = 24, p.SpeedX = 3; }, 2, 1},
      {"shooting in the air", [](PlayerRecordData &p) { p.ShootPoseTimer = 4, p.Airborne = 1, p.MoveMode = 2; }, 3, 1},
      {"shooting on a ladder", [](PlayerRecordData &p) { p.ShootPoseTimer = 4, p.MoveMode = 4; }, 5, 0},
      {"climbing", [](PlayerRecordData &p) { p.MoveMode = 4, p.WalkAnimCounter = 30; }, 4, 0},
      {"climbing, second step", [](PlayerRecordData &p) { p.MoveMode = 4, p.WalkAnimCounter = 20; }, 4, 1},
      {"walking", [](PlayerRecordData &p) { p.WalkPoseFlag = 1, p.WalkAnimCounter = 8, p.SpeedX = 3; }, 1, 1},
      {"first step", [](PlayerRecordData &p) { p.WalkPoseFlag = 1, p.WalkAnimCounter = -5, p.SpeedX = 3; }, 0, 2},
      {"airborne", [](PlayerRecordData &p) { p.Airborne = 1, p.MoveMode = 2; }, 3, 0},
      {"airborne, bomb", [](PlayerRecordData &p) { p.Airborne = 1, p.MoveMode = 2, p.WeaponIndex = 2, p.WeaponPoseFlag = 1; }, 9, 0},
      {"sliding", [](PlayerRecordData &p) { p.MoveMode = 3, p.SpeedX = 6; }, 3, 2},
      {"hurt", [](PlayerRecordData &p) { p.HurtFlag = 5, p.BlinkCounter = 5; }, 5, 2},
      {"frozen", [](PlayerRecordData &p) { p.FreezeState = 2, p.LastDrawnPose = 3, p.LastDrawnFrame = 1; }, 3, 1},
      {"held", [](PlayerRecordData &p) { p.HoldTimer = 5, p.LastDrawnPose = 4, p.LastDrawnFrame = 0; }, 4, 0},
      {"warp-out", [](PlayerRecordData &p) { p.WarpBeamStep = 8, p.PlayState = 2; }, 6, 2},
      {"warp-out after the clear", [](PlayerRecordData &p) { p.WarpBeamStep = 4, p.ClearCounter = 493; }, 6, 1},
  };
  for (const CellCase &c : cases) {
    SCOPED_TRACE(c.Name);
    StandStill();
    c.Set(PlayerRecord);
    DrawPlayer(0, 0);
    EXPECT_EQ(PlayerRecord.Pose, c.Row);
    EXPECT_EQ(PlayerRecord.AnimFrame, c.Column);
    bool frozen = PlayerRecord.FreezeState == 2;
    EXPECT_EQ(PlayerRecord.LastDrawnPose, frozen ? 3 : c.Row);
  }
  // Climbing over the top: a ladder top 16 pixels below the box centre and
  // open air 16 pixels above it.
  SetAttributeCell(8, 10, 4);
  StandStill();
  PlayerRecord.MoveMode = MoveModeClimbing;
  PlayerRecord.WalkAnimCounter = 30;
  // Placed by hand: the drawer is called directly, no frame runs.
  PlayerRecord.X = 280;  // box centre x 327: column 10
  PlayerRecord.Y = 180;  // box centre y 252: 268 is row 8, 236 row 7
  DrawPlayer(0, 0);
  EXPECT_EQ(PlayerRecord.Pose, 4);
  EXPECT_EQ(PlayerRecord.AnimFrame, 2);
  SetAttributeCell(7, 10, 1);  // solid above: an ordinary climbing step
  DrawPlayer(0, 0);
  EXPECT_EQ(PlayerRecord.AnimFrame, 0);
  SetAttributeCell(7, 10, 0);
  SetAttributeCell(8, 10, 0);
  ParkPlayerOffScreen();
  // Shooting ends outside the shooting poses; the charge of the dash stays.
  StandStill();
  PlayerRecord.DashCounter = 2;
  DrawPlayer(0, 0);
  EXPECT_EQ(PlayerRecord.ShootPoseTimer, 18);
}

TEST_F(PlayerSpriteTest, BlinkHidesThePlayerAndKeepsTheLastDrawnCell) {
  StandStill();
  PlayerRecord.HurtFlag = 40;  // past the hurt pose
  PlayerRecord.BlinkCounter = 2;
  int shown = 0;
  for (int i = 0; i < 12; i++) {
    PlayerRecord.LastDrawnPose = 9;
    ClearScreen();
    DrawPlayer(0, 0);
    int x = (int)(PlayerRecord.X + Camera.X), y = (int)(PlayerRecord.Y + Camera.Y);
    bool lit = BackBufferPixel(x + 40, y + 40) != 0;
    bool hidden = PlayerRecord.BlinkCounter % 6 >= 3;
    EXPECT_EQ(lit, !hidden) << PlayerRecord.BlinkCounter;
    EXPECT_EQ(PlayerRecord.LastDrawnPose, hidden ? 9 : 0);
    shown += lit;
  }
  EXPECT_EQ(shown, 6);
}

TEST_F(PlayerSpriteTest, DyingPlayerBlinksByTheFrameCounter) {
  for (int interval : {1, 2, 3}) {
    DrawInterval = interval;
    for (int n = 0; n < 12; n++) {
      StandStill();
      PlayerRecord.PlayState = 1;
      StageFrameCounter = n;
      ClearScreen();
      DrawPlayer(0, 0);
      EXPECT_EQ(PlayerRecord.Pose, 5);
      EXPECT_EQ(PlayerRecord.AnimFrame, 2);
      int x = (int)(PlayerRecord.X + Camera.X), y = (int)(PlayerRecord.Y + Camera.Y);
      bool lit = BackBufferPixel(x + 40, y + 40) != 0;
      EXPECT_EQ(lit, n % (2 * interval) >= interval) << interval << " " << n;
    }
  }
}

TEST_F(PlayerSpriteTest, CellIsDrawnWithItsOffsetAndMirroredFacingRight) {
  struct Case {
    int Facing;
    void (*Set)(PlayerRecordData &);
    int Row, Column, Dy;
  };
  const Case cases[] = {
      {0, [](PlayerRecordData &) {}, 0, 0, 0},
      {1, [](PlayerRecordData &) {}, 0, 0, 0},
      {0, [](PlayerRecordData &p) { p.Airborne = 1, p.MoveMode = 2; }, 3, 0, 4},
      {1, [](PlayerRecordData &p) { p.HurtFlag = 5, p.BlinkCounter = 5; }, 5, 2, 4},
  };
  for (const Case &c : cases) {
    StandStill();
    c.Set(PlayerRecord);
    PlayerRecord.Facing = c.Facing;
    ClearScreen();
    DrawPlayer(0, 0);
    int x = (int)(PlayerRecord.X + Camera.X), y = (int)(PlayerRecord.Y + Camera.Y) + c.Dy;
    uint32_t colour = CellColour(c.Column, c.Row);
    int marker = c.Facing == 1 ? x + 95 : x;
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(BackBufferPixel(marker, y + 50), 0xFFFFFFu);
    EXPECT_EQ(BackBufferPixel(x + 50, y), colour);
    EXPECT_EQ(BackBufferPixel(x + 50, y - 1), 0u);
  }
}

TEST_F(PlayerSpriteTest, ChargeGlowFramesAndTheCounterCycle) {
  WeaponTable[1] = {3, 1, 2, 60, 28, 1};
  WeaponTable[3] = {3, 1, 2, 0, 28, 1};
  struct Case {
    int Weapon;
    double Energy;
    int Counter;
    int Frame;  // -1 none
  };
  const Case cases[] = {
      {0, 28, 20, -1}, {0, 28, 24, 0}, {0, 28, 28, 1}, {0, 28, 80, -1} /* 80 % 4 == 0, frame 0 */,
      {0, 28, 84, 3},  {0, 28, 88, 4}, {1, 28, 84, 6}, {1, 1, 84, 9}, {3, 28, 84, 9},
  };
  for (const Case &c : cases) {
    StandStill();
    PlayerRecord.WeaponIndex = c.Weapon;
    WeaponTable[c.Weapon].Energy = c.Energy;  // the gauge of this energy, set by hand
    PlayerRecord.ChargeCounter = c.Counter;
    ClearScreen();
    DrawChargeGlow();
    int x = (int)(PlayerRecord.X + Camera.X) - 2, y = (int)(PlayerRecord.Y + Camera.Y) + 16;
    int frame = c.Counter == 80 ? 0 : c.Frame;
    SCOPED_TRACE(c.Counter);
    uint32_t want = frame < 0 ? 0u : CellColour(frame, 2);
    EXPECT_EQ(BackBufferPixel(x + 50, y + 50), want);
  }
  // Drawn only when the counter is a multiple of 5 - DrawInterval.
  StandStill();
  PlayerRecord.ChargeCounter = 21;
  ClearScreen();
  DrawChargeGlow();
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
  DrawInterval = 2;  // 21 % 3 == 0
  DrawChargeGlow();
  EXPECT_GT(CountLitPixels(0, 0, 640, 480), 0);
  DrawInterval = 1;
  // 505 and above fall back by 200.
  PlayerRecord.ChargeCounter = 505;
  DrawChargeGlow();
  EXPECT_EQ(PlayerRecord.ChargeCounter, 305);
  // Skipped in the door states, but the counter is left alone.
  PlayerRecord.ChargeCounter = 505;
  PlayerRecord.PlayState = 11;
  DrawChargeGlow();
  EXPECT_EQ(PlayerRecord.ChargeCounter, 505);
  PlayerRecord.PlayState = 0;
  PlayerRecord.ChargeCounter = 0;
}

// The pictures and the two charge sounds, for the game to load as its own.
void WriteChargeSounds() {
  WritePlayScreenPictures();
  std::filesystem::create_directories("data/sound");
  for (const char *path : {"data/sound/charge.wav", "data/sound/charge_max.wav"})
    WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(20000, 0.1f));
}

TEST_F(PlayerSpriteTest, ChargeSoundsAtFifteenAndEveryEighthFrameOfFullCharge) {
  ASSERT_GT(StartPlayScreen(FlatStage(60), WriteChargeSounds), 0);
  FreeAllObjects();
  ParkPlayerOffScreen();
  ASSERT_GE(SoundCharge, 0);
  ASSERT_GE(SoundChargeMax, 0);
  StandStill();
  struct Case {
    int Counter;
    bool Hurt;
    int Charge, Max;  // playing afterwards
  };
  const Case cases[] = {{14, false, 0, 0}, {15, false, 1, 0}, {89, false, 0, 0}, {90, false, 0, 1}, {98, true, 0, 0}};
  for (const Case &c : cases) {
    StopSound(SoundCharge);
    StopSound(SoundChargeMax);
    if (c.Hurt) PlaySoundEffect(&SoundChargeMax, -1.0f, -1);
    PlayerRecord.ChargeCounter = c.Counter;
    PlayerRecord.ChargeHeldWhileHurt = c.Hurt ? 1 : 0;
    DrawChargeGlow();
    EXPECT_EQ(IsSoundPlayingNow(SoundCharge), c.Charge) << c.Counter;
    EXPECT_EQ(IsSoundPlayingNow(SoundChargeMax), c.Max) << c.Counter;
  }
  PlayerRecord.ChargeHeldWhileHurt = 0;
  PlayerRecord.ChargeCounter = 0;
}

// The extra character draws from its own sheet (its bomb rows 7..9 as rows
// 0..2 of it) and its own weapon gauge, which weapon 0 shows too.
TEST_F(PlayerSpriteTest, TheExtraCharacterWearsItsOwnSheetAndWeaponGauge) {
  const uint32_t sheetColour = 0x3060C0, gaugeColour = 0xC06030;
  std::filesystem::create_directories("data/extra/ex_redided/f_graphic/player");
  std::filesystem::create_directories("data/extra/ex_redided/f_graphic/system");
  WriteBmpFile("data/extra/ex_redided/f_graphic/player/player_redided.bmp", PlainPicture(288, 960, sheetColour));
  WriteBmpFile("data/extra/ex_redided/f_graphic/system/weapon_gauge.bmp", PlainPicture(360, 360, gaugeColour));
  StandStill();
  ASSERT_EQ(SwitchCharacterMode(2, CharacterMode), 2);  // loads the extra character's pictures
  for (int bomb : {0, 1}) {
    SCOPED_TRACE(bomb);
    PlayerRecord.WeaponIndex = bomb ? 2 : 0;
    PlayerRecord.WeaponPoseFlag = bomb;  // the bomb weapon's rows
    ClearScreen();
    DrawPlayer(0, 0);
    int x = (int)(PlayerRecord.X + Camera.X), y = (int)(PlayerRecord.Y + Camera.Y);
    EXPECT_EQ(BackBufferPixel(x + 50, y), sheetColour);
  }
  PlayerRecord.WeaponIndex = 0;
  ClearScreen();
  DrawWeaponGauge();
  EXPECT_EQ(BackBufferPixel(6, 24), gaugeColour);
  EXPECT_EQ(BackBufferPixel(49, 203), gaugeColour);
  EXPECT_EQ(BackBufferPixel(50, 24), 0u);  // 44 pixels wide
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(PlayerSpriteTest, GaugesShowLifeWeaponEnergyAndBossTicks) {
  StandStill();
  PlayerRecord.BlinkCounter = 3;  // hidden
  RunTraceFrame(0);
  // Life 28 fills y 38..150 at x 54..69 over the frame at (40, 24).
  EXPECT_EQ(BackBufferPixel(60, 37), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(60, 38), GaugeFillColour);
  EXPECT_EQ(BackBufferPixel(60, 149), GaugeFillColour);
  EXPECT_EQ(BackBufferPixel(60, 150), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(40, 24), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(39, 24), 0u);
  // Weapon 0 has no gauge.
  EXPECT_EQ(BackBufferPixel(10, 100), 0u);
  // Life 10: y 110..150; weapon 1 with 10.5: y 108..150 at x 20. The life is
  // worn down by nine shots of 2 flown into the player.
  ASSERT_GE(WearPlayerLifeTo(10), 0);
  ASSERT_EQ(PlayerRecord.Life, 10);
  PlayerRecord.WeaponIndex = 1;
  WeaponTable[1].Energy = 10.5;  // left by earlier use, set by hand: this tests the step, not the drain
  // A life below 0 while dying draws no fill.
  RunTraceFrame(0);
  EXPECT_EQ(BackBufferPixel(60, 109), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(60, 110), GaugeFillColour);
  EXPECT_EQ(BackBufferPixel(6, 24), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(26, 107), GaugeFrameColour);
  EXPECT_EQ(BackBufferPixel(26, 108), GaugeFillColour);
  EXPECT_EQ(BackBufferPixel(26, 149), GaugeFillColour);
  EXPECT_EQ(BackBufferPixel(26, 150), GaugeFrameColour);
  // Boss gauge while GamePhase is 30..97; the fill from the ticks in phase 40,
  // clamped to 0..28.
  struct BossCase {
    int Phase, Ticks;
    int Top;  // first filled row; 150 = none
  };
  const BossCase bosses[] = {{29, 10, -1}, {30, 10, 150}, {40, 20, 70}, {40, 40, 38}, {40, -5, 150}, {50, 10, 150}, {97, 10, 150}};
  for (const BossCase &b : bosses) {
    SCOPED_TRACE(b.Phase * 100 + b.Ticks);
    GamePhase = b.Phase;
    BossGaugeTicks = b.Ticks;
    RunTraceFrame(0);
    if (b.Top < 0) {
      EXPECT_EQ(BackBufferPixel(585, 30), 0u);
      continue;
    }
    EXPECT_EQ(BackBufferPixel(585, 30), BossFrameColour);
    EXPECT_EQ(BackBufferPixel(600, b.Top - 1), BossFrameColour);
    if (b.Top < 150) {
      EXPECT_EQ(BackBufferPixel(600, b.Top), BossFillColour);
    }
  }
  GamePhase = 0;
}

TEST_F(PlayerSpriteTest, AGaugeIsCoveredByOverlapNotByTouchingItsRightOrBottomEdge) {
  StandStill();
  // The player's box (x + 16, y + 32)-(x + 80, y + 96) on the life gauge.
  // Placed by hand: the cover test is called directly, no frame runs, and
  // the box must sit over the gauge in the air above the floor.
  PlayerRecord.X = 40 - 16 - Camera.X;
  PlayerRecord.Y = 24 - 32 - Camera.Y;
  EXPECT_EQ(IsLifeGaugeCovered(), 1);
  PlayerRecord.X = 84 - 16 - Camera.X;  // its left edge on the gauge's right edge
  EXPECT_EQ(IsLifeGaugeCovered(), 0);
  ParkPlayerOffScreen();
  EnemySlot &e = EnemyTable[3];
  e = EnemySlot{};
  e.FreeFlag = 0;
  e.DrawLayer = 15;
  e.Width = 32;
  e.Height = 32;
  struct Case {
    int X, Y, Covered;
  };
  const Case cases[] = {{83, 60, 1}, {84, 60, 0}, {40, 167, 1}, {40, 168, 0}, {9, 60, 1}, {8, 60, 0}};
  for (const Case &c : cases) {
    e.X = c.X - (int)Camera.X;
    e.Y = c.Y - Camera.Y;
    EXPECT_EQ(IsLifeGaugeCovered(), c.Covered) << c.X << "," << c.Y;
  }
  e.X = 60 - (int)Camera.X;
  e.NoGaugeCover = 1;
  EXPECT_EQ(IsLifeGaugeCovered(), 0);
  e.NoGaugeCover = 0;
  e.DrawLayer = 12;
  EXPECT_EQ(IsLifeGaugeCovered(), 0);
  e.DrawLayer = 15;
  CurtainGap = 1;
  EXPECT_EQ(IsLifeGaugeCovered(), 0);
  CurtainGap = 0;
  e.FreeFlag = 1;
}

TEST_F(PlayerSpriteTest, ACoveredGaugeAlternatesBehindAndInFront) {
  LoadTestSheet();
  StandStill();
  PlayerRecord.BlinkCounter = 3;
  EnemySlot &e = EnemyTable[3];
  e = EnemySlot{};
  e.FreeFlag = 0;
  // Alive by hand: a test-sheet slot standing for any enemy drawn over the gauge (layer 15); the
  // gauge's cover is what is watched, and no enemy of the game draws from the test sheet.
  e.HitPoints = 5;
  e.DrawLayer = 15;
  e.Width = 64;
  e.Height = 64;
  e.FrameGraphic = &TestSheet;
  e.Frame = 1;
  e.Pose = 1;
  e.X = 45 - (int)Camera.X;
  e.Y = 60 - Camera.Y;
  for (int i = 0; i < 6; i++) {
    RunTraceFrame(0);
    bool blink = StageFrameCounter % 2 < 1;
    // Screen (60, 70) is the enemy's source pixel (64 + 15, 64 + 10).
    uint32_t want = blink ? GaugeFillColour : SheetPixel(79, 74);
    EXPECT_EQ(BackBufferPixel(60, 70), want) << StageFrameCounter;
  }
  // The blink frame scales with the draw interval: with 2, frames 0 and 1 of four.
  DrawInterval = 2;
  for (int n = 0; n < 8; n++) {
    StageFrameCounter = n;
    EXPECT_EQ(IsBlinkFrame(), n % 4 < 2 ? 1 : 0) << n;
  }
  e.FreeFlag = 1;
}

}  // namespace

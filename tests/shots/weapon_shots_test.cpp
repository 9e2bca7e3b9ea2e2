// The weapon shot behaviours of weapons 0 to 4: their set-up (position,
// size, box, damage, speeds, energy, sound, random draws) and their running
// frames, on a flat stage with the player standing at (200, 289) facing
// right and the camera at (0, -16).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/weapon_shots.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "shots/shot_test_util.h"
#include "shots_test_util.h"
#include "support/play_tables.h"

namespace {

class WeaponShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every weapon owned from the start, as a restored game with all of them
    // starts; the stage start fills their energy.
    SetTraceProgress(0x7FF);
    ASSERT_GT(StartTraceStage(FlatStage()), 0);
    SetTraceProgress(-1);
    LoadWeaponSoundFixtures();
    FreeAllPlayerShots();
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
    for (int w = 1; w < 12; w++) {
      ASSERT_EQ(WeaponTable[w].Owned, 1) << w;
      ASSERT_EQ(WeaponTable[w].Energy, 28) << w;
    }
  }
  void TearDown() override {
    for (int i = 0; i < ButtonCount; i++) FrameButtons[i] = 0;
    StopTraceStage();
  }
};

struct SetUpCase {
  const char *What;
  int Weapon, Kind;
  int SpawnX, SpawnY, Direction, Owner;  // where the slot stands before its first update
  int X, Y, Width, Height;                // after the first update (set-up and one move)
  int Left, Right, Top, Bottom, Damage;
  double SpeedX, SpeedY;
  double Energy;                          // of the selected weapon afterwards
  int Draws;
  const char *Sound;
};

// Positions worked from the placement rules: at the player, x = (96 - dx)
// * facing + (1 - facing) * dx + 200, y = 289 + dy, centred by half the size;
// a child at its parent's point; the update then moves by the speeds.
const SetUpCase SetUpCases[] = {
    {"kind 0", 0, 0, 0, 0, 1, 0, 258, 327, 48, 64, 14, 34, 22, 42, 1, 10, 0, 28, 1, "shot"},
    {"kind 0 facing left", 0, 0, 0, 0, 0, 0, 190, 327, 48, 64, 14, 34, 22, 42, 1, -10, 0, 28, 1, "shot"},
    {"kind 99", 0, 99, 0, 0, 1, 0, 264, 327, 48, 64, 12, 36, 20, 44, 1, 10, 0, 28, 0, "shot"},
    {"kind 100", 0, 100, 0, 0, 1, 0, 234, 327, 96, 64, 10, 60, 12, 52, 3, 10, 0, 28, 1, "chargeshot"},
    {"kind 1", 1, 1, 0, 0, 1, 0, 184, 333, 32, 32, 0, 32, 0, 32, 0, 0, 0, 28, 0, ""},
    {"kind 31", 1, 31, 216, 349, 1, 0, 202, 333, 64, 32, 8, 56, 4, 28, 19, 18, 0, 28, 0, "icicle"},
    // Falls 0.65 onto the floor at 384: the box's last row 383 is still free.
    {"kind 2", 2, 2, 0, 0, 1, 0, 248, 352, 32, 32, 3, 29, 7, 31, 0, 0, 0.65, 25, 0, "bom_set"},
    {"kind 102", 2, 102, 0, 0, 1, 0, 0, 16, 32, 32, 0, 0, 0, 0, 0, 0, 0, 20, 0, "bom_set"},
    {"kind 132", 2, 132, 248, 349, 1, 0, 232, 333, 32, 32, 3, 29, 7, 31, 0, 0, 0.65, 28, 0, ""},
    // Facing left only its exact x moves 32 px; it has no speed to carry it.
    {"kind 132 facing left", 2, 132, 248, 349, 0, 0, 232, 333, 32, 32, 3, 29, 7, 31, 0, 0, 0.65, 28, 0, ""},
    {"kind 32", 2, 32, 264, 368, 1, 0, -56, 336, 640, 64, 16, 624, 20, 44, 0, 0, 0, 28, 0, ""},
    {"kind 42", 2, 42, 264, 368, 1, 0, 232, 48, 64, 640, 20, 44, 16, 624, 0, 0, 0, 28, 0, ""},
    {"kind 142", 2, 142, 0, 0, 1, 1, 232, 339, 64, 64, 0, 64, 0, 64, 0, 0, 0, 28, 0, ""},
    {"kind 3", 3, 3, 0, 0, 1, 0, 0, 16, 32, 32, 0, 0, 0, 0, 0, 0, 0, 26, 0, "klage"},
    {"kind 33", 3, 33, 232, 349, 1, 0, 195, 321, 64, 64, 16, 48, 16, 48, 5, -5, 4, 28, 0, ""},
    {"kind 53", 3, 53, 264, 349, 1, 0, 232, 321, 64, 64, 16, 48, 16, 48, 5, 0, 4, 28, 0, ""},
    {"kind 73", 3, 73, 296, 349, 1, 0, 269, 321, 64, 64, 16, 48, 16, 48, 5, 5, 4, 28, 0, ""},
    {"kind 103", 3, 103, 0, 0, 1, 0, 88, 495, 320, 488, 50, 270, 0, 480, 4, 0, 0, 25, 0, "klage_charge"},
    {"kind 104", 4, 104, 0, 0, 1, 0, 220, 293, 128, 128, 16, 112, 16, 112, 10, 8, 0, 23, 0, "don00"},
};

TEST_F(WeaponShotsTest, EachKindSetsItselfUpAsItsWeaponSays) {
  for (const SetUpCase &c : SetUpCases) {
    FreeAllPlayerShots();
    for (int w = 0; w < 12; w++) WeaponTable[w].Energy = 28;  // as a stage start fills them: the rows share one stage
    P.WeaponIndex = c.Weapon;
    P.Facing = c.Direction;
    // A parent in slot 1 for the trail puff (a bomb at (248, 352)).
    FillInertShot(1, 248, 352, 3, 29, 7, 31);
    int slot = 0;
    FillNewShot(slot, c.Kind, c.Direction);
    T[slot].X = c.SpawnX;
    T[slot].Y = c.SpawnY;
    T[slot].PreciseX = c.SpawnX;
    T[slot].PreciseY = c.SpawnY;
    T[slot].Owner = c.Owner;
    StopWeaponSounds();
    uint32_t draws = RandomDrawCount;
    UpdatePlayerShot(slot, c.Kind, 0, 0);
    const ShotSlot &s = T[slot];
    EXPECT_EQ(s.Phase, 1) << c.What;
    EXPECT_EQ(s.Timer, 1) << c.What;
    EXPECT_EQ(s.X, c.X) << c.What;
    EXPECT_EQ(s.Y, c.Y) << c.What;
    EXPECT_EQ(s.Width, c.Width) << c.What;
    EXPECT_EQ(s.Height, c.Height) << c.What;
    EXPECT_EQ(s.BoxLeft, c.Left) << c.What;
    EXPECT_EQ(s.BoxRight, c.Right) << c.What;
    EXPECT_EQ(s.BoxTop, c.Top) << c.What;
    EXPECT_EQ(s.BoxBottom, c.Bottom) << c.What;
    EXPECT_EQ(s.Damage, c.Damage) << c.What;
    EXPECT_DOUBLE_EQ(s.SpeedX, c.SpeedX) << c.What;
    EXPECT_DOUBLE_EQ(s.SpeedY, c.SpeedY) << c.What;
    EXPECT_DOUBLE_EQ(WeaponTable[c.Weapon].Energy, c.Energy) << c.What;
    EXPECT_EQ(RandomDrawCount - draws, (uint32_t)c.Draws) << c.What;
    EXPECT_EQ(PlayingWeaponSounds(), c.Sound) << c.What;
    EXPECT_EQ(s.FreeFlag, 0) << c.What;
  }
}

// Weapon 4 in the eight directions (held buttons), and with none: the
// player's facing. Speeds 10 or 7.5 on the diagonals, signed by the facing
// the direction gives.
TEST_F(WeaponShotsTest, TheEightWayShotFollowsTheHeldDirection) {
  struct Case {
    unsigned Keys;
    int X, Y;
    double SpeedX, SpeedY;
    float Angle;
  };
  const Case cases[] = {
      {1u << ButtonRight, 270, 341, 10, 0, 0.0f},
      {(1u << ButtonRight) | (1u << ButtonDown), 261, 360, 7.5, 7.5, 0.7853982f},
      {1u << ButtonDown, 242, 355, 0, 10, 1.5707964f},
      {(1u << ButtonLeft) | (1u << ButtonDown), 202, 360, -7.5, 7.5, 2.3561945f},
      {1u << ButtonLeft, 194, 341, -10, 0, 3.1415927f},
      {(1u << ButtonLeft) | (1u << ButtonUp), 202, 321, -7.5, -7.5, 3.9269907f},
      {1u << ButtonUp, 242, 319, 0, -10, 4.712389f},
      {(1u << ButtonRight) | (1u << ButtonUp), 261, 321, 7.5, -7.5, 5.497787f},
      {0, 270, 341, 10, 0, 0.0f},
  };
  P.WeaponIndex = 4;
  for (const Case &c : cases) {
    FreeAllPlayerShots();
    WeaponTable[4].Energy = 28;  // as a stage start fills it: the rows share one stage
    for (int b = 0; b < 4; b++) FrameButtons[b] = (c.Keys >> b) & 1 ? ButtonStateHeld : 0;
    P.DashCounter = 0;
    FillNewShot(0, 4);
    StopWeaponSounds();
    uint32_t draws = RandomDrawCount;
    UpdatePlayerShot(0, 4, 0, 0);
    const ShotSlot &s = T[0];
    EXPECT_EQ(s.X, c.X) << c.Keys;
    EXPECT_EQ(s.Y, c.Y) << c.Keys;
    EXPECT_DOUBLE_EQ(s.SpeedX, c.SpeedX) << c.Keys;
    EXPECT_DOUBLE_EQ(s.SpeedY, c.SpeedY) << c.Keys;
    EXPECT_EQ(s.Angle, c.Angle) << c.Keys;
    EXPECT_EQ(s.Width, 32);
    EXPECT_EQ(s.BoxLeft, 4);
    EXPECT_EQ(s.BoxBottom, 28);
    EXPECT_EQ(s.Damage, 10);
    EXPECT_EQ(s.DrawKind, 3);
    EXPECT_EQ(P.DashCounter, 12);
    EXPECT_DOUBLE_EQ(WeaponTable[4].Energy, 28 - 0.333333);
    EXPECT_EQ(RandomDrawCount - draws, 1u);
    EXPECT_EQ(PlayingWeaponSounds(), "lustatem");
  }
}

TEST_F(WeaponShotsTest, EnergyIsChargedToTheWeaponSelectedAtTheFirstUpdateAndFlooredAtZero) {
  P.WeaponIndex = 3;
  WeaponTable[3].Energy = 1.5;  // left by earlier use, set by hand: this tests the step, not the drain
  FillNewShot(0, 0);  // a weapon-0 shot fired as the weapon changed
  UpdatePlayerShot(0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(WeaponTable[3].Energy, 0);  // ShotCost 2 from 1.5: floored
  EXPECT_DOUBLE_EQ(WeaponTable[0].Energy, 28);
  // The kind-108 charge is free while a kind-8 shot lives.
  P.WeaponIndex = 8;
  FillInertShot(5, 0, 0, 0, 1, 0, 1);
  T[5].Kind = 8;
  FillNewShot(1, 108);
  UpdatePlayerShot(1, 108, 0, 0);
  EXPECT_DOUBLE_EQ(WeaponTable[8].Energy, 28);
  T[5].FreeFlag = 1;
  FillNewShot(2, 108);
  UpdatePlayerShot(2, 108, 0, 0);
  EXPECT_DOUBLE_EQ(WeaponTable[8].Energy, 26);
  // Kinds not in the game yet pay and go at their first update; kind 12 stays.
  FillNewShot(3, 109);
  P.WeaponIndex = 5;
  UpdatePlayerShot(3, 109, 0, 0);
  EXPECT_EQ(T[3].FreeFlag, 2);
  EXPECT_DOUBLE_EQ(WeaponTable[5].Energy, 28 - 2.0);
  FillNewShot(4, 12);
  for (int i = 0; i < 3; i++) UpdatePlayerShot(4, 12, 0, 0);
  EXPECT_EQ(T[4].FreeFlag, 0);
  EXPECT_EQ(T[4].Phase, 0);
}

// ---- through the main loop --------------------------------------------------------

TEST_F(WeaponShotsTest, XFiresWeaponZeroAtTenPixelsAFrameWithOneDraw) {
  RunTraceFrame(0);
  ASSERT_EQ(CountLiveEffects(24), 0);
  // The shot's one draw picks 1 + GetRandom(3) muzzle sparks (effect 24),
  // and each spark draws its angle and its speed when it is set up in the
  // same frame. From a chosen seed the first draw of the frame is that one.
  SeedRandom(1);
  const int sparks = 1 + GetRandom(3);  // 3 from this seed
  SeedRandom(1);
  uint32_t before = RandomDrawCount;
  std::vector<TraceFrame> frames = {RunTraceFrame(KeyShotBit)};
  EXPECT_EQ(CountLiveEffects(24), sparks);
  for (const TraceFrame &f : RunTrace({0, 0, 0})) frames.push_back(f);
  EXPECT_EQ(frames[0].RandomDraws, before + 1 + 2 * sparks);
  EXPECT_EQ(frames[1].RandomDraws, before + 1 + 2 * sparks);
  ASSERT_EQ(T[0].Kind, 0);
  EXPECT_EQ(T[0].X, 258 + 30);  // the first update on the press frame, then three more
  EXPECT_EQ(frames[3].LivePlayerShots, 1);
}

TEST_F(WeaponShotsTest, TheChargedShotDrawsOnceAtSetUpAndOnceEveryRunningFrame) {
  RunTraceFrame(0);
  RunTraceHeld(KeyShotBit, 90);
  FreeAllPlayerShots();
  uint32_t before = RandomDrawCount;
  std::vector<TraceFrame> frames = RunTrace({0, 0, 0});
  ASSERT_EQ(T[0].Kind, 100);
  EXPECT_EQ(frames[0].RandomDraws, before + 1);
  EXPECT_EQ(frames[1].RandomDraws, before + 2);
  EXPECT_EQ(frames[2].RandomDraws, before + 3);
  // The weapon-get demonstration draws no voice.
  FreeAllPlayerShots();
  P.WeaponDemo = 1;
  FillNewShot(0, 100);
  before = RandomDrawCount;
  UpdatePlayerShot(0, 100, 0, 0);
  EXPECT_EQ(RandomDrawCount, before);
  P.WeaponDemo = 0;
}

// Holding X with weapon 1: a flame on every sixth frame (timer 1, 7, 13, ...),
// at most five at a time, one third of a unit per four flames; releasing it
// hides the nozzle and sets its timer to 6.
TEST_F(WeaponShotsTest, TheFlameStreamFiresEverySixthFrameAndCostsAThirdPerFourFlames) {
  P.WeaponIndex = 1;
  RunTraceFrame(0);  // the weapon change makes the nozzle
  ASSERT_EQ(T[0].Kind, 1);
  ASSERT_EQ(T[0].Phase, 1);
  int owner = T[0].Owner;
  uint32_t before = RandomDrawCount;
  std::vector<TraceFrame> frames = RunTraceHeld(KeyShotBit, 25);
  int flames = 0;
  for (int i = 0; i < PlayerShotTableSize; i++) flames += T[i].FreeFlag == 0 && T[i].Kind == 31;
  // Nozzle timers 1..25 during the hold: flames at 1, 7, 13, 19, 25. The
  // nozzle sits at 32 + 200 + 96 / 2 - 32 / 2 = 264, a flame is made at its
  // front edge 264 + 32 = 296 and centred, 296 - 64 / 2 = 264, and moves 18
  // px in the frame it is made: 282. The off-screen test comes before the
  // move, so it goes on the frame that finds 282 + 18 (k - 1) >= 640: the
  // 21st after its own. The flame of frame 1 went on frame 22; four remain.
  EXPECT_EQ(Camera.X, 0);
  EXPECT_EQ(flames, 4);
  // Draws: one GetRandom(3) per flame, plus GetRandom(100) on the press frame.
  EXPECT_EQ(frames.back().RandomDraws - before, 5u + 1u);
  // Four flames from the old count take a third of a unit.
  int made = owner + 5;
  double cost = made > 3 ? 0.333333 : 0;
  EXPECT_DOUBLE_EQ(WeaponTable[1].Energy, 28 - cost);
  RunTraceFrame(0);  // the release frame still reads the button
  RunTraceFrame(0);
  EXPECT_EQ(T[0].Timer, 7);  // 6, then the update's +1
  EXPECT_EQ(T[0].Hidden, 1);
}

TEST_F(WeaponShotsTest, FiveLiveFlamesStopTheStreamWithoutADraw) {
  P.WeaponIndex = 1;
  FillNewShot(0, 1);
  UpdatePlayerShot(0, 1, 0, 0);
  for (int i = 1; i <= 5; i++) {
    FillNewShot(i, 31);
    T[i].UpdateGroup = 2;  // alive, never updated here
  }
  FrameButtons[ButtonShot] = ButtonStateHeld;
  T[0].Owner = 0;
  uint32_t before = RandomDrawCount;
  UpdatePlayerShot(0, 1, 0, 0);  // timer 1: a flame is due
  EXPECT_EQ(RandomDrawCount, before);
  EXPECT_EQ(T[0].Owner, 0);
  EXPECT_EQ(T[6].FreeFlag, 1);
  T[5].FreeFlag = 1;  // four left: the next due frame makes one
  for (int i = 0; i < 6; i++) UpdatePlayerShot(0, 1, 0, 0);
  EXPECT_EQ(RandomDrawCount, before + 1);
  EXPECT_EQ(T[0].Owner, 1);
  EXPECT_EQ(T[5].Kind, 31);
  EXPECT_EQ(T[5].FreeFlag, 0);
}

TEST_F(WeaponShotsTest, TheFlameControllerGoesWhenTheWeaponChangesOrRunsDry) {
  P.WeaponIndex = 1;
  RunTraceFrame(0);
  ASSERT_EQ(T[0].Kind, 1);
  WeaponTable[1].Energy = 0;  // left by earlier use, set by hand: this tests the step, not the drain
  RunTraceFrame(0);
  EXPECT_EQ(T[0].FreeFlag, 1);
  // A second controller is removed at its set-up (and has paid nothing: cost 0).
  WeaponTable[1].Energy = 28;  // refilled, as a stage start fills it
  FillNewShot(0, 1);
  UpdatePlayerShot(0, 1, 0, 0);
  FillNewShot(1, 1);
  UpdatePlayerShot(1, 1, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 0);
  EXPECT_EQ(T[1].FreeFlag, 2);
}

// ---- bombs ---------------------------------------------------------------------------

int FindLiveKind(int kind) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (T[i].FreeFlag == 0 && T[i].Kind == kind) return i;
  }
  return -1;
}

TEST_F(WeaponShotsTest, ABombExplodesAtTimerOneFortyFiveIntoTwoBlasts) {
  P.WeaponIndex = 2;
  FillNewShot(0, 2);
  int updates = 0;
  while (T[0].FreeFlag == 0 && updates < 200) {
    UpdatePlayerShot(0, 2, 0, 0);
    updates++;
  }
  // Set-up (timer 0), then timers 1 .. 145: explodes on the 146th update.
  EXPECT_EQ(updates, 146);
  EXPECT_EQ(PlayingWeaponSounds(), "bom_set,s003");
  int h = FindLiveKind(32), v = FindLiveKind(42);
  ASSERT_GE(h, 0);
  ASSERT_GE(v, 0);
  // Both children at the centre of the bomb resting at (248, 353).
  EXPECT_EQ(T[h].X, 264);
  EXPECT_EQ(T[h].Y, 369);
}

TEST_F(WeaponShotsTest, ABlastHurtsFromTimerTwoAndStopsBelowHalfAlpha) {
  FillNewShot(0, 32);
  T[0].X = 264;
  T[0].Y = 368;
  std::vector<int> damage;
  std::vector<float> alpha;
  while (T[0].FreeFlag == 0) {
    UpdatePlayerShot(0, 32, 0, 0);
    damage.push_back(T[0].Damage);
    alpha.push_back(T[0].Alpha);
  }
  EXPECT_EQ(damage[0], 0);   // set-up
  EXPECT_EQ(damage[1], 0);   // timer 1
  EXPECT_EQ(damage[2], 10);  // timer 2
  EXPECT_FLOAT_EQ(alpha[1], 0.6f);
  EXPECT_FLOAT_EQ(alpha[20], 1.0f);   // timer 20
  EXPECT_FLOAT_EQ(alpha[21], 0.95f);  // timer 21 fades
  // 1.0 - 0.05 k < 0.5 from k = 10 in float steps (ten 0.05f steps leave
  // 0.49999988): damage 0 from then.
  int zero = -1;
  for (int i = 21; i < (int)damage.size() && zero < 0; i++) {
    if (damage[i] == 0) zero = i;
  }
  float fading = 1.0f;
  int k = 0;
  do {
    fading -= 0.05f;
    k++;
  } while (!(fading < 0.5f));
  EXPECT_EQ(k, 10);
  EXPECT_EQ(zero, 20 + k);
  EXPECT_EQ(alpha[zero], fading);
  EXPECT_LT(alpha.back(), 0.0f);
}

TEST_F(WeaponShotsTest, ABlastInWaterIsHalfAsLongButKeepsItsBox) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  ASSERT_GT(StartTraceStage(stage), 0);
  FreeAllPlayerShots();
  FillNewShot(0, 32);
  T[0].X = 264;
  T[0].Y = 300;
  UpdatePlayerShot(0, 32, 0, 0);
  EXPECT_EQ(T[0].Width, 320);
  EXPECT_EQ(T[0].X, 264 - 160);
  EXPECT_EQ(T[0].BoxRight, 624);
}

// A bomb picked up at timer 100 keeps its fuse while carried and explodes on
// the 45th update after the throw.
TEST_F(WeaponShotsTest, ACarriedBombKeepsItsFuseAndExplodesFortyFiveUpdatesAfterTheThrow) {
  P.WeaponIndex = 2;
  RunTraceFrame(0);
  FillNewShot(0, 2);
  T[0].UpdateGroup = 5;
  // Let the frames run the bomb until its timer is 100 (set-up + 100 frames),
  // the player walking onto it on the way.
  RunTraceHeld(0, 88);
  ASSERT_EQ(T[0].Timer, 88);
  // The bomb lies at the player's feet in front (x 248); step onto it, to where
  // his box's left edge is 8 into it: x 222 = 200 + 1 + 7 x 3 (the one-pixel
  // first step, then steps of 3, the last on the frame the key is let go).
  ASSERT_EQ(T[0].X, 248);
  RunTraceHeld(KeyRightBit, 10);
  RunTraceFrame(0);
  ASSERT_EQ(P.X, T[0].X - 34 + 8);
  RunTraceFrame(0);  // standing on it: the next press picks it up
  ASSERT_EQ(T[0].Timer, 100);
  TraceFrame pick = RunTraceFrame(KeyShotBit);
  EXPECT_EQ(T[0].Owner, 1);
  EXPECT_EQ(pick.LivePlayerShots, 1);  // the press did not fire a bomb
  int fuse = T[0].HistoryIndex;
  RunTraceHeld(KeyShotBit, 60);
  EXPECT_EQ(T[0].Timer, fuse + 1);
  EXPECT_EQ(T[0].FreeFlag, 0);
  EXPECT_EQ(fuse, 100);
  RunTraceFrame(0);  // the release frame still reads the button
  EXPECT_EQ(T[0].Owner, 1);
  RunTraceFrame(0);  // up: thrown
  EXPECT_EQ(T[0].Owner, 2);
  EXPECT_EQ(T[0].Timer, fuse + 1);
  int updates = 0;
  while (T[0].FreeFlag == 0 && T[0].Kind == 2 && updates < 200) {
    RunTraceFrame(0);
    updates++;
  }
  EXPECT_EQ(updates, 45);
}

TEST_F(WeaponShotsTest, ABombExplodesAtOnceInElectrifiedWaterOrOnAPitCell) {
  for (char cell : {'E', 'P', '.'}) {
    StopTraceStage();
    StageDescription stage = FlatStage();
    for (int c = 6; c < 10; c++) SetCell(stage, 12, c, cell);  // under the bomb at x 248
    for (int c = 6; c < 10; c++) SetCell(stage, 11, c, cell == 'E' ? 'E' : '.');
    ASSERT_GT(StartTraceStage(stage), 0);
    FreeAllPlayerShots();
    PlaceStandingPlayer();  // by hand, for the reason the helper gives
    P.WeaponIndex = 2;
    FillNewShot(0, 2);
    UpdatePlayerShot(0, 2, 0, 0);
    UpdatePlayerShot(0, 2, 0, 0);
    UpdatePlayerShot(0, 2, 0, 0);
    EXPECT_EQ(T[0].FreeFlag == 2, cell != '.') << cell;
    EXPECT_EQ(FindLiveKind(32) >= 0, cell != '.') << cell;
  }
}

TEST_F(WeaponShotsTest, OnePressPicksUpOnlyTheFirstBombInSlotOrder) {
  P.WeaponIndex = 2;
  RunTraceFrame(0);
  FillNewShot(3, 2);
  FillNewShot(7, 2);
  RunTraceFrame(0);
  RunTraceFrame(0);
  ASSERT_EQ(T[3].X, T[7].X);
  RunTraceFrame(0);  // stand still on both
  RunTraceFrame(KeyShotBit);
  EXPECT_EQ(T[3].Owner, 1);
  EXPECT_EQ(T[7].Owner, 0);
}

TEST_F(WeaponShotsTest, AThrownBombStopsDeadAndAKickedOneSlidesAtSixAndAHalf) {
  P.WeaponIndex = 2;
  FillNewShot(0, 2);
  UpdatePlayerShot(0, 2, 0, 0);
  // Thrown: speed 6 and -7 upwards until it lands; then lying, speed 0.
  T[0].Owner = 2;
  T[0].SpeedX = 6;
  T[0].SpeedY = -7;
  T[0].MapCollision = 1;
  T[0].NoGravity = 0;
  for (int i = 0; i < 40 && T[0].Owner == 2; i++) UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_EQ(T[0].Owner, 0);
  EXPECT_EQ(T[0].SpeedX, 0);
  int x = T[0].X;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_EQ(T[0].X, x);
  // Kicked: the sliding player touching it from behind. Placed by hand: the
  // bomb's update is called alone, no frame runs to slide the player into it.
  P.MoveMode = 3;
  P.Facing = 1;
  P.X = T[0].X + T[0].Width / 2 - 48 - 10;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_DOUBLE_EQ(T[0].SpeedX, 6.5);
  P.MoveMode = 0;
  P.X = 0;  // out of the slide's reach again, by hand as above
  double before = T[0].PreciseX;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_DOUBLE_EQ(T[0].PreciseX, before + 6.5);
  EXPECT_EQ(T[0].X, (int)(before + 6.5));
}

TEST_F(WeaponShotsTest, ABombIsSetOffByADetonatorOfEitherTable) {
  P.WeaponIndex = 2;
  FillNewShot(0, 2);
  UpdatePlayerShot(0, 2, 0, 0);
  UpdatePlayerShot(0, 2, 0, 0);
  ASSERT_EQ(T[0].FreeFlag, 0);
  // A live enemy shot with Detonator and damage over the bomb.
  ShotSlot &e = EnemyShotTable[10];
  e = ShotSlot{};
  e.FreeFlag = 0;
  e.X = T[0].X;
  e.Y = T[0].Y;
  e.BoxRight = 32;
  e.BoxBottom = 32;
  e.Detonator = 1;
  e.Damage = 0;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 0);  // no damage: no blast
  e.Damage = 1;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
  e.FreeFlag = 1;
  // A player blast over another bomb.
  FreeAllPlayerShots();
  FillNewShot(0, 2);
  UpdatePlayerShot(0, 2, 0, 0);
  FillInertShot(1, T[0].X, T[0].Y, 0, 32, 0, 32);
  T[1].Detonator = 1;
  T[1].Damage = 10;
  UpdatePlayerShot(0, 2, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
}

TEST_F(WeaponShotsTest, BombSmokeDrawsFourBeforeEight) {
  P.WeaponIndex = 2;
  FillNewShot(0, 2);
  UpdatePlayerShot(0, 2, 0, 0);
  for (EffectSlot &fx : EffectTable) fx.FreeFlag = 1;
  uint32_t before = RandomDrawCount;
  SeedRandom(7);
  int r4 = GetRandom(4);
  int r8 = GetRandom(8);
  SeedRandom(7);
  before = RandomDrawCount;
  UpdatePlayerShot(0, 2, 0, 0);  // timer 1: dry land smokes every frame
  EXPECT_EQ(RandomDrawCount - before, 2u);
  const EffectSlot &smoke = EffectTable[0];
  EXPECT_EQ(smoke.Kind, 59);
  EXPECT_EQ(smoke.X, 248 + 24 + r8);
  EXPECT_EQ(smoke.Y, 352 + 8 + r4 - 2);
  EXPECT_EQ(smoke.Param, 12);
}

// ---- the blade fan and the controllers ---------------------------------------------

// The fan's controller in slot 4 between inert shots; its children take the
// free slots 2 (below: set up on the next frame), 5 and 6 (above: set up in
// the same pass).
TEST_F(WeaponShotsTest, AChildAboveItsParentIsSetUpInTheSamePassOneBelowOnTheNextFrame) {
  P.WeaponIndex = 3;
  RunTraceFrame(0);
  FreeAllPlayerShots();
  FillInertShot(0, 0, 0, 0, 1, 0, 1);
  FillInertShot(1, 0, 0, 0, 1, 0, 1);
  FillInertShot(3, 0, 0, 0, 1, 0, 1);
  for (int i : {0, 1, 3}) T[i].StaysOffScreen = 1;
  FillNewShot(4, 3);
  RunTraceFrame(0);
  EXPECT_EQ(T[2].Kind, 33);
  EXPECT_EQ(T[5].Kind, 53);
  EXPECT_EQ(T[6].Kind, 73);
  EXPECT_EQ(T[2].Phase, 0);
  EXPECT_EQ(T[5].Phase, 1);
  EXPECT_EQ(T[6].Phase, 1);
  RunTraceFrame(0);
  EXPECT_EQ(T[2].Phase, 1);
  EXPECT_EQ(T[4].FreeFlag, 0);
  // The fan controller goes once no blade is left.
  for (int i : {2, 5, 6}) T[i].FreeFlag = 1;
  RunTraceFrame(0);
  EXPECT_EQ(T[4].FreeFlag, 1);
}

TEST_F(WeaponShotsTest, ChildrenMissingFromAFullTableAreSilent) {
  P.WeaponIndex = 2;
  for (int i = 0; i < PlayerShotTableSize; i++) FillInertShot(i, 0, 0, 0, 1, 0, 1);
  FillNewShot(0, 102);
  UpdatePlayerShot(0, 102, 0, 0);
  EXPECT_EQ(T[0].Phase, 1);
  UpdatePlayerShot(0, 102, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);  // no bomb of the row exists: it ends
  FillNewShot(0, 3);
  UpdatePlayerShot(0, 3, 0, 0);
  UpdatePlayerShot(0, 3, 0, 0);
  EXPECT_EQ(T[0].FreeFlag, 2);
}

TEST_F(WeaponShotsTest, ThePillarHoldsAtTheTopOfTheViewThenRisesFortyAFrame) {
  P.WeaponIndex = 3;
  FillNewShot(0, 103);
  UpdatePlayerShot(0, 103, 0, 0);
  EXPECT_EQ(T[0].Y, 495);  // 479 - camera -16
  UpdatePlayerShot(0, 103, 0, 0);
  EXPECT_EQ(T[0].Y, 455);
  while (T[0].Y + Camera.Y >= 1) UpdatePlayerShot(0, 103, 0, 0);
  int held = T[0].Y;
  UpdatePlayerShot(0, 103, 0, 0);
  EXPECT_EQ(T[0].Y, 16);  // -Camera.Y
  EXPECT_LE(held, 16);
  while (T[0].Timer < 100) UpdatePlayerShot(0, 103, 0, 0);
  UpdatePlayerShot(0, 103, 0, 0);
  EXPECT_EQ(T[0].Y, 16 - 40);
}

TEST_F(WeaponShotsTest, TheLargeEightWayShotLeavesAFadingTrailEveryTenFrames) {
  P.WeaponIndex = 4;
  FillNewShot(0, 104);
  UpdatePlayerShot(0, 104, 0, 0);
  UpdatePlayerShot(0, 104, 0, 0);  // timer 1: a trail
  int trail = FindLiveKind(134);
  ASSERT_GE(trail, 0);
  UpdatePlayerShot(trail, 134, 0, 0);
  // At the parent's front: x = (128 - 64) + parent x, then -64.
  EXPECT_EQ(T[trail].Width, 256);
  EXPECT_EQ(T[trail].Damage, 5);
  EXPECT_DOUBLE_EQ(T[trail].SpeedX, 0.5);
  EXPECT_FLOAT_EQ(T[trail].Alpha, 0.5f);
  UpdatePlayerShot(trail, 134, 0, 0);
  EXPECT_FLOAT_EQ(T[trail].Alpha, 0.495f);
}

}  // namespace

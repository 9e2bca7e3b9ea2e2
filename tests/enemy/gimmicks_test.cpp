// The stage gimmicks' family frame and its simple gimmicks: which block runs
// for which id, the zones and their latches, the retracting ladder, the
// breakable block and the drops.
#include <vector>

#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"
#include "scene/progress.h"
#include "stage/background_layers.h"
#include "stage/map.h"

namespace {

class GimmickTest : public EnemyTest {
 protected:
  void TearDown() override {
    WeaponTable[11].Owned = 0;
    EnemyTest::TearDown();
  }
  static int Family(int s) { return UpdateStageGimmicks(s, EnemyTable[s].TypeId, 0, 0); }
  static int CountLadderCells(int column) {
    int n = 0;
    for (int r = 0; r < StageMap.Height; r++) n += GetAttributeCell(r, column) == 3;
    return n;
  }
};

TEST_F(GimmickTest, TheFamilyRunsTheBlockOfEachIdAndLeavesOthersAlone) {
  StartFlat();
  struct Case {
    int Type;
    int Mode;      // CharacterMode
    int Result;    // of the first call
    int State;     // after it
    int Width;
    int Crushes;
  };
  const Case cases[] = {
      {150, 0, 0, 0, 0, 0},            // no row: untouched
      {9050, 0, -1, 0, 0, 0},          // weapon 11 not owned: gone at once
      {9050, 1, 0, 1, 64, 0},          // always there for the second character
      {60000, 0, 0, 0, 0, 0},          // only in CharacterMode 1
      {60000, 1, 0, 1, 64, 0},
      {70000, 0, 0, 1, 64, 0},
      {250000, 0, 0, 1, 64, 0},        // shuttle
      {11250000, 0, 0, 1, 128, 1},     // shuttle, S 1 (the 4x4 block), M 1
      {21250000, 0, 0, 1, 256, 1},     // S 2: the large block; M 1
      {330000, 0, 0, 2, 64, 0},        // wrapping, starts moving
      {30330000, 0, 0, 2, 96, 0},      // wrapping, S 3: the long floor
      {440000, 0, 0, 1, 0, 0},         // crossing: no size until shown
      {550000, 0, 0, 1, 64, 0},        // circling
      {1250000, 0, 0, 1, 64, 1},       // digit 2 whatever the higher ones; M 1
      {900000, 0, 0, 3, 32, 0},        // timed block
      {8530, 0, 0, 1, 32, 0},          // emitter
      {1999, 0, 0, 1, 64, 0},          // clear capsule
  };
  for (const Case &c : cases) {
    SwitchCharacterMode(c.Mode, CharacterMode);
    int s = SpawnEnemy(-1, c.Type, 320, 100, 0, 5);
    EXPECT_EQ(Family(s), c.Result) << c.Type;
    EXPECT_EQ(EnemyTable[s].State, c.State) << c.Type;
    EXPECT_EQ(EnemyTable[s].Width, c.Width) << c.Type;
    EXPECT_EQ(EnemyTable[s].CrushesPlayer, c.Crushes) << c.Type;
    if (c.Result == -1) { EXPECT_EQ(EnemyTable[s].HitPoints, 0); }
    FreeEnemy(s);
  }
  SwitchCharacterMode(0, CharacterMode);
  UnpackProgressFlags(1 << 10);  // weapon 11 owned, as a password restores it
  int s = SpawnEnemy(-1, 9050, 320, 100, 0, 5);
  EXPECT_EQ(Family(s), 0);
  EXPECT_EQ(EnemyTable[s].Persistent, 1);
}

TEST_F(GimmickTest, ConveyorsPushOnceAFrameAndNotASliderFacingAgainstThem) {
  StartFlat();
  WalkPlayerToThenFace(300, 1);
  // Two zones under the player's feet, pushing right.
  int a = SpawnEnemy(-1, 900, 320, FloorY, 1, 5);
  int b = SpawnEnemy(-1, 900, 352, FloorY, 1, 5);
  Family(a);
  Family(b);
  struct Case {
    int Mode, Facing;
    double Push;
  };
  const Case cases[] = {{MoveModeGround, 0, 2}, {3, 1, 2}, {3, 0, 0}, {4, 1, 0}};
  for (const Case &c : cases) {
    // Placed by hand, with the mode and facing: the zones are called directly
    // case after case, each from the same spot, with no frame between.
    PlayerRecord.X = 300;
    PlayerRecord.Y = StandingY;
    PlayerRecord.MoveMode = c.Mode;
    PlayerRecord.Facing = c.Facing;
    PlayerRecord.SwitchLatch1 = 0;
    Family(a);
    Family(b);
    EXPECT_EQ(PlayerRecord.X, 300 + c.Push) << c.Mode << " " << c.Facing;
    EXPECT_EQ(PlayerRecord.SwitchLatch1, c.Mode == 4 ? 0 : 1);
  }
}

TEST_F(GimmickTest, TheSnowZoneSlowsTheGroundAndTheSlide) {
  StartFlat();
  WalkPlayerToThenFace(300, 1);
  int s = SpawnEnemy(-1, 850, 320, FloorY, 0, 5);
  Family(s);
  struct Case {
    int Mode;
    int SlideStarted, SlideFrames, SlideTimer;
    double Before, After;
  };
  const int half = SlideLength / 2;
  const Case cases[] = {
      {MoveModeGround, 0, 0, 0, 3.5, 2.5},  {MoveModeGround, 0, 0, 0, 1.0, 1.0},
      {MoveModeGround, 0, 0, 0, -1.0, -1.0}, {MoveModeGround, 0, 0, 0, -3.5, -2.5},
      {MoveModeFalling, 0, 0, 0, 3.5, 3.5},  {1, 0, 0, 0, -6, -6},
      {3, 1, 0, 0, 3, 5},                     {3, 0, SlideLength, 0, -3, -5},   // k 2
      {3, 0, 0, half, 3, 2},                  {3, 0, 0, half - 1, 3, 1},      // k -1, -2
      {3, 0, 0, 0, 1.5, 1.5},  // +k gives -0.5, which then gets -k
  };
  for (const Case &c : cases) {
    // Placed by hand, with the mode, slide and speed: the zone is called
    // directly case after case, each from the same spot, with no frame between.
    PlayerRecord.X = 300;
    PlayerRecord.Y = StandingY;
    PlayerRecord.MoveMode = c.Mode;
    PlayerRecord.SlideStarted = (uint8_t)c.SlideStarted;
    PlayerRecord.SlideFrames = c.SlideFrames;
    PlayerRecord.SlideTimer = c.SlideTimer;
    PlayerRecord.SpeedX = c.Before;
    PlayerRecord.SwitchLatch0 = 0;
    Family(s);
    EXPECT_EQ(PlayerRecord.SpeedX, c.After) << c.Mode << " " << c.Before << " " << c.SlideTimer;
    EXPECT_EQ(PlayerRecord.SwitchLatch0, 1);
  }
}

// The new effects of a kind since the mark (slots that were free then).
struct EffectMark {
  bool Used[EffectTableSize];
  EffectMark() {
    for (int i = 0; i < EffectTableSize; i++) Used[i] = EffectTable[i].FreeFlag == 0;
  }
  std::vector<const EffectSlot *> New(int kind) const {
    std::vector<const EffectSlot *> out;
    for (int i = 0; i < EffectTableSize; i++)
      if (!Used[i] && EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == kind) out.push_back(&EffectTable[i]);
    return out;
  }
};

// The falling-water zone (810) over the player standing at x 100 (box
// 134..162 x 339..384): half the gravity added to his fall speed (capped at
// 18, none on a ladder), the shared latch taken, and ten drops (effect 19)
// at his centre + GetRandom(16) - 8, his box top, param facing + 10.
TEST_F(GimmickTest, TheFallingWaterZoneAddsHalfTheGravityOnceAFrameWithItsOneDraw) {
  StartFlat();
  WalkPlayerToThenFace(100, 1);
  int z = SpawnEnemy(-1, 810, 128, 352, 0, 5);
  Family(z);
  EXPECT_EQ(EnemyTable[z].UpdateGroup, 6);
  EXPECT_EQ(EnemyTable[z].NoDespawn, 1);
  EXPECT_EQ(EnemyTable[z].BoxTop, 16);
  struct Case {
    int MoveMode, Latch, Life;
    double Before, After;
    bool Acts;
  } cases[] = {
      {MoveModeFalling, 0, 28, 3.0, 3.0 + 0.65 * 0.5, true},
      {MoveModeFalling, 0, 28, 17.9, 18.0, true},
      {MoveModeClimbing, 0, 28, 3.0, 3.0, true},
      {MoveModeFalling, 1, 28, 3.0, 3.0, false},  // another zone or a flip cell came first
      {MoveModeFalling, 0, 0, 3.0, 3.0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Before * 100 + c.MoveMode * 10 + c.Latch);
    PlayerRecord.MoveMode = c.MoveMode;
    PlayerRecord.SwitchLatch2 = (uint8_t)c.Latch;
    // Life by hand, with the player's other fields: a unit test of the
    // zone's family function called directly, one case a call; no frame
    // runs between them to hurt the player or to start a new life.
    PlayerRecord.Life = c.Life;
    PlayerRecord.SpeedY = c.Before;
    PlayerRecord.CurrentGravity = 0.65;
    PlayerRecord.Facing = 1;
    SeedRandom(9);
    int g = GetRandom(16);
    SeedRandom(9);
    EffectMark mark;
    uint32_t before = RandomDrawCount;
    Family(z);
    EXPECT_DOUBLE_EQ(PlayerRecord.SpeedY, c.After);
    EXPECT_EQ(RandomDrawCount - before, c.Acts ? 1u : 0u);
    std::vector<const EffectSlot *> drops = mark.New(19);
    ASSERT_EQ(drops.size(), c.Acts ? 10u : 0u);
    if (c.Acts) {
      EXPECT_EQ(PlayerRecord.SwitchLatch2, 1);
      EXPECT_EQ(drops[0]->X, 100 + 96 / 2 + g - 8);
      EXPECT_EQ(drops[0]->Y, StandingY + 50);
      EXPECT_EQ(drops[0]->Param, 11);
    }
  }
  PlayerRecord.MoveMode = MoveModeGround;
}

// The push zone (800) sits a cell higher than its map cell; over the player
// it takes the shared latch and pushes him 2 px its way, with a puff (37)
// 20 px ahead of his centre when he moves and a larger one as he lands.
TEST_F(GimmickTest, ThePushZoneSitsACellHigherAndPushesTwoPixelsWithItsPuffs) {
  StartFlat();
  WalkPlayerToThenFace(100, 1);
  int z = SpawnEnemy(-1, 800, 128, 384, 1, 8);
  Family(z);
  EXPECT_EQ(EnemyTable[z].Y, 352);
  EXPECT_EQ(EnemyTable[z].UpdateGroup, 8);  // it keeps the group it was spawned with
  struct Case {
    double SpeedX;
    int JustLanded;
    size_t Puffs;
    int PuffX;
  } cases[] = {{0, 0, 0, 0}, {3, 0, 2, 100 + 48 + 20}, {-3, 0, 2, 100 + 48 - 20}, {0, 2, 20, 100 + 48}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.SpeedX * 10 + c.JustLanded);
    // Placed by hand: the zone is called directly case after case, each from
    // the spot the push of the case before moved him off, with no frame between.
    PlacePlayer(100, StandingY, MoveModeGround);
    PlayerRecord.SpeedX = c.SpeedX;
    PlayerRecord.JustLanded = c.JustLanded;
    PlayerRecord.SwitchLatch2 = 0;
    EffectMark mark;
    Family(z);
    EXPECT_EQ(PlayerRecord.SwitchLatch2, 1);
    EXPECT_GT(PlayerRecord.X, 100.0);  // pushed right, its facing
    std::vector<const EffectSlot *> puffs = mark.New(37);
    ASSERT_EQ(puffs.size(), c.Puffs);
    for (const EffectSlot *p : puffs) EXPECT_EQ(p->Param, 4);
  }
  // On a ladder, or with the latch taken, nothing.
  // Placed by hand: climbing inside the zone, and this stage has no ladder there.
  PlacePlayer(100, StandingY, MoveModeClimbing);
  PlayerRecord.SwitchLatch2 = 0;
  Family(z);
  EXPECT_EQ(PlayerRecord.X, 100.0);
  EXPECT_EQ(PlayerRecord.SwitchLatch2, 0);
  PlayerRecord.JustLanded = 0;
}

// In a real frame the zones meet the latch in the frame's order: the flip
// cells of the event layers come before the enemies, group 8 before group 6.
TEST_F(GimmickTest, TheFirstOfTheFlipCellPushZoneAndFallingWaterTakesTheSharedLatch) {
  StartFlat();
  WalkPlayerToThenFace(100, 1);
  int push = SpawnEnemy(-1, 800, 128, 384, 1, 8);
  int water = SpawnEnemy(-1, 810, 128, 352, 0, 5);
  RunTraceFrame(0);  // both set up
  struct Case {
    bool FlipCell, Push;
    bool Pushed, Drops19;
  } cases[] = {{false, true, true, false}, {false, false, false, true}, {true, true, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.FlipCell * 10 + c.Push);
    // Placed by hand: each case starts on the spot the push of the case before
    // moved him off; walking back would run frames inside the pushing zone.
    PlacePlayer(100, StandingY, MoveModeGround);
    StageMap.EventLayer0[11][4] = c.FlipCell ? 301 * 1000 : 0;  // an upright player only splashes
    EnemyTable[push].Hidden = 0;
    EnemyTable[push].State = c.Push ? 1 : 7;  // 7: a state that does nothing
    EffectMark mark;
    RunTraceFrame(0);
    EXPECT_EQ(PlayerRecord.X > 100.0, c.Pushed);
    // Ten drops either way from whichever took the latch; with the flip cell
    // they are the splash's, and the zones add none.
    EXPECT_EQ(mark.New(19).size(), c.Drops19 ? 10u : 0u);
  }
  StageMap.EventLayer0[11][4] = 0;
  (void)water;
}

// The hidden block (1100) moves a cell left and stays as an invisible soft
// solid block that acts in a world stop.
TEST_F(GimmickTest, TheHiddenBlockMovesACellLeftAndStaysSolidAndSoft) {
  StartFlat();
  int b = SpawnEnemy(-1, 1100, 320, 320, 0, 5);
  Family(b);
  const EnemySlot &e = EnemyTable[b];
  EXPECT_EQ(e.X, 288);
  EXPECT_EQ(e.PreciseX, 288.0);
  EXPECT_EQ(e.SolidBlock, 1);
  EXPECT_EQ(e.SoftBlock, 1);
  EXPECT_EQ(e.NoDespawn, 1);
  EXPECT_EQ(e.MovesInWorldStop, 1);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.UpdateGroup, 7);
}

TEST_F(GimmickTest, TheLadderRetractsACellEveryEightFramesAfterTwentyEvenWithAFullEffectTable) {
  for (int full = 0; full <= 1; full++) {
    StartFlat();
    ClearEffects();
    if (full) {
      for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 0;
    }
    int s = SpawnEnemy(-1, 890, 320, 64, 0, 5);
    Family(s);
    EXPECT_EQ(CountLadderCells(10), 8);
    for (int k = 0; k < 8; k++) {
      if (full) { EXPECT_EQ(EnemyTable[s].HistoryX[k], 1000); }
      else ASSERT_EQ(EffectTable[EnemyTable[s].HistoryX[k]].Kind, 101);
    }
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, 1);  // nobody on it
    // Placed by hand: the ladder is stepped by direct calls, no frame runs for
    // him to climb it. Box 334..362 x 80..125: on the top cell.
    PlayerRecord.X = 300;
    PlayerRecord.Y = 30;
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, 22);
    for (int frame = 1; frame <= 21; frame++) {
      Family(s);
      EXPECT_EQ(EnemyTable[s].State, frame <= 20 ? 22 : 7) << frame;
    }
    for (int frame = 1; frame <= 64; frame++) {
      Family(s);
      EXPECT_EQ(CountLadderCells(10), 8 - frame / 8) << frame;
      if (frame % 8 == 0) { EXPECT_EQ(GetAttributeCell(9 - (frame / 8 - 1), 10), 0) << frame; }  // from the bottom
      if (!full && frame % 8 == 0) {
        EXPECT_EQ(EffectTable[EnemyTable[s].HistoryX[8 - frame / 8]].Phase, 2);
      }
    }
    EXPECT_EQ(EnemyTable[s].State, 2);
    StopTraceStage();
  }
}

TEST_F(GimmickTest, ALadderThatGoesDropsAClimbingPlayer) {
  StartFlat();
  int s = SpawnEnemy(-1, 890, 320, 64, 0, 5);
  Family(s);
  SetEnemyState(s, 7);
  PlayerRecord.MoveMode = 4;  // climbing far from the column
  Family(s);
  EXPECT_EQ(PlayerRecord.MoveMode, MoveModeFalling);
}

TEST_F(GimmickTest, TheBreakableBlockBecomesHiddenAndPassableAndStays) {
  StartFlat();
  int s = SpawnEnemy(-1, 700, 320, 320, 0, 5);
  Family(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 6);
  EXPECT_EQ(EnemyTable[s].SolidBlock, 1);
  EXPECT_EQ(EnemyTable[s].ReactionsA[2], 0);   // kinds ending in 2 do full damage
  EXPECT_EQ(EnemyTable[s].ReactionsA[12], 0);
  EXPECT_NE(EnemyTable[s].ReactionsA[1], 0);   // others pass through
  EXPECT_EQ(EnemyTable[s].DeathMode, 2);
  // Hit points by hand: a unit test of the block's family function called
  // directly on a slot spawned by hand; no frame runs for a shot to land.
  EnemyTable[s].HitPoints = 0;
  Family(s);
  EXPECT_EQ(EnemyTable[s].SolidBlock, 0);
  EXPECT_EQ(EnemyTable[s].Hidden, 1);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 0);
}

TEST_F(GimmickTest, DropsDrawInOrderAndReddenTheWater) {
  StageDescription stage = FlatStage();
  for (int c = 0; c < 40; c++) {
    SetCell(stage, 11, c, 'W');
    stage.ChipsOverlay.push_back({11, c, -100000});  // the drops read the overlay's water chips
  }
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  // 720 starts at the fixed screen point, wherever its cell is.
  int fixed = SpawnEnemy(-1, 720, 600, 300, 0, 5);
  Family(fixed);
  EXPECT_EQ(EnemyTable[fixed].X, (int)(-Camera.X) - 8 + 314);
  EXPECT_EQ(EnemyTable[fixed].Y, 134 - Camera.Y);
  FreeEnemy(fixed);
  // A drop set up during a freeze is removed at once.
  EventCounter = 5;
  int frozen = SpawnEnemy(-1, 710, 320, 64, 0, 5);
  Family(frozen);
  EXPECT_EQ(EnemyTable[frozen].FreeFlag, 2);
  EventCounter = 0;
  FreeEnemy(frozen);

  BloodWaterLevel = 0;
  int s = SpawnEnemy(-1, 710, 320, 64, 0, 5);
  Family(s);
  EXPECT_EQ(EnemyTable[s].X, 328);
  EXPECT_EQ(EnemyTable[s].Y, 96);
  EXPECT_EQ(EnemyTable[s].State, 6);
  SeedRandom(21);
  int wait = GetRandom(200);
  SeedRandom(21);
  uint32_t before = RandomDrawCount;
  Family(s);  // t 0: the wait is drawn, then t 1
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(EnemyTable[s].SubCounter, wait);
  // The start lasts until its count exceeds the wait: wait + 1 frames.
  int frames = 1;
  while (EnemyTable[s].State == 6 && frames < 300) {
    before = RandomDrawCount;
    Family(s);
    EXPECT_EQ(RandomDrawCount - before, 0u);
    frames++;
  }
  EXPECT_EQ(frames, wait + 1);
  EXPECT_EQ(EnemyTable[s].StateTimer, 0);  // state 3 starts its own count
  // From a chosen seed: on each even count a roll, below 10 the drop shows
  // at a new x = 328 + GetRandom(96) - 32 (facing 0).
  SeedRandom(33);
  int showAt = 0, newX = 0;
  for (int t = 1; showAt == 0; t++) {
    if (t % 2 == 0 && GetRandom(100) < 10) {
      showAt = t;
      newX = 328 + GetRandom(96) - 32;
    }
  }
  SeedRandom(33);
  int waited = 0;
  while (EnemyTable[s].State == 3) {
    waited++;
    before = RandomDrawCount;
    int t = EnemyTable[s].StateTimer + 1;
    Family(s);
    uint32_t draws = RandomDrawCount - before;
    if (t % 2 == 1) { EXPECT_EQ(draws, 0u) << t; }
    else EXPECT_EQ(draws, EnemyTable[s].State == 1 ? 2u : 1u) << t;  // x only for 710
  }
  EXPECT_EQ(EnemyTable[s].Hidden, 0);
  EXPECT_EQ(waited, showAt);
  EXPECT_EQ(EnemyTable[s].X, newX);
  // It forms, falls and splashes into the water of row 11.
  frames = 0;
  while (EnemyTable[s].State != 9 && frames++ < 200) RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[s].State, 9);
  RunTraceFrame(0);
  EXPECT_EQ(BloodWaterLevel, 0.05f);
  for (int i = 0; i < 30; i++) {
    BloodWaterLevel = 0.98f;
    SetEnemyState(s, 9);
    Family(s);
    EXPECT_EQ(BloodWaterLevel, 1.0f);
  }
}

}  // namespace

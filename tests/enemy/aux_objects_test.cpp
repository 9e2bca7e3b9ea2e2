// The scene pieces of the auxiliary objects: the winged mount from the
// rider's talk to the ride, a mount without a rider, the collapse front,
// the edge shooters' draws, the countdown's spiral and the robot's fade.
#include <gtest/gtest.h>

#include "enemy/aux_objects.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk.h"
#include "stage/background_layers.h"
#include "stage/stage_load.h"
#include "support/play_tables.h"

namespace {

class AuxObjectsTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    StoryMode = 1;
    SceneCounter = 0;
  }
  template <typename Pred>
  int RunUntil(Pred done, int limit) {
    for (int i = 0; i < limit; i++) {
      if (done()) return i;
      RunTraceFrame(0);
    }
    return done() ? limit : -1;
  }
};

TEST_F(AuxObjectsTest, TheMountWaitsForItsRiderRisesTalksAndCarriesThePlayerAway) {
  WalkPlayerToThenFace(520, 1);
  // High enough that the rider's box (y 356..378) meets a standing player's shots.
  int mount = SpawnEnemy(-1, 2000, 100, 280, 0, 5);
  RunTraceFrame(0);
  EXPECT_EQ(CameraLock, 1);
  ASSERT_GE(RunUntil([] { return FindType(2010) >= 0 && EnemyTable[FindType(2010)].State == 28; }, 20), 0);
  int rider = FindType(2010);
  EXPECT_EQ(EnemyTable[mount].Hidden, 1);
  EXPECT_EQ(CountType(2001), 1);
  EXPECT_EQ(EnemyTable[rider].ReactionsA[11], -1000);
  // The rider beaten by the player's shots (he turns to it and fires three
  // frames in six): 60 frames of explosions, its x, y and count drawn every sixth.
  RunTraceFrame(KeyLeftBit);
  for (int frame = 0; frame < 300 && EnemyTable[rider].HitPoints > 0; frame++)
    RunTraceFrame(frame % 6 < 3 ? (unsigned)KeyShotBit : 0u);
  ASSERT_LE(EnemyTable[rider].HitPoints, 0);
  RunTraceFrame(0);
  ASSERT_EQ(EnemyTable[rider].State, 9);
  EXPECT_EQ(EnemyTable[mount].Hidden, 0);
  // Shown from the beating frame on: it counts 52 frames (timer 0..51) and
  // drops on the last.
  int shown = RunUntil([&] { return EnemyTable[mount].State == 22; }, 80);
  EXPECT_EQ(shown, 51);
  int dropping = RunUntil([&] { return EnemyTable[mount].State == 28; }, 200);
  ASSERT_GE(dropping, 1);
  EXPECT_EQ(EnemyTable[mount].Width, 320);
  EXPECT_EQ(EnemyTable[mount].Facing, 1);
  // Every frame with the first picture shown counts: the 52 above and the
  // drop's frames but its last, which turns to the second picture.
  EXPECT_EQ(SceneCounter, 52 + dropping - 1);
  ASSERT_GE(RunUntil([&] { return EnemyTable[mount].State == 10; }, 200), 0);
  EXPECT_LT(EnemyTable[mount].Y + Camera.Y, 240);
  // On its back: box x (mirrored) X + 320 - 188 .. X + 320 - 128, top Y + 126.
  const EnemySlot &m = EnemyTable[mount];
  int left = m.X + m.Width - m.BoxRight;
  // Placed by hand: the hover's timer is counted from 0 with him dropping onto
  // its back, and a jump up to a mount hovering this high would spend those frames.
  PlacePlayer(left + 10 - 34, m.Y + m.BoxTop - 95 - 4, MoveModeFalling);
  // The hover starts its timer at 0 and takes off only after a step that
  // brings it to 81, 121, ... (t > 80, t mod 40 = 1) with him on its back.
  EXPECT_EQ(EnemyTable[mount].StateTimer, 0);
  int before = -1, frames = 0;
  while (EnemyTable[mount].State == 10 && frames < 300) {
    before = EnemyTable[mount].StateTimer;
    RunTraceFrame(0);
    frames++;
  }
  ASSERT_EQ(EnemyTable[mount].State, 31);
  EXPECT_GE(before + 1, 81);
  EXPECT_EQ((before + 1) % 40, 1);
  EXPECT_EQ(EnemyTable[mount].StateTimer, 0);  // the flight's own timer
  EXPECT_EQ(AutoScrollSpeedX, 16);
  EXPECT_EQ(AutoScrollSpeedY, -6);
  EXPECT_DOUBLE_EQ(P.LiftSpeedX, 16);
  EXPECT_DOUBLE_EQ(P.LiftSpeedY, -6);
  EXPECT_EQ(P.PlayerHold, 0);
  // The flutter: the first flying frame has timer 0 (even) and takes 1 off
  // the -6 of the take-off: -7, then -6, -7, ...; the lift copies the
  // speed of the frame before while he stands on it: -6, -7, -6.
  const double speeds[] = {-7, -6, -7};
  const double lifts[] = {-6, -7, -6};
  for (int i = 0; i < 3; i++) {
    RunTraceFrame(0);
    EXPECT_DOUBLE_EQ(EnemyTable[mount].SpeedY, speeds[i]) << i;
    EXPECT_DOUBLE_EQ(P.LiftSpeedX, 16) << i;
    EXPECT_DOUBLE_EQ(P.LiftSpeedY, lifts[i]) << i;
  }
}

// The beaten rider (DeathCounter 60) from timer 0: an explosion on every
// sixth count, timers 0, 6, ..., 54 (x, y and the count drawn: three draws
// each, 30 in all), the timer raised each frame, and the slot flagged at the
// end of the 60th frame, once the timer has reached 60.
TEST_F(AuxObjectsTest, TheBeatenRiderExplodesTenTimesAndLeavesAtTheEndOfItsSixtiethFrame) {
  WalkPlayerToThenFace(520, 1);
  SpawnEnemy(-1, 2000, 100, 300, 0, 5);
  ASSERT_GE(RunUntil([] { return FindType(2010) >= 0 && EnemyTable[FindType(2010)].State == 28; }, 20), 0);
  int rider = FindType(2010);
  EnemySlot &r = EnemyTable[rider];
  ASSERT_EQ(r.DeathCounter, 60);
  ASSERT_EQ(r.StateTimer, 0);
  // Hit points by hand: a unit test of the rider's block, stepped below by
  // direct calls from timer 0; no stage frame runs in it for a shot to land.
  r.HitPoints = 0;
  uint32_t total = 0;
  for (int frame = 1; frame <= 60; frame++) {
    uint32_t before = RandomDrawCount;
    UpdateMountRider(rider);
    uint32_t n = RandomDrawCount - before;
    total += n;
    EXPECT_EQ(r.State, 9);
    EXPECT_EQ(n, (frame - 1) % 6 == 0 ? 3u : 0u) << frame;
    EXPECT_EQ(r.StateTimer, frame);
    EXPECT_EQ(r.FreeFlag, frame < 60 ? 0 : 2) << frame;
  }
  EXPECT_EQ(total, 30u);
}

// A full table leaves the mount without a rider: it shows and drops after 50 frames.
TEST_F(AuxObjectsTest, AMountWithoutARiderShowsAndDrops) {
  WalkPlayerToThenFace(520, 1);
  int mount = SpawnEnemy(-1, 2000, 100, 100, 0, 5);
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag != 1) continue;
    int s = MakeSlot(PlainType, 600, 100, 8, 8, 0, 8, 0, 8, 5, 0, 1);
    EnemyTable[s].NoDespawn = 1;
  }
  RunTraceFrame(0);  // set-up
  RunTraceFrame(0);  // state 3: no overlay, no rider
  EXPECT_EQ(EnemyTable[mount].Parent, -1);
  EXPECT_EQ(EnemyTable[mount].State, 1);
  int frames = RunUntil([&] { return EnemyTable[mount].State == 22; }, 80);
  EXPECT_EQ(frames, 52);  // timers 0..51, the drop when the timer before the step passes 50
  EXPECT_EQ(EnemyTable[mount].Hidden, 0);
}

// The front spreads from the view's centre (world x 320) at 5 px per count.
TEST_F(AuxObjectsTest, CollapsingBlocksFallAsTheFrontReachesThem) {
  int nearLeft = SpawnEnemy(-1, 2020, 320 - 16 - 50, 300, 0, 5);  // centre 270: distance 10 facing left
  int rightOfCentre = SpawnEnemy(-1, 2020, 400, 300, 0, 5);       // facing left right of the centre
  for (int s : {nearLeft, rightOfCentre}) UpdateAuxObjects(s, 2020, 0, 0);
  EXPECT_EQ(EnemyTable[nearLeft].Y, 316);
  UpdateAuxObjects(rightOfCentre, 2020, 0, 0);
  EXPECT_EQ(EnemyTable[rightOfCentre].State, 2);  // negative distance: at once
  SceneCounter = 10;
  UpdateAuxObjects(nearLeft, 2020, 0, 0);
  EXPECT_EQ(EnemyTable[nearLeft].State, 1);
  SceneCounter = 11;
  UpdateAuxObjects(nearLeft, 2020, 0, 0);
  EXPECT_EQ(EnemyTable[nearLeft].State, 2);
  EXPECT_EQ(EnemyTable[nearLeft].Frame, 1);
  // A block set up after the collapse began is removed.
  int late = SpawnEnemy(-1, 2020, 100, 300, 0, 5);
  UpdateAuxObjects(late, 2020, 0, 0);
  EXPECT_EQ(EnemyTable[late].HitPoints, 0);
}

TEST_F(AuxObjectsTest, EdgeShootersDrawOnlyEveryTwentiethFrame) {
  int s = SpawnEnemy(-1, 2050, 0, 100, 0, 5);
  UpdateAuxObjects(s, 2050, 0, 0);
  // Every 20th frame the roll (100); below 50 the side (2) and the height
  // (128) follow and shot 1202 is fired: three draws exactly when it fires.
  auto shots = [] {
    int n = 0;
    for (const ShotSlot &x : EnemyShotTable) n += x.FreeFlag == 0 && x.Kind == 1202;
    return n;
  };
  for (int t = 0; t < 60; t++) {
    uint32_t draws = RandomDrawCount;
    int before = shots();
    UpdateAuxObjects(s, 2050, 0, 0);
    uint32_t n = RandomDrawCount - draws;
    int fired = shots() - before;
    if (t % 20 == 0) {
      EXPECT_EQ(n, fired == 1 ? 3u : 1u) << t;
      EXPECT_LE(fired, 1) << t;
    } else {
      EXPECT_EQ(n, 0u) << t;
      EXPECT_EQ(fired, 0) << t;
    }
  }
}

// The countdown warns below 27, cues at grid timers 0, 70 and 140, closes
// after 300 frames and lays a block every 15 frames: 16 to the right, then
// down.
TEST_F(AuxObjectsTest, TheCountdownClosesTheScreenInASpiral) {
  int s = SpawnEnemy(-1, 6100, 320, 64, 0, 5);
  UpdateAuxObjects(s, 6100, 0, 0);
  EXPECT_EQ(CountdownWindowOn, 1);
  EXPECT_EQ(CountdownValue, 60);
  EXPECT_EQ(EnemyTable[s].Y, 96);
  // 60 frames per second off the count.
  for (int i = 0; i < 59; i++) UpdateAuxObjects(s, 6100, 0, 0);
  EXPECT_EQ(CountdownValue, 59);
  CountdownValue = 26;
  UpdateAuxObjects(s, 6100, 0, 0);
  EXPECT_EQ(EnemyTable[s].State, 4);
  int frames = 0;
  while (EnemyTable[s].State == 4 && frames < 400) {
    UpdateAuxObjects(s, 6100, 0, 0);
    frames++;
  }
  EXPECT_EQ(frames, 300);
  int x0 = EnemyTable[s].X, y0 = EnemyTable[s].Y;
  for (int i = 0; i < 15 * 17; i++) UpdateAuxObjects(s, 6100, 0, 0);
  EXPECT_EQ(CountType(6110), 17);
  EXPECT_EQ(EnemyTable[s].X, x0 + 16 * 32);
  EXPECT_EQ(EnemyTable[s].Y, y0 + 32);
  for (int i = 0; i < 15 * 100; i++) UpdateAuxObjects(s, 6100, 0, 0);
  EXPECT_EQ(EnemyTable[s].State, 9);
  EXPECT_EQ(CountType(6110), 85);
}

// The first closing block as the game lays it: the countdown placed from
// the map at cell (2, 2) of a stage of the sheet that loads the block's
// picture (x 64, y 64 + 32 = 96 after its set-up) runs out on its own, and
// the frame of its first closing step lays the block where it stands and
// steps on to x 96 (the spawn code 0 faces it left). The block, spawned in
// update group 4 after the countdown's group 5, is set up in the same frame:
// the block picture starting on its frame 1, 32 x 32 with the box 0, 32,
// 0, 32, 1 hit point, every shot passing through, flying and harmless,
// state 1, solid (so moved to group 7, which that frame has passed), and it
// crushes the player, never despawns and is drawn in layer 16.
TEST_F(AuxObjectsTest, TheFirstClosingBlockIsSetUpWhereTheCountdownStands) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  stage.ChipSheet = 13;
  stage.ObjectCells.push_back({2, 2, 6100});
  Start(stage);
  int counter = FindType(6100);
  ASSERT_GE(counter, 0);
  ASSERT_GE(RunUntil([] { return FindType(6110) >= 0 || P.Life <= 0; }, 3000), 0);
  ASSERT_GT(P.Life, 0);
  ASSERT_EQ(CountType(6110), 1);
  const EnemySlot &b = EnemyTable[FindType(6110)];
  EXPECT_EQ(EnemyTable[counter].X, 96);
  EXPECT_EQ(EnemyTable[counter].Y, 96);
  EXPECT_EQ(b.X, 64);
  EXPECT_EQ(b.Y, 96);
  EXPECT_EQ(b.Parent, counter);
  ASSERT_NE(StagePicture("effect/hurry_block.bmp"), nullptr);
  EXPECT_EQ(b.FrameGraphic, StagePicture("effect/hurry_block.bmp"));
  EXPECT_EQ(b.Frame, 1);
  EXPECT_EQ(b.Width, 32);
  EXPECT_EQ(b.Height, 32);
  EXPECT_EQ(b.BoxLeft, 0);
  EXPECT_EQ(b.BoxRight, 32);
  EXPECT_EQ(b.BoxTop, 0);
  EXPECT_EQ(b.BoxBottom, 32);
  EXPECT_EQ(b.HitPoints, 1);
  for (int kind : {0, 1, 11, 99, 199}) EXPECT_EQ(b.ReactionsA[kind], -1000) << kind;
  EXPECT_EQ(b.Flying, 1);
  EXPECT_EQ(b.AttackPower, 0);
  EXPECT_EQ(b.DropPercent, 0);
  EXPECT_EQ(b.State, 1);
  EXPECT_EQ(b.StateTimer, 0);
  EXPECT_EQ(b.SolidBlock, 1);
  EXPECT_EQ(b.UpdateGroup, 7);
  EXPECT_EQ(b.CrushesPlayer, 1);
  EXPECT_EQ(b.NoDespawn, 1);
  EXPECT_EQ(b.DrawLayer, 16);
}

TEST_F(AuxObjectsTest, TheEntranceRobotFadesAndShrinksAboutItsCentreWhenItsBossIsDown) {
  int boss = MakeSlot(PlainType, 100, 100, 64, 64, 0, 64, 0, 64, 5, 0, 1);
  EnemyTable[boss].TypeId = 10400;
  EnemyTable[boss].State = 801;
  int s = SpawnEnemy(boss, 6200, 300, 200, 0, 5);
  UpdateAuxObjects(s, 6200, 0, 0);
  EXPECT_EQ(EnemyTable[s].SpawnScrollX, 348);
  EXPECT_EQ(EnemyTable[s].SpawnScrollY, 248);
  for (int i = 0; i < 24; i++) UpdateAuxObjects(s, 6200, 0, 0);
  EXPECT_EQ(EnemyTable[s].SpawnScrollY, 246);  // 1 px every 12 frames
  EnemyTable[boss].State = 802;
  UpdateAuxObjects(s, 6200, 0, 0);
  int updates = 0;
  while (EnemyTable[s].FreeFlag == 0 && updates < 40) {
    UpdateAuxObjects(s, 6200, 0, 0);
    updates++;
    if (EnemyTable[s].FreeFlag == 0) { EXPECT_EQ(EnemyTable[s].X + EnemyTable[s].Width / 2, 348); }
  }
  EXPECT_EQ(updates, 20);
}

}  // namespace

// The bomb and dash bosses' shots frame by frame: the bombs' hiding, rolling
// delays, puffs, fuse draws and bursts, the cross blasts' harmful frames and
// ends, chain reactions, the puffs' and held bombs' ends; the blades' damage
// and flight, the sweeps' turn, the strike box and the intro's falling
// picture.
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "shots_test_util.h"

namespace {

class BombDashShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 700, 200, 96, 96);
  }
  void TearDown() override {
    SwitchCharacterMode(0, CharacterMode);
  }
  // A shot of the boss with its centre at (x, y) once set up.
  int Fire(int kind, int x, int y, int direction) { return SpawnShot(boss, kind, x, y, direction, 5); }
  int boss = 3;
};

TEST_F(BombDashShotsTest, BombsHideInTheirSetUpRollAfterTheirDelayAndPuffOnEvenMovingFrames) {
  struct Case {
    int Kind, Delay, Puff;
  };
  for (Case c : {Case{302, 36, 340}, Case{303, 26, 341}}) {
    ResetShotWorld();
    MakeOwner(boss, 700, 200, 96, 96);
    int s = Fire(c.Kind, 380, 368, 1);
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].Hidden, 1) << c.Kind;
    EXPECT_EQ(EnemyShotTable[s].Timer, 1);
    for (int t = 1; t <= c.Delay + 4; t++) {
      Update(s);
      const ShotSlot &b = EnemyShotTable[s];
      EXPECT_EQ(b.Hidden, 0);
      EXPECT_EQ(b.SpeedX, t >= c.Delay ? 6.0 : 0.0) << c.Kind << " t " << t;
      // Rolling from Delay + 1 on: puffs at Delay + 2 and Delay + 4.
      int puffs = t >= c.Delay + 4 ? 2 : t >= c.Delay + 2 ? 1 : 0;
      EXPECT_EQ(CountLiveEnemyShots(c.Puff), puffs) << c.Kind << " t " << t;
    }
  }
}

TEST_F(BombDashShotsTest, ABombDrawsTwiceEveryFrameAndBurstsAtTimer145IntoItsCross) {
  struct Case {
    int Kind, Across, Down, Length;
  };
  for (Case c : {Case{302, 310, 311, 320}, Case{303, 320, 321, 640}, Case{304, 310, 311, 320}}) {
    ResetShotWorld();
    MakeOwner(boss, 700, 200, 96, 96);
    // Owner beaten by hand (so the bomb never rolls): the updates run alone on a hand-built owner; no fight runs.
    EnemyTable[boss].HitPoints = 0;
    int s = Fire(c.Kind, 640, 368, 0);
    Update(s);
    int n = 0;
    while (EnemyShotTable[s].FreeFlag == 0 && n < 200) {
      uint32_t before = RandomDrawCount;
      Update(s);
      EXPECT_EQ(RandomDrawCount - before, 2u) << c.Kind << " frame " << n + 1;
      n++;
    }
    EXPECT_EQ(n, 145) << c.Kind;
    const ShotSlot &bomb = EnemyShotTable[s];
    int across = FindLiveEnemyShot(c.Across), down = FindLiveEnemyShot(c.Down);
    ASSERT_GE(across, 0);
    ASSERT_GE(down, 0);
    Update(across);
    Update(down);
    // Both arms centred on the bomb's centre.
    EXPECT_EQ(EnemyShotTable[across].X + c.Length / 2, bomb.X + 16) << c.Kind;
    EXPECT_EQ(EnemyShotTable[across].Y + 32, bomb.Y + 16);
    EXPECT_EQ(EnemyShotTable[down].X + 32, bomb.X + 16);
    EXPECT_EQ(EnemyShotTable[down].Y + c.Length / 2, bomb.Y + 16);
    EXPECT_EQ(EnemyShotTable[across].Width, c.Length);
    EXPECT_EQ(EnemyShotTable[down].Height, c.Length);
  }
}

TEST_F(BombDashShotsTest, ABlastHurtsOnTimers2To14AndEndsAt25) {
  int s = Fire(310, 200, 200, 1);
  Update(s);
  const ShotSlot &b = EnemyShotTable[s];
  EXPECT_EQ(b.Detonator, 1);
  EXPECT_EQ(b.Piercing, 1);
  EXPECT_EQ(b.CellWidth, 64);
  EXPECT_FLOAT_EQ(b.Alpha, 0.5f);
  for (int t = 1; t <= 24; t++) {
    Update(s);
    EXPECT_EQ(b.Damage, t >= 2 && t <= 14 ? 4 : 0) << "t " << t;
    EXPECT_EQ(b.FreeFlag, 0) << "t " << t;
    if (t == 5) { EXPECT_FLOAT_EQ(b.Alpha, 1.0f); }
  }
  Update(s);  // timer 25: the opacity falls below 0
  EXPECT_EQ(b.FreeFlag, 2);
}

TEST_F(BombDashShotsTest, OnlyALiveDetonatingShotWithDamageSetsABombOff) {
  // Owner beaten by hand (so the bomb never rolls): the updates run alone on a hand-built owner; no fight runs.
  EnemyTable[boss].HitPoints = 0;
  int bomb = Fire(302, 640, 368, 0);
  Update(bomb);
  int blast = Fire(310, 640, 368, 0);
  Update(blast);  // set up: damage 0
  Update(bomb);
  EXPECT_EQ(EnemyShotTable[bomb].FreeFlag, 0);
  EnemyShotTable[blast].Damage = 4;
  EnemyShotTable[blast].FreeFlag = 2;  // flagged: no longer live
  Update(bomb);
  EXPECT_EQ(EnemyShotTable[bomb].FreeFlag, 0);
  EnemyShotTable[blast].FreeFlag = 0;
  uint32_t before = RandomDrawCount;
  Update(bomb);
  EXPECT_EQ(EnemyShotTable[bomb].FreeFlag, 2);
  EXPECT_EQ(RandomDrawCount - before, 2u);  // the fuse smoke of the exploding frame
  EXPECT_EQ(CountLiveEnemyShots(311), 1);
  // A detonating player shot with damage does the same.
  EnemyShotTable[blast].FreeFlag = 1;
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  bomb = Fire(303, 640, 368, 0);
  Update(bomb);
  ShotSlot &p = PlayerShotTable[0];
  p = ShotSlot{};
  p.FreeFlag = 0;
  p.X = 630;
  p.Y = 350;
  p.BoxRight = p.BoxBottom = 32;
  p.Detonator = 1;
  p.Damage = 0;
  Update(bomb);
  EXPECT_EQ(EnemyShotTable[bomb].FreeFlag, 0);
  p.Damage = 1;
  Update(bomb);
  EXPECT_EQ(EnemyShotTable[bomb].FreeFlag, 2);
  EXPECT_EQ(CountLiveEnemyShots(320), 1);
  p.FreeFlag = 1;
}

TEST_F(BombDashShotsTest, PuffsStartBesideTheirBombAndFadeOutAt17And34) {
  // Owner beaten by hand (so the bomb never rolls): the updates run alone on a hand-built owner; no fight runs.
  EnemyTable[boss].HitPoints = 0;
  int bomb = Fire(302, 640, 368, 0);
  Update(bomb);
  for (int kind : {340, 341}) {
    int puff = SpawnShot(bomb, kind, 0, 0, 0, 4);
    Update(puff);
    EXPECT_EQ(EnemyShotTable[puff].X, EnemyShotTable[bomb].X - 16);
    EXPECT_EQ(EnemyShotTable[puff].Y, EnemyShotTable[bomb].Y - 13);
    EXPECT_EQ(EnemyShotTable[puff].DrawLayer, 14);
    EXPECT_EQ(RunUntilEnded(puff), kind == 340 ? 17 : 34) << kind;
  }
}

TEST_F(BombDashShotsTest, HeldBombsEndAfterTimer20OrWithTheirOwnerAndAnOwnerOutsideTheTableEndsABomb) {
  int held = Fire(330, 300, 200, 1);
  Update(held);
  EXPECT_EQ(RunUntilEnded(held), 21);
  held = Fire(331, 300, 200, 1);
  Update(held);
  Update(held);
  // Owner beaten by hand: the held bomb's update runs alone on a hand-built owner; no stage frame or fight runs.
  EnemyTable[boss].HitPoints = 0;
  Update(held);
  EXPECT_EQ(EnemyShotTable[held].FreeFlag, 2);
  for (int owner : {-1, 250}) {
    int s = SpawnShot(owner, 302, 640, 368, 0, 5);
    Update(s);
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2) << owner;
  }
}

TEST_F(BombDashShotsTest, BladesHurtFourFromTheirFirstFrameHangAndFlyOff) {
  struct Case {
    int Mode, Kind, Direction;
  };
  for (Case c : {Case{0, 400, 1}, Case{1, 401, 0}, Case{1, 411, 1}, Case{0, 419, 0}}) {
    ResetShotWorld();
    MakeOwner(boss, 700, 200, 96, 96);
    SwitchCharacterMode(c.Mode, CharacterMode);
    int s = Fire(c.Kind, 300, 150, c.Direction);
    Update(s);
    const ShotSlot &b = EnemyShotTable[s];
    EXPECT_EQ(b.Damage, c.Mode == 1 ? 6 : 0) << c.Kind;
    EXPECT_FLOAT_EQ(b.Alpha, 0.8f);
    bool climbs = c.Kind >= 410;
    int sign = c.Direction == 1 ? 1 : -1;
    double vy = 0;
    for (int t = 1; t <= 52; t++) {
      Update(s);
      EXPECT_EQ(b.Damage, 4);
      if (t < 10) {
        vy -= climbs ? 1 : 0;
        EXPECT_EQ(b.SpeedX, sign * (climbs ? 14 : 7)) << c.Kind << " t " << t;
      } else if (t < 50) {
        vy = 0;
        EXPECT_EQ(b.SpeedX, 0) << c.Kind << " t " << t;
      } else {
        vy -= climbs ? 0.25 : 0;
        EXPECT_EQ(b.SpeedX, sign * 7) << c.Kind << " t " << t;
      }
      EXPECT_EQ(b.SpeedY, vy) << c.Kind << " t " << t;
      EXPECT_EQ(b.Frame, (t / 5) % 2);
    }
  }
}

TEST_F(BombDashShotsTest, SweepsRiseOrSinkThenTurnAcrossAndTheStrikeBoxHitsInItsLastFrame) {
  struct Case {
    int Kind, Turn;
    double Rise;
  };
  for (Case c : {Case{420, 25, -0.84}, Case{430, 50, 0.96}}) {
    int s = Fire(c.Kind, 600, 100, 0);
    Update(s);
    const ShotSlot &w = EnemyShotTable[s];
    EXPECT_EQ(w.DrawOffsetX, -4);
    EXPECT_EQ(w.Piercing, 1);
    for (int t = 1; t <= c.Turn; t++) {
      Update(s);
      if (t < c.Turn) {
        EXPECT_EQ(w.SpeedY, c.Rise);
        EXPECT_EQ(w.Row, 1);
        EXPECT_EQ(w.DrawOffsetX, -8);
        EXPECT_EQ(w.DrawOffsetY, 8);
      }
    }
    EXPECT_EQ(w.SpeedY, 0);
    EXPECT_EQ(w.SpeedX, -14);
    EXPECT_EQ(w.Row, 0);
    EXPECT_EQ(w.DrawOffsetY, 0);
    EnemyShotTable[s].FreeFlag = 1;
  }
  // The strike box over the standing player: flagged at Timer 6, and it
  // still hurts in that frame.
  int box = Fire(440, 220, 360, 0);
  Update(box);
  EXPECT_EQ(EnemyShotTable[box].SpriteTable, nullptr);
  for (int t = 1; t <= 5; t++) {
    Update(box);
    EXPECT_EQ(EnemyShotTable[box].FreeFlag, 0);
  }
  // Under the box now. Placed by hand: the strike's updates are called alone, no
  // frame runs, and the player must arrive between its fifth and sixth update.
  PlacePlayer(200, StandingY, MoveModeGround);
  Update(box);
  EXPECT_EQ(EnemyShotTable[box].FreeFlag, 2);
  EXPECT_EQ(PlayerRecord.Life, 24);
}

TEST_F(BombDashShotsTest, TheFallingPictureFadesTwiceAsFastBelowHalfAndEndsAtTimer38) {
  int s = Fire(450, 300, 100, 1);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, -1);  // drifts back against its facing
  EXPECT_EQ(EnemyShotTable[s].SpeedY, -1);
  EXPECT_EQ(EnemyShotTable[s].DrawLayer, 14);
  EXPECT_EQ(RunUntilEnded(s), 38);
}

}  // namespace

// One frame of an enemy shot: removals, the world-stop hold, gravity, water,
// the map search, the timer, the player hit, cancelling and damage.
#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "shots_test_util.h"

namespace {

// A live shot of a kind no behaviour owns, past its set-up (so no behaviour
// removes it): moved by the update alone.
int PlainShot(int x, int y, double vx, double vy, int width = 16, int height = 16) {
  int s = SpawnShot(0, 50, x, y, 0, 5);
  ShotSlot &shot = EnemyShotTable[s];
  shot.Phase = 1;
  shot.NoGravity = 1;
  shot.MapCollision = 0;
  shot.Width = width;
  shot.Height = height;
  shot.BoxLeft = 0;
  shot.BoxRight = width;
  shot.BoxTop = 0;
  shot.BoxBottom = height;
  shot.SpeedX = vx;
  shot.SpeedY = vy;
  return s;
}

}  // namespace

class ShotUpdateTest : public ::testing::Test {
 protected:
  // The player placements below are by hand: every test here calls the shot
  // updates alone on a loaded stage, and no frame runs to walk him anywhere.
  void SetUp() override { EnterShotsStage(); }
};

TEST_F(ShotUpdateTest, EventCountersOneAnd49RemoveUnprotectedShotsPastTheirSetUp) {
  struct Case {
    int Counter, Phase, Protected, Removed;
  } cases[] = {{1, 1, 0, 1}, {49, 1, 0, 1}, {2, 1, 0, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}};
  for (const Case &c : cases) {
    ResetShotWorld();
    EventCounter = c.Counter;
    // In its set-up frame the shot is of a kind that sets itself up (a kind
    // no behaviour owns is removed in that frame whatever the counter says).
    int s = c.Phase == 0 ? SpawnShot(0, 0, 100, 100, 0, 5) : PlainShot(100, 100, 1, 0);
    EnemyShotTable[s].Protected = (uint8_t)c.Protected;
    EnemyShotTable[s].Timer = 5;
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, c.Removed ? 2 : 0) << c.Counter << " " << c.Phase;
    if (c.Removed) { EXPECT_EQ(EnemyShotTable[s].Timer, 0); }
  }
}

TEST_F(ShotUpdateTest, OffScreenRemovalHasSidewaysMarginsRoomAboveAndNoneBelow) {
  struct Case {
    int Margin, X, Y, Removed;
  } cases[] = {
      {0, -16, 100, 1}, {0, -15, 100, 0}, {0, 640, 100, 1},  {0, 639, 100, 0},   {1, -656, 100, 1},
      {1, -655, 100, 0}, {1, 1280, 100, 1}, {1, 1279, 100, 0}, {0, 100, -528, 1}, {0, 100, -527, 0},
      {0, 100, 480, 1},  {0, 100, 479, 0},  {2, 100, 480, 1},
  };
  for (const Case &c : cases) {
    ResetShotWorld();
    OffscreenMargin = c.Margin;
    int s = PlainShot(c.X, c.Y, 0, 0);
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, c.Removed ? 2 : 0) << c.Margin << " " << c.X << " " << c.Y;
  }
  ResetShotWorld();
  int kept = PlainShot(100, 900, 0, 0);
  EnemyShotTable[kept].StaysOffScreen = 1;
  Update(kept);
  EXPECT_EQ(EnemyShotTable[kept].FreeFlag, 0);
}

TEST_F(ShotUpdateTest, AWorldStopHoldsShotsButTheyStillHurt) {
  WorldStopFlag = 1;
  PlacePlayer(100, StandingY, MoveModeGround);  // box x 134..162, y 339..384
  int held = PlainShot(140, 350, 3, 0);
  EnemyShotTable[held].Damage = 2;
  EnemyShotTable[held].Timer = 7;
  Update(held);
  EXPECT_EQ(EnemyShotTable[held].X, 140);
  EXPECT_EQ(EnemyShotTable[held].Timer, 7);
  EXPECT_EQ(PlayerRecord.Life, 26);

  int mover = PlainShot(400, 100, 3, 0);
  EnemyShotTable[mover].MovesInWorldStop = 1;
  Update(mover);
  EXPECT_EQ(EnemyShotTable[mover].X, 403);
  EXPECT_EQ(EnemyShotTable[mover].Timer, 1);

  // A new shot is never held: its set-up frame runs.
  int fresh = SpawnShot(0, 0, 500, 100, 0, 5);
  Update(fresh);
  EXPECT_EQ(EnemyShotTable[fresh].Phase, 1);
}

TEST_F(ShotUpdateTest, StopShotsOfKinds700To705AreHeldUnlessThePlayerStoppedTheWorld) {
  WorldStopFlag = 1;
  for (int source : {2, 4}) {
    ResetShotWorld();
    WorldStopFlag = 1;
    PlayerRecord.FreezeState = source;
    int s = PlainShot(400, 100, 3, 0);
    EnemyShotTable[s].Kind = 700;
    EnemyShotTable[s].MovesInWorldStop = 1;
    Update(s);
    // Held: nothing runs. Not held: its behaviour runs and its timer counts.
    EXPECT_EQ(EnemyShotTable[s].Timer, source == 4 ? 1 : 0) << source;
  }
}

TEST_F(ShotUpdateTest, GravityIsCappedAt18AndAFrozenShotOnlyCounts) {
  int s = PlainShot(100, 100, 0, 17.8);
  EnemyShotTable[s].NoGravity = 0;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, 18.0);
  EXPECT_EQ(EnemyShotTable[s].Y, 118);
  int frozen = PlainShot(200, 100, 3, 3);
  EnemyShotTable[frozen].Frozen = 1;
  EnemyShotTable[frozen].NoGravity = 0;
  Update(frozen);
  EXPECT_EQ(EnemyShotTable[frozen].X, 200);
  EXPECT_EQ(EnemyShotTable[frozen].SpeedY, 3.0);
  EXPECT_EQ(EnemyShotTable[frozen].Timer, 1);
}

TEST_F(ShotUpdateTest, TheMapSearchTakesTheFarthestFreePixelThenStopsAtTheWall) {
  // The wall starts at x 320; the probe box spans x + 1 .. x + 14.
  int s = PlainShot(300, 300, 7.5, 0);
  EnemyShotTable[s].MapCollision = 1;
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].PreciseX, 305.5);
  EXPECT_EQ(EnemyShotTable[s].X, 305);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, 7.5);
  Update(s);  // no free pixel within 7.5: blocked
  EXPECT_EQ(EnemyShotTable[s].X, 305);
  EXPECT_EQ(EnemyShotTable[s].SpeedX, 0.0);
}

TEST_F(ShotUpdateTest, AFallingShotLandsOnTheFloorAndRestsThere) {
  // The floor's top is y 384: a 16-high box rests with Y 368.
  int s = PlainShot(200, 360, 0, 5.0);
  EnemyShotTable[s].MapCollision = 1;
  EnemyShotTable[s].NoGravity = 0;
  Update(s);  // SpeedY 5.65: y 365 is free
  EXPECT_EQ(EnemyShotTable[s].Y, 365);
  EXPECT_EQ(EnemyShotTable[s].InAir, 1);
  Update(s);  // SpeedY 6.3: 371 .. 369 blocked, 368 free
  EXPECT_EQ(EnemyShotTable[s].Y, 368);
  Update(s);  // resting: the ground probe grounds it
  EXPECT_EQ(EnemyShotTable[s].Y, 368);
  EXPECT_EQ(EnemyShotTable[s].SpeedY, 0.0);
  EXPECT_EQ(EnemyShotTable[s].InAir, 0);
}

TEST_F(ShotUpdateTest, TheHitBoxIsMirroredWhenTheShotFacesRight) {
  // Box 0..8 of a 32-wide shot at x 160: unmirrored 160..168 touches, mirrored 184..192 does not.
  for (int direction : {0, 1}) {
    ResetShotWorld();
    PlacePlayer(100, StandingY, MoveModeGround);  // box x 134..162
    int s = PlainShot(160, 350, 0, 0, 32, 16);
    EnemyShotTable[s].BoxRight = 8;
    EnemyShotTable[s].Direction = direction;
    EnemyShotTable[s].Damage = 3;
    Update(s);
    EXPECT_EQ(PlayerRecord.Life, direction == 0 ? 25 : 28) << direction;
  }
}

TEST_F(ShotUpdateTest, DamageGoesThroughDamagePlayerOnlyWhileThePlayerCanBeHurt) {
  struct Case {
    int Mode, Hurt, Invincible, PlayState, Damage, Life;
  } cases[] = {{0, 0, 0, 0, 2, 26}, {1, 0, 0, 0, 2, 24}, {1, 0, 0, 0, 10, 20}, {2, 0, 0, 0, 2, 25},
               {0, 5, 0, 0, 2, 28}, {0, 0, 1, 0, 2, 28}, {0, 0, 0, 2, 2, 28}, {0, 0, 0, 0, 0, 28}};
  for (const Case &c : cases) {
    ResetShotWorld();
    PlacePlayer(100, StandingY, MoveModeGround);
    SwitchCharacterMode(c.Mode, CharacterMode);
    PlayerRecord.HurtFlag = c.Hurt;
    PlayerRecord.Invincible = (uint8_t)c.Invincible;
    PlayerRecord.PlayState = c.PlayState;
    int s = PlainShot(140, 350, 0, 0);
    EnemyShotTable[s].Damage = c.Damage;
    Update(s);
    EXPECT_EQ(PlayerRecord.Life, c.Life) << c.Mode << " " << c.Hurt << " " << c.Invincible << " " << c.Damage;
  }
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(ShotUpdateTest, TheFirstCancellingPlayerShotErasesTheShotWithoutDamageAfterTheVeilStarted) {
  PlacePlayer(100, StandingY, MoveModeGround);
  int s = PlainShot(140, 350, 0, 0);
  EnemyShotTable[s].Damage = 2;
  EnemyShotTable[s].SpecialHit = 1;
  // Two cancelling player shots over it: the first in slot order is used.
  for (int i : {4, 9}) {
    ShotSlot &p = PlayerShotTable[i];
    p.FreeFlag = 0;
    p.ErasesShots = 1;
    p.X = 130;
    p.Y = 340;
    p.Width = 32;
    p.BoxLeft = 0;
    p.BoxRight = 32;
    p.BoxTop = 0;
    p.BoxBottom = 32;
    p.Direction = 0;
    p.Piercing = 0;
    p.BoxesUnmirrored = 0;
  }
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
  EXPECT_EQ(PlayerRecord.Life, 28);
  EXPECT_EQ(FadeVeilOn, 1);
  EXPECT_EQ(PlayerShotTable[4].FreeFlag, 2);
  EXPECT_EQ(PlayerShotTable[9].FreeFlag, 0);
}

TEST_F(ShotUpdateTest, APiercingPlayerShotSurvivesCancellingUnlessItsModeIsOne) {
  for (int mode : {0, 1}) {
    ResetShotWorld();
    int s = PlainShot(300, 100, 0, 0);
    EnemyShotTable[s].Damage = 2;
    ShotSlot &p = PlayerShotTable[0];
    p = ShotSlot{};
    p.FreeFlag = 0;
    p.ErasesShots = 1;
    p.Piercing = 1;
    p.NoDeflect = (uint8_t)mode;
    p.X = 300;
    p.Y = 100;
    p.BoxRight = 16;
    p.BoxBottom = 16;
    Update(s);
    EXPECT_EQ(EnemyShotTable[s].FreeFlag, 2);
    EXPECT_EQ(PlayerShotTable[0].FreeFlag, mode == 1 ? 2 : 0) << mode;
  }
}

TEST_F(ShotUpdateTest, UncancellableAndHarmlessShotsAreNotCancelled) {
  ShotSlot &p = PlayerShotTable[0];
  p = ShotSlot{};
  p.FreeFlag = 0;
  p.ErasesShots = 1;
  p.X = 300;
  p.Y = 100;
  p.BoxRight = 16;
  p.BoxBottom = 16;
  int guarded = PlainShot(300, 100, 0, 0);
  EnemyShotTable[guarded].Damage = 2;
  EnemyShotTable[guarded].Piercing = 1;
  int harmless = PlainShot(300, 100, 0, 0);
  Update(guarded);
  Update(harmless);
  EXPECT_EQ(EnemyShotTable[guarded].FreeFlag, 0);
  EXPECT_EQ(EnemyShotTable[harmless].FreeFlag, 0);
  EXPECT_EQ(PlayerShotTable[0].FreeFlag, 0);
}

TEST_F(ShotUpdateTest, CancellingAShotOfKinds400To419ErasesTheWholeKind) {
  // Held by a world stop so that the kinds' behaviours (not written yet) do not run.
  WorldStopFlag = 1;
  ShotSlot &p = PlayerShotTable[0];
  p = ShotSlot{};
  p.FreeFlag = 0;
  p.ErasesShots = 1;
  p.X = 300;
  p.Y = 100;
  p.BoxRight = 16;
  p.BoxBottom = 16;
  int hit = PlainShot(300, 100, 0, 0);
  int far = PlainShot(500, 300, 0, 0);
  int other = PlainShot(520, 300, 0, 0);
  EnemyShotTable[hit].Kind = EnemyShotTable[far].Kind = 405;
  EnemyShotTable[other].Kind = 406;
  EnemyShotTable[hit].Damage = 1;
  Update(hit);
  EXPECT_EQ(EnemyShotTable[hit].FreeFlag, 2);
  EXPECT_EQ(EnemyShotTable[far].FreeFlag, 2);
  EXPECT_EQ(EnemyShotTable[other].FreeFlag, 0);
}

TEST_F(ShotUpdateTest, BossShotKindsMoveInWorldStopsFromTheirSetUp) {
  for (int kind : {299, 300, 2999, 3000}) {
    ResetShotWorld();
    int s = SpawnShot(0, kind, 100, 100, 0, 5);
    RunShotBehaviour(s, kind, 0, 0);
    EXPECT_EQ(EnemyShotTable[s].MovesInWorldStop, kind >= 300 && kind < 3000 ? 1 : 0) << kind;
  }
}

TEST_F(ShotUpdateTest, AShotSpawnedAheadInTheGroupBeingRunIsUpdatedInTheSamePass) {
  // A mine touching the player explodes: its explosion (group 4) lands in a
  // higher slot and is set up in the group-4 pass of the same frame.
  PlacePlayer(100, StandingY, MoveModeGround);
  int mine = SpawnShot(0, 19, 148, 356, 0, 4);
  Update(mine);  // set-up
  ASSERT_EQ(EnemyShotTable[mine].Phase, 1);
  EnemyShotTable[mine].X = 140;
  EnemyShotTable[mine].Y = 340;
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag == 0 && s.UpdateGroup == 4) UpdateShot(i, s.Kind, 0, 0);
  }
  EXPECT_EQ(EnemyShotTable[mine].FreeFlag, 2);
  EXPECT_EQ(CountLiveEnemyShots(20), 1);
  EXPECT_EQ(EnemyShotTable[mine + 1].Kind, 20);
  EXPECT_EQ(EnemyShotTable[mine + 1].Phase, 1);
  EXPECT_EQ(EnemyShotTable[mine + 1].Timer, 1);
}

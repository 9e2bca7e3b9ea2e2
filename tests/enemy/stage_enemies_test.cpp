// The stage enemies 200 to 290 met in play, the dispatcher's holds and drops,
// and the type ids no family owns.
#include <cmath>

#include "enemy/enemy_dispatch.h"
#include "enemy_test_util.h"

namespace {

class StageEnemyTest : public EnemyTest {
 protected:
  int Update(int s) { return UpdateEnemySlot(s, EnemyTable[s].TypeId, 0, 0); }
  static int FindOfCell(int cell) {
    for (int i = 0; i < EnemyTableSize; i++) {
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].SpawnCell == cell) return i;
    }
    return -1;
  }
  static int CountOfCell(int cell) {
    int n = 0;
    for (int i = 0; i < EnemyTableSize; i++) n += EnemyTable[i].FreeFlag == 0 && EnemyTable[i].SpawnCell == cell;
    return n;
  }
  // A shot of the kind on the middle of the slot's box, before the next frame.
  static void ShootAt(int s, int kind, int damage) {
    const EnemySlot &e = EnemyTable[s];
    EnemyBox b = EffectiveMainBox(e);
    MakePlayerShot(0, kind, e.X + (b.Left + b.Right) / 2 - 8, e.Y + (b.Top + b.Bottom) / 2 - 8, damage, 0, 0);
  }
};

TEST_F(StageEnemyTest, TheCrawlerDiesToKindFifteenAndIsStunnedByKindTen) {
  StageDescription stage = FlatStage();
  stage.ObjectCells = {{11, 15, 221}};  // a 220 facing right (type + spawn code)
  Start(stage);
  // Placed by hand: away and not level with the crawler at once; it is placed
  // as the stage starts, and it answers every frame a walk away would take.
  PlacePlayer(0, 200, MoveModeFalling);
  RunTraceHeld(0, 3);
  int s = FindOfCell(11 * 10000 + 15);
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyTable[s].Y + EnemyTable[s].BoxBottom, FloorY);
  EXPECT_EQ(EnemyTable[s].HitPoints, 999);
  ShootAt(s, 10, 1);
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].HitPoints, 998);
  // The hit is seen on the next frame: 100 frames of stun follow, the last of
  // which turns it back to patrolling.
  for (int frame = 1; frame <= 100; frame++) {
    RunTraceFrame(0);
    EXPECT_EQ(EnemyTable[s].State, frame < 100 ? 12 : 1) << frame;
    EXPECT_EQ(EnemyTable[s].HitPoints, 999);
    EXPECT_EQ(EnemyTable[s].SpeedX, 0);
  }
  ShootAt(s, 15, 1);
  RunTraceFrame(0);
  EXPECT_LE(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(EnemyTable[s].Pose, -1);
  // Killed on screen: a placeholder that the map does not place again.
  RunTraceHeld(0, 5);
  EXPECT_EQ(CountOfCell(11 * 10000 + 15), 1);
  EXPECT_LE(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 0);
}

TEST_F(StageEnemyTest, TheGhostHomesAlongWholeRadians) {
  struct Case {
    int OffsetX;
    int Radians;
  };
  const Case cases[] = {{0, 1}, {-10, 1}, {60, 1}, {150, 2}};
  for (const Case &c : cases) {
    StartFlat();
    WalkPlayerToThenFace(300, 1);
    int s = SpawnEnemy(-1, 230, 300 + 48 - 16 + c.OffsetX, 100, 0, 5);
    while (!(EnemyTable[s].State == 2 && EnemyTable[s].StateTimer == 1)) {
      ASSERT_EQ(EnemyTable[s].FreeFlag, 0);
      int x = EnemyTable[s].X;
      RunTraceFrame(0);
      if (EnemyTable[s].State != 2) { EXPECT_EQ(EnemyTable[s].X, x); }  // appearing: no move
    }
    EXPECT_EQ(EnemyTable[s].SpeedX, 0.7 * std::cos((double)c.Radians)) << c.OffsetX;
    EXPECT_EQ(EnemyTable[s].SpeedY, 0.7 * std::sin((double)c.Radians)) << c.OffsetX;
    EXPECT_EQ(EnemyTable[s].AttackPower, 3);
    StopTraceStage();
  }
}

TEST_F(StageEnemyTest, TheBurrowerDrawsEveryDigFrameAndDiesInAWallWithoutADrop) {
  StageDescription stage = FlatStage();
  for (int r = 6; r < 12; r++) SetCell(stage, r, 8, '#');
  stage.ObjectCells = {{10, 9, 270}};
  Start(stage);
  // Placed by hand: left of the wall, out of the burrower's way; he lands on
  // its right, and the wall stands six cells high between.
  PlacePlayer(0, 289, MoveModeGround);
  ScoreActive = 1;
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
  int s = FindOfCell(10 * 10000 + 9);  // placed and set up while the stage started
  ASSERT_GE(s, 0);
  ASSERT_EQ(EnemyTable[s].State, 1);
  // Digging out: one draw per frame of its own, 46 frames (the dirt it
  // throws draws too when the effects run, so the enemy runs alone here).
  int digFrames = EnemyTable[s].StateTimer;
  while (EnemyTable[s].State == 1) {
    uint32_t before = RandomDrawCount;
    Update(s);
    EXPECT_EQ(RandomDrawCount - before, 1u) << digFrames;
    digFrames++;
    ASSERT_LT(digFrames, 100);
  }
  EXPECT_EQ(digFrames, 46);
  // Running left into the wall.
  for (int frame = 0; frame < 20 && EnemyTable[s].HitPoints > 0; frame++) RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(EnemyTable[s].DropPercent, 0);
  EXPECT_EQ(EnemyTable[s].X + 8, 287);  // its map probe is a pixel narrower
  RunTraceHeld(0, 4);
  for (int i = 0; i < ItemTableSize; i++) EXPECT_EQ(ItemTable[i].FreeFlag, 1) << i;
}

TEST_F(StageEnemyTest, TheNestHatchesAtThirtyNineSeventyNineAndOneNineteen) {
  StartFlat();
  int nest = SpawnEnemy(-1, 260, 300, FloorY - 64 - 1, 0, 5);
  Update(nest);
  std::vector<int> hatchedAt;
  for (int call = 0; call < 402; call++) {
    int t = EnemyTable[nest].StateTimer;
    int before = 0, after = 0;
    for (int i = 0; i < EnemyTableSize; i++) before += EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 2600;
    Update(nest);
    for (int i = 0; i < EnemyTableSize; i++) after += EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 2600;
    if (after > before) hatchedAt.push_back(t);
  }
  EXPECT_EQ(hatchedAt, (std::vector<int>{39, 79, 119, 39, 79, 119}));
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].TypeId == 2600 && EnemyTable[i].FreeFlag == 0) {
      EXPECT_EQ(EnemyTable[i].UpdateGroup, 4);
      EXPECT_EQ(EnemyTable[i].Parent, nest);
      EXPECT_EQ(EnemyTable[i].X, 300 + 16);
    }
  }
}

TEST_F(StageEnemyTest, TheMortarMakesItsDebrisAndDiesTheNextFrame) {
  StartFlat();
  ClearEffects();
  int s = SpawnEnemy(-1, 240, 300, FloorY - 64 - 1, 0, 5);
  Update(s);
  EXPECT_EQ(EnemyTable[s].DeathMode, 1);
  ShootAt(s, 3, 4);  // digit 3: reaction 0, multiplier 0.5
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(EnemyTable[s].Pose, -1);
  EXPECT_EQ(CountLiveEffects(18), 0);
  EXPECT_EQ(Update(s), -1);  // the debris; the death is left to the common update
  EXPECT_EQ(CountLiveEffects(18), 7);
  EXPECT_EQ(EnemyTable[s].DeathMode, 0);
  EXPECT_EQ(EnemyTable[s].Pose, -1);
  Update(s);
  EXPECT_NE(FindEffect(25), nullptr);
  EXPECT_EQ(Update(s), -1);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 1);
}

TEST_F(StageEnemyTest, TheThrowerThrowsAndTheTurretAndGunnerFire) {
  StartFlat();
  ClearEnemyShots();
  int thrower = SpawnEnemy(-1, 280, 300, FloorY - 64 - 1, 1, 5);
  Update(thrower);
  for (int i = 0; i <= 20; i++) Update(thrower);
  int bomb = -1;
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == 2800) bomb = i;
  }
  ASSERT_GE(bomb, 0);
  EXPECT_EQ(EnemyTable[bomb].X, 300 + 16 + 8);
  EXPECT_EQ(EnemyTable[bomb].Y, EnemyTable[thrower].Y + 20);
  EXPECT_EQ(EnemyTable[bomb].Facing, 1);
  Update(bomb);
  EXPECT_EQ(EnemyTable[bomb].SpeedX, 3.5);
  EXPECT_EQ(EnemyTable[bomb].SpeedY, -12);

  int turret = SpawnEnemy(-1, 290, 200, 100, 1, 5);
  Update(turret);
  EXPECT_EQ(EnemyTable[turret].Pose, 1);
  for (int i = 0; i <= 60; i++) Update(turret);
  for (int kind = 8; kind <= 10; kind++) {
    EXPECT_EQ(CountLiveEnemyShots(kind), 1) << kind;
  }
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) {
      EXPECT_EQ(EnemyShotTable[i].X, 200 + 32 - 16);
      EXPECT_EQ(EnemyShotTable[i].Y, 100 + 0);
      EXPECT_EQ(EnemyShotTable[i].Owner, turret);
      EXPECT_EQ(EnemyShotTable[i].Direction, 1);
    }
  }
  ClearEnemyShots();
  // The gunner opens up when the player comes within 80 pixels.
  // Placed by hand: the gunner is stepped by direct calls, no frame runs for
  // him to walk within its reach.
  PlacePlayer(380, 289, MoveModeGround);
  int gunner = SpawnEnemy(-1, 200, 500, FloorY - 64 - 1, 0, 5);
  Update(gunner);
  EXPECT_EQ(EnemyTable[gunner].StateTimer, 60);
  Update(gunner);
  EXPECT_EQ(EnemyTable[gunner].State, 2);
  EXPECT_EQ(EnemyTable[gunner].Facing, 0);
  for (int i = 0; i <= 5; i++) Update(gunner);
  for (int kind = 0; kind <= 2; kind++) EXPECT_EQ(CountLiveEnemyShots(kind), 1) << kind;
}

TEST_F(StageEnemyTest, FreezesHoldSetUpSlotsButNotASetUp) {
  StartFlat();
  int s = SpawnEnemy(-1, 2800, 300, 100, 0, 5);
  EventCounter = 5;
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 1);  // the set-up still runs
  Update(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 0);
  EnemyTable[s].ActsInFreeze = 1;
  Update(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 1);
  EventCounter = 0;
  EnemyTable[s].ActsInFreeze = 0;
  PlayerRecord.PlayState = 2;
  Update(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 1);
  PlayerRecord.PlayState = 0;
}

TEST_F(StageEnemyTest, NeverSetUpSlotsBeyondAScrollStopAreDropped) {
  StageDescription stage;
  for (int r = 0; r < 13; r++) stage.Rows.push_back(std::string(60, '.'));
  for (int r = 13; r < 17; r++) stage.Rows.push_back(std::string(60, '#'));
  SetCell(stage, 0, 9, '+');
  SetCell(stage, 0, 28, '+');
  Start(stage);
  Camera.X = -320;
  Camera.Y = -48;
  struct Case {
    const char *Name;
    int X;
    int Group;
    bool Dropped;
  };
  const Case cases[] = {
      {"left of the left stop", 200, 5, true},   {"right of the right stop", 960, 5, true},
      {"group 3 stays", 960, 3, false},          {"inside the view", 400, 5, false},
  };
  for (const Case &c : cases) {
    int s = SpawnEnemy(-1, 2800, c.X, 100, 0, c.Group);
    EXPECT_EQ(Update(s), c.Dropped ? -1 : 0) << c.Name;
    EXPECT_EQ(EnemyTable[s].State, c.Dropped ? 0 : 1) << c.Name;
    if (c.Dropped) { EXPECT_EQ(EnemyTable[s].HitPoints, 0) << c.Name; }
    FreeEnemy(s);
  }
  SetAttributeCell(0, 28, 0);
  int s = SpawnEnemy(-1, 2800, 960, 100, 0, 5);
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
}

TEST_F(StageEnemyTest, IdsOfNoFamilyAreNeverSetUpAndStay) {
  Start(FlatStage());
  for (int type : {150, 60000, 1950, 600000}) {
    int s = SpawnEnemy(-1, type, 300, 100, 0, 5);
    EXPECT_EQ(Update(s), 0) << type;
    EXPECT_EQ(EnemyTable[s].FreeFlag, 0) << type;
    FreeEnemy(s);
  }
}

TEST_F(StageEnemyTest, EveryTypeBelongsToAtMostOneFamily) {
  bool (*const tests[])(int) = {IsStageEnemyType,  IsEventActorType, IsMidBossType,   IsStageBossType,
                                IsFortressBossType, IsIceBossType,   IsPartsBossType, IsFinalBossType,
                                IsStageGimmickType, IsAuxObjectType};
  for (int mode : {0, 1}) {
    SwitchCharacterMode(mode, CharacterMode);
    for (int type = 0; type < 1000000; type++) {
      int owners = 0;
      for (auto test : tests) owners += test(type);
      ASSERT_LE(owners, 1) << type;
    }
  }
  SwitchCharacterMode(0, CharacterMode);
  EXPECT_TRUE(IsStageEnemyType(500));
  EXPECT_FALSE(IsStageEnemyType(505));
  EXPECT_FALSE(IsStageGimmickType(65000));
  SwitchCharacterMode(1, CharacterMode);
  EXPECT_TRUE(IsStageGimmickType(65000));
  SwitchCharacterMode(0, CharacterMode);
  EXPECT_TRUE(IsStageGimmickType(1250000));  // hundred-thousands digit 2
  EXPECT_FALSE(IsStageGimmickType(1650000));
  EXPECT_TRUE(IsFortressBossType(21499));
  EXPECT_FALSE(IsFortressBossType(21500));
}

}  // namespace

namespace {

TEST_F(StageEnemyTest, WalkingIntoAnEnemyHurtsOnce) {
  StartFlat();
  WalkPlayerToThenFace(100, 1);
  int s = MakeSlot(PlainType, 300, FloorY - 64 - 1, 64, 64, 16, 48, 0, 64, 5, 1, 0, 3);
  int life = PlayerRecord.Life;
  int hurtFrames = 0;
  for (int frame = 0; frame < 60; frame++) {
    TraceFrame f = RunTraceFrame(KeyRightBit);
    if (PlayerRecord.Life < life) {
      hurtFrames++;
      EXPECT_EQ(PlayerRecord.Life, life - 3);
      EXPECT_LE(f.X + 62, 316 + 8);  // the player's box reached the enemy's box
      break;
    }
  }
  EXPECT_EQ(hurtFrames, 1);
  EXPECT_EQ(EnemyTable[s].HitPoints, 5);
}

TEST_F(StageEnemyTest, ADespawnedEnemyReturnsWhenItsCellScrollsBack) {
  StageDescription stage = FlatStage(120);
  stage.ObjectCells = {{10, 15, 240}};
  Start(stage);
  // Placed by hand: out of its way at once; it is placed as the stage starts
  // and must still be in its first state, which a walk's frames would move on.
  PlacePlayer(0, 289, MoveModeGround);
  const int cell = 10 * 10000 + 15;
  int s = FindOfCell(cell);
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyTable[s].State, 1);
  // Two screens on (the player with the view): off screen and out of the
  // placing window.
  // Placed by hand, with the view, here and below: two screens on and back
  // in a frame each, so the slot is looked at on the very frame its cell
  // leaves the placing window and on the frame it comes back.
  Camera.X = -70 * 32;
  PlacePlayer(70 * 32 + 200, 289, MoveModeGround);
  RunTraceFrame(0);
  EXPECT_EQ(FindOfCell(cell), -1);
  EXPECT_EQ(EventCounter, 0);
  Camera.X = 0;
  PlacePlayer(200, 289, MoveModeGround);
  RunTraceFrame(0);
  s = FindOfCell(cell);
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyTable[s].TypeId, 240);
  EXPECT_EQ(EnemyTable[s].State, 1);  // placed and set up again
}

}  // namespace

// The common enemy update: despawn windows, placeholders, the first frame,
// deaths and their random draws, kills and score, player-shot hits, boss hurt
// voices and the map movement of carried slots.
#include <filesystem>

#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"

#include "enemy_test_util.h"
#include "frame/sound.h"
#include "stage/stage_load.h"
#include "tools/sound_fixtures.h"

namespace {

class UpdateTest : public EnemyTest {
 protected:
  void SetUp() override {
    StartFlat();
    ClearEffects();
    ClearPlayerShots();
  }
  // A flyer that does not hurt: 64x64, box 16..48 x 0..64.
  int Flyer(int x, int y, int hp = 5) {
    int s = MakeSlot(PlainType, x, y, 64, 64, 16, 48, 0, 64, hp, 0, 1);
    EnemyTable[s].NoContactDamage = 1;
    return s;
  }
  int Update(int s) { return UpdateEnemySlot(s, EnemyTable[s].TypeId, 0, 0); }
};

TEST_F(UpdateTest, DespawnWindowsWithMarginZeroAndTenScreens) {
  struct Case {
    const char *Name;
    int X, Y;
    double CameraX;
    uint8_t Wide;
    bool Out;
  };
  const Case cases[] = {
      {"wholly left", -64, 100, 0, 0, true},     {"one pixel on screen", -63, 100, 0, 0, false},
      {"at 640", 640, 100, 0, 0, true},          {"at 639", 639, 100, 0, 0, false},
      {"half-pixel camera keeps", -63, 100, -0.5, 0, false},
      {"half-pixel camera keeps 640", 640, 100, -0.5, 0, false},
      {"wide left", -6464, 100, 0, 1, true},     {"wide left kept", -6463, 100, 0, 1, false},
      {"wide right", 7040, 100, 0, 1, true},     {"wide right kept", 7039, 100, 0, 1, false},
      {"above", 100, -592, 0, 0, true},          {"above kept", 100, -591, 0, 0, false},
      {"below", 100, 541, 0, 0, true},           {"below kept", 100, 540, 0, 0, false},
  };
  for (const Case &c : cases) {
    Camera.X = c.CameraX;
    int s = Flyer(c.X, c.Y);
    EnemyTable[s].WideDespawn = c.Wide;
    EXPECT_EQ(Update(s), c.Out ? -1 : 0) << c.Name;
    EXPECT_EQ(EnemyTable[s].FreeFlag, c.Out ? 1 : 0) << c.Name;
    if (!c.Out) FreeEnemy(s);
    EnemyTable[s].WideDespawn = 0;
  }
  Camera.X = 0;
}

TEST_F(UpdateTest, AMapPlacedEnemyStaysAPlaceholderWhileItsCellIsOnScreen) {
  int s = Flyer(700, 100);
  EnemyTable[s].SpawnCell = 5 * 10000 + 10;  // cell at x 320, y 160: on screen
  EXPECT_EQ(Update(s), 0);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(Update(s), 0);  // dead placeholder, not despawned again
  EXPECT_EQ(EnemyTable[s].FreeFlag, 0);
  EnemyTable[s].SpawnCell = 5 * 10000 + 20;  // cell at x 640: off screen
  // Hit points by hand: a unit test of the common update called directly on
  // a slot built by hand, its spawn cell set by hand; no map places it.
  EnemyTable[s].HitPoints = 1;
  EXPECT_EQ(Update(s), -1);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 1);
}

TEST_F(UpdateTest, AFirstFrameRunsOnlyTheSetUp) {
  int s = SpawnEnemy(-1, 2800, 300, 200, 1, 5);
  Update(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
  EXPECT_EQ(EnemyTable[s].SpeedY, -12);  // no gravity yet
  EXPECT_EQ(EnemyTable[s].SpeedX, 3.5);
  EXPECT_EQ(EnemyTable[s].X, 300);       // no move yet
  EXPECT_EQ(EnemyTable[s].Y, 201);       // the set-up's one pixel
  Update(s);
  EXPECT_EQ(EnemyTable[s].SpeedY, -12 + 0.65);
  EXPECT_EQ(EnemyTable[s].X, 303);
}

TEST_F(UpdateTest, ACodeSpawnedEnemyIsFreedTwoFramesAfterItsDeath) {
  int s = Flyer(300, 100, 3);
  MakePlayerShot(0, 0, 320, 120, 3, 0, 0);
  Update(s);  // killed: exactly 0 left
  EXPECT_EQ(EnemyTable[s].Pose, -1);
  EXPECT_EQ(EnemyTable[s].HitPoints, 0);
  EXPECT_EQ(PlayerShotTable[0].FreeFlag, 2);  // a shot that leaves 0 is removed
  Update(s);
  EXPECT_EQ(EnemyTable[s].Pose, 0);
  const EffectSlot *boom = FindEffect(25);
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->X, 332);
  EXPECT_EQ(boom->Y, 132);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 0);
  EXPECT_EQ(Update(s), -1);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 1);
}

TEST_F(UpdateTest, AMultiExplosionDeathDrawsXThenYThenTheCountEveryEighthFrame) {
  int s = Flyer(300, 100, 1);
  EnemyTable[s].DeathCounter = 16;
  // Hit points by hand: a unit test of the common update called directly on
  // a slot built by hand, its death counter set by hand; no fight runs.
  EnemyTable[s].HitPoints = 0;
  EnemyTable[s].DropPercent = 0;
  std::vector<uint32_t> draws;
  for (int frame = 0; frame < 16; frame++) {
    uint32_t before = RandomDrawCount;
    Update(s);
    draws.push_back(RandomDrawCount - before);
  }
  std::vector<uint32_t> expected(16, 0);
  expected[0] = 3;
  expected[8] = 3;
  expected[15] = 1;  // the drop's one draw with DropPercent 0
  EXPECT_EQ(draws, expected);
  EXPECT_EQ(EnemyTable[s].DeathCounter, 0);
  EXPECT_GE(CountLiveEffects(1), 2 * 25);
}

TEST_F(UpdateTest, DropItemDrawsOncePlusOnePerKindStep) {
  auto stepsOf = [](int kind) { return kind == 100 ? 1 : kind == 110 ? 2 : kind == 120 ? 3 : 4; };
  int s = Flyer(300, 100, 1);
  EnemyTable[s].DropPercent = 100;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SeedRandom(seed);
    for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
    uint32_t before = RandomDrawCount;
    DropItem(s);
    const ItemSlot &item = ItemTable[0];
    ASSERT_EQ(item.FreeFlag, 0);
    EXPECT_EQ(RandomDrawCount - before, 1u + stepsOf(item.Kind)) << seed;
    EXPECT_EQ(item.X, 332);
    EXPECT_EQ(item.Y, 132);
  }
  // DropPercent 0 draws once and never drops, even while scoring.
  ScoreActive = 1;
  EnemyTable[s].DropPercent = 0;
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
  uint32_t before = RandomDrawCount;
  DropItem(s);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  EXPECT_EQ(ItemTable[0].FreeFlag, 1);
  // A failed drop chance while scoring draws again for kind 170.
  EnemyTable[s].DropPercent = 1;
  int kinds170 = 0;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    SeedRandom(seed);
    for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
    before = RandomDrawCount;
    DropItem(s);
    uint32_t used = RandomDrawCount - before;
    if (ItemTable[0].FreeFlag == 0 && ItemTable[0].Kind == 170) kinds170++;
    if (ItemTable[0].FreeFlag == 1 || ItemTable[0].Kind == 170) { EXPECT_EQ(used, 2u) << seed; }
  }
  EXPECT_GT(kinds170, 20);
  // Slots holding a map item's spawn record are not used.
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
  ItemTable[0].SpawnCell = 30005;
  EnemyTable[s].DropPercent = 100;
  DropItem(s);
  EXPECT_EQ(ItemTable[0].FreeFlag, 1);
  EXPECT_EQ(ItemTable[1].FreeFlag, 0);
  ItemTable[0].SpawnCell = 0;
}

TEST_F(UpdateTest, KillsScoreOnlyWhileScoringAndCapTheScore) {
  struct Case {
    uint8_t Active;
    int Before, After;
  };
  const Case cases[] = {{0, 100, 100}, {1, 100, 500}, {1, 999800, 999999}};
  for (const Case &c : cases) {
    int s = Flyer(300, 100, 1);
    EnemyTable[s].AttackPower = 4;
    ScoreActive = c.Active;
    Score = c.Before;
    MakePlayerShot(0, 0, 320, 120, 2, 0, 0);
    Update(s);
    EXPECT_EQ(Score, c.After);
    EXPECT_EQ(EnemyTable[s].Pose, -1);
    EXPECT_EQ(PlayerShotTable[0].FreeFlag, 0);  // killed below 0: the shot flies on
    FreeEnemy(s);
  }
}

TEST_F(UpdateTest, ABossKillStartsTheDefeatAndAnUnkillableSlotKeepsOnePoint) {
  int boss = Flyer(300, 100, 2);
  EnemyTable[boss].BossFlag = 1;
  GamePhase = 50;
  MakePlayerShot(0, 0, 320, 120, 5, 0, 0);
  Update(boss);
  EXPECT_EQ(GamePhase, 98);
  EXPECT_EQ(PlayerRecord.BossEventActive, 1);
  EXPECT_EQ(PlayerRecord.Invincible, 1);
  EXPECT_EQ(EnemyTable[boss].Pose, 0);  // bosses are not marked
  EXPECT_EQ(PlayerShotTable[0].FreeFlag, 2);  // a boss left at or below 0 removes the shot
  PlayerRecord.Invincible = 0;
  PlayerRecord.BossEventActive = 0;
  GamePhase = 0;
  FreeEnemy(boss);

  // DeathMode 3: lethal damage leaves 1 point and the contact still hurts.
  // Placed by hand: the slot's step is called directly and no frame runs in
  // this test for a walk to bring him into its box.
  PlacePlayer(300, 289, MoveModeGround);
  int s = MakeSlot(PlainType, 300, FloorY - 64, 64, 64, 16, 48, 0, 64, 2, 0, 1, 4);
  EnemyTable[s].DeathMode = 3;
  int life = PlayerRecord.Life;
  MakePlayerShot(0, 0, 320, 340, 9, 0, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 1);
  EXPECT_EQ(PlayerRecord.Life, life - 4);
}

TEST_F(UpdateTest, HitsBlinkOrFlash) {
  int s = Flyer(300, 100, 20);
  MakePlayerShot(0, 0, 320, 120, 2, 0, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].BlinkTimer, 5);
  Update(s);
  EXPECT_EQ(EnemyTable[s].BlinkTimer, 4);
  // 999 hit points and more do not blink.
  // Hit points by hand: a unit test of the common update called directly on
  // a slot built by hand with 20; no stage runs a type of 999 or more here.
  EnemyTable[s].HitPoints = 1001;
  EnemyTable[s].BlinkTimer = 0;
  MakePlayerShot(0, 0, 320, 120, 2, 0, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].BlinkTimer, 0);
  // A flashing slot counts its flash to 60 and back to 0.
  EnemyTable[s].FlashOnHit = 1;
  MakePlayerShot(0, 0, 320, 120, 2, 0, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitFlash, 1);  // the flash steps before the hits of a frame
  for (int i = 0; i < 58; i++) Update(s);
  EXPECT_EQ(EnemyTable[s].HitFlash, 59);
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitFlash, 0);
}

TEST_F(UpdateTest, ASpeedTwelveShotHitsAThinEnemyAlongItsPath) {
  int s = MakeSlot(PlainType, 300, 100, 64, 64, 30, 34, 0, 64, 5, 0, 1);
  EnemyTable[s].NoContactDamage = 1;
  for (double speed : {1.0, 12.0}) {
    // Hit points by hand (and for the left-moving shot below): a unit test of
    // the common update called directly on a slot built by hand, its hit
    // points put back before each hand-made shot.
    EnemyTable[s].HitPoints = 5;
    MakePlayerShot(0, 0, 340, 120, 1, speed, 1);
    Update(s);
    EXPECT_EQ(EnemyTable[s].HitPoints, speed == 12 ? 4 : 5) << speed;
  }
  // Moving left the path lies to the right of the shot.
  EnemyTable[s].HitPoints = 5;
  MakePlayerShot(0, 0, 304, 120, 1, -12, 0);
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 4);
}

TEST_F(UpdateTest, DeflectionsRaiseAThousandToOneThousandAndOneAndReflectTheShot) {
  int s = Flyer(300, 100, 1000);
  SetEnemyReactions(s, 0);
  ShotSlot &shot = MakePlayerShot(0, 10, 320, 120, 3, 8, 1);
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 1001);
  EXPECT_EQ(shot.Variant, 1);
  EXPECT_EQ(shot.SpeedY, -8);
  EXPECT_EQ(shot.SpeedX, -8);
  EXPECT_EQ(shot.Width, 32);
  EXPECT_EQ(shot.BoxRight, 28);
  EXPECT_EQ(shot.FreeFlag, 0);
  const EffectSlot *spark = FindEffect(26);
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->Param, 10);
  // A standing shot going left turns its vertical speed into a rightward one.
  ShotSlot &still = MakePlayerShot(1, 0, 320, 120, 3, 0, 0);
  still.SpeedY = 5;
  Update(s);
  EXPECT_EQ(still.SpeedX, 5);
  EXPECT_EQ(still.SpeedY, -5);
  // A piercing shot is left untouched.
  ShotSlot &pierce = MakePlayerShot(2, 0, 320, 120, 3, 4, 1);
  pierce.Piercing = 1;
  Update(s);
  EXPECT_EQ(pierce.Variant, 0);
  EXPECT_EQ(pierce.SpeedX, 4);
}

TEST_F(UpdateTest, AFrontGuardDeflectsShotsFromTheSideItFaces) {
  int s = Flyer(300, 100, 20);
  EnemyTable[s].FrontGuard = 1;  // faces left
  MakePlayerShot(0, 0, 300, 120, 2, 0, 1);  // centre 308, left of the centre 332
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 20);
  MakePlayerShot(0, 0, 340, 120, 2, 0, 0);  // from behind
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 18);
}

TEST_F(UpdateTest, RepeatRulesAndPiercingTimers) {
  int s = Flyer(300, 100, 50);
  ShotSlot &a = MakePlayerShot(0, 0, 320, 120, 1, 0, 0);
  a.Piercing = 1;
  a.HitOnce = 1;
  a.HitGroup = 3;
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 49);
  EXPECT_EQ(EnemyTable[s].LastHitShot, 0);
  ShotSlot &b = MakePlayerShot(1, 0, 320, 120, 1, 0, 0);
  b.HitGroup = 3;
  Update(s);  // the same shot and its group are both skipped
  EXPECT_EQ(EnemyTable[s].HitPoints, 49);
  b.HitGroup = 4;
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 48);
  // A piercing shot without the one-hit rule hits on every eighth timer.
  ClearPlayerShots();
  EnemyTable[s].LastHitShot = -1;
  ShotSlot &p = MakePlayerShot(5, 0, 320, 120, 1, 0, 0);
  p.Piercing = 1;
  int hits = 0;
  for (int t = 0; t < 17; t++) {
    p.Timer = t;
    int hp = EnemyTable[s].HitPoints;
    Update(s);
    hits += EnemyTable[s].HitPoints < hp;
  }
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(p.FreeFlag, 0);
  // A kind outside the tables never hits.
  p.FreeFlag = 1;
  MakePlayerShot(6, 250, 320, 120, 1, 0, 0);
  int hp = EnemyTable[s].HitPoints;
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, hp);
}

TEST_F(UpdateTest, SparksAreClampedToTheBox) {
  int s = Flyer(300, 100, 20);  // box x 316..348, y 100..164
  ShotSlot &tall = MakePlayerShot(0, 0, 320, 60, 1, 0, 0);
  tall.Height = 48;
  tall.BoxBottom = 48;
  Update(s);
  const EffectSlot *spark = FindEffect(26);
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->X, 328);  // 320 + 8
  EXPECT_EQ(spark->Y, 100);  // 84 clamped to the box top
  EXPECT_EQ(spark->Param, 0);
  EXPECT_EQ(CountLiveEffects(26), 20);
  ClearEffects();
  // Far right of the box after a long sweep: the spark moves to the box centre.
  MakePlayerShot(0, 0, 400, 120, 1, 60, 1);
  Update(s);
  spark = FindEffect(26);
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->X, 332);
  EXPECT_EQ(spark->Y, 128);
  EXPECT_EQ(spark->Param, 1);
}

TEST_F(UpdateTest, KindElevenCostsWeaponElevenAndLosesItsOwner) {
  int s = Flyer(300, 100, 20);
  SetEnemyReactions(s, 7);  // multiplier 9 is 1
  WeaponTable[11].Energy = 3;  // left by earlier use, set by hand: this tests the step, not the drain
  ShotSlot &shot = MakePlayerShot(0, 11, 320, 120, 2, 0, 0);
  shot.Owner = 7;
  uint32_t before = RandomDrawCount;
  Update(s);
  EXPECT_EQ(EnemyTable[s].HitPoints, 18);
  EXPECT_EQ(WeaponTable[11].Energy, 1);
  EXPECT_EQ(shot.Owner, -1);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  MakePlayerShot(0, 11, 320, 120, 2, 0, 0);
  Update(s);
  EXPECT_EQ(WeaponTable[11].Energy, 0);
}

TEST_F(UpdateTest, BossHurtVoicePlaysOncePerLatchAndTheClockReleasesTheMute) {
  SetFakeClockForTests(1, 1000);
  int boss = Flyer(300, 100, 50);
  EnemyTable[boss].TypeId = 10300;
  EnemyTable[boss].BossFlag = 1;
  MakePlayerShot(0, 0, 320, 120, 2, 0, 0);  // d 2: too weak for a voice
  Update(boss);
  EXPECT_EQ(BossHurtVoiceUsed, 0);
  MakePlayerShot(0, 1, 320, 120, 5, 0, 0);
  Update(boss);
  EXPECT_EQ(BossHurtVoiceUsed, 1);
  EXPECT_EQ(VoiceHoldSlot, boss);
  EXPECT_EQ(EnemyTable[boss].VoiceMute, 1);
  EXPECT_EQ(VoiceHoldStartMs, 1000u);
  // The hold ends once the clock passes start + length.
  VoiceHoldLengthMs = 500;
  AdvanceFakeClockForTests(500);
  Update(boss);
  EXPECT_EQ(VoiceHoldSlot, boss);
  AdvanceFakeClockForTests(1);
  Update(boss);
  EXPECT_EQ(VoiceHoldSlot, -1);
  EXPECT_EQ(EnemyTable[boss].VoiceMute, 0);

  // 12600 speaks on every qualifying hit, drawing its voice each time.
  BossHurtVoiceUsed = 0;
  EnemyTable[boss].TypeId = 12600;
  for (int hit = 0; hit < 3; hit++) {
    MakePlayerShot(0, 1, 320, 120, 5, 0, 0);
    uint32_t before = RandomDrawCount;
    Update(boss);
    EXPECT_EQ(RandomDrawCount - before, 1u) << hit;
    EXPECT_EQ(BossHurtVoiceUsed, 0);
  }
}

// After its pinch the ice boss cries its stage sound instead of a voice; the
// cry's length holds its other voices back.
// The cry, half a second, for the stage to load with the ice boss's set.
void WriteIceBossCry() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/dezev_cry.wav", 22050, 1, 16, MakeLevelSamples(11025, 0.01f));
}

TEST_F(UpdateTest, TheRisenIceBossCriesItsSound) {
  // The ice boss's object cell, far to the right, makes the stage load its set.
  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{9, 58, 11300}};
  SetTraceFixtureWriter(WriteIceBossCry);
  Start(stage);
  SetTraceFixtureWriter(nullptr);
  WalkPlayerToThenFace(0, 1);
  ClearEffects();
  ClearPlayerShots();
  ASSERT_GE(*StageSound("dezev_cry.wav"), 0);
  int boss = Flyer(300, 100, 50);
  EnemyTable[boss].TypeId = 11300;
  EnemyTable[boss].BossFlag = 1;
  EnemyTable[boss].PinchReached = 1;
  EnemyTable[boss].State = 999;  // no block of its own: only the common update runs
  BossHurtVoiceUsed = 0;
  MakePlayerShot(0, 1, 320, 120, 5, 0, 0);
  Update(boss);
  EXPECT_EQ(BossHurtVoiceUsed, 1);
  EXPECT_EQ(VoiceHoldLengthMs, 500u);
}

TEST_F(UpdateTest, ACarriedFallLandsPixelExactlyOnTheFloor) {
  int s = MakeSlot(PlainType, 300, 300, 64, 64, 16, 48, 0, 64, 5, 1, 0);
  EnemyTable[s].NoContactDamage = 1;
  EnemyTable[s].SpeedY = 14;  // 19 px above the floor (bottom at 365)
  Update(s);
  EXPECT_EQ(EnemyTable[s].Y + 64, 379);  // 14.65 px: truncated to 14
  EXPECT_EQ(EnemyTable[s].Airborne, 1);
  Update(s);
  EXPECT_EQ(EnemyTable[s].Y + 64, FloorY);  // the full 15.3 px do not fit: the search stops at the floor
  Update(s);
  EXPECT_EQ(EnemyTable[s].Airborne, 0);
  EXPECT_EQ(EnemyTable[s].SpeedY, 0);
  EXPECT_EQ(EnemyTable[s].Y + 64, FloorY);
}

}  // namespace

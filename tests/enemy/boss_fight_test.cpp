// Boss fight control and the defeat endings: registration in and out of a
// stage event, the pinch check, deleting the other slots, the warp-out, the
// rush-room entrance and life item, and the endings' steps, draws and flags.
#include <filesystem>

#include "enemy/boss_endings.h"
#include "enemy/boss_fight.h"
#include "enemy_test_util.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/visual_effects.h"
#include "tools/sound_fixtures.h"

namespace {

class BossFightTest : public EnemyTest {
 protected:
  void TearDown() override {
    BossSlotIndex = -1;
    BossFightFlag = 0;
    BossRushRoom = 0;
    for (uint8_t &f : BossDefeatedFlag) f = 0;
    StoryMode = 0;
    CoverGridOn = 0;
    CoverGridTimer = 0;
    WhiteFlashA = WhiteFlashC = 0;
    PlayerRecord.BossEventActive = 0;
    PlayerRecord.BossKeepControl = 0;
    PlayerRecord.BossEventVariant = 0;
    RequestTalk(-1);
    EnemyTest::TearDown();
  }
  // A 64 x 64 boss standing on the floor at x.
  int Boss(int type, int x = 400) { return MakeSlot(type, x, FloorY - 64 - 1, 64, 64, 16, 48, 0, 64, 20, 1, 0); }
  // The boss beaten, its ending running in phase 99 from the given state.
  void Beat(int s, int state, int timer) {
    // Hit points by hand: these are unit tests of the ending steps on a slot
    // built by hand (MakeSlot); no stage frame and no fight run here.
    EnemyTable[s].HitPoints = 0;
    EnemyTable[s].State = state;
    EnemyTable[s].StateTimer = timer;
    GamePhase = 99;
    PlayerRecord.BossEventActive = 1;
  }
};

TEST_F(BossFightTest, RegistrationDuringAStageEventTakesOnlyTheSlotAndTheQuietOneNothing) {
  StartFlat();
  int s = Boss(10300);
  EventCounter = 4;
  StartBossFight(s, 1, 10, 0, 0.5, 2);
  EXPECT_EQ(BossSlotIndex, s);
  EXPECT_EQ(GamePhase, 0);
  EXPECT_EQ(EnemyTable[s].BossFlag, 0);
  EXPECT_EQ(BossFightFlag, 0);
  BossSlotIndex = -1;
  StartBossFightQuiet(s, 1, 10, 0, 0.5, 2, 1);
  EXPECT_EQ(BossSlotIndex, -1);
  EXPECT_EQ(PlayerRecord.BossKeepControl, 0);
  EventCounter = 0;
  StartBossFight(s, 1, 10, 1, 0.5, 2);
  EXPECT_EQ(GamePhase, 10);
  EXPECT_EQ(BossFightFlag, 1);
  EXPECT_EQ(OffscreenMargin, 2);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.BossFlag + e.StopsAtSoftBlocks + e.MovesInWorldStop + e.NoDespawn + e.FlashOnHit, 5);
  EXPECT_EQ(e.PinchHitPoints, 10);
  EXPECT_EQ(e.IgnoresWater, 1);
  EXPECT_EQ(e.Gravity, 0.5);
}

TEST_F(BossFightTest, ThePinchIsNoticedOnlyOnTheFirstFrameOfAState) {
  StartFlat();
  int s = Boss(10300);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  // Hit points by hand: a unit test of the fight check on a slot built by
  // hand (MakeSlot); no stage frame and no fight run here.
  EnemyTable[s].HitPoints = 8;
  EnemyTable[s].StateTimer = 3;
  CheckBossFightStatus(s);
  EXPECT_EQ(EnemyTable[s].PinchReached, 0);
  EnemyTable[s].StateTimer = 0;
  CheckBossFightStatus(s);
  EXPECT_EQ(EnemyTable[s].PinchReached, 1);
  // A beaten player sends the boss to its victory pose. Life by hand: the
  // check is called alone, with no stage frame in which the player could be
  // beaten (the next stage start gives the life back).
  PlayerRecord.Life = 0;
  EnemyTable[s].StateTimer = 5;
  CheckBossFightStatus(s);
  EXPECT_EQ(EnemyTable[s].State, 8);
  EXPECT_EQ(EnemyTable[s].StateTimer, 0);
}

TEST_F(BossFightTest, DeletingTheOtherSlotsClearsTheBossGlobalsWhenTheBossIsAmongThem) {
  StartFlat();
  int keep = MakeStandingSlot(200);
  int s = Boss(10300);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  PlayerRecord.BossEventActive = 1;
  PlayerRecord.BossKeepControl = 1;
  DeleteOtherEnemies(keep);
  EXPECT_EQ(IsBossPresent(), 0);
  EXPECT_EQ(GamePhase, 0);
  EXPECT_EQ(BossFightFlag, 0);
  EXPECT_EQ(OffscreenMargin, 0);
  EXPECT_EQ(PlayerRecord.BossEventActive, 0);
  EXPECT_EQ(PlayerRecord.BossKeepControl, 0);
  EXPECT_EQ(EnemyTable[keep].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[s].FreeFlag, 1);
}

TEST_F(BossFightTest, DeletingTheOtherSlotsPassesOverASlotFlaggedThisFrame) {
  StartFlat();
  int a = MakeStandingSlot(100), b = MakeStandingSlot(200), c = MakeStandingSlot(300);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  ASSERT_EQ(c, 2);
  EnemyTable[b].FreeFlag = 2;  // removed earlier this frame
  DeleteOtherEnemies(a);
  EXPECT_EQ(EnemyTable[a].FreeFlag, 0);
  EXPECT_EQ(EnemyTable[b].FreeFlag, 2);  // still out of use until the frame ends
  EXPECT_EQ(EnemyTable[c].FreeFlag, 1);
  // A spawn takes only a free slot: 2, not the flagged 1.
  EXPECT_EQ(MakeStandingSlot(400), 2);
  // A flagged boss is not among the slots in use: the fight's globals stay.
  EnemyTable[b].FreeFlag = 0;
  StartBossFight(b, 1, 10, 0, 0.65, 1);
  GamePhase = 50;
  EnemyTable[b].FreeFlag = 2;
  DeleteOtherEnemies(a);
  EXPECT_EQ(GamePhase, 50);
  EXPECT_EQ(BossSlotIndex, b);
  EXPECT_EQ(BossFightFlag, 1);
  GamePhase = 0;
}

TEST_F(BossFightTest, TheWarpOutHoldsThenRisesSixteenPixelsAFrameAndFinishesAboveTheScreen) {
  StartFlat();
  int s = Boss(10300);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  EnemySlot &e = EnemyTable[s];
  e.StateTimer = 0;
  int y0 = e.Y;
  std::vector<int> frames, ys;
  for (int i = 0; i < 40 && GamePhase != 100; i++) {
    StepBossWarpOut(s, 4, 0);
    frames.push_back(e.Frame);
    ys.push_back(e.Y);
  }
  EXPECT_EQ(frames[0], 2);
  EXPECT_EQ(frames[2], 1);
  EXPECT_EQ(frames[6], 0);
  EXPECT_EQ(ys[9], y0);
  EXPECT_EQ(ys[10], y0 - 16);
  EXPECT_EQ(ys[11], y0 - 32);
  // Bottom above the view: Y + 64 + Camera.Y < 0.
  EXPECT_EQ(GamePhase, 100);
  EXPECT_LT(e.Y + e.Height + Camera.Y, 0);
  EXPECT_GE(ys[ys.size() - 2] + e.Height + Camera.Y, 0);
  EXPECT_EQ(e.Hidden, 1);
}

TEST_F(BossFightTest, TheRushRoomLifeGoesOnlyIntoAFreeSlotWithoutASpawnCell) {
  StartFlat();
  int s = Boss(10300);
  BossRushRoom = 1;
  for (ItemSlot &i : ItemTable) {
    i.FreeFlag = 1;
    i.SpawnCell = 5;
  }
  FinishBossFight(s);
  for (const ItemSlot &i : ItemTable) EXPECT_EQ(i.FreeFlag, 1);
  ItemTable[7].SpawnCell = 0;
  FinishBossFight(s);
  EXPECT_EQ(ItemTable[7].FreeFlag, 0);
  EXPECT_EQ(ItemTable[7].Kind, 110);
  EXPECT_EQ(ItemTable[7].X, EnemyTable[s].X + 32);
  EXPECT_EQ(ItemTable[7].Y, EnemyTable[s].Y + 0 + 32);
  EXPECT_EQ(ItemTable[7].Active, 1);
  EXPECT_EQ(ItemTable[7].Lifetime, 0);
  for (ItemSlot &i : ItemTable) i.SpawnCell = 0;
}

TEST_F(BossFightTest, TheEntranceCountsOnlyStandingFrames) {
  StartFlat();
  int s = Boss(10300);
  BossRushRoom = 1;
  SetupBossEntrance(s, -1, 0, 0, 0);
  EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.State, 800);
  EXPECT_EQ(e.Y, -(64 + Camera.Y));
  PlayerRecord.MoveMode = MoveModeJumping;
  for (int i = 0; i < 10; i++) RunBossEntrance(s, 800, 5, nullptr, 10, 50, 0, 1);
  EXPECT_EQ(e.StateTimer, 0);
  PlayerRecord.MoveMode = MoveModeGround;
  for (int i = 0; i < 39; i++) RunBossEntrance(s, 800, 5, nullptr, 10, 50, 0, 1);
  EXPECT_EQ(e.State, 800);
  RunBossEntrance(s, 800, 5, nullptr, 10, 50, 0, 1);
  EXPECT_EQ(e.State, 801);
  EXPECT_EQ(e.SpeedY, 2.0);
}

TEST_F(BossFightTest, OutsideStoryModeATalkingBossExplodesFiftyOneFramesAfterItsPose) {
  StartFlat();
  int s = Boss(10400);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 1, 0);
  int frames = 0;
  while (GamePhase != 100 && frames < 100) {
    RunTraceFrame(0);
    frames++;
  }
  EXPECT_EQ(frames, 52);  // the pose on frame 1, the end 51 frames later
  EXPECT_EQ(BossDefeatedFlag[2], 1);
  for (int i = 0; i < 8; i++)
    if (i != 2) { EXPECT_EQ(BossDefeatedFlag[i], 0); }
}

TEST_F(BossFightTest, TheTalkWaitsForTheGroundAndTheBossWithWeaponThreeOwnedTalksOtherwise) {
  SetTraceProgress(1 << 2);  // weapon 3 owned, as a password restores it
  StartFlat();
  SetTraceProgress(-1);
  StoryMode = 1;
  int s = Boss(10300);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 411, 0);
  PlayerRecord.MoveMode = MoveModeJumping;
  RunBossEnding(s);
  EXPECT_EQ(EnemyTable[s].State, 411);
  EXPECT_EQ(GetPendingTalk(), -1);
  PlayerRecord.MoveMode = MoveModeGround;
  RunBossEnding(s);
  EXPECT_EQ(GetPendingTalk(), 2030);
  EXPECT_EQ(EnemyTable[s].State, 9);
  EXPECT_EQ(PlayerRecord.PlayerHold, 1);
  // After a cover-grid finish the talk is skipped: the plain end.
  RequestTalk(-1);
  StoryMode = 1;
  Beat(s, 411, 0);
  CoverGridOn = 1;
  CoverGridTimer = -1;
  // Life by hand: the ending steps are called alone, with no stage frame in
  // which the time-out could take the player's life (the next stage start
  // gives it back).
  PlayerRecord.Life = 0;
  RunBossEnding(s);
  EXPECT_EQ(GetPendingTalk(), -1);
  EXPECT_EQ(EnemyTable[s].State, 9);
}

TEST_F(BossFightTest, AHandedOverBossLandsAndReturnsToItsEnding) {
  StartFlat();
  StoryMode = 1;
  int s = Boss(10500);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 1, 0);
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].State, 411);
  EXPECT_EQ(EnemyTable[s].DeathMode, 2);
  EXPECT_EQ(GamePhase, 20);
  EXPECT_EQ(BossDefeatedFlag[3], 1);
  // Standing on the floor, its talk state gives it back (phase 99, DeathMode
  // 0); the common update then counts the dead boss as beaten again (98),
  // the boss event moves on to 99 and the ending's talk step follows.
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].DeathMode, 0);
  EXPECT_EQ(GamePhase, 98);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 99);
  EXPECT_EQ(EnemyTable[s].State, 9);
  // The placeholder talk ends on its first step, so the request is gone a
  // frame later; the boss then warps out.
  RunTraceFrame(0);
  RunTraceFrame(0);
  EXPECT_EQ(EnemyTable[s].State, 501);
}

TEST_F(BossFightTest, ExplosionsDrawXThenYThenTheCountAndTheChildItsOffsetEveryFrame) {
  StartFlat();
  int s = Boss(11000);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 9, 52);
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  SeedRandom(21);
  int rx = GetRandom(64), ry = GetRandom(64), rc = GetRandom(50);
  SeedRandom(21);
  RunBossEnding(s);
  // x = 400 + rx clamped to 400 + 8 .. 400 + 56; y likewise from the top.
  int bx = EnemyTable[s].X, by = EnemyTable[s].Y;
  int x = bx + rx, y = by + ry;
  x = x < bx + 8 ? bx + 8 : (x > bx + 56 ? bx + 56 : x);
  y = y < by + 8 ? by + 8 : (y > by + 56 ? by + 56 : y);
  int count = 0;
  for (const EffectSlot &e : EffectTable) {
    if (e.FreeFlag != 0 || e.Kind != 1) continue;
    EXPECT_EQ(e.X, x);
    EXPECT_EQ(e.Y, y);
    count++;
  }
  EXPECT_EQ(count, 25 + rc);
  EXPECT_EQ(WhiteFlashA, 0.0075f);
  EXPECT_EQ(EnemyTable[s].StateTimer, 53);
  // Frame 53: no explosion, but the child's offset draw.
  uint32_t before = RandomDrawCount;
  RunBossEnding(s);
  EXPECT_EQ(RandomDrawCount - before, 1u);
  // Not while the player is airborne.
  PlayerRecord.MoveMode = MoveModeFalling;
  RunBossEnding(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 54);
  PlayerRecord.MoveMode = MoveModeGround;
}

// The explosion sound, for the game to load at start-up.
void WriteExplosionSound() {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/s003.wav", 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
}

TEST_F(BossFightTest, TheExplosionSoundComesOnEveryEighthFrameOfTheSequence) {
  SetTraceFixtureWriter(WriteExplosionSound);
  StartFlat();
  SetTraceFixtureWriter(nullptr);
  ASSERT_GE(SoundS003, 0);
  int s = Boss(11100);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 9, 40);
  std::vector<int> soundTimers;
  for (int i = 0; i < 30; i++) {
    int t = EnemyTable[s].StateTimer;
    SetSoundVolume255(3, SoundS003);
    RunBossEnding(s);
    if (GetSoundVolume255(SoundS003) != 3) soundTimers.push_back(t);
  }
  // The sequence runs from timer 50: multiples of 8 from there.
  EXPECT_EQ(soundTimers, (std::vector<int>{56, 64}));
}

TEST_F(BossFightTest, TheLastFormsEffectDrawsYBeforeX) {
  StartFlat();
  int s = Boss(12120);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 9, 53);  // not an explosion frame
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  SeedRandom(8);
  int ry = GetRandom(64), rx = GetRandom(32);
  SeedRandom(8);
  RunBossEnding(s);
  int found = 0;
  for (const EffectSlot &e : EffectTable) {
    if (e.FreeFlag != 0 || e.Kind != 200) continue;
    EXPECT_EQ(e.X, EnemyTable[s].X + 16 + rx);
    EXPECT_EQ(e.Y, EnemyTable[s].Y + ry);
    found++;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(WhiteFlashC, 0.0075f);
}

// The frame on which the white passes 1.0 still places its effect and sinks
// the old form; the change of form comes last.
TEST_F(BossFightTest, TheLastFormsChangeComesAfterThatFramesEffect) {
  StartFlat();
  int s = Boss(12120);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 9, 183);  // 183: no explosion, no sinking (183 mod 4 = 3)
  WhiteFlashC = 0.995f;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  const EnemySlot &e = EnemyTable[s];
  int x0 = e.X, y0 = e.Y;
  // A point of the old form's box 16..48 x 0..64 from a chosen seed: the
  // effect's y, then x.
  SeedRandom(12);
  const int ry = GetRandom(64), rx = GetRandom(32);
  SeedRandom(12);
  uint32_t before = RandomDrawCount;
  RunBossEnding(s);
  EXPECT_EQ(RandomDrawCount - before, 2u);
  int found = 0;
  for (const EffectSlot &f : EffectTable) {
    if (f.FreeFlag != 0 || f.Kind != 200) continue;
    EXPECT_EQ(f.X, x0 + 16 + rx);
    EXPECT_EQ(f.Y, y0 + ry);
    found++;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(WhiteFlashC, 1.0f);
  EXPECT_EQ(e.State, 13);
  EXPECT_EQ(GamePhase, 20);
  EXPECT_EQ(e.Width, 96);
  EXPECT_EQ(e.DeathMode, 2);
  GamePhase = 0;
}

// The ghosts of event 299 in the stage's first cell stay while their group
// lasts. The boss's pinch, which comes first in a fight, asks for the same
// ghosts (kind 1) and so adds none; the first step of 11200's ending then
// sends every one of them into phase 9 on the next frame, where they lose 0.1
// of alpha a frame down to 0 and stay, invisible, while the group (now 9) is
// not 0.
TEST_F(BossFightTest, TheFortressBossEndingFadesTheGhostsOfTheBackground) {
  StageDescription stage = FlatStage(40);
  stage.Events0 = {{0, 0, -299000}};
  Start(stage);
  auto ghosts = [](int phase) {
    int n = 0;
    for (const EffectSlot &f : EffectTable) n += f.FreeFlag == 0 && f.Kind == 110 && (phase < 0 || f.Phase == phase);
    return n;
  };
  ASSERT_EQ(ghosts(1), 25);
  // Built at its pinch (10 hit points of 20), so that the next frame plays it.
  int s = MakeSlot(11200, 400, FloorY - 64 - 1, 64, 64, 16, 48, 0, 64, 10, 1, 0);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  RunTraceFrame(0);
  EXPECT_EQ(BossFightFlag, 0);
  EXPECT_EQ(ghosts(1), 25);
  Beat(s, 1, 0);
  RunBossEnding(s);
  EXPECT_EQ(ghosts(1), 25);
  RunTraceFrame(0);
  EXPECT_EQ(ghosts(9), 25);
  RunTraceHeld(0, 10);
  int clear = 0;
  for (const EffectSlot &f : EffectTable) clear += f.FreeFlag == 0 && f.Kind == 110 && f.Alpha == 0.0f;
  EXPECT_EQ(clear, 25);
  EXPECT_EQ(ghosts(-1), 25);
  GamePhase = 0;
}

TEST_F(BossFightTest, TheFortressBossShakesFallsSilentWhitensAndClearsTheStageAfterItsTalk) {
  StartFlat();
  StoryMode = 1;
  int s = Boss(11200);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 1, 0);
  RunBossEnding(s);
  EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.State, 9);
  EXPECT_EQ(e.DrawLayer, 14);
  EXPECT_EQ(BackgroundEventState, 9);
  std::vector<int> offsets;
  for (int t = 0; t < 6; t++) {
    RunBossEnding(s);
    offsets.push_back(e.DrawOffsetY);
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 0, 2, 2, 0, 0}));
  // Every frame of state 9 runs. From timer 260 the tint falls and the white
  // rises; every fourth frame an explosion draws x (128), y (160) and its
  // life (50): timers 260, 264, ..., 440 are 46 explosions; the frame of 440
  // both explodes and hands over to state 13.
  int explosions = 0, frames = 0;
  while (e.State == 9 && frames < 1000) {
    int t = e.StateTimer;
    uint32_t before = RandomDrawCount;
    RunBossEnding(s);
    frames++;
    uint32_t drawn = RandomDrawCount - before;
    ASSERT_EQ(drawn, t >= 260 && t % 4 == 0 ? 3u : 0u) << t;
    explosions += drawn == 3;
    if (t == 259) {
      EXPECT_EQ(WhiteFlashA, 0.0f);
      EXPECT_EQ(e.TintOn, 0);
    }
    if (t == 260) {  // the tint on and falling, the white rising
      EXPECT_EQ(e.TintOn, 1);
      EXPECT_EQ(e.TintR, 1.0f - 0.01f);
      EXPECT_EQ(WhiteFlashA, 0.0075f);
    }
  }
  EXPECT_EQ(frames, 441 - 6);  // timers 6 .. 440
  EXPECT_EQ(explosions, 46);
  EXPECT_EQ(e.State, 13);
  // 181 rises of 0.0075f (single precision) reach 1 on the 134th (timer
  // 393) and stay there.
  EXPECT_EQ(WhiteFlashA, 1.0f);
  // State 13: the white falls 0.01 a frame and is 0 after the 101st frame
  // (in single precision 100 steps leave 1 - 100 x 0.01 a little above 0).
  // WhiteFlashC would fall after it; this ending never raises it.
  float c = WhiteFlashC;
  for (int i = 0; i < 100; i++) RunBossEnding(s);
  EXPECT_GT(WhiteFlashA, 0.0f);
  RunBossEnding(s);
  EXPECT_EQ(WhiteFlashA, 0.0f);
  EXPECT_EQ(WhiteFlashC, c);
  // After 160 frames: the 160th call of state 13 (timer 160) hides the boss,
  // asks for the talk and enters state 411.
  for (int i = 101; i < 159; i++) RunBossEnding(s);
  EXPECT_EQ(e.State, 13);
  EXPECT_EQ(GetPendingTalk(), -1);
  RunBossEnding(s);
  EXPECT_EQ(e.StateTimer, 160);
  EXPECT_EQ(e.State, 411);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(GetPendingTalk(), 1120);
  RunBossEnding(s);
  EXPECT_NE(GamePhase, 260);
  RequestTalk(-1);
  StoryMode = 1;
  RunBossEnding(s);
  EXPECT_EQ(GamePhase, 260);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  PlayerRecord.PlayState = 0;
}

struct FlagCase {
  int Type;
  int Flag;  // index into BossDefeatedFlag
};

// The glass boss's ending: its first call only stops everything; "after 50
// frames" the 50th call after it (the 51st in all) finishes the fight.
TEST_F(BossFightTest, TheGlassBossFinishesOnTheFiftyFirstCallOfItsEnding) {
  StartFlat();
  int s = Boss(11400);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 1, 0);
  EnemySlot &e = EnemyTable[s];
  for (int call = 1; call <= 50; call++) {
    RunBossEnding(s);
    ASSERT_EQ(e.State, 9) << call;
    ASSERT_EQ(GamePhase, 99) << call;
    ASSERT_NE(e.LingerCounter, 9) << call;
  }
  EXPECT_EQ(e.StateTimer, 49);
  RunBossEnding(s);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_EQ(e.LingerCounter, 9);
  EXPECT_EQ(e.Hidden, 1);
}

// The parts boss's ending: state 9 for 60 frames (calls 2 to 61), then state
// 13 for 300 (calls 62 to 361), the fight finished on the last of them.
TEST_F(BossFightTest, ThePartsBossWaits60FramesThenWhitens300) {
  StartFlat();
  int s = Boss(11500);
  StartBossFight(s, 1, 10, 0, 0.65, 1);
  Beat(s, 1, 0);
  EnemySlot &e = EnemyTable[s];
  RunBossEnding(s);
  ASSERT_EQ(e.State, 9);
  for (int call = 2; call <= 60; call++) {
    RunBossEnding(s);
    ASSERT_EQ(e.State, 9) << call;
  }
  EXPECT_NE(e.LingerCounter, 9);
  RunBossEnding(s);  // call 61: timer 60
  EXPECT_EQ(e.State, 13);
  EXPECT_EQ(e.LingerCounter, 9);
  for (int call = 62; call <= 360; call++) {
    RunBossEnding(s);
    ASSERT_EQ(GamePhase, 99) << call;
  }
  EXPECT_EQ(e.StateTimer, 299);
  RunBossEnding(s);  // call 361: timer 300
  EXPECT_EQ(GamePhase, 100);
}

TEST_F(BossFightTest, EachEndingSetsItsDefeatedFlag) {
  StartFlat();
  const FlagCase cases[] = {{10200, 0}, {10210, 0}, {10300, 1}, {10400, 2}, {10500, 3}, {10600, 4},
                            {12600, 4}, {10700, 5}, {10800, 6}, {10900, 7}};
  for (const FlagCase &c : cases) {
    for (uint8_t &f : BossDefeatedFlag) f = 0;
    int s = Boss(c.Type);
    StartBossFight(s, 1, 10, 0, 0.65, 1);
    Beat(s, 1, 0);
    RunBossEnding(s);
    for (int i = 0; i < 8; i++) EXPECT_EQ(BossDefeatedFlag[i], i == c.Flag ? 1 : 0) << c.Type << " " << i;
    FreeEnemy(s);
  }
}

}  // namespace

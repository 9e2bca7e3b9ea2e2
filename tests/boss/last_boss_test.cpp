// The last boss met through the real main loop: (the talk and its flight,)
// the forced scroll to the arena, the intro and the hand-over at frame 60 of
// 401, the fight cycle, the change into the winged form with its node chain
// and network attack, and the defeat: the rise, the walk of the player to
// view x 160, the kneel, the farewell and the whiteout into scene 20. Direct
// frames of the block pin the draws, the arithmetic and the timings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_test_util.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "scene/talk_fixture.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"
#include "platform/sound.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"

namespace {

using boss_harness::Contains;
using boss_harness::FindType;

enum : int { BossColumn = 22, StopColumn = 70 };

void WriteLastBossFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt",
                   TalkScriptText() + "*イーリス4ボス前 あ @c @end\n*イーリス4戦闘後 い @c @end\n");
  std::filesystem::create_directories("data/graphic/effect");
  WriteBmpFile("data/graphic/effect/white.bmp", MakePicture(16, 16, 0xFFFFFFu));
}

// A 90-column room with a camera stop at column 70 (the forced scroll's
// end) and the boss at row 9 of column 22, just right of the first view.
StageDescription LastBossStage() {
  StageDescription stage = FlatStage(90);
  for (int r = 0; r < 12; r++) SetCell(stage, r, 0, '#');
  SetCell(stage, 0, StopColumn, '+');
  stage.ObjectCells = {{9, BossColumn, 12500}};
  return stage;
}

class LastBossTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story) {
    SetTraceFixtureWriter(WriteLastBossFixtures);
    StoryMode = (uint8_t)story;
    ASSERT_GT(StartTraceStage(LastBossStage(), 17), 0);
    SetTraceFixtureWriter(nullptr);
    StoryMode = (uint8_t)story;
    // The player walks right until the boss is placed and set up.
    ASSERT_TRUE(Run([] { return FindType(12500) >= 0 && EnemyTable[FindType(12500)].State != 0; }, 200, KeyRightBit));
    boss = FindType(12500);
  }
  // Frames the player lives through (the run fails the frame the life runs
  // out; nothing tops it up), the boss's states recorded.
  template <class F> bool Run(F done, int limit, unsigned keys = 0) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      RunTraceFrame(keys);
      if (PlayerRecord.Life <= 0) {
        ADD_FAILURE() << "the player's life ran out on frame " << i;
        return false;
      }
      if (boss >= 0 && EnemyTable[boss].State != states.back()) states.push_back(EnemyTable[boss].State);
    }
    return done();
  }
  // Through the scroll and the intro to the first attack (state 18).
  void ToTheFight(unsigned keys = 0) {
    const EnemySlot &e = EnemyTable[boss];
    ASSERT_TRUE(Run([&] { return e.State == 18; }, 3000, keys));
  }
  // Wears the boss down to its pinch (14) with the player's shots, hopping
  // 6 frames in every 16 to reach it where it appears high; from the first
  // attack the player lives through it with 16 of 28 (on frame 738;
  // measured by DISABLED_MeasureTheLostFights).
  bool WearDownToThePinch() { return boss_harness::WearDownJumpingTo(boss, 14, 3000, 16, 6); }
  // A hit of `damage` from a player shot on the boss's box.
  void Hit(int damage) {
    const EnemySlot &e = EnemyTable[boss];
    ClearPlayerShots();
    MakePlayerShot(0, 0, e.X + e.BoxLeft + 8, e.Y + e.BoxTop + 8, damage, 0, 0);
  }
  int boss = -1;
  std::vector<int> states{0};
};

// ---- the meeting, the scroll and the hand-over ---------------------------------------------

TEST_F(LastBossTest, WithoutTheTalkItLeadsTheScrollAndHandsOverAtFrame60Of401) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.X, BossColumn * 32 + 960);  // 960 pixels right of its cell
  EXPECT_EQ(e.Y, -(96 + Camera.Y));       // just above the view
  EXPECT_EQ(e.BlendParam, 1.0f);
  EXPECT_EQ(e.Persistent, 1);
  EXPECT_TRUE(BossVoicePick >= 0 && BossVoicePick <= 2);
  // The forced scroll starts once the camera has moved; 14 x 2 flowers come.
  ASSERT_TRUE(Run([&] { return e.State == 6 && e.StateTimer == 2; }, 400));
  EXPECT_EQ(CameraLock, 1);
  EXPECT_EQ(AutoScrollSpeedX, 4);
  EXPECT_EQ(CountLiveEffects(46), 28);
  ASSERT_TRUE(Run([&] { return e.State == 6 && e.StateTimer == 231; }, 400));
  EXPECT_EQ(CountLiveEffects(46), 42);  // 14 more at 230
  ASSERT_TRUE(Run([&] { return e.State == 400; }, 1000));
  // The scroll met its stop; the middle layer is gone.
  EXPECT_EQ(AutoScrollSpeedX, 0);
  EXPECT_EQ(ChipFade, 0.0f);
  EXPECT_EQ(BackgroundLayer[BackgroundMiddle].Picture, 0);
  // 1.5 pixels a frame on the frames 210 to 350: 141 frames, 211.5 pixels.
  EXPECT_EQ(e.Y, -(96 + Camera.Y) + 211);
  EXPECT_EQ(e.SpeedY, 0);
  RunTraceFrame(0);
  EXPECT_EQ(ShaftScrollOn, 1);
  EXPECT_DOUBLE_EQ(ShaftScrollSpeed, 0.003);  // set to 0 at the intro, raised once after it
  // The hand-over comes on frame 60 of 401.
  ASSERT_TRUE(Run([&] { return GamePhase == 30; }, 400));
  EXPECT_EQ(e.State, 401);
  EXPECT_EQ(e.StateTimer, 61);
  EXPECT_EQ(e.HistoryY[2], 1);
  EXPECT_EQ(BossHoldSwitch, 0);
  // The boss keeps animating through the event phases and attacks at 50.
  ASSERT_TRUE(Run([&] { return e.State == 18; }, 400));
  EXPECT_EQ(BossHoldSwitch, 1);
  RunTraceFrame(0);
  EXPECT_EQ(e.HistoryY[2], 0);  // the music volume restored
  EXPECT_EQ(CountLiveEnemyShots(2150) + CountLiveEnemyShots(2157), 2);
  EXPECT_EQ((std::vector<int>(states.begin() + 1, states.end())), (std::vector<int>{6, 400, 401, 18}));
}

TEST_F(LastBossTest, TheSecondCharacterIsHandedTheFightOnTheFirstFrameOf401) {
  SetTraceCharacterMode(1);  // switched before the new game, as the title switches it
  Start(0);
  SetTraceCharacterMode(0);
  const EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(Run([&] { return e.State == 401; }, 3000));
  ASSERT_EQ(e.StateTimer, 0);
  ASSERT_EQ(GamePhase, 20);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 30);
  EXPECT_EQ(e.StateTimer, 1);
  EXPECT_EQ(e.HistoryY[2], 1);
}

TEST_F(LastBossTest, InStoryModeItTalksFliesAwayAndWaitsThirtyCellsOn) {
  Start(1);
  EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 405);
  EXPECT_EQ(e.X, BossColumn * 32);  // where it spawned
  bool talked = false;
  ASSERT_TRUE(Run([&] {
    if (GetPendingTalk() == 17) talked = true;
    return e.State == 6;
  }, 3000, KeyJumpBit));
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  EXPECT_EQ(e.X, (BossColumn + 30) * 32);
  EXPECT_EQ(e.Y, -(96 + Camera.Y));
  EXPECT_EQ(e.SpeedX, 0);
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  EXPECT_TRUE(Contains(states, 406));
  EXPECT_TRUE(Contains(states, 407));
}

// ---- the fight --------------------------------------------------------------------------------

TEST_F(LastBossTest, TheFirstFormVanishesJumpsWithTheRingAndReappearsToAttack) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  ASSERT_TRUE(Run([&] { return e.State == 10; }, 200));
  ASSERT_TRUE(Run([&] { return e.State == 1; }, 200));
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.BlendParam, 0.0f);
  EXPECT_EQ(e.NoContactDamage, 1);
  EXPECT_EQ(e.AttackPower, 0);
  // At timer 30 it jumps to view (GetRandom(640 - 96), GetRandom(480 - 96)),
  // the frame's first two draws: reseeded with 1 just before, (450, 358).
  ASSERT_TRUE(Run([&] { return e.State == 1 && e.StateTimer == 30; }, 100));
  SeedRandom(1);
  ASSERT_TRUE(Run([&] { return e.State == 1 && e.StateTimer == 31; }, 1));
  EXPECT_EQ(CountLiveEnemyShots(2190) + CountLiveEnemyShots(2197), 2);
  int sx = e.X + (int)Camera.X, sy = e.Y + Camera.Y;
  EXPECT_EQ(sx, 450);
  EXPECT_EQ(sy, 358);
  ASSERT_TRUE(Run([&] { return e.State != 1; }, 100));
  EXPECT_EQ(e.State, 11);
  EXPECT_EQ(e.StateTimer, 0);  // left after frame 90
  // The frame that ends the reappearance chooses the attack with the
  // frame's first draw, below 50 the ring walk (18): reseeded with 2
  // before each frame of it, 39.
  for (int i = 0; i < 100 && e.State == 11; i++) {
    SeedRandom(2);
    RunTraceFrame(0);
    ASSERT_GT(PlayerRecord.Life, 0) << "the player's life ran out on frame " << i;
  }
  EXPECT_EQ(e.State, 18);
  EXPECT_EQ(e.Hidden, 0);
  EXPECT_EQ(e.NoContactDamage, 0);
  EXPECT_EQ(e.AttackPower, 8);
  EXPECT_EQ(FinalBackdropFlag, 0);
}

TEST_F(LastBossTest, ThePinchBringsTheWingedFormItsNodeChainAndTheNetwork) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  ASSERT_TRUE(WearDownToThePinch());
  RunTraceFrame(0);
  EXPECT_EQ(FinalBackdropFlag, 1);
  ASSERT_TRUE(Run([&] { return e.State == 1 && e.FrameGraphic != StagePicture("enemy/e12500.bmp"); }, 200));
  EXPECT_TRUE(Contains(states, 21));
  EXPECT_EQ(e.FrameGraphic, StagePicture("enemy/e12000.bmp"));
  EXPECT_EQ(e.HitPoints, 14);
  EXPECT_EQ(e.BoxTop, 0);
  EXPECT_EQ(e.BoxBottom, 64);
  EXPECT_EQ(e.DrawOffsetY, -32);
  EXPECT_EQ(e.HistoryY[0], 1);
  EXPECT_EQ(boss_harness::CountType(12510), 1);
  // Three silent, hidden appearances plant the node chain.
  ASSERT_TRUE(Run([&] {
    if (e.HistoryY[0] == 1) {
      EXPECT_EQ(e.Hidden, 1);
    }
    return e.HistoryY[0] == 0;
  }, 400));
  EXPECT_EQ(e.HistoryIndex, 3);
  for (int k = 0; k < 3; k++) {
    int node = e.HistoryX[k];
    ASSERT_TRUE(node >= 0 && node < EffectTableSize) << k;
    EXPECT_EQ(EffectTable[node].Kind, 52) << k;  // a 301 turns into 52 at its set-up
  }
  // The fourth appearance is hidden too and leads into the network attack.
  ASSERT_TRUE(Run([&] { return e.State == 20; }, 3000));
  EXPECT_EQ(e.HistoryIndex, 4);
  RunTraceFrame(0);
  EXPECT_EQ(FinalBackdropState, 28);
  // The network's controller comes on frame 100, the last of the state.
  ASSERT_TRUE(Run([&] { return e.State == 20 && e.StateTimer == 100; }, 200));
  EXPECT_EQ(CountLiveEnemyShots(2170), 0);
  RunTraceFrame(0);
  EXPECT_EQ(CountLiveEnemyShots(2170), 1);
  EXPECT_EQ(e.HistoryIndex, 0);
  EXPECT_EQ(e.State, 10);
  EXPECT_EQ(FinalBackdropFlag, 1);
}

// The winged form's edge beams (state 37) play "lightning.wav" bare at timer
// 20: centred (pan 0), wherever the boss stands. A pan marker on the sound
// is replaced only in the frame it plays. The player's shots bring the
// pinch; the player then stands without a shot to the first edge beams (the
// 16 of 28 left at the pinch run out before a second: measured by
// DISABLED_MeasureTheLostFights, one edge beam and the death on frame 1300).
void WriteLastBossFixturesWithLightning() {
  WriteLastBossFixtures();
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/lightning.wav", 8000, 1, 16, MakeLevelSamples(800, 0.05f));
}

TEST_F(LastBossTest, TheEdgeBeamsLightningIsHeardCentred) {
  SetTraceFixtureWriter(WriteLastBossFixturesWithLightning);
  ASSERT_GT(StartTraceStage(LastBossStage(), 17), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(Run([] { return FindType(12500) >= 0 && EnemyTable[FindType(12500)].State != 0; }, 200, KeyRightBit));
  boss = FindType(12500);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  int lightning = *StageSound("lightning.wav");
  ASSERT_NE(lightning, -1);
  ASSERT_TRUE(WearDownToThePinch());
  std::vector<int> pans;
  int centre = 320;
  for (int frame = 0; frame < 3000 && pans.empty(); frame++) {
    bool beams = e.State == 37 && e.StateTimer == 20;
    SetSoundPan(7777, lightning);
    RunTraceFrame(0);
    ASSERT_GT(PlayerRecord.Life, 0) << "the player's life ran out on frame " << frame;
    if (!beams) continue;
    pans.push_back(GetSoundPan(lightning));
    centre = e.X + e.Width / 2 + (int)Camera.X;
  }
  EXPECT_EQ(pans, (std::vector<int>{0}));
  EXPECT_NE(centre, 320);
}

// ---- the defeat to scene 20 ---------------------------------------------------------------------

TEST_F(LastBossTest, BeatenItRisesKneelsSaysFarewellAndWhitensIntoScene20) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  ASSERT_TRUE(Run([&] { return (e.State == 18 || e.State == 19) && e.NoContactDamage == 0; }, 400));
  // Hit points and the blow by hand: the case is one blow from above 14
  // straight to 0 (no change of form), and the player's shots wear it down a
  // little at a time, through the pinch; nor does the fight beat it: fought
  // from here, the player's life runs out on frame 2006 with it at 23 (the
  // fight keys, turned toward it or not), on 1673 at 10 (the rapid keys), on
  // 1601 at 21 (firing where the player stands), on 2247 at 21 (jumping 20
  // frames in 44), on 2067 at 13 (6 in 16) or on 1602 at 28 (standing
  // still); measured by DISABLED_MeasureTheLostFights.
  e.HitPoints = 15;
  Hit(20);
  ASSERT_TRUE(Run([&] { return e.State == 9; }, 100));
  EXPECT_EQ(e.FrameGraphic, StagePicture("enemy/e12500.bmp"));
  EXPECT_EQ(FinalBackdropFlag, 0);
  ASSERT_TRUE(Run([&] { return e.State == 13; }, 600));
  // Placed above the view with its centre at view x 480; the player was
  // walked to view x 160..162 (and may finish the step it was taking).
  int centre = (int)(PlayerRecord.X + PlayerRecord.Width / 2) + (int)Camera.X;
  EXPECT_TRUE(centre >= 156 && centre <= 166) << centre;
  EXPECT_EQ(GamePhase, 20);
  EXPECT_EQ(PlayerRecord.Facing, 1);
  EXPECT_EQ(e.X + e.Width / 2 + (int)Camera.X, 480);
  EXPECT_EQ(e.BoxBottom, 95);
  ASSERT_TRUE(Run([&] { return e.State == 14; }, 200));
  EXPECT_EQ(e.Y + e.BoxBottom + Camera.Y, 336);
  EXPECT_EQ(e.Pose, 7);
  ASSERT_TRUE(Run([&] { return e.State == 15; }, 600));
  EXPECT_EQ(e.Frame, 2);
  ASSERT_TRUE(Run([&] { return e.State == 15 && e.StateTimer == 161; }, 300));
  EXPECT_EQ(boss_harness::CountType(12520), 1);
  EXPECT_EQ(e.HistoryY[1], 3);
  ASSERT_TRUE(Run([&] { return e.State == 15 && e.StateTimer == 390; }, 300));
  EXPECT_EQ(WhiteFlashC, 0.0f);
  // The whiteout climbs 0.02 a frame from 390; the scene changes on the frame
  // it reaches 1.0, and that frame is drawn wholly white.
  float w = 0;
  int frames = 0;
  while (w < 1.0f) {
    w += 0.02;
    frames++;
  }
  for (int i = 0; i < frames - 1; i++) {
    RunTraceFrame(0);
    ASSERT_EQ(CurrentScene, SceneStagePlay) << i;
  }
  RunTraceFrame(0);
  EXPECT_EQ(CurrentScene, 20);
  EXPECT_EQ(WhiteFlashC, 1.0f);
  for (int x : {2, 320, 637})
    for (int y : {2, 240, 477}) EXPECT_EQ(BackBufferPixel(x, y) & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
}

TEST_F(LastBossTest, InStoryModeTheFarewellTalkHoldsItsTimerAndTheSceneStillChanges) {
  Start(1);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight(KeyJumpBit));
  ASSERT_TRUE(Run([&] { return (e.State == 18 || e.State == 19) && e.NoContactDamage == 0; }, 400));
  // Hit points by hand: the boss outlasts the fight scripts. Worn down from
  // here, the player's life runs out on frame 2014 with it at 18 (the fight
  // keys, turned toward it or not), on 2281 at 12 (the rapid keys), on 1964
  // at 13 (firing where the player stands), on 2019 at 14 (jumping 20
  // frames in 44), on 1368 at 24 (6 in 16) or on 2041 at 28 (standing
  // still); measured by DISABLED_MeasureTheLostFights.
  e.HitPoints = 1;
  Hit(4);
  bool farewell = false, held = false;
  for (int frame = 0; frame < 4000 && CurrentScene == SceneStagePlay; frame++) {
    int before = e.StateTimer;
    RunTraceFrame(e.State == 15 && frame % 8 == 0 ? KeyJumpBit : 0u);
    if (GetPendingTalk() == 1170) farewell = true;
    if (e.State == 15 && before == 81 && e.StateTimer == 81) held = true;
  }
  EXPECT_TRUE(farewell);
  EXPECT_TRUE(held);
  EXPECT_EQ(CurrentScene, 20);
  EXPECT_EQ(WhiteFlashC, 1.0f);
}

TEST_F(LastBossTest, RecordedFightReplaysFrameForFrame) {
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(
      boss_harness::ExpectRunReplays([this] { Start(0); }, boss_harness::FightKeysWalkingRight(1500), &first));
  EXPECT_GT(first.back().RandomDraws, 20u);
}

// ---- single frames of the blocks ------------------------------------------------------------------

class LastBossFrameTest : public LastBossTest {
 protected:
  void SetUp() override {
    ASSERT_GT(StartTraceStage(FlatStage(40), 17), 0);
    boss = SpawnEnemy(-1, 12500, 200, 100, 0, 5);
    ASSERT_GE(boss, 0);
    UpdateLastBoss(boss, 12500, 0, 0);
    ASSERT_EQ(EnemyTable[boss].State, 6);
    EnemyTable[boss].X = 200;
    EnemyTable[boss].Y = 100;
    ClearEnemyShots();
    ClearEffects();
  }
  void ToSecondForm() {
    EnemySlot &e = EnemyTable[boss];
    e.FrameGraphic = StagePicture("enemy/e12000.bmp");
    e.BoxTop = 0;
    e.BoxBottom = 64;
  }
  // Draws taken by one frame of the block after seeding the generator.
  uint32_t DrawsOfFrame(uint32_t seed) {
    SeedRandom(seed);
    uint32_t before = RandomDrawCount;
    UpdateLastBoss(boss, 12500, 0, 0);
    return RandomDrawCount - before;
  }
  void SetState(int state, int timer) {
    EnemyTable[boss].State = state;
    EnemyTable[boss].StateTimer = timer;
  }
};

TEST_F(LastBossFrameTest, TheJumpDrawsXThenYWithTheHeightRangeTakenFromTheWidth) {
  EnemySlot &e = EnemyTable[boss];
  SetState(1, 30);
  SeedRandom(77);
  int x = GetRandom(640 - 96);
  int y = GetRandom(480 - 96);
  EXPECT_EQ(DrawsOfFrame(77), 2u);
  EXPECT_EQ(e.X, x - (int)Camera.X);
  EXPECT_EQ(e.Y, y - Camera.Y);
  for (int k = 2190; k <= 2197; k++) EXPECT_EQ(CountLiveEnemyShots(k), 1) << k;
  EXPECT_EQ(e.StateTimer, 31);
  // The second form gathers the flowers instead of firing.
  ClearEnemyShots();
  ToSecondForm();
  SetState(1, 30);
  EXPECT_EQ(DrawsOfFrame(5), 2u);
  EXPECT_EQ(CountLiveEnemyShots(2190), 0);
  EXPECT_EQ(e.HistoryY[1], 1);
}

TEST_F(LastBossFrameTest, TheAttackVoiceDrawsItsThreeOnlyWhenNotVoiceNine) {
  struct Case {
    bool second;
    int state, timer, chance;
  };
  for (Case c : {Case{false, 18, 0, 20}, Case{false, 19, 20, 20}, Case{true, 18, 0, 10}, Case{true, 19, 20, 10}}) {
    int nines = 0, others = 0;
    for (uint32_t seed = 1; seed <= 60; seed++) {
      EnemySlot &e = EnemyTable[boss];
      e.FrameGraphic = StagePicture(c.second ? "enemy/e12000.bmp" : "enemy/e12500.bmp");
      SetState(c.state, c.timer);
      e.HistoryY[2] = 0;
      ClearEnemyShots();
      SeedRandom(seed);
      bool nine = GetRandom(100) < c.chance;
      (nine ? nines : others)++;
      EXPECT_EQ(DrawsOfFrame(seed), nine ? 1u : 2u) << c.state << " " << seed;
    }
    EXPECT_GT(nines, 0) << c.state;
    EXPECT_GT(others, 0) << c.state;
  }
}

TEST_F(LastBossFrameTest, AFullEffectTableLeavesA1000InTheNodeEntryAndTheNetworkUsesTheBossCentre) {
  EnemySlot &e = EnemyTable[boss];
  ToSecondForm();
  e.HistoryY[0] = 1;  // in the node chain
  e.HistoryIndex = 0;
  for (EffectSlot &f : EffectTable) f.FreeFlag = 0;
  SetState(11, 0);
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_EQ(e.HistoryX[0], 1000);
  EXPECT_EQ(e.HistoryIndex, 1);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.State, 10);  // a chain appearance lasts one frame
  ClearEffects();
  // The network: node 0 outside the table, nodes 1 and 2 real.
  int a = SpawnEffect(52, 1, 100, 100, boss);
  int b = SpawnEffect(52, 1, 300, 200, boss);
  e.HistoryX[0] = 1000;
  e.HistoryX[1] = (int16_t)a;
  e.HistoryX[2] = (int16_t)b;
  e.HistoryX[3] = 1000;
  SetState(20, 100);
  UpdateLastBoss(boss, 12500, 0, 0);
  int net = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2170) net = i;
  ASSERT_GE(net, 0);
  EXPECT_EQ(e.HistoryIndex, 0);
  SetState(305, 0);  // parked: the boss stays where it is
  RunTraceFrame(0);
  const ShotSlot &s = EnemyShotTable[net];
  EXPECT_EQ(s.HistoryX[0], e.X + e.Width / 2);
  EXPECT_EQ(s.HistoryY[0], e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2);
  EXPECT_EQ(s.HistoryX[10], -1);  // counted done
  EXPECT_NE(s.HistoryX[11], -1);
}

TEST_F(LastBossFrameTest, ThePinchFlagComesAtOneToFourteenHitPointsInAnyStateButZeroAndStays) {
  EnemySlot &e = EnemyTable[boss];
  struct Case {
    int state, hp, flag;
  };
  for (Case c : {Case{1, 15, 0}, Case{1, 0, 0}, Case{305, 14, 1}, Case{1, 28, 1}, Case{9, 0, 1}}) {
    SetState(c.state, 5);
    // Hit points by hand (and below): a unit test of the block's update on a
    // boss spawned by hand in a plain stage, its states set by hand; no
    // fight runs.
    e.HitPoints = c.hp;
    UpdateLastBoss(boss, 12500, 0, 0);
    EXPECT_EQ(FinalBackdropFlag, c.flag) << c.state << " " << c.hp;
  }
  // With the flag set the background no longer speeds up.
  ShaftScrollSpeed = 0.5;
  SetState(305, 0);
  e.HitPoints = 28;
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_EQ(ShaftScrollSpeed, 0.5);
  FinalBackdropFlag = 0;
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_DOUBLE_EQ(ShaftScrollSpeed, 0.503);
  // State 0 never sets it.
  int fresh = SpawnEnemy(-1, 12500, 0, 0, 0, 5);
  ASSERT_GE(fresh, 0);
  EnemyTable[fresh].HitPoints = 5;
  UpdateLastBoss(fresh, 12500, 0, 0);
  EXPECT_EQ(FinalBackdropFlag, 0);
}

TEST_F(LastBossFrameTest, TheSecondCharacterClearsTheStageAt360AndTheWhiteoutStillStartsAt390) {
  EnemySlot &e = EnemyTable[boss];
  // Hit points by hand: a unit test of the farewell state's frames on a boss
  // spawned by hand, the state and timer set by hand; no fight runs.
  e.HitPoints = 0;
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetState(15, 80);
  UpdateLastBoss(boss, 12500, 3, -2);
  EXPECT_EQ(PlayerRecord.LastAttackKind, 30);
  EXPECT_EQ(PlayerRecord.ShootPoseTimer, 1);
  EXPECT_EQ(e.DrawOffsetX, 3);
  EXPECT_EQ(e.DrawOffsetY, -2);
  SetState(15, 360);
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(PlayerRecord.ClearCounter, 401);
  EXPECT_EQ(PlayerRecord.BossEventActive, 0);
  WhiteFlashC = 0;
  SetState(15, 389);
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_EQ(WhiteFlashC, 0.0f);
  UpdateLastBoss(boss, 12500, 0, 0);
  EXPECT_NEAR(WhiteFlashC, 0.02f, 1e-7);
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(LastBossFrameTest, TheWingsFollowTheBossFromBlackAndTheCircletDrawsItsSixteenFirst) {
  EnemySlot &e = EnemyTable[boss];
  ToSecondForm();
  e.BlendParam = 1.0f;
  e.Hidden = 0;
  SetState(11, 3);
  int wings = SpawnChildEnemy(boss, 12510, 0, 0, 4);
  ASSERT_GE(wings, 0);
  UpdateLastBoss(wings, 12510, 0, 0);
  const EnemySlot &w = EnemyTable[wings];
  EXPECT_EQ(w.State, 1);
  EXPECT_FLOAT_EQ(w.Angle, 0.75f);  // 0.8, then the pulse's first step
  EXPECT_FLOAT_EQ(w.TintG, 0.07f);
  EXPECT_EQ(w.Width, (int)(0.07f * 192));
  EXPECT_EQ(w.DrawOffsetY, (int)(0.07f * -24));
  EXPECT_FLOAT_EQ(w.BlendParam, (float)(1.0f * 0.75f * 0.8));
  EXPECT_EQ(w.X, e.X + 48 - w.Width / 2);
  EXPECT_EQ(w.Y, e.Y + 32 - w.Height / 2);
  // The boss beaten: the wings sink and fade.
  // Hit points by hand: a unit test of the wings' update beside a boss
  // spawned by hand; no fight runs.
  e.HitPoints = 0;
  UpdateLastBoss(wings, 12510, 0, 0);
  EXPECT_EQ(w.State, 9);
  UpdateLastBoss(wings, 12510, 0, 0);
  EXPECT_EQ(w.SpeedY, 1.0);
  // The circlet: every tenth frame a 100 draw, and when below 50 the 16 then the 24.
  int circlet = SpawnChildEnemy(boss, 12520, 29, 44, 4);
  ASSERT_GE(circlet, 0);
  UpdateLastBoss(circlet, 12520, 0, 0);
  EnemySlot &c = EnemyTable[circlet];
  ASSERT_EQ(c.State, 1);
  int spawned = 0;
  for (uint32_t seed = 1; seed <= 20; seed++) {
    c.StateTimer = 10;
    ClearEffects();
    SeedRandom(seed);
    bool sparkle = GetRandom(100) < 50;
    int dy = GetRandom(16);
    int dx = GetRandom(24);
    SeedRandom(seed);
    uint32_t before = RandomDrawCount;
    UpdateLastBoss(circlet, 12520, 0, 0);
    EXPECT_EQ(RandomDrawCount - before, sparkle ? 3u : 1u);
    if (!sparkle) continue;
    spawned++;
    const EffectSlot *f = FindEffect(500);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->X, c.X + 4 + dx);
    EXPECT_EQ(f->Y, c.Y + dy);
  }
  EXPECT_GT(spawned, 0);
  EXPECT_EQ(c.SpeedY, 0.5);
}


// The flowers read the boss's command; one that drifts off the right edge
// comes back at screen x = its width (64), one off the left edge at 640.
TEST_F(LastBossFrameTest, AFlowerWrapsToScreenXOfItsWidthAndToTheRightEdge) {
  int flower = SpawnEffect(46, 1, 0, 0, 100 * boss + 3);
  ASSERT_GE(flower, 0);
  ASSERT_LT(flower, EffectTableSize);
  RunTraceFrame(0);
  EffectSlot &f = EffectTable[flower];
  ASSERT_EQ(f.Phase, 1);
  EXPECT_EQ(f.Param, boss);
  f.X = 700 - (int)Camera.X;
  f.PreciseX = f.X;
  RunTraceFrame(0);
  EXPECT_EQ(f.X + (int)Camera.X, 64);
  f.X = -70 - (int)Camera.X;
  f.PreciseX = f.X;
  RunTraceFrame(0);
  EXPECT_EQ(f.X + (int)Camera.X, 640);
  // The boss's gather command turns it to the boss.
  EnemyTable[boss].HistoryY[1] = 1;
  RunTraceFrame(0);
  EXPECT_EQ(f.Phase, 2);
}

// The network's spark counts node 3 when it is emitted, before it has gone
// anywhere; the three waypoints count on arrival.
TEST_F(LastBossFrameTest, TheNetworkCountsItsFourthNodeByEmission) {
  EnemySlot &e = EnemyTable[boss];
  ToSecondForm();
  int nodes[4];
  const int at[4][2] = {{40, 60}, {600, 60}, {40, 400}, {600, 400}};
  for (int k = 0; k < 4; k++) {
    nodes[k] = SpawnEffect(52, 1, at[k][0] - (int)Camera.X, at[k][1] - Camera.Y, boss);
    ASSERT_LT(nodes[k], EffectTableSize);
    e.HistoryX[k] = (int16_t)nodes[k];
  }
  SetState(20, 100);
  UpdateLastBoss(boss, 12500, 0, 0);
  SetState(305, 0);
  int net = -1;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2170) net = i;
  ASSERT_GE(net, 0);
  RunTraceFrame(0);
  RunTraceFrame(0);
  const ShotSlot &s = EnemyShotTable[net];
  EXPECT_EQ(s.HistoryX[13], 1);
  for (int k = 0; k < 3; k++) EXPECT_EQ(s.HistoryX[10 + k], 0) << k;
}


// The player's death: the winged form shows itself in its victory pose and
// plants a node at its box centre; 40 frames on it taunts (one draw).
TEST_F(LastBossFrameTest, AfterThePlayersDeathTheWingedFormPlantsANodeAndTauntsAtForty) {
  EnemySlot &e = EnemyTable[boss];
  ToSecondForm();
  e.Hidden = 1;
  e.BlendParam = 0.5f;
  e.HistoryIndex = 0;
  SetState(10, 4);
  // Life by hand: a unit test of the block's update on a boss spawned by
  // hand in its second form; no fight runs to wear the player down.
  PlayerRecord.Life = 0;
  FinalDeathFramesC = 0;
  UpdateLastBoss(boss, 12500, 0, 0);  // the victory state comes first
  EXPECT_EQ(e.State, 8);
  EXPECT_EQ(e.Hidden, 0);
  EXPECT_EQ(e.Pose, 6);
  EXPECT_EQ(e.Frame, 0);
  EXPECT_FLOAT_EQ(e.BlendParam, 0.54f);
  ASSERT_EQ(e.HistoryIndex, 1);
  int node = e.HistoryX[0];
  ASSERT_TRUE(node >= 0 && node < EffectTableSize);
  EXPECT_EQ(EffectTable[node].Kind, 52);
  EXPECT_EQ(EffectTable[node].X, e.X + 48);
  EXPECT_EQ(EffectTable[node].Y, e.Y + 32);
  EXPECT_EQ(FinalDeathFramesC, 1);
  FinalDeathFramesC = 38;
  EXPECT_EQ(DrawsOfFrame(3), 0u);
  EXPECT_EQ(DrawsOfFrame(3), 1u);  // the taunt at 40
  EXPECT_EQ(FinalDeathFramesC, 40);
  EXPECT_EQ(e.VoiceMute, 1);
  EXPECT_EQ(e.HistoryIndex, 1);  // one node per death
}

// ---- measured lives ---------------------------------------------------------------------------

// How long each script of the harness, and standing still, lives in the
// fight with nothing topping the life up, from the point where the defeat
// tests take it: the first attack (18 or 19) with the boss touchable, after
// the intro stood through (story mode off, the beaten-boss test) or jumped
// through (story mode on, the farewell test). Per script: the frame of the
// death counted from 0 there and the boss's hit points then. Then
// WearDownToThePinch from the first attack (story mode off): the frame it
// ends and the life left, and the player standing from there: the edge
// beams (37 at timer 20) met and the frame of the death.
const boss_harness::FigureTable LastBossFigures = {
    {"story off: fight keys", "died", {2006, 23}},
    {"story off: fight keys turned", "died", {2006, 23}},
    {"story off: rapid keys", "died", {1673, 10}},
    {"story off: firing where the player stands", "died", {1601, 21}},
    {"story off: jumping 20 in 44", "died", {2247, 21}},
    {"story off: jumping 6 in 16", "died", {2067, 13}},
    {"story off: standing still", "died", {1602, 28}},
    {"story on: fight keys", "died", {2014, 18}},
    {"story on: fight keys turned", "died", {2014, 18}},
    {"story on: rapid keys", "died", {2281, 12}},
    {"story on: firing where the player stands", "died", {1964, 13}},
    {"story on: jumping 20 in 44", "died", {2019, 14}},
    {"story on: jumping 6 in 16", "died", {1368, 24}},
    {"story on: standing still", "died", {2041, 28}},
    {"the pinch, jumping 6 in 16", "alive", {738, 16}},
    {"standing from the pinch", "died", {1, 1300}},
};

TEST_F(LastBossTest, DISABLED_MeasureTheLostFights) {
  boss_harness::FigureTable measured;
  for (int story : {0, 1}) {
    for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
      states = {0};
      Start(story);
      const EnemySlot &e = EnemyTable[boss];
      ASSERT_NO_FATAL_FAILURE(ToTheFight(story == 1 ? (unsigned)KeyJumpBit : 0u));
      ASSERT_TRUE(Run([&] { return (e.State == 18 || e.State == 19) && e.NoContactDamage == 0; }, 400));
      boss_harness::FightEnd end = boss_harness::FightOnOwnLife(
          [&](int frame) { return script.Keys(boss, frame); }, [&] { return e.HitPoints <= 0; }, 6000);
      measured.push_back({std::string(story ? "story on: " : "story off: ") + script.Name,
                          e.HitPoints > 0 ? end.Outcome() : "beat it",
                          {(double)end.LastFrame(), (double)e.HitPoints}});
      boss_harness::EndBossRoom();
    }
  }
  states = {0};
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(ToTheFight());
  boss_harness::FightEnd pinch = boss_harness::FightOnOwnLife(
      [&](int frame) { return boss_harness::JumpingFightKeysTowards(boss, frame, 16, 6); },
      [&] { return e.HitPoints <= 14; }, 3000);
  measured.push_back(
      {"the pinch, jumping 6 in 16", pinch.Outcome(), {(double)pinch.LastFrame(), (double)PlayerRecord.Life}});
  int beams = e.State == 37 && e.StateTimer == 20;
  boss_harness::FightEnd standing = boss_harness::FightToDeath(boss_harness::NoButtons, 6000, [&](int) {
    beams += e.State == 37 && e.StateTimer == 20;
  });
  measured.push_back({"standing from the pinch", standing.Outcome(), {(double)beams, (double)standing.LastFrame()}});
  boss_harness::ExpectFigures(LastBossFigures, measured);
}

}  // namespace

namespace {

void WriteSmashPicture() {
  std::filesystem::create_directories("data/graphic/effect");
  WriteBmpFile("data/graphic/effect/smash.bmp", MakePicture(1152, 288, 0xE02020u));
}

// The smash on a final boss (effect 504) is shown one frame in
// 5 - DrawInterval from its timer 21 on, over the boss's sprite.
TEST_F(LastBossTest, TheSmashOnTheBossIsShownOneFrameInFiveLessTheDrawInterval) {
  SetTraceFixtureWriter(WriteSmashPicture);
  ASSERT_GT(StartTraceStage(FlatStage(40), 17), 0);
  SetTraceFixtureWriter(nullptr);
  boss = SpawnEnemy(-1, 12500, 200, 100, 0, 5);
  ASSERT_GE(boss, 0);
  UpdateLastBoss(boss, 12500, 0, 0);
  EnemySlot &e = EnemyTable[boss];
  e.State = 305;  // parked where it stands
  e.X = 200;
  e.Y = 100;
  e.PreciseX = 200;
  e.PreciseY = 100;
  int smash = SpawnEffect(504, 1, 0, 0, boss);
  ASSERT_LT(smash, EffectTableSize);
  int period = 5 - DrawInterval;
  int shown = 0;
  for (int i = 0; i < 40; i++) {
    RunTraceFrame(0);
    int t = EffectTable[smash].Timer - 1;  // the timer this frame was drawn with
    uint32_t pixel = BackBufferPixel(e.X - 2 + 48 + (int)Camera.X, e.Y + 16 + 48 + Camera.Y) & 0xFFFFFFu;
    bool visible = t >= 21 && t % period == 0;
    EXPECT_EQ(pixel == 0xE02020u, visible) << "timer " << t;
    shown += visible;
  }
  EXPECT_GE(shown, 19 / period);
}

}  // namespace

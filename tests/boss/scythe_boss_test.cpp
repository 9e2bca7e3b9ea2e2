// The scythe boss met through the real main loop: it comes home spinning,
// (talks,) waits for the gauge and swings over the room; at its pinch it
// flies out and drops in as the tall figure near the player (its centre
// clamped to view x 200..440), answers a shot press with a counter swing,
// and hands its defeat to the common ending. A recorded fight replays to the
// same per-frame trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/fortress_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "stage/stage_load.h"
#include "tools/sound_fixtures.h"
#include "support/play_tables.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntilAlive;


void WriteScytheFixtures() {
  WriteTalkFixtures();
  // The taunts (zuva_04..zuva_07) and the swing, so that a test can hear them.
  std::filesystem::create_directories("data/voice");
  std::filesystem::create_directories("data/sound");
  for (const char *voice : {"data/voice/zuva_04.wav", "data/voice/zuva_05.wav", "data/voice/zuva_06.wav",
                            "data/voice/zuva_07.wav"})
    WriteWavFixture(voice, 22050, 1, 16, MakeLevelSamples(22050, 0.1f));
  WriteWavFixture("data/sound/scythe_swing.wav", 22050, 1, 16, MakeLevelSamples(2205, 0.1f));
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*ゼッペリン3ボス前 あ @c @end\n*ゼッペリン3戦闘後 い @c @end\n");
}

class ScytheBossTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story) {
    SetTraceFixtureWriter(WriteScytheFixtures);
    StoryMode = (uint8_t)story;
    StageDescription stage = FlatStage(20);
    stage.ObjectCells = {{6, 12, 11200}};
    ASSERT_GT(StartTraceStage(stage, 1), 0);
    StoryMode = (uint8_t)story;
    ASSERT_TRUE(RunUntilAlive([] { return FindType(11200) >= 0 && EnemyTable[FindType(11200)].State != 0; }, 50, 0));
    boss = FindType(11200);
  }
  int boss = -1;
};

TEST_F(ScytheBossTest, ComesHomeWaitsForTheGaugeAndSwings) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 36);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.DrawMode, 4);
  EXPECT_EQ(e.StretchWidth, 256);
  EXPECT_FLOAT_EQ(e.Angle, 2.0f);
  EXPECT_EQ(e.X, e.SpawnScrollX - 96);
  EXPECT_EQ(e.Y, e.SpawnScrollY + 32);
  EXPECT_EQ(GamePhase, 10);
  std::vector<int> states{e.State};
  ASSERT_TRUE(RunUntilAlive([&] {
    if (e.State != states.back()) states.push_back(e.State);
    return e.State == 1;
  }, 3000, 0));
  EXPECT_EQ(states, (std::vector<int>{36, 400, 401, 3, 1}));
  EXPECT_GE(FindType(11220), 0);  // the companion rose at the end of the talk state's first frame
  EXPECT_DOUBLE_EQ(ScytheSpin, 1.0);
  EXPECT_GT(CountLiveEnemyShots(1250), 0);  // copies of the spinning form
  // The first swing frame: h = 1 sets -13.5, then +0.325; vertically -10 + 0.65.
  RunTraceFrame(0);
  EXPECT_DOUBLE_EQ(e.SpeedX, -13.5 + 0.325);
  EXPECT_DOUBLE_EQ(e.SpeedY, -10 + 0.65);
  EXPECT_EQ(e.HistoryX[0], 2);
}

TEST_F(ScytheBossTest, ThePinchBringsTheFigureNearThePlayerAndAShotPressIsAnswered) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  ASSERT_TRUE(boss_harness::WearDownTo(boss, 14, 3000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 23; }, 5, 0));
  EXPECT_EQ(e.NoContactDamage, 1);
  int companion = FindType(11220);
  ASSERT_GE(companion, 0);
  EXPECT_EQ(EnemyTable[companion].State, 22);  // it leaves with the pinch
  // The player far left: the figure's centre is clamped to view x 200. He walks
  // left while the pinch rises out of the view, and stands when the figure drops in.
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 21; }, 400, KeyLeftBit));
  ASSERT_LT(PlayerRecord.X + PlayerRecord.Width / 2 + Camera.X, 200);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 24; }, 400, 0));
  EXPECT_EQ(e.Width, 256);
  EXPECT_EQ(e.Height, 352);
  EXPECT_EQ(e.X + e.Width / 2 + (int)Camera.X, 200);
  EXPECT_EQ(e.HitPoints, 14);
  EXPECT_EQ(FindType(11220), -1);  // gone above the view
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 400, 0));
  // A shot press answers with a counter swing, its spinning swing and sweep.
  RunTraceFrame(KeyShotBit);
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(CountLiveEnemyShots(1230), 1);
  EXPECT_EQ(CountLiveEnemyShots(1220), 1);
}

TEST_F(ScytheBossTest, StoryModeTalksAndTheBeatenFigureHandsOver) {
  Start(1);
  ASSERT_EQ(IntroTalkFlag, 1);
  EnemySlot &e = EnemyTable[boss];
  bool talked = false;
  ASSERT_TRUE(RunUntilAlive([&] {
    if (GetPendingTalk() == 12) talked = true;
    return e.State == 1;
  }, 4000, KeyJumpBit));
  EXPECT_TRUE(talked);
  EXPECT_EQ(IntroTalkFlag, 0);
  // The fight wears it to its pinch and the figure drops in.
  for (int frame = 0; frame < 60; frame++) RunTraceFrame(KeyLeftBit);
  RunTraceFrame(KeyRightBit);
  ASSERT_TRUE(boss_harness::WearDownStandingTo(boss, 14, 3000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 800, 0));
  // Hit points by hand: the figure answers every shot press with a counter
  // swing, and the player meets it with 12 life left; fought from its first
  // wait here, every script of the harness dies with it far from beaten, on
  // these frames counted from 0 at that wait: the rapid keys on frame 193
  // with the boss at 11, the fight keys (turned or not), firing where the
  // player stands and jumping (20 frames in 44 or 6 in 16) on 181 at 13, a
  // still player on 199 with the boss still at 14 (measured by
  // DISABLED_MeasureEachScriptsDeath, below), so the fight cannot beat it
  // here: one hit from the end is set, and one shot ends it.
  e.HitPoints = 1;
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 110, e.Y + 200, 4, 0, 0);
  bool phase260 = false, afterTalk = false;
  for (int frame = 0; frame < 3000 && PlayerRecord.PlayState != 4; frame++) {
    RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    if (GamePhase == 260) phase260 = true;
    if (GetPendingTalk() == 1120) afterTalk = true;
  }
  EXPECT_TRUE(phase260);
  EXPECT_TRUE(afterTalk);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

TEST_F(ScytheBossTest, RecordedFightReplaysFrameForFrame) {
  std::vector<unsigned> keys;
  for (int i = 0; i < 900; i++) keys.push_back(i % 30 < 5 ? KeyShotBit : (i % 90 < 40 ? KeyRightBit : KeyLeftBit));
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectRunReplays([this] { Start(0); }, keys, &first));
  EXPECT_GT(first.back().RandomDraws, 20u);
}

// ---- the companion, the spin's sound and the taunt --------------------------------------

// The companion is set up at view (281, 368) with its target y 135, rises
// 1.5 a frame and takes its target once it is less than 1.5 above it: from
// y 368 after k moves y = 368 − 1.5k, the test passes at k = 155 (y 135),
// so the 156th frame in state 6 sets 135 and moves once more (133.5). It
// hovers ±0.25 over 80 frames, fades in to 0.6, and at the boss's pinch it
// rises 6 a frame until its bottom is above the view.
TEST_F(ScytheBossTest, TheCompanionRisesHoversAndLeavesAtThePinch) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntilAlive([] { return FindType(11220) >= 0 && EnemyTable[FindType(11220)].State == 6; }, 3000, 0));
  int c = FindType(11220);
  const EnemySlot &k = EnemyTable[c];
  EXPECT_EQ(k.X + (int)Camera.X, 281);
  EXPECT_EQ(k.Y + Camera.Y, 368);
  EXPECT_EQ(k.HistoryIndex + Camera.Y, 135);
  EXPECT_EQ(k.Width, 98);
  int rising = 0;
  while (k.State == 6 && rising < 300) {
    RunTraceFrame(0);
    rising++;
  }
  EXPECT_EQ(rising, 156);
  EXPECT_EQ(k.PreciseY + Camera.Y, 133.5);
  for (int i = 0; i < 80; i++) {
    int t = k.StateTimer;
    RunTraceFrame(0);
    ASSERT_EQ(k.SpeedY, t % 80 < 40 ? 0.25 : -0.25) << t;
  }
  EXPECT_EQ(k.PreciseY + Camera.Y, 133.5);  // 40 down, 40 up
  EXPECT_EQ(k.BlendParam, 0.6f);
  // The pinch.
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  ASSERT_TRUE(boss_harness::WearDownTo(boss, 14, 3000));
  double y0 = k.PreciseY + Camera.Y;
  int frames = 0;
  while (k.FreeFlag == 0 && k.TypeId == 11220 && frames < 100) {
    if (frames == 0) y0 = k.PreciseY + Camera.Y;
    RunTraceFrame(0);
    if (frames == 0) {
      EXPECT_EQ(e.PinchReached, 1);
      EXPECT_EQ(k.State, 22);
    }
    frames++;
  }
  // Frame j tests the y after j - 1 moves of 6: gone once trunc(y) + 98 < 0.
  int expected = 1;
  while ((int)(y0 - 6 * (expected - 1)) + 98 >= 0) expected++;
  EXPECT_EQ(frames, expected);
}

// At full spin the swing sounds every 10 frames: whenever the timer plus 5
// is a multiple of (int)(10 / 1.0).
// The counter swing's first frame (state 2, timer 0) plays the start-up's
// "s002.wav" as both its shots fire.
void WriteScytheCounterSound() {
  WriteScytheFixtures();
  WriteWavFixture("data/sound/s002.wav", 22050, 1, 16, MakeLevelSamples(22050, 0.1f));
}

TEST_F(ScytheBossTest, TheCounterSwingsFirstFramePlaysItsSound) {
  SetTraceFixtureWriter(WriteScytheCounterSound);
  StageDescription stage = FlatStage(20);
  stage.ObjectCells = {{6, 12, 11200}};
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  ASSERT_TRUE(RunUntilAlive([] { return FindType(11200) >= 0 && EnemyTable[FindType(11200)].State != 0; }, 50, 0));
  ASSERT_NE(SoundS002, -1);
  const EnemySlot &e = EnemyTable[FindType(11200)];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  ASSERT_TRUE(boss_harness::WearDownTo(FindType(11200), 14, 3000));
  // The pinch: the figure rises out of the view while the player walks left,
  // drops in near him and stands ready.
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 23; }, 5, 0));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 21; }, 400, KeyLeftBit));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 24; }, 400, 0));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 400, 0));
  // A shot press; each frame starts with the sound stopped, so that the one
  // that finds it playing is the one that played it.
  unsigned keys = KeyShotBit;
  for (int i = 0; i < 5 && e.State != 2; i++) {
    StopSound(SoundS002);
    RunTraceFrame(keys);
    keys = 0;
  }
  ASSERT_EQ(e.State, 2);  // set by the press
  EXPECT_EQ(CountLiveEnemyShots(1230), 0);
  StopSound(SoundS002);
  RunTraceFrame(0);  // state 2's first frame
  EXPECT_EQ(CountLiveEnemyShots(1230), 1);
  EXPECT_EQ(CountLiveEnemyShots(1220), 1);
  EXPECT_EQ(IsSoundPlayingNow(SoundS002), 1);
}

TEST_F(ScytheBossTest, AtFullSpinTheSwingSoundsEveryTenFrames) {
  Start(0);
  const EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  int *swing = StageSound("scythe_swing.wav");
  ASSERT_NE(*swing, -1);
  int sounded = 0;
  for (int i = 0; i < 40; i++) {
    StopSound(*swing);
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 1);
    bool now = IsSoundPlayingNow(*swing) == 1;
    EXPECT_EQ(now, (e.StateTimer + 5) % 10 == 0) << e.StateTimer;
    sounded += now;
  }
  EXPECT_EQ(sounded, 4);
}

// Sixty frames after the player's life ran out the boss taunts once: voice
// 4 + GetRandom(2) of its set (6 + in its pinch), its voices muted
// afterwards. The generator is reseeded before the 60th frame, whose only
// draw is the taunt's: seed 1 draws 1 (zuva_05, entry 4), seed 2 draws 0
// (zuva_04, entry 3).
TEST_F(ScytheBossTest, SixtyFramesAfterThePlayersDeathItTauntsOnce) {
  struct Row {
    uint32_t Seed;
    int Entry;
  };
  for (Row row : {Row{1, 4}, Row{2, 3}}) {
    SCOPED_TRACE(row.Seed);
    Start(0);
    const EnemySlot &e = EnemyTable[boss];
    ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
    auto taunting = [] {
      for (int n : {3, 4, 5, 6})
        if (IsSoundPlayingNow(BossVoicesZuva[n]) == 1) return n;
      return -1;
    };
    for (int n : {3, 4, 5, 6}) ASSERT_NE(BossVoicesZuva[n], -1) << n;
    // The player stands in the sweep until its life runs out.
    ASSERT_TRUE(boss_harness::RunUntil([] { return PlayerRecord.Life <= 0; }, 5000, 0));
    for (int frame = 1; frame <= 59; frame++) {
      RunTraceFrame(0);
      ASSERT_EQ(taunting(), -1) << frame;
      ASSERT_EQ(PlayerDeathFrames, frame);
    }
    SeedRandom(row.Seed);
    uint32_t before = RandomDrawCount;
    RunTraceFrame(0);
    EXPECT_EQ(RandomDrawCount - before, 1u);
    EXPECT_EQ(PlayerDeathFrames, 60);
    EXPECT_EQ(taunting(), row.Entry);
    EXPECT_EQ(e.VoiceMute, 1);
    for (int i : {3, 4, 5, 6}) StopSound(BossVoicesZuva[i]);
    RunTraceFrame(0);
    EXPECT_EQ(taunting(), -1);  // once
    boss_harness::EndBossRoom();
  }
}

// ---- the figure's ghost, blade and leap ---------------------------------------------------

// Runs to the tall figure walking in the room (state 22), the player kept alive.
void RunToTheFigure(EnemySlot &e) {
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 3000, 0));
  // The player backs off to the left and fires to the right from there.
  for (int frame = 0; frame < 60; frame++) RunTraceFrame(KeyLeftBit);
  RunTraceFrame(KeyRightBit);
  ASSERT_TRUE(boss_harness::WearDownStandingTo(FindType(11200), 14, 3000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 800, 0));
}

// The ghost attack pulls the player 4 pixels a frame towards the figure's
// centre and lets a rising ghost (1222) go on every 8th frame; the growing
// ring (1240) comes at its timer 12 and the blade part (1245) at 18. Then
// the falling blade (1210) with the boss shown and open to shots again, and
// the shrinking ring (1241) at timer 165 of state 19, back to the walk.
TEST_F(ScytheBossTest, TheGhostPullsThePlayerAndTheFallingBladeFollows) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(RunToTheFigure(e));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 4; }, 2000, 0));
  EXPECT_EQ(e.HistoryIndex, 1);
  EXPECT_EQ(e.ReactionsA[100], 1000);  // every shot deflected while it summons
  // The player is kept unhurt (a hurt player is not pulled) and so in reach of the pull.
  ASSERT_TRUE(RunUntilAlive([] { return PlayerRecord.HurtFlag == 0; }, 60, 0));
  int pulls = 0;
  std::vector<int> ghostTimers;
  int ringAt = -1, bladePartAt = -1;
  while (e.State == 4) {
    int t = e.StateTimer;
    double x = PlayerRecord.X;
    int centre = e.X + e.Width / 2, player = (int)(PlayerRecord.X + PlayerRecord.Width / 2);
    int ghosts = CountLiveEnemyShots(1222), rings = CountLiveEnemyShots(1240), parts = CountLiveEnemyShots(1245);
    bool calm = PlayerRecord.PlayState == 0 && PlayerRecord.HurtFlag == 0;
    // Invincible by hand: the pull is counted on every frame of the state, and a
    // standing player is hit by its ghosts and rings, which stops the pull.
    PlayerRecord.Invincible = 1;
    RunTraceFrame(0);
    if (calm && PlayerRecord.HurtFlag == 0) {
      EXPECT_EQ(PlayerRecord.X - x, player < centre ? 4.0 : -4.0) << t;
      pulls++;
    }
    if (CountLiveEnemyShots(1222) > ghosts) ghostTimers.push_back(t);
    if (CountLiveEnemyShots(1240) > rings) ringAt = t;
    if (CountLiveEnemyShots(1245) > parts) bladePartAt = t;
    if (t <= 17) { EXPECT_EQ(e.State == 4 ? e.Pose : 1, 1) << t; }
  }
  // 120 frames (timers 0 to 119), each pulling the unhurt player; a ghost
  // on every 8th: timers 0, 8, ..., 112.
  EXPECT_EQ(pulls, 120);
  for (size_t i = 0; i < ghostTimers.size(); i++) EXPECT_EQ(ghostTimers[i], 8 * (int)i);
  EXPECT_EQ(ghostTimers.size(), 15u);
  EXPECT_EQ(ringAt, 12);
  EXPECT_EQ(bladePartAt, 18);
  EXPECT_EQ(e.State, 18);
  int blades = CountLiveEnemyShots(1210);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State != 18; }, 40, 0));
  EXPECT_EQ(e.State, 19);
  EXPECT_EQ(CountLiveEnemyShots(1210), blades + 1);
  EXPECT_EQ(e.Hidden, 0);
  EXPECT_EQ(e.Pose, 2);
  EXPECT_NE(e.ReactionsA[100], 1000);  // the boss table again
  EXPECT_NE(e.ReactionsA[100], -1000);
  int shrinkingAt = -1;
  while (e.State == 19) {
    int t = e.StateTimer, rings = CountLiveEnemyShots(1241);
    RunTraceFrame(0);
    if (CountLiveEnemyShots(1241) > rings) shrinkingAt = t;
  }
  EXPECT_EQ(shrinkingAt, 165);
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(e.Pose, 0);
}

// The figure's states last the frames they are given: the ghost 120 (15
// ghosts), the blade's raising 10, the blade 180.
TEST_F(ScytheBossTest, TheGhostAndTheBladeLastTheirFrames) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(RunToTheFigure(e));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 4; }, 2000, 0));
  int frames = 0, ghosts = 0;
  while (e.State == 4) {
    int before = CountLiveEnemyShots(1222);
    RunTraceFrame(0);
    frames++;
    ghosts += CountLiveEnemyShots(1222) > before;
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(ghosts, 15);
  frames = 0;
  while (e.State == 18) RunTraceFrame(0), frames++;
  EXPECT_EQ(frames, 10);
  frames = 0;
  // The blade may end the player standing in the room: the figure checks the
  // player's life only in its states 1 and 22, so state 19 runs out either way.
  while (e.State == 19) RunTraceFrame(0), frames++;
  EXPECT_EQ(frames, 180);
}

// A hit while it walks sends the figure leaping away: pose 4 at first, at
// timer 10 up at 16 a frame (flying, pose 2 frame 2); once its bottom is
// above view y -18 it waits there and, past timer 21, drops in again near
// the player (state 21, then 24).
TEST_F(ScytheBossTest, AHitSendsTheFigureLeapingAwayAndBack) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_NO_FATAL_FAILURE(RunToTheFigure(e));
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 110, e.Y + 200, 1, 0, 0);
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 7; }, 5, 0));
  EXPECT_EQ(e.ReactionsA[100], -1000);  // every shot ignored while it leaps
  bool rose = false;
  int hitTop = -1, lastTimer = -1;
  while (e.State == 7) {
    int t = e.StateTimer;
    lastTimer = t;
    double y = e.PreciseY;
    RunTraceFrame(0);
    if (t < 10) {
      EXPECT_EQ(e.Pose, 4) << t;
      EXPECT_EQ(e.SpeedX, 0) << t;
    }
    if (t == 10) {
      EXPECT_EQ(e.Pose, 2);
      EXPECT_EQ(e.Frame, 2);
      EXPECT_EQ(e.Flying, 1);
      EXPECT_EQ(e.PreciseY, y - 16);
      rose = true;
    }
    if (hitTop < 0 && e.Y + e.Height + Camera.Y < -18) hitTop = t;
  }
  EXPECT_TRUE(rose);
  // From y 132 with the view at y -16 the figure's bottom stands at screen
  // y 468; the frame that reads timer t >= 10 leaves it at 468 - 16 (t - 9),
  // first above -18 after the frame that reads 40 (468 - 496 = -28; 39 leaves
  // -12). The leap tests its height before it moves, so the frame that reads
  // 41 sees it and, past timer 21, drops it in again.
  EXPECT_EQ(hitTop, 40);
  EXPECT_EQ(lastTimer, 41);
  EXPECT_EQ(e.State, 21);
  EXPECT_EQ(e.SpeedY, 18);
  EXPECT_EQ(e.Flying, 0);
  EXPECT_NE(e.ReactionsA[100], -1000);  // the boss table again
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 24);
}

// The figures of the story test's hit-point hold: the fight worn to the
// pinch as that test wears it, then from the figure's first wait (state
// 22) each script of the harness and a still player fight it on the
// player's own life. Per script: the player's life as the figure is met,
// the frame the life ran out (counted from 0 at that wait) and the boss's
// hit points then.
const boss_harness::FigureTable ScytheFigures = {
    {"fight keys", "died", {12, 181, 13}},
    {"fight keys turned", "died", {12, 181, 13}},
    {"rapid keys", "died", {12, 193, 11}},
    {"firing where the player stands", "died", {12, 181, 13}},
    {"jumping 20 in 44", "died", {12, 181, 13}},
    {"jumping 6 in 16", "died", {12, 181, 13}},
    {"standing still", "died", {12, 199, 14}},
};

TEST_F(ScytheBossTest, DISABLED_MeasureEachScriptsDeath) {
  boss_harness::FigureTable measured;
  for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
    Start(1);
    EnemySlot &e = EnemyTable[boss];
    ASSERT_TRUE(RunUntilAlive([&] { return e.State == 1; }, 4000, KeyJumpBit));
    for (int frame = 0; frame < 60; frame++) RunTraceFrame(KeyLeftBit);
    RunTraceFrame(KeyRightBit);
    ASSERT_TRUE(boss_harness::WearDownStandingTo(boss, 14, 3000));
    ASSERT_TRUE(RunUntilAlive([&] { return e.State == 22; }, 800, 0));
    int life = PlayerRecord.Life;
    boss_harness::FightEnd end = boss_harness::FightOnOwnLife(
        [&](int frame) { return script.Keys(boss, frame); }, [&] { return e.HitPoints <= 0; }, 6000);
    measured.push_back({script.Name, e.HitPoints > 0 ? end.Outcome() : "beat it",
                        {(double)life, (double)end.LastFrame(), (double)e.HitPoints}});
    boss_harness::EndBossRoom();
  }
  boss_harness::ExpectFigures(ScytheFigures, measured);
}

}  // namespace

// The boss encounter through real frames, in a boss room the game runs: the
// hold, the music lead-in, the gauge fill, the defeat flashes and the
// countdown to the stage clear. The phases come from the game itself: the
// boss's set-up meets the player (10), the boss's intro ends (30), the gauge
// fill starts the fight (50), and the player's shots wear the boss down to
// its defeat (98).
#include "boss_test_util.h"

#include <algorithm>

#include "boss/boss_fight_harness.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "scene/talk_fixture.h"

namespace boss_event_test {
namespace {

using namespace boss_harness;

class BossEventTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBossGlobals();
    EndBossRoom();
    SetTraceCharacterMode(0);
  }
  // Runs frames with the keys and returns GamePhase after each.
  std::vector<int> Phases(int count, unsigned keys = 0) {
    std::vector<int> out;
    for (int i = 0; i < count; i++) {
      RunTraceFrame(keys);
      out.push_back(GamePhase);
    }
    return out;
  }
  // The bomb boss's room on `stage`, fought until its hit points run out:
  // the frame that ends them (the defeat frame) has run. Returns the slot.
  int BeatBombBoss(int stage, bool story = false) {
    StartBossRoom(10300, stage, story, WriteTalkFixtures);
    int s = WaitForBossFight(10300);
    EXPECT_GE(s, 0);
    if (s < 0) return s;
    EXPECT_TRUE(WearDownTo(s, 0, 8000));
    return s;
  }
};

// The boss stands two cells past a 20-cell view in an open room: the player
// walks right and jumps, and the boss's set-up meets the player in mid-air.
TEST_F(BossEventTest, PhaseTenWaitsForTheGroundThenTheLeadInLastsFiftyOneFrames) {
  StartBossRoom(10300, 1, false, nullptr, 22);
  ASSERT_EQ(GamePhase, 0);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 10; }, 100, KeyRightBit | KeyJumpBit));
  ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
  // The phase waits while airborne.
  int airborne = 0;
  while (PlayerRecord.MoveMode != MoveModeGround && airborne < 60) {
    RunTraceFrame(0);
    if (PlayerRecord.MoveMode != MoveModeGround) {
      EXPECT_EQ(GamePhase, 10);
      airborne++;
    }
  }
  ASSERT_GT(airborne, 3);
  // The landing comes in the movement step, after the boss event's step of
  // that frame: the frame after the landing moves the phase on.
  EXPECT_EQ(GamePhase, 10);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 20);
  EXPECT_EQ(PlayerRecord.Invincible, 1);
  // 20 waits for the boss's entrance.
  EXPECT_EQ(Phases(3), (std::vector<int>{20, 20, 20}));
  // The boss's intro ends with phase 30 (in the enemy update, after the
  // boss event's step of that frame).
  ASSERT_TRUE(RunUntil([] { return GamePhase != 20; }, 2000));
  ASSERT_EQ(GamePhase, 30);
  std::vector<int> phases = Phases(52);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), 35), 51);
  EXPECT_EQ(phases[51], 40);
  // Held while standing through the hold phases.
  EXPECT_EQ(PlayerRecord.InputLocked, 1);
  EXPECT_EQ(StartBlocked, 1);
}

// The gauge's tick is the game's own life sound, loaded at start-up from the
// file the fixture writer leaves.
void WriteLifeSound() { WriteMarkedSoundFile("data/sound/life.wav"); }

// Frame 1 is the first frame of phase 40: the frame whose boss event ends
// the lead-in (the gauge fill runs after the boss event in the same frame).
TEST_F(BossEventTest, TheGaugeTicksTwentyNineTimesAndTheFightStartsOnTheEightyFourthFrame) {
  StartBossRoomWithFixtures(10300, 1, false, WriteLifeSound);
  ASSERT_GE(SoundLife, 0);
  std::vector<int> tickFrames, ticks;
  int fightFrame = 0, frame = 0;
  for (int i = 0; i < 2000 && fightFrame == 0; i++) {
    MarkSound(SoundLife);
    int before = GamePhase;
    RunTraceFrame(0);
    if (frame == 0 && GamePhase == 40) {
      ASSERT_EQ(before, 35);
      frame = 1;
    } else if (frame > 0) {
      frame++;
    }
    if (frame == 0) continue;
    if (SoundStarted(SoundLife)) tickFrames.push_back(frame);
    ticks.push_back(BossGaugeTicks);
    if (GamePhase == 50) fightFrame = frame;
  }
  EXPECT_EQ(fightFrame, 84);
  // A tick on the first frame, then on every third: frames 1, 3, 6, ..., 84.
  std::vector<int> expected = {1};
  for (int n = 2; n <= 29; n++) expected.push_back(3 * (n - 1));
  EXPECT_EQ(tickFrames, expected);
  ASSERT_EQ(ticks.size(), 84u);
  EXPECT_EQ(ticks[0], 1);
  EXPECT_EQ(ticks[82], 28);  // frame 83
  EXPECT_EQ(BossGaugeTicks, 0);
  EXPECT_EQ(PlayerRecord.BossEventActive, 0);
  EXPECT_EQ(PlayerRecord.Invincible, 0);
  EXPECT_EQ(PlayerRecord.PlayState, 0);
}

// The player's voice entries 29 and 30 (table indexes 28 and 29), and the
// second character's file for index 28 (its index 29 keeps the normal file),
// loaded by the game at start-up and by the character switch.
void WritePlayerVoices() {
  WriteTalkFixtures();
  WriteMarkedSoundFile("data/voice/001_29.wav");
  WriteMarkedSoundFile("data/voice/001_30.wav");
  WriteMarkedSoundFile("data/voice/006_41.wav");
}

// The voice is the player's voice table entry 29 (the index kept in mode 1
// too), never entry 28; only on stage 2 and only outside mode 1. Frames are
// counted from the first frame of phase 40, as above.
TEST_F(BossEventTest, OnStageTwoTheTenthTickBringsThePlayersVoice) {
  struct Case {
    int Stage, Mode;
    bool Voice;
  } cases[] = {{2, 0, true}, {3, 0, false}, {2, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Stage * 10 + c.Mode);
    if (c.Mode == 1) {
      ASSERT_NO_FATAL_FAILURE(StartSecondCharacterBossRoom(10300, c.Stage, false, WritePlayerVoices));
    } else {
      ASSERT_NO_FATAL_FAILURE(StartBossRoomWithFixtures(10300, c.Stage, false, WritePlayerVoices));
    }
    ASSERT_EQ(CharacterMode, c.Mode);
    ASSERT_GE(PlayerVoices[29], 0);
    ASSERT_GE(PlayerVoices[28], 0);
    std::vector<int> voiceFrames;
    bool entry28 = false;
    int frame = 0;
    for (int i = 0; i < 2000 && frame < 30; i++) {
      MarkSound(PlayerVoices[29]);
      MarkSound(PlayerVoices[28]);
      RunTraceFrame(0);
      if (frame == 0 && GamePhase != 40) continue;
      frame++;
      if (SoundStarted(PlayerVoices[29])) voiceFrames.push_back(frame);
      entry28 = entry28 || SoundStarted(PlayerVoices[28]);
    }
    ASSERT_EQ(frame, 30);
    // Tick 10 comes on frame 3 * 9 = 27.
    if (c.Voice) { EXPECT_EQ(voiceFrames, (std::vector<int>{27})); }
    else EXPECT_TRUE(voiceFrames.empty());
    EXPECT_FALSE(entry28);
    ResetBossGlobals();
    EndBossRoom();
  }
}

// Frame 1 is the frame after the defeat frame: its boss event moves 98 to
// 99 and asks for the first flash, and the boss's ending takes its first
// frame (pose, the defeat flag, one voice draw).
TEST_F(BossEventTest, ADefeatFlashesTwiceEndsAfterTheTalkingPoseAndClearsOneHundredSixtyFramesLater) {
  int boss = BeatBombBoss(1);
  ASSERT_GE(boss, 0);
  // The defeat frame: the common update has set phase 98 and the event.
  ASSERT_EQ(GamePhase, 98);
  ASSERT_EQ(PlayerRecord.BossEventActive, 1);
  ASSERT_EQ(EnemyTable[boss].StateTimer, 0);
  uint32_t drawsBefore = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 99);
  EXPECT_EQ(ScreenFlashRequest, 0);  // the first flash was drawn this frame
  EXPECT_EQ(EnemyTable[boss].State, 411);
  // The frame's one draw is the ending's pick of voice 9 or 10: the boss's
  // behaviour no longer runs, its ending clears its bombs before the shot
  // pass, and the flat room draws nothing of its own (nor does the frame
  // after, checked below).
  EXPECT_EQ(RandomDrawCount - drawsBefore, 1u);
  EXPECT_EQ(BossDefeatedFlag[1], 1);
  // Stage 1 flashes blue over the whole screen: once on frame 1 (checked
  // above through the request) and again when the counter is 10, i.e. on the
  // eleventh phase-99 frame.
  std::vector<int> flashFrames;
  int frame = 1;
  while (GamePhase == 99 && frame < 80) {
    drawsBefore = RandomDrawCount;
    RunTraceFrame(0);
    frame++;
    if (frame == 2) { EXPECT_EQ(RandomDrawCount - drawsBefore, 0u); }
    if (BackBufferPixel(2, 2) == 0x0000FFu && BackBufferPixel(637, 477) == 0x0000FFu) flashFrames.push_back(frame);
  }
  // Outside story mode the boss explodes 51 frames after its pose.
  EXPECT_EQ(frame, 52);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_EQ(flashFrames, (std::vector<int>{12}));
  EXPECT_EQ(EnemyTable[boss].Hidden, 1);
  std::vector<int> phases = Phases(161);
  EXPECT_EQ(phases[0], 101);
  EXPECT_EQ(phases[159], 260);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(GamePhase, 260);
}

// Phase 100 comes from the ending (the enemy update, after the boss event's
// step); on the next frame the player jumps in the player's step, before the
// boss event's, so the first countdown frame finds the player airborne.
TEST_F(BossEventTest, OnStageSeventeenTheClearWaitsForTheGroundWithoutRaisingThePhase) {
  ASSERT_GE(BeatBombBoss(17), 0);
  ASSERT_TRUE(RunUntil([] { return GamePhase == 100; }, 200));
  RunTraceFrame(KeyJumpBit);
  ASSERT_NE(PlayerRecord.MoveMode, MoveModeGround);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_NE(PlayerRecord.PlayState, 4);
  for (int i = 0; i < 60 && PlayerRecord.PlayState != 4; i++) {
    RunTraceFrame(0);
    EXPECT_EQ(GamePhase, 100);
  }
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

// The boss-rush room: a rush-room code (1002) in the event layer, in the
// view from the first frame, as the rush stage has it.
void AddRushCode(StageDescription &stage) { stage.Events0 = {{1, 2, 1002 * 1000}}; }

// The walled room of the harness with the rush-room code, for the first
// character.
void StartRushRoom(int type, int stage) {
  StageDescription room = FlatStage(20);
  for (int r = 0; r < 12; r++) {
    SetCell(room, r, 0, '#');
    SetCell(room, r, 19, '#');
  }
  room.ObjectCells = {{9, 12, type}};
  AddRushCode(room);
  SetTraceFixtureWriter(WriteTalkFixtures);
  ASSERT_GT(StartTraceStage(room, stage), 0);
  SetTraceFixtureWriter(nullptr);
}

struct RushCase {
  int Type, Stage;
  int ExpectedPhase;  // after the frame at phase 100
};

// Bosses the second character's shots beat in the rush room (the mirror
// boss is hers; her sword beats the bomb boss, where the first character's
// fight keys fall with it at 5 hit points): the ending's warp-out sets phase
// 100, and the next frame returns to play.
TEST_F(BossEventTest, InTheRushRoomPlayResumesForBossesBelowTwelveThousandOrExactly12600) {
  for (RushCase c : {RushCase{10300, 3, 0}, RushCase{12600, 6, 0}}) {
    SCOPED_TRACE(c.Type);
    // The mirror boss's map row puts its feet on the floor after its drop.
    ASSERT_NO_FATAL_FAILURE(
        StartSecondCharacterBossRoom(c.Type, c.Stage, false, WriteTalkFixtures, 12, c.Type == 12600 ? 8 : 9, AddRushCode));
    ASSERT_EQ(BossRushRoom, 1);
    int s = WaitForBossFight(c.Type);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(WearDownTo(s, 0, 8000));
    ASSERT_TRUE(RunUntil([] { return GamePhase == 100; }, 200));
    RunTraceFrame(0);
    EXPECT_EQ(GamePhase, c.ExpectedPhase);
    EXPECT_EQ(PlayerRecord.PlayState, 0);
    EXPECT_EQ(PlayerRecord.BossEventActive, 0);
    ResetBossGlobals();
    EndBossRoom();
  }
}

// Phase 100 and the boss event by hand, in a running rush room once the
// fight has begun: the fight keys beat no boss of these types, so no fight
// here reaches phase 100. The final machine (12100, from 12000 up and not
// 12600) outlasts them untouched: the player's life runs out on frame 1673
// of the fight with the machine at 28 hit points. Below 12000 the fortress
// bosses outlast them likewise: the glass boss (11400) is at 24 hit points
// when the life runs out on frame 439.
TEST_F(BossEventTest, InTheRushRoomTheCountdownRunsOnFrom12000AndPlayResumesBelowIt) {
  for (RushCase c : {RushCase{12100, 16, 101}, RushCase{11400, 14, 0}}) {
    SCOPED_TRACE(c.Type);
    ASSERT_NO_FATAL_FAILURE(StartRushRoom(c.Type, c.Stage));
    ASSERT_EQ(BossRushRoom, 1);
    ASSERT_GE(WaitForBossFight(c.Type), 0);
    ASSERT_EQ(GamePhase, 50);
    GamePhase = 100;
    PlayerRecord.BossEventActive = 1;
    RunTraceFrame(0);
    EXPECT_EQ(GamePhase, c.ExpectedPhase);
    ResetBossGlobals();
    EndBossRoom();
  }
}

// The talking ending in story mode (its talk answered by jump presses) ends
// in the warp-out, which sets phase 100; the next frame jumps to 210 and
// counts on to 211.
TEST_F(BossEventTest, StoryModeJumpsTo210BelowType11000AndTheFadesGoOneAtATime) {
  ASSERT_GE(BeatBombBoss(1, true), 0);
  for (int i = 0; i < 3000 && GamePhase != 100; i++) RunTraceFrame(i % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
  ASSERT_EQ(GamePhase, 100);
  // White levels by hand: no boss that jumps to 210 (types below 11000)
  // raises either white level in its fight or ending, and none leaves both
  // raised at once, so the order of the two fades is met only with levels
  // set here.
  WhiteFlashA = 0.015f;
  WhiteFlashC = 0.5f;
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 211);
  EXPECT_FLOAT_EQ(WhiteFlashA, 0.015f - 0.01f);
  EXPECT_FLOAT_EQ(WhiteFlashC, 0.5f);
  RunTraceFrame(0);
  EXPECT_EQ(WhiteFlashA, 0.0f);  // below 0 becomes 0
  EXPECT_FLOAT_EQ(WhiteFlashC, 0.5f);
  RunTraceFrame(0);
  EXPECT_FLOAT_EQ(WhiteFlashC, 0.5f - 0.01f);
  std::vector<int> phases = Phases(49);
  EXPECT_EQ(phases[45], 259 - 0);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

// A unit test of the hold's turn inside a running boss room: the game sets
// no phase from 11 to 19 (the boss's set-up sets 10, its entrance 20 and
// 30), and the turn happens only below 20 in the calls of phases 11 and up,
// so phase 15 and the places are set here and the step is called directly.
// The bomb boss is 96 wide: its centre is X + 48.
TEST_F(BossEventTest, TheHoldTurnsThePlayerToTheBossByIntegerHalves) {
  StartBossRoom(10300, 1, false, nullptr);
  int boss = WaitForBossFight(10300);
  ASSERT_GE(boss, 0);
  ASSERT_EQ(EnemyTable[boss].Width, 96);
  ASSERT_EQ(PlayerRecord.Width, 96);
  ASSERT_EQ(Camera.X, 0.0);
  GamePhase = 15;
  struct Case {
    int BossX;
    double PlayerX;
    int Facing;
  } cases[] = {
      // player centre (int)(X + 48) against boss centre X + 48
      {400, 399.0, 1},   // 447 < 448
      {400, 400.0, 0},   // 448 < 448 fails
      {400, 399.9, 1},   // (int)447.9 = 447
      {-100, 300.0, 1},  // wholly left of the view: -100 + 96 + 0 <= 0
  };
  for (const Case &c : cases) {
    EnemyTable[boss].X = c.BossX;
    // Placed by hand: the hold's step is called directly at sub-pixel x on
    // either side of the boss's centre, which no walk reaches exactly.
    PlayerRecord.X = c.PlayerX;
    PlayerRecord.Facing = 1 - c.Facing;
    StepBossEvent(1);
    EXPECT_EQ(PlayerRecord.Facing, c.Facing) << c.BossX << " " << c.PlayerX;
  }
}

}  // namespace
}  // namespace boss_event_test

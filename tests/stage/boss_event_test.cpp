// The boss encounter through real frames: the hold, the music lead-in, the
// gauge fill, the defeat flashes and the countdown to the stage clear.
#include "boss_test_util.h"

#include <algorithm>

#include "frame/character_mode.h"
#include "frame/input.h"

namespace {

class BossEventTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBossGlobals();
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
    SetTraceCharacterMode(0);
  }
  int Start(int stageNumber, int bossType) {
    EXPECT_GT(StartTraceStage(FlatStage(), stageNumber), 0);
    PlacePlayer(100, StandingY, MoveModeGround);
    int s = MakeBoss(bossType, 400);
    StartBossFight(s, 1, 10, 0, 0.65, 1);
    return s;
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
};

TEST_F(BossEventTest, PhaseTenWaitsForTheGroundThenTheLeadInLastsFiftyOneFrames) {
  Start(1, 10300);
  ASSERT_EQ(GamePhase, 10);
  // The player drops in from high up: the phase waits while airborne.
  PlacePlayer(100, 150, MoveModeFalling);
  int airborne = 0;
  while (PlayerRecord.MoveMode != MoveModeGround && airborne < 60) {
    RunTraceFrame(0);
    if (PlayerRecord.MoveMode != MoveModeGround) {
      EXPECT_EQ(GamePhase, 10);
      airborne++;
    }
  }
  ASSERT_GT(airborne, 3);
  // The landing frame moves the phase on (or the next one, when the landing
  // came after the boss event's step).
  if (GamePhase == 10) RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 20);
  EXPECT_EQ(PlayerRecord.Invincible, 1);
  // 20 waits for the boss's entrance.
  EXPECT_EQ(Phases(3), (std::vector<int>{20, 20, 20}));
  GamePhase = 30;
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

TEST_F(BossEventTest, TheGaugeTicksTwentyNineTimesAndTheFightStartsOnTheEightyFourthFrame) {
  SetTraceFixtureWriter(WriteLifeSound);
  Start(1, 10300);
  ASSERT_GE(SoundLife, 0);
  RunTraceFrame(0);
  ASSERT_EQ(GamePhase, 20);
  GamePhase = 40;
  std::vector<int> tickFrames, ticks;
  int fightFrame = 0;
  for (int frame = 1; frame <= 90 && fightFrame == 0; frame++) {
    MarkSound(SoundLife);
    RunTraceFrame(0);
    if (SoundStarted(SoundLife)) tickFrames.push_back(frame);
    ticks.push_back(BossGaugeTicks);
    if (GamePhase == 50) fightFrame = frame;
  }
  EXPECT_EQ(fightFrame, 84);
  // A tick on the first frame, then on every third: frames 1, 3, 6, ..., 84.
  std::vector<int> expected = {1};
  for (int n = 2; n <= 29; n++) expected.push_back(3 * (n - 1));
  EXPECT_EQ(tickFrames, expected);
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
  WriteMarkedSoundFile("data/voice/001_29.wav");
  WriteMarkedSoundFile("data/voice/001_30.wav");
  WriteMarkedSoundFile("data/voice/006_41.wav");
}

// The voice is the player's voice table entry 29 (the index kept in mode 1
// too), never entry 28; only on stage 2 and only outside mode 1.
TEST_F(BossEventTest, OnStageTwoTheTenthTickBringsThePlayersVoice) {
  struct Case {
    int Stage, Mode;
    bool Voice;
  } cases[] = {{2, 0, true}, {3, 0, false}, {2, 1, false}};
  SetTraceFixtureWriter(WritePlayerVoices);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Stage * 10 + c.Mode);
    SetTraceCharacterMode(c.Mode);
    Start(c.Stage, 10300);
    ASSERT_EQ(CharacterMode, c.Mode);
    ASSERT_GE(PlayerVoices[29], 0);
    ASSERT_GE(PlayerVoices[28], 0);
    RunTraceFrame(0);
    GamePhase = 40;
    std::vector<int> voiceFrames;
    bool entry28 = false;
    for (int frame = 1; frame <= 30; frame++) {
      MarkSound(PlayerVoices[29]);
      MarkSound(PlayerVoices[28]);
      RunTraceFrame(0);
      if (SoundStarted(PlayerVoices[29])) voiceFrames.push_back(frame);
      entry28 = entry28 || SoundStarted(PlayerVoices[28]);
    }
    // Tick 10 comes on frame 3 * 9 = 27.
    if (c.Voice) { EXPECT_EQ(voiceFrames, (std::vector<int>{27})); }
    else EXPECT_TRUE(voiceFrames.empty());
    EXPECT_FALSE(entry28);
    ResetBossGlobals();
    StopTraceStage();
  }
}

TEST_F(BossEventTest, ADefeatFlashesTwiceEndsAfterTheTalkingPoseAndClearsOneHundredSixtyFramesLater) {
  int boss = Start(1, 10300);
  RunTraceFrame(0);
  GamePhase = 50;
  PlayerRecord.BossEventActive = 0;
  // Hit points by hand: the pinch without the fight that wears it down first
  // (the pinch and its voice draw come before the defeat).
  EnemyTable[boss].HitPoints = 5;
  RunTraceFrame(0);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  uint32_t ordinaryDraws = RandomDrawCount - before;
  // The boss's defeat as the common update sets it, by hand: the defeat
  // without the fight that wears it down first.
  EnemyTable[boss].HitPoints = 0;
  EnemyTable[boss].StateTimer = 0;
  GamePhase = 98;
  PlayerRecord.BossEventActive = 1;
  uint32_t drawsBefore = RandomDrawCount;
  RunTraceFrame(0);
  // 98 -> 99 at the event step; the ending's first frame: pose and one voice draw.
  EXPECT_EQ(GamePhase, 99);
  EXPECT_EQ(ScreenFlashRequest, 0);  // the first flash was drawn this frame
  EXPECT_EQ(EnemyTable[boss].State, 411);
  EXPECT_EQ(RandomDrawCount - drawsBefore, ordinaryDraws + 1);
  EXPECT_EQ(BossDefeatedFlag[1], 1);
  // Stage 1 flashes blue over the whole screen: once on the defeat frame
  // (checked above through the request) and again when the counter is 10,
  // i.e. on the eleventh phase-99 frame.
  std::vector<int> flashFrames;
  int frame = 1;
  while (GamePhase == 99 && frame < 80) {
    RunTraceFrame(0);
    frame++;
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

TEST_F(BossEventTest, OnStageSeventeenTheClearWaitsForTheGroundWithoutRaisingThePhase) {
  Start(17, 10300);
  RunTraceFrame(0);
  GamePhase = 100;
  PlayerRecord.BossEventActive = 1;
  PlacePlayer(100, 150, MoveModeFalling);
  RunTraceFrame(0);
  EXPECT_EQ(GamePhase, 100);
  EXPECT_NE(PlayerRecord.PlayState, 4);
  for (int i = 0; i < 60 && PlayerRecord.PlayState != 4; i++) {
    RunTraceFrame(0);
    EXPECT_EQ(GamePhase, 100);
  }
  EXPECT_EQ(PlayerRecord.PlayState, 4);
}

struct RushCase {
  int Type;
  int ExpectedPhase;  // after the frame at phase 100
};

TEST_F(BossEventTest, InTheRushRoomPlayResumesForBossesBelowTwelveThousandOrExactly12600) {
  for (RushCase c : {RushCase{10300, 0}, RushCase{12600, 0}, RushCase{12000, 101}, RushCase{11000, 0}}) {
    Start(1, c.Type);
    RunTraceFrame(0);
    BossRushRoom = 1;
    GamePhase = 100;
    PlayerRecord.BossEventActive = 1;
    RunTraceFrame(0);
    EXPECT_EQ(GamePhase, c.ExpectedPhase) << c.Type;
    ResetBossGlobals();
    StopTraceStage();
  }
}

TEST_F(BossEventTest, StoryModeJumpsTo210BelowType11000AndTheFadesGoOneAtATime) {
  Start(1, 10300);
  RunTraceFrame(0);
  StoryMode = 1;
  WhiteFlashA = 0.015f;
  WhiteFlashC = 0.5f;
  GamePhase = 100;
  PlayerRecord.BossEventActive = 1;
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

TEST_F(BossEventTest, TheHoldTurnsThePlayerToTheBossByIntegerHalves) {
  int boss = Start(1, 10300);
  RunTraceFrame(0);
  GamePhase = 15;
  struct Case {
    int BossX;
    double PlayerX;
    int Facing;
  } cases[] = {
      // player centre (int)(X + 48) against boss centre X + 32
      {400, 383.0, 1},   // 431 < 432
      {400, 384.0, 0},   // 432 < 432 fails
      {400, 383.9, 1},   // (int)431.9 = 431
      {-80, 300.0, 1},   // wholly left of the view: -80 + 64 + 0 <= 0
  };
  for (const Case &c : cases) {
    EnemyTable[boss].X = c.BossX;
    PlayerRecord.X = c.PlayerX;
    PlayerRecord.Facing = 1 - c.Facing;
    StepBossEvent(1);
    EXPECT_EQ(PlayerRecord.Facing, c.Facing) << c.BossX << " " << c.PlayerX;
  }
}

}  // namespace

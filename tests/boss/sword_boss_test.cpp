// The sword boss (10600) met through the real main loop: its flash and
// fade-in out of the darkened screen, its fight against a player who
// stands, jumps and fires weapon 0, its ending in death rings and, in story
// mode, the after-fight scene with its visitor (10650); its absence for the
// second character, its victory pose and a replayed fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "boss_fight_harness.h"
#include "enemy/enemy_dispatch.h"
#include "frame/sound.h"
#include "tools/sound_fixtures.h"

namespace sword_boss_test {
namespace {

using namespace boss_harness;

// The intro talk that only pages, and the after-fight talk that raises flag
// 0, waits for the visitor's arrival (50), raises flag 1 and waits for the
// boss to be gone (51).
void WriteSwordTalks() {
  WriteTalkFixtures();
  // The pinch jump's three voices (006_19..006_21), so that a test can tell them apart.
  std::filesystem::create_directories("data/voice");
  for (const char *voice : {"data/voice/006_19.wav", "data/voice/006_20.wav", "data/voice/006_21.wav"})
    WriteWavFixture(voice, 22050, 1, 16, MakeLevelSamples(22050, 0.1f));
  WriteFixtureFile("data/scenario/talk.txt", "*グローラボス前 あ @c @end\n" + TalkScriptText() +
                                                 "*グローラ戦闘後 あ @flag 0 1 @stop 50 = 1 い @c @flag 1 1 "
                                                 "@stop 51 = 1 @end\n");
}

class SwordBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    SwitchCharacterMode(0, CharacterMode);
    Darkness = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  void Start(bool story = false, int column = 12) {
    StartBossRoom(10600, 6, story, WriteSwordTalks, column);
  }
};

TEST_F(SwordBossTest, FlashesFadesInOutOfTheDarkAndHandsOver) {
  Start();
  Darkness = 0.8f;
  ASSERT_TRUE(RunUntil([] { return FindType(10600) >= 0 && EnemyTable[FindType(10600)].State != 0; }, 300));
  int s = FindType(10600);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.DrawMode, 1);
  EXPECT_EQ(e.BlendParam, 0.0f);
  std::vector<int> states{e.State};
  float lowest = 1;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
    if (e.State == 11) {
      EXPECT_LE(Darkness, std::max(0.0f, 1.0f - e.BlendParam) + 1e-6f);
      lowest = std::min(lowest, Darkness);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{36, 10, 11, 6, 400, 1}));
  EXPECT_EQ(e.DrawMode, 0);
  EXPECT_EQ(e.BlendParam, 1.0f);
  EXPECT_EQ(Darkness, 0.0f);
}

TEST_F(SwordBossTest, TheSecondCharacterNeverMeetsIt) {
  StartSecondCharacterBossRoom(10600, 6, false, nullptr, 40);
  for (int i = 0; i < 300; i++) {
    RunTraceFrame(KeyRightBit);
    ASSERT_EQ(FindType(10600), -1) << i;
  }
  EXPECT_EQ(BossSlotIndex, -1);
  EXPECT_EQ(GamePhase, 0);
}

TEST_F(SwordBossTest, IsBeatenToTheWeaponGetInDeathRingsOrAfterItsVisitorScene) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    Start(story);
    int s = WaitForBossFight(10600);
    ASSERT_EQ(GamePhase, 50);
    bool visitor = false;
    // Won on the player's own life by the rapid keys: the weapon get after
    // 747 frames, or 785 in story mode (lowest life 24 in both).
    std::vector<int> states =
        FightToWeaponGet(s, RapidFightKeysTowards, [&] { visitor = visitor || FindType(10650) >= 0; });
    EXPECT_EQ(CurrentScene, 14);
    EXPECT_EQ(BossDefeatedFlag[4], 1);
    EXPECT_TRUE(Contains(states, 2));
    EXPECT_TRUE(Contains(states, 411));
    EXPECT_EQ(visitor, story);
    if (story) {
      for (int st : {412, 413, 414, 415, 416, 417, 305}) EXPECT_TRUE(Contains(states, st)) << st;
      EXPECT_EQ(TalkFlags[50], 1);
      EXPECT_EQ(TalkFlags[51], 1);
    } else {
      EXPECT_TRUE(Contains(states, 9));
    }
    StopTraceStage();
  }
}

TEST_F(SwordBossTest, AFightReplaysAndALostOneEndsInTheVictoryPose) {
  auto record = [this] { return RecordFight([this] { Start(); }, 1500); };
  std::vector<TraceFrame> first = record();
  StopTraceStage();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrace(first, second));
  int s = FindType(10600);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([] { return GamePhase == 50; }, 1500));
  // The player stands without a button until its life runs out.
  ASSERT_TRUE(RunUntil([] { return PlayerRecord.Life <= 0; }, 5000));
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 61; }, 400));
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 1);
}

// Fights on in the stand, slash and leap (keys idle, life kept) until
// done(); false when it never came.
template <class F> bool FightUntil(F done, int limit) {
  return RunUntilAlive(done, limit, 0);
}

// A blade line as it was thrown: kind, direction and its centre where the
// boss placed it (screen x, world y) - the shot has made its first move.
struct BladeLine {
  int Timer, Kind, Direction, ScreenX, WorldY;
  bool operator==(const BladeLine &o) const {
    return Timer == o.Timer && Kind == o.Kind && Direction == o.Direction && ScreenX == o.ScreenX && WorldY == o.WorldY;
  }
};
std::ostream &operator<<(std::ostream &out, const BladeLine &b) {
  return out << "{t " << b.Timer << " kind " << b.Kind << " dir " << b.Direction << " x " << b.ScreenX << " y "
             << b.WorldY << "}";
}

std::set<int> LiveBladeLines() {
  std::set<int> live;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind >= 620 && EnemyShotTable[i].Kind <= 623) live.insert(i);
  return live;
}

// In the pinch the boss jumps, hangs from timer 2 and throws its seven
// blade lines at timers 20 to 50 (lines 620 across, 621 and 622 from the
// view's top, 623 from its bottom), falls from timer 20 and throws a last
// 620 on landing, then stands again. sx, sy: the boss's screen position
// when it throws, F its facing.
TEST_F(SwordBossTest, ThePinchJumpThrowsItsBladeLinesAtTheirPlacesAndTimes) {
  Start();
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(WearDownTo(s, 14, 3000));
  ASSERT_TRUE(FightUntil([&] { return e.State == 4; }, 3000));
  std::vector<BladeLine> thrown, expected;
  int hangFrom = -1;
  for (int frame = 0; frame < 200 && e.State == 4; frame++) {
    std::set<int> before = LiveBladeLines();
    int t = e.StateTimer, f = e.Facing, cameraX = (int)Camera.X;  // the view as the boss throws
    int sx = e.X + cameraX, sy = e.Y + Camera.Y, y = e.Y, width = e.Width;
    int top = -Camera.Y, bottom = 479 - Camera.Y;
    bool landing = e.Airborne == 0 && e.Flying == 0 && t > 2;
    RunTraceFrame(0);
    if (t == 1 && e.StateTimer == 2) hangFrom = frame;  // hanging: the timer runs from 2
    for (int i : LiveBladeLines()) {
      if (before.count(i)) continue;
      const ShotSlot &b = EnemyShotTable[i];
      thrown.push_back({landing ? -1 : t, b.Kind, b.Direction, (int)(b.X + b.Width / 2 - b.SpeedX) + cameraX,
                        (int)(b.Y + b.Height / 2 - b.SpeedY)});

    }
    switch (t) {
      case 20: expected.push_back({20, 620, f, 960 * (1 - f) - 320 * f, y + 36}); break;
      case 25: expected.push_back({25, 621, f, f ? sx - sy : sx + sy + 112, top}); break;
      case 30: expected.push_back({30, 621, 1 - f, f ? sx + sy + 96 : sx - sy + 16, top}); break;
      case 35: expected.push_back({35, 620, 1 - f, 320 * f - 960 * (1 - f), y + 100}); break;
      case 40: expected.push_back({40, 622, f, sx + 40 + f * (width - 80), top}); break;
      case 45: expected.push_back({45, 623, f, f ? sx - sy + 224 : sx + sy - 128, bottom}); break;
      case 50: expected.push_back({50, 623, 1 - f, f ? sx + sy - 192 : sx - sy + 288, bottom}); break;
      default: break;
    }
    if (landing) expected.push_back({-1, 620, f, 960 * (1 - f) - 320 * f, y + 52});
    if (t == 5) { EXPECT_EQ(e.Flying, 1); }
    if (t == 20) { EXPECT_EQ(e.Flying, 0); }
  }
  EXPECT_GE(hangFrom, 0);
  EXPECT_EQ(e.State, 1);
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(thrown, expected);
}

// The voice of the pinch jump follows its roll: below 34 "006_21" as it
// starts to hang; 34 to 66 "006_19" and above 66 "006_20" at timer 8.
TEST_F(SwordBossTest, ThePinchJumpsVoiceSplitsItsRollAt34And66) {
  Start(true);  // (the room with its fixtures: the talks and the voices)
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  auto playing = [](int entry) { return IsSoundPlayingNow(BossVoices006[entry]) == 1; };
  for (int entry : {18, 19, 20}) ASSERT_NE(BossVoices006[entry], -1) << entry;
  for (int roll : {0, 33, 34, 50, 66, 67, 99}) {
    for (int entry : {18, 19, 20}) StopSound(BossVoices006[entry]);
    e.State = 4;
    e.StateTimer = 1;
    e.SpeedY = -4;
    e.SubCounter = roll;
    UpdateStageBosses(s, 10600, 0, 0);  // starts to hang
    EXPECT_EQ(e.StateTimer, 2) << roll;
    EXPECT_EQ(playing(20), roll < 34) << roll;
    EXPECT_FALSE(playing(18) || playing(19)) << roll;
    e.StateTimer = 8;
    UpdateStageBosses(s, 10600, 0, 0);
    EXPECT_EQ(playing(19), roll > 66) << roll;
    EXPECT_EQ(playing(18), roll > 33 && roll <= 66) << roll;
  }
  for (int entry : {18, 19, 20}) StopSound(BossVoices006[entry]);
}

// A back-step from a fresh stand: the stand's choice on its timer 21 draws
// the next walk's length (2), the back-step roll (100, below 40 steps back)
// and the step's count (2, plus 1). The generator is reseeded just before
// the choice, and the boss's three draws are that frame's first: seed 2
// draws 0, 27, 0 (a step of count 1, SubCounter 10). On landing the timer
// goes back to 10 and the boss stands still, then chooses again 11 frames
// later; reseeded with 1 (draws 1, 93) it walks: pose 1, 5 pixels a frame,
// SubCounter 20 and the walk rule's count-down to 19 in the same frame. The stand counts its timer before its steps, so the landing
// frame leaves it at 10 and the 11th frame after reads 21.
TEST_F(SwordBossTest, ABackStepLandsAndTheBossChoosesAgainElevenFramesLater) {
  Start();
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(FightUntil([&] {
    return e.State == 1 && e.StateTimer == 20 && BackstepCount == 0;
  }, 3000));
  SeedRandom(2);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_EQ(RandomDrawCount - before, 3u);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(BackstepCount, 1);
  EXPECT_EQ(e.SubCounter, 10);
  EXPECT_EQ(e.SpeedY, -4 + 0.65);  // moved once after the step's -4
  EXPECT_EQ(e.Pose, 3);
  EXPECT_EQ(e.Frame, 1);
  EXPECT_EQ(std::fabs(e.SpeedX), 6);
  ASSERT_TRUE(FightUntil([&] { return BackstepCount == 0; }, 200));
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.StateTimer, 10);  // counted first, then set to 10 on landing
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 0);
  for (int i = 1; i <= 10; i++) {
    RunTraceFrame(0);
    ASSERT_EQ(e.State, 1) << i;
    ASSERT_EQ(e.Pose, 0) << i;
    ASSERT_EQ(e.SpeedX, 0) << i;
  }
  SeedRandom(1);
  before = RandomDrawCount;
  RunTraceFrame(0);  // the 11th frame: timer 21, the choice
  EXPECT_EQ(RandomDrawCount - before, 2u);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.StateTimer, 21);
  EXPECT_EQ(e.SubCounter, 19);  // 20, counted down once by the walk rule the same frame
  EXPECT_EQ(BackstepCount, 0);
  // The walk: pose 1, 5 pixels a frame.
  EXPECT_EQ(e.Pose, 1);
  EXPECT_EQ(std::fabs(e.SpeedX), 5);
}

// The combo roll comes only after the first two slashes of a stand
// (one draw each, below 50 at full hit points); a third slash makes no
// roll, so a fourth never comes. Reseeded with 2 before each roll (its
// first draw is 39), both rolls flag the combo: three slashes, the
// timer back to 0 at 40 after the first two, the stand over after 49.
TEST_F(SwordBossTest, TheComboRollsForTwoSlashesAndStopsAtTheThird) {
  Start();
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(FightUntil([&] {
    return e.State == 2 && e.StateTimer == 0;
  }, 3000));
  std::vector<int> slashes;  // SubCounter after each slash's timer 19
  int restarts = 0;
  for (int frame = 0; frame < 200 && e.State == 2; frame++) {
    bool roll = e.StateTimer == 18;
    if (roll) SeedRandom(2);
    int timer = e.StateTimer;
    uint32_t before = RandomDrawCount;
    RunTraceFrame(0);
    if (roll) {
      slashes.push_back(e.SubCounter);
      EXPECT_EQ(RandomDrawCount - before, e.SubCounter <= 2 ? 1u : 0u) << e.SubCounter;
      EXPECT_EQ(SlashComboFlag, e.SubCounter <= 2 ? 1 : 0) << e.SubCounter;
    }
    if (e.State == 2 && timer == 39 && e.StateTimer == 0) restarts++;
  }
  EXPECT_EQ(slashes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(restarts, 2);
  EXPECT_NE(e.State, 2);
  EXPECT_EQ(e.SubCounter, 0);
  for (int made : {0, 1, 2}) {
    e.State = 2;
    e.StateTimer = 18;
    e.SubCounter = made;
    SlashComboFlag = 0;
    uint32_t before = RandomDrawCount;
    UpdateStageBosses(s, 10600, 0, 0);  // timer 19: the slash's shot and the roll
    EXPECT_EQ(e.StateTimer, 19);
    EXPECT_EQ(e.SubCounter, made + 1);
    EXPECT_EQ(RandomDrawCount - before, made < 2 ? 1u : 0u) << made;
    if (made == 2) { EXPECT_EQ(SlashComboFlag, 0); }
  }
  // A flagged combo restarts the slash at timer 40; without it the stand ends after 49.
  e.StateTimer = 39;
  SlashComboFlag = 1;
  UpdateStageBosses(s, 10600, 0, 0);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(SlashComboFlag, 0);
  EXPECT_EQ(e.State, 2);
}

// Beaten while it hangs in its pinch jump (story mode), the boss stays in the
// air through its after-fight scene and warps away from there: 16 pixels up
// a frame from timer 10 of state 416.
TEST_F(SwordBossTest, BeatenWhileHangingItStaysInTheAirAndWarpsAwayFromThere) {
  Start(true);
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  EnemySlot &e = EnemyTable[s];
  // The fight wears it down past its pinch to within one shot (4) of the
  // end, then holds its fire until the boss hangs in its pinch jump.
  ASSERT_TRUE(WearDownTo(s, 4, 5000));
  ASSERT_GT(e.HitPoints, 0);
  ASSERT_TRUE(FightUntil([&] { return e.State == 4 && e.StateTimer == 5; }, 3000));
  ASSERT_EQ(e.Flying, 1);
  int y = e.Y;
  double precise = e.PreciseY;
  // The last hit points go to a shot on its box.
  ClearPlayerShots();
  MakePlayerShot(0, 0, e.X + 40, e.Y + 60, 4, 0, 0);
  int held = 0;
  for (int frame = 0; frame < 3000 && e.State != 416; frame++) {
    RunTraceFrame(frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u);
    ASSERT_EQ(e.Y, y) << frame;
    ASSERT_EQ(e.PreciseY, precise) << frame;
    ASSERT_EQ(e.Flying, 1) << frame;
    held++;
  }
  ASSERT_EQ(e.State, 416);
  EXPECT_GE(held, 40);
  for (int frame = 0; frame < 40 && e.State == 416; frame++) {
    int t = e.StateTimer;
    double before = e.PreciseY;
    RunTraceFrame(0);
    if (t < 10) {
      EXPECT_EQ(e.PreciseY, before) << t;
    } else if (e.State == 416) {
      EXPECT_EQ(e.PreciseY, before - 16) << t;
    }
  }
  EXPECT_EQ(e.State, 417);
}

}  // namespace
}  // namespace sword_boss_test

// Hand-overs that end a state on its last counted frame, met through the
// main loop: the landing crouch of the bosses and visitors that drop in
// (eight frames from the landing frame L, the next state first running on
// L + 8), the time-stop boss's 14 turning frames before its knife fan, and
// the warp boss, which looks at the player only in the states that test
// him, so a death during its hidden travel is answered when it reappears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_globals.h"
#include "support/headless.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "boss_fight_harness.h"

namespace landing_turn_test {
namespace {

using namespace boss_harness;

int LiveEffects(int kind) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == kind;
  return n;
}

// Runs frames until one ends with the slot in `state` and a new landing
// flash (effect 7) on screen: that frame is the landing frame L.
bool RunToLanding(const EnemySlot &e, int state, int limit, unsigned (*keys)(int) = nullptr) {
  for (int frame = 0; frame < limit; frame++) {
    int before = LiveEffects(7);
    if (PlayerRecord.Life <= 0) ADD_FAILURE() << "the player's life ran out";  // nothing tops it up
    RunTraceFrame(keys != nullptr ? keys(frame) : 0u);
    if (e.State == state && LiveEffects(7) > before) return true;
  }
  return false;
}

class LandingTurnTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BossRushRoom = 0;
    WorldStopFlag = 0;
    EndBossRoom();
  }
};

// The bomb boss outside story mode: the crouch shows frame 1 on L..L+3 and
// frame 2 on L+4..L+6; on L+7 the intro takes over with pose 0 frame 0; its
// first frame, L+8, shows pose 1 frame 0 and leaves its timer at 1.
TEST_F(LandingTurnTest, TheBombBossCrouchesEightFramesAndItsIntroFirstRunsOnLPlus8) {
  StartBossRoom(10300, 3, false, WriteTalkFixtures);
  ASSERT_TRUE(RunUntil([] { return FindType(10300) >= 0; }, 300));
  const EnemySlot &e = EnemyTable[FindType(10300)];
  ASSERT_TRUE(RunToLanding(e, 6, 1500));  // L
  EXPECT_EQ(e.Frame, 1);
  for (int k = 1; k <= 6; k++) {
    RunTraceFrame(0);  // L + k
    EXPECT_EQ(e.State, 6) << k;
    EXPECT_EQ(e.Frame, k <= 3 ? 1 : 2) << k;
  }
  RunTraceFrame(0);  // L + 7
  EXPECT_EQ(e.State, 400);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 0);
  RunTraceFrame(0);  // L + 8
  EXPECT_EQ(e.State, 400);
  EXPECT_EQ(e.StateTimer, 1);
  EXPECT_EQ(e.Pose, 1);
  EXPECT_EQ(e.Frame, 0);
}

// The ink boss hands over to its token state on L+7 without a pose (the
// crouch's last picture, frame 2, stays); the token appears on L+8.
TEST_F(LandingTurnTest, TheInkBossesTokenFirstExistsAfterLPlus8) {
  StartBossRoom(10900, 9, false, WriteTalkFixtures);
  ASSERT_TRUE(RunUntil([] { return FindType(10900) >= 0; }, 300));
  const EnemySlot &e = EnemyTable[FindType(10900)];
  ASSERT_TRUE(RunToLanding(e, 11, 1500));  // L
  for (int k = 1; k <= 6; k++) {
    RunTraceFrame(0);
    EXPECT_EQ(e.State, 11) << k;
  }
  RunTraceFrame(0);  // L + 7
  EXPECT_EQ(e.State, 6);
  EXPECT_EQ(e.Frame, 2);
  EXPECT_EQ(e.Flying, 0);
  EXPECT_EQ(FindType(10910), -1);
  RunTraceFrame(0);  // L + 8
  EXPECT_GE(FindType(10910), 0);
}

// The sword boss beaten in story mode: its visitor drops in while the talk
// waits for flag 50, which the visitor raises on L+7 with pose 0 frame 0.
void WriteSwordVisitorTalks() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", "*グローラボス前 あ @c @end\n" + TalkScriptText() +
                                                 "*グローラ戦闘後 あ @flag 0 1 @stop 50 = 1 い @c @flag 1 1 "
                                                 "@stop 51 = 1 @end\n");
}

TEST_F(LandingTurnTest, TheSwordBossesVisitorRaisesFlag50OnLPlus7) {
  StartBossRoom(10600, 6, true, WriteSwordVisitorTalks);
  int s = WaitForBossFight(10600);
  ASSERT_EQ(GamePhase, 50);
  const EnemySlot &boss = EnemyTable[s];
  int frame = 0;
  for (; frame < 20000 && FindType(10650) < 0; frame++) {
    if (PlayerRecord.Life <= 0) ADD_FAILURE() << "the player's life ran out";  // nothing tops it up
    RunTraceFrame(boss.State >= 411 ? (frame % 8 == 0 ? (unsigned)KeyJumpBit : 0u) : FightKeys(frame));
  }
  ASSERT_GE(FindType(10650), 0);
  const EnemySlot &v = EnemyTable[FindType(10650)];
  ASSERT_TRUE(RunToLanding(v, 11, 300));  // L
  for (int k = 1; k <= 6; k++) {
    RunTraceFrame(0);
    EXPECT_EQ(v.State, 11) << k;
    EXPECT_EQ(v.Frame, k <= 3 ? 1 : 2) << k;
    EXPECT_EQ(TalkFlags[50], 0) << k;
  }
  RunTraceFrame(0);  // L + 7
  EXPECT_EQ(v.State, 1);
  EXPECT_EQ(TalkFlags[50], 1);
  EXPECT_EQ(v.Pose, 0);
  EXPECT_EQ(v.Frame, 0);
}

// The time-stop boss's walk: on S1, the first frame it stands, it faces the
// player and turns; the 14th turning frame, S14, hands over to the knife fan
// (state 2, timer 0); S15 is the fan's first frame, with its voice and a
// knife drawn at random.
int KnivesLive() {
  int n = 0;
  for (const ShotSlot &shot : EnemyShotTable) n += shot.FreeFlag == 0 && shot.Kind >= 700 && shot.Kind <= 704;
  return n;
}

TEST_F(LandingTurnTest, TheTimeStopBossTurnsFourteenFramesAndThrowsOnTheFifteenth) {
  StartBossRoom(10700, 7, false, WriteTalkFixtures);
  ASSERT_TRUE(RunUntil([] { return FindType(10700) >= 0; }, 300));
  const EnemySlot &e = EnemyTable[FindType(10700)];
  ASSERT_TRUE(RunUntilAlive([&] { return GamePhase == 50; }, 2000));
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 5 && e.Pose == 4; }, 3000));  // after S1
  for (int k = 2; k <= 13; k++) {
    RunTraceFrame(0);  // S k
    ASSERT_EQ(e.State, 5) << k;
    EXPECT_EQ(e.Pose, 4) << k;
    EXPECT_EQ(e.Frame, ((k - 1) / 5) % 3) << k;
  }
  int knives = KnivesLive();
  RunTraceFrame(0);  // S14
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(e.Pose, 4);
  EXPECT_EQ(e.Frame, 2);
  EXPECT_EQ(KnivesLive(), knives);
  // The fan's first frame draws two numbers: its voice (one of 3) and the
  // knife's kind (one of 5). A third, a redraw (one of 4), would follow only
  // for a 700 right after a 700; but every fan ends with the last kind
  // forgotten (0), so this one cannot redraw, whatever the seed rolls. The
  // boss runs before the shots: the next draw is a knife's in flight (its
  // one-in-five trail, of 100).
  EXPECT_EQ(e.Parent, 0);
  uint32_t draws = RandomDrawCount;
  RunTraceFrame(0);  // S15: the fan's timer 0
  EXPECT_EQ(e.State, 2);
  EXPECT_EQ(e.StateTimer, 1);
  ASSERT_GE(RandomDrawCount - draws, 3u);
  EXPECT_EQ(RandomBoundLog[draws % RandomBoundLogSize], 3);
  EXPECT_EQ(RandomBoundLog[(draws + 1) % RandomBoundLogSize], 5);
  EXPECT_EQ(RandomBoundLog[(draws + 2) % RandomBoundLogSize], 100);
  EXPECT_EQ(KnivesLive(), knives + 1);
}

// The warp boss (first meeting) and a death while it travels hidden (state
// 5). On its first travel, straight after the intro, it has fired nothing
// yet and has had no contact damage since its vanish began, so its own
// blows cannot take the player's life; the room does: spikes two cells high
// at column 8, left of where the player lands. He stands until the travel
// has begun and then walks left into them; his life runs out while the boss
// is still hidden. The hidden
// travel goes on to its end (at most 32 frames: the distance is below 96 at
// 3 a frame), state 11 runs its 15 frames visible, and state 2's first
// frame, which tests the player, enters the victory state 8 instead of
// acting: no GetRandom(3) of the volleys. The victory pose is never hidden.
TEST_F(LandingTurnTest, TheWarpBossAnswersADeathDuringItsTravelOnlyWhenItReappears) {
  StageDescription stage = FlatStage(60);
  SetCell(stage, 10, 8, 'X');
  SetCell(stage, 11, 8, 'X');
  stage.ObjectCells = {{9, 12, 10200}};
  ASSERT_GT(StartTraceStage(stage, 1), 0);
  ASSERT_TRUE(RunUntil([] { return FindType(10200) >= 0; }, 200));
  const EnemySlot &e = EnemyTable[FindType(10200)];
  ASSERT_TRUE(RunUntilAlive([&] { return e.State == 5 && e.StateTimer == 1; }, 3000));
  ASSERT_EQ(e.Hidden, 1);
  int travel = 1;
  while (PlayerRecord.Life > 0 && e.State == 5 && travel < 100) {
    RunTraceFrame(KeyLeftBit);
    travel++;
  }
  ASSERT_LE(PlayerRecord.Life, 0);
  ASSERT_EQ(e.State, 5);  // the life ran out during the travel
  ASSERT_EQ(e.Hidden, 1);
  while (e.State == 5 && travel < 100) {
    RunTraceFrame(0);
    travel++;
  }
  EXPECT_LE(travel, 32);
  ASSERT_EQ(e.State, 11);
  int reappear = 0;
  while (e.State == 11 && reappear < 100) {
    RunTraceFrame(0);
    reappear++;
    EXPECT_EQ(e.Hidden, 0) << reappear;
  }
  EXPECT_EQ(reappear, 15);
  ASSERT_EQ(e.State, 2);
  EXPECT_EQ(e.StateTimer, 0);
  uint32_t draws = RandomDrawCount;
  RunTraceFrame(0);  // state 2's first frame
  EXPECT_EQ(e.State, 8);
  EXPECT_EQ(e.StateTimer, 0);
  EXPECT_EQ(RandomDrawCount, draws);
  for (int k = 0; k < 70 && e.State == 8; k++) {
    RunTraceFrame(0);
    EXPECT_EQ(e.Hidden, 0) << k;
  }
}

}  // namespace
}  // namespace landing_turn_test

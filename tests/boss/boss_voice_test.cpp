// Boss voices as a player hears them through the real main loop: which
// victory voice the bomb, dash, sword and time-stop bosses pick over a
// fallen player (by the story flag and the rush room, whatever the story
// mode), and the dash boss's volley and dash voices held back while a voice
// of its set plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "boss/boss_assets.h"
#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/sound.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "scene/talk_fixture.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_globals.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"

namespace boss_voice_test {
namespace {

using namespace boss_harness;

struct VictoryBoss {
  int Type;
  int Stage;
  int VoiceSet;  // the file prefix of its voices
  int *Voices;   // its voice array
  int Weapon;    // the weapon whose owned flag is its story flag
};

const VictoryBoss VictoryBosses[] = {
    {10300, 3, 3, BossVoices003, 3},
    {10400, 4, 4, BossVoices004, 2},
    {10600, 6, 6, BossVoices006, 6},
    {10700, 7, 7, BossVoices007, 5},
};

int VoiceSetToWrite = 0;

void WriteVoice(int set, int file, double seconds) {
  std::filesystem::create_directories("data/voice");
  char name[64];
  std::snprintf(name, sizeof name, "data/voice/%03d_%02d.wav", set, file);
  ASSERT_TRUE(WriteWavFixture(name, 8000, 1, 16, MakeLevelSamples((int)(seconds * 8000), 0.05f)));
}

// The talk fixtures with one short intro talk per boss, its story-flag
// variant too, and the four victory voices of the set being met (files 05
// to 08: entries 4 to 7), three seconds long.
void WriteVictoryFixtures() {
  WriteTalkFixtures();
  std::string script;
  for (const char *name : {"ツォルネ", "トラウ", "グローラ", "ズィヒテ"}) {
    script += std::string("*") + name + "ボス前 あ @c @end\n";
    script += std::string("*") + name + "Bボス前 あ @c @end\n";
  }
  WriteFixtureFile("data/scenario/talk.txt", script + TalkScriptText());
  for (int file = 5; file <= 8; file++) WriteVoice(VoiceSetToWrite, file, 3.0);
}

// The boss room of the harness; in the rush room a rush-room code (1002) in
// the event layer, in the view from the first frame, as the rush stage has.
void StartVictoryRoom(const VictoryBoss &b, bool story, bool rush) {
  StageDescription stage = FlatStage(20);
  for (int r = 0; r < 12; r++) {
    SetCell(stage, r, 0, '#');
    SetCell(stage, r, 19, '#');
  }
  stage.ObjectCells = {{9, 12, b.Type}};
  if (rush) stage.Events0 = {{1, 2, 1002 * 1000}};
  VoiceSetToWrite = b.VoiceSet;
  SetTraceFixtureWriter(WriteVictoryFixtures);
  StoryMode = story ? 1 : 0;
  ASSERT_GT(StartTraceStage(stage, b.Stage), 0);
  SetTraceFixtureWriter(nullptr);
}

bool Playing(const int *voices, int first, int last) {
  for (int entry = first; entry <= last; entry++)
    if (IsSoundPlayingNow(voices[entry])) return true;
  return false;
}

class BossVoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BossRushRoom = 0;
    UnpackProgressFlags(0);
    LoadBossAssets(-1, 0);
    EndBossRoom();
  }
};

// Walks toward the boss in `slot`, without firing or jumping: a player who
// runs into the boss until it takes his life.
unsigned WalkIntoTheBoss(int slot) {
  const EnemySlot &e = EnemyTable[slot];
  double boss = e.X + e.Width / 2;
  double player = PlayerRecord.X + PlayerRecord.Width / 2;
  return boss > player ? (unsigned)KeyRightBit : (unsigned)KeyLeftBit;
}

// One meeting: a boss, story mode, the story flag owned, the rush room.
struct VictoryCase {
  int Boss;  // index in VictoryBosses
  bool Story, Owned, Rush;
};

std::vector<VictoryCase> VictoryCases() {
  std::vector<VictoryCase> cases;
  for (int b = 0; b < 4; b++)
    for (int story = 0; story < 2; story++)
      for (int owned = 0; owned < 2; owned++)
        for (int rush = 0; rush < 2; rush++) cases.push_back({b, story == 1, owned == 1, rush == 1});
  return cases;
}

std::string VictoryCaseName(const testing::TestParamInfo<VictoryCase> &info) {
  const VictoryCase &c = info.param;
  return "Boss" + std::to_string(VictoryBosses[c.Boss].Type) + (c.Story ? "Story" : "Plain") +
         (c.Owned ? "Flag" : "NoFlag") + (c.Rush ? "Rush" : "Stage");
}

// Starts the case's room with its progress flags set as a loaded game sets
// them (the story-mode bit with the weapon's) and plays to the fight;
// returns the boss's slot.
int StartVictoryCase(const VictoryCase &c) {
  const VictoryBoss &b = VictoryBosses[c.Boss];
  StartVictoryRoom(b, c.Story, c.Rush);
  if (testing::Test::HasFatalFailure()) return -1;
  UnpackProgressFlags((c.Owned ? 1 << (b.Weapon - 1) : 0) | (c.Story ? 0x800 : 0));
  return WaitForBossFight(b.Type);
}

class VictoryVoiceTest : public BossVoiceTest, public testing::WithParamInterface<VictoryCase> {};

// Story mode x story flag x rush room, for each of the four bosses: once
// the fight has begun the player walks into the boss until he falls (his
// life runs out after 303 fight frames for the bomb boss, 295 for the dash
// boss, 509 for the sword boss and 385 for the time-stop boss; in the rush
// room after 345, 457, 535 and 385; in either mode, with the flag or
// without: DISABLED_MeasureTheFalls), and the victory voice is one of
// entries 6 and 7 exactly when the flag is owned outside the rush room,
// else one of 4 and 5; story mode plays no part.
TEST_P(VictoryVoiceTest, TheVictoryVoiceFollowsTheStoryFlagOutsideTheRushRoomInAnyMode) {
  const VictoryCase &c = GetParam();
  const VictoryBoss &b = VictoryBosses[c.Boss];
  int s = StartVictoryCase(c);
  ASSERT_GE(s, 0);
  ASSERT_EQ(GamePhase, 50);
  ASSERT_EQ(BossRushRoom, c.Rush ? 1 : 0);
  ASSERT_EQ(StoryMode, c.Story ? 1 : 0);
  ASSERT_FALSE(Playing(b.Voices, 4, 7));
  int frame = 0;
  for (; frame < 2000 && PlayerRecord.Life > 0; frame++) RunTraceFrame(WalkIntoTheBoss(s));
  ASSERT_LE(PlayerRecord.Life, 0);
  ASSERT_FALSE(Playing(b.Voices, 4, 7));
  bool heard = false;
  for (int k = 0; k < 200 && !heard; k++) {
    RunTraceFrame(0);
    heard = Playing(b.Voices, 4, 7);
  }
  ASSERT_TRUE(heard);
  EXPECT_EQ(EnemyTable[s].State, 8);
  bool flagVoice = c.Owned && !c.Rush;
  EXPECT_EQ(Playing(b.Voices, 6, 7), flagVoice);
  EXPECT_EQ(Playing(b.Voices, 4, 5), !flagVoice);
}

INSTANTIATE_TEST_SUITE_P(FourBosses, VictoryVoiceTest, testing::ValuesIn(VictoryCases()), VictoryCaseName);

// The falls of the test above: per boss and room, the fight frames after
// which the player walking into the boss has lost his life, for story mode
// off and on, each without the flag and with it.
const FigureTable FallFigures = {
    {"10300, stage room", "died", {303, 303, 303, 303}}, {"10300, rush room", "died", {345, 345, 345, 345}},
    {"10400, stage room", "died", {295, 295, 295, 295}}, {"10400, rush room", "died", {457, 457, 457, 457}},
    {"10600, stage room", "died", {509, 509, 509, 509}}, {"10600, rush room", "died", {535, 535, 535, 535}},
    {"10700, stage room", "died", {385, 385, 385, 385}}, {"10700, rush room", "died", {385, 385, 385, 385}},
};

TEST_F(BossVoiceTest, DISABLED_MeasureTheFalls) {
  FigureTable measured;
  for (int b = 0; b < 4; b++) {
    for (bool rush : {false, true}) {
      FigureRow row{std::to_string(VictoryBosses[b].Type) + (rush ? ", rush room" : ", stage room"), "died", {}};
      for (bool story : {false, true}) {
        for (bool owned : {false, true}) {
          int s = StartVictoryCase({b, story, owned, rush});
          ASSERT_GE(s, 0);
          FightEnd end = FightToDeath([s](int) { return WalkIntoTheBoss(s); }, 2000);
          if (!end.Died) row.End = "alive";
          row.Figures.push_back(end.Frames);
          BossRushRoom = 0;
          UnpackProgressFlags(0);
          LoadBossAssets(-1, 0);
          EndBossRoom();
        }
      }
      measured.push_back(row);
    }
  }
  ExpectFigures(FallFigures, measured);
}

double IntroSeconds = 0;

// The dash boss's intro voices (entries 0 to 3) IntroSeconds long (none when
// 0), its volley and dash voices (entries 13 to 25) a third of a second.
void WriteDashVoices() {
  if (IntroSeconds > 0)
    for (int file = 1; file <= 4; file++) WriteVoice(4, file, IntroSeconds);
  for (int file = 14; file <= 26; file++) WriteVoice(4, file, 0.33);
}

// The volleys' and the dashes' voices play in voice group 4, the dash boss's
// set: while its intro voice (thirty seconds) still plays, none of them
// starts in 600 frames of the fight (the player standing on the boss's
// floor, so volleys and dashes both come); with no intro voice some do.
TEST_F(BossVoiceTest, TheDashBossStartsNoVolleyOrDashVoiceWhileAVoiceOfItsSetPlays) {
  struct Case {
    double Intro;
    bool FightVoices;
  };
  for (Case c : {Case{30.0, false}, Case{0.0, true}}) {
    SCOPED_TRACE(c.Intro);
    IntroSeconds = c.Intro;
    StartBossRoomWithFixtures(10400, 4, false, WriteDashVoices);
    int s = WaitForBossFight(10400);
    ASSERT_GE(s, 0);
    bool introHeard = Playing(BossVoices004, 0, 3);
    EXPECT_EQ(introHeard, c.Intro > 0);
    int heard = 0;
    std::vector<int> states;
    for (int frame = 0; frame < 600; frame++) {
      // Kept full by hand: the player stands in the fight for its 600 frames,
      // and the test listens to the voices; with nothing topping it up, a
      // still player's life runs out on the 599th of the 600 with either
      // intro (measured by DISABLED_MeasureAStillPlayersLife).
      PlayerRecord.Life = 28;
      RunTraceFrame(0);
      heard += Playing(BossVoices004, 13, 25);
      int state = EnemyTable[s].State;
      if (states.empty() || states.back() != state) states.push_back(state);
      if (c.Intro > 0) { ASSERT_TRUE(Playing(BossVoices004, 0, 3)) << frame; }
    }
    EXPECT_TRUE(Contains(states, 2));
    EXPECT_TRUE(Contains(states, 5));
    EXPECT_EQ(heard > 0, c.FightVoices) << heard;
    LoadBossAssets(-1, 0);
    EndBossRoom();
  }
}

// How long a still player lives in the dash boss's fight with nothing
// topping the life up, for each intro length of the test above: the frames
// after which the life has run out.
const FigureTable StillPlayerFigures = {
    {"intro 30 s", "died", {599}},
    {"no intro", "died", {599}},
};

TEST_F(BossVoiceTest, DISABLED_MeasureAStillPlayersLife) {
  FigureTable measured;
  for (double intro : {30.0, 0.0}) {
    IntroSeconds = intro;
    StartBossRoomWithFixtures(10400, 4, false, WriteDashVoices);
    int s = WaitForBossFight(10400);
    ASSERT_GE(s, 0);
    FightEnd end = FightToDeath(NoButtons, 2000);
    measured.push_back({intro > 0 ? "intro 30 s" : "no intro", end.Outcome(), {(double)end.Frames}});
    LoadBossAssets(-1, 0);
    EndBossRoom();
  }
  ExpectFigures(StillPlayerFigures, measured);
}

}  // namespace
}  // namespace boss_voice_test

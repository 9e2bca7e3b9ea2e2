// The stage bosses 10400 to 10900 entering the boss-rush room through the
// real main loop: the wait above the view, the slow drop to where each was
// placed, the tint fading back, the entrance voice at the boss's lead, and
// the hand-over into its first fight state.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_globals.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"
#include "boss_fight_harness.h"

namespace {

using boss_harness::FindType;
using boss_harness::RunUntil;

struct RushBoss {
  int Type;
  int Stage;
  int VoiceSet;     // the file prefix of its voices, 004 to 009
  int *Voices;      // its voice array
  int Picks;        // BossVoicePick is drawn from 0 .. Picks - 1
  int Lead[4];      // the voice's lead by pick
  int NextState;    // its first fight state
  int Flying;       // Flying once the entrance ends
  int Pose, Frame;  // its entrance picture
  int Lower;        // how far below its cell it lands: 1 for a boss set up
                    // not flying (moved a pixel down) or set a pixel lower
};

// Each boss as its own block passes it to the entrance.
const RushBoss Bosses[] = {
    {10400, 4, 4, BossVoices004, 2, {120, 120}, 2, 1, 3, 4, 0},
    {10500, 5, 5, BossVoices005, 3, {80, 120, 80}, 5, 0, 0, 1, 1},
    {10600, 6, 6, BossVoices006, 2, {120, 80}, 1, 0, 0, 1, 1},
    {10700, 7, 7, BossVoices007, 2, {100, 80}, 2, 0, 4, 2, 1},
    {10800, 8, 8, BossVoices008, 4, {100, 60, 100, 120}, 1, 0, 2, 2, 1},
    {10900, 9, 9, BossVoices009, 3, {80, 80, 80}, 5, 0, 3, 2, 1},
};

int RushVoiceSetToWrite = 0;

// The first four voices of the set being met, short quiet tones.
void WriteVoices() {
  std::filesystem::create_directories("data/voice");
  char name[64];
  for (int n = 1; n <= 4; n++) {
    std::snprintf(name, sizeof name, "data/voice/%03d_%02d.wav", RushVoiceSetToWrite, n);
    WriteWavFixture(name, 22050, 1, 16, MakeLevelSamples(2205, 0.01f));
  }
}

// A play sets the voice's volume again, so a marker volume of 3 set before
// a frame is gone after it when the voice started on that frame.
void MarkVoice(int handle) { SetSoundVolume255(3, handle); }
bool VoiceStarted(int handle) { return GetSoundVolume255(handle) != 3; }

class RushEntranceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BossRushRoom = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    SetTraceFixtureWriter(nullptr);
    StopTraceStage();
  }
};

// Met with every pick of its entrance voice. Placed at row 9 (y 288) of
// column 40, beyond the first view, the boss is set up in the room: state
// 800 with its entrance picture, a 6200 platform, tinted (0.6, 0.6, 1.0),
// waiting just above the view at y -(96 + camera y) with its landing height
// 288 for the dash boss (set up flying) and 289 for the others (set up on
// foot, a pixel down; the curtain and time-stop bosses, set up flying, are
// set a pixel lower in the room). Its timer counts from the
// next frame, the player standing: 1 to 39, and on the 40th standing frame
// it drops at 2 pixels a frame (moved already on that frame) from timer 0
// in 801. At y0 + 2m, past the landing height, the frame's check puts it on
// the landing height: 802 from timer 0, carried. The timer then counts 0 to
// 120 on the 121 frames after the landing: the voice of the pick starts on
// the frame that finds it at 120 - lead (the (121 - lead)th), and the 121st
// hands over: GamePhase 30, its first fight state from timer 0, Flying as
// the boss says, the tint off. The boss event then turns 30 into 35 on the
// next frame, holds 35 for 51 frames, and fills the gauge from 40 on the
// 52nd: 29 ticks, the last 83 frames later, start the fight (50) on the
// 135th frame after the hand-over; the boss waits in its fight state with
// its timer at 0 until then.
TEST_F(RushEntranceTest, EachStageBossDropsInSpeaksAtItsLeadAndStartsTheFight) {
  for (const RushBoss &b : Bosses) {
    for (int pick = 0; pick < b.Picks; pick++) {
      SCOPED_TRACE(testing::Message() << "boss " << b.Type << " pick " << pick);
      StageDescription stage = FlatStage(60);
      stage.ObjectCells = {{9, 40, b.Type}};
      RushVoiceSetToWrite = b.VoiceSet;
      SetTraceFixtureWriter(WriteVoices);
      ASSERT_GT(StartTraceStage(stage, b.Stage), 0);
      SetTraceFixtureWriter(nullptr);
      BossRushRoom = 1;
      ASSERT_TRUE(RunUntil([&] { return FindType(b.Type) >= 0 && EnemyTable[FindType(b.Type)].State != 0; }, 400,
                           KeyRightBit));
      int s = FindType(b.Type);
      const EnemySlot &e = EnemyTable[s];
      ASSERT_EQ(e.State, 800);
      EXPECT_EQ(e.StateTimer, 0);
      EXPECT_EQ(e.Pose, b.Pose);
      EXPECT_EQ(e.Frame, b.Frame);
      EXPECT_GE(FindType(6200), 0);
      EXPECT_EQ(e.SpawnScrollY, 288 + b.Lower);
      int cameraY = (int)Camera.Y;
      int y0 = -(96 + cameraY);
      EXPECT_EQ(e.Y, y0);
      EXPECT_EQ(e.X, (int)(-Camera.PrevX) - 96 + 608);  // the view of the set-up, before it scrolled on
      EXPECT_EQ(e.TintOn, 1);
      EXPECT_EQ(e.TintR, 0.6f);
      EXPECT_EQ(e.TintG, 0.6f);
      EXPECT_EQ(e.TintB, 1.0f);
      EXPECT_EQ(e.Flying, 1);
      EXPECT_EQ(e.Carried, 0);
      EXPECT_EQ(GamePhase, 10);
      // The draw at set-up is replaced by the pick met here.
      ASSERT_LT(BossVoicePick, b.Picks);
      BossVoicePick = pick;
      int voice = b.Voices[pick];
      ASSERT_GE(voice, 0);
      std::vector<int> voiceFrames;
      auto frame = [&] {
        MarkVoice(voice);
        RunTraceFrame(0);
        if (VoiceStarted(voice)) voiceFrames.push_back(1);
        else voiceFrames.push_back(0);
      };
      // 800: the timer counts 1 to 39, in phase 20.
      for (int count = 1; count <= 39; count++) {
        frame();
        ASSERT_EQ(e.State, 800) << count;
        ASSERT_EQ(e.StateTimer, count);
        ASSERT_EQ(e.Y, y0);
        ASSERT_EQ(GamePhase, 20);
        ASSERT_EQ(PlayerRecord.Facing, 1);
      }
      frame();
      ASSERT_EQ(e.State, 801);
      EXPECT_EQ(e.StateTimer, 0);
      EXPECT_EQ(e.SpeedY, 2.0);
      EXPECT_EQ(e.Y, y0 + 2);
      // 801: m frames after the drop starts it is found at y0 + 2m.
      int landing = 288 + b.Lower;
      int m = 1;
      while (y0 + 2 * m <= landing) {
        frame();
        ASSERT_EQ(e.State, 801) << m;
        m++;
        ASSERT_EQ(e.Y, y0 + 2 * m);
      }
      frame();
      ASSERT_EQ(e.State, 802);
      EXPECT_EQ(e.StateTimer, 0);
      EXPECT_EQ(e.Y, landing);
      EXPECT_EQ(e.SpeedY, 0.0);
      EXPECT_EQ(e.Carried, 1);
      EXPECT_EQ(e.Flying, 1);
      // 802: 120 frames counting, the 121st hands over.
      for (int j = 1; j <= 120; j++) {
        frame();
        ASSERT_EQ(e.State, 802) << j;
        ASSERT_EQ(e.StateTimer, j);
        ASSERT_EQ(GamePhase, 20);
      }
      EXPECT_EQ(e.TintOn, 0);
      EXPECT_EQ(e.TintR, 1.0f);
      frame();
      EXPECT_EQ(e.State, b.NextState);
      EXPECT_EQ(e.StateTimer, 0);
      EXPECT_EQ(e.Flying, b.Flying);
      EXPECT_EQ(e.Carried, 1);
      EXPECT_EQ(e.TintOn, 0);
      EXPECT_EQ(GamePhase, 30);
      // The voice started once, on the (121 - lead)th frame after the landing:
      // 40 frames in 800, m - 1 more in 801, the landing and 121 frames.
      std::vector<int> expected(40 + m + 121, 0);
      expected[40 + m + 121 - b.Lead[pick] - 1] = 1;
      EXPECT_EQ(voiceFrames, expected);
      // The hand-over to the fight.
      std::vector<int> phases;
      for (int i = 1; i <= 135; i++) {
        RunTraceFrame(0);
        phases.push_back(GamePhase);
        ASSERT_EQ(e.State, b.NextState) << i;
        ASSERT_EQ(e.StateTimer, 0) << i;
      }
      std::vector<int> expectedPhases(51, 35);
      expectedPhases.resize(134, 40);
      expectedPhases.push_back(50);
      EXPECT_EQ(phases, expectedPhases);
      RunTraceFrame(0);
      EXPECT_EQ(GamePhase, 50);
      StopTraceStage();
      for (int &loaded : BossAssetLoaded) loaded = 0;
    }
  }
}

}  // namespace

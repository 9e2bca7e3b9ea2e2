// Enemy shots, hazards and effects as a player meets them: real stage
// frames through the main loop with scripted buttons, a bomb setter's own
// bombs, and shots and hazards spawned by the test where enemies would fire
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/replay_list.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "shots/hazard.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "support/play_tables.h"

namespace {

// A flat stage with a pit of two cells (columns 12 and 13, x 384..447) in
// the floor and a water pool at columns 16..18 (x 512..607), rows 9..11.
StageDescription PlayStage(char pit) {
  StageDescription s = FlatStage(40);
  SetCell(s, 12, 12, pit);
  SetCell(s, 12, 13, pit);
  for (int c = 16; c < 19; c++) {
    for (int r = 9; r < 12; r++) {
      SetCell(s, r, c, 'W');
      s.ChipsOverlay.push_back({r, c, -100000});
    }
  }
  return s;
}

void StartPlay(char pit = '#') {
  // The drop lands the player standing at x 272 (box x 306..334, y 339..384), left of the pit.
  ASSERT_GT(StartTraceStage(PlayStage(pit)), 0);
}

}  // namespace

class ShotsPlayTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

TEST_F(ShotsPlayTest, AShotHitsAStandingPlayerOnceAndNotWhileHeIsHurt) {
  StartPlay();
  SpawnShot(-1, 0, 400, 360, 0, 5);  // flies left at 4.5 through the player's box
  SpawnShot(-1, 0, 440, 360, 0, 5);  // arrives while he is hurt
  int hits = 0;
  int life = PlayerRecord.Life;
  for (int i = 0; i < 60; i++) {
    TraceFrame f = RunTraceFrame(0);
    if (PlayerRecord.Life != life) hits++;
    life = PlayerRecord.Life;
    EXPECT_EQ(f.LiveShots, CountLiveEnemyShots(0));
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(PlayerRecord.Life, 26);
}

TEST_F(ShotsPlayTest, ACancellingPlayerShotErasesAnEnemyShotWithoutDamage) {
  StartPlay();
  ShotSlot &guard = PlayerShotTable[0];
  guard = ShotSlot{};
  guard.FreeFlag = 0;
  guard.UpdateGroup = 9;  // a group the stage frame does not run: it stays put
  guard.ErasesShots = 1;
  guard.X = 340;  // between the shot and the player's box
  guard.Y = 340;
  guard.Width = 32;
  guard.BoxRight = 32;
  guard.BoxBottom = 32;
  int s = SpawnShot(-1, 0, 400, 360, 0, 5);
  for (int i = 0; i < 60; i++) RunTraceFrame(0);
  EXPECT_EQ(EnemyShotTable[s].FreeFlag, 1);
  EXPECT_EQ(PlayerRecord.Life, 28);
  EXPECT_NE(PlayerShotTable[0].FreeFlag, 0);  // used up by the cancel
}

// A bomb setter (470) at column 17 (x 544, 64 wide) right of a two-cell pit
// (x 384..447), the player at its left: it faces him and throws left from
// x 544 + 16 = 560, the 32-wide bomb's left edge at 544. Its first throw (22)
// rolls at once and bursts over the pit; its next, 20 + 40 frames on, is the
// bomb that waits: it stands until its behaviour sees timer 41, its owner
// alive, then rolls left at 6 a frame and bursts over the pit. A second
// bomb put down half over the pit's right edge with no owner never rolls;
// the first one's explosion sets it off.
TEST_F(ShotsPlayTest, ABombRollsFromTimer41AndBurstsOverThePitItsExplosionSettingOffASecondBomb) {
  // Where it bursts, from x 544 in steps of 6: a passable pit (22) is met as
  // soon as the box tested below (x + 4 .. x + 27) lies wholly over it, at the
  // first x at or left of 420, 418. A deadly one (2) is met only once that
  // box reaches into the pit's row: the bomb loses its floor at 418 (its
  // landing box x + 3 .. x + 28 clear of column 14), falls 0.65, 1.3 and
  // 1.95 from y 353 over the next three frames (353, 354, 356), and at 356 its
  // tested rows reach row 12: x 400.
  struct Case {
    int Version;
    char Pit;
    int BurstX;
  } cases[] = {{10500, 'P', 418}, {10400, 'X', 400}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Version);
    StageDescription stage = FlatStage(40);
    SetCell(stage, 12, 12, c.Pit);
    SetCell(stage, 12, 13, c.Pit);
    stage.ObjectCells = {{10, 17, 470}};
    ASSERT_GT(StartTraceStage(stage), 0);
    RunVersionCode = c.Version;
    int first = -1;
    for (int frame = 0; frame < 200 && first < 0; frame++) {
      RunTraceFrame(0);
      for (int i = 0; i < EnemyShotTableSize && first < 0; i++)
        if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 21) first = i;
    }
    ASSERT_GE(first, 0);
    ASSERT_EQ(CountLiveEnemyShots(22), 0);  // the first throw has burst
    int owner = EnemyShotTable[first].Owner;
    ASSERT_GE(owner, 0);
    ASSERT_EQ(EnemyTable[owner].TypeId, 470);
    int startX = EnemyShotTable[first].X;
    EXPECT_EQ(startX, 544);
    int second = SpawnShot(-1, 22, 448, 369, 0, 5);  // half over the pit, half on the floor
    for (int frame = 0; frame < 200 && EnemyShotTable[first].Kind == 21 && EnemyShotTable[first].FreeFlag == 0;
         frame++) {
      int timer = EnemyShotTable[first].Timer;
      int x = EnemyShotTable[first].X;
      RunTraceFrame(0);
      EXPECT_EQ(EnemyShotTable[second].FreeFlag, 0);  // waits for the first bomb's explosion
      if (EnemyShotTable[first].FreeFlag != 0) break;
      // The behaviour sees the timer of the frame before; it rolls once it sees 41.
      if (timer <= 40) {
        EXPECT_EQ(EnemyShotTable[first].X, startX) << timer;
      }
      if (timer == 41) {
        EXPECT_EQ(EnemyShotTable[first].X, x - 6);
      }
    }
    EXPECT_EQ(EnemyShotTable[first].X, c.BurstX);
    EXPECT_EQ(CountLiveEnemyShots(20), 1);
    EXPECT_GE(CountLiveEffects(1), 50);
    for (int i = 0; i < 4; i++) RunTraceFrame(0);
    EXPECT_EQ(EnemyShotTable[second].FreeFlag, 1);  // the second bomb went off
    EXPECT_EQ(CountLiveEnemyShots(22), 0);
    EXPECT_GE(CountLiveEnemyShots(20), 1);
    StopTraceStage();
  }
}

TEST_F(ShotsPlayTest, AShotFallingIntoWaterSplashesAndSlowsToTen) {
  StartPlay();
  int s = SpawnShot(-1, 28, 560, 40, 1, 5);
  bool splashed = false;
  for (int i = 0; i < 80 && !splashed; i++) {
    double before = EnemyShotTable[s].SpeedY;
    RunTraceFrame(0);
    if (CountLiveEffects(35) > 0) {
      splashed = true;
      EXPECT_GT(before + 0.65, 10.0);
      EXPECT_EQ(EnemyShotTable[s].SpeedY, 10.0);
      EXPECT_EQ(EnemyShotTable[s].Gravity, 0.23);
      EXPECT_EQ(CountLiveEffects(35), 50);
    }
  }
  EXPECT_TRUE(splashed);
}

TEST_F(ShotsPlayTest, ALaserSegmentKillsAnUnguardedPlayerButNotAnInvincibleOne) {
  for (int invincible : {0, 1}) {
    StartPlay();
    PlayerRecord.Invincible = (uint8_t)invincible;
    SpawnHazard(-1, 90000, 312, 352, 0);  // over the player's box
    RunTraceFrame(0);
    if (invincible) {
      EXPECT_EQ(PlayerRecord.Life, 28);
    } else {
      EXPECT_TRUE(PlayerRecord.Life <= 0 || PlayerRecord.PlayState != 0);
    }
    StopTraceStage();
  }
}

namespace {

// Shots and effects that the script puts in at fixed frames of the run.
void SpawnScripted(int frame) {
  if (frame < 30) return;
  switch ((frame - 30) % 60) {
    case 0: SpawnShot(-1, 14, 620, 300, 0, 5); break;          // aimed, with a spark trail
    case 10: SpawnShot(-1, 15, 300, 300, 0, 5); break;         // fading pillar with sparks
    case 20: SpawnShot(-1, 22, 500, 369, 0, 5); break;         // a bomb that bursts on its fuse
    case 30: SpawnEffect(1, 20, 320, 200, 0); break;           // explosions
    case 40: SpawnFloorEffects(1); break;
    case 45: SpawnFloorDustSide(frame % 2, 300, 32); break;
    case 50: SpawnHazard(-1, 80000, 600, 100, 0); break;
    default: break;
  }
}

std::vector<unsigned> PlayKeys() {
  std::vector<unsigned> keys;
  for (int i = 0; i < 600; i++) {
    unsigned k = 0;
    if ((i / 50) % 2 == 0) k |= KeyRightBit;
    else k |= KeyLeftBit;
    if (i % 37 < 10) k |= KeyJumpBit;
    keys.push_back(k);
  }
  return keys;
}

std::vector<TraceFrame> RunScripted(const std::vector<unsigned> &keys) {
  uint32_t random0 = RandomDrawCount, rand0 = RuntimeRandDrawCount;
  SetScene(1);
  std::vector<TraceFrame> trace;
  for (size_t i = 0; i < keys.size(); i++) {
    SpawnScripted((int)i);
    TraceFrame f = RunTraceFrame(keys[i]);
    f.RandomDraws -= random0;
    f.RandDraws -= rand0;
    trace.push_back(f);
  }
  return trace;
}

}  // namespace

TEST_F(ShotsPlayTest, SixHundredRecordedFramesWithShotsAndEffectsReplayToTheSameTables) {
  std::vector<unsigned> keys = PlayKeys();
  ASSERT_EQ(PrepareTraceStage(PlayStage('#')), 0);
  BeginRecording();
  StageBlockTable[0].Progress = (uint32_t)PackProgressFlags();
  std::vector<TraceFrame> recorded = RunScripted(keys);
  CloseReplayCache();
  std::memcpy(ReplaySaveName, "PLAYER\0\0", 9);
  ReplayState = -1;
  ReplayIoEnabled = 0;
  ASSERT_EQ(SaveReplay(0), 0);
  std::string saved = ReadTestFile("replay/hvt001.rpy");
  int busiest = 0, withEffects = 0;
  for (const TraceFrame &f : recorded) {
    if (f.LiveShots > busiest) busiest = f.LiveShots;
    if (f.LiveEffects > 0) withEffects++;
  }
  EXPECT_GT(busiest, 1);
  EXPECT_GT(withEffects, 100);
  StopTraceStage();

  ASSERT_EQ(PrepareTraceStage(PlayStage('#')), 0);
  ASSERT_EQ(system("mkdir -p replay"), 0);
  WriteTestFile("replay/hvt001.rpy", saved);
  ASSERT_GE(ListReplayFiles(0), 1);
  ASSERT_EQ(StartReplayPlayback(0, 0), 0);
  std::vector<TraceFrame> played = RunScripted(std::vector<unsigned>(keys.size(), 0));
  for (size_t i = 0; i < keys.size(); i++) {
    ASSERT_TRUE(played[i] == recorded[i]) << "frame " << i << "\nrecorded " << FormatTraceFrame(recorded[i])
                                          << "\nplayed   " << FormatTraceFrame(played[i]);
  }
}

// Effects in their set-up frame: the set-up and the lines a kind runs every
// frame, but no running step; that starts the frame after. Put in before a
// stage frame, each is set up by that frame's effect pass.
TEST_F(ShotsPlayTest, EffectsSetUpInTheirFirstFrameAndRunTheirStepsFromTheNext) {
  StartPlay();
  RunTraceFrame(0);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  uint32_t quiet = RandomDrawCount - before;  // what a frame without them draws
  int trail = SpawnEffect(45, 1, 100, 100, 0);
  int cross = SpawnEffect(56, 1, 300, 200, 1);
  int ring = SpawnEffect(55, 1, 400, 200, 0);
  int shadow = SpawnEffect(33, 1, 500, 200, 100);
  int column = SpawnEffect(602, 1, 200, 300, 0);
  int pale = SpawnEffect(603, 1, 260, 300, 2150);
  int bat = SpawnEffect(600, 1, 560, 300, 32);
  const EffectSlot &t = EffectTable[trail], &c = EffectTable[cross], &r = EffectTable[ring];
  const EffectSlot &s = EffectTable[shadow], &w = EffectTable[column], &p = EffectTable[pale];
  const EffectSlot &b = EffectTable[bat];
  before = RandomDrawCount;
  RunTraceFrame(0);
  // Only the bat's set-up draws (its rise rate); the columns draw no bat yet.
  EXPECT_EQ(RandomDrawCount - before, quiet + 1);
  EXPECT_EQ(CountLiveEffects(600), 1);
  EXPECT_EQ(CountLiveEffects(601), 0);
  EXPECT_EQ(t.Alpha, 1.0f);  // the trail has not faded
  // The falling cross: alpha 0 and size 0, but its every-frame lines ran:
  // the drift of a pixel (Timer 0), the timer, the spin.
  EXPECT_EQ(c.Alpha, 0.0f);
  EXPECT_EQ(c.Timer, 1);
  EXPECT_EQ(c.Width, 0);
  EXPECT_EQ(c.X, 300);
  EXPECT_EQ(c.Y, 201);
  EXPECT_EQ(c.Angle, 0.1308997f);
  // The shot ring: alpha 0 in phase 3 and its every-frame size 320 - 0.
  EXPECT_EQ(r.Alpha, 0.0f);
  EXPECT_EQ(r.Phase, 3);
  EXPECT_EQ(r.Width, 320);
  EXPECT_EQ(r.X, 400 - 160);
  EXPECT_EQ(r.Y, 200 - 160);
  // The shadow: 0.01 of 100 pixels.
  EXPECT_EQ(s.AuxFloat, 0.01f);
  EXPECT_EQ(s.Width, 1);
  // The warp columns: no width yet; the pale one 2 pixels above the view.
  EXPECT_EQ(w.Width, 0);
  EXPECT_EQ(w.Timer, 0);
  EXPECT_EQ(w.X, 200);
  EXPECT_EQ(w.Y + Camera.Y, 0);
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Y + Camera.Y, -2);
  EXPECT_EQ(p.Alpha, 0.7f);
  // The bat: its every-frame flap counted the timer; its rise has not begun.
  EXPECT_EQ(b.Phase, 10);
  EXPECT_EQ(b.Timer, 1);
  EXPECT_EQ(b.Alpha, 0.0f);

  before = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_GE(RandomDrawCount - before, quiet + 2);  // each column's chance of a bat
  EXPECT_EQ(t.Alpha, 1.0f - 0.02f);
  EXPECT_EQ(c.Alpha, 0.05f);
  EXPECT_EQ(c.Timer, 2);
  EXPECT_EQ(c.Width, 2);  // trunc(0.05 x 48)
  EXPECT_EQ(c.X, 300 - 1);
  EXPECT_EQ(c.Y, 201 - 1);  // no drift at Timer 1
  EXPECT_EQ(r.Alpha, 0.05f);
  EXPECT_EQ(r.Width, 308);  // 320 - trunc(0.05 x 256)
  EXPECT_EQ(r.X, 400 - 154);
  EXPECT_EQ(s.Width, 5);  // 0.01f + the double 0.04, stored, is 0.05f: 100 x 0.05f is 5
  EXPECT_EQ(w.Width, 6);
  EXPECT_EQ(w.X, 200 - 3);  // widening about its centre
  EXPECT_EQ(w.Timer, 1);
  EXPECT_EQ(b.Timer, 2);
  EXPECT_EQ(b.Alpha, 0.08f);  // a burst of one has SecondHalf 1: the pale rise
}

// A flame's size is its parameter; one of negative size (the ice boss's last
// flames) is a stretched effect of no size and draws nothing, while one of
// positive size shows.
void WriteRedFlame() {
  system("mkdir -p data/graphic/effect");
  WriteBmpFile("data/graphic/effect/fire_effect.bmp", MakePicture(128, 32, 0xC00000u));
}

TEST_F(ShotsPlayTest, AFlameOfNegativeSizeDrawsNothing) {
  SetTraceFixtureWriter(WriteRedFlame);
  StartPlay();
  SetTraceFixtureWriter(nullptr);
  RunTraceFrame(0);
  uint32_t plainLeft = BackBufferPixel(200, 150), plainRight = BackBufferPixel(500, 150);
  int shown = SpawnEffect(59, 1, 200 - (int)Camera.X, 150 - Camera.Y, 40);
  int none = SpawnEffect(59, 1, 500 - (int)Camera.X, 150 - Camera.Y, -40);
  RunTraceFrame(0);
  ASSERT_EQ(EffectTable[shown].FreeFlag, 0);
  ASSERT_EQ(EffectTable[none].FreeFlag, 0);
  EXPECT_EQ(EffectTable[none].Width, -40);
  EXPECT_NE(BackBufferPixel(200, 150), plainLeft);
  for (int dy = -12; dy <= 12; dy += 4)
    for (int dx = -12; dx <= 12; dx += 4) EXPECT_EQ(BackBufferPixel(500 + dx, 150 + dy), plainRight) << dx << " " << dy;
}

// The edge shooters 2050 and 2060 fire kinds 1202 and 1203, which no shot
// family owns. Such a shot is flagged in its first update and freed at that
// frame's end, so none is ever live when a frame ends and the table never
// fills with them; the slot it used still shows its kind.
TEST_F(ShotsPlayTest, ShotsOfAKindNoFamilyOwnsAreFreedInTheirFirstFrame) {
  struct Case {
    int Type;
    int Kind;
  } cases[] = {{2050, 1202}, {2060, 1203}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Type);
    StageDescription stage = FlatStage(40);
    stage.ObjectCells = {{6, 10, c.Type}};
    ASSERT_GT(StartTraceStage(stage), 0);
    int shooter = -1;
    for (int i = 0; i < EnemyTableSize; i++)
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == c.Type) shooter = i;
    ASSERT_GE(shooter, 0);
    for (int frame = 0; frame < 1000; frame++) {
      RunTraceFrame(0);
      ASSERT_EQ(EnemyTable[shooter].TypeId, c.Type) << frame;
      ASSERT_EQ(EnemyTable[shooter].State, 1) << frame;
      ASSERT_EQ(CountLiveEnemyShots(c.Kind), 0) << frame;
    }
    int used = 0;
    for (const ShotSlot &s : EnemyShotTable) used += s.Kind == c.Kind;
    EXPECT_GT(used, 0);  // it did fire
    StopTraceStage();
  }
}

// The rounds of the stage enemies 310 to 510 and of the first two mid-bosses'
// parts as a player meets them: each enemy is placed in a running stage and
// the frames run through the main loop; what the player sees (a move, a
// shot, a pose, a push, a dropped bomb) is read after every frame. Frame 1
// is the first frame after the set-up frame.
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "enemy_test_util.h"
#include "stage/stage_frame.h"
#include "support/play_tables.h"

namespace {

class StageEnemyRoundsTest : public EnemyTest {};

using Events = std::vector<std::pair<int, int>>;

// Enemy shots of the kinds [first, last] that were not in their slots after
// the previous frame.
std::set<int> LastShots;
// With a slot given, only the shots that start within 48 pixels of its
// firing point at (28, 40) count.
int NewShots(int first, int last, int from = -1) {
  std::set<int> now;
  int fresh = 0;
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag != 0 || s.Kind < first || s.Kind > last) continue;
    now.insert(i * 1000 + s.Kind);
    bool near = from < 0 || (std::abs(s.Y - (EnemyTable[from].Y + 40)) < 48 &&
                             std::abs(s.X - (EnemyTable[from].X + 28)) < 48 + EnemyTable[from].Width);
    if (!LastShots.count(i * 1000 + s.Kind) && near) fresh++;
  }
  LastShots = now;
  return fresh;
}

// Effects of a kind that were not in their slots after the previous frame.
std::set<int> LastEffects;
int NewEffects(int kind) {
  std::set<int> now;
  int fresh = 0;
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag != 0 || EffectTable[i].Kind != kind) continue;
    now.insert(i);
    if (!LastEffects.count(i)) fresh++;
  }
  LastEffects = now;
  return fresh;
}

double LastX;
int DeltaX(double x) {
  int d = (int)(x - LastX);
  LastX = x;
  return d;
}

// Probes: a value read after each frame.
int SlotMove(int s) { return DeltaX(EnemyTable[s].X); }
int PlayerMove(int) { return DeltaX(PlayerRecord.X); }
int Shots11(int) { return NewShots(11, 11); }
int Shots30To32(int) { return NewShots(30, 32); }
int Shots100(int s) { return NewShots(100, 100, s); }
int State(int s) { return EnemyTable[s].State; }
int Pose(int s) { return EnemyTable[s].Pose; }
int Rising(int s) { return EnemyTable[s].SpeedY < 0 ? 1 : 0; }
int Bombs3600(int) { return CountType(3600); }
// New shots 25 to 27, times 10, plus new effects 32.
int BombBurst(int) { return NewShots(25, 27) * 10 + NewEffects(32); }
int Bombs5100(int) { return CountType(5100); }
int PoseAndColumn(int s) { return EnemyTable[s].Pose * 10 + EnemyTable[s].Frame; }
int VeilClosing(int) { return FadeVeilClosing; }

// Actions before a frame.
void ShootDown(int frame, int s) {
  if (frame != 5) return;
  const EnemySlot &e = EnemyTable[s];
  MakePlayerShot(0, 0, e.X + 24, e.Y + 30, 99, 0, 0);
}

// A walker's y as the map places it: its set-up puts it a pixel lower, with
// its box bottom on the floor.
struct Row {
  const char *Name;
  bool Ledge;  // the player stands on a ledge four rows above the floor
  int Type, X, Y, Facing;
  double PlayerX;
  int Frames;
  int (*Probe)(int slot);
  bool Pulses;  // events are the frames with a non-zero value; else the changes
  Events Expected;
  void (*Before)(int frame, int slot) = nullptr;
};

TEST_F(StageEnemyRoundsTest, EachEnemyKeepsItsRound) {
  const Row rows[] = {
      // Walks a pixel a frame while the player is not level with it.
      {"310 walking", true, 310, 100, FloorY - 31 - 1, 1, 354, 6, SlotMove, false, {{1, 1}}},
      // Level: the first frame still walks (the state changes after the
      // walk), then 4 a frame.
      {"310 dashing", false, 310, 100, FloorY - 31 - 1, 1, 300, 6, SlotMove, false, {{1, 1}, {2, 4}}},
      {"3100 dashing", false, 3100, 100, FloorY - 31 - 1, 1, 300, 6, SlotMove, false, {{1, 1}, {2, 4}}},
      // 61 frames of state 1 (t passes 60), then the shot on state 2's t 0;
      // state 2 lasts 81 frames (t passes 80): one shot every 142 frames.
      {"330 shooting", false, 330, 100, FloorY - 63 - 1, 1, 300, 400, Shots11, true, {{62, 1}, {204, 1}, {346, 1}}},
      // 31 frames of state 1 (t passes 30), ten crouching frames of state 2,
      // the hop on its t 10.
      {"340 hopping", false, 340, 100, FloorY - 95 - 1, 1, 300, 42, Rising, false, {{42, 1}}},
      // Flies 4 a frame; on frame k its centre is 132 + 4 (k - 1) and the
      // player's 348: below 96 from k 32 on, when it drops the bomb.
      {"360 bombing", false, 360, 100, 150, 1, 300, 32, Bombs3600, false, {{32, 1}}},
      // The bomb, set up on frame 32 at y 171 + 1 with speed -4, falls under
      // 0.65 a frame (added before the move): y 354.25 on its 30th frame,
      // 356 (the floor) on its 31st, landed on its 32nd; on its 33rd, frame
      // 65, it bursts: three shots and two effects 32.
      {"3600 bursting", false, 360, 100, 150, 1, 300, 70, BombBurst, true, {{65, 32}}},
      // The wind pushes by t + 1 counted before it: 2, 1, 2 pixels.
      {"380 blowing", false, 380, 100, FloorY - 63 - 1, 1, 300, 3, PlayerMove, true, {{1, 2}, {2, 1}, {3, 2}}},
      // Closes the veil on every frame of state 1.
      {"390 veiling", false, 390, 100, FloorY - 63 - 1, 1, 300, 4, VeilClosing, false, {{1, 1}}},
      {"400 veiling", false, 400, 100, FloorY - 63 - 1, 1, 300, 4, VeilClosing, false, {{1, 1}}},
      // Shot down on frame 5: its block sees the hit points on frame 6 and
      // fires its three shots once.
      {"390 dying", false, 390, 100, FloorY - 63 - 1, 1, 300, 10, Shots30To32, true, {{6, 3}}, ShootDown},
      // Column 1 from t 100, pose 1 at t 106 (t counted before the test).
      {"420 opening", false, 420, 100, 200, 1, 300, 106, PoseAndColumn, false, {{100, 1}, {106, 10}}},
      // 4.5 a frame from x 100: 104.5, 109, 113.5, 118.
      {"450 flying", false, 450, 100, 200, 1, 300, 4, SlotMove, false, {{1, 4}, {2, 5}, {3, 4}, {4, 5}}},
      // 61 frames of state 1 (t passes 60): the bomb on the 61st.
      {"510 carrying", false, 510, 100, 150, 1, 300, 61, Bombs5100, false, {{61, 1}}},
  };
  for (const Row &r : rows) {
    StageDescription stage = FlatStage(40);
    if (r.Ledge) {
      for (int row = 8; row < 12; row++)
        for (int column = 12; column <= 13; column++) SetCell(stage, row, column, '#');
    }
    Start(stage);
    if (r.Ledge) {
      // Placed by hand: on the ledge, whose top stands 128 px above the floor,
      // higher than his jump (12 a frame against 0.65 of gravity) reaches.
      PlacePlayer(r.PlayerX, 256 - 95, MoveModeGround);
    } else {
      WalkPlayerToThenFace(r.PlayerX, 1);
    }
    RunTraceHeld(0, 2);
    int s = SpawnEnemy(-1, r.Type, r.X, r.Y, r.Facing, 5);
    ASSERT_GE(s, 0) << r.Name;
    RunTraceFrame(0);  // the set-up frame
    ASSERT_EQ(EnemyTable[s].State, 1) << r.Name;
    LastShots.clear();
    NewShots(0, 999);
    LastShots.clear();
    for (int i = 0; i < EnemyShotTableSize; i++)
      if (EnemyShotTable[i].FreeFlag == 0) LastShots.insert(i * 1000 + EnemyShotTable[i].Kind);
    NewEffects(32);
    LastX = r.Probe == PlayerMove ? PlayerRecord.X : EnemyTable[s].X;
    int last = r.Probe == SlotMove || r.Probe == PlayerMove ? 0 : r.Probe(s);
    Events seen;
    for (int frame = 1; frame <= r.Frames; frame++) {
      if (r.Before) r.Before(frame, s);
      RunTraceFrame(0);
      int v = r.Probe(s);
      if (r.Pulses ? v != 0 : v != last) seen.push_back({frame, v});
      last = v;
    }
    EXPECT_EQ(seen, r.Expected) << r.Name;
    StopTraceStage();
  }
}

// The parts of the mid-bosses, counted from the part's set-up frame: the
// first mid-boss's overlay and a head of the second.
TEST_F(StageEnemyRoundsTest, TheMidBossPartsKeepTheirRounds) {
  struct PartRow {
    const char *Name;
    int Body, Part, Frames;
    int (*Probe)(int slot);
    bool Pulses;
    Events Expected;
  };
  const PartRow rows[] = {
      // The pose follows t mod 200 (t before the step): 1 from 60, 2 from
      // 66, 3 from 72, 2 from 138, 1 from 144, 0 from 150 to 199.
      {"1001 pose", 1000, 1001, 262, Pose, false,
       {{61, 1}, {67, 2}, {73, 3}, {139, 2}, {145, 1}, {151, 0}, {261, 1}}},
      // 1021 starts closing at t 50: t passes 180 on its 131st frame. It
      // fires for 50 frames (the 50th, t 49, hands over), then closes for
      // 181 from t 0.
      {"1021 states", 1010, 1021, 400, State, false, {{131, 2}, {181, 1}, {362, 2}}},
      // A shot (kind 100, an odd head) whenever t mod 10 is 9: t 9 to 49 (the
      // other odd head, 1023, fires from 178 pixels lower).
      {"1021 shots", 1010, 1021, 200, Shots100, true, {{141, 1}, {151, 1}, {161, 1}, {171, 1}, {181, 1}}},
  };
  for (const PartRow &r : rows) {
    StartFlat();
    int body = SpawnEnemy(-1, r.Body, 300, 200, 0, 5);
    ASSERT_GE(body, 0) << r.Name;
    int part = -1;
    for (int i = 0; i < 200 && part < 0; i++) {
      RunTraceFrame(0);
      int p = FindType(r.Part);
      if (p >= 0 && EnemyTable[p].State != 0) part = p;
    }
    ASSERT_GE(part, 0) << r.Name;
    LastShots.clear();
    for (int i = 0; i < EnemyShotTableSize; i++)
      if (EnemyShotTable[i].FreeFlag == 0) LastShots.insert(i * 1000 + EnemyShotTable[i].Kind);
    int last = r.Probe(part);
    Events seen;
    for (int frame = 1; frame <= r.Frames; frame++) {
      RunTraceFrame(0);
      ASSERT_EQ(EnemyTable[part].TypeId, r.Part) << r.Name << " " << frame;
      int v = r.Probe(part);
      if (r.Pulses ? v != 0 : v != last) seen.push_back({frame, v});
      last = v;
    }
    EXPECT_EQ(seen, r.Expected) << r.Name;
    StopTraceStage();
  }
}

}  // namespace

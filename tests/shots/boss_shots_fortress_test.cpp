// The fortress bosses' shots frame by frame: the screw's growth and
// withdrawal, the controller's arrow count before its random draw, the
// glow's rise, hold and fall, the rings' ends and the thrown scythe's dash.
#include <algorithm>
#include <cmath>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "platform/system.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "shots/shot_update.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/ambience.h"
#include "shots_test_util.h"

namespace {

// Angles wrap against the double 2π: widened to compare, corrected in double,
// kept as floats.
constexpr double TwoPiD = 6.283185307179586;

// Updates while the shot stays in the phase (at most limit); the count.
int UpdatesInPhase(int s, int phase, int limit = 1000) {
  int n = 0;
  while (EnemyShotTable[s].FreeFlag == 0 && EnemyShotTable[s].Phase == phase && n < limit) {
    Update(s);
    n++;
  }
  return n;
}

class FortressShotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    boss = MakeOwner(3, 400, 200, 192, 192);
  }
  int Fire(int kind, int direction) { return SpawnShot(boss, kind, 400, 250, direction, 5); }
  int boss = 3;
};

TEST_F(FortressShotsTest, ScrewGrowsLeftwardsInSixteenFramesAndWithdrawsInStateFive) {
  int s = Fire(1100, 0);
  Update(s);  // set-up
  const ShotSlot &w = EnemyShotTable[s];
  EXPECT_EQ(w.Width, 0);
  EXPECT_EQ(w.X, 400 + 128);
  EXPECT_EQ(w.CellWidth, 128);
  for (int i = 0; i < 16; i++) Update(s);
  EXPECT_EQ(w.Width, 128);
  EXPECT_EQ(w.X, 400);
  Update(s);
  EXPECT_EQ(w.Width, 128);
  EXPECT_EQ(w.SpeedX, 0);
  EnemyTable[boss].State = 5;
  Update(s);  // phase 2 begins
  EXPECT_EQ(w.Phase, 2);
  int n = 0;
  while (w.FreeFlag == 0 && n < 100) {
    Update(s);
    n++;
  }
  EXPECT_EQ(n, 17);  // 16 steps of 8 back to 0, then the end
}

TEST_F(FortressShotsTest, ControllerDrawsOnlyWithMoreThanEightArrows) {
  int c = Fire(1110, 0);
  Update(c);  // set-up, two emitters spawned
  ShotSlot &s = EnemyShotTable[c];
  s.Phase = 5;
  s.HistoryReadIndex = 0;
  EnemyTable[boss].State = 1;
  EnemyTable[boss].PinchReached = 0;
  for (int arrows : {8, 9}) {
    for (ShotSlot &a : EnemyShotTable)
      if (a.Kind == 1121) a.FreeFlag = 1;
    for (int i = 0; i < arrows; i++) {
      int a = SpawnShot(boss, 1121, 100, 100, 0, 5);
      EnemyShotTable[a].Phase = 1;
    }
    s.Timer = 21;  // mod 20 = 1, mod 40 = 21
    uint32_t before = RandomDrawCount;
    Update(c);
    EXPECT_EQ(RandomDrawCount - before, arrows > 8 ? 1u : 0u) << arrows;
  }
}

TEST_F(FortressShotsTest, GlowRisesHoldsAndFallsIndependentlyOfTheBlade) {
  int g = Fire(1211, 0);
  Update(g);
  EXPECT_EQ(EnemyShotTable[g].FullScreen, 1);
  EXPECT_EQ(EnemyShotTable[g].DrawLayer, 14);
  int up = UpdatesInPhase(g, 1);
  EXPECT_EQ(EnemyShotTable[g].Phase, 3);
  EXPECT_FLOAT_EQ(EnemyShotTable[g].Alpha, 0.8f);
  int hold = UpdatesInPhase(g, 3);
  int down = UpdatesInPhase(g, 2);
  // 80 frames rising by 0.01 reach 0.8 (not above it); the 81st passes it
  // and caps. The hold ends at timer 81; the fall reaches 0 after 80 frames
  // and passes below it in the 81st, which ends the glow.
  EXPECT_EQ(up, 81);
  EXPECT_EQ(hold, 81);
  EXPECT_EQ(down, 81);
  EXPECT_NE(EnemyShotTable[g].FreeFlag, 0);
}

TEST_F(FortressShotsTest, RingsEndAsStated) {
  int grow = Fire(1240, 0);
  Update(grow);
  int n = 0;
  while (EnemyShotTable[grow].FreeFlag == 0 && n < 100) {
    Update(grow);
    n++;
  }
  EXPECT_EQ(n, 34);  // 1 - 34 × 0.03 <= 0
  // 1241 shrinks in over 10 frames, then phase 9 keeps its timer and ends
  // only when the boss leaves state 19.
  EnemyTable[boss].State = 19;
  int in = Fire(1241, 0);
  Update(in);
  for (int i = 0; i < 10; i++) Update(in);
  const ShotSlot &r = EnemyShotTable[in];
  EXPECT_EQ(r.Phase, 9);
  // Ten float steps of 0.1 give 1.0000001: 256 + (1 - a) × 128 in single
  // precision is 255.99998, truncated 255.
  EXPECT_EQ(r.Width, 255);
  EXPECT_EQ(r.Timer, 11);  // 1 after the set-up, +10, not reset by phase 9
  for (int i = 0; i < 5; i++) Update(in);
  EXPECT_EQ(r.FreeFlag, 0);
  EnemyTable[boss].State = 22;
  Update(in);
  EXPECT_EQ(r.FreeFlag, 2);
}

// One turn in 15 frames either way: 2/15 of the double 2π added to a float
// angle reaches 6.2831855 in the 15th frame, above the double 2π
// (6.283185307...), so the right-facing swing is flagged there like the
// left-facing one, which starts 1/30 of a turn short of 2π and passes below
// 0 in its 15th frame.
TEST_F(FortressShotsTest, TheSpinningSwingIsFlaggedInItsFifteenthFrameEitherWay) {
  EnemyTable[boss].State = 2;
  for (int direction : {1, 0}) {
    int s = Fire(1230, direction);
    Update(s);  // set-up
    const ShotSlot &w = EnemyShotTable[s];
    int frames = 0;
    while (w.FreeFlag == 0 && frames < 30) {
      Update(s);
      frames++;
    }
    EXPECT_EQ(frames, 15) << direction;
    EXPECT_EQ(w.Angle, direction == 1 ? 6.2831855f : 0.0f) << direction;
  }
  EnemyTable[boss].State = 0;
}

TEST_F(FortressShotsTest, ThrownScytheBlinksHarmlessAndDashesAtTheRecordedPoint) {
  int s = Fire(1201, 0);
  Update(s);
  Update(s);  // timer 1: the point recorded
  const ShotSlot &t = EnemyShotTable[s];
  int px = t.CellWidth, py = t.CellHeight;
  // The player moves away. Placed by hand: the scythe's updates are called alone, no frame runs.
  PlacePlayer(100, StandingY, MoveModeGround);
  for (int i = 2; i < 80; i++) {
    Update(s);
    EXPECT_EQ(t.Damage, 0) << i;
  }
  // The dash: from the scythe's centre to the recorded point, the angle and
  // its cosine and sine in single precision, times 12.
  int cx = t.X + t.Width / 2, cy = t.Y + t.Height / 2;
  float aim = (float)std::atan2((double)(py - cy), (double)(px - cx));
  Update(s);  // timer 80
  EXPECT_EQ(t.Damage, 2);
  EXPECT_EQ(t.Hidden, 0);
  EXPECT_EQ(t.CellWidth, px);
  EXPECT_EQ(t.CellHeight, py);
  EXPECT_EQ(t.SpeedX, FloatCos(aim) * 12.0);
  EXPECT_EQ(t.SpeedY, FloatSin(aim) * 12.0);
}

// The falling blade: centred on the player's x, 240 pixels above the view,
// falling 10 a frame with the shake on and its glow (1211) behind; each
// frame it draws the player 4 pixels towards its centre line and every 6th
// frame drops a ghost (1223); it ends (the shake off) once its top reaches
// view y 480: update n sees y = -1200 + 10 (n - 1), so update 169 ends it,
// after 28 ghosts (timers 6 to 168).
TEST_F(FortressShotsTest, TheFallingBladePullsThePlayerDropsGhostsAndEndsBelowTheView) {
  int centre = (int)(PlayerRecord.X + PlayerRecord.Width / 2);
  int s = Fire(1210, 0);
  Update(s);
  const ShotSlot &b = EnemyShotTable[s];
  EXPECT_EQ(b.X, centre - 160);
  EXPECT_EQ(b.Y, -1200 + 10);
  EXPECT_EQ(ShakeFlag, 1);
  EXPECT_EQ(CountLiveEnemyShots(1211), 1);
  // Left of the blade. Placed by hand: the blade's updates are called alone, no frame
  // runs, and its pull is counted from a player standing still.
  PlacePlayer(centre - 160, StandingY, MoveModeGround);
  int updates = 1;
  for (int i = 0; i < 10; i++) {
    double x = PlayerRecord.X;
    Update(s);
    updates++;
    EXPECT_EQ(PlayerRecord.X - x, 4.0) << i;
  }
  while (b.FreeFlag == 0 && updates < 400) {
    // Kept out of the centre line by hand: the pull would bring a player who stood
    // still onto it, and no frame runs in which he could walk back.
    PlayerRecord.X = centre - 160;
    Update(s);
    updates++;
  }
  EXPECT_EQ(updates, 169);
  EXPECT_EQ(ShakeFlag, 0);
  EXPECT_EQ(CountLiveEnemyShots(1223), 28);
}

// Ghosts: 1222 rises from below the view at 15 a frame, 1223 falls from
// above it at 30; their sizes and cell are drawn in the order width (3),
// height (3 or 6), cell (2); they flicker 0.4 / 0.8 with the draw interval
// and end once wholly past the view.
TEST_F(FortressShotsTest, GhostsDrawTheirSizeInOrderFlickerAndLeaveTheView) {
  for (int kind : {1222, 1223}) {
    SeedRandom(77);
    int w = (DrawRandomInt(2) + 4) * 16;
    int h = (DrawRandomInt(kind == 1222 ? 2 : 5) + 4) * 32;
    int frame = DrawRandomInt(1);
    SeedRandom(77);
    int s = Fire(kind, 0);
    Update(s);
    const ShotSlot &g = EnemyShotTable[s];
    EXPECT_EQ(g.Width, w) << kind;
    EXPECT_EQ(g.Height, h) << kind;
    EXPECT_EQ(g.Frame, frame) << kind;
    EXPECT_EQ(g.X, 400 - w / 2) << kind;
    int start = kind == 1222 ? 480 : -h, speed = kind == 1222 ? -15 : 30;
    EXPECT_EQ(g.Y, start + speed) << kind;
    int n = 1;
    while (g.FreeFlag == 0 && n < 200) {
      int timer = g.Timer;
      Update(s);
      n++;
      if (g.FreeFlag == 0) { EXPECT_EQ(g.Alpha, timer % 2 < 1 ? 0.4f : 0.8f) << kind; }
    }
    // Update n sees y = start + speed (n - 1).
    int expected = 2;
    while (kind == 1222 ? start + speed * (expected - 1) + h >= 0 : start + speed * (expected - 1) < 480) expected++;
    EXPECT_EQ(n, expected) << kind;
  }
}

// The blade part turns 0.525 a frame (backwards facing left) while the
// figure summons, is held at 3π/2 while the blade falls (state 19), and goes
// when the figure walks again. Fired while the boss is beaten (state 9) it
// starts falling at once: -7, then 0.65 / 6 a frame, turning 1.05.
TEST_F(FortressShotsTest, TheBladePartTurnsWithItsFigureAndFallsAtTheDefeat) {
  const float threeHalves = (float)(3 * 3.141592653589793 / 2);
  EnemyTable[boss].State = 4;
  int s = Fire(1245, 0);
  Update(s);
  const ShotSlot &p = EnemyShotTable[s];
  EXPECT_EQ(p.Angle, threeHalves);
  Update(s);
  EXPECT_EQ(p.Angle, (float)(threeHalves - 0.525));
  EnemyTable[boss].State = 19;
  Update(s);
  EXPECT_EQ(p.Angle, threeHalves);
  EnemyTable[boss].State = 22;
  Update(s);
  EXPECT_EQ(p.FreeFlag, 2);
  EnemyTable[boss].State = 9;
  int falling = Fire(1245, 1);
  Update(falling);
  const ShotSlot &f = EnemyShotTable[falling];
  EXPECT_EQ(f.Phase, 9);
  EXPECT_EQ(f.SpeedY, -7);
  float angle = (float)(3.141592653589793 / 2);
  double speed = -7;
  for (int i = 0; i < 120; i++) {
    Update(falling);
    angle += 1.05;
    if (angle > TwoPiD) angle = (float)(angle - TwoPiD);
    speed += 13.0 / 120;
    ASSERT_EQ(f.Angle, angle) << i;
    ASSERT_EQ(f.SpeedY, speed) << i;
  }
  EnemyShotTable[falling].SpeedY = 17.95;
  Update(falling);
  EXPECT_EQ(f.SpeedY, 18);  // at most 18
}

// The defeat's pieces: the ring 1246 flies at (1, -3) in its direction
// turning 0.4, the small piece 1260 at (-0.75, -6) turning 1; both fall by
// 0.65 / 6 a frame up to 18.
TEST_F(FortressShotsTest, TheDefeatsPiecesTurnAndFall) {
  struct Case { int Kind; double SpeedX, SpeedY; double Turn; };
  const Case cases[] = {{1246, 1, -3, 0.4}, {1260, -0.75, -6, 1.0}};
  for (const Case &c : cases) {
    for (int direction : {0, 1}) {
      int s = Fire(c.Kind, direction);
      Update(s);
      const ShotSlot &p = EnemyShotTable[s];
      EXPECT_EQ(p.SpeedX, direction == 1 ? c.SpeedX : -c.SpeedX) << c.Kind;
      EXPECT_EQ(p.SpeedY, c.SpeedY) << c.Kind;
      float angle = 0;
      double speed = c.SpeedY;
      for (int i = 0; i < 30; i++) {
        Update(s);
        angle += direction == 1 ? c.Turn : -c.Turn;
        if (angle > TwoPiD) angle = (float)(angle - TwoPiD);
        else if (angle < 0) angle = (float)(angle + TwoPiD);
        speed += 13.0 / 120;
        ASSERT_EQ(p.Angle, angle) << c.Kind << " " << i;
        ASSERT_EQ(p.SpeedY, speed) << c.Kind << " " << i;
      }
      EnemyShotTable[s].FreeFlag = 1;
    }
  }
}

// A copy of the spinning form takes the boss's place, size, cell and angle
// at half strength (the flash picture on the flash's frames), sits a layer
// behind a boss drawn in layer 10, and fades 0.04 a frame: 0.5 - 0.04 × 13
// is below 0, so the 13th update after the set-up ends it.
TEST_F(FortressShotsTest, ACopyOfTheSpinningFormFadesInThirteenFrames) {
  EnemySlot &b = EnemyTable[boss];
  b.Pose = 1;
  b.Frame = 2;
  b.Angle = 1.5f;
  b.DrawLayer = 10;
  for (int flash : {0, 1}) {
    b.HitFlash = flash ? 59 : 0;  // 59 mod 6 = 5 > 5 - 1
    int s = Fire(1250, 0);
    Update(s);
    const ShotSlot &c = EnemyShotTable[s];
    EXPECT_EQ(c.X, 400);
    EXPECT_EQ(c.Y, 200);
    EXPECT_EQ(c.Width, 192);
    EXPECT_EQ(c.Row, 1);
    EXPECT_EQ(c.Frame, 2);
    EXPECT_EQ(c.Angle, 1.5f);
    EXPECT_EQ(c.Alpha, 0.5f);
    EXPECT_EQ(c.DrawLayer, 9);
    EXPECT_EQ(c.SpriteTable, StagePicture(flash ? "enemy/e11210_d.bmp" : "enemy/e11210.bmp"));
    int n = 0;
    while (c.FreeFlag == 0 && n < 50) Update(s), n++;
    EXPECT_EQ(n, 13);
  }
  b.DrawLayer = 15;
  b.HitFlash = 0;
  int s = Fire(1250, 0);
  Update(s);
  EXPECT_EQ(EnemyShotTable[s].DrawLayer, 14);
}

// One frame of the whole battery: every live shot of the lift boss's kinds,
// in slot order as the shot update runs them.
void StepBattery() {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag == 0 && s.Kind >= 1110 && s.Kind <= 1122) Update(i);
  }
}

std::vector<int> LiveOfKind(int kind) {
  std::vector<int> v;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind) v.push_back(i);
  return v;
}

// The arrow battery: the controller's first fight frame adds a pair at each
// emitter; then it moves the columns (down at v = 3 on the right, up on the
// left); aiming for 51 frames and firing for 51 it sends only the arrows in
// the band (view y above 160, bottom below 448) across at 10; in the pinch
// both emitters go to the other end and v falls by 0.05 a frame while the
// columns move, until it passes -3: then it is -3 and the drift reversed.
TEST_F(FortressShotsTest, TheArrowBatteryMovesFiresInItsBandAndReversesInThePinch) {
  EnemyTable[boss].State = 1;
  EnemyTable[boss].PinchReached = 0;
  GamePhase = 50;  // the fight: the battery stays when it is off the view
  int c = Fire(1110, 0);
  ShotSlot &k = EnemyShotTable[c];
  StepBattery();  // the controller's set-up and its two emitters'
  ASSERT_EQ(LiveOfKind(1111).size(), 2u);
  ASSERT_EQ(LiveOfKind(1121).size(), 10u);  // five arrows on five devices each
  ASSERT_EQ(LiveOfKind(1122).size(), 10u);
  StepBattery();  // on to moving, its first fight frame next
  EXPECT_EQ(k.Phase, 5);
  StepBattery();
  EXPECT_EQ(k.HistoryIndex, 4);
  EXPECT_EQ(LiveOfKind(1121).size(), 12u);
  EXPECT_EQ(LiveOfKind(1122).size(), 12u);
  StepBattery();
  EXPECT_EQ(k.HistoryIndex, 5);
  for (int a : LiveOfKind(1121)) {
    if (EnemyShotTable[a].Phase != 1) continue;
    EXPECT_EQ(EnemyShotTable[a].SpeedY, EnemyShotTable[a].Direction == 0 ? 3.0 : -3.0) << a;
  }
  // Aim, then fire.
  SetShotPhase(c, 1);
  k.HistoryX[0] = 20;
  for (int i = 0; i <= 50; i++) {
    StepBattery();
    ASSERT_EQ(k.Phase, 1) << i;
    ASSERT_EQ(k.HistoryIndex, 1);
  }
  std::vector<int> inBand, outside;
  for (int a : LiveOfKind(1121)) {
    const ShotSlot &s = EnemyShotTable[a];
    bool band = s.Y + Camera.Y > 160 && s.Y + s.Height + Camera.Y < 448;
    (band ? inBand : outside).push_back(a);
  }
  ASSERT_FALSE(inBand.empty());
  ASSERT_FALSE(outside.empty());
  StepBattery();  // timer 51: on to firing
  EXPECT_EQ(k.Phase, 2);
  StepBattery();
  EXPECT_EQ(k.HistoryIndex, 2);
  for (int a : inBand) {
    EXPECT_EQ(EnemyShotTable[a].Phase, 2) << a;
    EXPECT_EQ(EnemyShotTable[a].SpeedX, EnemyShotTable[a].Direction == 1 ? 10.0 : -10.0) << a;
  }
  for (int a : outside) EXPECT_EQ(EnemyShotTable[a].Phase, 1) << a;
  for (int i = 0; i < 50 && k.Phase == 2; i++) StepBattery();
  EXPECT_EQ(k.Phase, 5);
  EXPECT_EQ(k.Timer, 21);  // resumed at 20 and counted
  // The pinch.
  EnemyTable[boss].PinchReached = 1;
  while (k.Timer % 20 != 1) StepBattery();
  StepBattery();
  EXPECT_EQ(k.HistoryY[0], 0);
  EXPECT_EQ(k.HistoryIndex, 5);
  for (int e : LiveOfKind(1111)) {
    const ShotSlot &m = EnemyShotTable[e];
    EXPECT_EQ(m.Phase, 22);
    EXPECT_EQ(m.Y + Camera.Y, m.Direction == 0 ? 520 : -96 - 32);
  }
  double v = 3.0 - 0.05;
  int frames = 1;
  while (!(v < -3)) v -= 0.05, frames++;
  int n = 1;
  while (k.HistoryY[0] == 0 && n < 500) StepBattery(), n++;
  EXPECT_EQ(n, frames);
  EXPECT_EQ(k.HomingSpeed, -3.0);
  EXPECT_EQ(k.HistoryY[0], 1);
  EXPECT_EQ(k.Phase, 5);
  StepBattery();
  StepBattery();
  for (int a : LiveOfKind(1121)) {
    if (EnemyShotTable[a].Phase != 1) continue;
    EXPECT_EQ(EnemyShotTable[a].SpeedY, EnemyShotTable[a].Direction == 0 ? -3.0 : 3.0) << a;
  }
  GamePhase = 0;
}

// A glass fragment's set-up draws twelve numbers in order: size, picture,
// the two speeds, facing, target radius, turning speed, the flip's axis,
// the flip, its rate, the tilt's rate and the tilt.
TEST_F(FortressShotsTest, AGlassFragmentDrawsItsTwelveNumbersInOrder) {
  for (int kind : {1400, 1401}) {
    SeedRandom(31);
    int size = kind == 1400 ? 32 + 8 * DrawRandomInt(2) : 24 * (DrawRandomInt(2) + 1);
    int picture = DrawRandomInt(7);
    double sx = kind == 1400 ? (DrawRandomInt(53) - 27) / 10.0 : (DrawRandomInt(119) - 60) / 10.0;
    double sy = kind == 1400 ? -(DrawRandomInt(4) + 5.5) : -5 - DrawRandomInt(4);
    int direction = DrawRandomInt(1);
    int target = kind == 1400 ? 8 + DrawRandomInt(7) : 16 + DrawRandomInt(47);
    double v = (DrawRandomInt(49) + 10) / 200.0;
    int axis = DrawRandomInt(1);
    float flip = (DrawRandomInt(19) - 10) / 10.0f;
    float flipRate = (DrawRandomInt(19) - 10) / 100.0f;
    float tiltRate = (DrawRandomInt(19) - 10) / 40.0f;
    float tilt = (float)(4 * 3.141592653589793 * DrawRandomInt(99) / 100 - 2 * 3.141592653589793);
    SeedRandom(31);
    uint32_t before = RandomDrawCount;
    int f = Fire(kind, 0);
    Update(f);
    const ShotSlot &g = EnemyShotTable[f];
    EXPECT_EQ(RandomDrawCount - before, 12u) << kind;
    EXPECT_EQ(g.Width, size) << kind;
    EXPECT_EQ(g.BoxLeft, size / 4);
    EXPECT_EQ(g.BoxRight, size - size / 4);
    EXPECT_EQ(g.Variant, picture);
    EXPECT_EQ(g.SpeedX, sx) << kind;
    EXPECT_GT(g.SpeedY, sy) << kind;  // gravity has acted once
    EXPECT_LT(g.SpeedY, sy + 1) << kind;
    EXPECT_EQ(g.Direction, direction);
    EXPECT_EQ(g.HistoryIndex, target);
    EXPECT_EQ(g.HomingSpeed, v);
    EXPECT_EQ(g.HistoryReadIndex, axis);
    EXPECT_EQ(g.ColourR, flipRate);
    EXPECT_EQ(g.ColourG, tiltRate);
    // The set-up frame tumbles once: the flip and the tilt move by their rates.
    float flipped = flip + flipRate;
    if (flipped > 1) flipped -= 2;
    else if (flipped < -1) flipped += 2;
    EXPECT_EQ(axis == 0 ? g.TiltB : g.TiltC, flipped);
    float tilted = tilt + tiltRate;
    if (tilted > TwoPiD) tilted = (float)(tilted - TwoPiD);
    else if (tilted < 0) tilted = (float)(tilted + TwoPiD);
    EXPECT_EQ(g.TiltA, tilted);
    EXPECT_EQ(g.Damage, kind == 1400 ? 8 : 0);
    EXPECT_EQ(g.Phase, 3);
  }
}

// A fragment of a window piece through its phases: it bursts out (turning
// by v, falling), from its timer 20 loses 0.5 of its fall a frame (and 0.1
// of its sideways speed) and then homes in at a speed growing by 0.1; once
// a speed truncates to non-zero it gathers, stopping on each axis at the
// owner's centre; there it circles, its radius growing by 1 to its target;
// when the piece breaks (state 9) it scatters, harmless, blinking.
TEST_F(FortressShotsTest, AGlassFragmentBurstsGathersCirclesAndScatters) {
  EnemySlot &o = EnemyTable[boss];
  o.State = 1;
  int f = Fire(1400, 0);  // (its facing is drawn at the set-up)
  Update(f);
  ShotSlot &g = EnemyShotTable[f];
  int cx = 400 + 96, cy = 200 + 96;
  auto centreX = [&] { return g.X + g.Width / 2; };
  auto centreY = [&] { return g.Y + g.BoxTop + (g.BoxBottom - g.BoxTop) / 2; };
  bool slowed = false, homed = false;
  int n = 0;
  while (g.Phase == 3 && n < 400) {
    int timer = g.Timer;
    float angle = g.Angle;
    double speedX = g.SpeedX, speedY = g.SpeedY;
    Update(f);
    n++;
    float turned = (float)(angle + (g.Direction == 1 ? g.HomingSpeed : -g.HomingSpeed));  // added in double
    if (turned > TwoPiD) turned = (float)(turned - TwoPiD);
    else if (turned < 0) turned = (float)(turned + TwoPiD);
    ASSERT_EQ(g.Angle, turned) << timer;
    if (timer < 20) {
      ASSERT_GT(g.SpeedY, speedY) << timer;  // falling
    } else if (speedY > 0) {
      slowed = true;
      ASSERT_EQ(g.NoGravity, 1);
      ASSERT_EQ(g.SpeedY, speedY - 0.5) << timer;
      ASSERT_LE(std::fabs(g.SpeedX), std::fabs(speedX)) << timer;
      ASSERT_GE(std::fabs(g.SpeedX), std::fabs(speedX) - 0.1 - 1e-9) << timer;
    } else {
      homed = true;
      ASSERT_NEAR(std::hypot(g.SpeedX, g.SpeedY), g.OrbitRadius, 1e-4) << timer;
    }
  }
  EXPECT_TRUE(slowed);
  EXPECT_TRUE(homed);
  ASSERT_EQ(g.Phase, 1);
  EXPECT_TRUE((int)g.SpeedX != 0 || (int)g.SpeedY != 0);
  while (g.Phase == 1 && n < 800) {
    Update(f);
    n++;
    if (g.SpeedX == 0) {
      ASSERT_EQ(centreX(), cx);
    }
    if (g.SpeedY == 0) {
      ASSERT_EQ(centreY(), cy);
    }
  }
  ASSERT_EQ(g.Phase, 5);
  EXPECT_EQ(g.Timer, g.Direction == 1 ? 11 : 1);  // facing right: 10 more; then counted
  EXPECT_EQ(g.OrbitRadius, 0.0f);
  for (int r = 1; r <= g.HistoryIndex; r++) {
    Update(f);
    ASSERT_EQ(g.OrbitRadius, (float)r);
    // On the circle about the owner's centre, the polar components truncated.
    ASSERT_EQ(g.X, cx - g.Width / 2 + (int)((float)std::cos(g.Angle) * g.OrbitRadius)) << r;
    ASSERT_EQ(g.Y, cy - g.Height / 2 + (int)((float)std::sin(g.Angle) * g.OrbitRadius)) << r;
  }
  // The owner's blink shows on the fragment: the flash picture at full alpha.
  o.BlinkTimer = 2;
  Update(f);
  EXPECT_EQ(g.Alpha, 1.0f);
  o.BlinkTimer = 0;
  Update(f);
  EXPECT_EQ(g.Alpha, 0.9f);
  // The piece breaks.
  o.State = 9;
  Update(f);
  EXPECT_EQ(g.Phase, 9);
  EXPECT_EQ(g.Damage, 0);
  EXPECT_EQ(g.StaysOffScreen, 0);
  EXPECT_EQ(g.NoGravity, 0);
  for (int i = 0; i < 4; i++) {
    int timer = g.Timer;
    Update(f);
    EXPECT_EQ(g.Hidden, timer % 2 < 1 ? 1 : 0) << timer;
  }
}

// A fragment of the seventh core harms only once it circles; when the core
// is beaten (its phase 13) its circle shrinks to nothing and the fragment
// blinks with its own timer; when the core breaks (state 9) it bursts out
// along its angle at 3 + rnd(50) / 10 (whole pixels).
TEST_F(FortressShotsTest, ASeventhCoreFragmentShrinksItsCircleAndBurstsAlongItsAngle) {
  EnemySlot &o = EnemyTable[boss];
  o.State = 7;
  o.LingerCounter = 0;
  int f = Fire(1401, 0);
  Update(f);
  ShotSlot &g = EnemyShotTable[f];
  int n = 0;
  while (g.Phase != 5 && n < 1000) {
    EXPECT_EQ(g.Damage, 0);
    Update(f), n++;
  }
  ASSERT_EQ(g.Phase, 5);
  EXPECT_EQ(g.Damage, 8);
  for (int i = 0; i < 10; i++) Update(f);
  EXPECT_EQ(g.OrbitRadius, 10.0f);
  o.LingerCounter = 13;
  for (int r = 9; r >= 0; r--) {
    int timer = g.Timer;
    Update(f);
    ASSERT_EQ(g.OrbitRadius, (float)r);
    ASSERT_EQ(g.Alpha, timer % 4 < 2 ? 0.9f : 1.0f) << timer;
  }
  Update(f);
  EXPECT_EQ(g.OrbitRadius, 0.0f);
  float angle = g.Angle;
  o.State = 9;
  SeedRandom(9);
  int speed = 3 + DrawRandomInt(49) / 10;
  SeedRandom(9);
  Update(f);
  EXPECT_EQ(g.Phase, 9);
  // The float cosine and sine times the whole speed, in single precision.
  EXPECT_EQ(g.SpeedX, (float)std::cos(angle) * (float)speed);
  EXPECT_EQ(g.SpeedY, (float)std::sin(angle) * (float)speed);
  o.LingerCounter = 0;
}

}  // namespace

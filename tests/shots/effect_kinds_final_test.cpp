// The final bosses' effect kinds: laser circles and their partners, petals,
// flowers, floor rings, the smash's blink, shot circles' encoded sizes,
// beams, blood drops, and boss or shot indices outside their tables.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/player.h"
#include "shots_test_util.h"

namespace {

// Running frames of a fade by a single-precision step from a: the effect
// goes on the frame that leaves its alpha at 0 or less.
int FadeFrames(float alpha, float step) {
  int n = 0;
  do {
    alpha -= step;
    n++;
  } while (alpha > 0);
  return n;
}

// Running frames of an appear by a single-precision step from a, clamped to
// 1, until it is 1.
int AppearFrames(float alpha, float step) {
  int n = 0;
  while (alpha < 1.0f) {
    alpha += step;
    if (alpha > 1.0f) alpha = 1.0f;
    n++;
  }
  return n;
}

EnemySlot &Boss(int slot, int x, int y, int hp) {
  EnemySlot &b = EnemyTable[slot];
  b.FreeFlag = 0;
  b.X = x;
  b.Y = y;
  b.Width = 100;
  b.Height = 100;
  b.BoxTop = 20;
  b.BoxBottom = 80;
  // Hit points by hand: these effect tests run the effects' updates alone on this hand-built boss; no fight runs.
  b.HitPoints = hp;
  b.State = 0;
  b.Hidden = 0;
  b.LingerFrames = 0;
  b.LingerCounter = 0;
  b.HistoryY[1] = 0;
  return b;
}

class FinalEffectKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterShotsStage();
    FinalBackdropZoom = 0;
  }
};

TEST_F(FinalEffectKindsTest, LaserCircleBringsItsCounterTurningPartnerAndBothFadeWhenTheBossDies) {
  Boss(3, 200, 100, 5);
  int e = Spawn(51, 300, 200, 3);
  UpdateEffect(e);
  int p = e + 1;  // the next free slot
  ASSERT_EQ(EffectTable[p].FreeFlag, 0);
  EXPECT_EQ(EffectTable[p].Kind, 51);
  EXPECT_EQ(EffectTable[p].Param, e + 200);
  EXPECT_EQ(EffectTable[p].Phase, 0);  // set up in its own update
  EXPECT_EQ(EffectTable[p].X, 300);
  EXPECT_EQ(EffectTable[p].Y, 200);
  UpdateEffect(p);
  EXPECT_EQ(EffectTable[e].Facing, 0);
  EXPECT_EQ(EffectTable[p].Facing, 1);
  EXPECT_NE(EffectTable[e].Graphic, EffectTable[p].Graphic);
  EXPECT_EQ(EffectTable[e].DrawLayer, 12);
  // The set-up frame: no growth yet, anchored at size 0 on the spawn point.
  EXPECT_EQ(EffectTable[e].AuxFloat, 0.0f);
  EXPECT_EQ(EffectTable[p].AuxFloat, 0.0f);
  EXPECT_EQ(EffectTable[e].Width, 0);
  EXPECT_EQ(EffectTable[e].X, 300);
  // 0.02 a running frame: 0.76 in the 38th is held at 0.75 (336 x 0.75 =
  // 252), so the circle is full in its 39th frame.
  for (int i = 1; i < 38; i++) {
    UpdateEffect(e);
    UpdateEffect(p);
  }
  EXPECT_EQ(EffectTable[e].Phase, 1);
  EXPECT_EQ(EffectTable[e].Width, 248);  // 0.74 x 336 = 248.6
  UpdateEffect(e);
  UpdateEffect(p);
  EXPECT_EQ(EffectTable[e].Phase, 2);
  EXPECT_EQ(EffectTable[p].Phase, 2);
  EXPECT_EQ(EffectTable[e].Width, 252);
  EXPECT_EQ(EffectTable[e].X, 300 - 126);
  EXPECT_EQ(EffectTable[p].Width, 252);
  EXPECT_FLOAT_EQ(EffectTable[e].Alpha, 0.75f);
  // Boss beaten by hand: the circles' updates run alone on a hand-built boss; no stage frame or fight runs here.
  EnemyTable[3].HitPoints = 0;
  int frames = 0;
  while (EffectTable[e].FreeFlag == 0 && frames < 100) {
    UpdateEffect(e);
    UpdateEffect(p);
    frames++;
    ASSERT_EQ(EffectTable[e].Phase, 9);
    ASSERT_EQ(EffectTable[p].Phase, 9);
  }
  // 0.75 down by 0.02: removed at or below 0 in the 38th frame, both at once.
  EXPECT_EQ(frames, 38);
  EXPECT_EQ(EffectTable[p].FreeFlag, 2);
}

TEST_F(FinalEffectKindsTest, QuickCirclesBecomeTheirKindAndEndRightAfterFullSize) {
  struct Case {
    int Kind, NewKind, FullWidth, EndPhase, EndWidth;
  };
  for (Case c : {Case{300, 51, 252, 9, 0}, Case{301, 52, 180, 22, 120}}) {
    ResetShotWorld();
    Boss(3, 200, 100, 5);
    int e = Spawn(c.Kind, 300, 200, 3);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Kind, c.NewKind);
    EXPECT_EQ(EffectTable[e].SecondHalf, 0);  // no hold
    EXPECT_EQ(EffectTable[e + 1].Kind, c.Kind) << "the partner is spawned as the old kind";
    for (int i = 1; i < 38; i++) UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Phase, 2);
    EXPECT_EQ(EffectTable[e].Width, c.FullWidth);
    UpdateEffect(e);  // Timer 1 is above the hold of 0
    EXPECT_EQ(EffectTable[e].Phase, c.EndPhase);
    for (int i = 0; i < 60 && EffectTable[e].FreeFlag == 0; i++) UpdateEffect(e);
    if (c.EndPhase == 9) {
      EXPECT_EQ(EffectTable[e].FreeFlag, 2);
    } else {
      EXPECT_EQ(EffectTable[e].FreeFlag, 0);
      EXPECT_EQ(EffectTable[e].Width, c.EndWidth);  // 240 x 0.5, held
    }
  }
}

TEST_F(FinalEffectKindsTest, FreePetalLeavesByTheBottomAndBoundPetalsGoWithAHiddenBoss) {
  int e = Spawn(42, 300, 440, -1);
  int lastY = 0;
  for (int i = 0; i < 100 && EffectTable[e].FreeFlag == 0; i++) {
    lastY = EffectTable[e].Y;
    UpdateEffect(e);
  }
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  EXPECT_GT(lastY, 480);
  EXPECT_EQ(EffectTable[e].DrawLayer, 16);
  EXPECT_EQ(EffectTable[e].DrawKind, 5);

  Boss(4, 100, 100, 5);
  int bound = Spawn(42, 400, 300, 4);
  int stray = Spawn(42, 400, 300, 250);  // no enemy slot: nothing read
  for (int i = 0; i < 3; i++) {
    UpdateEffect(bound);
    UpdateEffect(stray);
  }
  EXPECT_EQ(EffectTable[bound].DrawLayer, 14);
  EXPECT_EQ(EffectTable[bound].AuxA, 150);  // the boss's hit-box centre
  EXPECT_EQ(EffectTable[bound].AuxB, 150);
  EXPECT_EQ(EffectTable[bound].FreeFlag, 0);
  EnemyTable[4].Hidden = 1;
  UpdateEffect(bound);
  UpdateEffect(stray);
  EXPECT_EQ(EffectTable[bound].FreeFlag, 2);
  EXPECT_EQ(EffectTable[stray].FreeFlag, 0);
}

TEST_F(FinalEffectKindsTest, FallingFlowersOfTheSecondHalfEndBelowTheViewAndTheFirstHalfReentersAbove) {
  Boss(5, 200, 100, 5).HistoryY[1] = 2;
  int second = SpawnEffect(46, 2, 0, 0, 5 * 100 + 3);
  int first = second - 1;
  ASSERT_EQ(EffectTable[first].SecondHalf, 0);
  ASSERT_EQ(EffectTable[second].SecondHalf, 1);
  bool reentered = false;
  int previousY = 0;
  for (int i = 0; i < 1000 && !(reentered && EffectTable[second].FreeFlag != 0); i++) {
    previousY = EffectTable[first].Y;
    if (EffectTable[first].FreeFlag == 0) UpdateEffect(first);
    if (EffectTable[second].FreeFlag == 0) UpdateEffect(second);
    if (i == 0) {  // the set-up frame takes no command
      EXPECT_EQ(EffectTable[first].Param, 5);
      EXPECT_EQ(EffectTable[first].Phase, 1);
      EXPECT_EQ(EffectTable[first].Width, 64);
    }
    if (i == 1) { EXPECT_EQ(EffectTable[first].Phase, 22); }
    // Restarted at -64 and moved by its fall speed of 1 to 4.
    if (previousY > 480 && EffectTable[first].Y >= -63 && EffectTable[first].Y <= -60) reentered = true;
  }
  EXPECT_TRUE(reentered);
  EXPECT_EQ(EffectTable[first].FreeFlag, 0);
  EXPECT_EQ(EffectTable[first].Hidden, 0);
  EXPECT_EQ(EffectTable[second].FreeFlag, 2);
}

TEST_F(FinalEffectKindsTest, FloorRingBehindRisesAndTheOneInFrontSinks) {
  Boss(6, 200, 100, 5);
  int behind = Spawn(44, 250, 300, 6);
  int front = Spawn(44, 250, 300, -7);
  UpdateEffect(behind);
  UpdateEffect(front);
  EXPECT_EQ(EffectTable[behind].DrawLayer, 16);
  EXPECT_EQ(EffectTable[front].DrawLayer, 14);
  EXPECT_EQ(EffectTable[front].Param, 6);
  // The set-up frame: size 0, centred on the boss (every frame). Next frame:
  // b = 0.99, width trunc(0.99 x 1024 + 128) = 1141.
  EXPECT_EQ(EffectTable[behind].Width, 0);
  EXPECT_EQ(EffectTable[behind].Phase, 6);
  EXPECT_EQ(EffectTable[behind].X, 250);
  UpdateEffect(behind);
  UpdateEffect(front);
  EXPECT_EQ(EffectTable[behind].Width, 1141);
  EXPECT_EQ(EffectTable[behind].X, 250 - 570);
  for (int i = 0; i < 200 && EffectTable[behind].Phase != 1; i++) {
    UpdateEffect(behind);
    UpdateEffect(front);
  }
  ASSERT_EQ(EffectTable[behind].Phase, 1);
  ASSERT_EQ(EffectTable[front].Phase, 1);
  EXPECT_EQ(EffectTable[behind].Width, 128);
  EnemyTable[6].LingerCounter = 5;
  UpdateEffect(behind);
  UpdateEffect(front);
  EnemyTable[6].LingerCounter = 0;
  EXPECT_EQ(EffectTable[behind].Phase, 5);
  EXPECT_LT(EffectTable[behind].SpeedY, 0);
  EXPECT_GT(EffectTable[front].SpeedY, 0);
  for (int i = 0; i < 300 && (EffectTable[behind].Phase == 5 || EffectTable[front].Phase == 5); i++) {
    if (EffectTable[behind].Phase == 5) UpdateEffect(behind);
    if (EffectTable[front].Phase == 5) UpdateEffect(front);
  }
  EXPECT_EQ(EffectTable[behind].Phase, 10);
  EXPECT_LT(EffectTable[behind].Y, 100);
  EXPECT_GT(EffectTable[behind].Height, 0);
  EXPECT_EQ(EffectTable[front].Phase, 10);
  EXPECT_GT(EffectTable[front].Y, 400 - EffectTable[front].Height / 2);
  EXPECT_GT(EffectTable[front].Height, 0);
  EnemyTable[6].FreeFlag = 2;
  UpdateEffect(behind);
  EXPECT_EQ(EffectTable[behind].Phase, 9);
}

TEST_F(FinalEffectKindsTest, SmashOnABossShowsOneFrameInFiveLessTheDrawInterval) {
  for (int interval : {1, 2, 3}) {
    ResetShotWorld();
    DrawInterval = interval;
    Boss(7, 100, 50, 5);
    int e = Spawn(504, 0, 0, 1007);
    UpdateEffect(e);  // the set-up frame: hidden, timer 0, already on the boss
    ASSERT_EQ(EffectTable[e].Timer, 0);
    ASSERT_EQ(EffectTable[e].Hidden, 1);
    ASSERT_EQ(EffectTable[e].X, 98);
    ASSERT_EQ(EffectTable[e].Y, 66);
    int shown = 0;
    for (int t = 0; t < 121; t++) {  // t: the timer this frame sees
      UpdateEffect(e);
      bool expectShown = t >= 21 && t % (5 - interval) == 0;
      ASSERT_EQ(EffectTable[e].Hidden, expectShown ? 0 : 1) << interval << " " << t;
      shown += expectShown;
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(EffectTable[e].X, 98);
    EXPECT_EQ(EffectTable[e].Y, 66);
    EXPECT_EQ(EffectTable[e].Frame, (120 - 81) / 4 % 3 + 3 + 6);  // second picture set
    for (int t = 121; t < 700; t++) {
      UpdateEffect(e);
      ASSERT_LE(EffectTable[e].Timer, 505);
    }
    EnemyTable[7].LingerFrames = 2;
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].FreeFlag, 2);
  }
  DrawInterval = 1;
}

TEST_F(FinalEffectKindsTest, ShotCircleDecodesItsParamNegativeOnesKeptAsTheyAre) {
  struct Case {
    int Param, Width, Height, Layer;
    float Tilt;
  };
  for (Case c : {Case{12015090, 120, 180, 16, 1.5707963f}, Case{-215030, -2, 3, 14, -0.5235988f}}) {
    int e = Spawn(43, 300, 200, c.Param);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].Width, c.Width) << c.Param;
    EXPECT_EQ(EffectTable[e].Height, c.Height) << c.Param;
    EXPECT_EQ(EffectTable[e].DrawLayer, c.Layer) << c.Param;
    EXPECT_FLOAT_EQ(EffectTable[e].TiltA, c.Tilt) << c.Param;  // the degrees in radians, as a float
    EXPECT_EQ(EffectTable[e].DrawKind, 5);
    EXPECT_EQ(EffectTable[e].Alpha, 0.0f);
    // The set-up frame, 10 frames of 0.1 to full strength, 16 frames held,
    // then 0.02 a frame.
    int frames = 1;
    while (EffectTable[e].Phase != 9 && frames < 100) {
      UpdateEffect(e);
      frames++;
    }
    EXPECT_EQ(frames, 1 + 10 + 16);
    while (EffectTable[e].FreeFlag == 0 && frames < 200) {
      UpdateEffect(e);
      frames++;
    }
    EXPECT_EQ(EffectTable[e].FreeFlag, 2);
    EXPECT_EQ(frames, 27 + FadeFrames(1.0f, 0.02f));  // 27 + 51
  }
}

TEST_F(FinalEffectKindsTest, BeamsTiltTowardTheirShotsAimFlickerAndEndAfterTwentyFrames) {
  ShotSlot &s = EnemyShotTable[10];
  s.FreeFlag = 0;
  s.Kind = 2160;
  s.CellWidth = 300;
  s.CellHeight = 900;  // straight below the beam's centre
  s.HistoryIndex = 0;
  s.HistoryReadIndex = 0;
  struct Case {
    int Kind, ShotKind, Sweep, Turn;
    float Tilt;  // the aim, before the jitter
  };
  const float Pi = 3.1415927f;
  for (Case c : {Case{48, 2160, 0, 0, 0}, Case{47, 2160, 0, 0, 0}, Case{48, 2162, 0, 0, -Pi},
                 Case{48, 2160, 40, 1, -0.34906584f}, Case{48, 2160, 40, 0, 0.34906584f}}) {
    s.Kind = c.ShotKind;
    s.HistoryIndex = c.Sweep;
    s.HistoryReadIndex = c.Turn;
    int e = Spawn(c.Kind, 300, 200, 10);
    // The set-up's rolls from a chosen seed: the width, then the jitter j,
    // which adds j / 2000 to the tilt (the tolerance below is the rounding
    // of the arc tangent, a tenth of one jitter step).
    const uint32_t seed = 60u + (uint32_t)c.ShotKind % 10u + (uint32_t)c.Sweep + (uint32_t)c.Kind;
    SeedRandom(seed);
    const int width = (GetRandom(3) + 1) * 16;
    const int j = c.Kind == 47 ? GetRandom(15) - 7 : GetRandom(51) - 25;
    SeedRandom(seed);
    int updates = 0;
    while (EffectTable[e].FreeFlag == 0 && updates < 100) {
      int t = updates;  // the Timer before this update
      UpdateEffect(e);
      updates++;
      if (updates == 1) {
        EXPECT_EQ(EffectTable[e].Width, width) << c.Kind << " " << c.ShotKind;
        EXPECT_NEAR(EffectTable[e].TiltA, c.Tilt + j / 2000.0f, 5e-5) << c.Kind << " " << c.ShotKind << " j " << j;
      }
      bool bright = (t / 2) % 3 < 1;
      ASSERT_EQ(EffectTable[e].BlendMode, bright ? 2 : 1) << t;
      ASSERT_FLOAT_EQ(EffectTable[e].Alpha, bright ? 1.0f : 0.5f);
    }
    EXPECT_EQ(updates, 21);
    EXPECT_EQ(EffectTable[e].Height, 1320);
  }
  int e = Spawn(48, 300, 200, 700);  // no shot: no aim, only the jitter
  SeedRandom(3);
  GetRandom(3);
  const int j = GetRandom(51) - 25;
  SeedRandom(3);
  UpdateEffect(e);
  EXPECT_FLOAT_EQ(EffectTable[e].TiltA, j / 2000.0f) << j;
  s.FreeFlag = 1;
}

TEST_F(FinalEffectKindsTest, BloodDropHangsOnItsPointThenFallsToTheFloorLine) {
  EnemySlot &b = Boss(8, 0, 0, 5);
  int e = Spawn(202, 0, 0, 8 * 10 + 3);  // point 3: (192, 375)
  UpdateEffect(e);  // the set-up frame places it on its point
  ASSERT_EQ(EffectTable[e].Timer, 0);
  ASSERT_EQ(EffectTable[e].X, 184);
  ASSERT_EQ(EffectTable[e].Y, 375);
  for (int i = 0; i < 16; i++) {
    UpdateEffect(e);
    ASSERT_EQ(EffectTable[e].Frame, i / 4);
    ASSERT_EQ(EffectTable[e].X, b.X + 184);
    ASSERT_EQ(EffectTable[e].Y, 375);
    b.X += 2;  // it stays on the moving boss
  }
  UpdateEffect(e);  // old Timer 16: falls, speed 1
  EXPECT_EQ(EffectTable[e].Phase, 2);
  EXPECT_EQ(EffectTable[e].Frame, 4);
  EXPECT_EQ(EffectTable[e].Y, 376);
  // Speeds 1.1625, 1.325, 1.4875, 1.65, 1.8125: y 377, 378, 379, 381, 383;
  // then 383 + 16 > 397.5 lands it.
  const int Ys[5] = {377, 378, 379, 381, 383};
  for (int y : Ys) {
    UpdateEffect(e);
    ASSERT_EQ(EffectTable[e].Y, y);
  }
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Phase, 9);
  EXPECT_EQ(EffectTable[e].Frame, 5);
  EXPECT_EQ(EffectTable[e].Y, 383);
  UpdateEffect(e);  // Timer 17 kept from the hang: frame 17 / 4 + 5
  EXPECT_EQ(EffectTable[e].Frame, 9);
  EXPECT_EQ(EffectTable[e].Phase, 13);
}

TEST_F(FinalEffectKindsTest, IndicesOutsideTheirTablesReadNothing) {
  // The light follows Param, the smash Param % 1000, the change light Param / 10.
  struct Case {
    int Kind, Param;
  };
  for (Case c : {Case{41, -1}, Case{41, 250}, Case{41, 1000}, Case{504, -1}, Case{504, 250}, Case{504, 1999},
                 Case{505, -11}, Case{505, 2500}, Case{505, 10000}}) {
    int e = Spawn(c.Kind, 100, 100, c.Param);
    UpdateEffect(e);
    EXPECT_EQ(EffectTable[e].FreeFlag, 2) << c.Kind << " " << c.Param;
  }
  for (int kind : {44, 49, 50, 51, 52, 200, 201, 202, 500})
    for (int param : {-1000, 995, 1000, 99999}) {
      int e = Spawn(kind, 100, 100, param);
      for (int i = 0; i < 5; i++) UpdateEffect(e);
      EXPECT_NE(EffectTable[e].Kind, 0);
      ResetShotWorld();
    }
}

TEST_F(FinalEffectKindsTest, BossLightFollowsTheBossStatesAndShrinksAwayAtNine) {
  EnemySlot &b = Boss(9, 300, 100, 5);
  int e = Spawn(41, 0, 0, 9);
  // The set-up frame: 2 x 2 at alpha 0 on the boss's hit-box centre. Then
  // 0.02 a frame to full strength: 50 running frames, growing 4 a frame.
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, 2);
  EXPECT_EQ(EffectTable[e].Height, 2);
  EXPECT_EQ(EffectTable[e].Alpha, 0.0f);
  EXPECT_EQ(EffectTable[e].X, 349);
  EXPECT_EQ(EffectTable[e].Y, 149);
  int frames = 0;
  while (EffectTable[e].Phase == 1 && frames < 100) {
    UpdateEffect(e);
    frames++;
  }
  EXPECT_EQ(frames, AppearFrames(0.0f, 0.02f));  // 51: fifty steps of 0.02f stay short of 1
  EXPECT_EQ(EffectTable[e].Width, 2 + 4 * frames);
  EXPECT_EQ(EffectTable[e].X + EffectTable[e].Width / 2, 350);  // the hit-box centre
  EXPECT_EQ(EffectTable[e].Y + EffectTable[e].Height / 2, 150);
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Phase, 5);
  b.State = 1;
  UpdateEffect(e);
  int w = EffectTable[e].Width;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Width, w + 16);
  b.State = 22;
  UpdateEffect(e);
  b.State = 9;
  UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].Phase, 9);
  for (int i = 0; i < 200 && EffectTable[e].FreeFlag == 0; i++) UpdateEffect(e);
  EXPECT_EQ(EffectTable[e].FreeFlag, 2);
}

TEST_F(FinalEffectKindsTest, TrailCrossStonesAndBlocks) {
  int trail = Spawn(45, 100, 100, 0);
  UpdateEffect(trail);
  EXPECT_EQ(EffectTable[trail].Alpha, 1.0f);  // the set-up frame does not fade
  // 1.0 down by 0.02 a running frame: removed once below 0, in the 51st.
  int frames = 0;
  while (EffectTable[trail].FreeFlag == 0 && frames < 100) {
    UpdateEffect(trail);
    frames++;
  }
  // 1.0f less fifty 0.02 steps is still a hair above 0: the 51st ends it.
  float alpha = 1.0f;
  int expected = 0;
  do {
    alpha -= 0.02;
    expected++;
  } while (!(alpha < 0));
  EXPECT_EQ(expected, 51);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(EffectTable[trail].DrawLayer, 14);

  int cross = Spawn(500, 200, 100, 1);
  UpdateEffect(cross);
  // The set-up frame sinks it (every frame) but does not light it: alpha 0,
  // size 0 at (200, 102).
  EXPECT_EQ(EffectTable[cross].Alpha, 0.0f);
  EXPECT_EQ(EffectTable[cross].Width, 0);
  EXPECT_EQ(EffectTable[cross].Y, 102);
  EXPECT_EQ(EffectTable[cross].Timer, 1);
  UpdateEffect(cross);  // alpha 0.1, size trunc(0.1 x 32) = 3 about (200, 104)
  EXPECT_EQ(EffectTable[cross].Width, 3);
  EXPECT_EQ(EffectTable[cross].Y, 104 - 1);
  for (int i = 0; i < 9; i++) UpdateEffect(cross);
  EXPECT_EQ(EffectTable[cross].Width, 32);
  EXPECT_EQ(EffectTable[cross].Y, 122 - 16);
  EXPECT_EQ(EffectTable[cross].Phase, 2);

  // A stone whose fourth draw, rnd(10), gives 8 rises at 0.8 after its
  // set-up frame; its own fall of 0.325 starts the frame after.
  int seed = 1;
  for (;; seed++) {
    SeedRandom(seed);
    GetRandom(10);
    GetRandom(2);
    GetRandom(20);
    if (GetRandom(10) == 8) break;
  }
  SeedRandom(seed);
  int stone = Spawn(200, 300, 300, 0);
  UpdateEffect(stone);
  EXPECT_EQ(EffectTable[stone].SpeedY, -0.8);
  EXPECT_EQ(EffectTable[stone].Timer, 0);  // no blink yet
  UpdateEffect(stone);
  EXPECT_EQ(EffectTable[stone].SpeedY, -0.8 + 0.325);
  EXPECT_EQ(EffectTable[stone].Timer, 1);

  for (int kind : {200, 201}) {
    int e = Spawn(kind, 300, 300, 0);
    UpdateEffect(e);
    EXPECT_LE(EffectTable[e].SpeedY, kind == 200 ? 0.0 : -1.0);
    int n = 0;
    double maxFall = 0;
    while (EffectTable[e].FreeFlag == 0 && n < 1000) {
      UpdateEffect(e);
      if (EffectTable[e].SpeedY > maxFall) maxFall = EffectTable[e].SpeedY;
      n++;
    }
    EXPECT_EQ(EffectTable[e].FreeFlag, 2) << kind;
    EXPECT_DOUBLE_EQ(maxFall, kind == 200 ? 9 : 2.25) << kind;
  }
}

TEST_F(FinalEffectKindsTest, FlowersGatherOnTheBossThenScatter) {
  EnemySlot &b = Boss(5, 200, 100, 5);
  int f = Spawn(46, 0, 0, 5 * 100 + 13);
  UpdateEffect(f);
  EXPECT_EQ(EffectTable[f].Hidden, 1);
  b.HistoryY[1] = 1;
  UpdateEffect(f);
  EXPECT_EQ(EffectTable[f].Phase, 2);
  UpdateEffect(f);  // Timer 0: aimed to arrive in 40 moves, the first made
  // Towards the boss's hit-box centre (250, 150): the 39 moves of timers 1
  // to 39 follow; at 41 (from timer 40) the speeds are 0 before the move.
  double px = EffectTable[f].PreciseX, py = EffectTable[f].PreciseY;
  for (int i = 0; i < 39; i++) {
    px += EffectTable[f].SpeedX;
    py += EffectTable[f].SpeedY;
  }
  for (int i = 0; i < 40; i++) UpdateEffect(f);
  EXPECT_EQ(EffectTable[f].Phase, 7);
  EXPECT_EQ(EffectTable[f].SpeedX, 0);
  EXPECT_EQ(EffectTable[f].X, (int)px);
  EXPECT_EQ(EffectTable[f].Y, (int)py);
  UpdateEffect(f);
  EXPECT_EQ(EffectTable[f].Phase, 5);  // Timer 41 is past any wait of rnd(20)
  EXPECT_NEAR(std::hypot(EffectTable[f].SpeedX, EffectTable[f].SpeedY), 12, 1e-5);
  b.HistoryY[1] = 0;
  for (int i = 0; i < 100 && EffectTable[f].Phase == 5; i++) UpdateEffect(f);
  EXPECT_EQ(EffectTable[f].Phase, 1);
  EXPECT_EQ(EffectTable[f].Hidden, 1);
}

}  // namespace

// Lasers, emitters and capsules: a laser's countdown, beam and stop, the
// 1000 life it costs, its freeze; the emitter's frames; a capsule warp with
// its fades and the player's path, the clear capsule, the boss capsules.
#include <filesystem>

#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy_test_util.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"
#include "stage/background_layers.h"
#include "tools/sound_fixtures.h"
#include "tools/stage_writer.h"

namespace {

class LaserCapsuleTest : public EnemyTest {
 protected:
  void TearDown() override {
    FadeOverlayAlpha = 0;
    BossSlotIndex = -1;
    for (uint8_t &flag : BossDefeatedFlag) flag = 0;
    EnemyTest::TearDown();
  }
  static int Family(int s) { return UpdateStageGimmicks(s, EnemyTable[s].TypeId, 0, 0); }
  static std::vector<int> SegmentXs(int kind) {
    std::vector<int> xs;
    for (int i = 0; i < HazardTableSize; i++)
      if (HazardTable[i].FreeFlag == 0 && HazardTable[i].Kind == kind) xs.push_back(HazardTable[i].X);
    return xs;
  }
  static void ClearHazards() {
    for (int i = 0; i < HazardTableSize; i++) HazardTable[i].FreeFlag = 1;
  }
};

TEST_F(LaserCapsuleTest, AHorizontalLaserCountsDownThenLeavesASegmentEveryFourFrames) {
  for (int stage2 = 0; stage2 <= 1; stage2++) {
    StartFlat();
    StageNumber = stage2 ? 2 : 1;
    ClearHazards();
    int s = SpawnEnemy(-1, 90100, 320, 200, 1, 5);  // D 10, facing right
    UpdateEnemySlot(s, 90100, 0, 0);
    EXPECT_EQ(EnemyTable[s].X, 288);  // 32 px left of its place
    EXPECT_EQ(EnemyTable[s].Frame, -1);
    for (int frame = 1; frame <= 11; frame++) {
      UpdateEnemySlot(s, 90100, 0, 0);
      EXPECT_EQ(EnemyTable[s].State, frame < 11 ? 1 : 2) << frame;
    }
    EXPECT_EQ(EnemyTable[s].AttackPower, 1000);
    std::vector<int> expected;
    for (int t = 0; t < 24; t++) {
      int x = EnemyTable[s].X;
      UpdateEnemySlot(s, 90100, 0, 0);
      if (t % 4 == 0 && (stage2 || t > 0)) expected.push_back(x);
      EXPECT_EQ(SegmentXs(90000), expected) << t;
      EXPECT_EQ(EnemyTable[s].X, x + 8) << t;
    }
    if (!stage2) { EXPECT_EQ(expected.front(), 288 + 32); }  // timer 4: four moves
    for (size_t i = 1; i < expected.size(); i++) EXPECT_EQ(expected[i] - expected[i - 1], 32);
    StopTraceStage();
  }
}

TEST_F(LaserCapsuleTest, ALaserPassesWallsForEightFramesThenStopsAtTheFirstAndStays) {
  StageDescription stage = FlatStage();
  for (int r = 0; r < 12; r++) {
    SetCell(stage, r, 11, '#');  // met during the first 8 frames: passed
    SetCell(stage, r, 25, '#');
  }
  Start(stage);
  WalkPlayerToThenFace(0, 1);
  int s = SpawnEnemy(-1, 90000, 11 * 32, 200, 1, 5);  // D 0
  for (int frame = 0; frame < 80 && EnemyTable[s].State != 22; frame++) UpdateEnemySlot(s, 90000, 0, 0);
  EXPECT_EQ(EnemyTable[s].State, 22);
  // Against the wall: the map probe narrows the box by a pixel at each side,
  // so its last column is x + right - 2, which may reach 799 but not 800.
  EXPECT_EQ(EnemyTable[s].X + EnemyTable[s].BoxRight, 25 * 32 + 1);
  int segments = (int)SegmentXs(90000).size();
  for (int frame = 0; frame < 10; frame++) UpdateEnemySlot(s, 90000, 0, 0);
  EXPECT_EQ(EnemyTable[s].State, 22);
  EXPECT_EQ((int)SegmentXs(90000).size(), segments);
}

TEST_F(LaserCapsuleTest, AFreezeSendsLasersAwayButNotOneAtItsFirstCountdownFrame) {
  StartFlat();
  struct Case {
    int State, Timer, After;
  };
  const Case cases[] = {{1, 0, 1}, {1, 3, 9}, {2, 5, 9}, {22, 0, 9}};
  for (const Case &c : cases) {
    int s = SpawnEnemy(-1, 90500, 320, 200, 1, 5);
    Family(s);
    EnemyTable[s].State = c.State;
    EnemyTable[s].StateTimer = c.Timer;
    EventCounter = 3;
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, c.After) << c.State << " " << c.Timer;
    EventCounter = 0;
    Family(s);
    if (c.After == 9) { EXPECT_EQ(EnemyTable[s].FreeFlag, 2); }
    FreeEnemy(s);
  }
  // The two heads flicker between layers 15 and 16 in opposite phase.
  DrawInterval = 2;
  int h = SpawnEnemy(-1, 90500, 320, 200, 1, 5);
  int v = SpawnEnemy(-1, 80500, 320, 200, 1, 5);
  for (int frame = 0; frame < 8; frame++) {
    StageFrameCounter = frame;
    Family(h);
    Family(v);
    bool late = frame % 4 >= 2;
    EXPECT_EQ(EnemyTable[h].DrawLayer, late ? 16 : 15) << frame;
    EXPECT_EQ(EnemyTable[v].DrawLayer, late ? 15 : 16) << frame;
  }
  DrawInterval = 1;
  FreeEnemy(h);
  FreeEnemy(v);
  // A world stop holds the countdown.
  int s = SpawnEnemy(-1, 90500, 320, 200, 1, 5);
  Family(s);
  WorldStopFlag = 1;
  for (int i = 0; i < 5; i++) Family(s);
  EXPECT_EQ(EnemyTable[s].StateTimer, 0);
  EXPECT_EQ(EnemyTable[s].NoPhysics, 1);
}

// A vertical head (D 0) firing upwards from (320, 300): set 32 px lower,
// 8 px up a frame, a segment every fourth frame from timer 4, and it stops
// at the view's top edge (y 16 with the camera at -16). One set below
// screen y 416 (here firing down) is cleared at its set-up.
TEST_F(LaserCapsuleTest, AVerticalLaserClimbsToTheViewsTopAndOneTooLowIsCleared) {
  StartFlat();
  ClearHazards();
  int s = SpawnEnemy(-1, 80000, 320, 300, 0, 5);
  UpdateEnemySlot(s, 80000, 0, 0);
  const EnemySlot &e = EnemyTable[s];
  EXPECT_EQ(e.Y, 332);
  EXPECT_EQ(e.SpriteUnmirrored, 1);
  UpdateEnemySlot(s, 80000, 0, 0);  // timer 1 > 0: firing
  ASSERT_EQ(e.State, 2);
  std::vector<int> ys;
  for (int t = 0; t < 60 && e.State == 2; t++) {
    int y = e.Y;
    UpdateEnemySlot(s, 80000, 0, 0);
    if (t % 4 == 0 && t > 0 && e.State == 2) ys.push_back(y);
  }
  // Stopped at the top (y 16 or less: speed 0), it stays there (state 22).
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(e.SpeedY, 0.0);
  EXPECT_LE(e.Y, 16);
  EXPECT_GT(e.Y, 16 - 8);
  std::vector<int> segments;
  for (int i = 0; i < HazardTableSize; i++)
    if (HazardTable[i].FreeFlag == 0 && HazardTable[i].Kind == 80000) segments.push_back(HazardTable[i].Y);
  EXPECT_EQ(segments, ys);
  ASSERT_GE(ys.size(), 2u);
  EXPECT_EQ(ys[0], 332 - 4 * 8);
  EXPECT_EQ(ys[1] - ys[0], -32);
  // Facing down, placed at y 465: set 32 px higher, at world y 433, screen
  // y 417 (> 416), and cleared.
  int low = SpawnEnemy(-1, 80000, 320, 465, 1, 5);
  UpdateEnemySlot(low, 80000, 0, 0);
  EXPECT_EQ(EnemyTable[low].FreeFlag, 2);
  EXPECT_EQ(EnemyTable[low].TypeId, 0);
}

// On stage 2 a firing head that has left the screen after its eighth frame
// is hidden and goes (state 9); elsewhere it flies on.
TEST_F(LaserCapsuleTest, OnStageTwoAHeadThatLeavesTheScreenGoes) {
  for (int stage : {2, 1}) {
    SCOPED_TRACE(stage);
    StartFlat(60);
    StageNumber = stage;
    int s = SpawnEnemy(-1, 90001, 576, 200, 1, 5);  // facing right, D 0: set at 544
    UpdateEnemySlot(s, 90000, 0, 0);
    const EnemySlot &e = EnemyTable[s];
    int frames = 0;
    while (e.X + Camera.X < 640 + 8 && frames++ < 40) UpdateEnemySlot(s, 90000, 0, 0);
    UpdateEnemySlot(s, 90000, 0, 0);
    EXPECT_EQ(e.State, stage == 2 ? 9 : 2);
    EXPECT_EQ(e.Hidden, stage == 2 ? 1 : 0);
    StopTraceStage();
  }
}

TEST_F(LaserCapsuleTest, APlayerInTheBeamLosesAThousandLife) {
  StageDescription stage = FlatStage();
  stage.ObjectCells = {{10, 4, 90001}};  // D 0, facing right, at the player's height
  Start(stage);  // he lands at x 272, in the beam's path
  int life = PlayerRecord.Life;
  ASSERT_GT(life, 0);
  int frames = 0;
  while (PlayerRecord.Life == life && frames++ < 120) RunTraceFrame(0);
  EXPECT_LE(PlayerRecord.Life, 0);
  EXPECT_GT(SegmentXs(90000).size(), 0u);
}

TEST_F(LaserCapsuleTest, TheEmitterChargesInItsLastSixtyFramesAndFiresEveryWait) {
  StartFlat();
  ClearEnemyShots();
  int s = SpawnEnemy(-1, 8530, 320, 200, 1, 5);  // first wait 5, repeat 3
  Family(s);
  for (int round = 0; round < 3; round++) {
    int d = round == 0 ? 5 : 3;
    ASSERT_EQ(EnemyTable[s].State, round == 0 ? 1 : 5);
    for (int t = 0; t <= d * 15; t++) {
      ASSERT_EQ(EnemyTable[s].StateTimer, t);
      Family(s);
      int expect = (t > (d - 4) * 15 && t <= (d - 2) * 15) ? 1 : (t > (d - 2) * 15 && t <= d * 15) ? 2 : 0;
      ASSERT_EQ(EnemyTable[s].Frame, expect) << round << " " << t;
    }
    Family(s);  // the timer exceeds the wait
    EXPECT_EQ(EnemyTable[s].State, 2);
    EXPECT_EQ(EnemyTable[s].Frame, 0);
    Family(s);
    EXPECT_EQ(CountLiveEnemyShots(15), round + 1);
    for (int t = 1; t <= 61; t++) Family(s);
    EXPECT_EQ(EnemyTable[s].State, 5);
  }
  // Facing right the arc starts right of the emitter, facing left 128 px left.
  const ShotSlot *arc = nullptr;
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 15) arc = &EnemyShotTable[i];
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->Y, 200 - 16);
}

TEST_F(LaserCapsuleTest, AWarpFadesOutInThirteenFramesJumpsAndBeamsThePlayerIn) {
  StageDescription stage = FlatStage(80);
  stage.ObjectCells = {{9, 10, 1900}};  // capsule record 0, box 320..384 x 320..384
  Start(stage);
  CapselTable[0] = {1, 0, 2, 2, 0};  // one screen right, 2 cells right and 2 down of it
  // He drops in at x 272, inside the capsule's box; it arms once he has walked out.
  WalkPlayerToThenFace(150, 1);
  int s = -1;
  for (int frame = 0; frame < 5; frame++) {
    RunTraceFrame(0);
    if (s < 0) s = FindType(1900);
  }
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyTable[s].State, 4);  // the player is outside: armed
  int frames = 0;
  while (EnemyTable[s].State == 4 && frames++ < 80) RunTraceFrame(KeyRightBit);
  ASSERT_EQ(EnemyTable[s].State, 2);
  EXPECT_EQ(PlayerRecord.PlayState, 13);
  RunTraceFrame(0);  // t 0: the player is put in the capsule's middle
  EXPECT_EQ(PlayerRecord.X, 320 - 16);
  const double y0 = PlayerRecord.Y;
  int fadeOut = 0, fadeIn = 0;
  double jumpDx = 0, jumpDy = 0, cameraDx = 0, beamIn = 0;
  std::vector<int> steps;
  bool jumped = false;
  while (EnemyTable[s].FreeFlag == 0 && frames++ < 300) {
    float alpha = FadeOverlayAlpha;
    double x = PlayerRecord.X, y = PlayerRecord.Y, cameraX = Camera.X;
    RunTraceFrame(0);
    if (FadeOverlayAlpha > alpha) fadeOut++;
    if (FadeOverlayAlpha < alpha) fadeIn++;
    if (!jumped && FadeOverlayAlpha == 1.0f) {
      jumped = true;
      jumpDx = PlayerRecord.X - x;
      jumpDy = PlayerRecord.Y - y;
      cameraDx = Camera.X - cameraX;
    } else if (jumped) {
      beamIn += PlayerRecord.Y - y;
    }
    if (steps.empty() || steps.back() != PlayerRecord.WarpBeamStep) steps.push_back(PlayerRecord.WarpBeamStep);
  }
  EXPECT_EQ(fadeOut, 13);
  EXPECT_EQ(fadeIn, 13);
  EXPECT_EQ(jumpDx, 704);  // (2 + 20) cells
  EXPECT_EQ(jumpDy, 16);  // 2 cells less 48
  EXPECT_EQ(cameraDx, -640);
  EXPECT_EQ(beamIn, 48 - 16);  // six frames of 8 down, 16 up when the beam ends
  EXPECT_EQ(PlayerRecord.Y - y0, 16 + 16 + 48 - 16);
  EXPECT_EQ(steps, (std::vector<int>{0, 8, 4, 1, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(EnemyTable[s].FreeFlag == 0, false);  // it removed itself
  EXPECT_EQ(PlayerRecord.PlayState, 0);
  // Put back inside a fresh capsule, the player must step out first.
  int again = SpawnEnemy(-1, 1901, (int)PlayerRecord.X - 20, (int)PlayerRecord.Y - 32, 0, 5);
  Family(again);
  PlayerRecord.MoveMode = MoveModeGround;
  if (TestPlayerInsideBox(again)) {
    Family(again);
    EXPECT_EQ(EnemyTable[again].State, 1);
  }
}

TEST_F(LaserCapsuleTest, CapsuleKindsAtSetUpAndTheReturnCapsuleWithoutABoss) {
  StartFlat();
  BossDefeatedFlag[3] = 1;
  struct Case {
    int Kind, State, Pose, Layer;
  };
  const Case cases[] = {{-1, 7, 0, 16}, {0, 1, 0, 16}, {1, 3, 1, 11}, {4, 1, 0, 16},
                        {5, 7, 0, 16},  {9, 1, 0, 16}, {12, 3, 1, 11}, {-4, 3, 1, 11}};
  for (const Case &c : cases) {
    CapselTable[2] = {0, 0, 0, 0, c.Kind};
    int s = SpawnEnemy(-1, 1902, 320, 200, 0, 5);
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, c.State) << c.Kind;
    EXPECT_EQ(EnemyTable[s].Pose, c.Pose) << c.Kind;
    EXPECT_EQ(EnemyTable[s].DrawLayer, c.Layer) << c.Kind;
    EXPECT_EQ(EnemyTable[s].MovesInWorldStop, 1);
    FreeEnemy(s);
  }
  // State 17 with no registered boss reads no slot: shown, and it waits.
  CapselTable[2] = {0, 0, 0, 0, 1};
  int s = SpawnEnemy(-1, 1902, 320, 200, 0, 5);
  Family(s);
  EnemyTable[s].State = 17;
  EnemyTable[s].Hidden = 1;
  BossSlotIndex = -1;
  Family(s);
  EXPECT_EQ(EnemyTable[s].Hidden, 0);
  EXPECT_EQ(EnemyTable[s].State, 17);
  // The room's boss 10700 waiting unseen hides it; beaten, it arms.
  int boss = SpawnEnemy(-1, 150, 100, 100, 0, 5);
  EnemyTable[boss].TypeId = 10700;
  EnemyTable[boss].LingerCounter = -1;
  // Hit points by hand (5, then 0 below): a unit test of the capsule's block
  // called directly, beside a boss slot built by hand under the room boss's
  // type id; no boss of the room runs or is fought here.
  EnemyTable[boss].HitPoints = 5;
  BossSlotIndex = boss;
  Family(s);
  EXPECT_EQ(EnemyTable[s].Hidden, 1);
  EnemyTable[boss].HitPoints = 0;
  Family(s);
  EXPECT_EQ(EnemyTable[s].Hidden, 0);
  EXPECT_EQ(EnemyTable[s].State, 4);
}

// Music 16 as a short track, so that its start can be seen.
void WriteReturnMusic() {
  std::filesystem::create_directories("data/bgm");
  WriteOggFixture(std::string("data/bgm/") + GetBgmName(16) + ".ogg", 22050, 1, std::vector<float>(22050, 0.01f));
}

// The jumps of the rush room's capsules from a warp already under way (the
// fade-out's 13 frames end in the jump): the return capsule (kind 1) jumps
// from the view it had at its set-up, plays music 16 and resets the stage's
// visuals, and lands a screen lower once all eight bosses are beaten; a boss
// capsule (kinds 2..9) stops the music.
TEST_F(LaserCapsuleTest, TheRushRoomCapsulesJumpFromTheirOwnViewWithTheirMusic) {
  SetTraceFixtureWriter(WriteReturnMusic);
  StageDescription stage = FlatStage(80);
  stage.Rows.resize(48, std::string(80, '.'));
  Start(stage);
  SetTraceFixtureWriter(nullptr);
  struct Case {
    int Kind;
    bool AllBeaten;
    int CameraY, PlayerDy;  // the view's y and the player's move at the jump
    bool Music;
  } cases[] = {
      {1, false, -16, 2 * 32 - 48, true},
      {1, true, -16 - 512, 2 * 32 - 48 + 512, true},
      {3, false, -16 - 512, 16 * 32 + 2 * 32 - 48, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Kind * 10 + c.AllBeaten);
    Camera.X = 0;
    Camera.Y = -16;
    for (uint8_t &flag : BossDefeatedFlag) flag = c.AllBeaten ? 1 : 0;
    // One screen right, 2 cells right and 2 down; the boss capsule also one down.
    CapselTable[1] = {1, c.Kind == 1 ? 0 : 1, 2, 2, c.Kind};
    int s = SpawnEnemy(-1, 1901, 320, 288, 0, 5);
    Family(s);  // set up with the view at (0, -16)
    Camera.X = -1280;  // the view has moved since
    // Placed by hand: the capsule is stepped by direct calls under a view set
    // by hand, case after case; no frame runs for him to walk in.
    PlacePlayer(300, StandingY, MoveModeGround);
    PlayBgm(16, 1, -1.0f);
    if (c.Kind != 1) {
      ASSERT_EQ(IsBgmPlaying(), 1);
    }
    StopBgm();
    if (c.Kind != 1) PlayBgm(16, 1, -1.0f);
    RainOn = 1;
    EnemyTable[s].State = 2;
    EnemyTable[s].StateTimer = 0;
    double y = 0, x = 0;
    int frames = 0;
    while (EnemyTable[s].StateTimer < 23 && frames++ < 60) {  // the jump's frame ends at 23
      x = PlayerRecord.X;
      y = PlayerRecord.Y;
      Family(s);
    }
    ASSERT_EQ(EnemyTable[s].StateTimer, 23);
    EXPECT_EQ(frames, 22 + 13);
    // The visuals' reset clears the fade too: the return capsule shows the
    // new view at once; the boss capsule fades in from 1.
    EXPECT_EQ(FadeOverlayAlpha, c.Kind == 1 ? 0.0f : 1.0f);
    EXPECT_EQ(Camera.X, (c.Kind == 1 ? 0 : -1280) - 640.0);
    EXPECT_EQ(Camera.Y, c.CameraY);
    EXPECT_EQ(PlayerRecord.X - x, (2 + 20) * 32);
    EXPECT_EQ(PlayerRecord.Y - y, c.PlayerDy);
    EXPECT_EQ(IsBgmPlaying(), c.Music ? 1 : 0);
    EXPECT_EQ(RainOn, c.Kind == 1 ? 0 : 1);  // the visuals' reset switches the rain off
    StopBgm();
    FadeOverlayAlpha = 0;
    RainOn = 0;
    FreeEnemy(s);
  }
}

void WriteCapsuleFixture() {
  // Records: kind -1; a jump of one screen and 2, 2 cells; kind 1; kind 5;
  // and a short last record (two values).
  WriteCapselFile(CapselFilePath(1),
                  "a = 0 b = 0 c = 0 d = 0 e = -1\n"
                  "a = 1 b = 0 c = 2 d = 2 e = 0\n"
                  "a = 0 b = 0 c = 0 d = 0 e = 1\n"
                  "a = 0 b = 0 c = 0 d = 0 e = 5\n"
                  "a = 3 b = 1\n");
}

TEST_F(LaserCapsuleTest, CapsulesReadTheirRecordsFromTheStagesCapsuleFile) {
  SetTraceFixtureWriter(WriteCapsuleFixture);
  StartFlat();
  SetTraceFixtureWriter(nullptr);
  const int states[5] = {7, 1, 3, 1, 1};
  for (int i = 0; i < 5; i++) {
    int s = SpawnEnemy(-1, 1900 + i, 320, 200, 0, 5);
    Family(s);
    EXPECT_EQ(EnemyTable[s].State, states[i]) << i;
    FreeEnemy(s);
  }
  CapselRecord r;
  ASSERT_EQ(GetCapselRecord(4, &r), 0);
  EXPECT_EQ(r.ShiftScreensX, 3);
  EXPECT_EQ(r.ShiftScreensY, 1);
  EXPECT_EQ(r.CapselKind, 0);
  EXPECT_EQ(GetCapselRecord(20, &r), -1);
  // A record the file does not fill reads zeros: a plain capsule.
  int s = SpawnEnemy(-1, 1919, 320, 200, 0, 5);
  Family(s);
  EXPECT_EQ(EnemyTable[s].State, 1);
}

TEST_F(LaserCapsuleTest, TheClearCapsuleCarriesThePlayerToTheEnd) {
  StartFlat(200);
  WalkPlayerToThenFace(300, 1);
  int s = SpawnEnemy(-1, 1999, 320, 9 * 32, 0, 5);
  Family(s);
  EnemyTable[s].State = 2;
  double x0 = 0, y0 = 0;
  for (int t = 0; t <= 22; t++) {
    if (t == 22) {
      x0 = PlayerRecord.X;
      y0 = PlayerRecord.Y;
    }
    Family(s);
  }
  EXPECT_EQ(PlayerRecord.X, x0 + 3088.0);
  EXPECT_EQ(PlayerRecord.Y, y0 - 144.0);
  EXPECT_EQ(PlayerRecord.Facing, 0);
  for (int t = 23; t <= 40; t++) Family(s);
  EXPECT_EQ(FadeOverlayAlpha, 0.0f);
  int frames = 0;
  while (EnemyTable[s].FreeFlag == 0 && frames < 100) {
    Family(s);
    frames++;
  }
  float alpha = 0;
  int expected = 0;
  while (alpha < 1.0f) {
    alpha += 0.02f;
    expected++;
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(FadeOverlayAlpha, 1.0f);
  EXPECT_EQ(PlayerRecord.PlayerHold, 10);
}

}  // namespace

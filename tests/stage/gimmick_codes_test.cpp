// The gimmick codes of the event layers through real frames: the rain
// switches and their seeding, darkness, the rush room's move, the flip cells'
// splash and the cell sounds' latch.
#include "boss_test_util.h"

#include <cmath>

#include "platform/system.h"
#include "shots/effect.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "support/walk.h"

namespace {

class GimmickCodeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBossGlobals();
    StopTraceStage();
  }
  void Start(int number = 1) {
    ASSERT_GT(StartTraceStage(FlatStage(), number), 0);
    ASSERT_TRUE(WalkPlayerTo(100, 1));
  }
  // Event cells are put in after the start so that the ready drop does not
  // meet them first.
  static void PutCode(int layer, int row, int column, int code) {
    MapLayer l = layer == 0 ? StageMap.EventLayer0 : (layer == 1 ? StageMap.EventLayer1 : StageMap.EventLayer2);
    l[row][column] = code * 1000;
  }
};

TEST_F(GimmickCodeTest, RainSeedsSeventyTwoDropsWithFourDrawsEachAndShowsAFrameAfterARainCodeScannedEarlier) {
  Start();
  // Code 101 in column 3 is scanned before code 150 in column 4 of the same row.
  PutCode(0, 5, 3, 101);
  PutCode(1, 5, 4, 150);
  // The drops' rolls from a chosen seed: x, y, drift, fall for each drop.
  SeedRandom(47);
  int rolls[3][40][4] = {};
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < (i == 0 ? 40 : (i == 1 ? 21 : 11)); j++) {
      rolls[i][j][0] = GetRandom(640);
      rolls[i][j][1] = GetRandom(480);
      rolls[i][j][2] = GetRandom(5);
      rolls[i][j][3] = GetRandom(30);
    }
  }
  SeedRandom(47);
  uint32_t before = RandomDrawCount;
  RunTraceFrame(0);
  EXPECT_EQ(RandomDrawCount - before, 72u * 4u);
  EXPECT_EQ(AmbientLoopPlaying, 1);
  EXPECT_EQ(RainOn, 0);
  for (int i = 0; i < 3; i++) {
    int count = i == 0 ? 40 : (i == 1 ? 21 : 11);
    for (int j = 0; j < count; j++) {
      const ParticleRecord &d = RainDrops[i][j];
      const int *r = rolls[i][j];
      EXPECT_EQ(d.X, (float)r[0]) << i << " " << j;
      EXPECT_EQ(d.Y, (float)r[1]) << i << " " << j;
      // drift: 0.5 + 0.05 k, fall: 6 (i + 1) + 0.1 k, stored as floats
      EXPECT_EQ(d.Drift, (float)(r[2] * 0.05 + 0.5)) << i << " " << j;
      EXPECT_EQ(d.Fall, (float)(r[3] * 0.1 + 6 * (i + 1))) << i << " " << j;
    }
  }
  // The next frame: code 101 finds the loop playing; seeding does not repeat.
  RunTraceFrame(0);
  EXPECT_EQ(RainOn, 1);
  PutCode(0, 5, 3, 102);
  RunTraceFrame(0);
  EXPECT_EQ(RainOn, 0);
}

TEST_F(GimmickCodeTest, DarknessOnlyGrowsWithTheScreenXAndStopsBelowOne) {
  Start();
  PutCode(0, 5, 3, 107);
  struct Step {
    double X;
    float Darkness;
  } steps[] = {
      {100.0, 100.0f / 500.0f},  // 0.2
      {50.0, 100.0f / 500.0f},   // never lowered
      {250.0, 250.0f / 500.0f},  // 0.5
      {520.0, 0.999999f},        // capped
  };
  for (const Step &s : steps) {
    // Placed by hand: the handler is called directly for each x, no frame runs.
    PlayerRecord.X = s.X;
    HandleGimmickCode(107, 0, 3, 5);
    EXPECT_EQ(Darkness, s.Darkness) << s.X;
    EXPECT_EQ(ScrollFogLevel, Darkness);
  }
  EXPECT_LT(Darkness, 1.0f);
  // During a screen scroll nothing changes.
  Darkness = 0;
  EventCounter = 5;
  HandleGimmickCode(107, 0, 3, 5);
  EXPECT_EQ(Darkness, 0.0f);
  EventCounter = 0;
}

TEST_F(GimmickCodeTest, TheRushRoomCellRaisesTheFlagAtOnceAndMovesTheViewOnlyWithEveryBossBeaten) {
  Start();
  for (uint8_t &f : BossDefeatedFlag) f = 1;
  EventCounter = 3;
  int cameraY = Camera.Y;
  double y = PlayerRecord.Y;
  HandleGimmickCode(1002, 0, 3, 5);
  EXPECT_EQ(BossRushRoom, 1);
  EXPECT_EQ(Camera.Y, cameraY);
  EventCounter = 0;
  HandleGimmickCode(1002, 0, 3, 5);
  EXPECT_EQ(Camera.Y, cameraY - 512);
  EXPECT_EQ(PlayerRecord.Y, y + 512.0);
  // One flag missing: no move.
  BossDefeatedFlag[4] = 0;
  HandleGimmickCode(1002, 0, 3, 5);
  EXPECT_EQ(Camera.Y, cameraY - 512);
}

TEST_F(GimmickCodeTest, AFlipCellSplashesOnceAFrameWithOneDrawAndTheUpsideDownSplashFadesLikeTheUprightOne) {
  Start();
  // The player's box is x 134..162, y 339..384 at X 100 standing; the cells
  // under it: column 4, rows 10 and 11.
  // Code 301 flips only an upside-down player: this upright one just splashes.
  PutCode(0, 10, 4, 301);
  PutCode(1, 11, 4, 301);
  uint32_t draws = RandomDrawCount;
  RunTraceFrame(0);
  uint32_t frameDraws = RandomDrawCount - draws;
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
  // One splash and one position draw, though two cells meet the box; each of
  // the ten drops draws four times as it starts the same frame (x offset,
  // sideways speed and its sign, rise).
  EXPECT_EQ(frameDraws, 1u + 10u * 4u);
  int kind19 = 0, kind53 = 0;
  for (const EffectSlot &e : EffectTable) {
    if (e.FreeFlag != 0) continue;
    if (e.Kind == 19) kind19++;
    if (e.Kind == 53) kind53++;
  }
  EXPECT_EQ(kind19, 10);
  EXPECT_EQ(kind53, 0);
  // Upside down, the splash is kind 53; it fades and leaves the table.
  PutCode(0, 10, 4, 0);
  PutCode(1, 11, 4, 0);
  for (int i = 0; i < 120; i++) RunTraceFrame(0);
  PlayerRecord.UpsideDown = 1;
  PlayerRecord.SwitchLatch2 = 0;
  HandleGimmickCode(301, 0, 4, 10);
  kind53 = 0;
  for (const EffectSlot &e : EffectTable)
    if (e.FreeFlag == 0 && e.Kind == 53) kind53++;
  EXPECT_EQ(kind53, 10);
  PlayerRecord.UpsideDown = 0;
  int frames = 0;
  while (kind53 > 0 && frames < 200) {
    RunTraceFrame(0);
    frames++;
    kind53 = 0;
    for (const EffectSlot &e : EffectTable)
      if (e.FreeFlag == 0 && e.Kind == 53) kind53++;
  }
  EXPECT_EQ(kind53, 0);
  EXPECT_LT(frames, 200);
}

TEST_F(GimmickCodeTest, TheFlipCodesFlipOnlyOverTheCellCentreAndOnlyOnTheScreen) {
  Start();
  int column = -1, row = -1;
  for (int r = 8; r <= 12 && column < 0; r++)
    for (int c = 2; c <= 6; c++)
      if (TestPlayerOnCellCentre(c, r) == 1) {
        column = c;
        row = r;
        break;
      }
  ASSERT_GE(column, 0);
  // Code 301 leaves an upright player upright.
  HandleGimmickCode(301, 0, column, row);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
  // The same cell scrolled out of the view: no flip.
  double cameraX = Camera.X;
  Camera.X = -(column * 32 + 32 + 1.0);
  PlayerRecord.SwitchLatch2 = 1;
  HandleGimmickCode(300, 0, column, row);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
  Camera.X = cameraX;
  HandleGimmickCode(300, 0, column, row);
  EXPECT_EQ(PlayerRecord.UpsideDown, 1);
  // A dead player meets no flip cell.
  // Life by hand: the cell's code is called on its own; no frame runs to let the player die or respawn.
  PlayerRecord.Life = 0;
  HandleGimmickCode(301, 0, column, row);
  EXPECT_EQ(PlayerRecord.UpsideDown, 1);
  PlayerRecord.Life = 28;
  HandleGimmickCode(301, 0, column, row);
  EXPECT_EQ(PlayerRecord.UpsideDown, 0);
}

TEST_F(GimmickCodeTest, CellSoundLatchFollowsEachCellInScanOrder) {
  Start();
  // Overlapping cell then a far cell: the far one clears the latch again.
  HandleGimmickCode(200, 0, 4, 11);
  EXPECT_EQ(CellSoundLatch, 1);
  HandleGimmickCode(201, 0, 30, 11);
  EXPECT_EQ(CellSoundLatch, 0);
}

void WriteRainLoopFile() { WriteMarkedSoundFile("data/sound/rain_loop.wav"); }

TEST_F(GimmickCodeTest, TheBackgroundResetStopsTheAmbientLoopButTheRainStaysSeededAndSwitchable) {
  // Chip sheet 7 loads the rain loop, the ambient loop of the rain codes.
  SetTraceFixtureWriter(WriteRainLoopFile);
  StageDescription stage = FlatStage();
  stage.ChipSheet = 7;
  int frames = StartTraceStage(stage, 1);
  SetTraceFixtureWriter(nullptr);
  ASSERT_GT(frames, 0);
  ASSERT_TRUE(WalkPlayerTo(100, 1));
  const int *loop = AmbientLoopSound();
  ASSERT_GE(*loop, 0);
  // Far-layer code 700 (picture 5): code 150 seeds the 72 drops with four
  // draws each, then code 101 finds the loop flag up and shows the rain.
  uint32_t before = RandomDrawCount;
  DecodeBackgroundCode(-700005, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 288u);
  EXPECT_EQ(AmbientLoopPlaying, 1);
  EXPECT_EQ(RainOn, 1);
  EXPECT_EQ(IsSoundPlayingNow(*loop), 1);
  // The reset (code -5, event 0) stops the loop but keeps the flag.
  DecodeBackgroundCode(-5, 0, 0);
  EXPECT_EQ(IsSoundPlayingNow(*loop), 0);
  EXPECT_EQ(AmbientLoopPlaying, 1);
  // 700 again: no second seeding.
  before = RandomDrawCount;
  DecodeBackgroundCode(-700005, 0, 0);
  EXPECT_EQ(RandomDrawCount - before, 0u);
  // The rain switched off, a reset, then 701: code 101 still finds the flag.
  HandleGimmickCode(102, 0, 0, 0);
  EXPECT_EQ(RainOn, 0);
  DecodeBackgroundCode(-5, 0, 0);
  DecodeBackgroundCode(-701005, 0, 0);
  EXPECT_EQ(RainOn, 1);
}

// Two screens high: the flat floor of rows 12 to 15, open rows 16 to 27 and
// a second floor in rows 28 to 31 one screen lower.
StageDescription TwoScreenStage() {
  StageDescription stage = FlatStage();
  for (int r = 16; r < 28; r++) stage.Rows.push_back(std::string(40, '.'));
  for (int r = 28; r < 32; r++) stage.Rows.push_back(std::string(40, '#'));
  return stage;
}

TEST_F(GimmickCodeTest, TheRushRoomMoveMakesEveryLaterReadOfTheFrameLookAtTheMovedView) {
  ASSERT_GT(StartTraceStage(TwoScreenStage()), 0);
  // The view's top cell row is t = -(-16 / 32) = 0, so the window's rows are
  // -1 .. 13. Code 1002 in row 2 (i = 3), column 3 (j = 5) moves the view to
  // -528: t = 16, and every later read, layers 1 and 2 of the same cell
  // included, takes row 16 + i - 1: row 18 for the rest of i = 3, then 19,
  // 20, ... 29. Row 10 is never read.
  struct Case {
    int Layer, Row;
    int RainAfter;
  } cases[] = {
      {0, 20, 0},  // i = 5 of the moved window
      {0, 10, 1},  // would have been i = 11 of the old window
      {1, 18, 0},  // layer 1 of the cell of i = 3 itself, after the move
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Row);
    // Placed by hand, with the view: each case starts from the view the last
    // case's rush-room move left 512 px lower, which play has no way back from.
    Camera.Y = -16;
    PlacePlayer(100, StandingY, MoveModeGround);
    for (uint8_t &f : BossDefeatedFlag) f = 1;
    RainOn = 1;
    PutCode(0, 2, 3, 1002);
    PutCode(c.Layer, c.Row, 3, 102);
    RunTraceFrame(0);
    EXPECT_EQ(Camera.Y, -528);
    EXPECT_EQ(PlayerRecord.Y, (double)StandingY + 512.0);
    EXPECT_EQ(RainOn, c.RainAfter);
    PutCode(0, 2, 3, 0);
    PutCode(c.Layer, c.Row, 3, 0);
  }
}

}  // namespace

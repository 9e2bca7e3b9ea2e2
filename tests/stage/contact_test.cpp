#include <gtest/gtest.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "stage/contact.h"
#include "stage/stage_frame.h"
#include "stage_test_util.h"

namespace {

// An object box (not the player) that runs no solid-block test.
int ClassifyObject(int x, int y, int left, int right, int top, int bottom, int mode = 0) {
  return ClassifyMapContact(0, x, y, left, right, top, bottom, -1, mode);
}

struct ContactTest : ::testing::Test {
  void SetUp() override {
    EnterFreshStageRun();
    CameraLock = 0;
    EventCounter = 0;
    WorldStopFlag = 0;
    // The player's place and invincibility are written by hand throughout this
    // file: the contact functions are called directly on a loaded map, and
    // no stage runs for play to put him anywhere.
    PlayerRecord.X = 2000;  // far from every test box
    PlayerRecord.Y = 0;
    PlayerRecord.PlayState = 0;
    PlayerRecord.HurtFlag = 0;
    PlayerRecord.Invincible = 0;
    PlayerRecord.MoveDirection = 0;
    PlayerRecord.VerticalFollowFlag = 0;
    PlayerRecord.WalkPoseFlag = 0;  // an earlier walking test may leave it set
  }
  void Load(std::vector<std::string> rows) {
    StageDescription stage;
    stage.Rows = std::move(rows);
    ASSERT_EQ(0, WriteAndLoadStage(stage));
  }
};

TEST_F(ContactTest, BlockingCodesAndSmallHelpers) {
  const int blocking[] = {1, 2, 6, 7, 16, 21};
  const int passing[] = {0, 3, 4, 5, 8, 10, 22, 2022, -1};
  for (int code : blocking) EXPECT_EQ(1, IsBlockingContact(code)) << code;
  for (int code : passing) EXPECT_EQ(0, IsBlockingContact(code)) << code;
  EXPECT_EQ(0, TestPhaseBelow(0, 7, 4, 2));
  EXPECT_EQ(1, TestPhaseBelow(0, -1, 4, 2));
  EXPECT_EQ(1, TestPhaseBelow(0, 5, 4, 2));
  EXPECT_DOUBLE_EQ(5.0, CalcDistance(1, 1, 4, 5));
}

TEST_F(ContactTest, LeftEdgeOnACellBoundaryDoesNotTouchTheCellToItsLeft) {
  Load({"#.....", "......"});
  EXPECT_EQ(0, ClassifyObject(32, 0, 0, 24, 0, 24));
  EXPECT_EQ(1, ClassifyObject(31, 0, 0, 24, 0, 24));
  // The right edge is exclusive as well.
  EXPECT_EQ(0, ClassifyObject(-24, 40, 0, 24, 0, 24));
}

TEST_F(ContactTest, DeathTouchedOnlyByTheOuterFourPixelsDoesNotKill) {
  Load({"....", "....", ".X..", "...."});
  // Box 24 wide and 48 high over column 1; row 2 starts at y 64.
  // Reaching 3 pixels into the death row is safe; the hazard pass ends four
  // pixels inside the (exclusive) bottom edge.
  EXPECT_EQ(0, ClassifyObject(32, 64 - 48 + 3, 0, 24, 0, 48));
  EXPECT_EQ(2, ClassifyObject(32, 64 - 48 + 4, 0, 24, 0, 48));
  // From the side: the hazard pass starts one pixel further in.
  EXPECT_EQ(0, ClassifyObject(32 + 31, 64, 0, 24, 0, 24));
  EXPECT_EQ(2, ClassifyObject(32 + 30, 64, 0, 24, 0, 24));
}

TEST_F(ContactTest, PrecedenceBetweenCellsInOneBox) {
  struct Case {
    const char *row;
    int expected;
  } cases[] = {
      {"XH", 2},  // death then ladder: 2 stays
      {"HX", 2},
      {"D#", 1},  // door and solid: solid wins in either order
      {"#D", 1},
      {"DX", 2},  // door then death: set in the hazard pass first
      {"^H", 21},
      {"|D", -1},
      {"D|", -1},
      {"#|", 1},
      {"|#", 1},
      {"8D", 7},  // a door overrides 8
      {"D8", 8},
      {"dD", 7},
      {"HD", 10},  // centred on the ladder: the door does not override
      {"H.D", 3},  // off centre: 3, which a door does not override
  };
  for (const Case &c : cases) {
    Load({c.row, "..."});
    // 40 wide over the first two cells (centre column 0); three-cell rows are
    // tested 70 wide from x 0 (centre column 1).
    int width = std::strlen(c.row) == 3 ? 70 : 40;
    EXPECT_EQ(c.expected, ClassifyObject(0, 0, 0, width, 0, 24)) << c.row;
  }
}

TEST_F(ContactTest, LadderCodesDependOnTheBoxCentre) {
  Load({".H..", ".H..", ".T..", "#.##"});
  EXPECT_EQ(10, ClassifyObject(32, 0, 0, 24, 0, 24));  // centred on the ladder column
  EXPECT_EQ(3, ClassifyObject(10, 0, 0, 40, 0, 24));   // touching it off centre
  // Ladder top counts only on the box's last row.
  EXPECT_EQ(4, ClassifyObject(32, 40, 0, 24, 0, 40));
  EXPECT_EQ(4, ClassifyObject(32, 70, 0, 24, 0, 20));
  EXPECT_EQ(0, ClassifyObject(32, 70, 0, 24, 0, 40));  // the top is not on the box's last row
}

TEST_F(ContactTest, PitIsFatalToAnUnhurtPlayerOnly) {
  Load({"....", ".P..", ".#P.", "...."});
  PlayerRecord.X = 0;  // by hand: the contact calls below run on their own
  PlayerRecord.Y = 0;
  EXPECT_EQ(22, ClassifyObject(32, 32, 0, 24, 0, 24));
  EXPECT_EQ(2, ClassifyMapContact(-1, 32, 32, 0, 24, 0, 24, -1, 0));
  PlayerRecord.HurtFlag = 5;
  EXPECT_EQ(22, ClassifyMapContact(-1, 32, 32, 0, 24, 0, 24, -1, 2));
  // A solid cell met first keeps 1 while hurt.
  EXPECT_EQ(1, ClassifyMapContact(-1, 32, 64, 0, 40, 0, 24, -1, 2));
  PlayerRecord.HurtFlag = 0;
  EXPECT_EQ(2, ClassifyMapContact(-1, 32, 64, 0, 40, 0, 24, -1, 2));
}

TEST_F(ContactTest, BodyUnderAPitSurface) {
  Load({"....", ".P..", ".B..", "...."});
  PlayerRecord.Y = 0;  // by hand: the contact calls below run on their own
  // Only the outer pixels reach the body row: the shape pass gives 2022.
  EXPECT_EQ(2022, ClassifyObject(32, 40, 0, 24, 0, 26));
  // Deeper, the hazard pass makes it 2 for anyone.
  EXPECT_EQ(2, ClassifyObject(32, 60, 0, 24, 0, 20));
}

TEST_F(ContactTest, PlayerInvincibilityTurnsHazardsSolidForEveryActor) {
  Load({"....", ".X..", ".^..", "...."});
  PlayerRecord.Invincible = 1;  // by hand: the contact calls below run on their own
  EXPECT_EQ(1, ClassifyObject(32, 32, 0, 24, 0, 24));
  EXPECT_EQ(1, ClassifyObject(32, 64, 0, 24, 0, 24));
  PlayerRecord.Invincible = 0;
  EXPECT_EQ(2, ClassifyObject(32, 32, 0, 24, 0, 24));
  // A hurt player meets hazards as solid.
  PlayerRecord.HurtFlag = 1;
  EXPECT_EQ(1, ClassifyMapContact(-1, 32, 64, 0, 24, 0, 24, -1, 2));
  EXPECT_EQ(21, ClassifyObject(32, 64, 0, 24, 0, 24));
}

TEST_F(ContactTest, ElectrifiedWaterHurtsOnlyThePlayer) {
  Load({"....", ".E..", "...."});
  EXPECT_EQ(0, ClassifyObject(32, 32, 0, 24, 0, 24));
  EXPECT_EQ(21, ClassifyMapContact(-1, 32, 32, 0, 24, 0, 24, -1, 2));
  PlayerRecord.Invincible = 1;  // by hand: the contact calls run on their own
  EXPECT_EQ(0, ClassifyMapContact(-1, 32, 32, 0, 24, 0, 24, -1, 2));
}

TEST_F(ContactTest, PlayerBoxBelowTheViewIsTestedAsTheBottomStrip) {
  std::vector<std::string> rows(17, "....");
  rows[14] = ".#..";
  rows[16] = "..#.";
  Load(rows);
  PlayerRecord.Y = 0;  // by hand: the contact calls below run on their own
  // Box reaches down to y 520: only the strip 464..479 (row 14) counts.
  EXPECT_EQ(1, ClassifyMapContact(-1, 32, 450, 0, 24, 0, 70, -1, 2));
  EXPECT_EQ(0, ClassifyMapContact(-1, 64, 450, 0, 24, 0, 70, -1, 2));
  // With the camera locked the result is 5.
  CameraLock = 1;
  EXPECT_EQ(5, ClassifyMapContact(-1, 64, 450, 0, 24, 0, 70, -1, 2));
}

TEST_F(ContactTest, ObjectAboveTheViewMeetsTheTopRowUnlessTheCameraFollows) {
  Load({"#...", "....", "...."});
  EXPECT_EQ(1, ClassifyObject(0, -100, 0, 24, 0, 24));
  PlayerRecord.VerticalFollowFlag = 1;
  EXPECT_EQ(0, ClassifyObject(0, -100, 0, 24, 0, 24));
}

TEST_F(ContactTest, OffViewCellsAreEmptyInVisibleModes) {
  std::vector<std::string> rows(3, std::string(30, '.'));
  rows[1][25] = '#';
  Load(rows);
  EXPECT_EQ(1, ClassifyObject(25 * 32, 32, 0, 24, 0, 24, 0));
  EXPECT_EQ(0, ClassifyObject(25 * 32, 32, 0, 24, 0, 24, 1));
  Camera.X = -320;
  EXPECT_EQ(1, ClassifyObject(25 * 32, 32, 0, 24, 0, 24, 3));
}

struct SolidBlockTest : ContactTest {
  void Block(int slot, int x, int y, uint8_t soft) {
    EnemySlot &e = EnemyTable[slot];
    std::memset(&e, 0, sizeof e);
    e.FreeFlag = 0;
    e.SolidBlock = 1;
    // Alive by hand: the contact classification is called on its own over blocks built here; no frame runs.
    e.HitPoints = 1;
    e.X = x;
    e.Y = y;
    e.Width = 64;
    e.Height = 32;
    e.BoxLeft = 0;
    e.BoxRight = 64;
    e.BoxTop = 0;
    e.BoxBottom = 32;
    e.SoftBlock = soft;
  }
};

TEST_F(SolidBlockTest, LowerSlotDecidesBetweenOverlappingBlocks) {
  Load({"....", "....", "...."});
  Block(3, 40, 40, 1);
  Block(5, 40, 40, 0);
  EXPECT_EQ(-1, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, 3, 0));
  EXPECT_EQ(-1, ClassifyMapContact(7, 50, 50, 0, 10, 0, 10, 2, 0));
  Block(3, 40, 40, 0);
  Block(5, 40, 40, 1);
  EXPECT_EQ(1, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, 3, 0));
  // Modes 2 and 3 skip the blocks; so does an actor of no table.
  EXPECT_EQ(0, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, 3, 2));
  EXPECT_EQ(0, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, -1, 0));
  // Items pass through type 6110.
  EnemyTable[3].TypeId = 6110;
  EnemyTable[5].SolidBlock = 0;
  EXPECT_EQ(0, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, 3, 0));
  EXPECT_EQ(1, ClassifyMapContact(0, 50, 50, 0, 10, 0, 10, 2, 0));
  // An enemy never meets itself.
  EXPECT_EQ(0, ClassifyMapContact(3, 50, 50, 0, 10, 0, 10, 0, 0));
}

TEST_F(SolidBlockTest, PlayerStandsOnAndIsCarriedByAMovingBlock) {
  Load({"....", "....", "....", "....", "...."});
  Block(2, 0, 100, 0);
  EnemyTable[2].SpeedX = 2;
  PlayerRecordData &p = PlayerRecord;
  p.X = 0;
  p.Y = 100 - 95;
  p.SpeedX = 1;
  p.MoveMode = 1;
  p.MoveDirection = MoveDirectionFeet;
  EXPECT_EQ(1, ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 0));
  EXPECT_EQ(1, EnemyTable[2].PlayerOnTop);
  EXPECT_EQ(1, p.OnSolidEnemy);
  EXPECT_DOUBLE_EQ(2.0, p.CarrySpeedX);

  // A block that does not carry a walking player is passed over.
  EnemyTable[2].NoWalkCarry = 1;
  p.CarrySpeedX = 0;
  EXPECT_EQ(0, ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 0));
  EXPECT_DOUBLE_EQ(0.0, p.CarrySpeedX);

  // Rising into a block stops the jump.
  EnemyTable[2].NoWalkCarry = 0;
  p.MoveDirection = MoveDirectionHead;
  p.SpeedY = -5;
  p.MoveMode = MoveModeJumping;
  p.Y = 100 + 32 - 50 + 1;
  EXPECT_EQ(1, ClassifyMapContact(-1, (int)p.X, (int)p.Y - 2, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 0));
  EXPECT_DOUBLE_EQ(0.0, p.SpeedY);
  EXPECT_EQ(MoveModeFalling, p.MoveMode);
}

TEST_F(ContactTest, IceFloorGivesTheWalkingPlayerDrift) {
  Load({"....", "....", "....", "IIII"});
  PlayerRecordData &p = PlayerRecord;
  p.X = 0;
  p.Y = 96 - 95;
  p.PlayState = 6;  // no pushes: only the ice state is looked at
  p.MoveMode = 0;
  p.SpeedX = 4;
  p.Facing = 1;
  p.IceDrift = 0;
  p.SlideMomentum = 0;
  p.JustLanded = 0;
  p.MoveDirection = MoveDirectionFeet;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  EXPECT_EQ(1, ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 2));
  EXPECT_EQ(1, p.OnIce);
  // One ice cell under the box: -4, then +0.04; the drift is set from the
  // momentum, then decayed once by the post-step.
  const double momentum = -4.0 + 0.04;
  EXPECT_EQ(momentum, p.SlideMomentum);
  EXPECT_EQ((momentum + 5) - 0.04, p.IceDrift);
  EXPECT_EQ(19, EffectTable[0].Kind);
  EXPECT_EQ(1, EffectTable[0].Param);
  EXPECT_EQ(1, EffectTable[1].FreeFlag);

  // Standing still after a landing: momentum gone, the ten-spray burst.
  p.SpeedX = 0;
  p.IceDrift = 0;
  p.SlideMomentum = 2;
  p.JustLanded = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  EXPECT_EQ(1, ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 2));
  EXPECT_DOUBLE_EQ(0.0, p.SlideMomentum);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(0, EffectTable[i].FreeFlag);
    EXPECT_EQ(11, EffectTable[i].Param);
    EXPECT_EQ(i >= 5 ? 1 : 0, EffectTable[i].SecondHalf);
  }
  EXPECT_EQ(1, EffectTable[10].FreeFlag);

  // Off the ice the momentum keeps only its sign and the drift stops.
  Load({"....", "....", "....", "####"});
  p.IceDrift = 3;
  p.SlideMomentum = -3.5;
  EXPECT_EQ(1, ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 2));
  EXPECT_EQ(0, p.OnIce);
  EXPECT_DOUBLE_EQ(0.0, p.IceDrift);
  EXPECT_DOUBLE_EQ(-1.0, p.SlideMomentum);
}

// The first hurt frame on ice only sets the drift: no spray, not even after
// a landing. Later hurt frames spray as usual.
TEST_F(ContactTest, FirstHurtFrameOnIceSetsTheDriftWithoutSpray) {
  Load({"....", "....", "....", "IIII"});
  PlayerRecordData &p = PlayerRecord;
  struct Case {
    int hurt;
    double speedX, drift, expectedDrift;
    int sprays;
  } cases[] = {
      {30, -2, 0, -2, 0}, {30, 2, 0, 2, 0}, {30, 2, -1, -1, 0}, {30, 0, 0, 0, 0}, {31, 0, 0, 0, 10},
  };
  for (const Case &c : cases) {
    p.X = 0;
    p.Y = 96 - 95;
    p.PlayState = 6;
    p.MoveMode = 0;
    p.HurtFlag = c.hurt;
    p.SpeedX = c.speedX;
    p.IceDrift = c.drift;
    p.SlideMomentum = 3;
    p.JustLanded = 1;
    p.MoveDirection = MoveDirectionFeet;
    for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
    ClassifyMapContact(-1, (int)p.X, (int)p.Y + 1, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom, -1, 2);
    int sprays = 0;
    for (const EffectSlot &e : EffectTable) sprays += e.FreeFlag == 0 ? 1 : 0;
    EXPECT_EQ(c.sprays, sprays) << c.hurt << " " << c.speedX;
    EXPECT_EQ(1, p.OnIce);
    if (c.hurt == 30) {
      EXPECT_DOUBLE_EQ(0.0, p.SlideMomentum) << c.speedX;
      // The post-step then moves a non-zero drift 0.04 towards 0.
      double decayed = c.expectedDrift == 0 ? 0 : c.expectedDrift + (c.expectedDrift > 0 ? -0.04 : 0.04);
      EXPECT_EQ(decayed, p.IceDrift) << c.speedX;
    }
  }
  p.HurtFlag = 0;
}

}  // namespace

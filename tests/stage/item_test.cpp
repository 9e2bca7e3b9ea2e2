// Items as a player meets them: placement from the map, set-up, pickup, the
// refills that pause the game, coins, lives, checkpoints, the event item,
// expiry, water and walls, through headless main-loop frames and single
// updates. The stage is the flat fixture: floor at y 384, camera (0, -16).
#include <gtest/gtest.h>

#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "shots/effect.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/item_update.h"
#include "stage/life_cycle.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/trace.h"
#include "play_screen_util.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "stage/game_screen.h"
#include "stage/stage_load.h"
#include "support/walk.h"
#include "support/play_tables.h"

namespace {

class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(FlatStage()); }
  void Start(const StageDescription &stage) {
    ASSERT_GT(StartTraceStage(stage), 0);
    FreeItems();
    ASSERT_TRUE(WalkPlayerTo(200, 1));
    RunTraceFrame(0);
  }
  void TearDown() override {
    RefillPause = 0;
    SwitchCharacterMode(0, CharacterMode);
    CameraLock = 0;
    AutoScrollSpeedX = 0;
    StopTraceStage();
  }
  static void FreeItems() {
    for (ItemSlot &it : ItemTable) {
      it = ItemSlot{};
      it.FreeFlag = 1;
    }
  }
};

// A slot filled as a spawner fills it.
ItemSlot &FillItem(int slot, int kind, int x, int y, int spawnCell) {
  ItemSlot &it = ItemTable[slot];
  it.X = x;
  it.Y = y;
  it.Kind = kind;
  it.SpawnCell = spawnCell;
  it.Active = 1;
  it.Lifetime = 0;
  it.FreeFlag = 0;
  return it;
}

// ---- placement and set-up ---------------------------------------------------------

TEST_F(ItemTest, TheMapPlacesEveryKindIncludingTheWideWindowsNegativeCells) {
  StopTraceStage();
  StageDescription stage = FlatStage(300);
  const int kinds[] = {30, 90, 100, 110, 120, 130, 140, 150, 160, 170, 191};
  int column = 0;
  for (int k : kinds) {
    stage.ObjectCells.push_back({4, column, k});
    column += 2;
  }
  stage.ObjectCells.push_back({4, 150, -114});  // wide window only: 150 columns away
  stage.ObjectCells.push_back({4, 60, 110});    // beyond the first window: not placed
  ASSERT_GT(StartTraceStage(stage), 0);
  column = 0;
  for (int k : kinds) {
    int found = -1;
    for (int i = 0; i < ItemTableSize; i++) {
      if (ItemTable[i].SpawnCell == 4 * 10000 + column) found = i;
    }
    ASSERT_GE(found, 0) << k;
    EXPECT_EQ(ItemTable[found].Kind, k);
    EXPECT_EQ(ItemTable[found].FromWideWindow, 0);
    column += 2;
  }
  int wide = -1, far = -1;
  for (int i = 0; i < ItemTableSize; i++) {
    if (ItemTable[i].SpawnCell == 40150) wide = i;
    if (ItemTable[i].SpawnCell == 40060) far = i;
  }
  ASSERT_GE(wide, 0);
  EXPECT_EQ(ItemTable[wide].Kind, 110);  // 114: the last digit moves it 16 px left
  EXPECT_EQ(ItemTable[wide].FromWideWindow, 1);
  EXPECT_EQ(far, -1);
}

TEST_F(ItemTest, SetUpGivesEachKindItsSizeBoxAndPicture) {
  struct Case {
    int Kind;
    int Width, Height, Left, Right, Top, Bottom, Row;
    int Floating, Hidden;
    int Y;  // after set-up from y 100
  };
  const Case cases[] = {
      {30, 64, 64, 16, 48, 28, 63, 0, 0, 0, 101},   {90, 32, 32, 4, 28, 4, 31, 0, 0, 0, 101},
      {100, 32, 32, 8, 24, 16, 31, 0, 0, 0, 101},   {110, 32, 32, 4, 28, 4, 31, 1, 0, 0, 101},
      {120, 32, 32, 8, 24, 16, 31, 0, 0, 0, 101},   {130, 32, 32, 4, 28, 4, 31, 1, 0, 0, 101},
      {140, 64, 64, 20, 44, 32, 63, 0, 0, 0, 101},  {150, 32, 32, 4, 28, 4, 31, 0, 0, 0, 101},
      {160, 32, 32, 4, 28, 4, 32, 0, 1, 0, 101},    {170, 32, 32, 8, 24, 16, 31, 0, 0, 0, 101},
      {195, 32, 32, 4, 28, 4, 32, -1, 1, 1, 100},
  };
  for (const Case &c : cases) {
    FreeItems();
    ItemSlot &it = FillItem(0, c.Kind, 200, 100, 30006);
    UpdateItem(0, c.Kind);
    EXPECT_EQ(it.Lifetime, 1) << c.Kind;
    EXPECT_EQ(it.State, 1) << c.Kind;
    EXPECT_EQ(it.Y, c.Y) << c.Kind;
    EXPECT_EQ(it.X, 200) << c.Kind;
    EXPECT_EQ(it.Width, c.Width) << c.Kind;
    EXPECT_EQ(it.Height, c.Height) << c.Kind;
    EXPECT_EQ(it.BoxLeft, c.Left) << c.Kind;
    EXPECT_EQ(it.BoxRight, c.Right) << c.Kind;
    EXPECT_EQ(it.BoxTop, c.Top) << c.Kind;
    EXPECT_EQ(it.BoxBottom, c.Bottom) << c.Kind;
    EXPECT_EQ(it.Row, c.Row) << c.Kind;
    EXPECT_EQ(it.Floating, c.Floating) << c.Kind;
    EXPECT_EQ(it.Hidden, c.Hidden) << c.Kind;
    EXPECT_DOUBLE_EQ(it.Gravity, 0.65);
    EXPECT_DOUBLE_EQ(it.SpeedY, c.Kind == 90 ? -15 : 0) << c.Kind;
    EXPECT_DOUBLE_EQ(it.SpeedX, c.Kind == 90 ? -6 : 0) << c.Kind;
  }
}

TEST_F(ItemTest, ADroppedItemIsCentredOnItsDropPointAndLeapsUp) {
  ItemSlot &a = FillItem(0, 110, 200, 100, 0);
  ItemSlot &b = FillItem(1, 170, 300, 100, 0);
  UpdateItem(0, 110);
  UpdateItem(1, 170);
  EXPECT_EQ(a.X, 200 - 16);
  EXPECT_EQ(a.Y, 101 - 32);
  EXPECT_DOUBLE_EQ(a.SpeedY, -1.55);
  // The exact position stays at the drop point (y + 1).
  EXPECT_DOUBLE_EQ(a.PreciseX, 200);
  EXPECT_DOUBLE_EQ(a.PreciseY, 101);
  EXPECT_DOUBLE_EQ(b.SpeedY, -10);
  // Energy capsules do not exist for the second character.
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  ItemSlot &c = FillItem(2, 130, 200, 100, 0);
  UpdateItem(2, 130);
  EXPECT_EQ(c.FreeFlag, 1);
  EXPECT_EQ(c.Lifetime, 0);
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(ItemTest, ADroppedItemMovesFromItsDropPointAndProbesTheMapThere) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  SetCell(stage, 8, 10, '#');  // a floor cell at y 256..287, x 320..351 only
  Start(stage);
  ItemSlot &it = FillItem(0, 100, 320, 200, 0);
  UpdateItem(0, 100);
  // Set up: Y 201, exact position (320, 201); the sprite centred on it:
  // X 320 - 32 / 2 = 304, Y 201 - 32 = 169.
  EXPECT_EQ(it.X, 304);
  EXPECT_EQ(it.Y, 169);
  EXPECT_DOUBLE_EQ(it.PreciseX, 320.0);
  EXPECT_DOUBLE_EQ(it.PreciseY, 201.0);
  // First move: speed -1.55 + 0.65 = -0.9, exact y 200.1, so Y 200; no
  // horizontal speed, X stays.
  UpdateItem(0, 100);
  EXPECT_EQ(it.Y, 200);
  EXPECT_EQ(it.X, 304);
  EXPECT_EQ(it.PreciseY, 201.0 + (-1.55 + 0.65));
  // It falls onto the cell under its exact x (box x 328..343, column 10):
  // the box (rows 16..30) rests with y + 31 at the cell's top 256, Y 225.
  for (int i = 0; i < 30; i++) UpdateItem(0, 100);
  EXPECT_EQ(it.Y, 225);
  EXPECT_EQ(it.X, 304);
  EXPECT_DOUBLE_EQ(it.PreciseX, 320.0);
}

TEST_F(ItemTest, AnItemSetUpInWaterFallsWithWaterGravityAndOneFallingIntoItSplashesOnce) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  for (int r = 8; r < 12; r++) stage.Rows[r] = std::string(40, 'W');
  Start(stage);
  ItemSlot &inWater = FillItem(0, 150, 100, 300, 30003);
  UpdateItem(0, 150);
  EXPECT_DOUBLE_EQ(inWater.Gravity, 0.23);
  // From y 200 (box 204..231) at 18: 218, 236, and then the box's bottom row
  // (266) is in the water of row 8: cut to 10.
  ItemSlot &it = FillItem(1, 150, 300, 199, 30009);
  UpdateItem(1, 150);
  it.SpeedY = 17.5;
  for (EffectSlot &e : EffectTable) e.Kind = 0;
  UpdateItem(1, 150);  // 18 (capped)
  EXPECT_EQ(it.Y, 218);
  EXPECT_DOUBLE_EQ(it.SpeedY, 18);
  UpdateItem(1, 150);
  EXPECT_EQ(it.Y, 236);
  EXPECT_DOUBLE_EQ(it.Gravity, 0.65);
  UpdateItem(1, 150);
  EXPECT_EQ(it.Y, 246);
  EXPECT_DOUBLE_EQ(it.SpeedY, 10);
  EXPECT_DOUBLE_EQ(it.Gravity, 0.23);
  EXPECT_EQ(CountEffectSlots(35), 50);
  UpdateItem(1, 150);
  EXPECT_DOUBLE_EQ(it.SpeedY, 10.23);
  EXPECT_EQ(CountEffectSlots(35), 50);
}

TEST_F(ItemTest, ADroppedItemInsideAWallIsPushedOutUpwardsFirst) {
  ItemSlot &it = FillItem(0, 150, 216, 401, 0);  // centred to (200, 370): box 374..400 in the floor
  UpdateItem(0, 150);
  ASSERT_EQ(it.Y, 370);
  UpdateItem(0, 150);
  // No free step for its move; then one box height (27) up is free.
  EXPECT_EQ(it.Y, 343);
  EXPECT_EQ(it.X, 200);
  EXPECT_DOUBLE_EQ(it.PreciseY, 343);
}

TEST_F(ItemTest, TheEventFreezeFreesSetUpItemsButSparesWideWindowItemsScrollingDown) {
  ItemSlot &a = FillItem(0, 150, 100, 100, 30003);
  ItemSlot &b = FillItem(1, 150, 200, 100, 30006);
  ItemSlot &c = FillItem(2, 150, 300, 100, 30009);
  c.FromWideWindow = 1;
  UpdateItem(0, 150);
  UpdateItem(2, 150);
  EventCounter = 5;
  P.PlayState = 10;
  UpdateItem(0, 150);
  UpdateItem(1, 150);
  UpdateItem(2, 150);
  EventCounter = 0;
  P.PlayState = 0;
  EXPECT_EQ(a.FreeFlag, 1);
  EXPECT_EQ(a.SpawnCell, 0);  // its cell may place it again
  EXPECT_EQ(b.FreeFlag, 0);   // not set up yet: set up now
  EXPECT_EQ(b.Lifetime, 1);
  EXPECT_EQ(c.FreeFlag, 0);
  EXPECT_EQ(c.Lifetime, 1);   // left alone
}

TEST_F(ItemTest, ACoinTurnsThroughItsFramesEveryFiftyUpdates) {
  ItemSlot &coin = FillItem(0, 160, 400, 100, 30012);
  UpdateItem(0, 160);
  std::vector<int> frames;
  for (int i = 0; i < 50; i++) {
    UpdateItem(0, 160);
    frames.push_back(coin.Frame);
  }
  // Lifetimes 1..50: 0 from 1, 1 from 5, 2 from 10, 3 from 15, 2 from 25, 1 from 30, 0 from 35.
  std::vector<int> expected;
  for (int life = 1; life <= 50; life++) {
    int m = life % 50;
    int f = m >= 35 || m < 5 ? 0 : m < 10 ? 1 : m < 15 ? 2 : m < 25 ? 3 : m < 30 ? 2 : 1;
    expected.push_back(f);
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(coin.Y, 101);  // floating: where its set-up put it
  WorldStopFlag = 1;
  int life = coin.Lifetime;
  UpdateItem(0, 160);
  WorldStopFlag = 0;
  EXPECT_EQ(coin.Lifetime, life);
}

// ---- expiry and blinking ---------------------------------------------------------------

TEST_F(ItemTest, ADroppedItemBlinksFromItsTwoHundredFiftyFirstFrameAndGoesAfterItsThreeHundredFiftieth) {
  ItemSlot &it = FillItem(0, 150, 216, 380, 0);
  ItemSlot &map = FillItem(1, 150, 300, 352, 110009);
  UpdateItem(0, 150);
  UpdateItem(1, 150);
  std::vector<int> hidden;
  for (int frame = 1; frame <= 360 && it.FreeFlag == 0; frame++) {
    UpdateItem(0, 150);
    UpdateItem(1, 150);
    hidden.push_back(it.Hidden);
  }
  // Lifetimes 1..350 were updated; at 351 it is freed.
  ASSERT_EQ((int)hidden.size(), 351);
  for (int life = 1; life <= 250; life++) EXPECT_EQ(hidden[life - 1], 0) << life;
  for (int life = 251; life <= 350; life++) EXPECT_EQ(hidden[life - 1], life % 8 < 4 ? 1 : 0) << life;
  EXPECT_EQ(it.FreeFlag, 1);
  EXPECT_EQ(it.Kind, 0);
  EXPECT_EQ(map.FreeFlag, 0);  // a map item never expires
  EXPECT_EQ(map.Hidden, 0);
}

// ---- pickup and refills -----------------------------------------------------------------

// A capsule where the standing player at x 200 touches it (his box 234..262 x 339..384).
ItemSlot &CapsuleAtPlayer(int slot, int kind, int spawnCell = 110007) {
  int tall = kind == 30 || kind == 140;
  return FillItem(slot, kind, 224, tall ? 320 : 352, spawnCell);
}

TEST_F(ItemTest, ASmallLifeCapsuleGivesAtMostTwoUnitsOnePerFrameWhileTheGamePauses) {
  struct Case {
    int Kind, Life;
    std::vector<int> Lives;  // Life after each frame from the pickup on
    int Frames;              // frames with RefillPause set
  };
  const Case cases[] = {
      {100, 20, {21, 22, 22}, 2},
      {100, 27, {28, 28}, 1},
      {100, 28, {28}, 0},
      {110, 15, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 25}, 10},
  };
  for (const Case &c : cases) {
    FreeItems();
    // Life by hand: the hits of this flat stage take 2 from 28 and knock the player off the
    // capsule, so no play here gives 27 or 15 with him standing on it.
    P.Life = c.Life;
    CapsuleAtPlayer(0, c.Kind);
    RunTraceFrame(0);  // set-up
    std::vector<TraceFrame> frames = RunTraceHeld(0, (int)c.Lives.size());
    int paused = 0;
    for (size_t i = 0; i < frames.size(); i++) {
      EXPECT_EQ(frames[i].Life, c.Lives[i]) << c.Kind << " from " << c.Life << " frame " << i;
      paused += frames[i].RefillPause != 0;
    }
    EXPECT_EQ(paused, c.Frames) << c.Kind << " from " << c.Life;
    EXPECT_EQ(RefillPause, 0);
    EXPECT_EQ(ItemTable[0].FreeFlag, 1);
    EXPECT_EQ(ItemTable[0].SpawnCell, 110007);  // a collected map item keeps its cell
  }
}

TEST_F(ItemTest, EnergyCapsulesRefillTheSelectedWeapon) {
  P.WeaponIndex = 2;
  WeaponTable[2].Energy = 27.5;  // left by earlier use, set by hand: this tests the step, not the drain
  CapsuleAtPlayer(0, 120);
  RunTraceHeld(0, 4);
  EXPECT_DOUBLE_EQ(WeaponTable[2].Energy, 28);  // capped
  EXPECT_EQ(RefillPause, 0);
}

TEST_F(ItemTest, NoPickupWhileRefillingDyingOrOutOfControl) {
  struct Case {
    int PlayState, Life, Refill;
    bool Picked;
  };
  const Case cases[] = {{0, 20, 0, true}, {4, 20, 0, false}, {0, 0, 0, false}, {0, 20, 1, false}};
  for (const Case &c : cases) {
    FreeItems();
    ItemSlot &it = CapsuleAtPlayer(0, 150);
    UpdateItem(0, 150);
    // Play state and life by hand: the pickup rule is called on its own for each row; no frame runs.
    P.PlayState = c.PlayState;
    P.Life = c.Life;
    RefillPause = c.Refill;
    int tanks = P.Tanks;
    UpdateItem(0, 150);
    EXPECT_EQ(it.FreeFlag == 1, c.Picked) << c.PlayState << " " << c.Life << " " << c.Refill;
    EXPECT_EQ(P.Tanks, tanks + (c.Picked ? 1 : 0));
    RefillPause = 0;
    P.PlayState = 0;
    P.Life = 28;
  }
}

TEST_F(ItemTest, LivesTanksCoinsAndPointsAreCountedAndCapped) {
  struct Case {
    int Kind;
    int Lives, Tanks, Coins;
    int LivesAfter, TanksAfter, CoinsAfter;
  };
  const Case cases[] = {
      {140, 3, 0, 0, 4, 0, 0}, {140, 9, 0, 0, 9, 0, 0},   {150, 2, 8, 0, 2, 9, 0},
      {150, 2, 9, 0, 2, 9, 0}, {160, 2, 0, 5, 2, 0, 6},   {160, 2, 0, 99, 3, 0, 0},
      {160, 9, 0, 99, 9, 0, 0}, {170, 2, 0, 0, 2, 0, 0},
  };
  for (const Case &c : cases) {
    FreeItems();
    ItemSlot &it = CapsuleAtPlayer(0, c.Kind);
    UpdateItem(0, c.Kind);
    P.Lives = c.Lives;
    P.Tanks = c.Tanks;
    P.Coins = c.Coins;
    UpdateItem(0, c.Kind);
    EXPECT_EQ(it.FreeFlag, 1) << c.Kind;
    EXPECT_EQ(P.Lives, c.LivesAfter) << c.Kind;
    EXPECT_EQ(P.Tanks, c.TanksAfter) << c.Kind;
    EXPECT_EQ(P.Coins, c.CoinsAfter) << c.Kind;
    EXPECT_EQ(RefillPause, 0);
  }
  P.Lives = 2;
}

TEST_F(ItemTest, TheStageItemRefillsLifeThenEndsTheBossPhase) {
  // Life by hand: 25, odd, a life the 2-point hits of this flat stage never leave.
  P.Life = 25;
  ItemSlot &it = CapsuleAtPlayer(0, 90);
  UpdateItem(0, 90);
  it.X = 224;
  it.Y = 352;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 5);
  EXPECT_EQ(frames[0].Life, 26);
  EXPECT_EQ(frames[2].Life, 28);
  EXPECT_EQ(frames[2].RefillPause, 1);
  EXPECT_EQ(frames[3].RefillPause, 0);
  EXPECT_EQ(GamePhase, 2006);
  EXPECT_EQ(it.FreeFlag, 1);
}

// The refill's last frame: the stage frame skipped to the items while the
// game paused, but the map checks and the movement run again once the item
// update ended the refill.
TEST_F(ItemTest, APlayerFallingDuringARefillMovesOnTheFrameItEnds) {
  // Placed by hand: falling at speed 4 from y 100 so that the capsule is
  // met on the second frame; a jump's rise would meet it on another.
  PlacePlayer(200, 100, MoveModeFalling);
  P.SpeedY = 4;
  // Life by hand: 27, odd, a life the 2-point hits of this flat stage never leave.
  P.Life = 27;
  FillItem(0, 100, 224, 160, 110020);
  ItemTable[0].Floating = 0;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 4);
  // Frame 0: set-up, the player falls. Frame 1: pickup (paused after the
  // items). Frame 2: the refill ends: the player moves again.
  EXPECT_EQ(frames[0].RefillPause, 0);
  EXPECT_GT(frames[0].Y, 100);
  EXPECT_EQ(frames[1].RefillPause, 1);
  EXPECT_EQ(frames[1].Life, 28);
  EXPECT_EQ(frames[2].RefillPause, 0);
  double moved = frames[2].Y - frames[1].Y;
  EXPECT_EQ(moved, (int)frames[2].SpeedY);
  EXPECT_GT(moved, 0);
}

// ---- the refill that outlives its item (mended) -------------------------------------------

TEST_F(ItemTest, ALateDroppedCapsuleThatExpiresDuringItsRefillGivesTheGameBack) {
  // Life by hand: 5, odd, a life the 2-point hits of this flat stage never leave.
  P.Life = 5;
  ItemSlot &it = FillItem(0, 110, 248, 384, 0);  // centred to (232, 353): at the player's feet
  RunTraceFrame(0);
  ASSERT_EQ(it.Lifetime, 1);
  it.Lifetime = 345;
  std::vector<TraceFrame> frames = RunTraceHeld(0, 10);
  EXPECT_EQ(it.FreeFlag, 1);
  EXPECT_EQ(frames.back().RefillPause, 0);
  // Lifetimes 345 .. 350 gave six units before the expiry at 351.
  EXPECT_EQ(P.Life, 11);
  TraceFrame walk = RunTraceHeld(KeyRightBit, 6).back();
  EXPECT_GT(walk.X, frames.back().X);
}

TEST_F(ItemTest, ARefillGoesOnWhileAnAutoScrollCarriesTheItemOutOfTheView) {
  struct Case {
    int SpawnCell;
    int LifeAfter;
  };
  // The map capsule keeps refilling off the view (ten units); the dropped one
  // is freed once wholly off the view and the game goes on.
  const Case cases[] = {{110000, 15}, {0, -1}};
  for (const Case &c : cases) {
    StopTraceStage();
    Start(FlatStage());
    ASSERT_TRUE(WalkPlayerTo(0, 0));
    // Life by hand: 5, odd, a life the 2-point hits of this flat stage never leave.
    P.Life = 5;
    ItemSlot &it = FillItem(0, 110, c.SpawnCell ? 16 : 32, c.SpawnCell ? 352 : 384, c.SpawnCell);
    RunTraceFrame(0);
    CameraLock = 1;
    AutoScrollSpeedX = 8;
    std::vector<TraceFrame> frames = RunTraceHeld(0, 14);
    CameraLock = 0;
    AutoScrollSpeedX = 0;
    EXPECT_EQ(frames.back().RefillPause, 0) << c.SpawnCell;
    EXPECT_EQ(it.FreeFlag, 1) << c.SpawnCell;
    if (c.LifeAfter > 0) {
      EXPECT_EQ(P.Life, c.LifeAfter);
    } else {
      EXPECT_LT(P.Life, 15);
      EXPECT_GT(P.Life, 5);
    }
  }
}

TEST_F(ItemTest, TheSweepOfTransientObjectsEndsARefillItTakes) {
  // Life by hand: 5, odd, a life the 2-point hits of this flat stage never leave.
  P.Life = 5;
  CapsuleAtPlayer(0, 110, 0);
  ItemTable[0].X = 248;
  ItemTable[0].Y = 384;
  RunTraceFrame(0);
  RunTraceFrame(0);
  ASSERT_EQ(RefillPause, 1);
  SweepTransientObjects();
  EXPECT_EQ(RefillPause, 0);
  EXPECT_EQ(ItemTable[0].FreeFlag, 1);
}

// ---- map items across scrolls and respawns ------------------------------------------------

TEST_F(ItemTest, ACollectedMapItemStaysGoneAndAnUncollectedOneComesBackOnItsCell) {
  StopTraceStage();
  StageDescription stage = FlatStage();
  stage.ObjectCells.push_back({11, 7, 150});  // on the player's walk to x 200
  stage.ObjectCells.push_back({11, 18, 150});
  ASSERT_GT(StartTraceStage(stage), 0);
  int tanks = P.Tanks;
  ASSERT_TRUE(WalkPlayerTo(200, 1));
  RunTraceHeld(0, 2);
  EXPECT_EQ(P.Tanks, tanks + 1);
  int far = -1;
  for (int i = 0; i < ItemTableSize; i++) {
    if (ItemTable[i].SpawnCell == 110018 && ItemTable[i].FreeFlag == 0) far = i;
  }
  ASSERT_GE(far, 0);
  ItemTable[far].X = 999;  // moved away: a respawn puts it back
  // The player dies of 14 shots; then the respawn.
  ASSERT_GE(WearPlayerLifeTo(0), 0);
  RunTraceHeld(0, 250);
  EXPECT_EQ(ItemTable[far].X, 18 * 32 + 16);
  EXPECT_EQ(ItemTable[far].FreeFlag, 0);
  int near = 0;
  for (const ItemSlot &it : ItemTable) near += it.SpawnCell == 110007 && it.FreeFlag == 0;
  EXPECT_EQ(near, 0);  // collected: not placed again
  StartTraceStage(stage);  // entering the stage again gives it back
  near = 0;
  for (const ItemSlot &it : ItemTable) near += it.SpawnCell == 110007;
  EXPECT_EQ(near, 1);
}

// ---- checkpoints and the event item ---------------------------------------------------------

TEST_F(ItemTest, ACheckpointInTheViewMovesTheRespawnPoint) {
  Camera.X = -64;
  ItemSlot &it = FillItem(0, 193, 160, 64, 20005);
  RunTraceFrame(0);  // set-up
  RunTraceFrame(0);
  EXPECT_EQ(it.FreeFlag, 1);
  EXPECT_EQ(StageMap.StartViewX, -64);
  EXPECT_EQ(StageMap.StartViewY, 0);
  EXPECT_EQ(StageMap.LandingRow, 3);
  // Life by hand: a death by hits would knock the player about and scroll the view set above
  // (-64), which the checkpoint's respawn view is checked against.
  P.Life = 0;
  RunTraceHeld(0, 241);
  ASSERT_EQ(P.PlayState, 2);
  EXPECT_EQ(Camera.X, -64);
  EXPECT_EQ(Camera.Y, -16);
  EXPECT_EQ(P.X, 336);
  // The drop: 16 px a frame until (camera y + y) / 32 passes 1, then placed
  // at 3 * 32 + 16 - 47 = 65 and the beam runs to 12.
  std::vector<TraceFrame> frames = RunTraceHeld(0, 93);
  EXPECT_EQ(frames[80].Y, 16);
  EXPECT_EQ(frames[82].Y, 48);
  EXPECT_EQ(frames[83].Y, 64);
  EXPECT_EQ(frames[84].Y, 65);
  EXPECT_EQ(frames[84].WarpBeamStep, 4);
  EXPECT_EQ(frames[91].PlayState, 2);
  EXPECT_EQ(frames[91].Y, 65);
  EXPECT_EQ(frames[92].PlayState, 0);  // and in control the fall begins
}

TEST_F(ItemTest, TheEventItemPlaysItsWarpOutAndGivesWeaponEleven) {
  ASSERT_EQ(WeaponTable[11].Owned, 0);  // a new game's
  ItemSlot &it = FillItem(0, 30, 200, 320, 110006);
  RunTraceFrame(0);  // set-up
  std::vector<TraceFrame> frames = RunTraceHeld(0, 200);
  // Step n of the sequence on frame n - 1; the player is held throughout.
  EXPECT_EQ(P.PlayerHold, 1);
  EXPECT_EQ(it.StepCounter, 200);
  EXPECT_EQ(it.Hidden, 1);
  std::vector<TraceFrame> rest = RunTraceHeld(0, 202);
  frames.insert(frames.end(), rest.begin(), rest.end());
  EXPECT_EQ(frames[308].WarpBeamStep, 0);
  EXPECT_EQ(frames[309].WarpBeamStep, 8);
  EXPECT_EQ(frames[313].WarpBeamStep, 4);
  EXPECT_EQ(frames[317].WarpBeamStep, 1);
  EXPECT_EQ(frames[318].Y, StandingY - 16);
  EXPECT_EQ(frames[398].StageRunState, 2);
  EXPECT_NE(frames[399].StageRunState, 2);  // step 400: the fade-out
  EXPECT_EQ(frames[400].PlayState, 2);  // step 401: the respawn
  EXPECT_EQ(WeaponTable[11].Owned, 1);
}

// The event item's picture is loaded only by a stage on chip sheet 4 played
// by the first character; leaving that stage unloads it, its variable keeping
// the old handle. A run of the second character then meets the item on
// another sheet: it draws through that stale handle, which names no picture
// (never one loaded since), so its 64 x 64 cell stays black.
void WriteEventItemPictures() {
  WritePlayScreenPictures();
  WriteBmpFile("data/graphic/system/item_vidir.bmp", PlainPicture(128, 64, 0xF0F0F0));
}

TEST_F(ItemTest, TheSecondCharactersEventItemAfterASheetFourStageDrawsNothing) {
  StopTraceStage();
  StageDescription sheetFour = FlatStage(20);
  sheetFour.ChipSheet = 4;
  SetTraceFixtureWriter(WriteEventItemPictures);
  ASSERT_GT(StartTraceStage(sheetFour, 1), 0);
  int width = 0, height = 0;
  ASSERT_EQ(GetImageSize(*StagePicture("system/item_vidir.bmp"), &width, &height), 0);
  ASSERT_EQ(width, 128);
  // Esc: back to the logo, the stage's pictures unloaded.
  int stale = *StagePicture("system/item_vidir.bmp");
  SetKey(KEY_ESCAPE, true);
  for (int i = 0; i < 60 && CurrentScene != SceneLogo; i++) RunPasses(1);
  SetKey(KEY_ESCAPE, false);
  ASSERT_EQ(CurrentScene, SceneLogo);
  ASSERT_EQ(*StagePicture("system/item_vidir.bmp"), stale);
  ASSERT_EQ(GetImageSize(stale, &width, &height), -1);

  StageDescription stage = FlatStage(60);
  stage.ObjectCells = {{10, 12, 30}};
  SetTraceCharacterMode(1);
  int entry = StartTraceStage(stage, 1);
  SetTraceCharacterMode(0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_GT(entry, 0);
  ASSERT_EQ(CharacterMode, 1);
  for (int i = 0; i < 60 && ReadyFadeLevel > 0; i++) RunTraceFrame(0);
  ASSERT_EQ(ReadyFadeLevel, 0.0f);
  int slot = -1;
  for (int i = 0; i < ItemTableSize; i++)
    if (ItemTable[i].FreeFlag == 0 && ItemTable[i].Kind == 30) slot = i;
  ASSERT_GE(slot, 0);
  const ItemSlot &it = ItemTable[slot];
  // Placed by hand: beyond the event item's cell, clear of its pixels; a walk
  // there would pass over the item and take it.
  PlacePlayer(500, StandingY, MoveModeGround);
  RunTraceFrame(0);
  ASSERT_GT(it.Lifetime, 0);
  ASSERT_EQ(it.Hidden, 0);
  ASSERT_EQ(it.Width, 64);
  int sx = it.X + (int)Camera.X, sy = it.Y + (int)Camera.Y;
  ASSERT_GE(sx, 0);
  ASSERT_LE(sx + 64, 640);
  int lit = 0;
  for (int y = sy; y < sy + 64; y++)
    for (int x = sx; x < sx + 64; x++) lit += (BackBufferPixel(x, y) & 0xFFFFFFu) != 0;
  EXPECT_EQ(lit, 0);
}

}  // namespace

/*
 * Tests the stage loader, which reads a stage file of ten header ints followed by eight int layers
 * into the shared StageMap. The tests also cover the object-group and chip-family lists built from
 * those layers, the pictures and sounds those lists pull in, the capsule table text reader and the
 * chip-transparency reader. Each test starts from EnterFreshStageRun, so the layers, lists and log
 * begin empty. Files are written to numbered paths. LoadStage is then called with StageNumber
 * already set, because it reads the file for that number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "frame/registry.h"
#include "stage/map.h"
#include "stage/stage_load.h"
#include "stage_test_util.h"

namespace {

// SetUp resets the run before every test, so nothing from one test reaches the next: not a loaded
// map, the group and family lists, the log, or the character mode.
struct StageLoadTest : ::testing::Test {
  void SetUp() override { EnterFreshStageRun(); }
};

// Only the view is rounded. X is cut toward zero to a multiple of 32: 100 gives 96 and -50 gives
// -32. Y is cut the same way and then 32 is subtracted: 200 gives 192-32=160, -50 gives
// -32-32=-64, and 31 gives 0-32=-32.
TEST_F(StageLoadTest, HeaderValuesAreRoundedAndLayersLandInPlace) {
  struct Case {
    int viewX, viewY, startX, startY;
  } cases[] = {{100, 200, 96, 160}, {-50, -50, -32, -64}, {-640, 0, -640, -32}, {31, 31, 0, -32}};
  for (const Case &c : cases) {
    StageDescription stage;
    // The row characters become the attribute layer. '#' reads back as 1, 'H' as 3 and 'T' as 4,
    // as the checks below show.
    stage.Rows = {"#.H", "..T"};
    stage.ViewX = c.viewX;
    stage.ViewY = c.viewY;
    stage.LandingRow = 7;
    stage.ChipSheet = 12;
    stage.ChipsBack = {{0, 1, 10002}};
    stage.ChipsFront = {{1, 2, 20001}};
    stage.ObjectCells = {{1, 0, 100}};
    stage.ChipsOverlay = {{0, 0, -90001}};
    stage.Events0 = {{0, 2, -5}};
    stage.Events1 = {{1, 1, 3000}};
    stage.Events2 = {{1, 2, 4000}};
    ASSERT_EQ(0, WriteAndLoadStage(stage));
    EXPECT_EQ(c.startX, StageMap.StartViewX) << c.viewX;
    EXPECT_EQ(c.startY, StageMap.StartViewY) << c.viewY;
    EXPECT_EQ(7, StageMap.LandingRow);
    EXPECT_EQ(12, StageMap.ChipSheetNumber);
    // Loading allocates one set of layers, not one per load.
    EXPECT_EQ(1, StageMap.LayersAllocated);
    EXPECT_EQ(1, GetAttributeCell(0, 0));
    EXPECT_EQ(3, GetAttributeCell(0, 2));
    EXPECT_EQ(4, GetAttributeCell(1, 2));
    EXPECT_EQ(10002, GetChipBackCell(0, 1));
    EXPECT_EQ(20001, GetChipFrontCell(1, 2));
    EXPECT_EQ(100, GetObjectCell(1, 0));
    EXPECT_EQ(-90001, GetChipOverlayCell(0, 0));
    EXPECT_EQ(-5, GetEventCell0(0, 2));
    EXPECT_EQ(3000, GetEventCell1(1, 1));
    EXPECT_EQ(4000, GetEventCell2(1, 2));
    // The spawn-flag layer is not in the file and stays 0 after a load.
    EXPECT_EQ(0, GetSpawnFlagCell(1, 0));
  }
}

// The file's layout, written int by int without the fixture writer: ten
// header ints (the last four unused), then eight layers of H rows of W.
TEST_F(StageLoadTest, FileLayoutIsReadIntByInt) {
  const int width = 3, height = 2;
  // The header is width, height, view X, view Y, landing row and chip sheet, then four ints the
  // loader ignores. The view 70,100 rounds to 64 and 96-32.
  std::vector<int32_t> ints = {width, height, 70, 100, 3, 5, 91, 92, 93, 94};
  for (int layer = 0; layer < 8; layer++)
    for (int row = 0; row < height; row++)
      for (int column = 0; column < width; column++) ints.push_back(1000 * (layer + 1) + row * 10 + column);
  ASSERT_EQ(0, WriteIntsFile(StageFilePath(9), ints));
  StageNumber = 9;
  ASSERT_EQ(0, LoadStage());
  EXPECT_EQ(width, StageMap.Width);
  EXPECT_EQ(height, StageMap.Height);
  EXPECT_EQ(64, StageMap.StartViewX);
  EXPECT_EQ(96 - 32, StageMap.StartViewY);
  EXPECT_EQ(3, StageMap.LandingRow);
  EXPECT_EQ(5, StageMap.ChipSheetNumber);
  MapLayer layers[8] = {StageMap.AttributeLayer,   StageMap.ChipLayerBack, StageMap.ChipLayerFront,
                        StageMap.ObjectLayer,      StageMap.ChipLayerOverlay, StageMap.EventLayer0,
                        StageMap.EventLayer1,      StageMap.EventLayer2};
  for (int layer = 0; layer < 8; layer++)
    for (int row = 0; row < height; row++)
      for (int column = 0; column < width; column++)
        EXPECT_EQ(1000 * (layer + 1) + row * 10 + column, layers[layer][row][column])
            << "layer " << layer << " cell " << row << "," << column;
  // The loop runs to height and width inclusive: the spawn-flag layer is one row and one column
  // bigger than the map, and all of it must be 0.
  for (int row = 0; row <= height; row++)
    for (int column = 0; column <= width; column++) EXPECT_EQ(0, StageMap.SpawnFlagLayer[row][column]);
}

TEST_F(StageLoadTest, MissingStageFileIsLoggedReportedAndKeepsTheMap) {
  StageDescription stage;
  stage.Rows = {"#..#", "####"};
  ASSERT_EQ(0, WriteAndLoadStage(stage, 1));

  StageNumber = 2;
  // A missing file returns -1, logs its path and leaves the earlier 4-wide map and its layers in
  // place.
  EXPECT_EQ(-1, LoadStage());
  EXPECT_EQ(1, CountLogMentions("data/stage/stage002.dat"));
  EXPECT_EQ(4, StageMap.Width);
  EXPECT_EQ(1, GetAttributeCell(0, 0));
  EXPECT_EQ(1, StageMap.LayersAllocated);

  // After the run reset there is no map to keep: the caller is told.
  ResetStageRun();
  // Once ResetStageRun has dropped the map, the failed load leaves no map, and IsCellInMap answers
  // -1 even for cell 0,0.
  EXPECT_EQ(-1, LoadStage());
  EXPECT_EQ(-1, IsCellInMap(0, 0));
}

TEST_F(StageLoadTest, UnusableStageFilesAreTreatedAsMissing) {
  StageDescription good;
  good.Rows = {"##", "##"};
  ASSERT_EQ(0, WriteAndLoadStage(good, 1));

  struct Case {
    const char *name;
    std::vector<int32_t> ints;
  } cases[] = {
      {"zero width", {0, 5, 0, 0, -1, 1, 0, 0, 0, 0}},
      {"negative height", {5, -3, 0, 0, -1, 1, 0, 0, 0, 0}},
      {"huge", {100000, 100000, 0, 0, -1, 1, 0, 0, 0, 0}},
      {"overflowing", {2147483647, 2147483647, 0, 0, -1, 1, 0, 0, 0, 0}},
      {"width only", {3}},
      {"empty", {}},
  };
  StageNumber = 3;
  for (const Case &c : cases) {
    ASSERT_EQ(0, WriteIntsFile(StageFilePath(3), c.ints));
    EXPECT_EQ(-1, LoadStage()) << c.name;
    EXPECT_EQ(2, StageMap.Width) << c.name;
    EXPECT_EQ(1, GetAttributeCell(1, 1)) << c.name;
  }
  EXPECT_GE(CountLogMentions("data/stage/stage003.dat"), 6);

  // A longer file than needed is fine.
  std::vector<uint8_t> longer = BuildStageBytes(good);
  // Trailing bytes past the last layer are ignored.
  longer.resize(longer.size() + 100, 0xff);
  ASSERT_EQ(0, WriteRawStageFile(StageFilePath(3), longer));
  EXPECT_EQ(0, LoadStage());
}

// Stored stage files may be shorter than their header says: what the file
// holds is read and every cell past its end keeps the 0 of the fresh layer.
TEST_F(StageLoadTest, AShortStageFileLoadsWhatItHoldsAndLeavesTheRestZero) {
  StageDescription full;
  full.Rows.assign(10, "##########");
  full.ObjectCells = {{0, 0, 205}};
  full.Events0 = {{9, 9, 7}};
  std::vector<uint8_t> bytes = BuildStageBytes(full);
  // The header and the first 55 attribute cells: rows 0 to 4 and five cells of row 5.
  bytes.resize(40 + 4 * 55);
  StageNumber = 3;
  ASSERT_EQ(0, WriteRawStageFile(StageFilePath(3), bytes));
  ASSERT_EQ(0, LoadStage());
  EXPECT_EQ(10, StageMap.Width);
  EXPECT_EQ(10, StageMap.Height);
  EXPECT_EQ(1, GetAttributeCell(4, 9));
  EXPECT_EQ(1, GetAttributeCell(5, 4));
  EXPECT_EQ(0, GetAttributeCell(5, 5));
  EXPECT_EQ(0, GetAttributeCell(9, 9));
  EXPECT_EQ(0, GetObjectCell(0, 0));
  EXPECT_EQ(0, GetEventCell0(9, 9));
  // The object layer is never reached, so the group list stays empty.
  EXPECT_EQ(0, ObjectGroupList[0]) << "no object cell was read";

  // A header cut short after the sizes: view, landing row and sheet read 0.
  ASSERT_EQ(0, WriteIntsFile(StageFilePath(3), {3, 2, 100}));
  ASSERT_EQ(0, LoadStage());
  EXPECT_EQ(3, StageMap.Width);
  EXPECT_EQ(2, StageMap.Height);
  EXPECT_EQ(96, StageMap.StartViewX);
  EXPECT_EQ(-32, StageMap.StartViewY);
  EXPECT_EQ(0, StageMap.LandingRow);
  EXPECT_EQ(0, StageMap.ChipSheetNumber);
  EXPECT_EQ(0, GetAttributeCell(1, 2));
  EXPECT_EQ(0, CountLogMentions("data/stage/stage003.dat"));
}

TEST_F(StageLoadTest, ObjectCodesFormTheirGroups) {
  // Each pair is an object code and the group ObjectGroupOf must give it. The negative codes here
  // get the group of their absolute value: -205 and 205 both give 200, and -900004 gives 9010.
  const int cases[][2] = {
      {199, 0},         {-199, 0},       {0, 0},          {200, 200},       {-205, 200},      {10300, 10300},
      {10399, 10300},   {-10395, 10300}, {10456, 10400},  {10999, 10900},   {11015, 9010},    {900004, 9010},
      {-900004, 9010},  {61230, 9000},   {75000, 9000},   {250001, 9000},   {1350000, 9000},  {2300005, 9000},
      {3399999, 9000},  {8005, 8000},    {-8999, 8000},   {85000, 90000},   {11025, 230},     {11050, 11000},
      {11234, 11200},   {11599, 11500},  {1950, 1900},    {12345, 12340},   {2001, 2000},     {3100, 3100},
  };
  for (const auto &c : cases) EXPECT_EQ(c[1], ObjectGroupOf(c[0])) << c[0];
}

TEST_F(StageLoadTest, EachObjectGroupLoadsOnce) {
  StageDescription stage;
  stage.Rows = {"......", "######"};
  // Codes 10300, 10350 and -10390 share group 10300, and 200 and 205 share 200. Code 150 falls in
  // group 0, which is never listed. The list keeps first-seen order and ends at the first 0.
  stage.ObjectCells = {{0, 0, 10300}, {0, 1, 10350}, {0, 2, -10390}, {0, 3, 200}, {0, 4, 205}, {0, 5, 150}};
  ASSERT_EQ(0, WriteAndLoadStage(stage));
  EXPECT_EQ(10300, ObjectGroupList[0]);
  EXPECT_EQ(200, ObjectGroupList[1]);
  EXPECT_EQ(0, ObjectGroupList[2]);
  // A group shared by two cells loads its picture once.
  EXPECT_EQ(1, CountLogMentions("enemy/e200.bmp"));
}

TEST_F(StageLoadTest, GroupAssetsFollowTheStageAndSheet) {
  StageDescription stage;
  stage.Rows = {"...."};
  stage.ChipSheet = 14;
  stage.ObjectCells = {{0, 0, 341}, {0, 1, 8000}, {0, 2, 250}};
  // Stage 2 and sheet 14 choose other files for the same groups. e340_2 replaces e340, e8000b
  // replaces e8000, and skull_crash.wav is loaded instead of mecha_crash.wav.
  ASSERT_EQ(0, WriteAndLoadStage(stage, 2));
  EXPECT_EQ(1, CountLogMentions("enemy/e340_2.bmp"));
  EXPECT_EQ(0, CountLogMentions("enemy/e340.bmp"));
  EXPECT_EQ(1, CountLogMentions("enemy/e8000b.bmp"));
  EXPECT_EQ(0, CountLogMentions("enemy/e8000.bmp"));
  EXPECT_EQ(1, CountLogMentions("data/sound/skull_crash.wav"));
  EXPECT_EQ(0, CountLogMentions("data/sound/mecha_crash.wav"));
}

// The variable that the registry holds for a path, or null.
int *RegisteredVariableOf(const std::string &path) {
  // Looks through every slot of every registry entry. It returns the variable of the first slot
  // that has a variable and whose path matches.
  for (auto &pair : GraphicRegistry)
    for (const GraphicRegistrySlot &slot : pair)
      if (slot.Variable != nullptr && path == slot.Path) return slot.Variable;
  return nullptr;
}

// A picture that replaces another on some stages, sheets or characters is
// loaded into the variable of the one it replaces, so that its users find it.
TEST_F(StageLoadTest, ReplacementPicturesShareTheVariableOfTheOneTheyReplace) {
  struct Case {
    int stageNumber, sheet, mode, object;
    const char *loaded, *variable;
  } cases[] = {
      {2, 1, 0, 341, "enemy/e340_2.bmp", "enemy/e340.bmp"},
      {3, 1, 0, 341, "enemy/e340.bmp", "enemy/e340.bmp"},
      {1, 14, 0, 8000, "enemy/e8000b.bmp", "enemy/e8000.bmp"},
      {1, 13, 0, 8000, "enemy/e8000.bmp", "enemy/e8000.bmp"},
      {1, 9, 1, 0, "system/mario_g.bmp", "system/mario.bmp"},
      {1, 9, 0, 0, "system/mario.bmp", "system/mario.bmp"},
      {1, 14, 0, 0, "bg/bg450b.bmp", "bg/bg095.bmp"},
      {1, 14, 0, 0, "bg/bg450c.bmp", "bg/bg096.bmp"},
  };
  for (const Case &c : cases) {
    // Each case starts a fresh run, so the previous case's registry and character mode do not
    // remain.
    EnterFreshStageRun();
    SwitchCharacterMode(c.mode, CharacterMode);  // as the title switches it
    StageDescription stage;
    stage.Rows = {"...."};
    stage.ChipSheet = c.sheet;
    if (c.object != 0) stage.ObjectCells = {{0, 0, c.object}};
    ASSERT_EQ(0, WriteAndLoadStage(stage, c.stageNumber));
    std::string path = std::string("data/graphic/") + c.loaded;
    // The loaded path must be registered under the variable of the picture it replaces. When both
    // names are the same, the picture is simply in its own variable.
    EXPECT_EQ(StagePicture(c.variable), RegisteredVariableOf(path)) << c.loaded;
  }
  // Switches back to mode 0 so that later tests run with the first character.
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(StageLoadTest, ChipFamiliesAreCollectedAndTheirPicturesLoaded) {
  // Chip codes from -10001 down to -500000 fall in families; -100000 is 9 and -500000 is 43. Codes
  // above -10000, below -500000 and positive codes give 0.
  EXPECT_EQ(1, ChipFamilyOf(-10001));
  EXPECT_EQ(1, ChipFamilyOf(-80000));
  EXPECT_EQ(9, ChipFamilyOf(-100000));
  EXPECT_EQ(11, ChipFamilyOf(-180000));
  EXPECT_EQ(19, ChipFamilyOf(-260000));
  EXPECT_EQ(27, ChipFamilyOf(-300000));
  EXPECT_EQ(31, ChipFamilyOf(-310000));
  EXPECT_EQ(39, ChipFamilyOf(-420000));
  EXPECT_EQ(43, ChipFamilyOf(-500000));
  EXPECT_EQ(0, ChipFamilyOf(-510000));
  EXPECT_EQ(0, ChipFamilyOf(-9999));
  EXPECT_EQ(0, ChipFamilyOf(10001));

  ClearChipFamilies();
  AddChipFamily(9);
  AddChipFamily(0);
  AddChipFamily(-3);
  // AddChipFamily skips 0, negative numbers and families already listed. The list therefore holds
  // 9 and 19 and then its 0 end mark.
  AddChipFamily(9);
  AddChipFamily(19);
  EXPECT_EQ(9, ChipFamilyList[0]);
  EXPECT_EQ(19, ChipFamilyList[1]);
  EXPECT_EQ(0, ChipFamilyList[2]);

  StageDescription stage;
  stage.Rows = {"...."};
  stage.ChipSheet = 3;
  stage.ChipsBack = {{0, 0, -90001}};
  stage.ChipsFront = {{0, 1, -190001}};
  stage.ChipsOverlay = {{0, 2, -100001}};
  // Families are gathered from the back, front and overlay chip layers. On stage 14 the water
  // picture is water_ruze, and water_chip is not loaded.
  ASSERT_EQ(0, WriteAndLoadStage(stage, 14));
  EXPECT_EQ(1, ChipFamilyPresent[ChipFamilyWater]);
  EXPECT_EQ(1, ChipFamilyPresent[ChipFamilyMagma]);
  EXPECT_EQ(0, ChipFamilyPresent[ChipFamilyCloud]);
  EXPECT_EQ(1, CountLogMentions("mapchip/water_ruze.bmp"));
  EXPECT_EQ(0, CountLogMentions("water_chip.bmp"));
  EXPECT_EQ(1, CountLogMentions("data/sound/mizu.wav"));
}

TEST_F(StageLoadTest, SheetFourLoadsTheEventItemOnlyForTheFirstCharacter) {
  StageDescription stage;
  stage.Rows = {".."};
  stage.ChipSheet = 4;
  ASSERT_EQ(0, WriteAndLoadStage(stage, 5));
  EXPECT_EQ(1, CountLogMentions("system/item_vidir.bmp"));
  EXPECT_EQ(1, CountLogMentions("data/sound/water.wav"));

  EnterFreshStageRun();
  // Mode switching is checked to return the new mode, 1. On sheet 4 the second character gets the
  // water sound but no event item picture.
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);  // as the title switches it
  ASSERT_EQ(0, WriteAndLoadStage(stage, 5));
  EXPECT_EQ(0, CountLogMentions("system/item_vidir.bmp"));
  EXPECT_EQ(1, CountLogMentions("data/sound/water.wav"));
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(StageLoadTest, CapsuleTableTakesOnlyValuesAfterASeparateEqualsSign) {
  // A value is taken only when "=" stands apart, with a space or tab on each side. next_y=7, odd
  // =8 and other= 9 are skipped. The values fill record fields in order: shift X, shift Y, cell X,
  // cell Y, kind.
  ASSERT_EQ(0, WriteCapselFile(CapselFilePath(6),
                               "shift_x = 1\nshift_y = 2\r\ncell_x\t=\t3 cell_y = 4 kind = 5\nnext_x = 6\n"
                               "next_y=7 odd =8 other= 9\n"));
  EXPECT_EQ(0, LoadCapselTable(6));
  CapselRecord r;
  ASSERT_EQ(0, GetCapselRecord(0, &r));
  EXPECT_EQ(1, r.ShiftScreensX);
  EXPECT_EQ(2, r.ShiftScreensY);
  EXPECT_EQ(3, r.TargetCellX);
  EXPECT_EQ(4, r.TargetCellY);
  EXPECT_EQ(5, r.CapselKind);
  ASSERT_EQ(0, GetCapselRecord(1, &r));
  EXPECT_EQ(6, r.ShiftScreensX);
  EXPECT_EQ(0, r.ShiftScreensY);
  // Indexes run from 0 to 19. An index outside that range, or a null output, returns -1.
  EXPECT_EQ(-1, GetCapselRecord(20, &r));
  EXPECT_EQ(-1, GetCapselRecord(-1, &r));
  EXPECT_EQ(-1, GetCapselRecord(0, nullptr));

  // More than twenty records: the rest is ignored.
  std::string many;
  // Key names play no part. 130 values fill twenty records of five, which is 100 values, so record
  // 19's kind is value 100 and the last 30 values are dropped.
  for (int i = 0; i < 130; i++) many += "k = " + std::to_string(i + 1) + "\n";
  ASSERT_EQ(0, WriteCapselFile(CapselFilePath(7), many));
  EXPECT_EQ(0, LoadCapselTable(7));
  EXPECT_EQ(100, CapselTable[19].CapselKind);

  // A missing capsule file returns -1 and clears the table: record 0 of table 7 had shift X 1, and
  // now it reads 0.
  EXPECT_EQ(-1, LoadCapselTable(8));
  EXPECT_EQ(0, CapselTable[0].ShiftScreensX);
}

// Outside input never crashes the loader, whatever its bytes say.
TEST_F(StageLoadTest, CorruptFilesNeverCrashTheLoader) {
  // A fixed seed makes all 200 rounds the same on every run.
  std::mt19937 random(12345);
  StageDescription good;
  good.Rows = {"#.#", "###"};
  std::vector<uint8_t> base = BuildStageBytes(good);
  StageNumber = 4;
  for (int round = 0; round < 200; round++) {
    std::vector<uint8_t> bytes = base;
    // Even rounds also cut the file to a random length between 0 and 7 bytes past its full size.
    if (round % 2 == 0) bytes.resize(random() % (base.size() + 8));
    for (int k = 0; k < 6 && !bytes.empty(); k++) bytes[random() % bytes.size()] = (uint8_t)random();
    ASSERT_EQ(0, WriteRawStageFile(StageFilePath(4), bytes));
    int result = LoadStage();
    // Random bytes may still make a file the loader accepts: either answer
    // is right here, and a load must then leave a usable map.
    EXPECT_TRUE(result == 0 || result == -1);
    if (result == 0) {
      EXPECT_GT(StageMap.Width, 0);
      EXPECT_GT(StageMap.Height, 0);
    }
    std::vector<uint8_t> text(random() % 64);
    // About one byte in three is '=', so the capsule parser meets many separators and partial
    // pairs. An existing capsule file always loads with 0, whatever text it holds.
    for (uint8_t &c : text) c = (uint8_t)(random() % 3 == 0 ? '=' : random());
    ASSERT_EQ(0, WriteRawStageFile(CapselFilePath(4), text));
    EXPECT_EQ(0, LoadCapselTable(4));
    // The claimed transparency sizes range from -50 to 249, including negative ones. Only 40 cells
    // follow, and the counts the reader keeps must still not be negative.
    std::vector<int32_t> trans = {(int32_t)(random() % 300) - 50, (int32_t)(random() % 300) - 50};
    for (int k = 0; k < 40; k++) trans.push_back((int32_t)(random() % 2));
    ASSERT_EQ(0, WriteIntsFile(TransparencyFilePath(9), trans));
    LoadChipTransparency(9);
    EXPECT_GE(ChipTransparencyColumns, 0);
    EXPECT_GE(ChipTransparencyRows, 0);
  }
}

}  // namespace

// The six-by-six password: cases written in roles (group g code c, count n
// plain or castle, dead cell) and mapped to cells through the one
// assignment table, so that vectors worked out elsewhere drop in as rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/password_code.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

namespace {

// Roles of a grid.
struct Dot {
  // Kind is one of the PasswordRoles kinds. For group cells, Group and Value are the group and its
  // code. For count cells, Group is 0 for the plain count and 1 for the castle count, and Value is
  // the count n. For dead cells, Group says which dead cell, counted from 0.
  int Kind, Group, Value;
};
Dot GroupDot(int group, int code) { return {PasswordGroupCell, group, code}; }
Dot CountDot(int n) { return {PasswordCountCell, 0, n}; }
Dot CastleCountDot(int n) { return {PasswordCountCell, 1, n}; }
Dot DeadDot(int which) { return {PasswordDeadCell, which, 0}; }

// Maps a role to its cell index. Group and count roles go through FindPasswordCell. Dead roles are
// found by scanning PasswordRoles for the which-th dead cell, so DeadDot(1) gives the second dead
// cell in table order.
int CellOf(const Dot &d) {
  if (d.Kind != PasswordDeadCell) return FindPasswordCell(d.Kind, d.Group, d.Value);
  int seen = 0;
  for (int cell = 0; cell < PasswordCellCount; cell++) {
    // seen++ compares before it increments, so the first dead cell found matches which 0.
    if (PasswordRoles[cell].Kind == PasswordDeadCell && seen++ == d.Group) return cell;
  }
  return -1;
}

// Builds the expected grid with one entry per cell: 1 where a listed role's cell lies and 0
// elsewhere. It never reads PasswordGrid.
std::vector<int> GridOf(const std::vector<Dot> &dots) {
  std::vector<int> grid(PasswordCellCount, 0);
  for (const Dot &d : dots) grid[CellOf(d)] = 1;
  return grid;
}

// Copies PasswordGrid into ints so that EXPECT_EQ can compare it with a GridOf vector and print
// both on a mismatch.
std::vector<int> CurrentGrid() { return std::vector<int>(PasswordGrid, PasswordGrid + PasswordCellCount); }

// Loads the roles into PasswordGrid as the dots a player entered, ready for DecodePassword.
void SetGrid(const std::vector<Dot> &dots) {
  std::vector<int> grid = GridOf(dots);
  for (int cell = 0; cell < PasswordCellCount; cell++) PasswordGrid[cell] = (uint8_t)grid[cell];
}

// Owned weapons 1..11 as bits 0..10, as in the progress word.
void SetProgress(int weapons, int story, int castle, int stage) {
  // The word passed holds the story flag as 0x800 and the castle flag as 0x2000, above the eleven
  // weapon bits. For example, SetProgress(Bit(2), 1, 0, 3) unpacks 0x802.
  ResetWeaponTable();
  UnpackProgressFlags(weapons | (story ? 0x800 : 0) | (castle ? 0x2000 : 0));  // as a loaded game restores it
  StageNumber = stage;
}

// Weapon w is bit w-1, so Bit(1) is 0x1 and Bit(11) is 0x400.
int Bit(int weapon) { return 1 << (weapon - 1); }

class PasswordCodeTest : public ::testing::Test {
 protected:
  // Clears the progress, the stage number and the grid so the next test starts from an empty game.
  void TearDown() override {
    SetProgress(0, 0, 0, 0);
    for (uint8_t &c : PasswordGrid) c = 0;
  }
};

// 20 + 14 + 2 gives the 36 cells of the six-by-six grid.
TEST_F(PasswordCodeTest, TheAssignmentHasTwentyGroupCellsFourteenCountCellsAndTwoDeadCells) {
  int groups = 0, counts = 0, dead = 0;
  for (const PasswordRole &r : PasswordRoles) {
    groups += r.Kind == PasswordGroupCell;
    counts += r.Kind == PasswordCountCell;
    dead += r.Kind == PasswordDeadCell;
  }
  EXPECT_EQ(groups, 20);
  EXPECT_EQ(counts, 14);
  EXPECT_EQ(dead, 2);
  // Every role has exactly one cell.
  for (int g = 0; g < 5; g++)
    for (int c = 0; c < 4; c++) EXPECT_GE(FindPasswordCell(PasswordGroupCell, g, c), 0) << g << " " << c;
  // The plain count runs from 0 to 10 (11 cells) and the castle count from 8 to 10 (3 cells),
  // which makes the 14 count cells. A castle count of 7 has no cell.
  for (int n = 0; n <= 10; n++) EXPECT_GE(FindPasswordCell(PasswordCountCell, 0, n), 0) << n;
  for (int n = 8; n <= 10; n++) EXPECT_GE(FindPasswordCell(PasswordCountCell, 1, n), 0) << n;
  EXPECT_EQ(FindPasswordCell(PasswordCountCell, 1, 7), -1);
}

// The pair code is 0 when both flags are set, 1 for only the first, 2 for only the second and 3
// for neither. The encode cases use it once per group.
TEST_F(PasswordCodeTest, FlagPairs) {
  EXPECT_EQ(EncodeFlagPair(1, 1), 0);
  EXPECT_EQ(EncodeFlagPair(1, 0), 1);
  EXPECT_EQ(EncodeFlagPair(0, 1), 2);
  EXPECT_EQ(EncodeFlagPair(0, 0), 3);
}

// Groups: 0 (weapon 5, weapon 6), 1 (7, 4), 2 (1, 8), 3 (2, 3), 4 (11, StoryMode).
struct EncodeCase {
  const char *Name;
  int Weapons, Story, Castle, Stage;
  std::vector<Dot> Dots;
};

TEST_F(PasswordCodeTest, EncodeTable) {
  const int all = 0x7FF;
  // The count is the number of set flags among weapons 1 to 8, weapon 11 and StoryMode.
  // "everything" gives 9 + 1 = 10, and weapon 2 with weapons 9 and 10 gives 1, since 9 and 10 are
  // left out. The castle count cell is used at stage 14 and whenever the castle flag is set.
  const std::vector<EncodeCase> cases = {
      {"nothing owned", 0, 0, 0, 5,
       {CountDot(0), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}},
      {"everything, castle stage", all, 1, 0, 14,
       {CastleCountDot(10), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 0)}},
      {"everything before the castle", all, 1, 0, 9,
       {CountDot(10), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 0)}},
      {"weapon 5 only (first of group 0)", Bit(5), 0, 0, 3,
       {CountDot(1), GroupDot(0, 1), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 6 only (second of group 0)", Bit(6), 0, 0, 3,
       {CountDot(1), GroupDot(0, 2), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 7 only", Bit(7), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 1), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 4 only", Bit(4), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 2), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 1 only", Bit(1), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 1), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 8 only", Bit(8), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 2), GroupDot(3, 3), GroupDot(4, 3)}},
      {"weapon 2 only", Bit(2), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 1), GroupDot(4, 3)}},
      {"weapon 3 only", Bit(3), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 2), GroupDot(4, 3)}},
      {"weapon 11 only", Bit(11), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 1)}},
      {"talk mode only", 0, 1, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 2)}},
      {"weapons 9 and 10 are not counted", Bit(9) | Bit(10) | Bit(2), 0, 0, 3,
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 1), GroupDot(4, 3)}},
      {"weapons 1-8 with the castle flag", 0xFF, 0, 1, 10,
       {CastleCountDot(8), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 3)}},
      {"weapons 1-8 and 11 without it", 0xFF | Bit(11), 0, 0, 12,
       {CountDot(9), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 1)}},
  };
  for (const EncodeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // From stage 2 on, both arguments of EncodePassword must give the same grid; the next test
    // shows them differing below stage 2.
    for (int check = 0; check <= 1; check++) {
      SetProgress(c.Weapons, c.Story, c.Castle, c.Stage);
      EncodePassword(check);
      EXPECT_EQ(CurrentGrid(), GridOf(c.Dots));
      // A valid grid holds exactly one count dot plus one dot per group, six in all.
      EXPECT_EQ(std::count(PasswordGrid, PasswordGrid + PasswordCellCount, 1), 6);
    }
  }
}

TEST_F(PasswordCodeTest, AGameOverBeforeStageTwoShowsAnEmptyGridAndTheCastleStagesSetTheCastleFlag) {
  // Below stage 2, EncodePassword(1) clears the grid, including the dot preset at cell 0, while
  // EncodePassword(0) still writes six dots.
  for (int stage : {0, 1}) {
    SetProgress(0x7FF, 1, 0, stage);
    PasswordGrid[0] = 1;
    EncodePassword(1);
    EXPECT_EQ(CurrentGrid(), std::vector<int>(PasswordCellCount, 0)) << stage;
    EncodePassword(0);  // the password display always shows one
    EXPECT_EQ(std::count(PasswordGrid, PasswordGrid + PasswordCellCount, 1), 6) << stage;
  }
  // The castle flag is passed as 0, so CastleFlag comes from the stage alone: stage 13 leaves it
  // 0, while 14 and 17 set it.
  for (int stage : {13, 14, 17}) {
    SetProgress(0xFF, 0, 0, stage);
    EncodePassword(1);
    EXPECT_EQ(CastleFlag, stage >= 14 ? 1 : 0) << stage;
  }
}

// The grid with every flag owned and a plain count of 10; several decode cases build on it.
const std::vector<Dot> AllOwnedDots = {CountDot(10), GroupDot(0, 0), GroupDot(1, 0),
                                       GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 0)};

struct DecodeCase {
  const char *Name;
  std::vector<Dot> Dots;
  bool Valid;
  int Progress;  // the progress word after the decode, valid or not
};

TEST_F(PasswordCodeTest, DecodeTable) {
  // withDead adds a seventh dot on the second dead cell, and twoCounts adds a count-3 dot beside
  // the count 10.
  std::vector<Dot> withDead = AllOwnedDots;
  withDead.push_back(DeadDot(1));
  std::vector<Dot> twoCounts = AllOwnedDots;
  twoCounts.push_back(CountDot(3));
  const int allWeapons = 0x7FF;
  // Progress is the word left behind even by invalid grids. A dead dot or a missing group leaves
  // it at 0, while a count mismatch or two count dots still leave the decoded weapons written. A
  // decoded weapon 5 brings weapon 9 and weapon 4 brings weapon 10, so "everything" gives 0x7FF |
  // 0x800.
  const std::vector<DecodeCase> cases = {
      {"empty grid", {}, false, 0},
      {"everything", AllOwnedDots, true, allWeapons | 0x800},
      {"a dot on a dead cell", withDead, false, 0},
      {"a group without a dot", {CountDot(0), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3)},
       false, 0},
      {"two count dots", twoCounts, false, allWeapons | 0x800},
      {"two dots in a group: the first in code order wins",
       {CountDot(2), GroupDot(0, 3), GroupDot(0, 1), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 1)},
       true, Bit(5) | Bit(9) | Bit(11)},
      {"the both cell before the neither cell",
       {CountDot(2), GroupDot(0, 0), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)},
       true, Bit(5) | Bit(6) | Bit(9)},
      {"count does not match",
       {CountDot(3), GroupDot(0, 3), GroupDot(1, 3), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 1)}, false,
       Bit(11)},
      {"castle without all of weapons 1 to 8",
       {CastleCountDot(8), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 1), GroupDot(4, 0)}, false,
       (allWeapons & ~Bit(3)) | 0x800 | 0x2000},
      {"castle with weapons 1 to 8",
       {CastleCountDot(8), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 0), GroupDot(4, 3)}, true,
       0x3FF | 0x2000},
      {"weapon 10 follows weapon 4",
       {CountDot(1), GroupDot(0, 3), GroupDot(1, 2), GroupDot(2, 3), GroupDot(3, 3), GroupDot(4, 3)}, true,
       Bit(4) | Bit(10)},
      {"the castle count cell with a count of 7 owned",
       {CastleCountDot(8), GroupDot(0, 0), GroupDot(1, 0), GroupDot(2, 0), GroupDot(3, 1), GroupDot(4, 3)}, false,
       (0x3FF & ~Bit(3)) | 0x2000},
  };
  for (const DecodeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each decode starts from an empty progress word at stage 5 with OpeningStageFlag set, so any
    // bit in the result comes from the decode.
    SetProgress(0, 0, 0, 5);
    OpeningStageFlag = 1;
    SetGrid(c.Dots);
    EXPECT_EQ(DecodePassword(), c.Valid);
    EXPECT_EQ(PackProgressFlags(), c.Progress);
  }
}

TEST_F(PasswordCodeTest, EveryProgressOutsideTheCastleAndTheFullCastleProgressSurviveARoundTrip) {
  // Weapons 1-8 and 11 and StoryMode: 1024 sets.
  static const int Flags[10] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 0};
  // Bits 0 to 8 of set pick weapons from Flags, and bit 9 is StoryMode; Flags[9] is never read,
  // since k stops at 8. For example, set 0x210 gives weapon 5 and StoryMode.
  for (int set = 0; set < 1024; set++) {
    int weapons = 0;
    for (int k = 0; k < 9; k++)
      if (set & (1 << k)) weapons |= Bit(Flags[k]);
    int story = (set >> 9) & 1;
    SetProgress(weapons, story, 0, 5);
    OpeningStageFlag = 1;
    EncodePassword(0);
    // The castle flag is set before decoding, yet the expected word has no 0x2000, so a
    // plain-count grid must leave it off.
    SetProgress(0, 0, 1, 5);
    ASSERT_TRUE(DecodePassword()) << set;
    int expected = weapons | (story ? 0x800 : 0);
    // Weapons 9 and 10 are never encoded; the decode grants them from weapons 5 and 4, so the
    // expected word adds them.
    if (weapons & Bit(5)) expected |= Bit(9);
    if (weapons & Bit(4)) expected |= Bit(10);
    ASSERT_EQ(PackProgressFlags(), expected) << set;
  }
  // Bit 0 of extra adds weapon 11 and bit 1 adds StoryMode to weapons 1 to 8 at castle stage 15.
  // All four decode to weapons 1 to 10 with the castle flag.
  for (int extra = 0; extra < 4; extra++) {
    int weapons = 0xFF | ((extra & 1) ? Bit(11) : 0);
    SetProgress(weapons, extra >> 1, 1, 15);
    EncodePassword(1);
    SetProgress(0, 0, 0, 5);
    ASSERT_TRUE(DecodePassword()) << extra;
    EXPECT_EQ(PackProgressFlags(), weapons | Bit(9) | Bit(10) | 0x2000 | ((extra >> 1) ? 0x800 : 0)) << extra;
  }
}

}  // namespace

// A stage start gives back every slot table as the program starts with it:
// whatever earlier play left in any byte of any slot, the tables after the
// next stage start are byte for byte those of a fresh program after the same
// start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "support/fresh_process.h"
#include "support/headless.h"
#include "support/trace.h"

namespace {

struct TableBytes {
  const char *Name;
  void *Address;
  size_t Size;
};

const TableBytes Tables[] = {
    {"enemies", EnemyTable, sizeof EnemyTable},
    {"player shots", PlayerShotTable, sizeof PlayerShotTable},
    {"enemy shots", EnemyShotTable, sizeof EnemyShotTable},
    {"hazards", HazardTable, sizeof HazardTable},
    {"effects", EffectTable, sizeof EffectTable},
    {"items", ItemTable, sizeof ItemTable},
};

std::string AllTableBytes() {
  std::string bytes;
  for (const TableBytes &t : Tables) bytes.append(static_cast<const char *>(t.Address), t.Size);
  return bytes;
}

// The game started, its run reset, stage 4 (a flat stage with nothing on
// it) written; `junk` then fills every byte of every slot table with 0xA5.
// The stage starts as a scene starts one (the run reset, the stage-play
// scene), and its first pass loads it.
void StartStageAfter(bool junk) {
  ASSERT_EQ(PrepareTraceStage(FlatStage(40), 4), 0);
  RunPasses(1);  // the logo's first frame
  if (junk)
    for (const TableBytes &t : Tables) std::memset(t.Address, 0xA5, t.Size);
  ResetStageRun();
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  SetScene(SceneStagePlay);
  RunPasses(1);
  ASSERT_NE(StageRunState, 0);  // loaded
}

std::string FolderFile(const std::string &name) {
  char cwd[4096] = {};
  EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
  return std::string(cwd) + "/" + name;
}

class StageStartTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTraceStage(); }
};

TEST_F(StageStartTest, JunkInEverySlotIsGoneAfterTheNextStageStart) {
  std::string fresh = FolderFile("fresh_tables.bin");
  std::string log = FolderFile("fresh_tables.log");
  ASSERT_EQ(RunTestInFreshProcess("StageStartTest.DISABLED_TablesOfAFreshProgram", fresh, log), 0) << ReadTestFile(log);
  std::string expected = ReadTestFile(fresh);
  ASSERT_NO_FATAL_FAILURE(StartStageAfter(true));
  std::string actual = AllTableBytes();
  ASSERT_EQ(actual.size(), expected.size());
  size_t at = 0;
  for (const TableBytes &t : Tables) {
    size_t first = t.Size;
    for (size_t i = 0; i < t.Size && first == t.Size; i++)
      if (actual[at + i] != expected[at + i]) first = i;
    EXPECT_EQ(first, t.Size) << t.Name << ": byte " << first << " differs";
    at += t.Size;
  }
  // The fresh tables hold what the stage start's resets write: free slots
  // with the slot resets' values.
  EXPECT_EQ(EnemyTable[199].FreeFlag, 1);
  EXPECT_EQ(EnemyTable[199].DrawLayer, 15);
  EXPECT_EQ(EnemyTable[199].Multipliers[9], 0.0f);  // the entry no reset writes
  EXPECT_EQ(EnemyTable[199].Parent, 0);
  EXPECT_EQ(EffectTable[999].FreeFlag, 1);
  EXPECT_EQ(ItemTable[0].SpawnCell, 0);
}

// Started only by the test above, in a new process: the tables after the
// same stage start, written to the file it is given.
TEST_F(StageStartTest, DISABLED_TablesOfAFreshProgram) {
  const char *out = FreshProcessArgument();
  ASSERT_NE(out, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartStageAfter(false));
  std::string bytes = AllTableBytes();
  FILE *f = std::fopen(out, "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

}  // namespace

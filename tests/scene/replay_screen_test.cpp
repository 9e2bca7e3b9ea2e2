// The replay screen through the headless main loop: how it opens by the
// replay state, the save screen with its question, name grid and save, the
// load list's moves over pages, the stage view, playback from any stage and
// a recorded run played back frame for frame.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/replay_list.h"
#include "scene/progress.h"
#include "scene/replay_screen.h"
#include "scene/stage_select_scene.h"
#include "scene_test_util.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_load.h"
#include "support/replay_fixtures.h"

namespace {

// Tests drive the replay screen scene through the headless main loop one frame at a time, with
// fixtures written into replay slots and user files, and check the globals the scene leaves
// behind: its step, entry row, page, replay state and frame counts. The fixture starts a headless
// game, swaps the clock reader for FixedDate so saved date and time codes are fixed, and clears
// the saved list position. Teardown resets the replay state, cache, clock and settings so each
// test starts fresh. Helpers build key sequences from single-frame presses, and the last test
// records stage-select frames and compares their playback trace frame by frame.
void FixedDate(LocalDateTime *out) { *out = LocalDateTime{2026, 12, 12, 13, 14, 15}; }

// Each test gets a started headless game. Tests share one global scene state, so teardown has to
// undo everything a test touches.
class ReplayScreenTest : public ::testing::Test {
 protected:
  // One pass after the start lets the game settle before a test acts. The saved page and row are
  // zeroed so the load list opens at its top unless a test says otherwise.
  void SetUp() override {
    PrepareHeadless();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    ReadLocalDateTime = FixedDate;
    SavedReplayPage = 0;
    SavedReplayRow = 0;
  }
  // Keys are released and the replay cache closed before the game stops. The real clock reader is
  // put back so the fixed date does not leak into other tests.
  void TearDown() override {
    ReleaseAllKeys();
    CloseReplayCache();
    ReplayState = -1;
    ReplayIoEnabled = 0;
    StopHeadlessGame();
    ReadLocalDateTime = GetLocalDateTime;
    RestoreDefaultSettings();
  }
  // The scene picks its opening from ReplayState on its first frame, so the state is set before
  // SetScene. One frame with no keys then runs that entry.
  void Enter(int state) {
    ReplayState = state;
    SetScene(SceneReplayScreen);
    PreviousScene = -1;
    RunHeld({});
  }
  // A held frame followed by a released frame makes each Press a fresh press. A key held over
  // frames repeats instead, as the held-direction test shows.
  void Press(int key) {
    RunHeld({key});
    RunHeld({});
  }
  // A recorded run of a few frames waiting to be saved.
  void RecordShortRun(int frames) {
    // Each UpdateInput call adds one recorded frame. RecordShortRun(5) leads to a saved header
    // with FrameCount 5.
    BeginRecording();
    ASSERT_EQ(ReplayState, 1);
    for (int i = 0; i < frames; i++) UpdateInput();
  }
  // From the list: OK on a row, the stage view open.
  void OpenStageView() {
    // OK takes one frame to reach step 3 and the next to reach step 4, so both frames of the Press
    // are needed.
    Press(KEY_Z);
    ASSERT_EQ(ReplayScreenStep, 4);
  }
};

// Every stage block gets the same progress value. FrameIndex k makes a playback from block k start
// at record k. LastBlock 16 lets the cursor reach all blocks, and every energy is 28 and every
// life count 3.
ReplayFixture PlaybackFixture(uint32_t progress) {
  ReplayFixture f = MakeReplayFixture("PLAY", 30, 5000);
  f.Header.LastBlock = 16;
  for (int k = 0; k < ReplayStageBlockCount; k++) {
    f.Blocks[k].Progress = progress;
    f.Blocks[k].TimeStamp = 1000 + 100 * k;
    f.Blocks[k].FrameIndex = (uint32_t)k;
    f.Blocks[k].Lives = 3;
    for (double &e : f.Blocks[k].Energies) e = 28;
  }
  return f;
}

TEST_F(ReplayScreenTest, EntryByReplayState) {
  // 4: recording was impossible, straight to the title.
  ReplayFrameCount = 7;
  Enter(4);
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_EQ(ReplayState, -1);
  EXPECT_EQ(ReplayFrameCount, 0u);
  // 3: a stopped recording is still saved.
  Enter(3);
  EXPECT_EQ(ReplayState, 1);
  EXPECT_EQ(ReplayScreenEntry, 0);
  // 0: back from a playback; the working file goes, the character and the
  // place in the list come back. The second character (switched as the
  // title switches it) picks the third row and plays it from its first
  // stage: the playback takes the recorded character and keeps the one it
  // replaced.
  SwitchCharacterMode(1, CharacterMode);
  // Rows 0 and 1 are plain fixtures. Row 2 has progress 0, which starts playback in the stage
  // select.
  ASSERT_TRUE(WriteSlotReplay(0, MakeReplayFixture("A", 3, 10)));
  ASSERT_TRUE(WriteSlotReplay(1, MakeReplayFixture("B", 3, 10)));
  ASSERT_TRUE(WriteSlotReplay(2, PlaybackFixture(0x0)));
  Enter(-1);
  Press(KEY_DOWN);
  Press(KEY_DOWN);
  OpenStageView();
  // No release frame follows: OK held in the stage view starts the playback on that frame.
  RunHeld({KEY_Z});
  ASSERT_EQ(ReplayState, 2);
  ASSERT_EQ(CharacterMode, 0);
  // The working file exists only while the playback runs, and entering with state 0 removes it.
  ASSERT_TRUE(TestFileExists("replay.cache"));
  Enter(0);
  EXPECT_EQ(ReplayState, -1);
  EXPECT_FALSE(TestFileExists("replay.cache"));
  EXPECT_EQ(CharacterMode, 1);
  SwitchCharacterMode(0, CharacterMode);
  EXPECT_EQ(ReplayScreenEntry, 2);
  // -1: from the title, the list starts at its top.
  SetScene(SceneTitle);
  RunHeld({});
  Enter(-1);
  EXPECT_EQ(ReplayScreenEntry, 0);
  EXPECT_EQ(CurrentReplayPage, 0);
  // 4 on any later frame too.
  ReplayState = 4;
  RunHeld({});
  EXPECT_EQ(CurrentScene, SceneTitle);
}

TEST_F(ReplayScreenTest, AnEmptyLoadListWaitsOnTheBackRow) {
  Enter(-1);
  // With no files, the cursor starts on row 15, the back row, and up or down keep it there. The
  // page counter reads "0 / 0".
  EXPECT_EQ(ReplayScreenEntry, 15);
  Press(KEY_DOWN);
  Press(KEY_UP);
  EXPECT_EQ(ReplayScreenEntry, 15);
  char counter[32];
  FormatReplayPageCounter(counter, sizeof counter);
  EXPECT_STREQ(counter, "0 / 0");
  Press(KEY_Z);  // the back row: leave
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_EQ(ReplayState, -1);
}

TEST_F(ReplayScreenTest, SaveModeWrapsBetweenTheFirstAndTheBackRow) {
  RecordShortRun(3);
  Enter(1);
  // In save mode, up from row 0 wraps to the back row 15, and down from 15 wraps to 0.
  Press(KEY_UP);
  EXPECT_EQ(ReplayScreenEntry, 15);
  Press(KEY_DOWN);
  EXPECT_EQ(ReplayScreenEntry, 0);
  Press(KEY_LEFT);
  EXPECT_EQ(ReplayScreenEntry, 15);  // below 0 from another row than 0... from 0 itself
  // Up from the back row reaches 14. Right then adds 5 and is held at 15, and right from 15 wraps
  // to 0.
  Press(KEY_UP);
  Press(KEY_RIGHT);
  EXPECT_EQ(ReplayScreenEntry, 15);  // 14 + 5 passes the back row: held there
  Press(KEY_RIGHT);
  EXPECT_EQ(ReplayScreenEntry, 0);
}

TEST_F(ReplayScreenTest, SavingANamedRunIntoAnEmptySlot) {
  RecordShortRun(5);
  // The elapsed time is read before the screen opens, so the header's play time can be compared
  // with it.
  uint32_t playMs = ReplayElapsedMs;
  Enter(1);
  Press(KEY_Z);  // slot 1 is empty: the name entry starts at once
  EXPECT_EQ(ReplayScreenStep, 10);
  EXPECT_EQ(ReplayDateCode, 202612120);
  // From FixedDate: 13 * 3600 + 14 * 60 + 15 = 46800 + 840 + 15 = 47655, the value checked in the
  // header below.
  EXPECT_EQ(ReplayTimeOfDay, 13 * 3600 + 14 * 60 + 15);
  Press(KEY_Z);          // "A"
  Press(KEY_RIGHT);
  Press(KEY_Z);          // "B"
  // The name stays padded with blanks to eight characters as letters are entered.
  EXPECT_STREQ(ReplaySaveName, "AB      ");
  Press(KEY_RETURN);     // to the decide key
  EXPECT_EQ(NameEntryCursor, 80);
  EXPECT_EQ(ReplayScreenStep, 10);
  Press(KEY_RETURN);     // save
  EXPECT_EQ(ReplayScreenStep, 0);
  EXPECT_EQ(ReplayState, 1);  // still the save screen
  ASSERT_TRUE(TestFileExists("replay/hvt001.rpy"));
  // Slot 0 is unpacked into a test file to read its header. The size check asks for five 12-byte
  // frame records past the first frame offset.
  ASSERT_TRUE(InflateSlotReplay(0, "check.cache"));
  std::string image = ReadTestFile("check.cache");
  ASSERT_GE(image.size(), (size_t)ReplayFirstFrameOffset + 5 * 12);
  ReplayHeader header;
  DecodeReplayHeader((const unsigned char *)image.data(), &header);
  EXPECT_EQ(header.FrameCount, 5u);
  EXPECT_EQ(std::string(header.PlayerName, 8), "AB      ");
  EXPECT_EQ(header.DateCode, 202612120u);
  EXPECT_EQ(header.TimeOfDay, 47655u);
  EXPECT_EQ(header.PlayTimeMs, playMs);
  EXPECT_STREQ(ReplayPlayerName, "AB      ");
  // The saved name is also written into the config file at bytes 128 to 135, and the file keeps
  // its full ConfigFileSize.
  std::string config = ReadTestFile("config.dat");
  ASSERT_EQ(config.size(), (size_t)ConfigFileSize);
  EXPECT_EQ(config.substr(128, 8), "AB      ");
  // The list rows are rebuilt after the save, so row 0 now shows the five frames.
  EXPECT_EQ(ReplayListRow[0].FrameCount, 5);  // listed again
  // Leaving drops the working file of the run.
  Press(KEY_X);
  Press(KEY_X);
  EXPECT_EQ(CurrentScene, SceneTitle);
  EXPECT_FALSE(TestFileExists("replay.cache"));
  EXPECT_EQ(ReplayState, -1);
  EXPECT_EQ(ReplayIoEnabled, 0);
}

TEST_F(ReplayScreenTest, AUsedSlotAsksFirstAndLendsItsNameWithBlanksAfterANul) {
  ReplayFixture f = MakeReplayFixture("", 4, 100);
  // The stored name has a NUL after "ZE". Everything after the NUL is replaced by blanks when it
  // becomes the save name.
  std::memcpy(f.Header.PlayerName, "ZE\0QQQQQ", 8);
  ASSERT_TRUE(WriteSlotReplay(1, f));
  // The last used name, copied with its terminator.
  std::memcpy(ReplayPlayerName, "LASTNAME", 9);
  RecordShortRun(2);
  Enter(1);
  Press(KEY_DOWN);
  Press(KEY_Z);
  // Step 1000 is the overwrite question. While it is asked, the save name still holds the last
  // used name.
  EXPECT_EQ(ReplayScreenStep, 1000);
  EXPECT_EQ(OverwriteCursor, 0);  // "はい" first
  EXPECT_STREQ(ReplaySaveName, "LASTNAME");
  Press(KEY_RIGHT);
  EXPECT_EQ(OverwriteCursor, 1);
  Press(KEY_Z);  // "いいえ"
  EXPECT_EQ(ReplayScreenStep, 0);
  Press(KEY_Z);
  Press(KEY_Z);  // "はい"
  // After yes, the cursor value becomes 10 and name entry starts with the slot's own name.
  EXPECT_EQ(OverwriteCursor, 10);
  EXPECT_EQ(ReplayScreenStep, 10);
  EXPECT_EQ(std::string(ReplaySaveName, 8), "ZE      ");
  EXPECT_EQ(ReplaySaveName[8], 0);
}

TEST_F(ReplayScreenTest, TheEighthCharacterKeepsItsPlaceAndCancelBlanksItFirst) {
  RecordShortRun(2);
  Enter(1);
  Press(KEY_Z);
  ASSERT_EQ(ReplayScreenStep, 10);
  // The eighth letter fills the last place without advancing, and NameEntryFull marks it. The
  // ninth letter changes nothing.
  for (int i = 0; i < 9; i++) Press(KEY_Z);  // "A" nine times
  EXPECT_EQ(NameEntryPosition, 7);
  EXPECT_EQ(NameEntryFull, 1);
  EXPECT_STREQ(ReplaySaveName, "AAAAAAAA");
  // Cancel first blanks the filled eighth place in place. Each later cancel steps back one place
  // and blanks it.
  Press(KEY_X);
  EXPECT_STREQ(ReplaySaveName, "AAAAAAA ");
  EXPECT_EQ(NameEntryPosition, 7);
  EXPECT_EQ(NameEntryFull, 0);
  Press(KEY_X);
  EXPECT_STREQ(ReplaySaveName, "AAAAAA  ");
  EXPECT_EQ(NameEntryPosition, 6);
  for (int i = 0; i < 6; i++) Press(KEY_X);
  EXPECT_EQ(NameEntryPosition, 0);
  EXPECT_EQ(ReplayScreenStep, 10);
  Press(KEY_X);  // at the first position: the entry ends
  EXPECT_EQ(ReplayScreenStep, 0);
}

TEST_F(ReplayScreenTest, GridMovesCoverTheKeysTheGapAndTheWraps) {
  struct Case {
    // Each case is a start cell, a direction code and the expected cell. Pairs such as 0 to 20 and
    // 20 to 0 show a row wrapping at both ends.
    int cell, direction, result;
  } cases[] = {
      {0, 0, 20},  {21, 0, 41},  {1, 0, 0},    {77, 0, 72}, {78, 0, 72}, {79, 0, 78}, {80, 0, 79}, {83, 0, 79},
      {63, 0, 83}, {20, 1, 0},   {62, 1, 42},  {72, 1, 78}, {77, 1, 79}, {78, 1, 79}, {79, 1, 80}, {80, 1, 63},
      {83, 1, 63}, {5, 2, 68},   {10, 2, 52},  {13, 2, 55}, {14, 2, 77}, {21, 2, 0},  {80, 2, 59}, {63, 3, 0},
      {77, 3, 14}, {52, 3, 83},  {42, 3, 63},  {59, 3, 80}, {0, 3, 21},
  };
  for (const Case &c : cases) EXPECT_EQ(MoveNameEntryCursor(c.cell, c.direction), c.result) << c.cell << " " << c.direction;
  // Each pair maps a grid cell to its character. Cells past the letters and digits, and the decide
  // cell 80, give blanks.
  const char chars[][2] = {{0, 'A'}, {25, 'Z'}, {26, ' '}, {28, 'a'}, {53, 'z'}, {55, ' '}, {56, ','},
                           {59, '_'}, {62, '?'}, {63, '0'}, {72, '9'}, {73, ' '}, {80, ' '}};
  for (const auto &c : chars) EXPECT_EQ(GetNameEntryChar(c[0]), c[1]) << (int)c[0];
}

TEST_F(ReplayScreenTest, AHeldGridDirectionRepeatsByTheMenuConvention) {
  RecordShortRun(2);
  Enter(1);
  Press(KEY_Z);
  ASSERT_EQ(ReplayScreenStep, 10);
  // Traced: the first held frame moves to 1 and the next 19 do not. The 21st moves to 2, and after
  // that it moves on every second frame.
  RunHeld({KEY_RIGHT});
  EXPECT_EQ(NameEntryCursor, 1);
  RunHeld({KEY_RIGHT}, 19);
  EXPECT_EQ(NameEntryCursor, 1);
  RunHeld({KEY_RIGHT});
  EXPECT_EQ(NameEntryCursor, 2);
  RunHeld({KEY_RIGHT});
  EXPECT_EQ(NameEntryCursor, 2);
  RunHeld({KEY_RIGHT});
  EXPECT_EQ(NameEntryCursor, 3);
}

// Number of files present, the start page and row, the step, whether the move goes up, and the
// expected page and row.
struct MoveCase {
  int files, page, row, delta;
  bool upward;
  int toPage, toRow;
};

TEST_F(ReplayScreenTest, LoadListMovesTurnPagesAndFallBackToTheBackRow) {
  const MoveCase cases[] = {
      {1, 0, 0, 1, false, 0, 15},   {1, 0, 0, -1, true, 0, 15},   {1, 0, 15, 1, false, 0, 0},
      {1, 0, 15, -1, true, 0, 0},   {15, 0, 14, 1, false, 0, 15}, {15, 0, 12, 5, false, 0, 15},
      {15, 0, 15, 1, false, 0, 0},  {15, 0, 3, -5, true, 0, 0},   {16, 0, 14, 1, false, 1, 0},
      {16, 1, 0, -1, true, 0, 14},  {16, 1, 0, 1, false, 1, 15},  {16, 0, 0, -1, true, 1, 15},
      {16, 0, 12, 5, false, 1, 2},  {16, 1, 15, -1, true, 1, 0},  {20, 1, 4, 1, false, 1, 15},
      {20, 1, 2, -5, true, 0, 12},  {20, 0, 14, 5, false, 1, 4},  {20, 0, 0, -1, true, 1, 15},
      {20, 1, 15, 1, false, 0, 0},  {31, 1, 14, 1, false, 2, 0},  {31, 2, 0, -1, true, 1, 14},
      {31, 2, 0, 1, false, 2, 15},  {31, 0, 0, -1, true, 2, 15},  {31, 1, 3, -5, true, 0, 13},
  };
  // Files only accumulate across cases, so the cases are ordered by file count. The first 15 go
  // into slots and the rest are user replays.
  int written = 0;
  for (const MoveCase &c : cases) {
    while (written < c.files) {
      ReplayFixture f = MakeReplayFixture("R", 1, 1);
      if (written < 15) {
        ASSERT_TRUE(WriteSlotReplay(written, f));
      } else {
        ASSERT_TRUE(WriteUserReplay("u" + std::to_string(written) + ".rpy", f));
      }
      written++;
    }
    // The shown page is set because the listing after the move is built for that page.
    CurrentReplayPage = c.page;
    int page = c.page, row = c.row;
    // Traced: with 16 files, page 0 holds rows 0 to 14 and page 1 holds one entry. Down from row
    // 14 turns to page 1 row 0, and down from there goes to the back row 15.
    MoveLoadListCursor(c.delta, c.upward, &page, &row);
    EXPECT_EQ(page, c.toPage) << c.files << " " << c.page << " " << c.row << " " << c.delta;
    EXPECT_EQ(row, c.toRow) << c.files << " " << c.page << " " << c.row << " " << c.delta;
    // The shown page's entries are listed again after the counts.
    char path[ReplayListPathSize];
    GetListedReplayPath(0, path, sizeof path);
    // Page 0 starts with the first slot file, and later pages start with user replays.
    if (c.page == 0) {
      EXPECT_STREQ(path, "replay/hvt001.rpy");
    } else {
      EXPECT_EQ(std::string(path).substr(0, 8), "replay/u");
    }
  }
}

TEST_F(ReplayScreenTest, CancelShowsTheLastPageOnTheBackRow) {
  // Fifteen slot files fill page 0, and the user file puts a page 1 after it.
  for (int i = 0; i < 15; i++) ASSERT_TRUE(WriteSlotReplay(i, MakeReplayFixture("S", 1, 1)));
  ASSERT_TRUE(WriteUserReplay("extra.rpy", MakeReplayFixture("U", 1, 1)));
  Enter(-1);
  EXPECT_EQ(ReplayScreenEntry, 0);
  // Cancel jumps to the back row of the last page and records that page as the saved one. Down
  // from there wraps to page 0 row 0.
  Press(KEY_X);
  EXPECT_EQ(ReplayScreenEntry, 15);
  EXPECT_EQ(CurrentReplayPage, 1);
  EXPECT_EQ(SavedReplayPage, 1);
  Press(KEY_DOWN);
  EXPECT_EQ(CurrentReplayPage, 0);
  EXPECT_EQ(ReplayScreenEntry, 0);
}

TEST_F(ReplayScreenTest, TheStageViewOpensMovesWithinTheBlocksAndCloses) {
  ReplayFixture f = PlaybackFixture(0x3);
  // LastBlock 6 caps how far the stage cursor can go.
  f.Header.LastBlock = 6;
  ASSERT_TRUE(WriteSlotReplay(0, f));
  Enter(-1);
  RunHeld({KEY_Z});
  EXPECT_EQ(ReplayScreenStep, 3);
  RunHeld({});
  EXPECT_EQ(ReplayScreenStep, 4);
  // The view starts 112 pixels off and slides 14 a frame, so it reaches 0 within these frames.
  EXPECT_EQ(ReplayStageScroll, -112);
  float alpha = 0, brightness = ReplayListBrightness;
  // Mirrors the fade: alpha rises 0.2 a frame up to 2, and list brightness falls 0.05 a frame down
  // to 0.5.
  for (int i = 0; i < 12; i++) {
    RunHeld({});
    alpha += 0.2f;
    if (alpha > 2) alpha = 2;
    brightness -= 0.05f;
    if (brightness < 0.5f) brightness = 0.5f;
    EXPECT_EQ(ReplayViewAlpha, alpha) << i;
    EXPECT_EQ(ReplayListBrightness, brightness) << i;
  }
  EXPECT_EQ(ReplayStageScroll, 0);  // slid in 14 pixels a frame
  // Right steps five blocks and is held at LastBlock, up steps back one, and left steps back five
  // and is held at 0.
  Press(KEY_RIGHT);
  EXPECT_EQ(ReplayStageCursor, 5);
  Press(KEY_RIGHT);
  EXPECT_EQ(ReplayStageCursor, 6);  // the last block
  Press(KEY_UP);
  EXPECT_EQ(ReplayStageCursor, 5);
  Press(KEY_LEFT);
  Press(KEY_LEFT);
  EXPECT_EQ(ReplayStageCursor, 0);
  Press(KEY_X);
  EXPECT_EQ(ReplayScreenStep, 0);
}

struct PlaybackCase {
  uint32_t progress;
  int block;
  // Progress bits, the chosen block, and the scene and stage expected after the start.
  int scene, stage;  // stage -1: not set by the start
};

TEST_F(ReplayScreenTest, PlaybackStartsWhereTheChosenBlockBegan) {
  const PlaybackCase cases[] = {
      {0x0, 0, SceneStageSelect, -1},
      {0x1000, 0, SceneOpening, -1},
      {0x1000, 1, SceneStageSelect, -1},
      {0xFF, 1, SceneCastleMap, 11},             // K 8 + 1 = 9: stage 11
      {0x2000 | 0x3, 6, SceneMapCutscene, 14},   // K 6 + 6 = 12: stage 14
      {0x2000 | 0xF, 7, SceneCastleMap, 17},     // K 8 + 7 = 15: stage 17, the last
      {0x2000 | 0xFF, 16, SceneReplayScreen, -1},  // K 12 + 16 = 28: refused
  };
  for (const PlaybackCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + "/" + std::to_string(c.block));
    ASSERT_TRUE(WriteSlotReplay(0, PlaybackFixture(c.progress)));
    Enter(-1);
    OpenStageView();
    // StageNumber is reset so a start that sets no stage shows as -1.
    StageNumber = -1;
    ReplayStageCursor = c.block;
    // Notice frames are cleared so a refusal can be seen as a new notice.
    NoticeText.Frames = 0;
    RunHeld({KEY_Z});
    EXPECT_EQ(CurrentScene, c.scene);
    EXPECT_EQ(StageNumber, c.stage);
    if (c.scene == SceneReplayScreen) {
      EXPECT_EQ(ReplayState, -1);
      EXPECT_EQ(ReplayIoEnabled, 0);
      EXPECT_EQ(ReplayScreenStep, 0);
      EXPECT_GT(NoticeText.Frames, 0);
    } else {
      EXPECT_EQ(ReplayState, 2);
      EXPECT_EQ(ReplayIoEnabled, 1);
      EXPECT_EQ(ReplayBlockIndex, c.block);
      // Where the start sets a stage, or block 0 is chosen, the count equals the block's
      // FrameIndex, which the fixture set to the block number.
      if (c.stage >= 0 || c.block == 0) {
        EXPECT_EQ(ReplayFrameCount, (uint32_t)c.block);  // no transition read a record
      } else {
        EXPECT_GT(ReplayFrameCount, (uint32_t)c.block);  // the transition played recorded frames
      }
      EXPECT_EQ(PlayerRecord.Lives, 3);
    }
    // Each case is undone and the title entered, so the next Enter(-1) opens the list again.
    CloseReplayCache();
    ReplayState = -1;
    ReplayIoEnabled = 0;
    SetScene(SceneTitle);
    RunHeld({});
  }
}

TEST_F(ReplayScreenTest, PlaybackKeepsSlightlyNegativeEnergiesAndZeroesOnlyNonNumbers) {
  ReplayFixture f = PlaybackFixture(0x3);
  // Energies[i] of the block land in WeaponTable[i + 1]. The finite -0.25 is kept, NaN and
  // infinity become 0, and the untouched fourth keeps 28.
  f.Blocks[0].Energies[0] = -0.25;
  f.Blocks[0].Energies[1] = std::numeric_limits<double>::quiet_NaN();
  f.Blocks[0].Energies[2] = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(WriteSlotReplay(0, f));
  Enter(-1);
  OpenStageView();
  RunHeld({KEY_Z});
  ASSERT_EQ(ReplayState, 2);
  EXPECT_EQ(WeaponTable[1].Energy, -0.25);
  EXPECT_EQ(WeaponTable[2].Energy, 0.0);
  EXPECT_EQ(WeaponTable[3].Energy, 0.0);
  EXPECT_EQ(WeaponTable[4].Energy, 28.0);
}

// One frame's snapshot: scene, twelve button states, random draws, records read and select cursor.
// Equality compares every field, the buttons by bytes.
struct SelectTrace {
  int Scene;
  int Buttons[12];
  uint32_t Draws;
  uint32_t Records;
  int Cursor;
  bool operator==(const SelectTrace &o) const {
    return Scene == o.Scene && std::memcmp(Buttons, o.Buttons, sizeof Buttons) == 0 && Draws == o.Draws &&
           Records == o.Records && Cursor == o.Cursor;
  }
};

// Draws holds the raw counter, and the caller subtracts the run's starting count.
SelectTrace CaptureSelectFrame() {
  SelectTrace f;
  f.Scene = CurrentScene;
  std::memcpy(f.Buttons, FrameButtons, sizeof f.Buttons);
  f.Draws = RandomDrawCount;
  f.Records = ReplayFrameCount;
  f.Cursor = SelectCursor;
  return f;
}

// A fixed key pattern by frame index: frame 2 right, 5 down, 8 left, 11 right, and so on.
std::vector<int> KeysOn(int i) {
  std::vector<int> keys;
  if (i % 9 == 2) keys.push_back(KEY_RIGHT);
  if (i % 13 == 5) keys.push_back(KEY_DOWN);
  if (i % 17 == 8) keys.push_back(KEY_LEFT);
  return keys;
}

TEST_F(ReplayScreenTest, ARunRecordedFromTheTitlePlaysBackFrameForFrame) {
  // Record: the title's first row, the normal mode, forty frames of the stage select.
  SetScene(SceneTitle);
  PreviousScene = -1;
  // Frames let the title settle, then its first row and the mode are chosen with RETURN presses.
  RunHeld({}, 50);
  Press(KEY_RETURN);
  RunHeld({}, 25);
  RunHeld({KEY_RETURN});
  ASSERT_EQ(CurrentScene, SceneStageSelect);
  ASSERT_EQ(ReplayState, 1);
  EXPECT_EQ(ReplayFrameCount, 0u);  // recording begins after the title's fade
  std::vector<SelectTrace> recorded;
  uint32_t drawsAtStart = 0;
  for (int i = 0; i < 40; i++) {
    // The draw counter is taken at the first frame so the recorded and played traces compare draws
    // counted from the same point.
    if (i == 0) drawsAtStart = RandomDrawCount;
    RunHeld(KeysOn(i));
    SelectTrace f = CaptureSelectFrame();
    f.Draws -= drawsAtStart;
    recorded.push_back(f);
  }
  ReleaseAllKeys();
  uint32_t records = ReplayFrameCount;
  ASSERT_GT(records, 0u);
  int moves = 0;
  for (size_t i = 1; i < recorded.size(); i++) moves += recorded[i].Cursor != recorded[i - 1].Cursor;
  EXPECT_GT(moves, 2);  // the keys moved the cursor
  // The run ends: the save screen (still recording when it opens), slot 1.
  SetScene(SceneReplayScreen);
  RunHeld({});
  Press(KEY_Z);
  Press(KEY_RETURN);
  Press(KEY_RETURN);
  ASSERT_TRUE(TestFileExists("replay/hvt001.rpy"));
  Press(KEY_X);
  Press(KEY_X);
  ASSERT_EQ(CurrentScene, SceneTitle);
  RunHeld({}, 3);
  // Play it from block 0.
  SetScene(SceneReplayScreen);
  RunHeld({});
  ASSERT_EQ(ReplayState, -1);
  OpenStageView();
  // OK held in the stage view plays from block 0, which starts in the stage select with no records
  // read.
  RunHeld({KEY_Z});
  ReleaseAllKeys();
  ASSERT_EQ(CurrentScene, SceneStageSelect);
  ASSERT_EQ(ReplayState, 2);
  EXPECT_EQ(ReplayFrameCount, 0u);
  std::vector<SelectTrace> played;
  for (int i = 0; i < 40; i++) {
    if (i == 0) drawsAtStart = RandomDrawCount;
    // No keys are held: buttons, cursor moves and random draws must all come from the recording to
    // match.
    RunHeld({});
    SelectTrace f = CaptureSelectFrame();
    f.Draws -= drawsAtStart;
    played.push_back(f);
  }
  ASSERT_EQ(played.size(), recorded.size());
  for (size_t i = 0; i < played.size(); i++) EXPECT_TRUE(played[i] == recorded[i]) << "frame " << i;
  // The playback reads exactly as many records as were recorded.
  EXPECT_EQ(ReplayFrameCount, records);
}

}  // namespace

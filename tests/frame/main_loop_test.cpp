// Start-up, the main loop's pause, entry-frame and resume rules, scene
// dispatch and shutdown, run through real frames of the headless game.
#include <gtest/gtest.h>

#include <string>

#include "tools/archive_writer.h"
#include "tools/stage_writer.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/replay.h"
#include "frame/registry.h"
#include "frame/scenes.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "stage/stage_load.h"
#include "support/headless.h"

namespace {

// Each test starts a headless game and writes a stage file, so entering stage play has a stage to
// load; teardown releases every key before stopping, so no held key carries into the next test.
class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartHeadlessGame(), 0);
    // Stage play needs a stage to load: a floor under an empty screen.
    StageDescription stage;
    // Fifteen rows of twenty cells: rows 0 to 11 are '.', rows 12 to 14 are '#', which puts three
    // solid rows at the bottom.
    for (int r = 0; r < 15; r++) stage.Rows.push_back(std::string(20, r < 12 ? '.' : '#'));
    // The file is written under the path for the current StageNumber, which is the stage that
    // stage play loads on entry.
    WriteStageFile(StageFilePath(StageNumber), stage);
  }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
  }

  // Enters a scene and runs its entry frame.
  void EnterScene(int scene) {
    // SetScene on its own does not run the scene; the following pass runs it with its entry flag
    // set.
    SetScene(scene);
    RunPasses(1);
  }

  // Space (PAUSE) goes down: the scene's frame reads the press, and the next
  // pass's pause check sees it.
  void PressPauseAndRunTwoPasses() {
    SetKey(KEY_SPACE, true);
    RunPasses(1);
    // This second pass is the one in which the pause menu opens, when the scene and ReplayState
    // allow it.
    RunPasses(1);
  }
};

// Before any pass PreviousScene is -1. The first pass runs the logo with its entry flag set, and
// the second pass clears the flag.
TEST_F(MainLoopTest, FirstPassIsTheLogoEntryFrame) {
  EXPECT_EQ(PreviousScene, -1);
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneLogo);
  EXPECT_EQ(SceneEntryFlag, 1);
  EXPECT_EQ(IsSceneEntry(), 1);
  RunPasses(1);
  EXPECT_EQ(IsSceneEntry(), 0);
}

TEST_F(MainLoopTest, PauseOpensTheMenuInTheSamePassAndResumesWithoutEntryFrame) {
  RunPasses(1);
  EnterScene(SceneStagePlay);
  // ReplayState 1 is one of the states in which pause opens; ReplayIoEnabled is set so the test
  // can check that opening the menu clears it.
  ReplayState = 1;
  ReplayIoEnabled = 1;
  SetKey(KEY_SPACE, true);
  RunPasses(1);
  ASSERT_EQ(FrameButtons[ButtonPause], ButtonStatePressed);
  ASSERT_EQ(CurrentScene, SceneStagePlay);
  // What the player saw last is what the pause menu draws over.
  FillOrFrameRect(0, 0, 640, 480, MakeColorValue(0, 200, 0), 1);
  RunPasses(1);
  EXPECT_EQ(CurrentScene, ScenePauseMenu);
  EXPECT_EQ(PreviousScene, ScenePauseMenu);
  EXPECT_EQ(SceneEntryFlag, 1) << "the pause menu sees its entry frame in the pass that opened it";
  EXPECT_EQ(PausedScene, SceneStagePlay);
  EXPECT_EQ(ReplayIoEnabled, 0);
  int w = 0, h = 0;
  uint32_t *captured = GetImagePixels(ScreenCapture, &w, &h);
  ASSERT_NE(captured, nullptr);
  // Index 240 * w + 320 is the centre pixel. Only the low 24 bits are compared, so the top byte is
  // ignored; 0x00C800 is the green 200 drawn above.
  EXPECT_EQ(captured[240 * w + 320] & 0xFFFFFF, 0x00C800u);

  RunPasses(1);
  EXPECT_EQ(CurrentScene, ScenePauseMenu);
  EXPECT_EQ(SceneEntryFlag, 0);

  // Resume the way the pause menu does it.
  SetScene(PausedScene);
  // With the previous scene set to -2, the next pass runs the resumed scene with no entry frame;
  // PreviousScene then reads stage play again.
  SetPrevScene(-2);
  RunPasses(1);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(SceneEntryFlag, 0) << "the resumed scene must not load again";
  EXPECT_EQ(PreviousScene, SceneStagePlay);
}

// The logo's pass reads the press. By stage play's entry pass and the pass after it, Space reads
// as held, not pressed, so no pause opens.
TEST_F(MainLoopTest, PauseOnTheEntryFrameOfStagePlayDoesNotPause) {
  RunPasses(1);
  ReplayState = 1;
  SetKey(KEY_SPACE, true);
  RunPasses(1);  // the logo reads the press
  ASSERT_EQ(FrameButtons[ButtonPause], ButtonStatePressed);
  EnterScene(SceneStagePlay);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(SceneEntryFlag, 1);
  RunPasses(1);  // the key is now held, not pressed
  EXPECT_EQ(CurrentScene, SceneStagePlay);
}

// One row of the pause table: the scene to enter, the ReplayState to set, and whether the pause
// menu should open.
struct PauseCase {
  int Scene;
  int ReplayStateValue;
  bool Opens;
};

TEST_F(MainLoopTest, PauseOpensOnlyInPausableScenesWhileARunIsRecordedOrEnded) {
  // By this table, pause opens in stage play, the weapon menu and stage select with ReplayState 0,
  // 1, 3 or 4. It does not open with -1 or 2, nor in the title, options, replay screen or
  // game-over scenes.
  const PauseCase cases[] = {
      {SceneStagePlay, 1, true},    {SceneWeaponMenu, 1, true},   {SceneStageSelect, 1, true},
      {SceneStagePlay, 0, true},    {SceneStagePlay, 3, true},    {SceneStagePlay, 4, true},
      {SceneStagePlay, -1, false},  {SceneStagePlay, 2, false},   {SceneTitle, 1, false},
      {SceneOptions, 1, false},     {SceneReplayScreen, 1, false}, {SceneGameOver, 1, false},
  };
  RunPasses(1);
  for (const PauseCase &c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.Scene) + ", replay state " + std::to_string(c.ReplayStateValue));
    EnterScene(c.Scene);
    // The extra pass moves past the entry frame, because a press seen on an entry frame does not
    // pause.
    RunPasses(1);
    ReplayState = c.ReplayStateValue;
    PressPauseAndRunTwoPasses();
    EXPECT_EQ(CurrentScene, c.Opens ? ScenePauseMenu : c.Scene);
    // Space is let go and two passes run, so the button goes through released to up. Then
    // ReplayState is reset and the logo entered, so every case starts from the same point.
    SetKey(KEY_SPACE, false);
    RunPasses(2);
    ReplayState = -1;
    EnterScene(SceneLogo);
  }
}

TEST_F(MainLoopTest, PausableScenes) {
  for (int scene = -2; scene <= 24; scene++) {
    // Over -2 to 24, only ids 1, 2 and 12 are pausable. The range includes negative ids and ids
    // beyond the last dispatched scene.
    int expected = scene == 1 || scene == 2 || scene == 12 ? 1 : 0;
    EXPECT_EQ(IsPausableScene(scene), expected) << scene;
  }
}

// Ids 1 to 22 each have a scene function and run an entry frame. Ids 0, 23 and 99 have none, and
// passes on an undispatched id still finish without a quit.
TEST_F(MainLoopTest, EverySceneIdIsDispatchedAndOtherIdsDispatchNothing) {
  RunPasses(1);
  for (int scene = 1; scene <= 22; scene++) {
    EXPECT_NE(GetSceneFunction(scene), nullptr) << scene;
    EnterScene(scene);
    EXPECT_EQ(PreviousScene, scene);
    EXPECT_EQ(SceneEntryFlag, 1);
  }
  EXPECT_EQ(GetSceneFunction(0), nullptr);
  EXPECT_EQ(GetSceneFunction(23), nullptr);
  EnterScene(99);
  // RunPasses returns the number of passes it ran, so 2 means the loop did not stop early.
  EXPECT_EQ(RunPasses(2), 2);
  EXPECT_FALSE(HeadlessQuitSeen());
}

TEST_F(MainLoopTest, QuitDuringPlayEndsTheLoopAfterTheCurrentPass) {
  RunPasses(3);
  PushQuit();
  // A queued quit lets only the pass already under way finish: of ten passes asked for, one runs.
  EXPECT_EQ(RunPasses(10), 1);
  EXPECT_TRUE(HeadlessQuitSeen());
}

TEST_F(MainLoopTest, WindowSubclassRefusesOnlyScreenSaverAndMonitorPower) {
  // A return of 1 means the message was refused; the pass that follows runs normally and no quit
  // is seen.
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
  EXPECT_EQ(SendWindowMessage(WM_SYSCOMMAND, SC_MONITORPOWER, 0), 1);
  EXPECT_EQ(RunPasses(1), 1);
  EXPECT_FALSE(HeadlessQuitSeen());
  // A close request is passed on to the window, which ends the game.
  SendWindowMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  RunPasses(1);
  EXPECT_TRUE(HeadlessQuitSeen());
}

// Alt+Enter switches between window and full screen. Going to full screen writes the 137-byte
// config.dat at once, with byte 0 set to 1, and leaves ScreenCapture set to a handle other than
// -1.
TEST_F(MainLoopTest, AltEnterSwitchesToFullScreenAndSavesIt) {
  RunPasses(1);
  ASSERT_EQ(IsWindowed(), 1);
  PressAltEnter();
  EXPECT_EQ(IsWindowed(), 0);
  EXPECT_EQ(FullScreen, 1);
  std::string config = ReadTestFile("config.dat");
  ASSERT_EQ(config.size(), 137u);
  EXPECT_EQ(config[0], 1) << "the full-screen setting is saved at once";
  EXPECT_NE(ScreenCapture, -1);
  EXPECT_EQ(RunPasses(2), 2);
  PressAltEnter();
  EXPECT_EQ(FullScreen, 0);
}

TEST_F(MainLoopTest, FileExistsSeesPlainFilesAndFolders) {
  WriteTestFile("plain.bin", "x");
  EXPECT_EQ(FileExists("plain.bin"), 1);
  EXPECT_EQ(FileExists("missing.bin"), 0);
  EXPECT_EQ(FileExists("."), 1);
}

// PrepareHeadless followed by StartPreparedGame lets the test place files before start-up runs.
// Start-up removes them, writes the title line first in the log, logs each failed resident load
// and still returns 0.
TEST(StartupTest, StartWritesTheTitleAndRemovesLeftoverWorkingFiles) {
  PrepareHeadless();
  // The working files and the ".part" files a crash in an inflate leaves beside them.
  const char *working[] = {"replay.cache", "replay.cache.part", "temp_", "temp_.part"};
  for (const char *path : working) WriteTestFile(path, "old run");
  ASSERT_EQ(StartPreparedGame(), 0);
  for (const char *path : working) EXPECT_FALSE(TestFileExists(path)) << path;
  std::string log = ReadTestFile("Log.txt");
  // rfind with position 0 returns 0 only when the log begins with this text.
  EXPECT_EQ(log.rfind("Halvertide ver1.05c\n", 0), 0u) << log.substr(0, 200);
  // With no data tree every resident picture is a log line and start-up goes on.
  EXPECT_NE(log.find(Utf8Text(u8"data/graphic/system/number.bmpの読み込みに失敗しました")), std::string::npos);
  EXPECT_NE(log.find(Utf8Text(u8"data/scenario/talk.iniの読み込みに失敗しました")), std::string::npos);
  EXPECT_EQ(ReadTestFile("config.dat").size(), 137u);
  EXPECT_EQ(ExtraModeAvailable, 0);
  EXPECT_EQ(CurrentScene, SceneLogo);
  StopHeadlessGame();
}

// Working files that appear during a run are removed when the game stops.
TEST(StartupTest, ShutdownRemovesTheWorkingFiles) {
  ASSERT_EQ(StartHeadlessGame(), 0);
  RunPasses(2);
  const char *working[] = {"replay.cache", "replay.cache.part", "temp_", "temp_.part"};
  for (const char *path : working) WriteTestFile(path, "this run");
  StopHeadlessGame();
  for (const char *path : working) EXPECT_FALSE(TestFileExists(path)) << path;
}

// A quit queued before the loop starts makes RunMainLoop return 0 before any scene runs, and
// shutdown still removes the working files.
TEST(StartupTest, QuitWaitingAfterStartEndsTheProgramBeforeTheFirstScene) {
  ASSERT_EQ(StartHeadlessGame(), 0);
  WriteTestFile("replay.cache", "x");
  WriteTestFile("temp_", "y");
  PushQuit();
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_EQ(PreviousScene, -1) << "no scene may have run";
  StopHeadlessGame();
  EXPECT_FALSE(TestFileExists("replay.cache"));
  EXPECT_FALSE(TestFileExists("temp_"));
}

TEST(StartupTest, ExtraModeIsAvailableWhenItsLogoVoiceExists) {
  PrepareHeadless();
  // The archive entry holds only the four bytes "RIFF", and that is enough to make extra mode
  // available here.
  ASSERT_TRUE(WriteArchiveFile("data.dat", {{"extra/ex_redided/f_voice/f_002/002_logo.wav", BytesOf("RIFF")}}));
  ASSERT_EQ(StartPreparedGame(), 0);
  EXPECT_EQ(ExtraModeAvailable, 1);
  StopHeadlessGame();
}

// Each name is first tried under the first prefix and, when the archive has no file there, under
// the second. The result is cut to fit the buffer.
TEST(StartupTest, ResolveDataPathPrefersAFileFoundInAnArchive) {
  PrepareHeadless();
  ASSERT_TRUE(WriteArchiveFile("data.dat", {{"extra/voice/002/002_01.wav", BytesOf("RIFF")},
                                            {"voice/002_02.wav", BytesOf("RIFF")}}));
  ASSERT_EQ(StartPreparedGame(), 0);
  char path[256] = "002_01.wav";
  ResolveDataPath(path, sizeof path, "data/extra/voice/002/", "data/voice/");
  EXPECT_STREQ(path, "data/extra/voice/002/002_01.wav");
  char other[256] = "002_02.wav";
  ResolveDataPath(other, sizeof other, "data/extra/voice/002/", "data/voice/");
  EXPECT_STREQ(other, "data/voice/002_02.wav");
  // A result longer than the caller's buffer is cut short, not overrun.
  char small[16] = "002_01.wav";
  ResolveDataPath(small, sizeof small, "data/extra/voice/002/", "data/voice/");
  // With a 16-byte buffer, "data/extra/voice/002/002_01.wav" keeps 15 characters plus the
  // terminator.
  EXPECT_EQ(std::string(small), std::string("data/extra/voic"));
  StopHeadlessGame();
}

}  // namespace

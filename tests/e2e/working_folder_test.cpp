// A working folder the game cannot write: the settings file, the replay
// cache, the screenshot and replay folders (and the log) blocked. The game
// starts, plays and ends without a crash, each failed write takes its own
// failure path (a notice for the replay cache, silence for the settings and
// screenshots) and nothing already on disk is damaged. And the settings file
// is replaced whole, never torn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "frame/config.h"
#include "frame/overlay.h"
#include "frame/replay.h"
#include "sample_game.h"

namespace fs = std::filesystem;

namespace {

std::string ConfigImage() {
  ConfigRecord record;
  GatherConfigRecord(&record);
  unsigned char image[ConfigFileSize];
  EncodeConfigRecord(record, image);
  return std::string((const char *)image, sizeof image);
}

// A folder in place of a file: no write can open it, and a remove() leaves it
// (it is not empty). Its one file says what it was.
void BlockWithFolder(const std::string &path) {
  fs::create_directories(path);
  WriteTestFile(path + "/keep", "kept: " + path);
}

bool FolderKept(const std::string &path) { return ReadTestFile(path + "/keep") == "kept: " + path; }

TEST(SettingsFileTest, IsReplacedWholeOrLeftAsItWas) {
  const std::string old = "an older settings file";
  struct Case {
    const char *What;
    bool OldFile;          // a settings file is there before the save
    int Temp;              // 0 free, 1 a folder (cannot be made), 2 a full disk
    bool ConfigIsFolder;   // "config.dat" cannot be opened for writing
    const char *Expected;  // "new", "old", "none" or "folder"
  } cases[] = {
      {"an ordinary save replaces the file", true, 0, false, "new"},
      {"the first save makes it", false, 0, false, "new"},
      {"no temporary file: written in place", true, 1, false, "new"},
      {"a full disk keeps the old file", true, 2, false, "old"},
      {"a full disk with no file leaves none", false, 2, false, "none"},
      {"an unwritable settings file: nothing written", false, 0, true, "folder"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    PrepareHeadless();
    RestoreDefaultSettings();
    ShowFps = 1;
    if (c.OldFile) WriteTestFile("config.dat", old);
    if (c.ConfigIsFolder) BlockWithFolder("config.dat");
    if (c.Temp == 1) BlockWithFolder("config.dat.part");
    if (c.Temp == 2) fs::create_symlink("/dev/full", "config.dat.part");
    SaveConfig();
    std::string expected = c.Expected;
    std::string content = ReadTestFile("config.dat");
    if (expected == "new" || expected == "old") {
      EXPECT_EQ(content, expected == "new" ? ConfigImage() : old);
    }
    EXPECT_EQ(fs::exists("config.dat"), expected != "none");
    EXPECT_EQ(FolderKept("config.dat"), expected == "folder");
    EXPECT_EQ(FolderKept("config.dat.part"), c.Temp == 1);
    EXPECT_EQ(fs::exists(fs::symlink_status("config.dat.part")), c.Temp == 1) << "no working file is left";
  }
  RestoreDefaultSettings();
}

// Plays a stage for a while with F12 pressed now and then; a run that starts
// recording as a new game does.
void PlayWithScreenshots() {
  EnterStagePlay(1);
  BeginRecording();
  ASSERT_GT(RunUntilInControl(ReadyLimit), 0);
  for (int i = 0; i < 6; i++) {
    SetHeldKeys({i % 2 ? KEY_RIGHT : KEY_LEFT, KEY_Z});
    RunPasses(40);
    SetKey(KEY_F12, true);
    RunPasses(1);
    SetKey(KEY_F12, false);
  }
  ReleaseAllKeys();
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_FALSE(HeadlessQuitSeen());
}

TEST(WorkingFolderTest, BlockedFilesAndFoldersAreNotWrittenAndNotDamaged) {
  PrepareHeadless();
  ASSERT_EQ(WriteSampleTree(".", true), 0);
  for (const char *path : {"config.dat", "replay.cache", "temp_", "Log.txt"}) BlockWithFolder(path);
  WriteTestFile("shot", "a file where the screenshot folder would be");
  WriteTestFile("replay", "a file where the replay folder would be");
  ASSERT_EQ(StartPreparedGame(), 0);
  PlayWithScreenshots();
  // Recording could not start: the notice says so, and play went on.
  EXPECT_EQ(ReplayState, 4);
  EXPECT_EQ(std::string(NoticeText.Text), "ファイルが作成できないため、リプレイの保存はできません。");
  // A settings change is not written, silently.
  SetKey(KEY_F1, true);
  RunPasses(1);
  SetKey(KEY_F1, false);
  RunPasses(1);
  StopHeadlessGame();
  for (const char *path : {"config.dat", "replay.cache", "temp_", "Log.txt"}) EXPECT_TRUE(FolderKept(path)) << path;
  EXPECT_EQ(ReadTestFile("shot"), "a file where the screenshot folder would be");
  EXPECT_EQ(ReadTestFile("replay"), "a file where the replay folder would be");
  EXPECT_FALSE(fs::exists("config.dat.part"));
  RestoreDefaultSettings();
}

// The folder itself read-only. Root may write anywhere, so under root the
// game runs in a child process as the unprivileged user "nobody".
std::string PlayInReadOnlyFolder() {
  std::string failures;
  if (StartPreparedGame() != 0) return "the game did not start";
  EnterStagePlay(1);
  BeginRecording();
  if (RunUntilInControl(ReadyLimit) < 0) failures += "control never came; ";
  for (int i = 0; i < 4; i++) {
    SetHeldKeys({i % 2 ? KEY_RIGHT : KEY_LEFT, KEY_Z});
    RunPasses(30);
    SetKey(KEY_F12, true);
    RunPasses(1);
    SetKey(KEY_F12, false);
  }
  SetKey(KEY_F1, true);
  RunPasses(1);
  SetKey(KEY_F1, false);
  ReleaseAllKeys();
  if (ReplayState != 4) failures += "the replay cache was made; ";
  if (CurrentScene != SceneStagePlay) failures += "left stage play; ";
  StopHeadlessGame();
  return failures;
}

TEST(WorkingFolderTest, AReadOnlyFolderIsPlayedWithoutWriting) {
  std::string folder = PrepareHeadless();
  ASSERT_EQ(WriteSampleTree(".", false), 0);
  WriteTestFile("config.dat", ConfigImage());
  std::string config = ReadTestFile("config.dat");
  const uid_t nobody = 65534;
  bool asNobody = geteuid() == 0;
  if (asNobody) {
    for (const auto &entry : fs::recursive_directory_iterator(folder)) lchown(entry.path().c_str(), 0, 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);  // owned by root: nobody reads only
  } else {
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod("config.dat", 0444), 0);
  }
  std::string failures;
  if (asNobody) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
      std::string childFailures = PlayInReadOnlyFolder();
      if (!childFailures.empty()) std::fprintf(stderr, "read-only folder: %s\n", childFailures.c_str());
      _exit(childFailures.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures = "the run as nobody failed (status " + std::to_string(status) + ")";
  } else {
    failures = PlayInReadOnlyFolder();
  }
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ReadTestFile("config.dat"), config);
  EXPECT_FALSE(fs::exists("shot"));
  EXPECT_FALSE(fs::exists("replay.cache"));
  EXPECT_FALSE(fs::exists("Log.txt"));
  EXPECT_FALSE(fs::exists("config.dat.part"));
  RestoreDefaultSettings();
}

}  // namespace

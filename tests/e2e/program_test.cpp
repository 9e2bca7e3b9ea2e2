// The built program itself, started in a folder with the sample tree under
// SDL's dummy drivers, run for a few seconds and ended with SIGTERM (which
// SDL turns into a quit): it ends cleanly, leaves its log and settings file,
// and removes its working files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "sample_game.h"

namespace {

// Waits up to `seconds` for the child; true with its status when it ended.
bool WaitForExit(pid_t pid, double seconds, int *status) {
  for (int waited = 0; waited < (int)(seconds * 50); waited++) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    usleep(20000);
  }
  return false;
}

pid_t StartProgram() {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(HVT_GAME_BINARY, HVT_GAME_BINARY, (char *)nullptr);
    _exit(127);
  }
  return pid;
}

struct ProgramRun {
  bool Ended = false;
  int Status = 0;
};

// Runs the program in the current folder for `seconds`, then SIGTERM.
ProgramRun RunProgramFor(double seconds) {
  ProgramRun run;
  pid_t pid = StartProgram();
  if (pid <= 0) return run;
  usleep((useconds_t)(seconds * 1e6));
  kill(pid, SIGTERM);
  run.Ended = WaitForExit(pid, 20.0, &run.Status);
  if (!run.Ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &run.Status, 0);
  }
  return run;
}

TEST(ProgramTest, RunsOnTheSampleTreeAndEndsCleanlyOnSigterm) {
  for (bool archives : {false, true}) {
    SCOPED_TRACE(archives ? "archives" : "loose files");
    PrepareHeadless();
    ASSERT_EQ(WriteSampleTree(".", archives), 0);
    // Working files left by an earlier run that did not end cleanly.
    WriteTestFile("replay.cache", "stale");
    WriteTestFile("temp_", "stale");

    ProgramRun run = RunProgramFor(3.0);
    ASSERT_TRUE(run.Ended) << "the program did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(run.Status)) << "ended by signal " << WTERMSIG(run.Status);
    EXPECT_EQ(WEXITSTATUS(run.Status), 0);

    std::string log = ReadTestFile("Log.txt");
    EXPECT_NE(log.find("Halvertide ver1.05c"), std::string::npos) << log;
    EXPECT_EQ(JoinLines(LoadFailures()), "");
    // A missing settings file is written with the defaults at start-up.
    std::string config = ReadTestFile("config.dat");
    ASSERT_EQ(config.size(), 137u);
    EXPECT_EQ((uint8_t)config[4], 2) << "vertical-blank pacing by default";
    EXPECT_EQ((uint8_t)config[28], 100) << "music volume 100 percent";
    EXPECT_FALSE(TestFileExists("replay.cache"));
    EXPECT_FALSE(TestFileExists("temp_"));
  }
}

}  // namespace

/*
 * Runs one test of this same program in a child process started with posix_spawn, handing it a
 * string through an environment variable and sending its standard output and error to a log file.
 * It then waits for the child and turns how it ended into one exit code. The child reads the
 * string back with FreshProcessArgument.
 */
#include "support/fresh_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char **environ;

static const char ArgumentVariable[] = "HVT_FRESH_PROCESS_ARGUMENT";

// Variables of the parent's test run that the child must not inherit: its
// result file and its share of a sharded run.
static bool IsParentOnly(const char *entry) {
  // Each name ends in '=', so a longer variable that only begins with one of these names is kept.
  static const char *const names[] = {
      "GTEST_OUTPUT=",  "GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_STATUS_FILE=", "GTEST_FILTER=",
      "GTEST_SHUFFLE=", "GTEST_REPEAT=",      "GTEST_RANDOM_SEED=",  "XML_OUTPUT_FILE="};
  for (const char *name : names)
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  // The argument variable is dropped too, so the child sees only the value appended below.
  return std::strncmp(entry, ArgumentVariable, sizeof ArgumentVariable - 1) == 0;
}

int RunTestInFreshProcess(const std::string &testName, const std::string &argument, const std::string &logPath) {
  // The running program itself, even when its file was replaced since.
  char exe[] = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + testName;
  char also[] = "--gtest_also_run_disabled_tests";
  std::vector<char *> args = {exe, also, filter.data(), nullptr};

  std::string mine = std::string(ArgumentVariable) + "=" + argument;
  std::vector<char *> env;
  for (char **e = environ; *e != nullptr; e++)
    if (!IsParentOnly(*e)) env.push_back(*e);
  env.push_back(mine.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Order matters: the log opens on descriptor 1 first, then 1 is copied onto 2, so both streams
  // land in the log.
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  int started = posix_spawn(&child, exe, &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A signal gives 128 plus its number, e.g. signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

const char *FreshProcessArgument() { return std::getenv(ArgumentVariable); }

// One test of the running test program run again in a fresh process: the
// program starts anew, so nothing that this process ran before is in it.
#pragma once
#include <string>

// Runs the test `testName` (a DISABLED_ test, which a normal run skips) in a
// new process of this program, with `argument` for it to read, its output
// written to `logPath`. Returns the process's exit status (0 when the test
// passed), or -1 when it could not be started.
int RunTestInFreshProcess(const std::string &testName, const std::string &argument, const std::string &logPath);

// The argument a test started by RunTestInFreshProcess was given; nullptr in
// any other run.
const char *FreshProcessArgument();

// How long the real-window tests' private X server takes to start: from
// spawning Xvfb until it takes connections (its keymap compiled), for the
// evdev key codes and for the xfree86 ones (a keymap of its own). The server
// is stopped outside the timing. The start wait of tests/support/x_server.cpp
// must hold for the slowest start on a loaded machine; to see a loaded
// two-core machine, run it on two cores while other programs keep them busy:
//   taskset -c 0,1 build/tests/x_server_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/x_server.h"

namespace {

void BM_StartXServer(benchmark::State &state) {
  XKeyNumbering numbering = state.range(0) == 0 ? XKeysEvdev : XKeysXfree86;
  for (auto _ : state) {
    std::string error;
    std::string display = StartXServer(&error, numbering);
    state.PauseTiming();
    StopXServer();
    state.ResumeTiming();
    if (display.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}

double SlowestOf(const std::vector<double> &times) {
  return times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
}

BENCHMARK(BM_StartXServer)
    ->ArgName("xfree86")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("max", SlowestOf)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// The boss tests' measuring runs: the fights behind the figures that their
// comments give (how long each script of keys lives where a test keeps a
// life or hit points by hand, and the frames of the fights they lose by
// play). A run fights on the player's own life, prints what it measured as
// a table written the way its expected table is written in the source, and
// fails on every row that differs from that table: a figure that drifts
// fails its run, and the printed table is the one to paste in its place
// (with the comments that quote it).
//
// The runs take over a minute of fights in all, several under the
// sanitizers, so the suite leaves them out (DISABLED_); one command builds
// and runs them all:
//   cmake --build build --target measure_boss_figures
// or, one of them:
//   build/tests/test_boss --gtest_also_run_disabled_tests --gtest_filter='Suite.DISABLED_Measure...'
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boss_fight_harness.h"
#include "stage/player.h"
#include "support/trace.h"

namespace boss_harness {

// One measured case: its name, how its fight ended ("died", "alive", ...;
// empty where no fight ends in it) and its figures, in the order of the
// columns its table's comment names.
struct FigureRow {
  std::string Case;
  std::string End;
  std::vector<double> Figures;
};

using FigureTable = std::vector<FigureRow>;

inline bool SameFigures(const FigureRow &a, const FigureRow &b) {
  if (a.Case != b.Case || a.End != b.End || a.Figures.size() != b.Figures.size()) return false;
  for (size_t i = 0; i < a.Figures.size(); i++)
    if (std::fabs(a.Figures[i] - b.Figures[i]) > 1e-9 * std::fmax(1.0, std::fabs(b.Figures[i]))) return false;
  return true;
}

// A row as the tables are written: {"case", "end", {1, 2.5}},
inline std::string FormatFigureRow(const FigureRow &row) {
  std::string text = "{\"" + row.Case + "\", \"" + row.End + "\", {";
  char number[32];
  for (size_t i = 0; i < row.Figures.size(); i++) {
    std::snprintf(number, sizeof number, "%s%.10g", i > 0 ? ", " : "", row.Figures[i]);
    text += number;
  }
  return text + "}},";
}

// Prints the measured table and fails on each row that is not the expected
// one (a missing or extra row too).
inline void ExpectFigures(const FigureTable &expected, const FigureTable &measured) {
  std::printf("measured:\n");
  for (const FigureRow &row : measured) std::printf("    %s\n", FormatFigureRow(row).c_str());
  size_t rows = std::max(expected.size(), measured.size());
  for (size_t i = 0; i < rows; i++) {
    std::string want = i < expected.size() ? FormatFigureRow(expected[i]) : "(no row)";
    std::string got = i < measured.size() ? FormatFigureRow(measured[i]) : "(no row)";
    bool same = i < expected.size() && i < measured.size() && SameFigures(measured[i], expected[i]);
    EXPECT_TRUE(same) << "row " << i << "\n  expected " << want << "\n  measured " << got;
  }
}

// How a fight on the player's own life ended.
struct FightEnd {
  int Frames;  // the frames run
  bool Died;   // the player's life ran out in the last of them
  int LastFrame() const { return Frames - 1; }  // the last frame run, counted from 0
  const char *Outcome() const { return Died ? "died" : "alive"; }
};

// Runs frames with the keys of `keysOf(frame)` (frames counted from 0) on
// the player's own life, until it runs out, `over()` holds before a frame,
// or `limit` frames have run; `afterFrame(frame)` runs after each frame.
template <class K, class O, class A> FightEnd FightOnOwnLife(K keysOf, O over, int limit, A afterFrame) {
  int frame = 0;
  for (; frame < limit && PlayerRecord.Life > 0 && !over(); frame++) {
    RunTraceFrame(keysOf(frame));
    afterFrame(frame);
  }
  return {frame, PlayerRecord.Life <= 0};
}

template <class K, class O> FightEnd FightOnOwnLife(K keysOf, O over, int limit) {
  return FightOnOwnLife(keysOf, over, limit, [](int) {});
}

// Until the life runs out (or `limit` frames).
template <class K, class A> FightEnd FightToDeath(K keysOf, int limit, A afterFrame) {
  return FightOnOwnLife(keysOf, [] { return false; }, limit, afterFrame);
}
template <class K> FightEnd FightToDeath(K keysOf, int limit) {
  return FightToDeath(keysOf, limit, [](int) {});
}

// The keys of a player standing still, by frame.
inline unsigned NoButtons(int) { return 0u; }

// The scripts the runs measure: the harness's six, and standing still.
inline std::vector<NamedScript> MeasuredScripts() { return HarnessScriptsAnd({"standing still", NoKeys}); }

}  // namespace boss_harness

// A stage-boss fight that the player loses on his own life, recorded frame
// by frame up to the boss's victory pose: for the tests that check a replay
// and the pose in one run.
#pragma once

#include <vector>

#include "boss_fight_harness.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "stage/player.h"
#include "support/trace.h"

namespace boss_harness {

// Whether the boss of `bossType` has struck its victory pose: state 8 with
// its timer past 60, the pose's frame (61).
inline bool StruckVictoryPose(int bossType) {
  int s = FindType(bossType);
  return s >= 0 && EnemyTable[s].State == 8 && EnemyTable[s].StateTimer == 61;
}

// Starts the room with `start` and runs frames with the keys of
// `keysOf(frame)` until the boss of `bossType` has struck its victory pose
// (at most `limit` frames); the trace, its draw counts taken from the first
// frame's. `fallFrame`, when given, gets the frame on which the player's
// life ran out (-1 if it did not).
template <class S, class K>
std::vector<TraceFrame> RecordLostFight(S start, K keysOf, int bossType, int limit, int *fallFrame = nullptr) {
  start();
  std::vector<TraceFrame> trace;
  if (fallFrame != nullptr) *fallFrame = -1;
  for (int frame = 0; frame < limit && !StruckVictoryPose(bossType); frame++) {
    trace.push_back(RunTraceFrame(keysOf(frame)));
    if (fallFrame != nullptr && *fallFrame < 0 && PlayerRecord.Life <= 0) *fallFrame = frame;
  }
  RebaseDrawCounts(trace);
  return trace;
}

}  // namespace boss_harness

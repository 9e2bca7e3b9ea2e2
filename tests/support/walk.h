// Bringing the player somewhere on foot: frames run from the main loop with
// the walking keys held, as a player walks there.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "stage/player.h"
#include "support/trace.h"

// Runs key-free frames until the walk's ramp has wound down and the second
// character's double-tap window has closed (at most 30), so that the next
// tap is neither a ramp's continuation nor a dash.
inline void WaitForWalkToSettle() {
  const PlayerRecordData &p = PlayerRecord;
  for (int i = 0; i < 30 && (p.WalkSteps > 0 || p.DoubleTapWindow != 0); i++) RunTraceFrame(0);
}

// One step of the walk toward x: a key held for one frame moves nothing on
// its own frame and one pixel on the next, which still reads it.
inline void TapTowards(int x) {
  RunTraceFrame(x > (int)PlayerRecord.X ? KeyRightBit : KeyLeftBit);
  WaitForWalkToSettle();
}

// Walks the standing player to map x `x` and leaves him standing still
// there, facing `facing` (1 right, 0 left), his walk ramp wound down. The
// walk key is held while 7 px or more are left (the frame after the release
// still walks 3 px), then one-pixel taps bring him next to x on the side
// behind his final facing, and a last tap toward x steps and turns him.
// Returns whether he got there.
inline bool WalkPlayerTo(int x, int facing) {
  PlayerRecordData &p = PlayerRecord;
  int before = facing == 1 ? x - 1 : x + 1;
  for (int i = 0; i < 2000 && std::abs(before - (int)p.X) >= 7; i++)
    RunTraceFrame(before > (int)p.X ? KeyRightBit : KeyLeftBit);
  WaitForWalkToSettle();
  for (int i = 0; i < 12 && (int)p.X != before; i++) TapTowards(before);
  TapTowards(x);
  bool there = p.X == x && p.Facing == facing && p.MoveMode == MoveModeGround && p.SpeedX == 0;
  if (!there)
    ADD_FAILURE() << "walked to x " << p.X << " facing " << p.Facing << " mode " << p.MoveMode << " speed "
                  << p.SpeedX << " steps " << p.WalkSteps << ", not x " << x;
  return there;
}

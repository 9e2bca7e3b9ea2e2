// Animation counters, rectangle and screen tests, map probes under boxes and
// the stage-wide sweep, push and dust actions.
#include "stage/geometry.h"

#include <cmath>

#include "frame/random.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/item_update.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"

// A zero delay counts as one tick per frame; fewer than one frame (or two
// for the ping-pong) always shows frame 0.
int CalcLoopFrame(int n, int delay, int ticks) {
  // Frames run 0 to n-1, one step every delay ticks. For example, n 4, delay 5 and ticks 23 give
  // 23/5 = 4, and 4 % 4 = 0, so frame 0. Negative ticks give a negative frame, because % keeps the
  // sign.
  if (n <= 0) return 0;
  if (delay == 0) delay = 1;
  return ticks / delay % n;
}

// Runs the same count backwards. For example, n 4, delay 5 and ticks 7 give 7/5 = 1, so the frame
// is 4 - 1 - 1 = 2.
int CalcReverseLoopFrame(int n, int delay, int ticks) {
  if (n <= 0) return 0;
  if (delay == 0) delay = 1;
  return n - 1 - ticks / delay % n;
}

// The period is 2n - 2, so the two end frames are not shown twice. With n 4, c runs 0 to 5 and
// shows 0, 1, 2, 3, 2, 1.
int CalcPingPongFrame(int n, int delay, int ticks) {
  if (n <= 1) return 0;
  if (delay == 0) delay = 1;
  int c = ticks / delay % (2 * n - 2);
  return c <= n - 2 ? c : 2 * n - 2 - c;
}

// A facing of 1 returns value unchanged, and a facing of 0 returns -value.
double ApplyFacingSign(double value, int facing) { return facing * value - value * (1 - facing); }

// The angle is in radians, and the product is truncated toward zero. For example, axis 0, angle 0
// and radius 10.7 give 10. Any axis other than 0 or 1 gives 0.
int CalcPolarComponent(int axis, float angle, float radius) {
  if (axis == 0) {
    float c = (float)std::cos((double)angle);
    return (int)(c * radius);
  }
  if (axis == 1) {
    float s = (float)std::sin((double)angle);
    return (int)(s * radius);
  }
  return 0;
}

// The box is in world pixels and is shifted by the camera into the 640x480 view. A right edge that
// lands exactly on 0 still counts as on screen, but a left edge at 640 does not.
int IsBoxOnScreen(int left, int right, int top, int bottom) {
  return right + Camera.X >= 0 && left + Camera.X < 640 && bottom + Camera.Y >= 0 && top + Camera.Y < 480;
}

// The test is strict on every side, so rectangles that only share an edge do not overlap. For
// example, r1 10 and l2 10 give 0.
int TestRectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
  return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// The test is inclusive, so an identical rectangle counts as inside.
int TestRectInside(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
  return l1 >= l2 && r1 <= r2 && t1 >= t2 && b1 <= b2;
}

// Reflects the span within height. For example, height 100, top 10 and bottom 30 become top 70 and
// bottom 90, and the new bottom is returned.
int MirrorSpan(int height, int *top, int *bottom) {
  int oldTop = *top;
  *top = height - *bottom;
  *bottom = height - oldTop;
  return *bottom;
}

// Modes 1 and 3 return 0 for any 32-pixel cell wholly outside the view. Other modes read the cell
// wherever it is.
int GetVisibleAttribute(int row, int column, int mode) {
  if (mode == 1 || mode == 3) {
    if (column * 32 + 32 + Camera.X <= 0 || column * 32 + Camera.X > 640 || row * 32 + 32 + Camera.Y <= 0 ||
        row * 32 + Camera.Y > 480)
      return 0;
  }
  return GetAttributeCell(row, column);
}

// -1 counts as a scroll-stop value, along with the listed codes.
int IsScrollStopAttribute(int v) {
  return v == -1 || (v >= 100 && v <= 107) || v == 109 || v == 116 || (v >= 120 && v <= 123) || v == 1103 ||
         v == 1104 || v == 1109 || v == 1123;
}

// Visits every 32-pixel cell the box covers. The -1 on the right and bottom edges keeps an edge
// lying exactly on a cell border out of the next cell, so x 0, left 0 and right 32 cover column 0
// only. Returns -1 at the first hit.
int TestScrollStopUnderBox(int x, int y, int left, int right, int top, int bottom) {
  for (int row = (y + top) / 32; row <= (y + bottom - 1) / 32; row++)
    for (int column = (x + left) / 32; column <= (x + right - 1) / 32; column++)
      if (IsScrollStopAttribute(GetAttributeCell(row, column))) return -1;
  return 0;
}

// Takes the centre as top + (h - 1)/2, so top 4 and bottom 31 give row pixel 17. Any value whose
// last three digits reach 100 loses 100, so 105 becomes 5 and 1104 becomes 1004. Negative values
// pass through unchanged.
int GetAttributeAtBoxCentre(int x, int y, int left, int right, int top, int bottom) {
  int row = (y + top + (bottom - top - 1) / 2) / 32;
  int column = (x + left + (right - left - 1) / 2) / 32;
  int v = GetAttributeCell(row, column);
  return v % 1000 >= 100 ? v - 100 : v;
}

int GetMediumAtBoxCentre(int x, int y, int left, int right, int top, int bottom, int electrifiedAsWater,
                         int useOverlay, int surfaceAsWater) {
  // Uses the same centre cell as GetAttributeAtBoxCentre, and passes the three flags on unchanged.
  int row = (y + top + (bottom - top - 1) / 2) / 32;
  int column = (x + left + (right - left - 1) / 2) / 32;
  return ProbeMedium(row, column, electrifiedAsWater, useOverlay, surfaceAsWater);
}

void SweepTransientObjects() {
  // In-use shots and effects are marked with FreeFlag 2, while items are freed outright with
  // FreeFlag 1 and their position zeroed.
  for (ShotSlot &shot : PlayerShotTable)
    if (shot.FreeFlag == 0) shot.FreeFlag = 2;
  if (PlayerRecord.WeaponIndex == 1) FirePlayerWeaponShot(1);
  for (ItemSlot &item : ItemTable) {
    if (item.FreeFlag != 0) continue;
    // A collected refill swept away gives the game back.
    if (item.Lifetime > 0 && item.State == 2 && IsRefillItemKind(item.Kind)) RefillPause = 0;
    item.FreeFlag = 1;
    item.X = 0;
    item.Y = 0;
    item.SpawnCell = 0;
    item.Active = 0;
    item.PreciseX = 0;
    item.PreciseY = 0;
  }
  for (EffectSlot &effect : EffectTable)
    if (effect.FreeFlag == 0) effect.FreeFlag = 2;
}

void PushPlayerAside(double distance, int facing) {
  SpawnFloorEffects(facing);
  PlayerRecord.PushedFlag = 1;
  // ApplyFacingSign turns the push into +distance when facing is 1 and -distance when facing is 0.
  // The floor effects and PushedFlag are set before the move.
  PushPlayerHorizontally(ApplyFacingSign(distance, facing), 0, 0, 0);
}

void SpawnFloorDust(int x) {
  int chance = GetRandom(100);
  // A frame is skipped 80% of the time, going by the 100-way draw.
  if (chance >= 20) return;
  // Scans the 17 by 22 block of cells starting at the camera's cell. Cells whose centre lies
  // within 80 pixels of x are skipped.
  for (int i = 0; i < 17; i++) {
    int row = i - Camera.Y / 32;
    for (int j = 0; j < 22; j++) {
      int column = j - (int)Camera.X / 32;
      int cx = column * 32 + 16;
      if (x - 80 < cx && cx < x + 80) continue;
      if (GetNormalisedAttribute(row, column) != 0 || GetNormalisedAttribute(row - 1, column) != 0) continue;
      int below = GetNormalisedAttribute(row + 1, column);
      // A cell needs itself and the cell above empty, and a cell below that is neither 0 nor 5.
      // Each such cell then has a further 20% chance of dust, which faces 1 when x is at or right
      // of the cell centre.
      if (below == 0 || below == 5) continue;
      int draw = GetRandom(100);
      if (draw < 20) SpawnEffect(2, 1, cx, row * 32 + 16, x >= cx ? 1 : 0);
    }
  }
}

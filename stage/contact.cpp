// Box-against-world classification: attribute cells under a box, clipping to
// the view, the player's ice physics and the solid-block enemies.
#include "stage/contact.h"

#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "shots/effect.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"


// Keeps a nested call from running the ice post-step a second time.
static uint8_t IcePassGuard = 0;

// Doors (6, 7) and floor shutters (16) block like solid (1), death (2) and damage (21) cells.
int IsBlockingContact(int code) {
  return code == 1 || code == 2 || code == 6 || code == 7 || code == 16 || code == 21;
}

double CalcDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// The first argument is unused, and a period of 0 gives 0. Value 13, period 10, length 5: 3 < 5
// gives 1. A negative value has a non-positive remainder in C++, so it passes whenever length is
// positive.
int TestPhaseBelow(int, int value, int period, int length) {
  if (period == 0) return 0;
  return value % period < length ? 1 : 0;
}

static bool In3(int r, int a, int b, int c) { return r == a || r == b || r == c; }
static bool IsHard(int r) { return r == 1 || r == 2 || r == 21 || r == -1; }  // solid, death, damage, stop

// Hurt-on-touch result of an electrified cell for the player.
static int ElectrifiedContact(int r) {
  if (PlayerRecord.HurtFlag == 0) r = 21;
  if (PlayerRecord.Invincible == 1) r = 0;
  return r;
}

// The rows are inset 4 px at top and bottom and the columns 1 px at each side: y 100, top 0,
// bottom 64 tests rows 3 to 5. Cells +100 above a code act like it. A later matching cell
// overwrites r, so the last hazard in row-then-column order decides.
static int HazardPass(int actor, int x, int y, int left, int right, int top, int bottom, int mode, int r) {
  const PlayerRecordData &p = PlayerRecord;
  int rowEnd = (y + bottom - 4) / 32;
  int columnStart = (x + left + 1) / 32;
  int columnEnd = (x + right - 1) / 32;
  for (int row = (y + top + 4) / 32; row <= rowEnd; row++) {
    for (int column = columnStart; column <= columnEnd; column++) {
      int v = GetVisibleAttribute(row, column, mode);
      if (v == 2 || v == 102 || v == 21 || v == 121) {
        r = (v == 2 || v == 102) ? 2 : 21;
        // A player already hurt, or invincible, reads as plain solid 1 instead of damage.
        if (actor == -1 && p.HurtFlag > 0) r = 1;
        if (p.Invincible == 1) r = 1;
      } else if (v == 5) {
        int above = GetAttributeCell(row - 1, column);
        // A code 5 cell under a 22 or 122 cell is deadly (2) for an unhurt player whose box top is
        // on screen.
        if (p.HurtFlag == 0 && (above == 22 || above == 122) && p.BoxTop + p.Y + Camera.Y <= 480) r = 2;
      } else if (v == 1003 || v == 1004 || v == 1009 || v == 1103 || v == 1104 || v == 1109) {
        if (actor == -1) r = ElectrifiedContact(r);
      } else if (v == 1023 || v == 1123) {
        // Code 1023 counts only when the attribute at the centre of a 1 px strip, 32 px above the
        // player's feet, is itself 1023.
        if (actor == -1 && GetAttributeAtBoxCentre((int)p.X, (int)p.Y, p.BoxLeft, p.BoxRight, p.BoxBottom - 32,
                                                   p.BoxBottom - 31) == 1023)
          r = ElectrifiedContact(r);
      }
    }
  }
  return r;
}

// The player's ice step on a slippery floor cell met while stepping down.
static void IceStep() {
  PlayerRecordData &p = PlayerRecord;
  if (p.HurtFlag == 30) {
    p.OnIce = 1;
    p.SlideMomentum = 0;
    if (p.SpeedX < 0 && p.IceDrift <= 0) p.IceDrift = -2;
    if (p.SpeedX > 0 && p.IceDrift >= 0) p.IceDrift = 2;
    return;  // the first hurt frame sprays no ice
  }
  if (p.MoveMode == 0 || p.MoveMode == 3) {
    p.OnIce = 1;
    if (p.SpeedX < 0) {
      if (p.SlideMomentum <= 0) p.SlideMomentum = 4;
      p.SlideMomentum -= 0.04;
      if (p.SlideMomentum < 1) p.SlideMomentum = 1;
      if (p.SpeedX <= -3 && p.IceDrift <= 0) p.IceDrift = p.SlideMomentum - 5;
    } else if (p.SpeedX > 0) {
      if (p.SlideMomentum >= 0) p.SlideMomentum = -4;
      p.SlideMomentum += 0.04;
      if (p.SlideMomentum > -1) p.SlideMomentum = -1;
      if (p.SpeedX >= 3 && p.IceDrift >= 0) p.IceDrift = p.SlideMomentum + 5;
    } else if (p.IceDrift == 0) {
      bool steering = FrameButtons[ButtonLeft] != 0 || FrameButtons[ButtonRight] != 0;
      // Standing still with no drift clears the momentum, except in character mode 1 while left or
      // right is held.
      if (CharacterMode != 1 || !steering) p.SlideMomentum = 0;
    }
  }
  // The ice spray starts at the feet centre, one pixel above the box bottom. A landing adds ten
  // particles.
  int x = (int)p.X + p.Width / 2;
  int y = (int)p.Y + p.BoxBottom - 1;
  if (p.SpeedX != 0) SpawnEffect(19, 1, x, y, p.Facing);
  if (p.JustLanded > 0) SpawnEffect(19, 10, x, y, p.Facing + 10);
}

// r carries the HazardPass result and earlier cells, so solid codes 1 and 16 overwrite anything.
// Softer shapes never overwrite the hard results 1, 2, 21 and -1. Centre column: x 100, left 0,
// right 32 gives column (100 + 15) / 32 = 3.
static int ShapePass(int actor, int x, int y, int left, int right, int top, int bottom, int mode, int r) {
  PlayerRecordData &p = PlayerRecord;
  int rowStart = (y + top) / 32;
  int rowEnd = (y + bottom - 1) / 32;
  int columnStart = (x + left) / 32;
  int columnEnd = (x + right - 1) / 32;
  int centreColumn = (x + left + (right - left - 1) / 2) / 32;
  // OnIce is cleared at the start of every feet test, so it stays 1 only when this call met a code
  // 20 cell.
  if (p.MoveDirection == MoveDirectionFeet) p.OnIce = 0;
  for (int row = rowStart; row <= rowEnd; row++) {
    for (int column = columnStart; column <= columnEnd; column++) {
      int v = GetVisibleAttribute(row, column, mode);
      switch (v) {
        case 1: case 16: case 101: case 116:
          r = 1;
          break;
        case 20: case 120:
          r = 1;
          if (p.MoveDirection == MoveDirectionFeet && (p.HurtFlag == 0 || p.HurtFlag >= 30)) IceStep();
          break;
        case 3: case 103: case 1003: case 1103: {
          if (actor == -1) {
            // For the player, upright, the cell counts only when the box bottom is at least 36 px
            // inside the view's top. Upside down, the box top + 36 must be at most 480.
            bool reach = p.UpsideDown ? Camera.Y + p.Y + 36 <= 480 : p.Height + p.Y + Camera.Y - 36 >= 0;
            if (!reach) break;
          }
          if (IsHard(r)) break;
          // The raw attribute, not the visible one, decides 10: it is the result when the box's
          // centre column holds a 3 on this row.
          if (GetAttributeCell(row, centreColumn) == 3) r = 10;
          else if (r != 10) r = 3;
          break;
        }
        case 4: case 104: case 1004: case 1104: {
          if (p.UpsideDown) {
            if (actor == -1 && !(p.BoxTop + p.Y + 16 + Camera.Y < 480)) break;
          } else {
            // Upright, code 4 counts only on the box's bottom row and only when that row is more
            // than 16 px inside the view.
            if (row != rowEnd) break;
            if (actor == -1 && !(p.BoxBottom - 1 + p.Y - 16 + Camera.Y > 0)) break;
          }
          if (!In3(r, 1, 2, 21)) r = 4;
          break;
        }
        case 5: case 105: {
          if (IsHard(r) || r == 10) break;
          int above = GetAttributeCell(row - 1, column);
          // 2022 marks a code 5 cell under a 22 cell when the player's box top is on screen. Once
          // 22 or 2022 is set, a later 5 does not replace it.
          if ((above == 22 || above == 122) && p.BoxTop + p.Y + Camera.Y <= 480) r = 2022;
          else if (r != 22 && r != 2022) r = 5;
          break;
        }
        case 6: case 7: case 106: case 107:
          if (!IsHard(r) && r != 3 && r != 10) r = 7;
          break;
        case 8:
          if (!IsHard(r) && r != 3 && r != 10) r = 8;
          break;
        case 22: case 122:
          if (!IsHard(r) && r != 3 && r != 10) r = 22;
          // For an unhurt player, 22 always becomes 2, overriding even the hard results.
          if (actor == -1 && p.HurtFlag == 0) r = 2;
          break;
        case -1:
          if (!In3(r, 1, 2, 21)) r = -1;
          break;
        default:
          break;
      }
    }
  }
  return r;
}

// Ice drift and slide momentum carried over after the player's feet step.
static void IcePostStep(int actor) {
  PlayerRecordData &p = PlayerRecord;
  if (p.PlayState == 11 || p.PlayState == 12 || p.PlayState == 13) {
    p.IceDrift = 0;
    p.SlideMomentum = 0;
  }
  if (actor != -1 || p.MoveDirection != MoveDirectionFeet) return;
  if (p.OnIce == 0) {
    p.IceDrift = 0;
    if (p.SlideMomentum > 0) p.SlideMomentum = 1;
    else if (p.SlideMomentum < 0) p.SlideMomentum = -1;
    return;
  }
  // Drift shrinks 0.04 per frame (0.06 with WalkPoseFlag 1), so a drift of 2 lasts 50 frames. The
  // frame it would cross zero, it stops and momentum is set to 4 against it.
  if (p.IceDrift != 0) {
    double decay = p.WalkPoseFlag == 1 ? 0.06 : 0.04;
    bool positive = p.IceDrift > 0;
    double next = positive ? p.IceDrift - decay : p.IceDrift + decay;
    if (positive ? next <= 0 : next >= 0) {
      p.IceDrift = 0;
      p.SlideMomentum = positive ? -4 : 4;
      return;
    }
    p.IceDrift = next;
  }
  // Negative drift pushes one pixel further (drift -2 pushes -3). Momentum is halved and pushes
  // only from magnitude 2 up. Each push applies only while the player is not already moving its
  // way.
  double d = p.IceDrift < 0 ? p.IceDrift - 1 : p.IceDrift;
  if (d > 0 && p.SpeedX <= 0) PushPlayerHorizontally(d, 0, 0, 0);
  else if (d < -1 && p.SpeedX >= 0) PushPlayerHorizontally(d, 0, -1, 0);
  double h = p.SlideMomentum * 0.5;
  if (h >= 1 && p.SpeedX < 0) PushPlayerHorizontally(h, 0, 0, 0);
  else if (h <= -1 && p.SpeedX > 0) PushPlayerHorizontally(h, 0, -1, 0);
}

// The block's main box in world pixels, mirrored by its facing.
static void BlockBox(const EnemySlot &e, bool flipVertical, int *l, int *t, int *r, int *b) {
  int left = e.BoxLeft, right = e.BoxRight, top = e.BoxTop, bottom = e.BoxBottom;
  if (e.Facing == 1) {
    left = e.Width - e.BoxRight;
    right = e.Width - e.BoxLeft;
  }
  if (flipVertical && e.Orientation == 2) {
    top = e.Height - e.BoxBottom;
    bottom = e.Height - e.BoxTop;
  }
  *l = e.X + left;
  *r = e.X + right;
  *t = e.Y + top;
  *b = e.Y + bottom;
}

static bool IsSolidCandidate(const EnemySlot &e) { return e.FreeFlag == 0 && e.SolidBlock == 1 && e.HitPoints > 0; }

// Solid blocks against the player's box. Returns the new result.
static int PlayerBlockTests(int x, int y, int left, int right, int top, int bottom, int mode, int r) {
  PlayerRecordData &p = PlayerRecord;
  if (p.PlayState == 1 || p.DyingFlag != 0 || EventCounter != 0) return r;
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemySlot &e = EnemyTable[i];
    if (!IsSolidCandidate(e)) continue;
    if (e.TopOnly == 1 && (p.UpsideDown != 0 || !(e.Y + e.BoxTop > p.Y + p.BoxBottom - 1))) continue;
    int l, t, rr, b;
    BlockBox(e, true, &l, &t, &rr, &b);
    if (!TestRectsOverlap(x + left, y + top, x + right, y + bottom, l, t, rr, b)) continue;
    int hit = e.SoftBlock == 1 ? -1 : 1;
    if (p.MoveDirection == MoveDirectionFeet) {
      // The feet box is classified one pixel lower in mode 2, which returns before any block test.
      // A hard or code 4 map result under the feet returns the block's hit without carrying.
      int c = ClassifyMapContact(-1, (int)p.X, (int)p.Y, p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom + 1, 0, 2);
      if (c == -1 || c == 1 || c == 2 || c == 4 || c == 21) return hit;
      e.PlayerOnTop = 1;
      p.OnSolidEnemy = 1;
      if (e.SpeedX != 0 && WorldStopFlag == 0 && p.SpeedX != 0) {
        // A moving block with NoWalkCarry is passed over entirely, and the loop goes on to the
        // next slot.
        if (e.NoWalkCarry == 1) continue;
        p.CarrySpeedX = e.SpeedX;
        if (p.MoveMode == 0 && e.SpeedY == 0 && mode != 4) PushPlayerOnce(e.SpeedX, p.SpeedX, 0);
      }
      return hit;
    }
    if (p.MoveDirection == MoveDirectionHead) {
      // A head hit cancels upward speed (downward when upside down) and turns a jump into a fall.
      if (p.UpsideDown ? p.SpeedY > 0 : p.SpeedY < 0) p.SpeedY = 0;
      if (p.MoveMode == MoveModeJumping) p.MoveMode = MoveModeFalling;
    }
    return hit;
  }
  return r;
}

// tableKind 0 treats actor as a slot index; a slot with PlayerOnlyBlock or a TypeId of 200000 or
// more is never blocked. Kinds 1 to 3 test every block, and other kinds test none. The slot itself
// is excluded, kind 3 ignores type 6110, and no vertical mirror is applied.
static int ObjectBlockTests(int actor, int x, int y, int left, int right, int top, int bottom, int tableKind,
                            int r) {
  if (tableKind == 0) {
    if (actor < 0 || actor >= EnemyTableSize) return r;
    const EnemySlot &self = EnemyTable[actor];
    if (self.PlayerOnlyBlock != 0 || self.TypeId >= 200000) return r;
  } else if (tableKind != 1 && tableKind != 2 && tableKind != 3) {
    return r;
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (!IsSolidCandidate(e) || e.PlayerOnlyBlock != 0) continue;
    if (tableKind == 0 && i == actor) continue;
    if (tableKind == 3 && e.TypeId == 6110) continue;
    int l, t, rr, b;
    BlockBox(e, false, &l, &t, &rr, &b);
    if (TestRectsOverlap(x + left, y + top, x + right, y + bottom, l, t, rr, b)) return e.SoftBlock == 1 ? -1 : 1;
  }
  return r;
}

// Steps, in order: clip above the view, clip below it, hazard pass, shape pass, the camera-lock
// override to 5, then the ice post-step. Solid blocks are tested last, and only when the map gave
// neither 1 nor -1 and mode is not 2 or 3.
int ClassifyMapContact(int actor, int x, int y, int left, int right, int top, int bottom, int tableKind,
                       int mode) {
  const PlayerRecordData &p = PlayerRecord;
  const int cameraY = Camera.Y;

  // The part of a box above the view is tested against the view's top edge.
  int cy = y, ctop = top, cbottom = bottom;
  bool clip;
  if (actor == -1) {
    if (p.MoveDirection == MoveDirectionFeet) clip = y + bottom < 32 - cameraY;
    else if (p.MoveDirection == MoveDirectionHead) clip = y + top < -16 - cameraY;
    else clip = (16 - cameraY <= y + bottom && y + bottom < 32 - cameraY) || y + top < -16 - cameraY;
  } else {
    clip = p.VerticalFollowFlag == 0 && y + bottom < -cameraY;
  }
  // The part of the box above the view becomes a strip from the view's top. With Camera.Y -320 and
  // the player's feet at 340 (< 352), it is tested as 20 px from world y 320.
  if (clip) {
    cy = -cameraY;
    ctop = 0;
    cbottom = y + bottom + cameraY > 0 ? y + bottom + cameraY : 0;
  }

  // A box reaching below the view is tested as a strip at its bottom edge.
  bool locked = CameraLock == 1 && cy + cbottom > 480 - cameraY;
  // Example: with Camera.Y 0 and a box bottom at 500, only world y 464 to 480 is tested.
  if ((actor == -1 || p.VerticalFollowFlag == 0) && cy + cbottom > 480 - cameraY) {
    cy = 464 - cameraY;
    ctop = 0;
    cbottom = 16;
  }

  int r = HazardPass(actor, x, cy, left, right, ctop, cbottom, mode, 0);
  r = ShapePass(actor, x, cy, left, right, ctop, cbottom, mode, r);
  if (locked) r = 5;
  // A player below the view returns before the ice post-step and the block tests.
  if (actor == -1 && Camera.Y + p.Y > 480) return r;

  if (IcePassGuard == 0) {
    IcePassGuard = 1;
    IcePostStep(actor);
    IcePassGuard = 0;
  }

  if (r == 1 || r == -1 || mode == 2 || mode == 3) return r;
  if (actor == -1) return PlayerBlockTests(x, y, left, right, top, bottom, mode, r);
  return ObjectBlockTests(actor, x, y, left, right, top, bottom, tableKind, r);
}

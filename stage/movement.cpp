// Player movement and collision primitives. Map tests pass the truncated
// position with the player's box to ClassifyMapContact as the player
// (actor -1, table 0, mode 0) unless a function says otherwise.
#include "stage/movement.h"

#include "enemy/enemy_slot.h"
#include "enemy/platforms_water.h"
#include "frame/input.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Alias to the shared player record. Position, box, speeds, modes and flags all live there, so
// these functions affect one another only through its fields.
static PlayerRecordData &P = PlayerRecord;

static int ClassifyPlayerAt(int x, int y) {
  return ClassifyMapContact(-1, x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0);
}

// Death and chip cells in the moves use this wider test: any non-zero HurtFlag or Invincible skips
// them. DamagePlayer refuses only when Invincible is exactly 1.
static int IsHurtOrInvincible() { return P.HurtFlag != 0 || P.Invincible != 0; }

// Codes that a horizontal move or a move towards the head passes through.
static int IsPassableContact(int c) {
  // Codes outside this list, such as 1, 2 and 21, block. MovePlayerRight also lets 7 and 8
  // through, and MovePlayerDown keeps its own list.
  return c == 0 || c == 3 || c == 4 || c == 5 || c == 6 || c == 10 || c == 22 || c == 2022;
}

// Half the box height, the offset of the box centre below its top.
static int HalfBoxHeight() { return (P.BoxBottom - P.BoxTop) / 2; }

// ---- box tests ----------------------------------------------------------

int TestPlayerOverlap(int left, int top, int right, int bottom) {
  // The position is truncated toward zero and the box offsets are added, so the test runs in map
  // pixels, the same space as the given rectangle.
  int x = (int)P.X, y = (int)P.Y;
  return TestRectsOverlap(x + P.BoxLeft, y + P.BoxTop, x + P.BoxRight, y + P.BoxBottom, left, top, right, bottom);
}

int IsPlayerInsideRect(int left, int top, int right, int bottom) {
  int x = (int)P.X, y = (int)P.Y;
  return TestRectInside(x + P.BoxLeft, y + P.BoxTop, x + P.BoxRight, y + P.BoxBottom, left, top, right, bottom);
}

// The box is clamped into the view's rows first, so that a player above or
// below the view still meets switch cells at the view's edge rows.
int TestPlayerOnCellCentre(int column, int row) {
  int x = (int)P.X, y = (int)P.Y;
  int top = y + P.BoxTop;
  int bottom = y + P.BoxBottom;
  // Screen y is map y plus Camera.Y. With Camera.Y at -512 and a box top at map y 1000 (screen
  // 488), top becomes 928, which is screen 416.
  if (top + Camera.Y > 416) top = 416 - Camera.Y;
  if (bottom + Camera.Y < 32) bottom = 32 - Camera.Y;
  // The target is a 5-pixel square near the cell's middle: column 3 gives x 108 to 113.
  return TestRectsOverlap(x + P.BoxLeft, top, x + P.BoxRight, bottom, column * 32 + 12, row * 32 + 12,
                          column * 32 + 17, row * 32 + 17);
}

// Works in screen pixels of a 640 by 480 view. A box edge that only touches a screen edge already
// counts as off screen.
int IsPlayerBoxOffScreen() {
  if (P.BoxRight + P.X + Camera.X <= 0) return 1;
  if (P.BoxLeft + P.X + Camera.X >= 640) return 1;
  if (P.BoxBottom + P.Y + Camera.Y <= 0) return 1;
  if (P.BoxTop + P.Y + Camera.Y >= 480) return 1;
  return 0;
}

// Each delta moves one box edge before the classify at the current truncated position. Positive dl
// and dt shrink the box on those sides, and positive dr and db grow it.
int ClassifyPlayerBox(int dl, int dr, int dt, int db) {
  return ClassifyMapContact(-1, (int)P.X, (int)P.Y, P.BoxLeft + dl, P.BoxRight + dr, P.BoxTop + dt,
                            P.BoxBottom + db, 0, 0);
}

// The spot dx away, signed by ApplyFacingSign from Facing, is classified. The result is 1 unless
// IsBlockingContact reports exactly 1 for it.
int TestPlayerAheadFree(double dx) {
  int x = (int)(ApplyFacingSign(dx, P.Facing) + P.X);
  return IsBlockingContact(ClassifyPlayerAt(x, (int)P.Y)) != 1 ? 1 : 0;
}

int PlayerBoxHitsSolidEnemy(int x, int y) {
  return HitsSolidEnemy(x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
}

void FacePlayerTowardsEnemy(int slot) {
  // An out-of-range slot leaves Facing as it is. Facing becomes 1 when the enemy's horizontal
  // centre lies right of the player's, and 0 otherwise, ties included.
  if (slot < 0 || slot >= EnemyTableSize) return;
  const EnemySlot &e = EnemyTable[slot];
  P.Facing = (e.X + e.Width / 2 > P.X + P.Width / 2) ? 1 : 0;
}

// ---- damage -------------------------------------------------------------

int DamagePlayer(int amount) {
  // Refused with -1 and no change while already hurt or when Invincible is exactly 1. Otherwise
  // HurtFlag is set before Life drops, and Life is not clamped at zero.
  if (P.HurtFlag != 0 || P.Invincible == 1) return -1;
  P.HurtFlag = 1;
  int damage = amount;
  if (CharacterMode == 1) {
    // The second character takes 8 from any amount from 7 to 25, and two extra otherwise: 10 gives
    // 8, 4 gives 6, 30 gives 32. The third character takes one extra.
    damage = (amount >= 7 && amount <= 25) ? 8 : amount + 2;
  } else if (CharacterMode == 2) {
    damage = amount + 1;
  }
  P.Life -= damage;
  return damage;
}

void DamagePlayerByChip() {
  // Takes a fixed 6 points, only in PlayState 0 and while not hurt. The HurtFlag it sets stops a
  // second chip until that flag is cleared.
  if (P.PlayState != 0 || P.HurtFlag != 0) return;
  P.Life -= 6;
  P.HurtFlag = 1;
}

void CheckStandingChip() {
  // The map contact under the box is tested first. Only when it is neither 2 nor 21 does the
  // box-centre attribute decide.
  if (P.PlayState != 0 || P.HurtFlag > 0) return;
  int c = ClassifyPlayerAt((int)P.X, (int)P.Y);
  if (c == 2) {
    if (!P.Invincible) P.Life = 0;
    return;
  }
  if (c == 21) {
    DamagePlayerByChip();
    return;
  }
  // Screen y of the box centre: Y 100, a box from 50 to 95 and Camera.Y 0 give 100 + 22 + 0 + 50 =
  // 172. The attribute is read only while this lies within the 480 rows of the view.
  int centreY = (int)P.Y + (P.BoxBottom - P.BoxTop) / 2 + Camera.Y + P.BoxTop;
  if (centreY < 0 || centreY > 479) return;
  int a = GetAttributeAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
  if (a == 2 || a == 102) {
    if (!P.Invincible) P.Life = 0;
  } else if (a == 21 || a == 121) {
    DamagePlayerByChip();
  }
}

int ClearPlayerHurtState() {
  P.HurtFlag = 0;
  P.BlinkCounter = 0;
  P.ChargeHeldWhileHurt = 0;
  P.HurtInSlide = 0;
  return 0;
}

// ---- horizontal moves ---------------------------------------------------

// The try next to the player met a wall: the speed stops, a slide ends, and
// death and damage cells act.
static void StopAgainstWall(int c, int clingSide) {
  // A slide ends here unless its end is already pending or the contact is -1. Horizontal and lift
  // speeds all stop.
  if (P.MoveMode == MoveModeSliding && P.SlideEndPending == 0 && c != -1) EndPlayerSlide();
  P.SpeedX = 0;
  P.LiftSpeedX = 0;
  P.LiftSpeedY = 0;
  // A death cell still leads to the cling try after Life is zeroed. A chip cell damages and then
  // clings the same way.
  if (c == 2 && !IsHurtOrInvincible()) {
    P.Life = 0;
    StartWallCling(clingSide);
    return;
  }
  if (c == 21 && !IsHurtOrInvincible()) DamagePlayerByChip();
  StartWallCling(clingSide);
}

// Moves the player to t, scrolling the view when the centre passes screen x
// 320, unless a scroll-stop cell lies just outside the view (probeX).
static void MoveHorizontallyTo(int t, int scrolls, int probeX) {
  // The camera moves before P.X is overwritten, since the shift t - P.X needs the old position.
  // Moving from 100 to 103 takes Camera.X down by 3, so the player's screen x stays. When the
  // scroll-stop probe returns -1, AlignScrollX is called instead.
  if (scrolls) {
    if (TestScrollStopUnderBox(probeX, -48 - Camera.Y, 0, 32, 0, 32) == -1) {
      AlignScrollX();
    } else {
      Camera.X -= t - P.X;
    }
  }
  P.X = t;
}

int MovePlayerLeft(int k, int targetX) {
  int t = targetX - k;
  int c = ClassifyPlayerAt(t, (int)P.Y);
  if (IsPassableContact(c)) {
    // The view scrolls only when the camera is unlocked and the box's screen centre, t + Camera.X
    // + Width/2, would fall left of 320.
    int scrolls = CameraLock == 0 && t + Camera.X + P.Width / 2 < 320;
    MoveHorizontallyTo(t, scrolls, (int)P.SpeedX - (int)Camera.X - k - 1);
    return 1;
  }
  // Only a blocked try within one pixel of the current X counts as meeting the wall. With X at
  // 100, t = 98 returns 0 with nothing changed, while t = 99 stops the player and tries a cling to
  // the left.
  if (t < P.X - 1) return 0;
  StopAgainstWall(c, -1);
  return 0;
}

int MovePlayerRight(int k, int targetX) {
  int t = targetX - k;
  int c = ClassifyPlayerAt(t, (int)P.Y);
  // Codes 6 and 7 put the player into PlayState 11. The door speed and the jump or slide flags are
  // recorded only on the change from PlayState 0, so later tries keep the first values. Code 6 is
  // also passable, so the move goes on.
  if (c == 6 || c == 7) {
    if (P.PlayState == 0) {
      P.DoorSpeedY = P.SpeedY;
      if (P.MoveMode == MoveModeJumping) {
        P.DoorJumpFlag = 1;
      } else if (P.MoveMode == MoveModeSliding) {
        P.SlidIntoDoor = 1;
      }
    }
    P.PlayState = 11;
  }
  if (IsPassableContact(c) || c == 7 || c == 8) {
    // Mirrors the left move: the view follows only once the screen centre passes 320 to the right.
    int scrolls = CameraLock == 0 && t + Camera.X + P.Width / 2 > 320;
    MoveHorizontallyTo(t, scrolls, (int)P.SpeedX - (int)Camera.X - k + 577);
    return 1;
  }
  // A block more than one pixel right of X returns 0 with nothing changed. A closer one stops the
  // player and tries a cling to the right.
  if (t > P.X + 1) return 0;
  StopAgainstWall(c, 1);
  return 0;
}

// ---- vertical moves -----------------------------------------------------

// Moves the player to t towards the head, the view following when
// VerticalFollowFlag is set.
static int MoveTowardsHead(int k, int t) {
  int h = HalfBoxHeight();
  if (P.VerticalFollowFlag && CameraLock == 0) {
    // centre is the screen y of the box centre after the move. With h = 22 the view follows only
    // while that centre lies above 314. A scroll-stop attribute 5 in the probe cell above the view
    // makes AlignScrollY snap instead. Always returns 1.
    double centre = (double)(int)(P.Y + P.BoxTop + h) - P.Y + t + Camera.Y;
    if (centre < 336 - h) {
      int a = GetAttributeAtBoxCentre(304 - (int)Camera.X, (int)P.SpeedY - Camera.Y - k - 33, 0, 32, 0, 32);
      if (a == 5) {
        AlignScrollY();
      } else {
        Camera.Y = (int)(Camera.Y - (t - P.Y));
      }
    }
  }
  P.Y = t;
  return 1;
}

int MovePlayerUp(int k, int x, int targetY) {
  // s is +1 upright and -1 upside down. e is the feet edge of the box, at BoxTop + 1 when upside
  // down.
  int s = P.UpsideDown ? -1 : 1;
  int e = P.UpsideDown ? P.BoxTop + 1 : P.BoxBottom;
  int t = targetY - k;
  int c = ClassifyMapContact(-1, x, t, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0);
  if (P.MoveMode == MoveModeClimbing) {
    // While climbing, attribute 4 in the one-pixel row ending at the feet edge, together with 0 or
    // 9 at the box centre, means the ladder ends. Otherwise the try falls through to the contact
    // test below.
    int a = GetAttributeAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, e - 1, e);
    if (a == 4) {
      int b = GetAttributeAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
      if (b == 0 || b == 9) {
        // Climbing off the top: the feet snap onto the ladder top's surface.
        P.Y = ((int)(P.Y - 20 * s) / 32 * 32) + s;
        if (P.UpsideDown) P.Y += 64;
        if (ClassifyMapContact(-1, (int)P.X, (int)P.Y, 47, 48, e, e + s, 0, 0) != 4) P.Y += 32 * s;
        P.MoveMode = MoveModeGround;
        P.SpeedY = s;
        P.CurrentGravity = (b == 0) ? P.Gravity : P.WaterGravity;
        return 1;
      }
    } else if (c == 0) {
      // Climbing into empty cells ends the climb: the player falls with normal gravity but still
      // makes this move.
      StartPlayerFall();
      P.CurrentGravity = P.Gravity;
      return MoveTowardsHead(k, t);
    }
  }
  if (IsPassableContact(c)) return MoveTowardsHead(k, t);
  // A block more than one pixel past Y in the head direction returns 0 with nothing changed. A
  // closer one applies death or chip cells, stops speed towards the head and turns a jump into a
  // fall.
  if (P.UpsideDown ? t > P.Y + 1 : t < P.Y - 1) return 0;
  if (c == 2 && !IsHurtOrInvincible()) {
    P.Life = 0;
  } else if (c == 21 && !IsHurtOrInvincible()) {
    DamagePlayerByChip();
  }
  if (!P.UpsideDown && P.SpeedY < 0) P.SpeedY = 0;
  if (P.UpsideDown && P.SpeedY > 0) P.SpeedY = 0;
  if (P.MoveMode == MoveModeJumping) P.MoveMode = MoveModeFalling;
  return 0;
}

// Landing test of a move towards the feet that did not move the player.
static int LandOrStop(int c, int t) {
  // Always returns 0, since nothing here moves the player.
  int s = P.UpsideDown ? -1 : 1;
  // As in the other moves, a block farther than one pixel towards the feet does nothing.
  if (P.UpsideDown ? t < P.Y - 1 : t > P.Y + 1) return 0;
  switch (c) {
    // Death and chip cells hurt without a landing. A hurt or invincible player lands on them as on
    // code 1.
    case 2:
      if (!IsHurtOrInvincible()) {
        P.Life = 0;
        return 0;
      }
      break;
    case 21:
      if (!IsHurtOrInvincible()) {
        DamagePlayerByChip();
        return 0;
      }
      break;
    case 1:
    case 22:
      break;
    case 2022:
      // Code 2022 lands the player too, but kills once the player has dropped past the screen's
      // bottom, or past the top when upside down.
      if (P.UpsideDown ? P.Y + P.Height + Camera.Y < 0 : P.Y + Camera.Y > 480) P.Life = 0;
      break;
    default:
      // Any other code gives no landing, including every code that lets the move through.
      return 0;
  }
  // Landing effects run only on the change from the air. A player already grounded or sliding
  // keeps its state.
  if (P.MoveMode == MoveModeGround || P.MoveMode == MoveModeSliding) return 0;
  // SkipLandingSound silences one landing and is used up by it.
  if (P.SkipLandingSound) {
    P.SkipLandingSound = 0;
  } else {
    PlaySoundAtEnemy(&SoundJumpEnd, -1, -1.0f, -1);
  }
  P.MoveMode = MoveModeGround;
  P.SpeedY = s;
  P.JustLanded = 1;
  P.CarrySpeedX = 0;
  P.LiftSpeedX = 0;
  P.LiftSpeedY = 0;
  P.IceDrift = 0;
  // The second character's dash ends on landing. A negative DashCounter is turned positive, and
  // only a non-negative one clears ShootPoseTimer.
  if (CharacterMode == 1) {
    P.Dashing = 0;
    if (P.DashCounter < 0) {
      P.DashCounter = -P.DashCounter;
    } else {
      P.ShootPoseTimer = 0;
    }
  }
  return 0;
}

int MovePlayerDown(int k, int x, int targetY) {
  int e = P.UpsideDown ? P.BoxTop + 1 : P.BoxBottom;
  int t = targetY - k;
  int c = ClassifyMapContact(-1, x, t, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0);
  if (P.MoveMode == MoveModeClimbing) {
    // A climbing player meeting code 0 falls with normal gravity. Water at the box centre then
    // starts the fall again with water gravity, which wins when both hold.
    if (c == 0) {
      StartPlayerFall();
      P.CurrentGravity = P.Gravity;
    }
    if (GetAttributeAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom) == 9) {
      StartPlayerFall();
      P.CurrentGravity = P.WaterGravity;
    }
  }
  if (P.MoveMode != MoveModeClimbing && c == 4) {
    // A ladder top carries feet that are above it (or in water), and lets
    // feet inside it pass.
    int footY = (int)P.Y + e - 1;
    int left = GetAttributeAtBoxCentre(x, footY, P.BoxLeft, P.BoxLeft + 1, 0, 1);
    int right = GetAttributeAtBoxCentre(x, footY, P.BoxRight - 1, P.BoxRight, 0, 1);
    // Mixed corners, such as 0 on one side and 9 on the other, keep code 4, and the move passes.
    if ((left == 9 && right == 9) || (left == 0 && right == 0)) c = 1;
  }
  // Codes 1, 22, 2022, 2, 21 and any other unlisted code go to the landing test instead.
  int moves = c == 0 || c == 3 || c == 4 || c == 6 || c == 10;
  if (c == 5) {
    // Code 5 always lets the move through, killing the player once below the screen, or above it
    // when upside down.
    if (P.UpsideDown ? P.Height + P.Y + Camera.Y < 0 : P.Y + Camera.Y > 480) P.Life = 0;
    moves = 1;
  }
  if (!moves) return LandOrStop(c, t);

  if (P.MoveMode == MoveModeSliding && P.SkipSlideProbe == 0) {
    // A sliding player does not sink; a slide that runs off its floor ends early.
    int cut = SlideLength - SlideTimerCutC;
    // For example, with SlideLength 30 and SlideTimerCutC 5, a timer under 25 jumps to 25 when the
    // cell SpeedX times 5 pixels ahead is not solid. The sliding player then goes to LandOrStop,
    // which returns 0 without moving it.
    if (P.SlideTimer < cut &&
        ClassifyMapContact(-1, (int)P.SpeedX * SlideTimerCutC + x, t, P.BoxLeft, P.BoxRight, P.BoxTop,
                           P.BoxBottom, 0, 0) != 1) {
      P.SlideTimer = cut;
    }
    return LandOrStop(c, t);
  }
  int h = HalfBoxHeight();
  // The view follows downwards only while the new screen centre lies below 336 - h. It probes the
  // cell below the view for scroll-stop attribute 5.
  if (P.VerticalFollowFlag && CameraLock == 0) {
    double centre = (double)(int)(P.Y + P.BoxTop + h) - P.Y + t + Camera.Y;
    if (centre > 336 - h) {
      int a = GetAttributeAtBoxCentre(304 - (int)Camera.X, (int)P.SpeedY - Camera.Y - k + 449, 0, 32, 0, 32);
      if (a == 5) {
        AlignScrollY();
      } else {
        Camera.Y = (int)(Camera.Y - (t - P.Y));
      }
    }
  }
  P.Y = t;
  // A grounded player that steps down starts falling after the position is set.
  if (P.MoveMode == MoveModeGround) StartPlayerFall();
  return 1;
}

// ---- shifts and pushes --------------------------------------------------

int ShiftPlayerX(double a, double b) {
  // d is a minus b, but the direction is chosen by the sign of a, not of d. The view scrolls only
  // when the camera is unlocked and the screen centre would pass 320 in that direction. With a at
  // 0 nothing moves, but a climb still ends and d still adds to ShiftAccumX.
  double d = a - b;
  if (a > 0) {
    if (CameraLock || d + (int)(P.X + P.Width / 2) + Camera.X <= 320) {
      P.X += d;
    } else {
      int probeX = (int)(d + 640 - (Camera.X + 63));
      if (TestScrollStopUnderBox(probeX, -48 - Camera.Y, 0, 32, 0, 32) == -1) {
        AlignScrollX();
      } else {
        Camera.X -= d;
      }
      P.X += d;
    }
  } else if (a < 0) {
    if (CameraLock || d + (int)(P.X + P.Width / 2) + Camera.X >= 320) {
      P.X += d;
    } else {
      int probeX = (int)(d - (Camera.X + 1));
      if (TestScrollStopUnderBox(probeX, -48 - Camera.Y, 0, 32, 0, 32) == -1) {
        AlignScrollX();
      } else {
        Camera.X -= d;
      }
      P.X += d;
    }
  }
  if (P.MoveMode == MoveModeClimbing) StartPlayerFall();
  // The sum is truncated on every call: 3 plus a d of 2.7 stores 5, so fractions do not build up.
  P.ShiftAccumX = (int)(d + P.ShiftAccumX);
  return P.ShiftAccumX;
}

int PushPlayerStep(int k, double d, double o) {
  // e is the distance still to try, d less k. Rightward, the box is widened 2 pixels on the right
  // and the probe shifted by o. Leftward, the probe x is 2 pixels further left and the box widened
  // 1 pixel left. A solid enemy in the way counts as code 1.
  double e = d - k;
  int c;
  if (d > 0) {
    int x = (int)(P.X + o + e);
    c = ClassifyMapContact(-1, x, (int)P.Y, P.BoxLeft, P.BoxRight + 2, P.BoxTop, P.BoxBottom, 0, 4);
    if (PlayerBoxHitsSolidEnemy(x, (int)P.Y) == 1) c = 1;
  } else if (d < 0) {
    int x = (int)(P.X + e - 2);
    c = ClassifyMapContact(-1, x, (int)P.Y, P.BoxLeft - 1, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 4);
    if (PlayerBoxHitsSolidEnemy(x, (int)P.Y) == 1) c = 1;
  } else {
    // A zero distance counts as blocked.
    return 1;
  }
  // Blocked: a death cell kills unless Invincible is set, a chip cell chips, lift speeds stop, and
  // the player stays put.
  if (c == 1 || c == -1 || c == 6 || c == 7 || c == 16 || c == 2 || c == 21) {
    if (c == 2 && !P.Invincible) P.Life = 0;
    if (c == 21) DamagePlayerByChip();
    P.LiftSpeedX = 0;
    P.LiftSpeedY = 0;
    return 1;
  }
  // Free: the player moves by e through ShiftPlayerX, which may scroll the view.
  ShiftPlayerX(d, k);
  return 0;
}

static int PushRefused(int force) {
  // Any PlayState other than 0 refuses a push. Without force, a HurtFlag from 1 to 30 refuses it
  // too, while higher values let it through.
  if (P.PlayState != 0) return 1;
  return force == 0 && P.HurtFlag >= 1 && P.HurtFlag <= 30;
}

void PushPlayerHorizontally(double d, int from, int to, int force) {
  if (PushRefused(force)) return;
  if (d > 0) {
    // Tries from the full distance downwards and stops at the first free one, moving only once.
    // Rightward, d 5 with from 0 tries 5, then 4, and so on; leftward, d -5 with to 0 tries -5,
    // then -4.
    for (int k = from; k < d; k++) {
      if (PushPlayerStep(k, d, 0) == 0) break;
    }
  } else if (d < 0) {
    for (int k = to; k > d; k--) {
      if (PushPlayerStep(k, d, 0) == 0) break;
    }
  }
}

void PushPlayerOnce(double d, double o, int force) {
  if (PushRefused(force)) return;
  // A single try at the full distance. o shifts the probe only for a rightward push.
  PushPlayerStep(0, d, o);
}

int StepPlayerVerticallyOnce(double dy, double dx, int k) {
  // The probe is at the truncated Y + dy less k, so each larger k tries a shorter distance.
  int c = ClassifyPlayerAt((int)(P.X + dx), (int)(P.Y + dy) - k);
  // Blocked: returns 0 so StepPlayerVertically tries a shorter step.
  if (c == 1 || c == 6 || c == 7 || c == 16 || c == -1) return 0;
  // Death and chip cells end the stepping with -1 without moving the player.
  if (c == 2) {
    if (!P.Invincible) P.Life = 0;
    return -1;
  }
  if (c == 21) {
    DamagePlayerByChip();
    return -1;
  }
  // m is the step taken. The view follows downwards while the new screen centre lies below 336 -
  // h, and upwards while it lies above. It probes the cell below or above the view for attribute
  // 5.
  double m = dy - k;
  if (dy != 0) {
    int h = HalfBoxHeight();
    double centre = (int)(P.Y + P.BoxTop + h) + Camera.Y + m;
    int follows = P.VerticalFollowFlag && CameraLock == 0 &&
                  ((dy > 0 && centre > 336 - h) || (dy < 0 && centre < 336 - h));
    if (follows) {
      int probeY = (int)(dy > 0 ? 449 - Camera.Y + m : -33 - Camera.Y + m);
      if (GetAttributeAtBoxCentre(304 - (int)Camera.X, probeY, 0, 32, 0, 32) == 5) {
        AlignScrollY();
      } else {
        Camera.Y = (int)(Camera.Y - m);
      }
    }
    P.Y += m;
  }
  // Any step that gets this far ends a climb, even one of zero length.
  if (P.MoveMode == MoveModeClimbing) StartPlayerFall();
  return -1;
}

int StepPlayerVertically(double dy, double dx) {
  // Returns -1 on the first try that moves or meets a death or chip cell. It returns 0 when every
  // length from dy down to one pixel is blocked: dy 3 tries 3, 2, then 1.
  if (dy > 0) {
    for (int k = 0; k < dy; k++) {
      if (StepPlayerVerticallyOnce(dy, dx, k) == -1) return -1;
    }
  } else if (dy < 0) {
    for (int k = 0; k > dy; k--) {
      if (StepPlayerVerticallyOnce(dy, dx, k) == -1) return -1;
    }
  }
  return 0;
}

// ---- second-character wall tests ----------------------------------------

static int IsBossOfTypePresent(int typeA, int typeB) {
  // True when any occupied slot, one with FreeFlag 0, holds either type.
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag == 0 && (e.TypeId == typeA || e.TypeId == typeB)) return 1;
  }
  return 0;
}

// The second character clings and kicks off walls except in the boss
// entrances and the final rooms.
static int WallMovesAllowed() {
  // Only CharacterMode 1 gets wall moves. In GamePhase 260 they stay only on stages 8 and 10. Past
  // stage 10 with GamePhase over 97, they need BossRushRoom set and neither boss type present.
  if (CharacterMode != 1) return 0;
  if (GamePhase == 10) return 0;
  if (GamePhase == 260 && StageNumber != 8 && StageNumber != 10) return 0;
  if (StageNumber > 10 && GamePhase > 97 && (BossRushRoom == 0 || IsBossOfTypePresent(12110, 12120))) return 0;
  return 1;
}

void StartWallCling(int dx) {
  if (!WallMovesAllowed()) return;
  // A cling starts only while moving towards the feet, in a jump or fall, with left or right held.
  // The spot dx beside the player must also classify as anything but -1.
  int falling = P.UpsideDown ? P.SpeedY < 0 : P.SpeedY > 0;
  if (!falling) return;
  if (P.MoveMode != MoveModeJumping && P.MoveMode != MoveModeFalling) return;
  if (FrameButtons[ButtonLeft] == 0 && FrameButtons[ButtonRight] == 0) return;
  if (ClassifyPlayerAt(dx + (int)P.X, (int)P.Y) != -1) {
    // ClingTimer is set only on a fresh cling, so repeated calls while clinging do not restart it.
    if (P.WallClinging == 0) P.ClingTimer = 5;
    P.WallClinging = 1;
  }
}

int IsWallKickSurface(int code) {
  if (!WallMovesAllowed()) return 0;
  // Codes 1, 6, 7 and 16 are kick surfaces, and only while wall moves are allowed.
  return (code == 1 || code == 6 || code == 7 || code == 16) ? 1 : 0;
}

// ---- modes --------------------------------------------------------------

int StartPlayerFall() {
  // Leaving a solid enemy outside a slide moves the player one pixel towards the head, which is
  // downward in the map when upside down. Speed, carry and lift values are cleared, and the second
  // character's WallKickWindow becomes -1.
  if (P.WasOnSolidEnemy == 1 && P.MoveMode != MoveModeSliding) P.Y += P.UpsideDown ? 1 : -1;
  P.MoveMode = MoveModeFalling;
  P.SpeedY = 0;
  P.Airborne = 1;
  P.CarrySpeedX = 0;
  P.LiftSpeedX = 0;
  P.LiftSpeedY = 0;
  if (CharacterMode == 1) P.WallKickWindow = -1;
  return 1;
}

void EndPlayerSlide() {
  // The standing box spans 50 to 95 from the top. MirrorSpan flips it across Height when upside
  // down, and the retry step then goes upwards.
  int top = 50, bottom = 95;
  int step = 32;
  if (P.UpsideDown) {
    MirrorSpan(P.Height, &top, &bottom);
    step = -32;
  }
  P.SpeedY = P.UpsideDown ? -1 : 1;
  P.MoveMode = MoveModeGround;
  P.SpeedX = 0;
  // On a pending retry, the standing box is tested where the player is. A solid hit moves the
  // player one 32-pixel row before the box is restored: down when upright, up when upside down.
  if (P.SlideRetry != 0) {
    P.SlideRetry = 0;
    if (ClassifyMapContact(-1, (int)P.X, (int)P.Y, 34, 62, top, bottom, 0, 0) == 1) P.Y += step;
  }
  P.BoxLeft = 34;
  P.BoxRight = 62;
  P.BoxTop = top;
  P.BoxBottom = bottom;
  P.WalkSteps = 4;
}

void StopPlayerSlide() {
  // Only a sliding player is affected. The second character also stops dashing.
  if (P.MoveMode != MoveModeSliding) return;
  P.MoveMode = MoveModeGround;
  EndPlayerSlide();
  if (CharacterMode == 1) P.Dashing = 0;
}

void SetPlayerUpsideDown(uint8_t on, uint8_t silent) {
  // Asking for the current state does nothing, so no sound or position change repeats.
  if (on == 1 && P.UpsideDown) return;
  if (on == 0 && !P.UpsideDown) return;
  if (!silent) PlaySoundEffect(StageSound("reverse.wav"), -1.0f, -1);
  if (on == 1) {
    // Flipping shifts Y by 49 and mirrors the box across Height. Any mode but a jump then starts a
    // fall.
    P.Y += 49;
    P.UpsideDown = 1;
  } else {
    P.Y -= 49;
    P.UpsideDown = 0;
  }
  MirrorSpan(P.Height, &P.BoxTop, &P.BoxBottom);
  if (P.MoveMode != MoveModeJumping) StartPlayerFall();
}

void TogglePlayerUpsideDown() { SetPlayerUpsideDown(P.UpsideDown ? 0 : 1, 0); }

// ---- water --------------------------------------------------------------

static int MediumInRows(int top, int bottom) {
  return GetMediumAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, top, bottom, 1, 0, 0);
}

void CheckPlayerWater() {
  // Skipped when the feet row is above the screen or PlayState is not 0.
  if (P.BoxBottom - 1 + P.Y + Camera.Y <= 0 || P.PlayState != 0) return;
  int feet = MediumInRows(P.BoxBottom - 1, P.BoxBottom);
  int head = MediumInRows(P.BoxTop, P.BoxTop + 1);
  // Gravity doubles as the water state: CurrentGravity equal to Gravity means out of water. Either
  // feet or head in medium 9 enters water, which splashes, caps SpeedY at 10 and switches gravity.
  if (P.CurrentGravity == P.Gravity) {
    if (feet == 9 || head == 9) {
      SpawnPlayerSplash(P.SpeedY, 1);
      if (P.SpeedY > 10) P.SpeedY = 10;
      P.CurrentGravity = P.WaterGravity;
      SpawnPlayerBubbles();
    }
    return;
  }
  // In water, leaving needs both rows to read 0. Otherwise bubbles spawn on every call.
  if (head == 0 && feet == 0) {
    SpawnPlayerSplash(P.SpeedY, 0);
    P.CurrentGravity = P.Gravity;
  } else {
    SpawnPlayerBubbles();
  }
}

void SpawnPlayerSplash(double vy, int entering) {
  int c;
  // The splash height follows the motion. With a box from 50 to 95, standing still gives 72,
  // falling in or rising out gives 103, and any other motion gives 82.
  if (vy == 0) {
    c = P.BoxTop + (P.BoxBottom - P.BoxTop) / 2;
  } else if ((entering && vy > 0) || (!entering && vy < 0)) {
    c = P.BoxBottom + 8;
  } else {
    c = P.BoxTop + 32;
  }
  SpawnEffect(35, 50, (int)(P.X + P.Width / 2), (int)P.Y + c, 20);
  PlaySoundAtEnemy(StageSound("water.wav"), -1, -1.0f, -1);
}

// ---- map clamp ----------------------------------------------------------

void ClampPlayerToMap() {
  // The position is held between 0 and the map's pixel size. Camera x stays between minus the map
  // width and 0. A view past the map's top or bottom moves one 512-pixel screen back: with Height
  // 30, Camera.Y -1000 becomes -488.
  if (P.X < 0) P.X = 0;
  if (P.Y < 0) P.Y = 0;
  if (P.X > StageMap.Width * 32) P.X = StageMap.Width * 32;
  if (P.Y > StageMap.Height * 32) P.Y = StageMap.Height * 32;
  if (Camera.X > 0) Camera.X = 0;
  if (IsViewAboveTheMap(Camera.Y)) Camera.Y = Camera.Y - 512;
  if (Camera.X < -StageMap.Width * 32) Camera.X = -StageMap.Width * 32;
  if (IsViewBelowTheMap(Camera.Y)) Camera.Y = Camera.Y + 512;
}

bool IsViewBelowTheMap(int cameraY) { return cameraY < -StageMap.Height * 32; }

bool IsViewAboveTheMap(int cameraY) { return cameraY > 0; }

// ---- weapons ------------------------------------------------------------

void ApplyWeaponChange() {
  // Nothing happens until WeaponIndex differs from AppliedWeapon. AppliedWeapon is recorded after
  // the clean-up, so a repeated call returns at once.
  if (P.WeaponIndex == P.AppliedWeapon) return;
  // The picture index is clamped to 0 through 9, so weapon 11 uses picture 9. The picture is
  // replaced only when it has bytes.
  int w = P.WeaponIndex < 0 ? 0 : (P.WeaponIndex > 9 ? 9 : P.WeaponIndex);
  const MemoryFile &picture = PlayerImages[w];
  if (picture.Bytes != nullptr && picture.Size > 0) {
    ReplaceImageFromMemory(picture.Bytes, picture.Size, PlayerScreen, nullptr, 0, 1, 0);
  }
  if (P.WeaponIndex == 1) FirePlayerWeaponShot(1);
  // Enemies of the two types lose hit points and solidity. The player shot in their Parent slot is
  // marked with FreeFlag 2 when that index is in range.
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag != 0 || (e.TypeId != 3900 && e.TypeId != 3910)) continue;
    e.HitPoints = 0;
    e.SolidBlock = 0;
    if (e.Parent >= 0 && e.Parent < PlayerShotTableSize) PlayerShotTable[e.Parent].FreeFlag = 2;
  }
  // Enemy shots of kinds 130 to 132, and effects of kinds 29 and 30, are marked with FreeFlag 2 as
  // well.
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag == 0 && s.Kind >= 130 && s.Kind <= 132) s.FreeFlag = 2;
  }
  for (int i = 0; i < EffectTableSize; i++) {
    EffectSlot &fx = EffectTable[i];
    if (fx.FreeFlag == 0 && (fx.Kind == 29 || fx.Kind == 30)) fx.FreeFlag = 2;
  }
  P.AppliedWeapon = P.WeaponIndex;
  // Weapon 11 with at least 2 energy gets a shot limit one above weapon 0's.
  if (P.AppliedWeapon == 11 && WeaponTable[11].Energy >= 2.0) {
    WeaponTable[11].ShotLimit = WeaponTable[0].ShotLimit + 1;
  }
}

int FirePlayerWeaponShot(int kind) { return CreatePlayerShot(0, kind, 0, 0, P.Facing, 5); }

// The per-frame update of one enemy shot.
#include "shots/shot_update.h"

#include "enemy/enemy_slot.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// FreeFlag 2 rather than 1 keeps SpawnShot, which takes only FreeFlag 1, from reusing the slot
// before the end-of-frame sweep.
static void EndShot(ShotSlot &s) {
  s.Timer = 0;
  s.FreeFlag = 2;
}

// The test is in screen terms (position plus Camera). With OffscreenMargin 1 a shot survives while
// its right edge is past -640 and its left edge is short of 1280. Vertically it may rise 512 above
// the view, but it ends once its top reaches row 480.
static bool IsOutsideLiveArea(const ShotSlot &s) {
  int m = OffscreenMargin;
  return s.X + s.Width + Camera.X <= -640.0 * m || s.X + Camera.X >= 640.0 * (m + 1) ||
         s.Y + s.Height + Camera.Y <= -512 || s.Y + Camera.Y >= 480;
}

// Kinds 700 to 705 that do move in a world stop are still held unless the player's FreezeState is
// 4, which RunWorldStop sets on every frame of a time stop.
static bool IsHeldByWorldStop(const ShotSlot &s) {
  if (WorldStopFlag != 1) return false;
  if (s.MovesInWorldStop == 0) return true;
  return s.Kind >= 700 && s.Kind <= 705 && PlayerRecord.FreezeState != 4;
}

// ---- movement against the map ------------------------------------------------

static int IsBlockedAt(int shot, int x, int y) {
  const ShotSlot &s = EnemyShotTable[shot];
  return IsBlockingContact(ClassifyMapContact(shot, x, y, s.BoxLeft + 1, s.BoxRight - 1, s.BoxTop, s.BoxBottom,
                                              ContactTableEnemyShot, s.CollisionMode));
}

// The farthest free whole-pixel position toward next, searched back one pixel
// at a time, at most |speed| probes. True with *free set when one is free.
static bool SearchHorizontal(int shot, double next, double speed, int y, double *free) {
  // Trace: next 105.7, speed 6, blocked at 105 and 104 but free at 103 gives k 2 and *free 103.7,
  // so the fraction is kept. If 105 down to 100 are all blocked, k reaches 6 and the search fails.
  int k = 0;
  int x = (int)next;
  int step = speed > 0 ? 1 : -1;
  while (IsBlockedAt(shot, x, y)) {
    k += step;
    x -= step;
    if (step > 0 ? !(k < speed) : !(k > speed)) return false;
  }
  *free = next - k;
  return true;
}

// Same search on y. For a negative speed step is -1, so y grows back toward where the shot came
// from.
static bool SearchVertical(int shot, double next, double speed, int x, double *free) {
  int k = 0;
  int y = (int)next;
  int step = speed > 0 ? 1 : -1;
  while (IsBlockedAt(shot, x, y)) {
    k += step;
    y -= step;
    if (step > 0 ? !(k < speed) : !(k > speed)) return false;
  }
  *free = next - k;
  return true;
}

static void MoveAgainstMap(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  double newX = 0;
  // Each axis is probed from the old position on the other axis (x with the old Y, y with the old
  // X), so a diagonal move is checked one axis at a time.
  bool movesX = s.SpeedX != 0 && SearchHorizontal(shot, s.PreciseX + s.SpeedX, s.SpeedX, s.Y, &newX);

  double ny = s.PreciseY + s.SpeedY;
  double newY = ny;
  bool movesY = true;
  if (s.SpeedY > 0) {
    movesY = SearchVertical(shot, ny, s.SpeedY, s.X, &newY);
    // A falling shot with gravity that already stands on the map (blocked one pixel below its
    // current Y) stays put even if the search found room, and that counts as landing.
    if (movesY && !s.NoGravity && IsBlockedAt(shot, s.X, s.Y + 1)) movesY = false;
  } else if (s.SpeedY < 0) {
    movesY = SearchVertical(shot, ny, s.SpeedY, s.X, &newY);
  }
  // Only a blocked downward move is a landing; a blocked upward move only zeroes SpeedY.
  bool landed = !movesY && s.SpeedY > 0;

  if (movesX) {
    s.PreciseX = newX;
    s.X = (int)newX;
  } else {
    // The shot keeps its X and loses its horizontal speed only when no probe was free or SpeedX
    // was already 0.
    s.SpeedX = 0;
  }
  if (movesY) {
    s.PreciseY = newY;
    s.Y = (int)newY;
    s.InAir = 1;
  } else {
    if (landed) s.InAir = 0;
    s.SpeedY = 0;
  }
}

static void MoveShot(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // Gravity is added before the move and SpeedY is capped at 18. InAir set here may be cleared
  // again by MoveAgainstMap on landing.
  if (!s.NoGravity) {
    s.SpeedY += s.Gravity;
    if (s.SpeedY > 18.0) s.SpeedY = 18.0;
    s.InAir = 1;
  }
  UpdateShotWater(shot, 0);
  if (s.MapCollision == 1) {
    MoveAgainstMap(shot);
    return;
  }
  // Without map collision the precise position accumulates the speed and X, Y are its truncation,
  // so a speed of 0.5 still moves the shot one pixel every second frame.
  s.PreciseX += s.SpeedX;
  s.X = (int)s.PreciseX;
  s.PreciseY += s.SpeedY;
  s.Y = (int)s.PreciseY;
}

// ---- player hit and cancelling -------------------------------------------------

struct ShotBox {
  int Left, Top, Right, Bottom;
};

static ShotBox WorldBoxOf(const ShotSlot &s) {
  int left = s.BoxLeft, right = s.BoxRight;
  // Boxes are given for Direction 0 and mirrored across the width for Direction 1 unless
  // BoxesUnmirrored is set. Width 32 with a box from 4 to 20 becomes 12 to 28.
  if (s.Direction == 1 && s.BoxesUnmirrored == 0) {
    left = s.Width - s.BoxRight;
    right = s.Width - s.BoxLeft;
  }
  return ShotBox{s.X + left, s.Y + s.BoxTop, s.X + right, s.Y + s.BoxBottom};
}

static bool HitsPlayer(const ShotSlot &s, const ShotBox &box) {
  const PlayerRecordData &p = PlayerRecord;
  // There is no hit while the player is outside PlayState 0 or already hurt, or while the shot
  // does no damage.
  if (p.PlayState != 0 || p.HurtFlag != 0 || s.Damage <= 0) return false;
  int x = (int)p.X, y = (int)p.Y;
  return TestRectsOverlap(x + p.BoxLeft, y + p.BoxTop, x + p.BoxRight, y + p.BoxBottom, box.Left, box.Top,
                          box.Right, box.Bottom);
}

// The first live cancelling player shot over the box, or -1.
static int FindCancellingShot(const ShotBox &box) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    const ShotSlot &p = PlayerShotTable[i];
    // Only live player shots with ErasesShots count, taken in slot order, so the lowest such slot
    // wins.
    if (p.FreeFlag != 0 || p.ErasesShots == 0) continue;
    ShotBox pb = WorldBoxOf(p);
    if (TestRectsOverlap(pb.Left, pb.Top, pb.Right, pb.Bottom, box.Left, box.Top, box.Right, box.Bottom)) return i;
  }
  return -1;
}

static void CancelShot(ShotSlot &s, int playerShot) {
  ShotSlot &p = PlayerShotTable[playerShot];
  // The player shot is used up unless it is Piercing with NoDeflect other than 1; a shot with
  // NoDeflect 1 is always used up.
  if (!(p.Piercing != 0 && p.NoDeflect != 1)) p.FreeFlag = 2;
  s.FreeFlag = 2;
  // Kinds 400 to 419 go as a group: cancelling one flags every live enemy shot of the same kind.
  if (s.Kind < 400 || s.Kind > 419) return;
  for (ShotSlot &other : EnemyShotTable) {
    if (other.FreeFlag == 0 && other.Kind == s.Kind) other.FreeFlag = 2;
  }
}

// ---- the frame -----------------------------------------------------------------

int UpdateShot(int shot, int kind, int offsetX, int offsetY) {
  ShotSlot &s = EnemyShotTable[shot];
  // Shots past set-up that are not Protected end when EventCounter is 1 or 49. Phase 0 shots
  // escape both this test and the off-screen test.
  if (s.Phase != 0 && (EventCounter == 1 || EventCounter == 49) && s.Protected == 0) {
    EndShot(s);
    return 0;
  }
  if (s.Phase != 0 && s.StaysOffScreen == 0 && IsOutsideLiveArea(s)) {
    EndShot(s);
    return 0;
  }
  // A shot held by the world stop skips its behaviour, movement and timer, but it is still tested
  // against the player and the cancellers below.
  if (!(IsHeldByWorldStop(s) && s.Phase != 0)) {
    if (RunShotBehaviour(shot, kind, offsetX, offsetY) == -1) return 0;
    // Frozen stops movement only; the timer still advances.
    if (s.Frozen == 0) MoveShot(shot);
    s.Timer++;
  }

  ShotBox box = WorldBoxOf(s);
  bool hit = HitsPlayer(s, box);
  // The fade veil opens on contact even when the shot is then cancelled and deals no damage.
  if (hit && s.SpecialHit) {
    FadeVeilOn = 1;
    FadeVeilClosing = 0;
  }
  // Cancelling is checked before damage, so a shot erased this frame never hurts the player.
  if (s.Piercing == 0 && s.Damage > 0) {
    int canceller = FindCancellingShot(box);
    if (canceller != -1) {
      CancelShot(s, canceller);
      return 0;
    }
  }
  if (hit) DamagePlayer(s.Damage);
  return 0;
}

int RunShotBehaviour(int shot, int kind, int offsetX, int offsetY) {
  ShotSlot &s = EnemyShotTable[shot];
  // This is set once, in the set-up frame: kinds 300 to 2999 keep moving during a world stop,
  // subject to IsHeldByWorldStop.
  if (s.Phase == 0 && s.Kind >= 300 && s.Kind < 3000) s.MovesInWorldStop = 1;
  bool owned = false;
  // All four functions share one owned flag, and whichever recognises the kind sets it. A -1 from
  // an earlier one skips the rest.
  if (UpdateCommonShots(shot, kind, offsetX, offsetY, &owned) == -1) return -1;
  if (UpdateBossShotsA(shot, kind, offsetX, offsetY, &owned) == -1) return -1;
  if (UpdateBossShotsB(shot, kind, offsetX, offsetY, &owned) == -1) return -1;
  if (UpdateAttachedShots(shot, kind, offsetX, offsetY, &owned) == -1) return -1;
  if (owned || s.Phase != 0) return 0;
  s.FreeFlag = 2;  // a kind that nothing sets up: freed at the frame's end
  return -1;
}

void ClearShots(int all) {
  for (ShotSlot &s : EnemyShotTable) {
    // Only live shots (FreeFlag 0) are flagged for the sweep; all 1 also takes the Protected ones.
    if (s.FreeFlag == 0 && s.KeepOnClear == 0 && (all == 1 || s.Protected == 0)) s.FreeFlag = 2;
  }
  for (HazardSlot &h : HazardTable) {
    // Hazards go straight to FreeFlag 1 and are free at once, not through the end-of-frame flag.
    if (h.FreeFlag == 0) h.FreeFlag = 1;
  }
}

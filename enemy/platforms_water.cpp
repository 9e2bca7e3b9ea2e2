// Solid blocks, riders, the patrol step and water.
#include "enemy/platforms_water.h"

#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// ---- the player and one solid block -----------------------------------------

struct Rect {
  int L, T, R, B;
};

static Rect PlayerBoxAt(int x, int y) { return {x + P.BoxLeft, y + P.BoxTop, x + P.BoxRight, y + P.BoxBottom}; }
static bool Overlaps(const Rect &a, const Rect &b) { return TestRectsOverlap(a.L, a.T, a.R, a.B, b.L, b.T, b.R, b.B); }
static int PlayerFeet() { return (int)P.Y + P.BoxBottom - 1; }

static int ClassifyPlayerBoxAt(int x, int y, int mode) {
  return ClassifyMapContact(-1, x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, mode);
}

static bool IsFreeForPlayer(int x, int y) {
  int c = ClassifyPlayerBoxAt(x, y, 2);
  return c == 0 || c == 3 || c == 4 || c == 10;
}

// A hard block still overlapping the player after the pushes: the player
// drops below it, is crushed, or is put on top of it.
static void ResolveHardOverlap(const EnemySlot &e, int top) {
  int px = (int)P.X, py = (int)P.Y;
  if (ClassifyPlayerBoxAt(px, py + 17, 0) == 0) {
    P.Y += 17;
  } else if (e.CrushesPlayer && py + P.BoxTop + Camera.Y >= 0 && PlayerFeet() + Camera.Y < 480) {
    if (!P.Invincible) P.Life = 0;
  } else {
    P.Y = e.Y + top - P.BoxBottom;
    if (P.MoveMode == MoveModeClimbing) StartPlayerFall();
  }
  P.SkipSlideProbe = 1;
}

// A soft block (or a timed block) moves the player out to the first free
// place: sideways first, then above or below.
static void ResolveSoftOverlap(const EnemySlot &e) {
  int px = (int)P.X, py = (int)P.Y;
  int leftX = e.X - P.BoxRight, rightX = e.X - P.BoxLeft + 32;
  bool leftFirst = px + P.Width / 2 < e.X + e.Width / 2 - 2;
  int first = leftFirst ? leftX : rightX, second = leftFirst ? rightX : leftX;
  P.SkipSlideProbe = 1;
  for (int target : {first, second}) {
    if (IsFreeForPlayer(target, py)) {
      ShiftPlayerX(target - px, 0);
      return;
    }
  }
  int topY = e.Y - P.BoxBottom, belowY = e.Y - P.BoxTop + 32;
  bool topFirst = py < e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
  for (int target : {topFirst ? topY : belowY, topFirst ? belowY : topY}) {
    if (IsFreeForPlayer(px, target)) {
      P.Y = target;
      return;
    }
  }
}

static void PushOverlappingPlayer(const EnemySlot &e, int oldY, double dx, double dy, const Rect &newBox, int top) {
  if (dy != 0 && (PlayerFeet() <= oldY + top || e.SpeedX == 0)) {
    StepPlayerVertically(dy, dx);
    P.CarryDoneY = 1;
  }
  PushPlayerHorizontally(dx, 0, 0, 1);
  P.CarryDoneX = 1;
  if (!Overlaps(PlayerBoxAt((int)P.X, (int)P.Y), newBox)) {
    P.SkipSlideProbe = 1;
    return;
  }
  bool timedBlock = e.TypeId >= 900000 && e.TypeId <= 999999;
  if (!e.SoftBlock && !timedBlock) ResolveHardOverlap(e, top);
  else ResolveSoftOverlap(e);
}

// A player standing on the block goes down with it and is carried sideways.
static void CarryStandingPlayer(const EnemySlot &e, double dx, double dy, int top) {
  if (dy > 0) {
    P.CarryDoneY = 1;
    int px = (int)P.X;
    int y0 = e.Flying ? (int)(P.Y + dy) : e.Y - P.Height + 1;
    for (int k = 0; k < dy; k++) {
      int c = ClassifyPlayerBoxAt(px, y0 - k, 0);
      if (c == 1 || c == 7 || c == 6 || c == 16 || c == -1) continue;
      if (c == 2) P.Life = 0;
      else if (c == 21) DamagePlayerByChip();
      else if (e.Flying) StepPlayerVertically(dy - k, 0);
      else StepPlayerVertically((e.Y - P.Height - k + top + 1) - P.Y, 0);
      break;
    }
  }
  if (P.SpeedX == 0 && (e.SpeedX >= 0.5 || e.SpeedX <= -0.5)) {
    PushPlayerHorizontally(dx, 0, 0, 0);
    P.CarryDoneX = 1;
  }
}

void PushPlayerBySolidBlock(int slot, int overlapping, int oldX, int oldY, double dx, double dy, int left,
                            int right, int top, int bottom) {
  const EnemySlot &e = EnemyTable[slot];
  if (overlapping) {
    bool stopped = WorldStopFlag && !e.MovesInWorldStop;
    if ((e.TopOnly && e.AttackPower > 0) || stopped) return;
    PushOverlappingPlayer(e, oldY, dx, dy, {e.X + left, e.Y + top, e.X + right, e.Y + bottom}, top);
    return;
  }
  if (P.MoveMode == MoveModeClimbing) return;
  // The strip is the pixel row at the box's bottom edge, just under the
  // feet: a player standing on the block (feet one row above its top)
  // touches it there.
  int px = (int)P.X;
  Rect feet = {px + P.BoxLeft, PlayerFeet() + 1, px + P.BoxRight, PlayerFeet() + 2};
  if (!Overlaps(feet, {oldX + left, oldY + top, oldX + right, oldY + bottom})) return;
  CarryStandingPlayer(e, dx, dy, top);
}

// ---- riders -------------------------------------------------------------------

// A position the map lets the rider take.
template <typename Rider>
static bool RiderAllowed(const Rider &r, int index, int x, int y, int tableKind) {
  return !IsBlockingContact(
      ClassifyMapContact(index, x, y, r.BoxLeft, r.BoxRight, r.BoxTop, r.BoxBottom + 1, tableKind, 0));
}

// Inside the moved platform: pushed vertically, then horizontally.
template <typename Rider>
static void PushRider(Rider &r, int index, int dx, int dy) {
  for (int k = 0; dy > 0 ? k < dy : k > dy; k += dy > 0 ? 1 : -1) {
    if (RiderAllowed(r, index, r.X, r.Y + dy - k, -1)) {
      r.PreciseY += dy - k;
      r.Y = (int)r.PreciseY;
      break;
    }
  }
  for (int k = 0; dx > 0 ? k < dx : k > dx; k += dx > 0 ? 1 : -1) {
    int probe = r.X + dx - k - (dx < 0 ? 1 : 0);
    if (RiderAllowed(r, index, probe, r.Y, -1)) {
      r.PreciseX += dx - k;
      r.X = (int)r.PreciseX;
      break;
    }
  }
}

// Standing on the platform: carried down with it and along.
template <typename Rider>
static void CarryRider(Rider &r, int index, const EnemySlot &platform, int dx, int dy, int verticalTableKind) {
  for (int k = 0; k < dy; k++) {
    if (RiderAllowed(r, index, r.X, r.Y + dy - k, verticalTableKind)) {
      if (platform.Flying) r.PreciseY += dy - k;
      else r.PreciseY = platform.PreciseY - r.Height + 1 - k;
      r.Y = (int)r.PreciseY;
      break;
    }
  }
  // Along: only the exact position moves; X follows at the rider's own move.
  for (int k = 0; dx > 0 ? k < dx : k > dx; k += dx > 0 ? 1 : -1) {
    if (RiderAllowed(r, index, r.X + dx - k, r.Y + dy, -1)) {
      r.PreciseX += dx - k;
      break;
    }
  }
}

template <typename Rider>
static void MoveRider(Rider &r, int index, const EnemySlot &platform, int oldX, int oldY, int dx, int dy,
                      const Rect &box, int verticalTableKind) {
  if (platform.TopOnly && r.Y + r.BoxBottom - 1 >= oldY + box.T) return;
  Rect rider = {r.X + r.BoxLeft, r.Y + r.BoxTop, r.X + r.BoxRight, r.Y + r.BoxBottom + 1};
  Rect now = {platform.X + box.L, platform.Y + box.T, platform.X + box.R, platform.Y + box.B};
  Rect before = {oldX + box.L, oldY + box.T, oldX + box.R, oldY + box.B};
  if (Overlaps(rider, now)) {
    PushRider(r, index, dx, dy);
  } else if (Overlaps(rider, before) && dy >= 0 && platform.SolidBlock) {
    CarryRider(r, index, platform, dx, dy, verticalTableKind);
  }
}

void CarryRiders(int platform, int count, int riderKind, int oldX, int oldY, double dx, double dy, int left,
                 int right, int top, int bottom) {
  const EnemySlot &p = EnemyTable[platform];
  const Rect box = {left, top, right, bottom};
  int idx = (int)dx, idy = (int)dy;
  for (int i = 0; i < count; i++) {
    if (riderKind == 0) {
      EnemySlot &r = EnemyTable[i];
      if (r.FreeFlag != 0 || i == platform || r.TypeId >= 200000 || !r.Carried) continue;
      MoveRider(r, i, p, oldX, oldY, idx, idy, box, -1);
    } else if (riderKind == 1 || riderKind == 2) {
      ShotSlot &r = riderKind == 1 ? PlayerShotTable[i] : EnemyShotTable[i];
      if (r.FreeFlag != 0 || !r.MapCollision) continue;
      MoveRider(r, i, p, oldX, oldY, idx, idy, box, 0);
    } else if (riderKind == 3) {
      ItemSlot &r = ItemTable[i];
      if (r.FreeFlag != 0) continue;
      MoveRider(r, i, p, oldX, oldY, idx, idy, box, 0);
    }
  }
}

// ---- the player's test against solid blocks -----------------------------------

int HitsSolidEnemy(int x, int y, int left, int right, int top, int bottom) {
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (!e.SolidBlock || e.HitPoints <= 0) continue;
    if (e.TopOnly && (P.UpsideDown || e.Y + e.BoxTop < PlayerFeet())) continue;
    int l = e.BoxLeft, r = e.BoxRight;
    if (e.Facing == 1) {
      l = e.Width - e.BoxRight;
      r = e.Width - e.BoxLeft;
    }
    if (TestRectsOverlap(x + left, y + top, x + right, y + bottom, e.X + l, e.Y + e.BoxTop, e.X + r,
                         e.Y + e.BoxBottom)) {
      return 1;
    }
  }
  return -1;
}

// ---- the patrol step -----------------------------------------------------------

static void EffectiveBox(const EnemySlot &e, int *left, int *right) {
  *left = e.BoxLeft;
  *right = e.BoxRight;
  if (e.Facing == 1 && !e.BoxesUnmirrored) {
    *left = e.Width - e.BoxRight;
    *right = e.Width - e.BoxLeft;
  }
}

// The wall test compares the box's contact with 1, 2, 21, 7 and 6 in turn;
// classifying an enemy's box changes nothing, so one classification serves
// every comparison.
static bool HitsWall(int slot, int x, int y, int left, int right) {
  const EnemySlot &e = EnemyTable[slot];
  int c = ClassifyMapContact(slot, x, y, left, right, e.BoxTop, e.BoxBottom, 0, 0);
  return c == 1 || c == 2 || c == 21 || c == 7 || c == 6;
}

// A floor ahead: the narrowed box meets something, and the full box meets
// no pit, no damage floor and no ladder side.
static bool HasFloorAhead(int slot, int x, int y, int left, int right) {
  const EnemySlot &e = EnemyTable[slot];
  if (ClassifyMapContact(slot, x, y, left + 1, right - 1, e.BoxTop, e.BoxBottom, 0, 0) == 0) return false;
  int c = ClassifyMapContact(slot, x, y, left, right, e.BoxTop, e.BoxBottom, 0, 0);
  return c != 2 && c != 21 && c != 3;
}

void PatrolWalk(int slot) {
  if (slot < 0 || slot >= EnemyTableSize) return;
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne && !e.Flying) return;
  int left, right;
  EffectiveBox(e, &left, &right);
  int down = e.Orientation == 2 ? -1 : 1;
  int step = e.SpeedX > 0 ? 1 : -1;
  bool zero = e.SpeedX == 0;
  bool clear = false;
  for (int i = 0; !zero && (step > 0 ? i < e.SpeedX : i > e.SpeedX); i += step) {
    if (!HitsWall(slot, e.X + (int)e.SpeedX - i, e.Y, left, right)) {
      e.SpeedX -= i;
      clear = true;
      break;
    }
  }
  bool floor = false;
  if (clear && !e.Flying) {
    int ahead = step > 0 ? right - left : -(right - left);
    for (int i = 0; step > 0 ? i < e.SpeedX : i > e.SpeedX; i += step) {
      if (HasFloorAhead(slot, e.X + (int)e.SpeedX - i + ahead, e.Y + down, left, right)) {
        e.SpeedX -= i;
        floor = true;
        break;
      }
    }
  }
  if (zero || !clear || (!floor && !e.Flying)) {
    e.SpeedX = -e.SpeedX;
    e.Facing = 1 - e.Facing;
  }
}

// ---- water ---------------------------------------------------------------------

static int MediumOfStrip(const EnemySlot &e, int top, int bottom) {
  return GetMediumAtBoxCentre(e.X, e.Y, e.BoxLeft, e.BoxRight, top, bottom, 1, 0, 0);
}

void UpdateEnemyWater(int slot, int quiet) {
  if (slot < 0 || slot >= EnemyTableSize) return;
  EnemySlot &e = EnemyTable[slot];
  if (e.IgnoresWater) return;
  if (e.Y + e.BoxTop + Camera.Y < 0 || e.Y + e.BoxBottom + Camera.Y > 480) return;
  if (e.Gravity == 0.65) {
    bool water = MediumOfStrip(e, e.BoxBottom - 1, e.BoxBottom) == 9 || MediumOfStrip(e, e.BoxTop, e.BoxTop + 1) == 9;
    if (!water) return;
    SplashEnemy(slot, e.SpeedY, 1, quiet);
    if (!e.Flying && e.SpeedY > 10) e.SpeedY = 10;
    e.Gravity = 0.23;
  } else {
    bool air = MediumOfStrip(e, e.BoxTop, e.BoxTop + 1) == 0 && MediumOfStrip(e, e.BoxBottom - 1, e.BoxBottom) == 0;
    if (!air) return;
    SplashEnemy(slot, e.SpeedY, 0, quiet);
    e.Gravity = 0.65;
  }
}

void SplashEnemy(int slot, double speedY, int entering, int quiet) {
  if (slot < 0 || slot >= EnemyTableSize) return;
  const EnemySlot &e = EnemyTable[slot];
  if (quiet == 1 || e.Flying) return;
  int row;
  if (speedY == 0) row = e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
  else if ((entering && speedY > 0) || (!entering && speedY < 0)) row = e.BoxBottom + 8;
  else row = e.BoxTop + 32;
  SpawnEffect(35, 50, e.X + e.Width / 2, e.Y + row, e.BoxRight - e.BoxLeft);
  PlaySoundAtEnemy(StageSound("water.wav"), slot, -1.0f, -1);
}

// ---- electrified water ---------------------------------------------------------

// A cell the fill may step to: inside the map, not above the view (such a
// cell reads the view's first row, which the fill never changes), holding the
// medium being replaced, and changed fewer than three times by this fill. A
// cell that reads as the medium again after its change (a ladder between
// water cells) is changed again, as the spreading rule says; without
// StageAllWater no cell passes the test more than twice (plus the untested
// change of the start cell), while with StageAllWater a non-water cell would
// read as water after every change and the fill would never end.
struct FillState {
  int Medium, Delta;
  std::vector<uint8_t> Changes;  // per cell of the map
};

static bool IsFillTarget(const FillState &f, int row, int column) {
  if (IsCellInMap(row, column) != 0) return false;
  if (row * 32 + Camera.Y <= 0 && row != -(Camera.Y / 32)) return false;
  if (f.Changes[(std::size_t)row * StageMap.Width + column] >= 3) return false;
  return ProbeMedium(row, column, 0, 0, 1) == f.Medium;
}

static void ChangeCell(FillState &f, int row, int column) {
  SetAttributeCell(row, column, GetAttributeCell(row, column) + f.Delta);
  if (IsCellInMap(row, column) == 0) f.Changes[(std::size_t)row * StageMap.Width + column]++;
}

// Depth first over the cells above, right and below, then on to the left
// neighbour, exactly as a recursive fill would visit them, on an explicit
// stack so that no map can exhaust the call stack. The start cell is changed
// without being tested.
static void FillWater(int column, int row, int medium, int delta) {
  if (StageMap.Width <= 0 || StageMap.Height <= 0) return;
  struct Visit {
    int Column, Row, Step;
  };
  FillState f = {medium, delta, std::vector<uint8_t>((std::size_t)StageMap.Width * StageMap.Height, 0)};
  std::vector<Visit> stack;
  ChangeCell(f, row, column);
  stack.push_back({column, row, 0});
  while (!stack.empty()) {
    Visit &v = stack.back();
    int c = v.Column, r = v.Row, step = v.Step;
    v.Step = step + 1;
    int nc = c, nr = r;
    if (step == 0) nr = r - 1;
    else if (step == 1) nc = c + 1;
    else if (step == 2) nr = r + 1;
    if (step < 3) {
      if (IsFillTarget(f, nr, nc)) {
        ChangeCell(f, nr, nc);
        stack.push_back({nc, nr, 0});
      }
      continue;
    }
    if (IsFillTarget(f, r, c - 1)) {
      ChangeCell(f, r, c - 1);
      v = {c - 1, r, 0};
    } else {
      stack.pop_back();
    }
  }
}

void ElectrifyWaterChips(int column, int row) { FillWater(column, row, 9, 1000); }
void DischargeWaterChips(int column, int row) { FillWater(column, row, 1009, -1000); }

// The shot and hazard tables, their slot resets and the set-up, tests and
// water test that player and enemy shots share.
#include "shots/shot_slot.h"

#include <cstring>

#include "shots/effect.h"
#include "stage/geometry.h"
#include "stage/player.h"

// The tables are zero-initialised at start-up; single slots are then reset by ResetShot and
// ResetHazard.
ShotSlot EnemyShotTable[EnemyShotTableSize] = {};
ShotSlot PlayerShotTable[PlayerShotTableSize] = {};
HazardSlot HazardTable[HazardTableSize] = {};

void ResetShot(int slot) {
  ShotSlot &s = EnemyShotTable[slot];
  // The precise position restarts from the integer one, so any fraction left by the slot's
  // previous shot is dropped.
  s.PreciseX = s.X;
  s.PreciseY = s.Y;
  s.SpeedX = 0;
  s.SpeedY = 0;
  s.Frame = 0;
  s.Row = 0;
  s.Variant = 0;
  s.Timer = 0;
  std::memset(s.HistoryX, 0, sizeof s.HistoryX);
  std::memset(s.HistoryY, 0, sizeof s.HistoryY);
  // The index starts at 0 here, while ResetShotHistory puts it at 19.
  s.HistoryIndex = 0;
  s.Angle = 0;
  s.HistoryReadIndex = 0;
  s.Orientation = 0;
  s.Damage = 0;
  s.SpriteTable = nullptr;
  s.Bounces = 0;
  s.DrawLayer = 15;
  s.BoxesUnmirrored = 0;
  s.SpriteUnmirrored = 0;
  s.PartialDraw = 0;
  s.StaysOffScreen = 0;
  s.MovesInWorldStop = 0;
  s.Hidden = 0;
  s.FullScreen = 0;
  s.DrawKind = 0;
  s.BlendMode = 0;
  s.Alpha = 0;
  s.StopsWorld = 0;
  s.SpecialHit = 0;
  s.NoDeflect = 0;
  s.Piercing = 0;
  s.ErasesShots = 0;
  s.FacingReversed = 0;
  s.Detonator = 0;
  s.KeepOnClear = 0;
  s.Frozen = 0;
  s.DrawOffsetX = 0;
  s.DrawOffsetY = 0;
  s.CollisionMode = 0;
  s.Protected = 0;
  s.TintOn = 0;
  s.ColourR = 1.0f;
  s.ColourG = 1.0f;
  s.ColourB = 1.0f;
  // This must be exactly 0.65, because UpdateShotSlotWater takes its out-of-water branch only on
  // an exact match; any other default would make a fresh shot look already submerged.
  s.Gravity = 0.65;
  s.UpdateGroup = 5;
  s.TiltA = 0;
  s.TiltB = 0;
  s.TiltC = 0;
  s.HitOnce = 0;
  s.HitGroup = 0;
  s.NoGaugeCover = 0;
}

void ResetHazard(int slot) {
  HazardSlot &h = HazardTable[slot];
  h.Timer = 0;
  h.Graphic = nullptr;
  h.Row = 0;
  h.Frame = 0;
  h.DrawLayer = 15;
  h.SpriteUnmirrored = 0;
}

// ---- shared by player and enemy shots -------------------------------------------

void FillShotSetup(ShotSlot &s, const ShotInit &init) {
  s.SpeedY = init.Vy;
  s.BoxLeft = init.Box.Left;
  s.BoxRight = init.Box.Right;
  s.BoxTop = init.Box.Top;
  s.BoxBottom = init.Box.Bottom;
  s.Damage = init.Damage;
  s.SpriteTable = init.SpriteTable;
  s.MapCollision = (uint8_t)init.MapCollision;
  // Every new shot starts with InAir 1.
  s.InAir = 1;
  s.Width = init.Width;
  s.Height = init.Height;
  s.NoGravity = (uint8_t)init.NoGravity;
}

int TestShotBoxesOverlap(const ShotSlot &a, const ShotSlot &b) {
  return TestRectsOverlap(a.X + a.BoxLeft, a.Y + a.BoxTop, a.X + a.BoxRight, a.Y + a.BoxBottom, b.X + b.BoxLeft,
                          b.Y + b.BoxTop, b.X + b.BoxRight, b.Y + b.BoxBottom);
}

int IsShotSlotOffScreen(const ShotSlot &s) {
  // Screen coordinates are world coordinates plus Camera on a 640 by 480 view; a shot whose right
  // edge sits exactly at screen x 0 already counts as off.
  return s.X + s.Width + Camera.X <= 0 || s.X + Camera.X >= 640 || s.Y + s.Height + Camera.Y <= 0 ||
         s.Y + Camera.Y >= 480;
}

static int ProbeShotStrip(const ShotSlot &s, int top, int bottom) {
  return GetMediumAtBoxCentre(s.X, s.Y, s.BoxLeft, s.BoxRight, top, bottom, 1, 0, 0);
}

void UpdateShotSlotWater(ShotSlot &s, int slot, int quiet, void (*splash)(int, double, int, int)) {
  // Shots without gravity never take the water test.
  if (s.NoGravity) return;
  // If the box reaches above or below the screen, the test is skipped and the water state stays as
  // it was.
  if (s.Y + s.BoxTop + Camera.Y < 0 || s.Y + s.BoxBottom + Camera.Y > 480) return;
  if (s.Gravity == 0.65) {
    // Out of water, a reading of medium 9 in either the bottom or the top row of the box counts as
    // entering.
    int water = ProbeShotStrip(s, s.BoxBottom - 1, s.BoxBottom) == 9;
    if (!water) water = ProbeShotStrip(s, s.BoxTop, s.BoxTop + 1) == 9;
    if (!water) return;
    splash(slot, s.SpeedY, 1, quiet);
    if (s.SpeedY > 10.0) s.SpeedY = 10.0;
    s.Gravity = 0.23;
    return;
  }
  // In water, leaving needs both the top and the bottom row of the box to read medium 0.
  if (ProbeShotStrip(s, s.BoxTop, s.BoxTop + 1) != 0) return;
  if (ProbeShotStrip(s, s.BoxBottom - 1, s.BoxBottom) != 0) return;
  splash(slot, s.SpeedY, 0, quiet);
  s.Gravity = 0.65;
}

void SpawnShotSlotSplashEffect(const ShotSlot &s, double speedY, int entering) {
  int offset;
  // At speed 0 the splash sits at the box's middle row. A shot moving down into water or up out of
  // it splashes 8 below its box bottom, and the other cases splash 32 below its box top.
  if (speedY == 0) {
    offset = s.BoxTop + (s.BoxBottom - s.BoxTop) / 2;
  } else if ((entering && speedY > 0) || (!entering && speedY < 0)) {
    offset = s.BoxBottom + 8;
  } else {
    offset = s.BoxTop + 32;
  }
  // The last argument is the hit box's width.
  SpawnEffect(35, 50, s.X + s.Width / 2, s.Y + offset, s.BoxRight - s.BoxLeft);
}

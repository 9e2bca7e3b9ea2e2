// The shot and hazard tables and their slot resets.
#include "shots/shot_slot.h"

#include <cstring>

ShotSlot EnemyShotTable[EnemyShotTableSize] = {};
ShotSlot PlayerShotTable[PlayerShotTableSize] = {};
HazardSlot HazardTable[HazardTableSize] = {};

void ResetShot(int slot) {
  ShotSlot &s = EnemyShotTable[slot];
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

// The shot record shared by the enemy-shot table (500 slots) and the
// player-shot table (200 slots), and the hazard record (1000 slots), with
// their slot resets.
#pragma once
#include <cstdint>

struct ShotSlot {
  int32_t X, Y;              // top-left of the sprite cell, world pixels
  int32_t Direction;         // 1 right, 0 left
  double PreciseX, PreciseY;
  double SpeedX, SpeedY;
  int32_t Frame, Row;        // sprite cell column and row
  uint8_t InAir;
  int32_t FreeFlag;          // 0 in use, 1 free, 2 flagged for removal
  int32_t BoxLeft, BoxRight, BoxTop, BoxBottom;  // right and bottom exclusive
  int32_t Width, Height;
  int32_t Variant;
  int32_t Timer;             // frames since the shot (or its phase) began
  int32_t Owner;
  int32_t HistoryX[20], HistoryY[20];
  int32_t HistoryIndex;
  float Angle;               // radians
  float OrbitRadius;
  int32_t CellWidth, CellHeight;  // -1 = whole picture
  int32_t HistoryReadIndex;
  int32_t Phase;             // 0 = not yet set up
  double HomingSpeed;
  int32_t Orientation;       // 2 upside down
  int32_t Kind;
  int32_t Damage;
  int *SpriteTable;          // graphic handle variable; null = not drawn
  uint8_t MapCollision, NoGravity, Bounces;
  int32_t DrawLayer;         // 15 by default
  uint8_t BoxesUnmirrored, SpriteUnmirrored, PartialDraw, StaysOffScreen, MovesInWorldStop, Hidden, FullScreen;
  int32_t DrawKind, BlendMode;
  float Alpha;
  uint8_t StopsWorld, SpecialHit, NoDeflect, Piercing, ErasesShots, FacingReversed, Detonator, KeepOnClear, Frozen;
  int32_t DrawOffsetX, DrawOffsetY, CollisionMode;
  uint8_t Protected, TintOn;
  float ColourR, ColourG, ColourB;
  double Gravity;            // 0.65 by default
  int32_t UpdateGroup;       // 5 by default
  float TiltA, TiltB, TiltC;
  uint8_t HitOnce;
  int32_t HistoryOffsetX[20], HistoryOffsetY[20], HistoryFrame[20], HistoryPose[20], HistoryFacing[20];
  int32_t HitGroup;
  uint8_t NoGaugeCover;
};

enum : int { EnemyShotTableSize = 500, PlayerShotTableSize = 200 };
extern ShotSlot EnemyShotTable[EnemyShotTableSize];
extern ShotSlot PlayerShotTable[PlayerShotTableSize];

// One enemy-shot slot back to its defaults (position, direction, box, size,
// owner, phase, kind and the in-use flag are kept).
void ResetShot(int slot);

struct HazardSlot {
  int32_t FreeFlag;          // 0 in use, 1 free (freed at once, never flagged)
  int32_t Timer;
  int32_t Kind;              // 90000 horizontal, 80000 vertical segment
  int32_t Phase;
  int32_t X, Y;
  int32_t Width, Height;
  int32_t BoxLeft, BoxRight, BoxTop, BoxBottom;
  int32_t Damage;
  int *Graphic;              // graphic handle variable
  int32_t Row, Frame;
  int32_t Param;             // 1 = facing right
  int32_t DrawLayer;
  uint8_t SpriteUnmirrored;
};

enum : int { HazardTableSize = 1000 };
extern HazardSlot HazardTable[HazardTableSize];

void ResetHazard(int slot);

// ---- shared by player and enemy shots -------------------------------------------
// A shot's hit box in its cell (right and bottom exclusive).
struct ShotHitBox {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The first-phase set-up of a shot, as InitShot, InitShotRaw and
// InitPlayerShot take it: the speed (Vx signed by the direction but in
// InitShotRaw), the cell's size, the hit box, the damage, the picture, map
// collision and gravity. Centred 1 (most shots) makes the spawn point the
// cell's centre. Filled by name at the call:
//   InitShot(shot, {.Vx = 6, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = 3});
struct ShotInit {
  int Centred = 1;
  double Vx = 0, Vy = 0;
  int Width = 0, Height = 0;
  ShotHitBox Box = {};
  int Damage = 0;
  int *SpriteTable = nullptr;  // null: not drawn
  int MapCollision = 0;
  int NoGravity = 1;
};

// A new shot's first-phase fields: SpeedY, box, damage, picture, map
// collision, InAir 1, size and NoGravity (not SpeedX, nor the centring).
void FillShotSetup(ShotSlot &s, const ShotInit &init);
// The ShotInit part of a set-up record that places the shot as well (its
// speed, size, box, damage, picture, map collision and gravity).
template <class Placed>
ShotInit ShotInitOf(const Placed &p) {
  return {.Vx = p.Vx, .Vy = p.Vy, .Width = p.Width, .Height = p.Height, .Box = p.Box, .Damage = p.Damage,
          .SpriteTable = p.SpriteTable, .MapCollision = p.MapCollision, .NoGravity = p.NoGravity};
}
int TestShotBoxesOverlap(const ShotSlot &a, const ShotSlot &b);
int IsShotSlotOffScreen(const ShotSlot &s);
// The water test of shot `slot` (its record s): entering water splashes,
// caps SpeedY at 10 and sets Gravity 0.23; leaving splashes and sets 0.65.
// `splash` is the table's own splash (it plays that table's sound).
void UpdateShotSlotWater(ShotSlot &s, int slot, int quiet, void (*splash)(int, double, int, int));
// The splash effect of a shot crossing the water line (no sound).
void SpawnShotSlotSplashEffect(const ShotSlot &s, double speedY, int entering);

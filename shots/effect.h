// The effect table: 1000 particle and short-animation slots, started by
// SpawnEffect with a kind, a count, a point and a parameter.
#pragma once
#include <cstdint>

struct EffectSlot {
  int32_t Kind;              // EffectKind
  int *Graphic;              // graphic handle variable; null = not drawn
  int32_t X, Y;              // spawn point / top-left, world pixels
  int32_t Width, Height;
  int32_t CellWidth, CellHeight;  // -1 = whole picture
  double SpeedX, SpeedY;
  double PreciseX, PreciseY;
  int32_t Facing;            // 1 = right (mirrors the picture)
  int32_t Frame, Row;
  int32_t Timer;
  int32_t Phase;             // 0 = not yet set up
  int32_t FreeFlag;          // 0 in use, 1 free, 2 flagged for removal
  float Angle;
  float Alpha;
  int32_t BlendMode;         // 9999 = drawn twice
  int32_t SecondHalf;        // 1 for the second half of a batch; some kinds count with it
  int32_t Param;
  int32_t DrawKind;
  uint8_t SurvivesEvent;
  int32_t DrawLayer;
  uint8_t FreezeInBossStop, FreezeInWorldStop;
  uint8_t NoGravity;
  uint8_t Hidden;
  uint8_t SpriteUnmirrored;
  float AuxFloat;
  int32_t AuxA, AuxB;
  uint8_t NoMove;
  int32_t Orientation;       // 2 = upside down
  float TiltA, TiltB, TiltC;
  uint8_t TintOn;
  float TintR, TintG, TintB;
};

enum : int { EffectTableSize = 1000 };
extern EffectSlot EffectTable[EffectTableSize];

// Fills the first count slots (at least one) whose FreeFlag is not 0, free or
// flagged this frame alike. Returns the last index filled, or 1000 when the
// table ran out first: 1000 is no slot and must never be used as an index.
int SpawnEffect(int kind, int count, int x, int y, int param);
void ResetEffect(int slot);
// Floor-wind effects (kind 74) on the view's floor cells, 20 % of the calls.
void SpawnFloorEffects(int param);

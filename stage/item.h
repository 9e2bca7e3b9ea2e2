// The item table: pickups placed from the map or dropped by enemies.
#pragma once
#include <cstdint>

struct ItemSlot {
  int32_t X, Y;            // top-left of the sprite, world pixels
  int32_t Frame;
  int32_t FreeFlag;        // 0 in use, 1 free
  int32_t BoxLeft, BoxRight, BoxTop, BoxBottom;
  int32_t Width, Height;
  int32_t Lifetime;        // frames since set-up; 0 = not set up yet
  int32_t SpawnCell;       // row * 10000 + column of the placing cell; 0 for dropped items
  int32_t Active;          // 1 while it takes part; 0 once collected
  double SpeedX, SpeedY;
  double PreciseX, PreciseY;
  double Gravity;          // 0.65 in air, 0.23 in water
  int32_t State;           // 1 waiting, 2 collected
  int32_t StepCounter;
  int32_t Kind;            // ItemKind
  int *Picture;            // graphic handle variable of the sprite sheet
  int32_t Row;
  uint8_t Floating;
  uint8_t FromWideWindow;
  uint8_t Hidden;
};

enum : int { ItemTableSize = 200 };
extern ItemSlot ItemTable[ItemTableSize];

// Non-zero while a collected item refills a gauge.
extern int32_t RefillPause;

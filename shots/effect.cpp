// The effect table, the effect spawner and the floor-wind burst.
#include "shots/effect.h"

#include "frame/random.h"
#include "stage/map.h"
#include "stage/player.h"

EffectSlot EffectTable[EffectTableSize] = {};

// Free slots have a nonzero FreeFlag. It claims up to count of them (at least one) and marks those
// from count / 2 on as SecondHalf; count 4 gives two of each, and count 0 or 1 marks its one slot.
// It returns the last slot claimed, or EffectTableSize when not all could be placed, even though
// the slots it did claim stay in use.
int SpawnEffect(int kind, int count, int x, int y, int param) {
  int wanted = count > 0 ? count : 1;
  int filled = 0;
  int last = EffectTableSize;
  for (int i = 0; i < EffectTableSize && filled < wanted; i++) {
    EffectSlot &e = EffectTable[i];
    if (e.FreeFlag == 0) continue;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Param = param;
    e.Phase = 0;
    e.FreeFlag = 0;
    e.SecondHalf = filled >= count / 2 ? 1 : 0;
    filled++;
    last = i;
  }
  return filled < wanted ? EffectTableSize : last;
}

// PreciseX and PreciseY are copied from X and Y, so the position must be set before this runs.
void ResetEffect(int slot) {
  EffectSlot &e = EffectTable[slot];
  e.Graphic = nullptr;
  e.Width = 0;
  e.Height = 0;
  e.CellWidth = 0;
  e.CellHeight = 0;
  e.SpeedX = 0;
  e.SpeedY = 0;
  e.PreciseX = e.X;
  e.PreciseY = e.Y;
  e.Facing = 0;
  e.Frame = 0;
  e.Row = 0;
  e.Timer = 0;
  e.Angle = 0;
  e.Alpha = 0;
  e.BlendMode = 0;
  e.DrawKind = 1;
  e.SurvivesEvent = 0;
  e.DrawLayer = 15;
  e.FreezeInBossStop = 0;
  e.FreezeInWorldStop = 0;
  e.NoGravity = 1;
  e.Hidden = 0;
  e.SpriteUnmirrored = 0;
  e.AuxFloat = 0;
  e.AuxA = 0;
  e.AuxB = 0;
  e.NoMove = 0;
  e.Orientation = 0;
  e.TiltA = 0;
  e.TiltB = 0;
  e.TiltC = 0;
  e.TintOn = 0;
  e.TintR = 1.0f;
  e.TintG = 1.0f;
  e.TintB = 1.0f;
}

void SpawnFloorEffects(int param) {
  // About one call in five does anything. Each of the 17 by 22 tiles in view is mapped to a map
  // tile through the camera. A tile whose own and upper attributes are 0 and whose lower attribute
  // is neither 0 nor 5 gets effect 74 at its centre with a 10% chance; for example, row 3, column
  // 5 gives (176, 112).
  int chance = GetRandom(100);
  if (chance < 80) return;
  for (int i = 0; i < 17; i++) {
    int row = i - Camera.Y / 32;
    for (int j = 0; j < 22; j++) {
      int column = j - (int)Camera.X / 32;
      if (GetNormalisedAttribute(row, column) != 0 || GetNormalisedAttribute(row - 1, column) != 0) continue;
      int below = GetNormalisedAttribute(row + 1, column);
      if (below == 0 || below == 5) continue;
      int draw = GetRandom(100);
      if (draw < 10) SpawnEffect(74, 1, column * 32 + 16, row * 32 + 16, param);
    }
  }
}

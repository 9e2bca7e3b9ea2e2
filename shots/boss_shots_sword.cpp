// The sword boss's shots (kinds 600-623) in the stage bosses' shot function:
// the pulsing blades its slashes throw (600, 610-612) and the screen-wide
// blade lines of its pinch jump (620-623).
#include "frame/registry.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

// Picks the blade's flight by kind: 611 flies diagonally up, 612 straight up, and 600 or 610
// level. Angle is set so the sprite points along that path, with Direction 0 taken as the
// left-facing case. Each hit box is a strip across the line of flight; for example, 612 moving up
// spans x 8 to 92 but only y 32 to 64. Kind 600 hits for 4, the others for 5.
static void SetUpBlade(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  int *picture = &GfxS600;
  int left = s.Direction == 0;
  switch (kind) {
    case 611:
      InitShot(shot, {.Vx = 4.5, .Vy = -4.5, .Width = 96, .Height = 96, .Box = {32, 64, 32, 64}, .Damage = 5,
                      .SpriteTable = picture});
      s.Angle = (float)(left ? 5 * Pi / 4 : 7 * Pi / 4);
      break;
    case 612:
      InitShot(shot, {.Vy = -7, .Width = 96, .Height = 96, .Box = {8, 92, 32, 64}, .Damage = 5,
                      .SpriteTable = picture});
      s.Angle = (float)(3 * Pi / 2);
      break;
    default:
      InitShot(shot, {.Vx = 7, .Width = 96, .Height = 96, .Box = {32, 64, 8, 92}, .Damage = kind == 600 ? 4 : 5,
                      .SpriteTable = picture});
      s.Angle = (float)(left ? Pi : 0);
      break;
  }
}

// Kind 620 is a 640-wide line moving sideways at 40 per frame, and 622 is a 640-tall line moving
// vertically at 40. Kinds 621 and 623 are a 444 px sprite whose box is only the 12 px square at
// its centre; 623 differs from 621 by climbing instead of falling and by a reversed facing.
static void SetUpBladeLine(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  switch (kind) {
    case 620:
      InitShot(shot, {.Vx = 40, .Width = 640, .Height = 32, .Box = {100, 540, 4, 28}, .Damage = 8,
                      .SpriteTable = &GfxS620});
      s.CellWidth = 64;
      s.CellHeight = 32;
      s.SpriteUnmirrored = 1;
      break;
    case 622:
      InitShot(shot, {.Vy = 40, .Width = 32, .Height = 640, .Box = {4, 28, 100, 500}, .Damage = 8,
                      .SpriteTable = StagePicture("shot/s622.bmp")});
      s.CellWidth = 32;
      s.CellHeight = 64;
      s.SpriteUnmirrored = 1;
      break;
    default:  // 621, 623
      InitShot(shot, {.Vx = 25, .Vy = kind == 621 ? 25.0 : -25.0, .Width = 444, .Height = 444,
                      .Box = {216, 228, 216, 228}, .Damage = 8, .SpriteTable = StagePicture("shot/s621.bmp")});
      s.CellWidth = 128;
      s.CellHeight = 128;
      if (kind == 623) s.FacingReversed = 1;
      break;
  }
}

// Between opacity 0.5 and 1.0 in ten-frame cycles.
static void Pulse(ShotSlot &s) {
  // Five frames falling by 0.1, then five rising. The clamps absorb float drift, so from 1.0 the
  // alpha reaches 0.5 after five frames and returns to 1.0 after the next five.
  if (s.Timer % 10 < 5) {
    s.Alpha -= 0.1;
    if (s.Alpha < 0.5f) s.Alpha = 0.5f;
  } else {
    s.Alpha += 0.1;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
  }
}

// For kinds it does not own, returns 0 and leaves *result untouched so the caller can try another
// boss. For its own kinds *result is always 0 and the return is 1. Phase 0 does the one-time setup
// and moves to phase 1; after that blades only pulse, and lines need no per-frame work here.
int UpdateSwordBossShots(int shot, int kind, int *result) {
  bool blade = kind == 600 || (kind >= 610 && kind <= 612);
  bool line = kind >= 620 && kind <= 623;
  if (!blade && !line) return 0;
  *result = 0;
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    if (blade) {
      SetShotBlend(shot, 3, 2, 1.0f);
      s.SpriteUnmirrored = 1;
      s.DrawLayer = 14;
      SetUpBlade(shot, kind);
    } else {
      SetShotBlend(shot, 2, 2, 1.0f);
      SetUpBladeLine(shot, kind);
    }
    SetShotPhase(shot, 1);
    return 1;
  }
  if (blade) Pulse(s);
  return 1;
}

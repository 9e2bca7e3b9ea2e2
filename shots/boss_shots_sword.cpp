// The sword boss's shots (kinds 600-623) in the stage bosses' shot function:
// the pulsing blades its slashes throw (600, 610-612) and the screen-wide
// blade lines of its pinch jump (620-623).
#include "frame/registry.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

static void SetUpBlade(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  int *picture = &GfxS600;
  int left = s.Direction == 0;
  switch (kind) {
    case 611:
      InitShot(shot, 1, 4.5, -4.5, 96, 96, 32, 64, 32, 64, 5, picture, 0, 1);
      s.Angle = (float)(left ? 5 * Pi / 4 : 7 * Pi / 4);
      break;
    case 612:
      InitShot(shot, 1, 0, -7, 96, 96, 8, 92, 32, 64, 5, picture, 0, 1);
      s.Angle = (float)(3 * Pi / 2);
      break;
    default:
      InitShot(shot, 1, 7, 0, 96, 96, 32, 64, 8, 92, kind == 600 ? 4 : 5, picture, 0, 1);
      s.Angle = (float)(left ? Pi : 0);
      break;
  }
}

static void SetUpBladeLine(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  switch (kind) {
    case 620:
      InitShot(shot, 1, 40, 0, 640, 32, 100, 540, 4, 28, 8, &GfxS620, 0, 1);
      s.CellWidth = 64;
      s.CellHeight = 32;
      s.SpriteUnmirrored = 1;
      break;
    case 622:
      InitShot(shot, 1, 0, 40, 32, 640, 4, 28, 100, 500, 8, StagePicture("shot/s622.bmp"), 0, 1);
      s.CellWidth = 32;
      s.CellHeight = 64;
      s.SpriteUnmirrored = 1;
      break;
    default:  // 621, 623
      InitShot(shot, 1, 25, kind == 621 ? 25 : -25, 444, 444, 216, 228, 216, 228, 8, StagePicture("shot/s621.bmp"),
               0, 1);
      s.CellWidth = 128;
      s.CellHeight = 128;
      if (kind == 623) s.FacingReversed = 1;
      break;
  }
}

// Between opacity 0.5 and 1.0 in ten-frame cycles.
static void Pulse(ShotSlot &s) {
  if (s.Timer % 10 < 5) {
    s.Alpha -= 0.1;
    if (s.Alpha < 0.5f) s.Alpha = 0.5f;
  } else {
    s.Alpha += 0.1;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
  }
}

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

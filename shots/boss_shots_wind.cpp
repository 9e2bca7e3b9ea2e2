// The wind boss's shots (kinds 800 and 801) in the stage bosses' shot
// function: the storm that covers the whole view and hurts for its first
// 61 frames (800), and the delayed shot of its push wind (801).
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// A FullScreen shot re-placed at the view origin every frame, with a piercing 640 by 480 box.
// Alpha climbs by 0.025 per frame to 0.5, reaching it around Timer 20. From Timer 61 the storm no
// longer hurts. After Timer 120 it fades by 0.025 per frame; once alpha falls below 0, the falling
// particles stop and the shot ends.
static int Storm(int shot) {  // 800
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 16, .Height = 16, .Box = {0, 640, 0, 480}, .Damage = 6,
                    .SpriteTable = &GfxFade});
    PlaceShotAtViewOrigin(shot);
    s.BoxesUnmirrored = 1;
    s.StaysOffScreen = 1;
    s.FullScreen = 1;
    s.DrawLayer = 14;
    SetShotBlend(shot, 1, 1, 0.025f);
    BossParticlesOn = 1;
    StartFallingParticles();
    SetShotPhase(shot, 1);
    s.Piercing = 1;
    return 0;
  }
  PlaceShotAtViewOrigin(shot);
  if (s.Timer <= 60) {
    s.Alpha += 0.025;
    if (s.Alpha > 0.5f) s.Alpha = 0.5f;
  }
  if (s.Timer > 60) s.Damage = 0;
  if (s.Timer > 120) {
    s.Alpha -= 0.025;
    if (s.Alpha < 0) {
      s.Alpha = 0;
      StopFallingParticles();
      return EndShot(s);
    }
  }
  return 0;
}

// Phase 1 is a harmless marker, shown with effect 55 at its spot, that waits 30 frames. On the
// first frame past 30 it re-initialises as a real shot moving at 6 with damage 3 and plays its
// sound. In phase 2 it animates and spawns effect 54 at its centre on about one frame in ten.
static int DelayedShot(int shot) {  // 801
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 32, .Height = 32, .Box = {4, 28, 12, 20}});
    SetShotPhase(shot, 1);
    SpawnEffect(55, 1, s.X, s.Y, 0);
    return 0;
  }
  if (s.Phase == 1) {
    if (s.Timer <= 30) return 0;
    SetShotPhase(shot, 2);
    PlaySoundAtEnemyShot(StageSound("liebea_shot.wav"), shot, -1.0f, -1);
    InitShot(shot, {.Vx = 6, .Width = 32, .Height = 32, .Box = {4, 28, 12, 20}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s801.bmp")});
    return 0;
  }
  SetShotFrameLoop(shot, 2, 3, 0);
  if (GetRandom(100) < 10) SpawnEffect(54, 1, s.X + s.Width / 2, s.Y + s.Height / 2, 0);
  return 0;
}

// Returns 0 for other kinds, leaving *result untouched.
int UpdateWindBossShots(int shot, int kind, int *result) {
  if (kind == 800) *result = Storm(shot);
  else if (kind == 801) *result = DelayedShot(shot);
  else return 0;
  return 1;
}

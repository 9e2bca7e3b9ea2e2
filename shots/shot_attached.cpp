// Shots bound to an enemy slot: the wings and the glowing square of the wing
// weapons' companions (130, 131, 132) and a beaten boss's silhouette (1099).
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"
#include "stage/player.h"

static const float TwoPiFloat = 6.2831855f;
// At π/128 a frame, the square makes a full turn every 256 frames.
static const float SquareSpinStep = 3.14159265358979323846 / 128;

// Every frame, every phase: removed with the owner, fixed to it, hidden with it.
static int FollowCompanion(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *owner = ShotOwner(shot);
  // Returning -1 lets UpdateCompanionPart skip set-up and animation once the owner is gone.
  if (owner == nullptr || owner->FreeFlag != 0) {
    s.FreeFlag = 2;
    return -1;
  }
  int d = s.Direction;
  if (s.Kind == 130) {
    // Each kind sits at its own offset from the owner, mirrored by Direction. For example, kind
    // 131 sits at X+32 facing 0 and X-64 facing 1.
    s.X = d == 0 ? owner->X - 16 : owner->X + 16;
    s.Y = owner->Y;
  } else if (s.Kind == 131) {
    s.X = d == 0 ? owner->X + 32 : owner->X - 64;
    s.Y = owner->Y + 6;
  } else {
    s.X = d == 0 ? owner->X + 56 : owner->X - 25;
    s.Y = owner->Y - 10;
  }
  SyncShotPosition(shot);
  s.Hidden = owner->Hidden;
  return 0;
}

static void SetUpCompanionPart(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Kind == 130) {
    InitShot(shot, {.Centred = 0, .Width = 64, .Height = 64, .SpriteTable = &GfxWeapon09Wing});
    SetShotBlendCell(shot, 2, 2, 1.0f, 32, 32);
  } else if (s.Kind == 131) {
    InitShot(shot, {.Centred = 0, .Width = 96, .Height = 64, .SpriteTable = &GfxWeapon10Wing});
    SetShotBlendCell(shot, 2, 2, 0.0f, 48, 32);
  } else {
    InitShot(shot, {.Centred = 0, .Width = 32, .Height = 32, .SpriteTable = &GfxSfSquare});
    SetShotBlendAngle(shot, 3, 2, 0.5f, 0.0f);
    s.SpriteUnmirrored = 1;
  }
  SetShotPhase(shot, 1);
  // This only hides the part on the set-up frame, because the next FollowCompanion copies the
  // owner's Hidden over it.
  s.Hidden = 1;
  s.MovesInWorldStop = 1;
}

static void AnimateWing9(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // The cycle runs every 6 frames over t 0–5, giving (row, frame) (0,0), (0,1), (1,0), (1,1), then
  // (1,0), (0,1), because row 2 folds back to row 1 or 0.
  int t = (s.Timer / 6) % 6;
  s.Frame = t % 2;
  s.Row = t / 2;
  if (s.Row == 2) s.Row = s.Frame == 0 ? 1 : 0;
  // Alpha falls by 0.01 for 25 frames and then rises for 25, capped at 1.
  if (s.Timer % 50 < 25) {
    s.Alpha -= 0.01;
  } else {
    s.Alpha += 0.01;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
  }
  if (GetRandom(100) < 8) SpawnEffect(29, 1, s.X + s.Width / 2, s.Y + s.Height / 2, GetRandom(2));
}

static void AnimateWing10(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  int t = (s.Timer / 6) % 8;
  s.Frame = t % 2;
  s.Row = t / 2;
  // Over t 0–7, rows 2 and 3 hand off to SetShotPose with 1 or 0 and the flipped frame, running
  // the cycle back.
  if (s.Row == 2) SetShotPose(shot, 1, s.Frame == 0 ? 1 : 0);
  else if (s.Row == 3) SetShotPose(shot, 0, s.Frame == 0 ? 1 : 0);
  // The wing fades in to 0.64 over its first 48 frames. After that it pulses, rising 24 frames up
  // to 1 and falling 24.
  if (s.Timer < 48) {
    s.Alpha += 0.015;
    if (s.Alpha > 0.64) s.Alpha = 0.64f;
  } else if (s.Timer % 48 < 24) {
    s.Alpha += 0.015;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
  } else {
    s.Alpha -= 0.015;
  }
  if (s.Alpha > 0.6 && GetRandom(100) < 20) {
    SpawnEffect(29, 1, s.X + s.Width / 2, s.Y + s.Height / 2, GetRandom(2) + 10);
  }
}

static void SpinSquare(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  int d = s.Direction;
  // Direction 1 turns clockwise by a step and Direction 0 turns back by a step. A single wrap
  // keeps the angle within 0 to 2π.
  s.Angle += d * SquareSpinStep - (1 - d) * SquareSpinStep;
  if (s.Angle > TwoPiFloat) s.Angle -= TwoPiFloat;
  if (s.Angle < 0) s.Angle += TwoPiFloat;
  if (s.Timer % 2 == 0) SpawnEffect(30, 1, s.X + s.Width / 2, s.Y + s.Height / 2, shot);
}

static int UpdateCompanionPart(int shot) {
  if (FollowCompanion(shot) == -1) return -1;
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    SetUpCompanionPart(shot);
    return 0;
  }
  // A freeze with FreezeState 2 stops the animation, but the part still follows its owner.
  if (s.Phase != 1 || PlayerRecord.FreezeState == 2) return 0;
  if (s.Kind == 130) AnimateWing9(shot);
  else if (s.Kind == 131) AnimateWing10(shot);
  else SpinSquare(shot);
  return 0;
}

// ---- a beaten boss's silhouette ------------------------------------------------

static void SetUpSilhouette(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *owner = ShotOwner(shot);
  if (owner == nullptr) {
    // Nothing to copy: the silhouette ends at once.
    s.FreeFlag = 2;
    return;
  }
  InitShot(shot, {.Centred = 0, .Width = owner->Width, .Height = owner->Height, .SpriteTable = owner->FrameGraphic});
  s.Frame = owner->Frame;
  s.Row = owner->Pose;
  // The silhouette starts transparent and solid black. KeepOnClear lets it outlive a clearing of
  // the shots.
  SetShotBlend(shot, 1, 1, 0.0f);
  s.ColourR = s.ColourG = s.ColourB = 0.0f;
  s.TintOn = 1;
  s.StaysOffScreen = 1;
  s.KeepOnClear = 1;
  SetShotPhase(shot, 1);
  s.X = owner->X;
  s.Y = owner->Y;
  SyncShotPosition(shot);
  s.Direction = owner->Facing;
  s.DrawOffsetX = owner->DrawOffsetX;
  s.DrawOffsetY = owner->DrawOffsetY;
}

static void FadeSilhouette(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // The silhouette fades in while GamePhase is 1–99. Otherwise it fades out by 0.01 a frame, about
  // 100 frames from full, and ends once alpha drops below 0.
  if (GamePhase >= 1 && GamePhase <= 99) {
    s.Alpha += 0.01;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
    return;
  }
  s.Alpha -= 0.01;
  if (s.Alpha < 0) {
    s.Alpha = 0;
    s.FreeFlag = 2;
  }
}

int UpdateAttachedShots(int shot, int, int, int, bool *owned) {
  int kind = EnemyShotTable[shot].Kind;
  // Other kinds return 0 and leave *owned untouched, so the caller can try other handlers.
  if ((kind < 130 || kind > 132) && kind != 1099) return 0;
  if (owned != nullptr) *owned = true;
  if (kind != 1099) return UpdateCompanionPart(shot);
  if (EnemyShotTable[shot].Phase == 0) SetUpSilhouette(shot);
  else FadeSilhouette(shot);
  return 0;
}

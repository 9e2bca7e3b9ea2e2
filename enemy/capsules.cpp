// Teleport capsules: the two-way capsules of the stages and the boss-rush
// room (records of the stage's capsule table) and the clear capsule that
// carries the player to the end of the stage.
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_table.h"
#include "enemy/gimmick_blocks.h"
#include "frame/music.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_update.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// Looks up the record by the type id's last two digits (type 6312 reads record 12); a failed
// lookup yields all zeros, so kind 0 with no target offset.
static CapselRecord ReadCapsel(const EnemySlot &e) {
  CapselRecord r = {0, 0, 0, 0, 0};
  if (GetCapselRecord(e.TypeId % 100, &r) != 0) r = {0, 0, 0, 0, 0};
  return r;
}

// True only when all eight flags are set; Jump then lands a kind-1 capsule one 512-pixel screen
// lower.
static bool AllBossesDefeated() {
  for (int i = 0; i < 8; i++)
    if (!BossDefeatedFlag[i]) return false;
  return true;
}

static void SetupCapsuleCommon(int s) {
  EnemySlot &e = EnemyTable[s];
  SetupGimmick(s, {.FrameGraphic = StagePicture("mapchip/capsel.bmp"), .Width = 64, .Height = 128,
                   .Box = {0, 64, 32, 96}});
  e.DrawLayer = 16;
  e.NoDespawn = 1;
  e.Persistent = 1;
}

static void AnimateCapsule(EnemySlot &e) {
  e.Frame = CalcLoopFrame(2, 12, e.SubCounter);
  e.SubCounter++;
}

// States 1 (the player must step out first) and 4 (armed: stepping in
// starts the warp).
static void WaitForPlayer(int s) {
  EnemySlot &e = EnemyTable[s];
  AnimateCapsule(e);
  if (e.State == 1) {
    // State 1 arms only once the player is in PlayState 0 and outside the box, so a player
    // arriving inside the capsule is not sent straight back.
    if (P.PlayState == 0 && !TestPlayerInsideBox(s)) SetEnemyState(s, 4);
  } else if (P.MoveMode == 0 && TestPlayerInsideBox(s)) {
    P.PlayState = 13;
    P.Invincible = 1;
    ClearPlayerHurtState();
    SetEnemyState(s, 2);
  }
}

static void SpawnBeamAtPlayer(int param) {
  int cx = (int)P.X + P.Width / 2;
  int cy = (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2;
  SpawnEffect(7, 1, cx, cy, param);
}

// The beam-out of both capsule kinds: timer 0, 10, 14 and 18.
static void BeamOut(const EnemySlot &e, int t) {
  if (t == 0) {
    P.X = e.X - 16;
    SpawnBeamAtPlayer(0);
  } else if (t == 10) {
    P.WarpBeamStep = 8;
  } else if (t == 14) {
    P.WarpBeamStep = 4;
  } else if (t == 18) {
    P.WarpBeamStep = 1;
    P.Y += 16;
  }
}

static void Jump(int s) {
  EnemySlot &e = EnemyTable[s];
  DeleteOtherEnemies(s);
  ClearShots(1);
  UpdatePlayerShotsClearing();
  SweepTransientObjects();
  CapselRecord r = ReadCapsel(e);
  // Kind 1 first returns the camera to the scroll stored in the slot, so its shift counts from
  // there.
  if (r.CapselKind == 1) {
    Camera.Y = e.SpawnScrollY;
    Camera.X = e.SpawnScrollX;
  }
  // Shifts go by whole 640x512 screens and 32-pixel cells, 20 by 16 per screen: ShiftScreensX 1
  // with TargetCellX 3 moves the camera 640 left and the player 736 right.
  Camera.X -= r.ShiftScreensX * 640;
  Camera.Y -= r.ShiftScreensY * 512;
  P.X += (r.TargetCellX + r.ShiftScreensX * 20) * 32;
  // Warp's six 8-pixel drops on timers 23 to 28 give back this 48.
  P.Y += (r.ShiftScreensY * 16 + r.TargetCellY) * 32 - 48;
  if (r.CapselKind == 1 && AllBossesDefeated()) {
    P.Y += 512;
    Camera.Y -= 512;
  }
  ClampPlayerToMap();
  if (r.CapselKind == 1) {
    PlayBgm(16, -1, -1.0f);
    ResetStageVisuals();
  }
  // Kind 1 restarts music 16, kinds 2 and up stop it, kind 0 leaves it playing.
  if (r.CapselKind >= 2) StopBgm();
  LoadBackgroundsForCell(0, 1);
}

static void Warp(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.StateTimer;
  AnimateCapsule(e);
  BeamOut(e, t);
  // Timer 22 holds by rewinding to 21 while the overlay rises 0.08 a frame; Jump runs once, on the
  // frame the overlay is full.
  if (t == 22) {
    FadeOverlayAlpha += 0.08f;
    if (FadeOverlayAlpha < 1.0f) {
      e.StateTimer = 21;
    } else {
      FadeOverlayAlpha = 1.0f;
      Jump(s);
    }
  } else if (t == 23) {
    FadeOverlayAlpha -= 0.08f;
    if (FadeOverlayAlpha > 0) e.StateTimer = 22;
    else FadeOverlayAlpha = 0;
  }
  // Tested after the rewinds, so the drop begins only when the fade-out has ended.
  if (e.StateTimer >= 23 && e.StateTimer <= 28) P.Y += 8;
  // WarpBeamStep goes from 1 to 2, is raised to 4, then climbs one a frame, reaching 12 and
  // releasing the player on timer 37.
  if (e.StateTimer >= 29) {
    if (P.WarpBeamStep == 1) {
      P.Y -= 16;
      SpawnBeamAtPlayer(1);
    }
    P.WarpBeamStep++;
    if (P.WarpBeamStep < 4) P.WarpBeamStep = 4;
    if (P.WarpBeamStep == 12) {
      P.SpeedY = 1.0;
      P.PlayState = 0;
      P.Invincible = 0;
      P.WarpBeamStep = 0;
      P.WalkSteps = 0;
      P.WalkStopFlag = 0;
      P.WalkAnimCounter = 0;
      PlaySoundAtEnemy(&SoundWarp, -1, -1.0f, -1);
      e.FreeFlag = 2;
      if (GamePhase == 10) P.ShotHeldInDoor = 1;
    }
  }
  e.StateTimer++;
}

// The boss capsule of the boss-rush room after its boss came: hidden while
// the room's boss 10700 waits unseen, armed once the boss is beaten.
static void WatchBoss(EnemySlot &e) {
  // With no boss the capsule shows; it hides only while boss 10700 has LingerCounter -1 and hit
  // points left.
  if (!IsBossPresent()) {
    e.Hidden = 0;
    return;
  }
  const EnemySlot &boss = EnemyTable[BossSlotIndex];
  e.Hidden = boss.TypeId == 10700 && boss.LingerCounter == -1 && boss.HitPoints > 0 ? 1 : 0;
  // Set straight to 4, armed, once the boss has no hit points and GamePhase is 0.
  if (boss.HitPoints <= 0 && GamePhase == 0) e.State = 4;
}

int UpdateCapsule(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0: {
      SetupCapsuleCommon(s);
      int kind = ReadCapsel(e).CapselKind;
      // Kind -1, or kinds 2 to 9 whose boss is beaten (kind 3 reads BossDefeatedFlag[1]), park in
      // state 7, which has no step; kinds other than 0 and 2 to 9 wait in state 3.
      if (kind == -1 || (kind >= 2 && kind <= 9 && BossDefeatedFlag[kind - 2])) {
        e.State = 7;
      } else if (!(kind == 0 || (kind >= 2 && kind <= 9))) {
        e.State = 3;
        e.Pose = 1;
        e.DrawLayer = 11;
      }
      e.MovesInWorldStop = 1;
      break;
    }
    case 1:
    case 4:
      if (EventCounter <= 0) WaitForPlayer(s);
      break;
    case 2:
      if (EventCounter <= 0) Warp(s);
      break;
    case 3:
      // Moves to 17 once GamePhase is above 0 and the boss slot has BossFlag 1.
      if (GamePhase > 0 && IsBossPresent() && EnemyTable[BossSlotIndex].BossFlag == 1) e.State = 17;
      break;
    case 17: WatchBoss(e); break;
    default: break;
  }
  return 0;
}

static void ClearWarp(int s) {
  EnemySlot &e = EnemyTable[s];
  int t = e.StateTimer;
  AnimateCapsule(e);
  BeamOut(e, t);
  // The player lands 3088 right and 144 up, facing 0; at full fade the camera moves 3200 left,
  // five screens.
  if (t == 22) {
    DeleteOtherEnemies(s);
    ClearShots(1);
    SweepTransientObjects();
    PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
    P.X += 3088.0;
    P.Facing = 0;
    P.Y -= 144.0;
    FirePlayerWeaponShot(12);
  }
  // After timer 40 the overlay rises 0.02 a frame; the player gets control back only at full, with
  // PlayerHold 10.
  if (t > 40) {
    FadeOverlayAlpha += 0.02f;
    if (FadeOverlayAlpha >= 1.0f) {
      FadeOverlayAlpha = 1.0f;
      P.PlayState = 0;
      P.Invincible = 0;
      Camera.X -= 3200.0;
      P.WarpBeamStep = 0;
      P.PlayerHold = 10;
      ClampPlayerToMap();
      LoadBackgroundsForCell(0, 1);
      e.FreeFlag = 2;
    }
  }
  e.StateTimer++;
}

int UpdateClearCapsule(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0: SetupCapsuleCommon(s); break;
    case 1:
    case 4:
      if (EventCounter <= 0) WaitForPlayer(s);
      break;
    case 2:
      if (EventCounter <= 0) ClearWarp(s);
      break;
    default: break;
  }
  return 0;
}

// The flying vessel of the map cut-scene (12060 with its halves 12070 and
// 12080) and the companion pickup point 980.
#include "boss/event_actors.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// ---- vessel 12060 -------------------------------------------------------------------------
// PuzzlePhase (LingerCounter) orders the halves: 1 follow and scale, 2 close,
// 5 open. BlendParam is its scale, SubCounter its animation count.

static void SetUpVessel(int slot) {
  // The boss's usual box and 28 hit points are reused here. The actor starts below the view,
  // centred at x 320.
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.FrameGraphic = StagePicture("map/ruze_ufo.bmp"), .Width = 96, .Height = 96,
                         .Box = {32, 64, 49, 95}, .NextState = 3});
  e.HitPoints = 28;
  e.DrawLayer = 13;
  PlaceActor(slot, ScreenToWorldX(320 - 48), ScreenToWorldY(560));
  // The two halves (upper 12070, lower 12080) are children and read LingerCounter and BlendParam
  // from this slot.
  SpawnChildEnemy(slot, 12070, 0, 0, 5);
  SpawnChildEnemy(slot, 12080, 0, 0, 5);
  e.LingerCounter = 1;
  e.Hidden = 1;
  e.BlendParam = 1.0f;
  AutoScrollSpeedX = 0;
}

// The flight: the sky scrolls past, faster for 100 frames, steady for 100,
// slower for 100.
static void FlyVessel(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  if (t == 0) e.NoPhysics = 1;
  // SpeedX rises by 0.2 per frame up to 20 at frame 100, holds, and falls back over frames
  // 200..299. It is zeroed at 300 to drop any rounding left over.
  if (t < 100) e.SpeedX += 0.2;
  else if (t >= 200 && t <= 299) e.SpeedX -= 0.2;
  if (t == 300) {
    e.SpeedX = 0;
    SetEnemyState(slot, 18);
    return;
  }
  // The scroll speed accumulates SpeedX and is truncated each frame, so while SpeedX is below 1 it
  // stays unchanged.
  AutoScrollSpeedX = (int)(AutoScrollSpeedX + e.SpeedX);
  BackgroundScroll = AutoScrollSpeedX;
}

static void StepVessel(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 3:
      PlaySoundEffect(StageSound("ufo.wav"), -1.0f, -1);
      SetEnemyState(slot, 1);
      break;
    case 1:
      e.SpeedY = -3;
      // The vessel rises at 3 per frame until it would pass view y 250, then is set at view y 170.
      if (e.Y + Camera.Y + 80 - 3 < 250) {
        e.SpeedY = 0;
        PlaceActor(slot, e.X, ScreenToWorldY(170));
        SetEnemyState(slot, 5);
      }
      break;
    case 5: FlyVessel(slot, t); break;
    case 18:
      // After 20 frames the vessel shows and the halves open (5). They close (2) after 200 frames
      // and return to scaling (1) 60 frames after that.
      if (CountStateFrames(slot, 20)) e.Hidden = 0, e.LingerCounter = 5, SetEnemyState(slot, 19);
      break;
    case 19:
      if (CountStateFrames(slot, 200)) e.LingerCounter = 2, SetEnemyState(slot, 20);
      break;
    case 20:
      if (CountStateFrames(slot, 60)) e.Hidden = 1, e.LingerCounter = 1, SetEnemyState(slot, 7);
      break;
    case 7:
      if (CountStateFrames(slot, 40)) SetEnemyState(slot, 4);
      break;
    case 4:
      // The scale grows 0.01 per frame for 60 frames, from 1 to 1.6. From frame 100 it shrinks
      // 0.05 per frame, reaching 0 about 32 frames later.
      if (t < 60) e.BlendParam += 0.01;
      if (t >= 100) e.BlendParam -= 0.05;
      if (e.BlendParam <= 0) SetEnemyState(slot, 9);
      break;
    case 9: StageFrameCounter = 9; break;
    default: break;
  }
}

static int UpdateVessel(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpVessel(slot);
    return 0;
  }
  StepVessel(slot, e.StateTimer);
  if (e.Hidden == 0) {
    // While visible, the vessel's two frames alternate every 16 frames.
    e.Frame = (e.SubCounter / 16) % 2;
    e.SubCounter++;
  }
  return 0;
}

// ---- the halves -------------------------------------------------------------------------

static void ScaleUpperHalf(int slot, const EnemySlot &v) {
  EnemySlot &e = EnemyTable[slot];
  float f = v.BlendParam;
  e.Width = (int)(f * 128);
  e.Height = (int)(f * 64);
  // The half is kept centred on the vessel's 96-pixel width. At scale 1 it sits at v.X - 16, v.Y +
  // 21, the same place the closing step snaps it to.
  e.X = (int)(v.X + 48 - f * 64);
  e.Y = (int)(v.Y + 80 - f * 59);
  SyncEnemyPos(slot);
}

static void StepUpperHalf(int slot, const EnemySlot &v) {
  EnemySlot &e = EnemyTable[slot];
  switch (v.LingerCounter) {
    case 1: ScaleUpperHalf(slot, v); break;
    case 2:
      e.SpeedY = 1.5;
      // Closing, it drops at 1.5 per frame and is snapped to its scale-1 place. Opening, it rises
      // until view y 100.
      if (e.Y >= v.Y + 21) {
        e.SpeedY = 0;
        PlaceActor(slot, v.X - 16, v.Y + 21);
      }
      break;
    case 5: e.SpeedY = e.Y + Camera.Y >= 100 ? -1.5 : 0; break;
    default: break;
  }
}

static void StepLowerHalf(int slot, const EnemySlot &v) {
  EnemySlot &e = EnemyTable[slot];
  if (v.LingerCounter != 1) return;
  float f = v.BlendParam;
  e.Width = (int)(f * 96);
  e.Height = (int)(f * 64);
  // At scale 1, the lower half lies at v.X, v.Y + 50. Its four frames advance every 8 frames.
  e.X = (int)(v.X + 48 - f * 48);
  e.Y = (int)(v.Y + 80 - f * 30);
  SyncEnemyPos(slot);
  e.Frame = (e.SubCounter / 8) % 4;
  e.SubCounter++;
}

static int UpdateVesselHalf(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  bool upper = type == 12070;
  if (e.State == 0) {
    int w = upper ? 128 : 96;
    SetupEventActor(slot, {.FrameGraphic = StagePicture(upper ? "map/ufo_up.bmp" : "map/ufo_down.bmp"), .Width = w,
                           .Height = 64});
    SetEnemyBlendStretch(slot, 2, 1, 1, w, 64);
    if (!upper) e.DrawLayer = 14;
    return 0;
  }
  int vessel = ActorParent(slot);
  // Halves without a vessel, or not in state 1, do nothing.
  if (vessel < 0 || e.State != 1) return 0;
  if (upper) StepUpperHalf(slot, EnemyTable[vessel]);
  else StepLowerHalf(slot, EnemyTable[vessel]);
  return 0;
}

int UpdateMapCutsceneActors(int slot, int type) {
  switch (type) {
    case 12060: return UpdateVessel(slot);
    case 12070:
    case 12080: return UpdateVesselHalf(slot, type);
    default: return 0;
  }
}

// ---- pickup 980 ----------------------------------------------------------------------------

static void SetUpPickup(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.FrameGraphic = &GfxWeapon11, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}});
  SetEnemyBlend(slot, 1, 2, 1.0f);
  e.Hidden = 1;
  // The pickup stays hidden. Its position becomes the target of the player's weapon shot 13.
  FirePlayerWeaponShot(13);
  PickupTargetX = e.X;
  PickupTargetY = e.Y;
}

// The player reaches the point: held for the companion's talk.
static void MeetCompanion(int slot) {
  // A held shot button keeps the charge through the talk, and a slide is ended on the ground.
  if (FrameButtons[ButtonShot] == ButtonStateHeld) P.ChargeKeep = 1;
  if (P.MoveMode == MoveModeSliding) {
    P.SlideTimer = 30;
    P.MoveMode = MoveModeGround;
  }
  FacePlayerTowardsEnemy(slot);
  P.SpeedX = 0;
  P.PlayState = 13;
  P.PlayerHold = 1;
  SetEnemyState(slot, 2);
  RequestTalk(102);
}

// The talk is over: the companion is taken and the point never comes back.
static void TakeCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  MarkEnemyForRemoval(slot);
  P.ChargeKeep = 0;
  // SpawnCell packs the cell as column × 10000 + row: for example, 120045 clears cell 12,45.
  SetObjectCell(e.SpawnCell / 10000, e.SpawnCell % 10000, 0);
  P.PlayState = 0;
  P.PlayerHold = 0;
  P.Invincible = 0;
  PickupTaken = 1;
}

int UpdateCompanionPickup(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // With the second character, the pickup is removed at once.
  if (CharacterMode == 1) return RemoveActor(slot);
  switch (e.State) {
    case 0: SetUpPickup(slot); break;
    case 1:
      // The point is taken only from the ground, with contact margins of 48,0,0,32.
      if (P.MoveMode != MoveModeJumping && P.MoveMode != MoveModeFalling &&
          TestPlayerContactMargins(slot, 48, 0, 0, 32)) {
        MeetCompanion(slot);
      }
      break;
    case 2:
      if (IsTalkOver()) TakeCompanion(slot);
      break;
    default: break;
  }
  return 0;
}

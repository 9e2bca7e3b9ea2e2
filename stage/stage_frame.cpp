// One frame of stage play. Every table that moves during play runs here in
// one fixed order, the same on every frame and in every replay.
#include "stage/stage_frame.h"

#include <cstdint>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_update.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "shots/hazard.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/player_control.h"
#include "stage/run_reset.h"
#include "stage/second_character_moves.h"
#include "stage/stage_load.h"

int32_t StageFrameCounter = 0;
int32_t StageRunState = 0;
uint8_t WorldStopFlag = 0;
int32_t EventCounter = 0;
int32_t AnimClock = 0;
uint8_t StartBlocked = 0;
int32_t VsyncProbeArmed = 1;
uint8_t CameraLock = 0;
uint8_t AutoScrollPausesInWorldStop = 0;
int32_t AutoScrollSpeedX = 0, AutoScrollSpeedY = 0;
double ScreenScrollProgress = 0;
int32_t ScrollStartPlayerX = 0, ScrollStartPlayerY = 0, ScrollStartCameraX = 0, ScrollStartCameraY = 0;
int32_t SuspendedCharge = 0;
uint8_t FadeVeilOn = 0, FadeVeilClosing = 0;
uint8_t CrossVariant = 0;
float Darkness = 0.0f;
int SavedButtons[10] = {};

static PlayerRecordData &P = PlayerRecord;

// ---- the frame's opening steps ------------------------------------------

static int StepTowardZero(int v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

static void StepAttackCounters() {
  if (CharacterMode != 1) {
    if (P.DashCounter > 0) P.DashCounter--;
    return;
  }
  P.DashCounter = StepTowardZero(P.DashCounter);
  if (P.DashCounter == 0) P.AttackPoseLatch = 0;
  P.ComboTimer = StepTowardZero(P.ComboTimer);
}

static void ClearFrameFlags() {
  P.WalkPoseFlag = 0;
  P.PushedFlag = 0;
  P.WasOnSolidEnemy = P.OnSolidEnemy;
  P.OnSolidEnemy = 0;
  P.WeaponPoseFlag = 0;
  StartBlocked = 0;
  P.SwitchLatch0 = P.SwitchLatch1 = P.SwitchLatch2 = 0;
  if (P.MoveMode != MoveModeSliding) P.SlideStarted = 0;
}

static int BossMovesInWorldStop() {
  if (GamePhase <= 0 || !IsBossPresent()) return 0;
  if (BossSlotIndex < 0 || BossSlotIndex >= EnemyTableSize) return 0;
  return EnemyTable[BossSlotIndex].MovesInWorldStop == 1;
}

static void StepAmbienceClocks() {
  if (WorldStopFlag != 0 && !BossMovesInWorldStop()) return;
  AnimClock++;
  if (AnimClock < 0) AnimClock = 0;
  if (ThunderOn == 1) ThunderTimer++;
}

static void StepHoldFlags() {
  if (P.PlayerHold == 0) P.InputLocked = 0;
  P.BossEntryHold = (GamePhase >= 10 && GamePhase <= 49 && P.BossKeepControl == 0) ? 1 : 0;
  if (P.PlayerHold == -1) P.InputLocked = 1;
}

static void StepTimedHold() {
  P.ShiftAccumX = 0;
  P.SkipSlideProbe = 0;
  P.CarryDoneX = 0;
  P.CarryDoneY = 0;
  if (P.HoldTimer <= 0) return;
  P.HoldTimer--;
  if (P.HurtFlag > 0) {
    P.HoldTimer = 0;
    P.PlayerHold = 0;
    P.InputLocked = 0;
  } else if (P.HoldTimer == 0) {
    P.PlayerHold = 0;
    P.InputLocked = 0;
  } else {
    P.PlayerHold = 1;
    P.InputLocked = 1;
  }
}

// A stage file that is missing or unusable leaves no map to play on: the
// player is told and goes back to the stage select instead of falling
// through an empty map.
static int LeaveMissingStage() {
  ShowNotice(300, "stage%03d.datの読み込みに失敗しました", StageNumber);
  StageRunState = 0;
  SetScene(12);
  return 1;
}

// 1 when the stage could not be loaded or its opening transition was abandoned.
static int LoadStageOfFrame() {
  StageRunState = 1;
  if (LoadStage() != 0) return LeaveMissingStage();
  SpecialLayerOriginX = StageMap.StartViewX;
  SpecialLayerOriginY = StageMap.StartViewY;
  int abandoned = StageNumber < 2 ? ScreenTransition(0, 5) : ScreenTransition(2, 40);
  if (abandoned == 1) return 1;
  IntroTalkFlag = 1;
  ResetObjectTables();
  DrawSkipFlag = 0;
  return 0;
}

// With vertical-blank pacing, a display that runs the 65 frames from count
// 10 to count 75 of the ready state in under a second is too fast for it:
// the game switches to timer pacing and keeps that setting.
static void RunVsyncProbe() {
  if (VsyncMode != 2) return;
  if (PlayStateTimer == 10) {
    SetTimerSlot(2, 1000);
    VsyncProbeArmed = 0;
  } else if (VsyncProbeArmed == 0 && PlayStateTimer == 75 && HasTimerSlotPassed(2) == 0) {
    VsyncMode = 1;
    Pacing.SetFlipWait(0);
    PendingVblankWait = 1;
    SaveConfig();
  }
}

static void ClearButtons(int first, int last) {
  for (int i = first; i <= last; i++) FrameButtons[i] = 0;
}

static void StepBossEventHold() {
  if (P.BossEventActive != 1 || P.BossKeepControl != 0) return;
  if (P.BossEventVariant == 1) {
    if (GamePhase > 10 && (GamePhase < 98 || P.MoveMode == MoveModeGround)) StepBossEvent(1);
  } else if (GamePhase >= 11 && GamePhase <= 97) {
    StepBossEvent(1);
  }
}

static void SaveHeldButtons() {
  if (P.PlayerHold != 0) {
    for (int i = 0; i < 10; i++) SavedButtons[i] = FrameButtons[i];
    if (CharacterMode == 1) P.Dashing = 0;
  } else {
    for (int i = 0; i < 10; i++) SavedButtons[i] = 0;
  }
}

static void ApplyFreeze() {
  if (P.FreezeState == 1) {
    P.FreezeState = 0;
    P.ShotHeldInDoor = 0;
    P.InputLocked = 0;
  } else if (P.FreezeState == 2) {
    ClearButtons(ButtonLeft, ButtonShot);
    FrameButtons[ButtonWeaponLeft] = 0;
    FrameButtons[ButtonWeaponRight] = 0;
    P.InputLocked = 1;
    if (P.HurtFlag > 0) P.FreezeState = 1;
  }
}

// ---- weapon cycling -----------------------------------------------------

// A weapon platform in play, or a live time-stopping shot, keeps the weapon
// buttons from changing the weapon (the shot also blocks the weapon menu).
static int IsWeaponCompanionActive() {
  int active = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag == 0 && (e.TypeId == 3900 || e.TypeId == 3910)) {
      active = 1;
      break;
    }
  }
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].StopsWorld) {
      StartBlocked = 1;
      active = 1;
      break;
    }
  }
  return active;
}

static int PreviousOwnedWeapon(int index) {
  int i = index - 1;
  if (i == -1) i = 11;
  while (i >= 0 && !WeaponTable[i].Owned) i--;
  return i < 0 ? 0 : i;
}

static int NextOwnedWeapon(int index) {
  int i = index + 1;
  if (i == 12) i = 0;
  while (i <= 11 && !WeaponTable[i].Owned) i++;
  return i > 11 ? 0 : i;
}

static void CycleWeapons() {
  if (CharacterMode == 1) return;
  int companion = IsWeaponCompanionActive();
  if (!companion && P.PlayState != 1 && P.PlayState != 2 && P.PlayState != 4) {
    int l = FrameButtons[ButtonWeaponLeft], r = FrameButtons[ButtonWeaponRight];
    int before = P.WeaponIndex;
    int param = 0;
    if (l != 0 && r != 0) {
      P.WeaponIndex = 0;
    } else if (l == 1) {
      P.WeaponIndex = PreviousOwnedWeapon(P.WeaponIndex);
    } else if (r == 1) {
      P.WeaponIndex = NextOwnedWeapon(P.WeaponIndex);
      param = 1;
    }
    if (P.WeaponIndex != before) {
      SpawnEffect(5, 1, (int)P.X + P.Width / 2, (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2, param);
    }
  }
  ApplyWeaponChange();
}

// ---- the player's state -------------------------------------------------

static void CheckLife() {
  if (P.Life <= 0) {
    P.PlayState = 1;
    P.BossEventActive = 0;
  } else if (P.PlayState == 0 && GamePhase == 10) {
    P.BossEventActive = 1;
  }
}

static void RunPlayerState() {
  int state = P.PlayState;
  switch (state) {
    case 0:
      RunPlayerControl();
      break;
    case 1: case 2: case 3: case 5: case 7: case 8: case 9: case 10: case 13:
      RunPlayStateStep(state);
      break;
    case 4: case 11: case 12:
      RunPlayStateStep(state);
      RunPlayerControl();
      break;
    default:
      break;
  }
}

static void RestoreHeldButtons() {
  if (P.PlayerHold != 0) {
    for (int i = 0; i < 10; i++) FrameButtons[i] = SavedButtons[i];
  } else if (P.DashCounter > 0) {
    for (int i = ButtonLeft; i <= ButtonJump; i++) FrameButtons[i] = SavedButtons[i];
    if (CharacterMode == 1 && P.ComboTimer != 0) {
      FrameButtons[ButtonWeaponLeft] = SavedButtons[ButtonWeaponLeft];
      FrameButtons[ButtonWeaponRight] = SavedButtons[ButtonWeaponRight];
    }
  }
}

// ---- placement from the object layer ------------------------------------

static int ItemStartX(int kind, int column) {
  int x = column * 32;
  if (kind >= 100 && kind <= 150 && kind != 140) x += 16;
  return x;
}

// An item of kind v from the cell (row, column). A cell whose code any item
// slot still carries, in use or not, places nothing.
static void PlaceItem(int v, int row, int column, uint8_t wide) {
  int code = row * 10000 + column;
  for (int i = 0; i < ItemTableSize; i++) {
    if (ItemTable[i].SpawnCell == code) SetSpawnFlagCell(row, column, 1);
  }
  if (GetSpawnFlagCell(row, column) == 1) {
    SetSpawnFlagCell(row, column, 0);
    return;
  }
  for (int i = 0; i < ItemTableSize; i++) {
    ItemSlot &item = ItemTable[i];
    if (item.SpawnCell != 0 || item.FreeFlag != 1) continue;
    item.SpawnCell = code;
    item.Kind = v;
    item.FreeFlag = 0;
    item.Lifetime = 0;
    item.X = ItemStartX(v, column);
    item.Y = row * 32;
    item.Active = 1;
    if (v % 10 >= 4 && v < 190) {
      item.X -= 16;
      item.Kind = v / 10 * 10;
    }
    item.FromWideWindow = wide;
    return;
  }
}

// An object of code v from the cell (row, column). A slot deleted for good
// (State -1) gives its place back; a cell whose object lives does not place
// it again.
static void PlaceObject(int v, int row, int column, uint8_t wide) {
  int code = row * 10000 + column;
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemySlot &e = EnemyTable[i];
    if (e.State == -1) {
      e.FreeFlag = wide ? 2 : 1;
    } else if (e.FreeFlag == 0 && e.SpawnCell == code) {
      SetSpawnFlagCell(row, column, 1);
    }
  }
  if (GetSpawnFlagCell(row, column) == 1) {
    SetSpawnFlagCell(row, column, 0);
    return;
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag != 1) continue;
    e.SpawnCell = code;
    int wholeType = (v >= 900000 && v <= 999999) || (!wide && v >= 1900 && v <= 1999);
    if (wholeType) {
      e.TypeId = v;
    } else {
      e.Facing = v % 10;
      e.TypeId = v / 10 * 10;
    }
    e.FreeFlag = 0;
    e.State = 0;
    e.StateTimer = 0;
    e.X = column * 32;
    e.Y = row * 32;
    e.HitPoints = 1;
    e.WideDespawn = wide;
    ResetEnemy(i);
    return;
  }
}

static int ViewTopRow() { return -(Camera.Y / 32); }
static int ViewColumn(int offset) { return (int)(-Camera.X / 32 + offset); }

static void PlaceFromFirstWindow() {
  int top = ViewTopRow();
  for (int i = 0; i < 16; i++) {
    int row = top + i;
    for (int j = 0; j < 42; j++) {
      int column = ViewColumn(j - 20);
      int v = GetObjectCell(row, column);
      if (v > 0 && v < 200) {
        PlaceItem(v, row, column, 0);
      } else if (v >= 200) {
        PlaceObject(v, row, column, 0);
      }
    }
  }
}

static void PlaceFromWideWindow() {
  int top = ViewTopRow();
  for (int i = 0; i < 16; i++) {
    int row = top + i;
    for (int j = 0; j < 440; j++) {
      int column = ViewColumn(j - 220);
      int v = GetObjectCell(row, column);
      if (v > -200 && v < 0) {
        PlaceItem(-v, row, column, 1);
      } else if (v <= -200 && v != INT32_MIN) {  // a value with no negation is not an object
        PlaceObject(-v, row, column, 1);
      }
    }
  }
}

// Each layer of a cell is read with the view as it stands at that read: a
// code that moves the view (the rush room's 1002) makes every later read,
// the next layers of the same cell included, look at the moved view.
static void RunGimmickCodes() {
  for (int i = 0; i < 15; i++) {
    for (int j = 0; j < 20; j++) {
      for (int layer = 0; layer < 3; layer++) {
        int row = ViewTopRow() + i - 1;
        int column = ViewColumn(j - 2);
        int code = layer == 0 ? GetEventCell0(row, column)
                              : (layer == 1 ? GetEventCell1(row, column) : GetEventCell2(row, column));
        if (code >= 1000) HandleGimmickCode(code / 1000, layer, column, row);
      }
    }
  }
}

// ---- updates by group ---------------------------------------------------

void UpdateEnemyInGroup(int32_t slot, int32_t group, int32_t shakeX, int32_t shakeY) {
  EnemySlot &e = EnemyTable[slot];
  if (e.UpdateGroup == group && e.FreeFlag == 0) UpdateEnemySlot(slot, e.TypeId, shakeX, shakeY);
}

static void UpdateEnemyGroup(int group, int shakeX, int shakeY) {
  for (int i = 0; i < EnemyTableSize; i++) UpdateEnemyInGroup(i, group, shakeX, shakeY);
}

static void UpdatePlayerShotGroup(int group) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag == 0 && s.UpdateGroup == group) UpdatePlayerShot(i, s.Kind, 0, 0);
  }
}

static void UpdateEnemyShotGroup(int group, int shakeX, int shakeY) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag == 0 && s.UpdateGroup == group) UpdateShot(i, s.Kind, shakeX, shakeY);
  }
}

static void RunGroupUpdates(int shakeX, int shakeY) {
  UpdateEnemyGroup(8, shakeX, shakeY);
  if (P.WeaponIndex == 11 && WeaponTable[11].Energy < 2.0) WeaponTable[11].ShotLimit = WeaponTable[0].ShotLimit;
  UpdatePlayerShotGroup(5);
  UpdatePlayerShotGroup(4);
  for (int group = 7; group >= 4; group--) UpdateEnemyGroup(group, shakeX, shakeY);
  UpdateEnemyShotGroup(5, shakeX, shakeY);
  UpdateEnemyShotGroup(4, shakeX, shakeY);
  for (int i = 0; i < HazardTableSize; i++) {
    if (HazardTable[i].FreeFlag == 0) UpdateHazard(i, HazardTable[i].Kind);
  }
}

static void UpdateItems() {
  for (int i = 0; i < ItemTableSize; i++) {
    if (ItemTable[i].FreeFlag == 0) UpdateItem(i, ItemTable[i].Kind);
  }
}

// ---- map checks and movement --------------------------------------------

// A player embedded in a wall is put back on the column grid.
static void FreePlayerFromWall() {
  int x = (int)P.X, y = (int)P.Y;
  int c = ClassifyMapContact(-1, x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 2);
  if (c != 1 && c != -1) return;
  int s = x / 32 * 32;
  if (ClassifyMapContact(-1, s, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0) != 1) {
    ShiftPlayerX(s - P.X, 0);
  } else if (P.Facing == 0) {
    ShiftPlayerX((s / 32 + 1) * 32 - P.X, 0);
    for (int i = 0; i < 2; i++) {
      if (ClassifyMapContact(-1, (int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxBottom, P.BoxBottom + 1, 0, 0) != 1) {
        P.Y += 1;
      }
    }
  }
}

// A player in play who has left the map's rows, falling below an open
// bottom or, upside down, above an open top, has nothing left to land on and
// no screen to scroll to (the map clamp would hold him at the map's edge for
// good): he dies, as at an edge below the view. A climber is only held at the
// top row by the clamp.
static void KillPlayerOutsideTheMapsRows() {
  if (P.PlayState != 0 || P.MoveMode == MoveModeClimbing) return;
  if (P.UpsideDown ? P.Y < 0 : P.Y > StageMap.Height * 32) P.Life = 0;
}

// 0 when the map checks and the movement were skipped this frame.
static int RunMapChecks() {
  if (RefillPause != 0 || P.ClearCounter >= 500 || P.DyingFlag != 0) return 0;
  CheckPlayerWater();
  KillPlayerOutsideTheMapsRows();
  ClampPlayerToMap();
  CheckStandingChip();
  if (P.PlayState == 0) FreePlayerFromWall();
  return 1;
}

static void ApplySlipperyFloor() {
  if (P.MoveMode != MoveModeGround && P.MoveMode != MoveModeSliding) return;
  int even = StageFrameCounter % 2 == 0;
  if (P.IceDrift < 0 && P.SpeedX > 0) {
    P.SpeedX = even ? 0 : (P.SpeedX > 1 ? 1 : P.SpeedX);
  } else if (P.IceDrift > 0 && P.SpeedX < 0) {
    P.SpeedX = even ? 0 : (P.SpeedX < -1 ? -1 : P.SpeedX);
  }
}

static void SplashAtWaterSurface() {
  int surface = -1;
  for (int row = P.BoxTop; row <= P.BoxBottom && surface < 0; row++) {
    int s = FindWaterSurfaceY(row);
    if (s > -1) surface = s;
  }
  if (surface < 0) return;
  int n = (int)P.SpeedX + P.ShiftAccumX;
  if (n != 0) {
    SpawnEffect(36, 1, (int)P.X + P.Width / 2 + (n > 0 ? 24 : 0) - 12, surface, 4);
    if (P.SpeedX != 0) {
      if (P.MoveMode == MoveModeGround && AnimClock % 15 == 0) {
        PlaySoundAtEnemy(StageSound("mizu.wav"), -1, -1.0f, -1);
      } else if (P.MoveMode == MoveModeSliding && P.SlideFrames == 0) {
        PlaySoundAtEnemy(StageSound("water.wav"), -1, -1.0f, -1);
      }
    }
  }
  if (P.JustLanded > 0) {
    SpawnEffect(36, 10, (int)P.X + P.Width / 2, (int)P.Y + P.BoxBottom - 1, 16);
    PlaySoundAtEnemy(StageSound("mizu.wav"), -1, -1.0f, -1);
  }
}

// The whole frame's displacement is tried first; while a try fails the
// target backs off one pixel towards the start.
static void StepHorizontally() {
  int tx = (int)((int)P.SpeedX + P.X);
  if (P.SpeedX < 0) {
    P.MoveDirection = MoveDirectionLeft;
    for (int i = 0; i >= (int)P.SpeedX; i--) {
      if (MovePlayerLeft(i, tx) == 1) {
        if (CharacterMode == 1) P.WallClinging = 0;
        break;
      }
    }
  } else if (P.SpeedX > 0) {
    P.MoveDirection = MoveDirectionRight;
    for (int i = 0; i <= P.SpeedX; i++) {
      if (MovePlayerRight(i, tx) == 1) {
        if (CharacterMode == 1) P.WallClinging = 0;
        break;
      }
    }
  }
}

static void StepVertically() {
  int tx = (int)P.X;
  int ty = (int)((int)P.SpeedY + P.Y);
  int headDirection = P.UpsideDown ? MoveDirectionFeet : MoveDirectionHead;
  int feetDirection = P.UpsideDown ? MoveDirectionHead : MoveDirectionFeet;
  int (*up)(int, int, int) = P.UpsideDown ? MovePlayerDown : MovePlayerUp;
  int (*down)(int, int, int) = P.UpsideDown ? MovePlayerUp : MovePlayerDown;
  if (P.SpeedY < 0) {
    P.MoveDirection = headDirection;
    for (int i = 0; i > P.SpeedY; i--) {
      if (up(i, tx, ty) == 1) break;
    }
  } else if ((int)P.SpeedY > 0) {
    P.MoveDirection = feetDirection;
    for (int i = 0; i < (int)P.SpeedY; i++) {
      if (down(i, tx, ty) == 1) break;
    }
  }
}

static void ApplyCarry() {
  if (P.MoveMode != MoveModeJumping && P.MoveMode != MoveModeFalling) return;
  if (P.CarryDoneY == 0 && P.LiftSpeedY != 0) {
    int c = ClassifyPlayerBox(0, 0, 0, 1);
    if (c != 1 && c != 2 && c != 4 && c != 21) StepPlayerVertically(P.LiftSpeedY, 0);
  }
  if (P.CarryDoneX == 0 && P.LiftSpeedX != 0) PushPlayerHorizontally(P.LiftSpeedX, 0, 0, 0);
}

static void MovePlayer() {
  if (P.PlayerHold != 0 || P.FreezeState == 2) return;
  int s = P.PlayState;
  if (s != 0 && s != 4 && s != 11 && s != 12) return;
  ApplySlipperyFloor();
  if (P.MoveMode == MoveModeGround) {
    if (P.UpsideDown) {
      if (P.SpeedY > -1) P.SpeedY = -1;
    } else if (P.SpeedY < 1) {
      P.SpeedY = 1;
    }
  }
  int c = ClassifyMapContact(-1, (int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom + 1, 0, 0);
  if (c == 22 || c == 122 || c == 2022) P.Y += 1;
  SplashAtWaterSurface();
  StepHorizontally();
  if (CharacterMode == 1) RunSecondCharacterWallCling();
  StepVertically();
  ApplyCarry();
}

// ---- camera -------------------------------------------------------------

// The locked camera keeps the player inside the view and runs the
// auto-scroll, stopping it at a camera stop.
static void RunLockedCamera() {
  double left = P.X + Camera.X + P.BoxLeft;
  if (left < 0) P.X = -Camera.X - P.BoxLeft;
  if (P.X + Camera.X + P.BoxRight > 640) P.X = 640 - Camera.X - P.BoxRight;
  if (AutoScrollPausesInWorldStop == 1 && WorldStopFlag) return;
  int v = AutoScrollSpeedX;
  if (v != 0) {
    int probeX = v < 0 ? v - (int)Camera.X - 1 : v - (int)Camera.X + 577;
    if (TestScrollStopUnderBox(probeX, -48 - Camera.Y, 0, 32, 0, 32) == -1) {
      AutoScrollSpeedX = 0;
      AlignScrollX();
    } else {
      Camera.X -= v;
    }
  }
  int w = AutoScrollSpeedY;
  if (w != 0) {
    int probeY = w < 0 ? w - Camera.Y - 33 : w - Camera.Y + 449;
    if (GetAttributeAtBoxCentre(304 - (int)Camera.X, probeY, 0, 32, 0, 32) == 5) {
      AutoScrollSpeedY = 0;
      AlignScrollY();
    } else {
      Camera.Y -= w;
    }
  }
}

static void BeginScreenScroll() {
  FadeVeilClosing = 1;
  if (P.ChargeCounter > 0) {
    SuspendedCharge = P.ChargeCounter;
    P.ChargeCounter = -1;
  }
  ScrollStartCameraX = (int)Camera.X;
  ScrollStartCameraY = Camera.Y;
  ScrollStartPlayerX = (int)P.X;
  ScrollStartPlayerY = (int)P.Y;
  if (P.MoveMode == MoveModeGround) {
    int t = P.UpsideDown ? -1 : 0, b = P.UpsideDown ? 0 : 1;
    if (ClassifyMapContact(-1, ScrollStartPlayerX, ScrollStartPlayerY, P.BoxLeft, P.BoxRight, P.BoxTop + t,
                           P.BoxBottom + b, 0, 0) != 1) {
      StartPlayerFall();
    }
  }
}

// A player leaving the view starts a screen-to-screen scroll.
static void StartScreenScrolls() {
  if (P.PlayState != 0 && P.PlayState != 11) return;
  int c = ClassifyMapContact(-1, (int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 2);
  int h = P.Height;
  double sy = Camera.Y + P.Y;
  int edge = c == 5 || c == 2022;
  int climbing = P.MoveMode == MoveModeClimbing;
  if (P.X + Camera.X + P.BoxLeft < 0) {
    P.X = (int)P.X;
    P.PlayState = 7;
  } else if (P.X + Camera.X + P.BoxRight > 640) {
    P.X = (int)P.X;
    P.PlayState = 8;
  } else if ((P.UpsideDown && sy + 32 < 0 && !edge) || (sy + h - 36 < 0 && climbing)) {
    if (IsViewAboveTheMap(Camera.Y + 512)) {
      // Nothing above the map's top row to scroll to: the map clamp would
      // take that screen back and the scroll would start again for ever. A
      // climber stops on the line where the ladder still counts for him (the
      // line that starts this scroll); an upside-down fall goes on until it
      // leaves the map's rows, which kills.
      if (climbing && sy + h - 36 < 0) P.Y = 36 - h - Camera.Y;
      return;
    }
    P.Y = (int)P.Y;
    P.PlayState = 9;
  } else if ((!P.UpsideDown && sy + h - 32 >= 480 && !edge) || (sy + h - 32 >= 480 && climbing)) {
    if (IsViewBelowTheMap(Camera.Y - 512)) {
      // Nothing below the map's last row to scroll to: the map clamp would
      // take that screen back and the scroll would start again for ever.
      // The player dies, as at an edge below the view.
      P.Life = 0;
      return;
    }
    P.Y = (int)P.Y;
    P.PlayState = 10;
  } else {
    return;
  }
  BeginScreenScroll();
}

static void StepFadeVeil() {
  if (FadeVeilOn != 1) return;
  if (FadeVeilClosing == 1) {
    Darkness -= 0.04f;
    if (Darkness < 0) {
      Darkness = 0;
      FadeVeilOn = 0;
    }
  } else {
    Darkness += 0.04f;
    if (Darkness > 1) Darkness = 1;
  }
}

static void PreloadBackgrounds() {
  if ((P.PlayState == 2 || P.PlayState == 3) && PlayStateTimer == 1) {
    LoadBackgroundsForCell(0, 1);
    SyncAllNeighbourPictures();
  }
  if (EventCounter == 1 && P.PlayState >= 7 && P.PlayState <= 10) LoadBackgroundsForCell(P.PlayState - 6, 0);
}

static void RunCamera() {
  if (CameraLock == 1) {
    RunLockedCamera();
    return;
  }
  StartScreenScrolls();
  StepFadeVeil();
  PreloadBackgrounds();
}

// ---- the frame's closing steps ------------------------------------------

static void RunClosingUpdates(int shakeX, int shakeY) {
  UpdatePlayerSmallEffects();
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].SolidBlock != 1) UpdateEnemyInGroup(i, 3, shakeX, shakeY);
  }
  UpdatePlayerShotGroup(3);
  UpdateEffects();
}

// Slots flagged for removal during the frame become free only now, so that
// nothing reuses a slot in the frame that ended it.
static void SweepFlaggedSlots() {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 2) PlayerShotTable[i].FreeFlag = 1;
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 2) EnemyTable[i].FreeFlag = 1;
  }
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 2) EnemyShotTable[i].FreeFlag = 1;
  }
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag == 2) EffectTable[i].FreeFlag = 1;
  }
}

int32_t RunStageFrame(int32_t shakeX, int32_t shakeY) {
  Camera.PrevX = Camera.X;
  Camera.PrevY = Camera.Y;
  StageFrameCounter++;
  if (StageFrameCounter < 0) StageFrameCounter = 0;
  StepAttackCounters();
  ClearFrameFlags();
  StepAmbienceClocks();
  StepHoldFlags();
  StepTimedHold();
  if (StageRunState == 0 && LoadStageOfFrame() == 1) return 1;
  RunVsyncProbe();
  if (!IsSceneEntry() && UpdateInput() == -1) return 1;
  if (GetPendingTalk() != -1 && RefillPause == 0) UpdateTalk(0, 0);

  if (RefillPause != 0) {
    // A refill pauses everything but the items, the camera and the effects.
    ClearButtons(ButtonLeft, ButtonWeaponRight);
  } else {
    StepBossEventHold();
    SaveHeldButtons();
    ApplyFreeze();
    CycleWeapons();
    CheckLife();
    RunPlayerState();
    RestoreHeldButtons();
    if (P.BossEventActive == 1) StepBossEvent(0);
    if (P.PlayState != 11 && P.PlayState != 12) {
      PlaceFromFirstWindow();
      PlaceFromWideWindow();
    }
    RunGimmickCodes();
    RunGroupUpdates(shakeX, shakeY);
  }
  UpdateItems();
  // Tested again: the refill that ends in the items' update lets the map
  // checks and the movement run on that frame.
  if (RunMapChecks()) {
    MovePlayer();
    P.MoveDirection = MoveDirectionNone;
    CheckStandingChip();
  }
  RunCamera();
  RunClosingUpdates(shakeX, shakeY);
  SweepFlaggedSlots();
  return 0;
}

int32_t FindWaterSurfaceY(int32_t row) {
  auto a = [](int top, int bottom) {
    return GetAttributeAtBoxCentre((int)P.X, (int)P.Y, P.BoxLeft, P.BoxRight, top, bottom);
  };
  auto isSurface = [](int v) { return v == 23 || v == 1023; };
  auto isOpen = [&](int v) { return v == 0 || isSurface(v); };
  if (!isSurface(a(row - 1, row))) return -1;
  if (!isOpen(a(row + 7, row + 8)) || !isOpen(a(row - 9, row - 8))) return (int)(P.Y + row - 1);
  return -1;
}

// The resets of a run, a new game, the weapons, the object tables and a
// respawn, and the camera's snaps to the chip grid.
#include "stage/run_reset.h"

#include "stage/background_layers.h"
#include "stage/player_sprite.h"

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "platform/graphics.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/player_control.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/start_values.h"

int32_t PickupTargetX = 0, PickupTargetY = 0;
int32_t PickupTaken = 0;

// PlayerRecord starts as a copy of these values; the hit box matches SetStandingBox.
const PlayerRecordData PlayerRecordAtStart = [] {
  PlayerRecordData p = {};
  p.Lives = 2;
  p.WalkSpeed = 3;
  p.ClimbSpeed = 3;
  p.JumpSpeed = 12;
  p.PlayState = 2;
  p.Gravity = 0.65;
  p.WaterGravity = 0.23;
  p.Facing = 1;
  p.Airborne = 1;
  p.BoxLeft = 34;
  p.BoxRight = 62;
  p.BoxTop = 50;
  p.BoxBottom = 95;
  p.Width = 96;
  p.Height = 96;
  p.Life = 28;
  p.CurrentGravity = 0.65;
  p.SkipLandingSound = 1;
  p.PlayingVoiceSlot = -1;
  p.MoveMode = MoveModeFalling;
  p.MoveSpeed = 6;
  return p;
}();
PlayerRecordData PlayerRecord = PlayerRecordAtStart;

CameraRecord Camera = {-32.0, -192, -32.0, -192};
WeaponRecord WeaponTable[WeaponCount] = {};

// A 28x45 box inside the 96x96 cell.
static void SetStandingBox(PlayerRecordData &p) {
  p.BoxLeft = 34;
  p.BoxRight = 62;
  p.BoxTop = 50;
  p.BoxBottom = 95;
}

static void ClearStageRunValues() {
  PlayerRecordData &p = PlayerRecord;
  PickupTaken = 0;
  PickupTargetX = 0;
  PickupTargetY = 0;
  p.PlayerHold = 0;
  p.InputLocked = 0;
  p.Invincible = 0;
  p.ChargeHeldWhileHurt = 0;
  p.JustLanded = 0;
  RefillPause = 0;
  DoorCounter = 0;
  DoorStep = 0;
  p.ShotHeldInDoor = 0;
  GamePhase = 0;
  p.ClearCounter = 0;
  DropReachedAir = 0;
  p.MoveDirection = 0;
  BackgroundOriginX = 0;
  BackgroundOriginY = 0;
  BossGaugeTicks = 0;
}

// Every slot of every table becomes free without its own reset.
static void FreeAllSlots() {
  // Clearing SpawnCell means ResetItemTable later frees these items rather than putting them back.
  for (EnemySlot &e : EnemyTable) {
    e.HitPoints = 0;
    e.FreeFlag = 1;
    e.SpawnCell = 0;
  }
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (HazardSlot &h : HazardTable) h.FreeFlag = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  for (ItemSlot &item : ItemTable) {
    item.FreeFlag = 1;
    item.SpawnCell = 0;
    item.X = 0;
    item.Y = 0;
    item.PreciseX = 0;
    item.PreciseY = 0;
  }
}

static void PlacePlayerForStageRun() {
  PlayerRecordData &p = PlayerRecord;
  p.X = 0;
  p.Y = 32.0;
  p.MoveMode = MoveModeFalling;
  p.Facing = 1;
  p.SpeedX = 0;
  p.SpeedY = 18.0;
  p.AnimFrame = 0;
  p.ShootPoseTimer = 0;
  p.Airborne = 0;
  SetStandingBox(p);
  p.Width = 96;
  p.Height = 96;
  p.Pose = 0;
  p.Life = 28;
  p.WalkAnimCounter = 0;
  p.WeaponDemo = 0;
  p.WeaponIndex = 0;
}

void ResetStageRun() {
  PlayerRecordData &p = PlayerRecord;
  // Runs first, so any field it sets that is also cleared below ends up cleared.
  RestoreStartValues();
  ClearStageRunValues();
  ClearPlayerHurtState();
  RequestTalk(-1);
  FreeStageLayers();
  FreeAllSlots();
  PlacePlayerForStageRun();
  // Energies refill to the full 28 only for stage numbers below 10.
  if (StageNumber < 10)
    for (WeaponRecord &w : WeaponTable) w.Energy = 28.0;

  Camera.X = -32.0;
  Camera.PrevX = -32.0;
  Camera.Y = -192;
  Camera.PrevY = -192;
  ScreenScrollProgress = 0;
  ScrollStartPlayerX = 0;
  ScrollStartPlayerY = 0;
  ScrollStartCameraX = 0;
  ScrollStartCameraY = 0;
  EventCounter = 0;
  // Default 22x17 map whose start view matches the camera set above.
  StageMap.Width = 22;
  StageMap.Height = 17;
  StageMap.StartViewX = -32;
  StageMap.StartViewY = -192;
  StageMap.LandingRow = -1;
  for (BackgroundLayerRecord &layer : BackgroundLayer) {
    layer.Picture = 0;
    for (int &picture : layer.NeighbourPictures) picture = 0;
  }
  p.DyingFlag = 0;
  p.SlideTimer = 0;
  PlayStateTimer = 0;
  p.WarpBeamStep = 0;
  p.ChargeCounter = 0;
  p.SlideEndPending = 0;

  HandleGimmickCode(102, 0, 0, 0);
  StopFallingParticles();
  DecodeBackgroundCode(-1, 0, 0);
  PlayerDust.Idle = PlayerPuff.Idle = PlayerBubble.Idle = 1;

  BossRushRoom = 0;
  CrossVariant = 0;
  for (uint8_t &beaten : BossDefeatedFlag) beaten = 0;
  p.Coins = 0;
  Score = 0;
  ReadyPictureShown = 0;
  StageMusicHold = 0;
  WorldStopFlag = 0;
}

void ResetWeaponTable() {
  static const WeaponRecord defaults[WeaponCount] = {
      {3, 0, 0, 81, 28.0, 1},        {2, 0, 0, 0, 28.0, 0},         {3, 3.0, 8.0, 121, 28.0, 0},
      {2, 2.0, 3.0, 121, 28.0, 0},   {3, 0.333333, 5.0, 121, 28.0, 0}, {3, 0.333333, 2.0, 121, 28.0, 0},
      {4, 0, 0, 0, 28.0, 0},         {1, 4.0, 0, 0, 28.0, 0},       {1, 2.0, 2.0, 121, 28.0, 0},
      {3, 2.0, 0, 0, 28.0, 0},       {1, 0, 0, 0, 28.0, 0},         {4, 0, 0, 0, 28.0, 0},
  };
  for (int i = 0; i < WeaponCount; i++) WeaponTable[i] = defaults[i];
  // CharacterMode 2 changes weapon 0: a shot limit of 2, no charge level, and not owned.
  if (CharacterMode == 2) {
    WeaponTable[0].ShotLimit = 2;
    WeaponTable[0].ChargeFrames = 0;
    WeaponTable[0].Owned = 0;
  }
}

void ResetNewGame() {
  PlayerRecord.Lives = 2;
  PlayerRecord.Tanks = 0;
  PlayerRecord.WeaponIndex = 0;
  StageNumber = 0;
  StoryMode = 0;
  OpeningStageFlag = 0;
  CastleFlag = 0;
  ReplayBlockIndex = 0;
  StageStartPending = 0;
  FastForwardFlag = 0;
  for (ReplayStageBlock &block : StageBlockTable) {
    block = {};
    // Each replay stage block restarts with full 28 energies and 2 lives.
    for (double &energy : block.Energies) energy = 28.0;
    block.Lives = 2;
  }
}

// Map-placed items go back to their cells; every other item slot is freed.
static void ResetItemTable() {
  for (ItemSlot &item : ItemTable) {
    if (item.SpawnCell != 0) {
      // SpawnCell packs row*10000+column; e.g. 50012 is row 5, column 12, placed at (384,160),
      // with 16 more on X for kinds 100..150 except 140.
      int row = item.SpawnCell / 10000;
      int column = item.SpawnCell % 10000;
      item.X = column * 32;
      if (item.Kind >= 100 && item.Kind <= 150 && item.Kind != 140) item.X += 16;
      item.Y = row * 32;
      item.PreciseX = item.X;
      item.PreciseY = item.Y;
    } else {
      item.FreeFlag = 1;
      item.Kind = 0;
      item.Lifetime = 0;
      item.SpawnCell = 0;
    }
  }
}

void ResetObjectTables() {
  BossHoldSwitch = 1;
  OffscreenMargin = 0;
  WorldStopFlag = 0;
  GamePhase = 0;
  ResetStageVisuals();
  // SetupPlayerRespawn runs before the tables are cleared below; each slot gets its own reset
  // before it is marked free.
  SetupPlayerRespawn();

  CameraRecentreSpeed = 0;
  AutoScrollSpeedX = 0;
  AutoScrollSpeedY = 0;
  CameraLock = 0;
  AutoScrollPausesInWorldStop = 0;
  RequestTalk(-1);
  BossSlotIndex = -1;
  VoiceHoldSlot = -1;
  ScreenFlashRequest = 0;
  BossFightFlag = 0;
  ReadyLongSlide = 0;
  ReadySlideCounter = 0;

  for (int i = 0; i < PlayerShotTableSize; i++) {
    ResetPlayerShot(i);
    PlayerShotTable[i].FreeFlag = 1;
    PlayerShotTable[i].Kind = 0;
    PlayerShotTable[i].Timer = 0;
  }
  for (int i = 0; i < EnemyShotTableSize; i++) {
    ResetShot(i);
    EnemyShotTable[i].FreeFlag = 1;
    EnemyShotTable[i].Kind = 0;
    EnemyShotTable[i].Timer = 0;
  }
  for (int i = 0; i < HazardTableSize; i++) {
    ResetHazard(i);
    HazardTable[i].FreeFlag = 1;
    HazardTable[i].Kind = 0;
    HazardTable[i].Timer = 0;
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    ResetEnemy(i);
    EnemySlot &e = EnemyTable[i];
    e.FreeFlag = 1;
    e.SpawnCell = 0;
    e.HitPoints = 0;
    e.StateTimer = 0;
    e.LingerCounter = 0;
    e.TypeId = 0;
  }
  ResetItemTable();
  for (int i = 0; i < EffectTableSize; i++) {
    ResetEffect(i);
    EffectTable[i].FreeFlag = 1;
  }
}

void ResetForRespawn() {
  PlayerRecordData &p = PlayerRecord;
  // The fields set below are partly set again by SetupPlayerRespawn inside ResetObjectTables,
  // which places the player and camera from the map's start view and sets speeds, Airborne, Life
  // and MoveMode.
  DeleteOtherEnemies(-1);
  p.X = 0;
  p.Y = 0;
  p.SpeedX = 0;
  p.Facing = 1;
  p.SpeedY = 18.0;
  p.WalkAnimCounter = 0;
  p.Airborne = 0;
  PlayStateTimer = 0;
  Camera.X = 0;
  p.PlayState = 2;
  p.Life = 28;
  p.SlideTimer = 0;
  Camera.Y = 0;
  p.MoveMode = MoveModeFalling;
  ResetObjectTables();
}

static void ClearPerLifeFlags(PlayerRecordData &p) {
  p.OnIce = 0;
  p.WalkSteps = 0;
  p.BossEventSignal = 0;
  p.SlideLatch = 0;
  p.Invincible = 0;
  p.FreezeState = 0;
  p.WasOnSolidEnemy = 0;
  p.DashCounter = 0;
  p.WalkPoseFlag = 0;
  p.WalkStopFlag = 0;
  p.WeaponDemo = 0;
  p.SkipLandingSound = 1;
  p.BossEventActive = 0;
  p.BossVoiceHold = 0;
  p.WeaponPoseFlag = 0;
  p.UpsideDown = 0;
  p.BossEventVariant = 0;
  p.BossKeepControl = 0;
}

static void ClearPerLifeControls(PlayerRecordData &p) {
  p.ChargeCounter = 0;
  p.DoorJumpFlag = 0;
  p.ShotHeldInDoor = 0;
  p.InputLocked = 0;
  p.ChargeKeep = 0;
  TalkState = 0;
  TalkCounter = 0;
  p.WeaponIndex = 0;
  p.AppliedWeapon = 0;
  p.HoldTimer = 0;
  p.PlayerHold = 0;
  p.VerticalFollowFlag = 0;
  p.CameraRecentreX = 0;
  p.CameraRecentreY = 0;
  p.CarryDoneX = 0;
  p.CarryDoneY = 0;
  p.DoubleTapWindow = 0;
  p.Dashing = 0;
  p.KickTimer = 0;
  p.DashHoldTimer = 0;
  p.ClingTimer = 0;
  p.LastAttackKind = 0;
  p.ComboTimer = 0;
  p.AttackPoseLatch = 0;
  p.SlidIntoDoor = 0;
  p.SlideEndPending = 0;
  p.PlayingVoiceSlot = -1;
}

void SetupPlayerRespawn() {
  PlayerRecordData &p = PlayerRecord;
  // Outside CharacterMode 1 the player sheet is reloaded from the stored image bytes when they are
  // present.
  if (CharacterMode != 1 && PlayerImages[0].Bytes != nullptr)
    ReplaceImageFromMemory(PlayerImages[0].Bytes, PlayerImages[0].Size, PlayerScreen, nullptr, 0, 1, 0);

  Camera.X = StageMap.StartViewX;
  // Camera and background start 16 pixels above the map's start view.
  Camera.Y = StageMap.StartViewY - 16;
  BackgroundOriginX = StageMap.StartViewX;
  BackgroundOriginY = StageMap.StartViewY - 16;
  ShutterActive = 0;
  ShutterDone = 0;
  p.HurtInSlide = 0;
  p.CurrentGravity = p.Gravity;
  p.CarrySpeedX = 0;
  p.LiftSpeedX = 0;
  p.LiftSpeedY = 0;

  // With the camera at the start view, the player's screen X is 320 - Width/2, centred on x 320
  // (48 further left in a boss rush room), and screen Y is -112, above the view.
  p.X = 320 - p.Width / 2 - StageMap.StartViewX - (BossRushRoom != 0 ? 48 : 0);
  p.Y = -96 - StageMap.StartViewY;
  SetStandingBox(p);
  p.MoveMode = MoveModeFalling;
  p.SpeedX = 0;
  p.SpeedY = 0;
  p.IceDrift = 0;
  p.SlideMomentum = 0;
  p.AnimFrame = 0;
  p.WalkAnimCounter = 0;
  p.ShootPoseTimer = 0;
  p.Pose = 0;
  p.Airborne = 1;
  p.Life = 28;
  ClearPerLifeFlags(p);
  ClearPlayerHurtState();
  ClearPerLifeControls(p);
}

void AlignScrollX() {
  int v = (int)Camera.X;
  // Only a negative, off-grid X snaps to the nearest multiple of 32. Division truncates toward
  // zero, so -70 gives r=-6 and q=-64 and stays at -64, while -90 gives r=-26 and goes to -96.
  if (v >= 0 || v % 32 == 0) return;
  int r = v % 32;
  int q = v / 32 * 32;
  Camera.X = r > -16 ? q : q - 32;
}

void AlignScrollY() {
  // Snaps so that Y+16 lies on the 32 grid; e.g. Y=-200 gives v=-184, r=-24, q=-160, result -208.
  // Positive values round down.
  int v = Camera.Y + 16;
  int r = v % 32;
  int q = v / 32 * 32;
  Camera.Y = r > -16 ? q - 16 : q - 48;
}

// The winged mount sequence: the mount waits hidden while its rider fights;
// beaten, the rider blinks and explodes and the mount shows, drops, rises to
// the view's middle, asks for its talk and takes off carrying the player
// with the camera on auto-scroll. While its first picture shows, the
// collapse front runs out from the view's centre; two edge shooters fire
// across the view.

#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

#include "enemy/aux_objects.h"
static PlayerRecordData &P = PlayerRecord;

static int *MountFirstPicture() { return StagePicture("enemy/e2000_1.bmp"); }
static int *MountSecondPicture() { return StagePicture("enemy/e2000_2.bmp"); }

static bool ValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// The player's feet strip (his box's bottom row, one pixel high) meets the
// slot's box.
static bool PlayerStandsOn(const EnemySlot &e) {
  EnemyBox b = EffectiveMainBox(e);
  int px = (int)P.X, py = (int)P.Y;
  return TestRectsOverlap(px + P.BoxLeft, py + P.BoxBottom, px + P.BoxRight, py + P.BoxBottom + 1, e.X + b.Left,
                          e.Y + b.Top, e.X + b.Right, e.Y + b.Bottom) != 0;
}

// ---- the mount (2000) ------------------------------------------------------------------
// Every change of the mount's state starts the new state's timer at 0: the
// hover waits its first 80 frames from its own start, and the flight starts
// on an even timer, so its flutter runs -7, -6, -7, ... around -6.5.

static void SetUpMount(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e2010.bmp"), .Width = 384, .Height = 320,
                    .Box = {160, 220, 126, 222}, .NextState = 3, .SolidBlock = 1});
  e.Gravity = 0.23;
  e.DrawLayer = 16;
  e.Persistent = 1;
  e.NoWalkCarry = 1;
  e.IgnoresWater = 1;
  e.NoDespawn = 1;
  e.MovesInWorldStop = 1;
  e.Facing = 0;
  CameraLock = 1;
  AutoScrollPausesInWorldStop = 1;
  SceneCounter = 0;
}

static void WingBeat(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.SubCounter % 32 == 8 && IsEnemyOffScreen(slot) == 0)
    PlaySoundAtEnemy(StageSound("wing.wav"), slot, -1.0f, -1);
  e.Pose = CalcPingPongFrame(3, 8, e.SubCounter);
  e.SubCounter++;
}

// The rider is beaten once its hit points are gone; a rider that was never
// made (a full table left -1) counts as beaten.
static bool RiderBeaten(const EnemySlot &e) { return !ValidSlot(e.Parent) || EnemyTable[e.Parent].HitPoints <= 0; }

static void WaitForRider(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (!RiderBeaten(e)) return;
  e.Hidden = 0;
  int before = e.StateTimer++;
  if (before > 50) {
    SetEnemyState(slot, 22);
    e.Flying = 0;
  }
}

static void Drop(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.Y + e.BoxTop + 18.0 + Camera.Y <= 480) return;
  e.Width -= 64;
  e.BoxLeft -= 32;
  e.BoxRight -= 32;
  e.X += 32;
  SyncEnemyX(slot);
  e.SpeedY = 0;
  e.FrameGraphic = MountSecondPicture();
  e.Flying = 1;
  e.DrawOffsetX = 32;
  e.DrawOffsetY = -12;
  e.Facing = 1;
  SetEnemyState(slot, 28);
  e.DrawLayer = 15;
}

static void Rise(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (WorldStopFlag != 0) {
    e.SpeedY = 0;
    return;
  }
  e.SpeedY = -1.5;
  WingBeat(slot);
  if (e.Y + Camera.Y < 240) {
    SetEnemyState(slot, 10);
    e.SpeedY = 0;
    e.LingerCounter = 0;
    e.MovesInWorldStop = 0;
  }
}

static void Hover(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.LingerCounter == 0 && P.MoveMode == MoveModeGround) {
    RequestTalk(20002);
    e.LingerCounter++;
  }
  WingBeat(slot);
  e.SpeedY = e.StateTimer % 40 < 20 ? 0.5 : -0.5;
  e.StateTimer++;
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    return;
  }
  P.PlayerHold = 0;
  if (e.StateTimer > 80 && e.StateTimer % 40 == 1 && PlayerStandsOn(e)) {
    SetEnemySpeedX(slot, 16.0);
    e.SpeedY = -6.0;
    SetEnemyState(slot, 31);
    AutoScrollSpeedX = (int)e.SpeedX;
    AutoScrollSpeedY = (int)e.SpeedY;
    P.LiftSpeedX = e.SpeedX;
    P.LiftSpeedY = e.SpeedY;
    e.MovesInWorldStop = 1;
  }
}

// The camera follows the player again when he is more than 128 px off to
// either side of the mount or below its top; otherwise it rides the
// auto-scroll.
static void SteerCamera(const EnemySlot &e) {
  EnemyBox b = EffectiveMainBox(e);
  bool away = P.X + P.BoxLeft > e.X + b.Right + 128 || e.X + b.Left > P.X + P.BoxRight + 128 ||
              e.Y + b.Top < P.Y + P.BoxBottom - 1;
  CameraLock = away ? 0 : 1;
  P.VerticalFollowFlag = away ? 1 : 0;
}

static void Fly(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (WorldStopFlag != 0) {
    e.NoPhysics = 1;
    CameraLock = 0;
    P.VerticalFollowFlag = 1;
    if (PlayerStandsOn(e)) P.LiftSpeedX = P.LiftSpeedY = 0;
    return;
  }
  if (e.SolidBlock == 1 && PlayerStandsOn(e)) {
    P.LiftSpeedX = e.SpeedX;
    P.LiftSpeedY = e.SpeedY;
  }
  e.SpeedY += e.StateTimer % 2 == 0 ? -1.0 : 1.0;
  e.StateTimer++;
  e.NoPhysics = 0;
  SteerCamera(e);
  WingBeat(slot);
  e.SolidBlock = e.Y + e.Height + Camera.Y >= 0 ? 1 : 0;
}

int UpdateWingedMount(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpMount(slot); break;
    case 3:
      SpawnChildEnemy(slot, 2001, 0, 0, 3);
      e.FrameGraphic = MountFirstPicture();
      e.Hidden = 1;
      e.Parent = SpawnChildEnemy(slot, 2010, 0, 0, 4);
      SetEnemyState(slot, 1);
      break;
    case 1: WaitForRider(slot); break;
    case 22: Drop(slot); break;
    case 28: Rise(slot); break;
    case 10: Hover(slot); break;
    case 31: Fly(slot); break;
    default: break;
  }
  if (e.FrameGraphic == MountFirstPicture() && e.Hidden == 0) SceneCounter++;
  return 0;
}

// ---- the overlay (2001) ------------------------------------------------------------------

int UpdateMountOverlay(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (!ValidSlot(e.Parent) || EnemyTable[e.Parent].FreeFlag == 2) {
    e.FreeFlag = 2;
    return -1;
  }
  const EnemySlot &mount = EnemyTable[e.Parent];
  if (e.State == 0) {
    SetupEnemy(slot, {.Width = 384, .Height = 320, .Box = {160, 220, 126, 222}});
    e.DrawLayer = 16;
    e.Persistent = 1;
    e.NoDespawn = 1;
    e.MovesInWorldStop = 1;
  }
  e.FrameGraphic = mount.FrameGraphic == MountSecondPicture() ? StagePicture("enemy/e2000_2_over.bmp") : nullptr;
  e.Width = mount.Width;
  e.Height = mount.Height;
  e.Hidden = mount.Hidden;
  e.Pose = mount.Pose;
  e.Frame = mount.Frame;
  e.X = mount.X;
  e.Y = mount.Y;
  SyncEnemyPos(slot);
  e.Facing = mount.Facing;
  e.DrawOffsetX = mount.DrawOffsetX;
  e.DrawOffsetY = mount.DrawOffsetY;
  return 0;
}

// ---- the rider (2010) --------------------------------------------------------------------

static bool ShotsWaitForTalk() { return StoryMode == 1 && CharacterMode != 1; }

static void FollowMount(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (!ValidSlot(e.Parent)) return;
  e.X = EnemyTable[e.Parent].X;
  e.Y = EnemyTable[e.Parent].Y;
  SyncEnemyPos(slot);
}

static void SetUpRider(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e2010.bmp"), .Width = 384, .Height = 320,
                    .Box = {118, 140, 76, 98}, .HitPoints = 8, .ReactionPresetA = 4, .DrawFlashSheet = 1,
                    .FlashGraphic = StagePicture("enemy/e2010_d.bmp")});
  e.ReactionsA[11] = -1000;
  if (ShotsWaitForTalk()) SetEnemyReactions(slot, 1);
  e.DrawLayer = 17;
  e.UpdateGroup = 6;
  e.NoDespawn = 1;
  e.Persistent = 1;
  FollowMount(slot);
  if (ValidSlot(e.Parent)) e.Facing = EnemyTable[e.Parent].Facing;
  int h = (e.BoxRight - e.BoxLeft) / 2;
  int cx = e.Facing == 1 ? e.X + e.Width - e.BoxRight + h : e.X + e.BoxLeft + h;
  int cy = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
  SpawnEffect(82, 1, cx - 1, cy - 1, slot);
  e.DeathMode = 2;
  e.DeathCounter = 60;
  e.MovesInWorldStop = 1;
}

static void BlastRider(int slot) {
  EnemySlot &e = EnemyTable[slot];
  BlinkEnemy(slot, e.StateTimer, 2 * DrawInterval, DrawInterval);
  if (e.StateTimer % 6 == 0) {
    int x = e.X + GetRandom(e.Width);
    int y = e.Y + GetRandom(e.Height);
    PlaySoundAtEnemy(&SoundS003, slot, -1.0f, -1);
    int left = e.X + e.Width / 8, right = e.X + 7 * (e.Width / 8);
    int top = e.Y + e.Height / 8, bottom = e.Y + 7 * (e.Height / 8);
    x = x < left ? left : (x > right ? right : x);
    y = y < top ? top : (y > bottom ? bottom : y);
    SpawnEffect(1, 25 + GetRandom(50), x, y, 0);
  }
  e.StateTimer++;
}

// The beaten rider blinks and explodes for DeathCounter frames and frees
// its slot at the end of the last of them.
static void ExplodeRider(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer < e.DeathCounter) BlastRider(slot);
  if (e.StateTimer >= e.DeathCounter) e.FreeFlag = 2;
}

int UpdateMountRider(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.HitPoints < 1) e.State = 9;
  switch (e.State) {
    case 0: SetUpRider(slot); break;
    case 1:
      if (P.Airborne == 0) {
        RequestTalk(20001);
        e.State = 22;
      }
      break;
    case 22:
      P.PlayerHold = 1;
      if (GetPendingTalk() == -1) {
        P.PlayerHold = 0;
        e.State = 28;
        if (ShotsWaitForTalk()) {
          SetEnemyReactions(slot, 4);
          e.ReactionsA[11] = -1000;
        }
      }
      break;
    case 9:
      ExplodeRider(slot);
      FollowMount(slot);
      break;
    default: break;
  }
  return 0;
}

// ---- collapsing blocks (2020) --------------------------------------------------------------

int UpdateCollapsingBlock(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("mapchip/block_016.bmp"), .Width = 32, .Height = 128,
                      .Box = {0, 32, 0, 64}, .SolidBlock = 1});
    e.DrawLayer = 12;
    e.SpriteUnmirrored = 1;
    e.Persistent = 1;
    if (SceneCounter > 0) e.HitPoints = 0;
    e.Y += 16;
    SyncEnemyY(slot);
    e.MovesInWorldStop = 1;
  } else if (e.State == 1) {
    // The front spreads from the view's centre at 5 px per counted frame.
    int c = e.X + e.Width / 2;
    double m = 320 - Camera.X;
    double distance = e.Facing == 0 ? (m - c) / 5.0 : (c - m) / 5.0;
    if (distance < SceneCounter) {
      e.State = 2;
      e.Frame = 1;
    }
  } else if (e.State == 2) {
    if (e.Flying == 1) {
      if (e.StateTimer % 4 == 0) SpawnEnemyDebris(slot);
      e.DrawOffsetY = (e.StateTimer % 2) * 2;
    }
    if (e.StateTimer == 30) {
      e.Flying = 0;
      SpawnEnemyDebris(slot);
      e.Gravity = 0.23;
      e.Frame = 2;
      e.IgnoresWater = 1;
      e.DrawOffsetY = 0;
    }
    e.StateTimer++;
  }
  return 0;
}

// ---- edge shooters (2050, 2060) ----------------------------------------------------------

int UpdateEdgeShooter(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {});
  } else if (e.State == 1) {
    if (e.StateTimer % 20 == 0 && GetRandom(100) < 50) {
      int s = GetRandom(2);
      int dy = GetRandom(128);
      int kind = (e.TypeId / 10) % 10 + 1197;
      FireEnemyShotDir(slot, kind, 544 - 544 * s, dy, s);
    }
    e.StateTimer++;
  }
  return 0;
}

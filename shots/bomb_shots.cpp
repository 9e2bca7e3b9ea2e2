// Weapon 2's bombs. A bomb's Owner is its carry state: 0 lying or sliding,
// 1 carried by the player, 2 thrown; while carried its fuse (Timer) stands
// still at the value kept in HistoryIndex.
#include "shots/bomb_shots.h"

#include "frame/input.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/weapon_conventions.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Runs the shot kinds of weapon 2, dispatched by RunBombShot. Kind 2 is a bomb set at the player,
// and 102 is the charged row that spawns a line of kind 132 bombs. Kind 142 is the puff a moving
// bomb leaves, and 32 and 42 are the horizontal and vertical blasts of an explosion. Each kind
// does its set-up while Phase is 0 and then runs once per frame. Bombs can be kicked, carried and
// thrown, and they explode on fuse, on certain map contacts or when a blast touches them.
static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

enum : int { BombLying = 0, BombCarried = 1, BombThrown = 2 };

static int Removed(int slot) { return RemovePlayerShot(slot); }
static void SoundAtPlayer(int *sound) { PlaySoundAtPlayer(sound); }
static int CountLiveOfKind(int kind) { return CountLivePlayerShots(kind); }

// ---- set-up -------------------------------------------------------------------

static void SetUpBomb(int slot) {
  ShotSlot &s = T[slot];
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 32, .Dy = 79, .Width = 32, .Height = 32,
                                .Box = {3, 29, 7, 31}, .SpriteTable = &GfxS301, .MapCollision = 1, .NoGravity = 0});
  s.StaysOffScreen = 1;
  s.Owner = BombLying;
  // Hidden for the set-up frame only; RunBomb shows it from the next frame.
  s.Hidden = 1;
  SoundAtPlayer(&SoundBomSet);
  SetPlayerShotPhase(slot, 1);
  s.SpriteUnmirrored = 1;
}

static void SetUpRowBomb(int slot) {
  ShotSlot &s = T[slot];
  InitPlayerShot(slot, {.Width = 32, .Height = 32, .Box = {3, 29, 7, 31}, .SpriteTable = &GfxS301, .MapCollision = 1,
                        .NoGravity = 0});
  s.StaysOffScreen = 1;
  s.Hidden = 1;
  s.Owner = BombLying;
  // Row bombs take their position from SpawnChildShot; one with Direction 0 is moved 32 to the
  // right.
  if (s.Direction == 0) s.PreciseX += 32;
  SetPlayerShotPhase(slot, 1);
  s.SpriteUnmirrored = 1;
}

// ---- the running bomb ------------------------------------------------------------

static void KickBomb(int slot) {
  ShotSlot &s = T[slot];
  if (P.MoveMode != MoveModeSliding || !TestPlayerShotTouchesPlayer(slot)) return;
  int ahead = s.X + s.Width / 2 > P.X + P.Width / 2;
  if ((ahead && P.Facing == 1) || (!ahead && P.Facing == 0)) {
    s.Direction = P.Facing;
    SetPlayerShotSpeedX(slot, 6.5);
  }
}

static void PickUpBomb(int slot) {
  ShotSlot &s = T[slot];
  // A grounded player touching the bomb after its first frame gets NoNormalShot set, which the
  // pickup test below requires.
  if (s.Timer > 1 && P.MoveMode == MoveModeGround && TestPlayerShotTouchesPlayer(slot)) P.NoNormalShot = 1;
  int free = P.UpsideDown == 0 && P.WeaponDemo == 0 && P.PlayerHold == 0 && P.InputLocked == 0 &&
             P.ShotHeldInDoor == 0;
  if (P.ShotFlagC != 0 || P.NoNormalShot != 1 || FrameButtons[ButtonShot] != ButtonStatePressed ||
      P.WeaponIndex != 2 || !free)
    return;
  s.SpeedX = s.SpeedY = 0;
  s.Owner = BombCarried;
  s.HistoryIndex = s.Timer;
  s.Frame = 0;
  s.NoGravity = 1;
  s.MapCollision = 0;
  SoundAtPlayer(&SoundBomSet);
  // With ShotFlagC at 1, the pickup test fails for every bomb until it is cleared.
  P.ShotFlagC = 1;
  s.Protected = 1;
}

static void CarryBomb(int slot) {
  ShotSlot &s = T[slot];
  P.NoNormalShot = P.NoChargeShot = 1;
  s.Timer = s.HistoryIndex;
  P.ChargeCounter = 0;
  // With Facing 1 the bomb's centre is held 48 past P.X, and with Facing 0 it is held 48 short of
  // P.X + P.Width. A 32-wide bomb facing 1 therefore gets PreciseX = P.X + 32. Sliding moves it 16
  // further toward the facing side, and walking more than 4 steps moves it 20 further.
  s.PreciseX = (P.Width - 48) * (1 - P.Facing) + 48 * P.Facing + P.X - s.Width / 2;
  s.PreciseY = P.BoxTop + P.Y - 16 - s.Height / 2;
  if (P.MoveMode == MoveModeSliding) s.PreciseX += 32 * P.Facing - 16;
  if (P.MoveMode == MoveModeGround && P.WalkSteps > 4) {
    s.PreciseX += 40 * P.Facing - 20;
    s.PreciseY -= 6;
  }
  if (P.Airborne) s.PreciseY -= 6;
  s.SpeedX = P.SpeedX;
  // The vertical speed follows the player only while jumping or falling, truncated to a whole
  // number.
  s.SpeedY = (P.MoveMode == MoveModeJumping || P.MoveMode == MoveModeFalling) ? (double)(int)P.SpeedY : 0.0;
  P.WeaponPoseFlag = 1;
  // A throw needs an idle, unlocked player who is not sliding and has no pending talk. Releasing
  // the shot button, switching away from weapon 2 or turning upside down then sends the bomb
  // forward at 6 with an upward speed of 7.
  int mayThrow = P.PlayState == 0 && P.InputLocked == 0 && P.ShotHeldInDoor == 0 && P.PlayerHold == 0 &&
                 P.MoveMode != MoveModeSliding && GetPendingTalk() == -1;
  int letGo = FrameButtons[ButtonShot] == 0 || P.WeaponIndex != 2 || P.UpsideDown;
  if (mayThrow && letGo) {
    s.Direction = P.Facing;
    SetPlayerShotSpeedX(slot, 6);
    s.SpeedY = -7;
    s.NoGravity = 0;
    s.MapCollision = 1;
    s.Owner = BombThrown;
    s.Protected = 0;
  }
  CheckPlayerShotWater(slot, 1);
}

// Picks the fuse picture from a 96-frame cycle: picture 0 up to t 23, rising one step every 6
// frames to 3 over t 24 to 47, holding 3 up to 71, then falling back. Timer 130 gives t 34 and
// picture 1; negative timers give 0.
static int FuseFrame(int timer) {
  int t = timer % 96;
  int f;
  if (t < 24) {
    f = 0;
  } else if (t < 48) {
    f = (t - 24) / 6;
  } else if (t < 72) {
    f = 3;
  } else {
    f = 3 - (t - 72) / 6;
  }
  return f < 0 ? 0 : (f > 3 ? 3 : f);
}

// 1 when a live shot with the Detonator byte and damage touches the bomb.
static int IsSetOff(int slot) {
  // Both tables are searched. Blasts set Detonator and Damage, so one explosion can set off other
  // bombs that are not carried.
  for (int i = 0; i < PlayerShotTableSize; i++) {
    const ShotSlot &o = T[i];
    if (o.FreeFlag == 0 && o.Detonator == 1 && o.Damage > 0 && TestPlayerShotsOverlap(slot, i) != -1) return 1;
  }
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &o = EnemyShotTable[i];
    if (o.FreeFlag == 0 && o.Detonator == 1 && o.Damage > 0 && TestPlayerShotHitsEnemyShot(slot, i) != -1) return 1;
  }
  return 0;
}

static void EmitSmoke(int slot) {
  const ShotSlot &s = T[slot];
  static const int SmokeOffset[4] = {8, 5, 4, 3};
  int yo = SmokeOffset[s.Frame >= 0 && s.Frame <= 3 ? s.Frame : 0];
  int inWater = GetMediumAtBoxCentre(s.X, s.Y, s.BoxLeft, s.BoxRight, s.BoxTop, s.BoxBottom, 0, 0, 0) == 9 ||
                GetMediumAtBoxCentre(s.X, s.Y, s.BoxLeft, s.BoxRight, s.BoxTop, s.BoxBottom, 0, 1, 0) == 9;
  // In water, meaning medium 9 under either probe, smoke is emitted only on every third frame.
  if (s.Timer % 3 != 0 && inWater) return;
  int dy = GetRandom(4);
  int dx = GetRandom(8);
  SpawnEffect(59, 1, s.X + 24 + dx, s.Y + yo + dy - 2, 12);
}

// Not carried: landing, the fuse picture, the set-off test and the smoke.
// 1 when a Detonator set the bomb off.
static int RunLyingBomb(int slot) {
  ShotSlot &s = T[slot];
  // A thrown bomb becomes a lying one and stops moving once it is no longer InAir.
  if (s.Owner == BombThrown && s.InAir == 0) {
    s.Owner = BombLying;
    s.SpeedX = 0;
  }
  s.Frame = FuseFrame(s.Timer);
  int setOff = IsSetOff(slot);
  EmitSmoke(slot);
  return setOff;
}

static int ShouldExplode(int slot, int setOff) {
  const ShotSlot &s = T[slot];
  // Contact class 22 explodes the bomb at once; the probe box is one pixel narrower at each side
  // and shifted one pixel down. Medium 1009 at the box centre does the same.
  if (ClassifyMapContact(slot, s.X, s.Y, s.BoxLeft + 1, s.BoxRight - 1, s.BoxTop + 1, s.BoxBottom + 1,
                         ContactTableEnemyShot, s.CollisionMode) == 22)
    return 1;
  if (GetMediumAtBoxCentre(s.X, s.Y, s.BoxLeft, s.BoxRight, s.BoxTop, s.BoxBottom, 0, 0, 1) == 1009) return 1;
  // The fuse ends at Timer 145, or 73 in the weapon demo. A carried bomb passes setOff as 0, and
  // its Timer is held each frame.
  return setOff || s.Timer >= (P.WeaponDemo ? 73 : 145);
}

static int RunBomb(int slot) {
  ShotSlot &s = T[slot];
  // A bomb is dropped without exploding once Y + Camera.Y passes 480, or when it is off screen
  // with no scroll stop under its box.
  if (s.Y + Camera.Y > 480) return Removed(slot);
  if (IsPlayerShotOffScreen(slot) && TestScrollStopUnderBox(s.X, s.Y, s.BoxLeft, s.BoxRight, s.BoxTop,
                                                            s.BoxBottom) == -1)
    return Removed(slot);
  s.Hidden = 0;
  // A moving bomb that is not carried leaves a kind 142 puff every other frame.
  if (s.Owner != BombCarried && s.SpeedX != 0 && s.Timer % 2 == 0) SpawnChildShot(slot, 142, 0, 0, 5);
  // In the weapon demo the bomb keeps its height and, after Timer 48, slides at speed 6.
  if (P.WeaponDemo) {
    s.SpeedY = 0;
    s.MapCollision = 0;
    s.NoGravity = 1;
    if (s.Timer > 48) SetPlayerShotSpeedX(slot, 6);
  }
  // Kick and pickup run before the carry or lying step, so a bomb picked up this frame is already
  // carried below.
  KickBomb(slot);
  PickUpBomb(slot);
  int setOff = 0;
  if (s.Owner == BombCarried) {
    CarryBomb(slot);
  } else {
    setOff = RunLyingBomb(slot);
  }
  if (!ShouldExplode(slot, setOff)) return 0;
  PlaySoundAtPlayerShot(&SoundS003, slot, -1.0f, -1);
  // An explosion is a crossed pair of blasts, both spawned at offset (16, 16) from the bomb.
  SpawnChildShot(slot, 32, 16, 16, 5);
  SpawnChildShot(slot, 42, 16, 16, 5);
  return Removed(slot);
}

// ---- trail puff and blasts ---------------------------------------------------------

static int RunTrailPuff(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // For a puff, Owner holds the parent bomb's slot rather than a carry state; the puff is placed
    // 16 left of the parent and 13 above it.
    const ShotSlot &parent = T[s.Owner];
    s.X = parent.X - 16;
    s.Y = parent.Y - 13;
    InitPlayerShot(slot, {.Centred = 0, .Width = 64, .Height = 64, .Box = {0, 64, 0, 64}, .SpriteTable = &GfxZbRed});
    SetPlayerShotBlend(slot, 1, 2, 0.5f);
    s.Hidden = 0;
    s.SpriteUnmirrored = 1;
    s.DrawLayer = 14;
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  // After set-up the puff fades by 0.015 a frame and is removed once Alpha goes below zero.
  s.Alpha -= 0.015;
  if (s.Alpha < 0) return Removed(slot);
  return 0;
}

// 640, or 320 when the spawn point lies in water.
static int BlastLength(const ShotSlot &s) {
  // The first probe tests the point itself. The second probe, with the sixth argument 1, counts
  // only when the first does not return 1009.
  int m = GetMediumAtBoxCentre(s.X, s.Y, 0, 1, 0, 1, 0, 0, 0);
  if (m == 9) return 320;
  if (m != 1009 && GetMediumAtBoxCentre(s.X, s.Y, 0, 1, 0, 1, 0, 1, 0) == 9) return 320;
  return 640;
}

static int RunBlast(int slot, int kind) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    s.Alpha = 0.5f;
    s.DrawKind = 2;
    s.BlendMode = (WaveEventLock == 1 && StageNumber == 3) ? 0 : 2;
    s.CellWidth = s.CellHeight = 64;
    s.SpriteUnmirrored = 1;
    // Detonator is what lets this blast set off bombs through IsSetOff.
    s.Detonator = 1;
    s.Piercing = 1;
    s.StaysOffScreen = 1;
    int length = BlastLength(s);
    if (kind == 32) {
      // The horizontal blast is length wide, with a hit box from 16 to 624 across and 20 to 44
      // down; kind 42 swaps the axes.
      InitPlayerShot(slot, {.Width = length, .Height = 64, .Box = {16, 624, 20, 44}, .SpriteTable = &GfxS310});
    } else {
      InitPlayerShot(slot, {.Width = 64, .Height = length, .Box = {20, 44, 16, 624}, .SpriteTable = &GfxS311});
    }
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  // Damage becomes 10 at Timer 2. Until Timer 21, Alpha rises by 0.1 a frame from 0.5 and reaches
  // 1 after five frames. It then falls by 0.05 a frame: the damage ends once Alpha is below 0.5,
  // about ten frames in, and the blast is removed below zero.
  if (s.Timer == 2) s.Damage = 10;
  if (s.Timer < 21) {
    s.Alpha += 0.1;
    if (s.Alpha > 1) s.Alpha = 1;
    return 0;
  }
  s.Alpha -= 0.05;
  if (s.Alpha < 0.5) s.Damage = 0;
  if (s.Alpha < 0) return Removed(slot);
  return 0;
}

// ---- the charged row ------------------------------------------------------------------

static int RunBombRow(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // The parent is placed at the player first, so the fifteen kind 132 children, at x offsets -32
    // to -480 in 32-pixel steps, start from there. Only then is the parent moved to the view
    // origin.
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 64 * P.Facing + 32, .Dy = 60, .Width = 32, .Height = 32});
    for (int dx = -32; dx >= -480; dx -= 32) SpawnChildShot(slot, 132, dx, 16, 5);  // missing ones are silent
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    s.Piercing = 1;
    PlacePlayerShotAtViewOrigin(slot);
    SoundAtPlayer(&SoundBomSet);
    SetPlayerShotPhase(slot, 1);
    if (P.WeaponDemo == 0) PlayVoice(&PlayerVoices[19 - 1], -1.0f, -1);  // voice 19
    s.Protected = 1;
    return 0;
  }
  // The row ends once no kind 132 shot is live, whichever row spawned it.
  if (CountLiveOfKind(132) == 0) return Removed(slot);
  PlacePlayerShotAtViewOrigin(slot);
  return 0;
}

// Kinds 2 and 132 share RunBomb after their own set-up; any other kind returns 0 and nothing is
// done.
int RunBombShot(int slot, int kind) {
  switch (kind) {
    case 2:
      if (T[slot].Phase == 0) {
        SetUpBomb(slot);
        return 0;
      }
      return RunBomb(slot);
    case 132:
      if (T[slot].Phase == 0) {
        SetUpRowBomb(slot);
        return 0;
      }
      return RunBomb(slot);
    case 142: return RunTrailPuff(slot);
    case 32: case 42: return RunBlast(slot, kind);
    case 102: return RunBombRow(slot);
    default: return 0;
  }
}

// Weapon shot behaviours: the dispatcher with its energy step and the shots
// of weapons 0 to 4. A shot's first update (Phase 0) sets it up; later
// updates steer, animate and end it.
#include "shots/weapon_shots.h"

#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/bomb_shots.h"
#include "shots/companion_shots.h"
#include "shots/second_character_shots.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/weapon_conventions.h"
#include "shots/weapon_shots_5_8.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Short aliases used by every behaviour here: T indexes player-shot slots, and P is the one player
// record.
static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

// ---- shared conventions ---------------------------------------------------------

static int Removed(int slot) { return RemovePlayerShot(slot); }
static void SoundAtPlayer(int *sound) { PlaySoundAtPlayer(sound); }
static void Voice(int n) { PlayPlayerVoice(n); }
static int CentreX(int slot) { return PlayerShotCentreX(slot); }
static int CentreY(int slot) { return PlayerShotCentreY(slot); }
static int CountLiveOfKind(int kind) { return CountLivePlayerShots(kind); }

// ---- weapon 0 -------------------------------------------------------------------

static int RunStraightShot(int slot) {
  ShotSlot &s = T[slot];
  // Only the set-up frame does anything; after it the shot flies on the speed given to
  // InitPlayerShotAtPlayer.
  if (s.Phase != 0) return 0;
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 24, .Dy = 70, .Vx = 10, .Width = 48, .Height = 64,
                                .Box = {14, 34, 22, 42}, .Damage = 1, .SpriteTable = &GfxWeapon00});
  SoundAtPlayer(&SoundShot);
  SetPlayerShotPhase(slot, 1);
  int count = 1 + GetRandom(3);
  SpawnEffect(24, count, CentreX(slot), CentreY(slot), s.Direction);
  return 0;
}

// Upside down, the shot sits Height - 102 below P.Y instead of 38, so a Height of 128 gives 26.
static int ChargedShotY() { return (int)P.Y + (P.UpsideDown ? P.Height - 102 : 38); }

static int RunHalfChargedShot(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase != 0) return 0;
  // Facing 1 puts X at P.X + 54 and SpeedX at 10; facing 0 puts X at P.X - 4 and SpeedX at -10.
  s.X = 58 * P.Facing + (int)P.X - 4;
  s.Y = ChargedShotY();
  SyncPlayerShotPrecise(slot);
  s.Direction = P.Facing;
  s.InAir = 1;
  s.SpeedX = 20 * P.Facing - 10;
  s.SpeedY = 0;
  s.Width = 48;
  s.Height = 64;
  s.BoxLeft = 12;
  s.BoxRight = 36;
  s.BoxTop = 20;
  s.BoxBottom = 44;
  s.Damage = 1;
  s.Row = 1;
  SoundAtPlayer(&SoundShot);
  s.MapCollision = 0;
  s.NoGravity = 1;
  SetPlayerShotPhase(slot, 1);
  s.SpriteTable = &GfxWeapon00;
  SpawnEffect(24, 3, s.X - 12 * s.Direction + 30, s.Y + 32, s.Direction);
  return 0;
}

static void ChargedShotVoice() {
  if (P.WeaponDemo == 1) return;
  int r = GetRandom(100);
  // Each voice owns a band of r. With r 50, r is above 37 and at most 75, so voice 11 plays.
  int voice = r <= 37 ? 10 : r <= 75 ? 11 : r <= 85 ? 12 : r <= 95 ? 13 : 14;
  Voice(voice);
}

static int RunChargedShot(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // Facing 1 gives P.X + 24 and facing 0 gives P.X - 16. The shot is 96 wide with damage 3,
    // against 48 and 1 for the half-charged shot.
    s.X = (int)P.X + 40 * P.Facing - 16;
    s.Y = ChargedShotY();
    SyncPlayerShotPrecise(slot);
    s.Direction = P.Facing;
    s.InAir = 1;
    s.Width = 96;
    s.Height = 64;
    s.SpeedX = 20 * P.Facing - 10;
    s.SpeedY = 0;
    s.BoxLeft = 10;
    s.BoxRight = 60;
    s.BoxTop = 12;
    s.BoxBottom = 52;
    s.Damage = 3;
    s.SpriteTable = &GfxWeapon00Charge;
    s.Row = 0;
    SoundAtPlayer(&SoundChargeShot);
    ChargedShotVoice();
    s.MapCollision = 0;
    s.NoGravity = 1;
    SetPlayerShotPhase(slot, 1);
    SpawnEffect(3, 1, CentreX(slot), CentreY(slot), s.Direction);
    return 0;
  }
  // Five animation cells at two frames each: Timer 7 gives cell 3, and Timer 10 wraps to cell 0.
  s.Frame = (s.Timer / 2) % 5;
  if (GetRandom(100) < 20) SpawnEffect(4, 1, CentreX(slot), CentreY(slot), 0);
  return 0;
}

// ---- weapon 1: the flame stream ----------------------------------------------------

static int IsFlameFiring() {
  // The weapon demo fires without a break. Otherwise the shot button must be down, with the player
  // free to act and no talk pending.
  if (P.WeaponDemo == 1) return 1;
  return FrameButtons[ButtonShot] != 0 && P.PlayState == 0 && P.PlayerHold == 0 && GetPendingTalk() == -1 &&
         P.InputLocked == 0 && P.ShotHeldInDoor == 0;
}

// The nozzle of a flame stream: weapon w's energy, flames of flameKind.
static void FireFlames(int slot, int w, int flameKind) {
  ShotSlot &s = T[slot];
  BlinkPlayerShot(slot, s.Timer, 4, 2);
  int m = s.Timer % 16;
  // tri is a triangle wave that climbs from 0 to 16 and back over 32 frames, so the nozzle offset
  // 2*tri - 24 sweeps between -24 and 8. At Timer 20, m is 4, the frame is in the second half, tri
  // is 12 and the offset is 0.
  int tri = s.Timer % 32 < 16 ? m : 16 - m;
  PlacePlayerShotAtPlayer(slot, 1, 32, 2 * tri - 24);
  P.ShootPoseTimer = 1;
  // A flame is tried every sixth frame while fewer than five of flameKind are live. Owner counts
  // these tries here; it is not a parent slot.
  if (s.Timer % 6 == 1 && CountLiveOfKind(flameKind) < 5) {
    int dy = 16 * GetRandom(3);
    SpawnChildShot(slot, flameKind, 0, dy, 5);  // a missing flame is simply not there
    s.Owner++;
  }
  // Every fourth counted try drains a third of a unit from weapon w, clamped at 0.
  if (s.Owner > 3) {
    s.Owner = 0;
    WeaponRecord &weapon = WeaponTable[w];
    weapon.Energy -= 0.333333;
    if (weapon.Energy < 0) weapon.Energy = 0;
  }
  // On a fresh press outside the demo, with GetRandom(100) below 25, voices 15 to 17 are cut and
  // voice 18 plays.
  if (FrameButtons[ButtonShot] == ButtonStatePressed && P.WeaponDemo == 0 && GetRandom(100) < 25) {
    HushPlayerVoices();
    Voice(18);
  }
}

int RunFlameStream(int slot, int w, int flameKind) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // Only one nozzle of a kind may exist, so a second one is removed in its set-up frame, after
    // the energy step in RunPlayerShotBehaviour has already charged it.
    if (IsOtherPlayerShotOfKind(slot, s.Kind)) return Removed(slot);
    // Dx is 32*(Facing + 2): 64 for facing 0 and 96 for facing 1. The nozzle is hidden and
    // Protected, and it stays alive off-screen.
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 32 * (P.Facing + 2), .Dy = 60, .Width = 32, .Height = 32,
                                  .Box = {0, 32, 0, 32}, .SpriteTable = &GfxS200});
    SetPlayerShotCell(slot, 1, 0);
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    SetPlayerShotPhase(slot, 1);
    s.Protected = 1;
    return 0;
  }
  int firing = IsFlameFiring();
  // The stream ends as soon as weapon w is empty or no longer selected, whether or not it is
  // firing.
  if (WeaponTable[w].Energy <= 0 || P.WeaponIndex != w) return Removed(slot);
  if (firing) {
    FireFlames(slot, w, flameKind);
  } else {
    s.Hidden = 1;
    PlacePlayerShotAtPlayer(slot, 1, 64, 0);
    // While idle, the nozzle is parked at a fixed offset and Timer is pinned to 6, so firing
    // resumes from the same point of the sweep and spawn cycle.
    s.Timer = 6;
  }
  return 0;
}

int RunFlameShot(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    InitPlayerShot(slot, {.Vx = 18, .Width = 64, .Height = 32, .Box = {8, 56, 4, 28}, .Damage = 19,
                          .SpriteTable = &GfxS200});
    SoundAtPlayer(&SoundIcicle);
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  // Three cells at four frames each, shifted down by one and clamped: Timer 0 to 7 shows cell 0,
  // Timer 8 to 11 shows cell 1, and the pattern repeats.
  s.Frame = (s.Timer / 4) % 3 - 1;
  if (s.Frame < 0) s.Frame = 0;
  return 0;
}

// ---- weapon 3 ---------------------------------------------------------------------

static int RunBladeFan(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    SoundAtPlayer(&SoundKlage);
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 48, .Dy = 60, .Width = 32, .Height = 32});
    // The three blades are 33 and 73 at offsets of ±32, with the sides swapped by facing, and 53
    // centred. The controller itself is hidden and piercing, and it tracks the view origin.
    SpawnChildShot(slot, 33, P.Facing == 1 ? 32 : -32, 16, 5);
    SpawnChildShot(slot, 53, 0, 16, 5);
    SpawnChildShot(slot, 73, P.Facing == 1 ? -32 : 32, 16, 5);
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    s.Piercing = 1;
    PlacePlayerShotAtViewOrigin(slot);
    SetPlayerShotPhase(slot, 1);
    s.Protected = 1;
    return 0;
  }
  // The fan ends once none of its three kinds is live anywhere in the table.
  if (CountLiveOfKind(33) + CountLiveOfKind(53) + CountLiveOfKind(73) == 0) return Removed(slot);
  PlacePlayerShotAtViewOrigin(slot);
  return 0;
}

static int RunBlade(int slot, int kind) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    s.Piercing = 1;
    SetPlayerShotBlend(slot, 1, 1, 0.8f);
    // Kind 33 always faces 0, 73 always faces 1, and 53 takes the player's facing. Only 53 has no
    // horizontal speed.
    s.Direction = kind == 33 ? 0 : (kind == 53 ? P.Facing : 1);
    InitPlayerShot(slot, {.Vx = kind == 53 ? 0.0 : 5.0, .Vy = 4, .Width = 64, .Height = 64, .Box = {16, 48, 16, 48},
                          .Damage = 5, .SpriteTable = &GfxWeapon03a});
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  SetPlayerShotPingPongFrame(slot, 2, 5);
  // SpeedY falls by 0.25 a frame from 4, so it reaches zero after 16 frames and the blade then
  // rises, capped at -18.
  s.SpeedY -= 0.25;
  if (s.SpeedY < -18) s.SpeedY = -18;
  if (kind == 33) {
    // Kind 33's SpeedX rises toward 0 and kind 73's falls toward 0, each clamped there. A SpeedX
    // of -5 on kind 33 reaches 0 after 125 frames.
    s.SpeedX += 0.04;
    if (s.SpeedX > 0) s.SpeedX = 0;
  } else if (kind == 73) {
    s.SpeedX -= 0.04;
    if (s.SpeedX < 0) s.SpeedX = 0;
  }
  return 0;
}

static int RunRisingPillar(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    SoundAtPlayer(&SoundKlageCharge);
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 48, .Width = 320, .Height = 488, .Box = {50, 270, 0, 480},
                                  .Damage = 4, .SpriteTable = &GfxWeapon03b});
    SetPlayerShotStretchedDraw(slot, 2, 2, 0.6f, 32, 48);
    s.DrawOffsetX = -5;
    s.Piercing = 1;
    // Y is set so the top sits at screen row 479; from there the pillar rises at 40 a frame.
    s.PreciseY = 479 - Camera.Y;
    s.Y = 479 - Camera.Y;
    SetPlayerShotPhase(slot, 1);
    Voice(20);
    return 0;
  }
  SetPlayerShotPingPongFrame(slot, 2, 5);
  // Once the top reaches screen row 0 it is pinned there until Timer reaches 100, and then it
  // rises on at 40 a frame.
  if (s.Y + Camera.Y < 1 && s.Timer < 100) {
    s.SpeedY = 0;
    s.PreciseY = -Camera.Y;
  } else {
    s.SpeedY = -40;
  }
  return 0;
}

// ---- weapon 4: the eight-way shot -----------------------------------------------------

struct EightWayRow {
  int FacingRule;  // 1 or 0, or -1 for the player's facing
  int Dx, Dy;
  double Vx, Vy;          // kind 4
  double ChargedVx, ChargedVy;  // kind 104
  float Angle;
};

// The table is indexed by GetDirection's result, 1 to 8, with angles a step of pi/4 apart.
// Diagonal rows use 7.5 on each axis where straight rows use 10 (6 and 8 for the charged shot).
// The vertical rows 3 and 7 take the player's facing.
static const EightWayRow EightWay[9] = {
    {1, 20, 68, 10, 0, 8, 0, 0.0f},  // unused: direction 0 becomes 1 or 5
    {1, 20, 68, 10, 0, 8, 0, 0.0f},
    {1, 26, 80, 7.5, 7.5, 6, 6, 0.7853982f},
    {-1, 38, 72, 0, 10, 0, 8, 1.5707964f},
    {0, 26, 80, 7.5, 7.5, 6, 6, 2.3561945f},
    {0, 20, 68, 10, 0, 8, 0, 3.1415927f},
    {0, 26, 56, 7.5, -7.5, 6, -6, 3.9269907f},
    {-1, 38, 56, 0, -10, 0, -8, 4.712389f},
    {1, 26, 56, 7.5, -7.5, 6, -6, 5.497787f},
};

static const EightWayRow &AimedRow() {
  int d = GetDirection();
  // Any other direction, 0 included, falls back to row 1 for facing 1 and row 5 otherwise, both of
  // which fly horizontally.
  if (d < 1 || d > 8) d = P.Facing == 1 ? 1 : 5;
  return EightWay[d];
}

static void SetEightWayLook(int slot, float angle) {
  ShotSlot &s = T[slot];
  s.Angle = angle;
  s.DrawKind = 3;
  s.Alpha = 1;
  s.SpriteUnmirrored = 1;
  s.BlendMode = 1;
}

static int RunEightWayShot(int slot) {
  if (T[slot].Phase != 0) return 0;
  const EightWayRow &r = AimedRow();
  int f = r.FacingRule == -1 ? P.Facing : r.FacingRule;
  InitPlayerShotAtPlayer(slot, {.Facing = f, .Dx = r.Dx, .Dy = r.Dy, .Vx = r.Vx, .Vy = r.Vy, .Width = 32, .Height = 32,
                                .Box = {4, 28, 4, 28}, .Damage = 10, .SpriteTable = &GfxS500});
  SetEightWayLook(slot, r.Angle);
  if (P.MoveMode == MoveModeGround) P.DashCounter = 12;
  SoundAtPlayer(&SoundLustatem);
  SetPlayerShotPhase(slot, 1);
  int count = 1 + GetRandom(3);
  SpawnEffect(21, count, CentreX(slot), CentreY(slot), 1);
  return 0;
}

static int RunLargeEightWayShot(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    const EightWayRow &r = AimedRow();
    int f = r.FacingRule == -1 ? P.Facing : r.FacingRule;
    InitPlayerShotAtPlayer(slot, {.Facing = f, .Dx = r.Dx, .Dy = r.Dy, .Vx = r.ChargedVx, .Vy = r.ChargedVy,
                                  .Width = 128, .Height = 128, .Box = {16, 112, 16, 112}, .Damage = 10,
                                  .SpriteTable = &GfxWeapon04});
    SetEightWayLook(slot, r.Angle);
    s.Piercing = 1;
    if (P.MoveMode == MoveModeGround) P.DashCounter = 12;
    SoundAtPlayer(&SoundDon00);
    SetPlayerShotPhase(slot, 1);
    s.DrawLayer = 14;
    Voice(21);
    SpawnEffect(23, 1, CentreX(slot), CentreY(slot), 0);
    return 0;
  }
  // A kind 134 trail is spawned 64 across every ten frames (Timer 1, 11, 21 and so on).
  if (s.Timer % 10 == 1) SpawnChildShot(slot, 134, 64, 0, 5);
  return 0;
}

static double SignOfHalf(double v) { return v > 0 ? 0.5 : (v < 0 ? -0.5 : 0); }

static int RunEightWayTrail(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // Owner is read as the parent shot's slot, and the trail takes its geometry from the parent
    // once, at set-up.
    const ShotSlot &p = T[s.Owner];
    // The 256-wide trail offset by -64 centres on the 128-wide parent: the parent's centre is X +
    // 64, and the trail's is X - 64 + 128.
    s.X = p.X - 64;
    s.Y = p.Y - 64;
    InitPlayerShot(slot, {.Centred = 0, .Width = 256, .Height = 256, .Box = {80, 176, 80, 176}, .Damage = 5,
                          .SpriteTable = &GfxWeapon04Effect});
    // The trail drifts at half a unit along each of the parent's directions: SignOfHalf(-6) is
    // -0.5 and SignOfHalf(0) is 0.
    s.SpeedX = SignOfHalf(p.SpeedX);
    s.Direction = p.Direction;
    s.SpeedY = SignOfHalf(p.SpeedY);
    s.Angle = p.Angle;
    s.DrawKind = 3;
    s.Alpha = 0.5f;
    s.SpriteUnmirrored = 1;
    s.BlendMode = 2;
    s.Piercing = 1;
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  // From 0.5 the alpha loses 0.005 a frame, so the trail does no damage after about 50 frames and
  // is removed after about 100.
  s.Alpha -= 0.005;
  if (s.Alpha < 0.25) s.Damage = 0;
  if (s.Alpha < 0) return Removed(slot);
  return 0;
}

// ---- dispatch -------------------------------------------------------------------------

static void SpendWeaponEnergy(int kind) {
  int w = P.WeaponIndex;
  WeaponRecord &weapon = WeaponTable[w];
  // Kinds 0 to 11 pay ShotCost and kinds 100 to 111 pay ChargedCost, except that kind 108 is free
  // while a kind 8 ring controller is live. Other kinds, such as 31, 99 and 134, pay nothing.
  if (kind >= 0 && kind <= 11) {
    weapon.Energy -= weapon.ShotCost;
  } else if (kind >= 100 && kind <= 111) {
    if (kind == 108 && CountLiveOfKind(8) > 0) return;
    weapon.Energy -= weapon.ChargedCost;
  } else {
    return;
  }
  if (weapon.Energy < 0) weapon.Energy = 0;
}

int RunWeaponShotBehaviour(int slot) {
  int kind = T[slot].Kind;
  switch (kind) {
    case 0: return RunStraightShot(slot);
    case 99: return RunHalfChargedShot(slot);
    case 100: return RunChargedShot(slot);
    case 1: return RunFlameStream(slot, 1, 31);
    case 31: return RunFlameShot(slot);
    case 2: case 132: case 142: case 32: case 42: case 102: return RunBombShot(slot, kind);
    case 3: return RunBladeFan(slot);
    case 33: case 53: case 73: return RunBlade(slot, kind);
    case 103: return RunRisingPillar(slot);
    case 4: return RunEightWayShot(slot);
    case 104: return RunLargeEightWayShot(slot);
    case 134: return RunEightWayTrail(slot);
    case 5: case 35: case 45: return RunLifeBlade(slot, kind);
    case 105: return RunBladeSweep(slot);
    case 6: return RunTimeStop(slot);
    case 7: return RunStorm(slot);
    case 8: return RunOrbRing(slot);
    case 38: case 48: return RunOrb(slot);
    case 108: return RunExpandingRing(slot);
    case 138: return RunExpandingOrb(slot);
    case 9: case 10: case 11: case 13: case 14: return 0;  // the companions' own behaviours
    case 20: case 30: case 40: case 50: case 60: case 70: case 80: case 90: return RunSwing(slot);
    case 120: case 130: case 140: case 150: case 160: case 170: case 180: case 190: return RunSecondBox(slot);
    case 195: case 196: case 197: return RunAfterImage(slot);
    case 12: return 0;  // inert: stays in Phase 0 until the tables are reset
    default: return Removed(slot);  // kinds whose behaviours are not in the game yet
  }
}

int RunPlayerShotBehaviour(int slot, int kind, int, int) {
  // Energy is spent at set-up before the behaviour runs, so a shot that removes itself in that
  // frame has still paid. The storm refunds its cost for that case.
  if (T[slot].Phase == 0) SpendWeaponEnergy(kind);
  // CharacterMode 2 skips both the weapon dispatch and the companion dispatch.
  if (CharacterMode == 2) return RunExtraCharacterShot(slot) == -1 ? -1 : 0;
  if (RunWeaponShotBehaviour(slot) == -1) return -1;
  // Companion behaviours run after the weapon ones unless the weapon behaviour removed the shot.
  return RunCompanionShotBehaviour(slot) == -1 ? -1 : 0;
}

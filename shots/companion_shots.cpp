// Weapons 9 and 10 fire an invisible shot that calls up a rideable platform
// and lives exactly as long as it. Weapon 11 releases a familiar: it hovers
// behind the player, darts at the nearest enemy in view and circles it while
// it hits, flies home when the target is gone, speaks when the player's life
// falls low or the player dies, and leaves when the energy runs out. Kinds
// 13 and 14 are the same familiar steered by scenes.
#include "shots/companion_shots.h"

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/weapon_conventions.h"
#include "stage/contact.h"
#include "stage/movement.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Short aliases for the player shot table and the player record used throughout.
static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

struct Point {
  int X, Y;
};

// ---- platform callers (kinds 9 and 10) ---------------------------------------------

static bool EnemySlotInUse(int e) { return e >= 0 && e < EnemyTableSize && EnemyTable[e].FreeFlag == 0; }

// Matches any live enemy of the type, not only the platform this shot spawned.
static bool PlatformOfTypeExists(int type) {
  for (const EnemySlot &e : EnemyTable) {
    if (e.FreeFlag == 0 && e.TypeId == type) return true;
  }
  return false;
}

// Places an invisible, harmless, motionless marker beside the player and spawns the platform enemy
// there (3900 for the wing, 3910 for the board), keeping its slot in Owner. For example, with
// Facing 1 the wing marker sits at P.X + 86 and with Facing 0 at P.X - 54. Upside down, the Y
// offset becomes P.Height - 54.
static void SetUpPlatformCaller(int slot, int kind) {
  ShotSlot &s = T[slot];
  bool wing = kind == 9;
  s.X = (int)P.X + (wing ? 140 : 124) * P.Facing - (wing ? 54 : 46);
  s.Y = (int)P.Y + 54 + (P.UpsideDown ? P.Height - 108 : 0);
  SyncPlayerShotPrecise(slot);
  s.Direction = P.Facing;
  s.InAir = 1;
  s.Width = 64;
  s.Height = 32;
  s.SpeedX = s.SpeedY = 0;
  s.BoxLeft = s.BoxRight = s.BoxTop = s.BoxBottom = 0;
  s.Damage = 0;
  s.SpriteTable = nullptr;
  s.Hidden = 1;
  PlaySoundAtPlayer(&SoundShot);
  s.MapCollision = 0;
  s.NoGravity = 1;
  s.Protected = 1;
  s.StaysOffScreen = 1;
  s.Owner = SpawnEnemy(slot, wing ? 3900 : 3910, s.X, s.Y, P.Facing, 8);
  SetPlayerShotPhase(slot, 1);
  // Demos stay silent. The wing's voice plays only when no other kind 9 shot exists.
  if (P.WeaponDemo != 0) return;
  if (!wing) PlayPlayerVoice(27);
  else if (!IsOtherPlayerShotOfKind(slot, 9)) PlayPlayerVoice(26);
}

// The shot ends when its platform's slot is freed or no platform of its type is left. The phase 1
// guard on the first test lets setup run before Owner is consulted.
static int RunPlatformCaller(int slot, int kind) {
  ShotSlot &s = T[slot];
  if (s.Phase == 1 && !EnemySlotInUse(s.Owner)) return RemovePlayerShot(slot);
  if (s.Phase == 0) {
    SetUpPlatformCaller(slot, kind);
    return 0;
  }
  if (s.Phase == 1 && !PlatformOfTypeExists(kind == 9 ? 3900 : 3910)) return RemovePlayerShot(slot);
  return 0;
}

// ---- the familiar's movement, shared by kinds 11, 13 and 14 -------------------------

// The point 48 px behind the player's centre.
static Point FamiliarAnchor() {
  // With Facing 1 this is the player's centre minus 48 in X; with Facing 0, the centre plus 48.
  return {P.Width / 2 - 96 * P.Facing + 48 + (int)P.X, P.Height / 2 + (int)P.Y};
}

// The look shared by kinds 11, 13 and 14; only damage and alpha differ. It starts piercing, with
// HomingSpeed 0.
static void SetUpFamiliarLook(int slot, int damage, float alpha) {
  ShotSlot &s = T[slot];
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 64, .Dy = 56, .Width = 32, .Height = 32,
                                .Box = {4, 28, 4, 28}, .Damage = damage, .SpriteTable = &GfxWeapon11});
  SetPlayerShotBlend(slot, 1, 2, alpha);
  s.HomingSpeed = 0;
  s.Piercing = 1;
  s.StaysOffScreen = 1;
  s.BoxesUnmirrored = 1;
  s.SpriteUnmirrored = 1;
}

// Faces with the player and bobs up or down by drift, switching every 30 frames. Once the anchor
// point is no longer inside the shot's box, it goes to phase 5 to fly back, starting at speed 1.
static void Hover(int slot, Point anchor, double drift) {
  ShotSlot &s = T[slot];
  s.Direction = P.Facing;
  SetPlayerShotSpeedX(slot, 0);
  SetPlayerShotSpeedY(slot, s.Timer % 60 < 30 ? -drift : drift);
  if (TestPointInPlayerShot(slot, anchor.X, anchor.Y) == 0) {
    SetPlayerShotPhase(slot, 5);
    s.HomingSpeed = 1;
  }
}

// Flies home, faster the farther it is from the player's point.
static void Return(int slot, Point anchor) {
  ShotSlot &s = T[slot];
  // Speed grows by 0.1 per frame, capped by the distance to the player's body centre: under 32 px
  // at 2, under 64 at 4, under 128 at 6, under 256 at 8, and uncapped beyond. At 100 px, for
  // example, it cannot exceed 6. Reaching the anchor hands over to phase 7.
  s.HomingSpeed += 0.1;
  int px = (int)(P.X + P.Width / 2);
  int py = (int)(P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2);
  double d = CalcDistance(PlayerShotCentreX(slot), PlayerShotCentreY(slot), px, py);
  double cap = d < 32 ? 2 : d < 64 ? 4 : d < 128 ? 6 : d < 256 ? 8 : -1;
  if (cap > 0 && s.HomingSpeed > cap) s.HomingSpeed = cap;
  AimPlayerShotAt(slot, s.HomingSpeed, anchor.X, anchor.Y);
  if (TestPointInPlayerShot(slot, anchor.X, anchor.Y)) SetPlayerShotPhase(slot, 7);
}

// Steps 0.1 toward zero without overshooting, so 0.05 becomes 0.
static double TowardZero(double v) {
  if (v > 0) return v - 0.1 < 0 ? 0 : v - 0.1;
  if (v < 0) return v + 0.1 > 0 ? 0 : v + 0.1;
  return 0;
}

// Brakes both speeds, e.g. 0.35 goes to 0.25, 0.15, 0.05, then 0. Once both are zero it returns to
// hovering in phase 1.
static void Settle(int slot) {
  ShotSlot &s = T[slot];
  s.SpeedX = TowardZero(s.SpeedX);
  s.SpeedY = TowardZero(s.SpeedY);
  if (s.SpeedX == 0 && s.SpeedY == 0) SetPlayerShotPhase(slot, 1);
}

// Flies to the point and attaches itself to the player there.
static void FlyToAndAttach(int slot, double step, double cap, Point target) {
  ShotSlot &s = T[slot];
  // Speed grows by step up to cap. On arrival, the offset from the player's position is stored in
  // CellWidth and CellHeight, which Attached reads back in phase 13.
  s.HomingSpeed += step;
  if (s.HomingSpeed > cap) s.HomingSpeed = cap;
  AimPlayerShotAt(slot, s.HomingSpeed, target.X, target.Y);
  if (TestPointInPlayerShot(slot, target.X, target.Y)) {
    s.CellWidth = s.X - (int)P.X;
    s.CellHeight = s.Y - (int)P.Y;
    SetPlayerShotPhase(slot, 13);
  }
}

// Rides with the player, fading; -1 once gone.
static int Attached(int slot, double fade) {
  ShotSlot &s = T[slot];
  // Follows the player by the stored offset. With a fade of 0.02 from full alpha, it is removed
  // after about 50 frames.
  s.X = (int)P.X + s.CellWidth;
  s.Y = (int)P.Y + s.CellHeight;
  SyncPlayerShotPrecise(slot);
  s.Alpha -= fade;
  if (s.Alpha < 0) return RemovePlayerShot(slot);
  return 0;
}

// When FindNearestTarget reports 1, the familiar chases in phase 2 from speed 1; Attack reads the
// target from Owner.
static void SearchTarget(int slot) {
  if (FindNearestTarget(slot) == 1) {
    SetPlayerShotPhase(slot, 2);
    T[slot].HomingSpeed = 1;
  }
}

// Alternates sheet and blend mode every DrawInterval frames, using a counter kept in the history
// entry. With DrawInterval 2, counts 0 and 1 use GfxWeapon11 with mode 2, and counts 2 and 3 use
// GfxWeapon11_2 with mode 1.
static void BlinkFamiliar(int slot) {
  ShotSlot &s = T[slot];
  int &counter = s.HistoryX[FamiliarBlink];
  if (counter % (2 * DrawInterval) < DrawInterval) {
    s.SpriteTable = &GfxWeapon11;
    s.BlendMode = 2;
  } else {
    s.SpriteTable = &GfxWeapon11_2;
    s.BlendMode = 1;
  }
  counter++;
}

// Keeps weapon 11's shot limit one above weapon 0's while a familiar is past setup.
static void RaiseFamiliarShotLimit() { WeaponTable[11].ShotLimit = WeaponTable[0].ShotLimit + 1; }

// Phase 0 (setup), 9 (flying to the player) and 13 (riding with the player) skip the upkeep.
static bool Upkeeping(const ShotSlot &s) { return s.Phase != 0 && s.Phase != 9 && s.Phase != 13; }

// ---- kind 11 ------------------------------------------------------------------------

static void FamiliarVoice(int k) { PlayVoice(&FamiliarVoices[k - 1], -1.0f, -1); }

// The target must be an in-range, live enemy slot with hit points, overlapping the 640 by 480 view
// through Camera. Any target is also dropped during events, once the player's life is gone, or
// while PlayerHold is set.
static bool TargetValid(int e) {
  if (e < 0 || e >= EnemyTableSize) return false;
  const EnemySlot &t = EnemyTable[e];
  if (t.FreeFlag != 0 || t.HitPoints <= 0) return false;
  if (t.X + t.Width + Camera.X < 0 || t.X + Camera.X >= 640) return false;
  if (t.Y + t.Height + Camera.Y < 0 || t.Y + Camera.Y >= 480) return false;
  return EventCounter < 1 && P.Life > 0 && P.PlayerHold == 0;
}

// In chase mode, speed rises by 0.2 per frame up to 10 toward the enemy. On contact the familiar
// circles at 6 through eight points 24 to 32 px around the enemy, one step every 2 frames, so a
// lap takes 16 frames. It chases again when contact ends, and a lost target sends it home in phase
// 5.
static void Attack(int slot) {
  static const int Circle[8][2] = {{0, -32}, {-32, -24}, {-32, 0}, {-24, 24}, {0, 32}, {24, 24}, {32, 0}, {24, -24}};
  ShotSlot &s = T[slot];
  int &contact = s.HistoryX[FamiliarContact];
  if (s.HomingSpeed < 1) s.HomingSpeed = 1;
  int e = s.Owner;
  if (!TargetValid(e)) {
    SetPlayerShotPhase(slot, 5);
    contact = 0;
  } else if (contact == 1) {
    s.HomingSpeed = 6;
    int k = (s.Timer / 2) % 8;
    AimPlayerShotAtEnemy(slot, 6, e, Circle[k][0], Circle[k][1]);
    if (TestPlayerShotHitsEnemy(slot, e) == 0) contact = 0;
  } else {
    s.HomingSpeed += 0.2;
    if (s.HomingSpeed > 10) s.HomingSpeed = 10;
    AimPlayerShotAtEnemy(slot, s.HomingSpeed, e, 0, 0);
    if (TestPlayerShotHitsEnemy(slot, e) == 1) contact = 1;
  }
}

// outOfEnergy is written before the other leave conditions are checked: a changed weapon,
// PlayState 4, or GamePhase above 97 on stage 13.
static bool FamiliarMustLeave(bool *outOfEnergy) {
  *outOfEnergy = WeaponTable[11].Energy < 2;
  return *outOfEnergy || P.WeaponIndex != 11 || P.PlayState == 4 || (StageNumber == 13 && GamePhase > 97);
}

// Sparkles on about 15% of frames. A forced leave disarms the shot and sends it to phase 9. Only
// running out of energy also cancels pending greeting and life lines and plays parting voice 7 or
// 8. A dead player only disarms it.
static void FamiliarUpkeep(int slot) {
  ShotSlot &s = T[slot];
  if (GetRandom(100) < 15) SpawnEffect(8, 1, PlayerShotCentreX(slot), PlayerShotCentreY(slot), 0);
  bool outOfEnergy = false;
  if (FamiliarMustLeave(&outOfEnergy)) {
    s.Damage = 0;
    SetPlayerShotPhase(slot, 9);
    if (outOfEnergy) {
      s.HistoryX[FamiliarGreeting] = 0;
      s.HistoryX[FamiliarLifeVoice] = 0;
      FamiliarVoice(7 + GetRandom(2));
    }
  } else if (P.Life < 1) {
    s.Damage = 0;
  }
}

// The greeting, the low-life line forty frames after life falls below 15,
// and the death line eighty frames after the player dies.
static void SpeakFamiliarLines(int slot) {
  int *h = T[slot].HistoryX;
  // Counts the greeting down from 80 and, on reaching 0, stops voice group 30 and speaks.
  if (h[FamiliarGreeting] > 0 && --h[FamiliarGreeting] == 0) {
    StopVoiceGroup(30);
    FamiliarVoice(1 + GetRandom(2));
  }
  int &countdown = h[FamiliarLifeVoice];
  int previous = h[FamiliarPreviousLife];
  // A running countdown blocks new triggers. The death test comes first, so life falling from 20
  // straight to 0 sets -80 rather than 40. Falling from 16 to 12 sets 40, and voice 9 plays forty
  // frames later.
  if (countdown > 0) {
    if (--countdown == 0) {
      StopVoiceGroup(30);
      FamiliarVoice(9);
    }
  } else if (countdown < 0) {
    if (++countdown == 0) {
      StopVoiceGroup(30);
      FamiliarVoice(10 + GetRandom(2));
    }
  } else if (previous >= 1 && P.Life <= 0) {
    countdown = -80;
  } else if (previous > 14 && P.Life < 15) {
    countdown = 40;
  }
  // Stored every frame, so each test sees only the change since the previous frame.
  h[FamiliarPreviousLife] = P.Life;
}

// Only one familiar at a time, and only with energy of at least 2. Otherwise a weapon 0 shot is
// fired instead and this slot is freed. Outside demos, the greeting is due 80 frames later.
static int SetUpFamiliar(int slot) {
  ShotSlot &s = T[slot];
  if (IsOtherPlayerShotOfKind(slot, 11) || WeaponTable[11].Energy < 2) {
    FirePlayerWeaponShot(0);
    return RemovePlayerShot(slot);
  }
  SetUpFamiliarLook(slot, 8, 1.0f);
  s.HistoryX[FamiliarContact] = 0;
  PlaySoundAtPlayer(&SoundVidir);
  s.HistoryX[FamiliarGreeting] = 0;
  s.HistoryX[FamiliarLifeVoice] = 0;
  if (P.WeaponDemo == 0) {
    PlayPlayerVoice(28);
    s.HistoryX[FamiliarGreeting] = 80;
  }
  SetPlayerShotPhase(slot, 1);
  s.Protected = 1;
  return 0;
}

// Each frame runs upkeep, then voice lines, then the phase's movement. EventCounter 1000 removes
// the familiar whatever its phase.
static int RunFamiliar(int slot) {
  ShotSlot &s = T[slot];
  Point a = FamiliarAnchor();
  if (Upkeeping(s)) FamiliarUpkeep(slot);
  SpeakFamiliarLines(slot);
  switch (s.Phase) {
    case 0:
      if (SetUpFamiliar(slot) == -1) return -1;
      break;
    case 1:
      Hover(slot, a, 0.25);
      SearchTarget(slot);
      break;
    case 2: Attack(slot); break;
    case 5: Return(slot, a); break;
    case 7:
      Settle(slot);
      SearchTarget(slot);
      break;
    // Flies to a point 40 px from the anchor, toward the facing side (Facing 1 gives +40, Facing 0
    // gives -40). It is removed instead once off screen.
    case 9:
      if (IsPlayerShotOffScreen(slot)) return RemovePlayerShot(slot);
      FlyToAndAttach(slot, 0.1, 5, {a.X - 40 + 80 * P.Facing, a.Y + 4});
      break;
    case 13:
      if (Attached(slot, 0.02) == -1) return -1;
      break;
    default: break;
  }
  if (s.Phase != 0) RaiseFamiliarShotLimit();
  BlinkFamiliar(slot);
  if (EventCounter == 1000) return RemovePlayerShot(slot);
  return 0;
}

// ---- kind 13: led by a scripted actor -------------------------------------------------

static int RunLedFamiliar(int slot) {
  // A harmless copy with alpha pulsing between 0.5 and 0.75 over 50 frames. It hovers 16 px into
  // the pickup target and never searches for enemies. When PickupTaken is 1 it flies near the
  // player's centre and rides there, fading at half kind 11's rate.
  ShotSlot &s = T[slot];
  Point g = {PickupTargetX + 16, PickupTargetY + 16};
  if (Upkeeping(s)) {
    if (s.HistoryIndex % 50 < 25) {
      s.Alpha += 0.01;
      if (s.Alpha > 0.75f) s.Alpha = 0.75f;
    } else {
      s.Alpha -= 0.01;
      if (s.Alpha < 0.5f) s.Alpha = 0.5f;
    }
    if (GetRandom(100) < 10) SpawnEffect(8, 1, PlayerShotCentreX(slot), PlayerShotCentreY(slot), 1);
    s.HistoryIndex++;
    if (PickupTaken == 1) SetPlayerShotPhase(slot, 9);
  }
  switch (s.Phase) {
    case 0:
      SetUpFamiliarLook(slot, 0, 0.5f);
      SetPlayerShotPhase(slot, 1);
      s.PreciseX = PickupTargetX;
      s.PreciseY = PickupTargetY;
      s.X = PickupTargetX;
      s.Y = PickupTargetY;
      s.Protected = 1;
      break;
    case 1: Hover(slot, g, 0.125); break;
    case 5: Return(slot, g); break;
    case 7: Settle(slot); break;
    case 9:
      FlyToAndAttach(slot, 0.05, 2.5,
                     {P.Width / 2 - 16 * P.Facing + 8 + (int)P.X, P.Height / 2 + 4 + (int)P.Y});
      break;
    case 13:
      if (Attached(slot, 0.01) == -1) return -1;
      break;
    default: break;
  }
  BlinkFamiliar(slot);
  return 0;
}

// ---- kind 14: with the player in scenes -----------------------------------------------

static Point SceneFamiliarAnchor(const ShotSlot &s) {
  // The usual anchor, with X overridden in game phase 2008 (96 px left of the player's centre
  // regardless of facing) and in 2000 or 2001 (screen X 320 through the camera). On stage 0, while
  // the owning enemy's SubCounter is 9, both coordinates are fixed to one map point.
  Point e = FamiliarAnchor();
  if (GamePhase == 2008) {
    e.X = P.Width / 2 - 96 + (int)P.X;
  } else if (GamePhase == 2000 || GamePhase == 2001) {
    e.X = 320 - (int)Camera.X;
  } else if (StageNumber == 0 && s.Owner >= 0 && s.Owner < EnemyTableSize &&
             EnemyTable[s.Owner].SubCounter == 9) {
    e = {-1920 - (int)Camera.X, -2880 - Camera.Y};
  }
  return e;
}

static int RunSceneFamiliar(int slot) {
  // Like kind 11 but without hunting or voices: it hovers by the scene anchor, and game phase 2007
  // sends it to the player in phase 9.
  ShotSlot &s = T[slot];
  Point e = SceneFamiliarAnchor(s);
  if (Upkeeping(s)) {
    if (GamePhase == 2007) SetPlayerShotPhase(slot, 9);
    if (GetRandom(100) < 15) SpawnEffect(8, 1, PlayerShotCentreX(slot), PlayerShotCentreY(slot), 0);
    s.HistoryIndex++;
  }
  switch (s.Phase) {
    case 0:
      SetUpFamiliarLook(slot, 8, 1.0f);
      s.HistoryX[FamiliarContact] = 0;
      s.HistoryX[FamiliarGreeting] = 0;
      s.HistoryX[FamiliarLifeVoice] = 0;
      SetPlayerShotPhase(slot, 1);
      s.Protected = 1;
      break;
    case 1: Hover(slot, e, 0.25); break;
    case 5: Return(slot, e); break;
    case 7: Settle(slot); break;
    case 9:
      if (IsPlayerShotOffScreen(slot)) return RemovePlayerShot(slot);
      FlyToAndAttach(slot, 0.1, 5, {e.X - 40 + 80 * P.Facing, e.Y + 4});
      break;
    case 13:
      if (Attached(slot, 0.02) == -1) return -1;
      break;
    default: break;
  }
  if (s.Phase != 0) RaiseFamiliarShotLimit();
  BlinkFamiliar(slot);
  return 0;
}

// Other kinds return 0.
int RunCompanionShotBehaviour(int slot) {
  switch (T[slot].Kind) {
    case 9: case 10: return RunPlatformCaller(slot, T[slot].Kind);
    case 11: return RunFamiliar(slot);
    case 13: return RunLedFamiliar(slot);
    case 14: return RunSceneFamiliar(slot);
    default: return 0;
  }
}

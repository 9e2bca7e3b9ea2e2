// Weapons 5 to 8. The blade's speed and damage grow as the player's life
// falls; the time stop holds the world while it spends a third of a unit
// every 9 frames; the storm strikes everything in view once; the standing
// ring of twelve orbs circles the player and erases enemy shots, and the
// charged ring grows outward from where it was fired.
#include "shots/weapon_shots_5_8.h"

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/weapon_conventions.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

// The twelve ring positions are pi/6 apart. SetUpRingController gives the even indices the ring's
// own orb kind and the odd ones its partner.
static const float RingAngles[12] = {0.0f,       0.5235988f, 1.0471976f, 1.5707964f, 2.0943952f, 2.6179938f,
                                     3.1415927f, 3.6651914f, 4.1887903f, 4.712389f,  5.2359877f, 5.7595863f};

// ---- weapon 5 ---------------------------------------------------------------------

static int BladeSpeed(int life) { return 14 - life / 4; }
// Speed and damage both grow as life falls: life 28 gives speed 7 and damage 1, life 10 gives 12
// and 10, and life 0 gives 14 and 15.
static int BladeDamage(int life) { return 15 - life / 2; }

static void SetUpBlade(int slot, int kind) {
  ShotSlot &s = T[slot];
  int life = P.Life;
  int t = BladeSpeed(life);
  int dmg = BladeDamage(life);
  if (kind == 5) {
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 26, .Dy = 64, .Vx = (double)t, .Width = 96, .Height = 96,
                                  .Box = {32, 64, 8, 92}, .Damage = dmg, .SpriteTable = &GfxS600});
    PlaySoundAtPlayer(&SoundSchwert);
    // Owner keeps the life at firing time, and RunLifeBlade derives the blade's lifetime from it.
    s.Owner = life;
    // At life 14 or less the blade fans out with a diagonal partner (35) and a vertical partner
    // (45).
    if (life <= 14) {
      SpawnChildShot(slot, 35, 0, 0, 5);
      SpawnChildShot(slot, 45, 0, 0, 5);
    }
    SetPlayerShotPhase(slot, 1);
    SetPlayerShotRotatedDraw(slot, 3, 2, 1.0f, 0);
    s.SpriteUnmirrored = 1;
    if (s.Direction == 0) s.Angle = 3.1415927f;
  } else if (kind == 35) {
    // The diagonal partner splits t over both axes, so t 12 gives 8 and -8.
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 26, .Dy = 64, .Vx = t / 1.5, .Vy = -t / 1.5, .Width = 96,
                                  .Height = 96, .Box = {32, 64, 32, 64}, .Damage = dmg, .SpriteTable = &GfxS600});
    s.Owner = life;
    SetPlayerShotPhase(slot, 1);
    SetPlayerShotRotatedDraw(slot, 3, 2, 1.0f, 5.497787f);
    s.SpriteUnmirrored = 1;
    if (s.Direction == 0) s.Angle = 3.9269907f;
  } else {
    // life/4 - 14 equals -t, so the vertical partner moves at the main blade's speed.
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 26, .Dy = 64, .Vy = (double)(life / 4 - 14), .Width = 96,
                                  .Height = 96, .Box = {32, 64, 32, 64}, .Damage = dmg, .SpriteTable = &GfxS600});
    s.Owner = life;
    SetPlayerShotPhase(slot, 1);
    SetPlayerShotRotatedDraw(slot, 3, 2, 1.0f, 4.712389f);
    s.SpriteUnmirrored = 1;
  }
}

int RunLifeBlade(int slot, int kind) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    SetUpBlade(slot, kind);
    return 0;
  }
  // At life 8 the blade fades by 0.1 a frame from Timer 6 and is removed from Timer 11. At life 28
  // fading starts at Timer 1 and the blade goes at Timer 6.
  if (s.Timer > 7 - s.Owner / 4) s.Alpha -= 0.1;
  if (s.Timer > 12 - s.Owner / 4) return RemovePlayerShot(slot);
  return 0;
}

int RunBladeSweep(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase != 0) return 0;
  int life = P.Life;
  // Damage is 5 - life/8, so life 16 gives 3.
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 26, .Dy = 64, .Vx = 40, .Width = 640, .Height = 32,
                                .Box = {100, 540, 4, 28}, .Damage = 5 - life / 8, .SpriteTable = &GfxS620});
  // The screen x is 640 - 1280*Facing: facing 1 starts one view width to the left, at -640, and
  // facing 0 starts just right of the view, at 640.
  s.X = (int)(-Camera.X) - 1280 * P.Facing + 640;
  s.PreciseX = s.X;
  s.Piercing = 1;
  s.Alpha = 1;
  s.CellWidth = 64;
  s.CellHeight = 32;
  s.DrawKind = 2;
  s.BlendMode = 2;
  PlaySoundCentred(&SoundS002);
  SetPlayerShotPhase(slot, 1);
  PlayPlayerVoice(22);
  return 0;
}

// ---- weapon 6 ---------------------------------------------------------------------

static bool GentleWaveOn() { return GentleWave[0] != 0 || GentleWave[1] != 0; }

static void SetUpTimeStop(int slot) {
  ShotSlot &s = T[slot];
  // HistoryReadIndex is used as a flag here. It is nonzero when another kind 6 shot is live, which
  // makes this one a small projectile; otherwise this shot becomes the world-stop controller.
  s.HistoryReadIndex = IsOtherPlayerShotOfKind(slot, 6);
  if (s.HistoryReadIndex != 0) {
    InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = 26, .Dy = 68, .Vx = 10, .Width = 16, .Height = 16,
                                  .Box = {6, 10, 6, 10}, .Damage = 1, .SpriteTable = &GfxS700});
    PlaySoundAtPlayer(&SoundMetal00);
    s.BoxesUnmirrored = 1;
    int count = GetRandom(3) + 1;
    SpawnEffectAtPlayerShot(slot, 22, count);
  } else {
    InitPlayerShotAtPlayer(slot, {.Placement = 0, .Facing = P.Facing, .Width = 16, .Height = 16,
                                  .SpriteTable = &GfxWeapon06});
    PlacePlayerShotAtViewOrigin(slot);
    s.StaysOffScreen = 1;
    s.Piercing = 1;
    s.Protected = 1;
    // The stage's fire loop is stopped while time is stopped, and RunWorldStop restarts it at 0.4
    // when the stop ends.
    if (GentleWaveOn()) StopSoundEffect(StageSound("fire_loop.wav"));
    PlaySoundAtPlayer(&SoundKen02);
    // WorldStopFlag 1 is what IsHeldByWorldStop reads to hold enemy shots.
    WorldStopFlag = 1;
    s.StopsWorld = 1;
    // In the demo the controller is invisible; otherwise it is a full-screen overlay that fades in
    // from alpha 0.
    if (P.WeaponDemo != 0) {
      s.Hidden = 1;
    } else {
      s.BlendMode = 2;
      s.Alpha = 0;
      s.FullScreen = 1;
      s.DrawLayer = 16;
      s.DrawKind = 10;
      HushPlayerVoices();
      PlayPlayerVoice(23);
    }
  }
  SetPlayerShotPhase(slot, 1);
}

static bool TimeStopEnds(const WeaponRecord &weapon) {
  return weapon.Energy < 0.333333 || P.Life < 1 || P.BossEventActive == 1 || GetPendingTalk() != -1 ||
         (GamePhase >= 1 && GamePhase <= 49);
}

static void RunWorldStop(int slot) {
  ShotSlot &s = T[slot];
  WeaponRecord &weapon = WeaponTable[6];
  PlacePlayerShotAtViewOrigin(slot);
  // A third of a unit goes on every ninth frame (Timer 8, 17 and so on) while EventCounter is 0
  // and the player is alive.
  if (EventCounter == 0 && s.Timer % 9 == 8 && P.Life > 0) weapon.Energy -= 0.333333;
  // Ending fades the overlay out by 0.02 a frame, which takes 50 frames from full. The flag clears
  // only when alpha drops below 0.
  if (TimeStopEnds(weapon)) {
    s.Alpha = (float)(s.Alpha - 0.02);  // stepped in double, kept in the float
    if (s.Alpha < 0) {
      s.Alpha = 0;
      // A leftover below a third is dropped to 0, so RunTimeStop's set-up check (Energy <= 0)
      // refuses the next press.
      if (weapon.Energy < 0.333333) weapon.Energy = 0;
      WorldStopFlag = 0;
      s.FreeFlag = 2;
      if (GentleWaveOn()) PlaySoundEffectLoop(StageSound("fire_loop.wav"), 0.4f, -1);
    }
  } else {
    // Otherwise the overlay fades in by 0.02 a frame up to 1. When GetRandom(100) is below 10, an
    // effect is dropped at a random view point converted to world coordinates.
    s.Alpha = (float)(s.Alpha + 0.02);
    if (s.Alpha > 1) s.Alpha = 1;
    if (GetRandom(100) < 10) {
      int a = GetRandom(2);
      int y = GetRandom(480);
      int x = GetRandom(640);
      SpawnEffect(70, 1, x - (int)Camera.X, y - Camera.Y, 64 * a + 32);
    }
  }
  // FreezeState is forced to 4 on every frame of the stop, which lets enemy kinds 700 to 705
  // flagged MovesInWorldStop keep moving.
  if (P.FreezeState != 4) {
    P.FreezeState = 4;
    P.ShotHeldInDoor = 0;
    P.InputLocked = 0;
  }
}

// The clearing pass ends the shot after its step of the frame has run.
int RunTimeStop(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // With no energy the time stop is removed at set-up, and WorldStopFlag is never set.
    if (WeaponTable[6].Energy <= 0) return RemovePlayerShot(slot);
    SetUpTimeStop(slot);
  } else if (s.HistoryReadIndex == 0) {
    RunWorldStop(slot);
  } else if (GetRandom(100) < 20) {
    SpawnEffect(6, 1, PlayerShotCentreX(slot), PlayerShotCentreY(slot), 0);
  }
  // EventCounter 1000 ends the shot and the stop at once, without the fade.
  if (s.FreeFlag == 0 && EventCounter == 1000) {
    WorldStopFlag = 0;
    return RemovePlayerShot(slot);
  }
  return 0;
}

// ---- weapon 7 ---------------------------------------------------------------------

static void SetUpStorm(int slot) {
  ShotSlot &s = T[slot];
  InitPlayerShotAtPlayer(slot, {.Placement = 0, .Facing = P.Facing, .Width = 16, .Height = 16, .Box = {0, 640, 0, 480},
                                .SpriteTable = &GfxFade});
  PlacePlayerShotAtViewOrigin(slot);
  s.Alpha = 0.025f;
  s.BoxesUnmirrored = 1;
  s.StaysOffScreen = 1;
  s.Piercing = 1;
  s.FullScreen = 1;
  s.DrawLayer = 16;
  s.DrawKind = 1;
  s.BlendMode = 1;
  StartFallingParticles();
  PlaySoundCentred(&SoundStorm);
  if (P.MoveMode == MoveModeGround) P.DashCounter = 20;
  SetPlayerShotPhase(slot, 1);
  if (P.WeaponDemo == 0) {
    HushPlayerVoices();
    PlayPlayerVoice(24);
  }
  s.Protected = 1;
}

// The storm's step of the frame; -1 when it ended itself.
static int StepStorm(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    // If BossParticlesOn is 1 at set-up, the ShotCost that SpendWeaponEnergy just took is refunded
    // (capped at 28) and the storm is removed.
    if (BossParticlesOn == 1) {
      WeaponRecord &weapon = WeaponTable[7];
      weapon.Energy += weapon.ShotCost;
      if (weapon.Energy > 28) weapon.Energy = 28;
      return RemovePlayerShot(slot);
    }
    SetUpStorm(slot);
    return 0;
  }
  if (BossParticlesOn == 1) return RemovePlayerShot(slot);
  // Damage is 12 only for Timer 24 to 31, eight frames in all, and the box covers the whole 640 by
  // 480 view.
  s.Damage = s.Timer >= 24 && s.Timer <= 31 ? 12 : 0;
  PlacePlayerShotAtViewOrigin(slot);
  // Alpha climbs by 0.025 a frame to 0.5 and fades from Timer 81. Particles stop once it is below
  // 0.4, and the storm is removed once it is below 0, about 20 frames after fading starts.
  if (s.Timer <= 50) {
    s.Alpha += 0.025;
    if (s.Alpha > 0.5f) s.Alpha = 0.5f;
  }
  if (s.Timer > 80) {
    s.Alpha -= 0.025;
    if (s.Alpha < 0.4) StopFallingParticles();
    if (s.Alpha < 0) {
      s.Alpha = 0;
      return RemovePlayerShot(slot);
    }
  }
  return 0;
}

// The clearing pass ends the storm after its step of the frame has run.
int RunStorm(int slot) {
  if (StepStorm(slot) == -1) return -1;
  if (EventCounter == 1000) {
    StopFallingParticles();
    return RemovePlayerShot(slot);
  }
  return 0;
}

// ---- weapon 8 ---------------------------------------------------------------------

static void SetUpRingController(int slot, int orbKind) {
  ShotSlot &s = T[slot];
  InitPlayerShotAtPlayer(slot, {.Placement = 0, .Facing = P.Facing, .Width = 32, .Height = 32});
  PlacePlayerShotAtViewOrigin(slot);
  s.StaysOffScreen = 1;
  s.Hidden = 1;
  // Only the charged ring's controller is Piercing.
  if (orbKind == 138) s.Piercing = 1;
  // Six orbs of orbKind go on the even angles and six on the odd ones: 48 for the standing ring,
  // and 138 again for the charged ring.
  for (int k = 0; k < 12; k += 2) SpawnPolarChildShot(slot, orbKind, 0, 0, RingAngles[k], 0, 3);
  for (int k = 1; k < 12; k += 2) SpawnPolarChildShot(slot, orbKind == 138 ? 138 : 48, 0, 0, RingAngles[k], 0, 3);
  SetPlayerShotPhase(slot, 1);
}

static void FlagStandingOrbs() {
  for (ShotSlot &o : PlayerShotTable) {
    // Every live 38 and 48 is flagged, whichever ring it belongs to.
    if (o.FreeFlag == 0 && (o.Kind == 38 || o.Kind == 48)) o.FreeFlag = 2;
  }
}

int RunOrbRing(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    PlaySoundAtPlayer(&SoundGeister);
    SetUpRingController(slot, 38);
    s.Protected = 1;
    return 0;
  }
  // The standing ring is all or nothing: losing any orb, or a warp beam step, flags every
  // remaining orb and ends the controller.
  if (CountLivePlayerShots(38) + CountLivePlayerShots(48) < 12 || P.WarpBeamStep > 0) {
    FlagStandingOrbs();
    return RemovePlayerShot(slot);
  }
  PlacePlayerShotAtViewOrigin(slot);
  return 0;
}

static void SetUpOrbLook(int slot) {
  ShotSlot &s = T[slot];
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Damage = 6,
                                .SpriteTable = &GfxS901});
  s.Alpha = 0.8f;
  s.StaysOffScreen = 1;
  s.DrawKind = 3;
  s.SpriteUnmirrored = 1;
  s.BlendMode = 1;
  s.Hidden = 1;
  s.BoxesUnmirrored = 1;
  // With NoDeflect 1 and ErasesShots 1, the orb cancels an enemy shot in FindCancellingShot, and
  // CancelShot then always flags the orb as well. Each erase therefore costs one orb and breaks a
  // standing ring.
  s.NoDeflect = 1;
  s.ErasesShots = 1;
}

// The orbit centre: behind the player's middle, mirrored when upside down.
static void PlaceOrbitCentre(ShotSlot &s) {
  // CellWidth and CellHeight hold the orbit centre here. A Width of 32 puts it at P.X + 32, and at
  // P.Y + 46 when upright.
  s.CellWidth = (int)P.X - s.Width / 2 + 48;
  s.CellHeight = (P.UpsideDown ? P.Height - 124 : 0) + (int)P.Y - s.Height / 2 + 62;
}

// One step of 0.075 around the circle (anticlockwise facing left), kept
// within [0, 2 pi) by one wrap.
static void TurnOrb(ShotSlot &s) {
  // At 0.075 a frame a full turn takes about 84 frames; Direction 1 turns the other way.
  s.Angle += s.Direction == 0 ? 0.075 : -0.075;
  if (s.Angle >= TwoPi) s.Angle = (float)(s.Angle - TwoPi);
  else if (s.Angle < 0) s.Angle = (float)(s.Angle + TwoPi);
}

static void PlaceOnOrbit(ShotSlot &s) {
  s.PreciseX = CalcPolarComponent(0, s.Angle, s.OrbitRadius) + s.CellWidth;
  s.PreciseY = CalcPolarComponent(1, s.Angle, s.OrbitRadius) + s.CellHeight;
}

int RunOrb(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    SetUpOrbLook(slot);
    SetPlayerShotPhase(slot, 1);
    s.Protected = 1;
    return 0;
  }
  // Only kind 38 is shown; the 48 orbs keep the Hidden set in SetUpOrbLook.
  if (s.Kind == 38) s.Hidden = 0;
  PlaceOrbitCentre(s);
  TurnOrb(s);
  // The radius opens by 8 a frame until it reaches 40, which takes five frames from 0.
  s.OrbitRadius += 8;
  if (s.OrbitRadius > 40) s.OrbitRadius = 40;
  PlaceOnOrbit(s);
  return 0;
}

int RunExpandingRing(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    PlaySoundAtPlayer(&SoundGeisterCharge);
    SetUpRingController(slot, 138);
    PlayPlayerVoice(25);
    s.Protected = 1;
    return 0;
  }
  // The charged controller lives until no kind 138 orb is live.
  if (CountLivePlayerShots(138) == 0) return RemovePlayerShot(slot);
  PlacePlayerShotAtViewOrigin(slot);
  return 0;
}

int RunExpandingOrb(int slot) {
  ShotSlot &s = T[slot];
  if (s.Phase == 0) {
    SetUpOrbLook(slot);
    // Firing the charged ring flags any standing orbs, so the standing controller ends on its next
    // step.
    FlagStandingOrbs();
    // The centre is set only here, so the ring expands around the point where it was fired while
    // the player moves on.
    PlaceOrbitCentre(s);
    SetPlayerShotPhase(slot, 1);
    return 0;
  }
  s.Hidden = 0;
  TurnOrb(s);
  // The radius grows by 12 a frame, so from 0 the 54th step passes 640 and removes the orb.
  s.OrbitRadius += 12;
  if (s.OrbitRadius > 640) return RemovePlayerShot(slot);
  PlaceOnOrbit(s);
  return 0;
}

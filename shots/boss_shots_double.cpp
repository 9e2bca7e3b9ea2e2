// The final-stage double's shots (kinds 2600-2606) in the stage bosses'
// shot function: copies of the player's weapons (2600 the buster, 2602 its
// charged shot, 2603 the pillar), the crystal that drops icicles (2604,
// 2605) and the shot aimed in one of eight directions (2606). The boss
// keeps its weapon in HistoryX entry 2, its crystal count in entry 3 and its
// aim direction (1..8) in entry 4.
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"

// Runs the double's shot kinds. UpdateDoubleShots routes 2600 and 2602-2606 to their handlers,
// stores the value in *result and returns 1, and returns 0 for any other kind, 2601 included. The
// buster and the aimed shot act only on their Phase 0 call; the charged shot and the icicle
// animate, the pillar rises, and the crystal follows its owner and drops icicles while
// CrystalActive holds. The charged shot, the crystal and the aimed shot look up their owner each
// call and end through EndShot when there is none.
static const double Pi = 3.141592653589793;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

static int CentreX(const ShotSlot &s) { return s.X + s.Width / 2; }
static int CentreY(const ShotSlot &s) { return s.Y + s.Height / 2; }

static int Buster(int shot) {  // 2600
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase != 0) return 0;
  InitShot(shot, {.Vx = 10, .Width = 48, .Height = 64, .Box = {14, 34, 22, 42}, .Damage = 2,
                  .SpriteTable = &GfxWeapon00});
  SetShotPhase(shot, 1);
  // A launch effect in one of several random variants, at the shot's centre.
  SpawnEffect(24, 1 + GetRandom(3), CentreX(s), CentreY(s), s.Direction);
  return 0;
}

static int ChargedBuster(int shot) {  // 2602
  ShotSlot &s = EnemyShotTable[shot];
  EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr) return EndShot(s);
  if (s.Phase == 0) {
    // The slot is filled field by field instead of through InitShot. Facing 1 places the shot 24
    // pixels right of the boss and moves it at 10; Facing 0 places it 16 pixels left and moves it
    // at -10. It has no gravity and ignores the map.
    s.Direction = boss->Facing;
    s.X = boss->X + 40 * boss->Facing - 16;
    s.Y = boss->Y + 38;
    s.PreciseX = s.X;
    s.PreciseY = s.Y;
    s.SpeedX = 20 * boss->Facing - 10;
    s.SpeedY = 0;
    s.InAir = 1;
    s.Width = 96;
    s.Height = 64;
    s.BoxLeft = 10;
    s.BoxRight = 60;
    s.BoxTop = 12;
    s.BoxBottom = 52;
    s.Damage = 6;
    s.SpriteTable = &GfxWeapon00Charge;
    s.Row = 0;
    s.MapCollision = 0;
    s.NoGravity = 1;
    SetShotPhase(shot, 1);
    SpawnEffect(3, 1, CentreX(s), CentreY(s), s.Direction);
    return 0;
  }
  // Cycles frames 0..4, two frames each, with a spark on about a fifth of frames.
  s.Frame = (s.Timer / 2) % 5;
  if (GetRandom(100) < 20) SpawnEffect(4, 1, CentreX(s), CentreY(s), 0);
  return 0;
}

static int Pillar(int shot) {  // 2603
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 320, .Height = 488, .Box = {50, 270, 0, 480}, .Damage = 6, .SpriteTable = &GfxWeapon03b});
    SetShotBlendCell(shot, 2, 2, 0.6f, 32, 48);
    // Starts with its top at 479 in map terms and rises 40 a frame. Example: after 12 steps it
    // reaches -1, is held at 0 until Timer 100, and then rises off again.
    s.PreciseY = 479 - Camera.Y;
    s.Y = (int)s.PreciseY;
    s.DrawOffsetX = -5;
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  SetShotFramePingPong(shot, 2, 5, 0);
  if (s.Y + Camera.Y > 0 || s.Timer >= 100) {
    s.SpeedY = -40;
  } else {
    s.SpeedY = 0;
    s.PreciseY = -Camera.Y;
  }
  return 0;
}

static int CountLive(int kind) {
  int n = 0;
  // Counts only live slots (FreeFlag 0) of the kind.
  for (const ShotSlot &o : EnemyShotTable) n += o.FreeFlag == 0 && o.Kind == kind;
  return n;
}

// The crystal acts while play runs free and the boss fights with its first
// weapon having fired it.
static bool CrystalActive(const EnemySlot &boss) {
  return PlayerRecord.PlayState == 0 && PlayerRecord.PlayerHold == 0 && GetPendingTalk() == -1 &&
         boss.HistoryX[3] != 0 && boss.HistoryX[2] == 1;
}

static int Crystal(int shot) {  // 2604
  ShotSlot &s = EnemyShotTable[shot];
  EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr) return EndShot(s);
  if (s.Phase == 0) {
    // Only one crystal at a time: a new one ends if another live 2604 exists.
    for (int i = 0; i < EnemyShotTableSize; i++)
      if (i != shot && EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 2604) return EndShot(s);
    // Facing 1 puts it 96 pixels across from the boss and Facing 0 puts it 64. It starts hidden,
    // protected and allowed off screen.
    InitShotAtEnemy(shot, s.Owner, {.Direction = boss->Facing, .Dx = (boss->Facing + 2) * 32, .Dy = 60, .Width = 32,
                                    .Height = 32, .Box = {0, 32, 0, 32}, .SpriteTable = &GfxS200});
    SetShotPose(shot, 1, 0);
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    SetShotPhase(shot, 1);
    s.Protected = 1;
    return 0;
  }
  if (CrystalActive(*boss)) {
    SetShotBlink(shot, s.Timer, 4, 2);
    int t = s.Timer % 32;
    // bob runs 0..15 over the first half of each 32 frames and back down from 16 to 1 over the
    // second, so the vertical offset 2*bob-24 spans -24..8. Example: Timer 20 gives bob 12 and
    // offset 0.
    int bob = t < 16 ? t % 16 : 16 - s.Timer % 16;
    PlaceShotOnEnemy(shot, s.Owner, 1, 32, 2 * bob - 24);
    // An icicle on each sixth frame, only while fewer than five are live; HistoryIndex cycles
    // 0..3.
    if (s.Timer % 6 == 1 && CountLive(2605) < 5) {
      SpawnShotAhead(shot, 2605, 0, 16 * GetRandom(3), 4);
      s.HistoryIndex += 1;
      if (s.HistoryIndex == 4) s.HistoryIndex = 0;
    }
    // Only with a crystal count of 1, a voice on about a quarter of frames.
    if (boss->HistoryX[3] == 1 && GetRandom(100) < 25) PlayEnemyVoice(s.Owner, &BossVoices001[17], 1.0f, 40);
  } else {
    s.Hidden = 1;
    PlaceShotOnEnemy(shot, s.Owner, 1, 64, 0);
    // While inactive the crystal is hidden, parked at (64, 0) and held at Timer 6, so it resumes
    // from the same point of its cycle.
    s.Timer = 6;
  }
  // Checked after the frame's work, so the crystal ends on the frame the boss has no hit points
  // left.
  if (boss->HitPoints <= 0) return EndShot(s);
  return 0;
}

static int Icicle(int shot) {  // 2605
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vx = 18, .Width = 64, .Height = 32, .Box = {8, 56, 4, 28}, .Damage = 2, .SpriteTable = &GfxS200});
    PlaySoundAtEnemyShot(&SoundIcicle, shot, -1.0f, -1);
    SetShotPhase(shot, 1);
    return 0;
  }
  // f runs -1, 0, 1 every four frames, giving frames 0, 0, 1.
  int f = (s.Timer / 4) % 3 - 1;
  s.Frame = f < 0 ? 0 : f;
  return 0;
}

static int AimedShot(int shot) {  // 2606
  struct Aim {
    int Direction;  // -1: the boss's facing
    int Dx, Dy;
    double Vx, Vy;
    double Angle;   // in quarter turns of pi
  };
  // Indexed by the boss's aim direction minus 1. Example: direction 3 uses the boss's facing, an
  // offset of (38, 72), speed (0, 10) and an angle of pi/2.
  static const Aim Aims[8] = {
      {1, 20, 68, 10, 0, 0},       {1, 26, 80, 7.5, 7.5, 1},    {-1, 38, 72, 0, 10, 2},  {0, 26, 80, 7.5, 7.5, 3},
      {0, 20, 68, 10, 0, 4},       {0, 26, 56, 7.5, -7.5, 5},   {-1, 38, 56, 0, -10, 6}, {1, 26, 56, 7.5, -7.5, 7},
  };
  ShotSlot &s = EnemyShotTable[shot];
  EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr) return EndShot(s);
  if (s.Phase != 0) return 0;
  int d = boss->HistoryX[4];
  // An aim direction outside 1..8 ends the shot without firing.
  if (d < 1 || d > 8) return EndShot(s);
  const Aim &a = Aims[d - 1];
  int direction = a.Direction < 0 ? boss->Facing : a.Direction;
  InitShotAtEnemy(shot, s.Owner, {.Direction = direction, .Dx = a.Dx, .Dy = a.Dy, .Vx = a.Vx, .Vy = a.Vy, .Width = 32,
                                  .Height = 32, .Box = {4, 28, 4, 28}, .Damage = 2, .SpriteTable = &GfxS500});
  s.Angle = (float)(a.Angle * Pi / 4);
  SyncShotPosition(shot);
  s.Alpha = 1.0f;
  s.DrawKind = 3;
  s.SpriteUnmirrored = 1;
  s.BlendMode = 1;
  SetShotPhase(shot, 1);
  SpawnEffect(21, 1 + GetRandom(3), CentreX(s), CentreY(s), 1);
  return 0;
}

int UpdateDoubleShots(int shot, int kind, int *result) {
  switch (kind) {
    case 2600: *result = Buster(shot); return 1;
    case 2602: *result = ChargedBuster(shot); return 1;
    case 2603: *result = Pillar(shot); return 1;
    case 2604: *result = Crystal(shot); return 1;
    case 2605: *result = Icicle(shot); return 1;
    case 2606: *result = AimedShot(shot); return 1;
    default: return 0;
  }
}

// The bomb boss's shots (kinds 302-341) in the stage bosses' shot function:
// its rolling and lobbed bombs (302-305), the cross blasts they burst into
// (310, 311, 320, 321), the bombs it holds before a throw (330, 331) and the
// smoke puffs a rolling bomb leaves (340, 341).
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/stage_load.h"

// Runs each of the bomb boss's shot kinds as a small state machine keyed on Phase: the call with
// Phase 0 only sets the slot up, and later calls act on Timer. UpdateBombBossShots picks a handler
// by kind, stores its value in *result and returns 1, or returns 0 for a kind it does not own, so
// the caller can try the next group. A bomb leaves smoke puffs while it rolls and, when its time
// runs out or a detonating shot touches it, spawns two cross blasts and ends. The blasts are
// detonators themselves, so one blast can set off other bombs. Every handler ends a shot through
// EndShot, which sets FreeFlag to 2 and returns -1.
static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// ---- 302-305: the bombs ----------------------------------------------------------

static void SetUpBomb(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  // Only the lobbed kinds 304 and 305 start with a speed of (4, -7); the rolling kinds 302 and 303
  // start still and get their speed later in Bomb.
  bool lob = kind == 304 || kind == 305;
  // Even kinds use the stage picture and odd kinds GfxS301; Explode splits the blast kinds by the
  // same parity.
  int *picture = kind % 2 == 0 ? StagePicture("shot/s300.bmp") : &GfxS301;
  InitShot(shot, {.Vx = lob ? 4.0 : 0.0, .Vy = lob ? -7.0 : 0.0, .Width = 32, .Height = 32, .Box = {3, 29, 7, 31},
                  .SpriteTable = picture, .MapCollision = 1, .NoGravity = 0});
  // Stays hidden for the setup frame; Bomb clears Hidden on its next call.
  s.Hidden = 1;
  s.SpriteUnmirrored = 1;
  SetShotPhase(shot, 1);
}

// The fuse picture: still, lit up over 24 frames, bright, dimming, of 96.
static int FuseFrame(int timer) {
  // One fuse cycle is 96 frames. For t 24..47 the frame is (t-24)/6, running 0..3, and for t
  // 72..95 it is 3-(t-72)/6, running 3..0. Example: Timer 130 gives t 34 and frame 1.
  int t = timer % 96;
  int f;
  if (t < 24) f = 0;
  else if (t < 48) f = (t - 24) / 6;
  else if (t < 72) f = 3;
  else f = 3 - (t - 72) / 6;
  // Keeps the frame in 0..3, the range of FuseSmoke's height table.
  return f < 0 ? 0 : (f > 3 ? 3 : f);
}

// A blast sets Damage to 0 once it fades below half alpha, so a fading blast no longer sets bombs
// off.
static bool Detonates(const ShotSlot &o) { return o.FreeFlag == 0 && o.Detonator && o.Damage >= 1; }

// A live detonating enemy shot (table order) or player shot touches the bomb.
static bool BombTouched(int shot) {
  // The bomb skips itself, and the first overlap found ends the search.
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (i == shot || !Detonates(EnemyShotTable[i])) continue;
    if (TestShotOverlapsShot(shot, i) >= 0) return true;
  }
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (!Detonates(PlayerShotTable[i])) continue;
    if (TestShotOverlapsPlayerShot(shot, i) >= 0) return true;
  }
  return false;
}

static void FuseSmoke(const ShotSlot &s) {
  static const int Height[4] = {8, 5, 4, 3};
  // A frame outside 0..3 falls back to the first height.
  int h = Height[s.Frame >= 0 && s.Frame <= 3 ? s.Frame : 0];
  int r1 = GetRandom(4);
  int r2 = GetRandom(8);
  SpawnEffect(59, 1, s.X + 24 + r2, s.Y + h - 2 + r1, 12);
}

static int Explode(int shot, int kind, const EnemySlot &boss) {
  ShotSlot &s = EnemyShotTable[shot];
  // No blast sound while the boss is in state 8 or 9.
  if (boss.State != 8 && boss.State != 9) PlaySoundAtEnemyShot(&SoundS003, shot, -1.0f, -1);
  // Even bombs give the 320-pixel blasts 310 and 311, odd bombs the 640-pixel blasts 320 and 321;
  // the first of each pair lies flat and the second stands upright.
  int first = kind % 2 == 0 ? 310 : 320;
  SpawnShotAhead(shot, first, 16, 16, 4);
  SpawnShotAhead(shot, first + 1, 16, 16, 4);
  return EndShot(s);
}

static int Bomb(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    SetUpBomb(shot, kind);
    return 0;
  }
  EnemySlot *boss = ShotOwner(shot);
  // If the owner is gone the bomb ends at once, without blasting.
  if (boss == nullptr) return EndShot(s);
  s.Hidden = 0;
  // A puff every other frame, only while the bomb moves sideways: 340 for even bombs, 341 for odd.
  if (s.SpeedX != 0 && s.Timer % 2 == 0) SpawnShotAhead(shot, 340 + kind % 2, 0, 0, 4);
  if (kind == 302 || kind == 303) {
    // Rolling bombs wait 35 (302) or 25 (303) frames, then are pushed at speed 6 each frame while
    // the boss still has hit points; lobbed bombs lose their sideways speed once they are no
    // longer in the air.
    if (s.Timer > (kind == 302 ? 35 : 25) && boss->HitPoints >= 1) SetShotSpeedXByDirection(shot, 6);
  } else if (s.InAir == 0) {
    s.SpeedX = 0;
  }
  s.Frame = FuseFrame(s.Timer);
  // The touch test runs before the smoke is spawned, and either the touch or Timer passing 144
  // blows the bomb up.
  bool touched = BombTouched(shot);
  FuseSmoke(s);
  if (s.Timer > 144 || touched) return Explode(shot, kind, *boss);
  return 0;
}

// ---- 310-329: the cross blasts ----------------------------------------------------

static int Blast(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // 310 lies flat at 320 pixels, 311 stands at 320, 320 lies flat at 640 and 321 stands at 640;
    // the hit box leaves 16 pixels at each end and covers 20..44 across.
    bool wide = kind >= 320;
    bool upright = kind % 2 == 1;
    int length = wide ? 640 : 320;
    int *picture = upright ? &GfxS311 : &GfxS310;
    if (upright) InitShot(shot, {.Width = 64, .Height = length, .Box = {20, 44, 16, length - 16},
                                 .SpriteTable = picture});
    else InitShot(shot, {.Width = length, .Height = 64, .Box = {16, length - 16, 20, 44}, .SpriteTable = picture});
    SetShotBlendCell(shot, 2, 2, 0.5f, 64, 64);
    s.SpriteUnmirrored = 1;
    s.Detonator = 1;
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // Damage starts on Timer 2. Through Timer 5, alpha rises 0.1 a frame up to 1; after that it
  // falls 0.05 a frame, the damage stops below 0.5, and the shot ends below 0.
  if (s.Timer == 2) s.Damage = 4;
  if (s.Timer <= 5) {
    s.Alpha += 0.1;
    if (s.Alpha > 1.0f) s.Alpha = 1.0f;
    return 0;
  }
  s.Alpha -= 0.05;
  if (s.Alpha < 0.5f) s.Damage = 0;
  if (s.Alpha < 0) return EndShot(s);
  return 0;
}

// ---- 330, 331: the held bombs ---------------------------------------------------------

static int HeldBomb(int shot, int kind) {
  // A harmless picture of the bomb in the boss's hand; it ends after 20 frames, or sooner if the
  // owner is gone or out of hit points.
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {3, 29, 7, 31},
                    .SpriteTable = kind == 330 ? StagePicture("shot/s300.bmp") : &GfxS301});
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  EnemySlot *boss = ShotOwner(shot);
  if (boss == nullptr || s.Timer > 20 || boss->HitPoints <= 0) return EndShot(s);
  return 0;
}

// ---- 340, 341: the smoke puffs ----------------------------------------------------------

static int Puff(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The owner is the bomb that left the puff.
    if (s.Owner < 0 || s.Owner >= EnemyShotTableSize) return EndShot(s);
    const ShotSlot &bomb = EnemyShotTable[s.Owner];
    // The 64-pixel puff is placed uncentred, 16 pixels left of and 13 above the bomb's corner.
    s.X = bomb.X - 16;
    s.Y = bomb.Y - 13;
    InitShot(shot, {.Centred = 0, .Width = 64, .Height = 64, .Box = {0, 64, 0, 64},
                    .SpriteTable = kind == 340 ? StagePicture("effect/zb_black.bmp") : &GfxZbRed});
    SetShotBlend(shot, 1, 2, 0.5f);
    s.SpriteUnmirrored = 1;
    s.DrawLayer = 14;
    SetShotPhase(shot, 1);
    return 0;
  }
  // A black puff fades at 0.03 a frame and a red one at 0.015, so a red puff lasts twice as long.
  s.Alpha -= kind == 340 ? 0.03 : 0.015;
  if (s.Alpha < 0) return EndShot(s);
  return 0;
}

int UpdateBombBossShots(int shot, int kind, int *result) {
  if (kind >= 302 && kind <= 305) *result = Bomb(shot, kind);
  else if (kind == 310 || kind == 311 || kind == 320 || kind == 321) *result = Blast(shot, kind);
  else if (kind == 330 || kind == 331) *result = HeldBomb(shot, kind);
  else if (kind == 340 || kind == 341) *result = Puff(shot, kind);
  else return 0;
  return 1;
}

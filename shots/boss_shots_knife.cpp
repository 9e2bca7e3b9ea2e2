// The time-stop boss's shots (kinds 700-708) in the stage bosses' shot
// function: its knives (700-704), the aimed knives of its pinch jump (705)
// with their glowing trails (707), its afterimage (706) and the knife line
// of its entrance (708).
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_load.h"

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

static int Knife(int shot, int kind) {  // 700-704
  // One speed pair per kind from 700 to 704; kind 702, for example, moves at (6, 3).
  static const double Speed[5][2] = {{8, 0}, {7, 1.5}, {6, 3}, {7, -1.5}, {6, -3}};
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The dispatcher calls this only for kinds 700 to 704, so i stays within the table.
    int i = kind - 700;
    InitShot(shot, {.Vx = Speed[i][0], .Vy = Speed[i][1], .Width = 16, .Height = 16, .Box = {6, 10, 6, 10}, .Damage = 3,
                    .SpriteTable = &GfxS700});
    SetShotPhase(shot, 1);
    SpawnEffectAtShot(shot, 22, 5);
    return 0;
  }
  // Each frame there is a 20% chance of effect 6 at the knife's centre.
  if (GetRandom(100) < 20) SpawnEffect(6, 1, s.X + s.Width / 2, s.Y + s.Height / 2, 0);
  return 0;
}

static int AimedKnife(int shot) {  // 705
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 32, .Height = 32, .Box = {14, 18, 14, 18}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s705.bmp")});
    AimShotAtPlayer(shot, 6);
    SetShotBlend(shot, 3, 1, 1.0f);
    s.SpriteUnmirrored = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // A trail is left every 10 frames; each trail takes this knife as its owner.
  if (s.Timer % 10 == 0) SpawnShotAhead(shot, 707, 0, 0, 4);
  return 0;
}

static int Afterimage(int shot) {  // 706
  ShotSlot &s = EnemyShotTable[shot];
  EnemySlot *boss = ShotOwner(shot);
  // Checked before setup too, so an afterimage without a boss never starts.
  if (boss == nullptr) return EndShot(s);
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 96, .Height = 96, .SpriteTable = StagePicture("enemy/e10700.bmp")});
    s.Frame = boss->Frame;
    ResetShotHistory(shot);
    s.StaysOffScreen = 1;
    s.DrawLayer = 14;
    s.Row = 2;
    s.MovesInWorldStop = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // Records until the history is full, so the replay runs 19 frames behind.
  while (s.HistoryIndex > 0) RecordShotHistoryFromEnemy(shot, s.Owner);
  FollowShotHistory(shot);
  SetShotBlink(shot, s.Timer, 4, 2);
  // Ends once the replay has caught up with the boss's position, or when the boss has no hit
  // points left or its slot is freed.
  if ((s.X == boss->X && s.Y == boss->Y) || boss->HitPoints <= 0 || boss->FreeFlag != 0) return EndShot(s);
  return 0;
}

static int Trail(int shot) {  // 707
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The owner is the knife that left the trail.
    if (s.Owner < 0 || s.Owner >= EnemyShotTableSize) return EndShot(s);
    const ShotSlot &knife = EnemyShotTable[s.Owner];
    s.X = knife.X - 16;
    s.Y = knife.Y - 16;
    InitShot(shot, {.Centred = 0, .Width = 64, .Height = 64, .Box = {0, 64, 0, 64},
                    .SpriteTable = StagePicture("shot/s707.bmp")});
    // Keeps the knife's angle and drifts at 4.5 along it.
    s.Angle = knife.Angle;
    s.SpeedX = 4.5 * FloatCos(s.Angle);
    s.SpeedY = 4.5 * FloatSin(s.Angle);
    SetShotBlend(shot, 3, 2, 0.5f);
    s.SpriteUnmirrored = 1;
    s.BoxesUnmirrored = 1;
    s.Piercing = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // Fades from 0.5 at 0.015 per frame, so it lasts 34 frames.
  s.Alpha -= 0.015;
  if (s.Alpha < 0) return EndShot(s);
  return 0;
}

static int LineKnife(int shot) {  // 708
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Vx = -10, .Vy = 6, .Width = 32, .Height = 32, .Box = {14, 18, 14, 18}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s705.bmp")});
    // The angle is fixed, with no aiming, to match the set speed of (-10, 6).
    SetShotBlendAngle(shot, 3, 1, 1.0f, 0.5399612f);
    s.SpriteUnmirrored = 1;
    s.StaysOffScreen = 1;
    SetShotPhase(shot, 1);
    return 0;
  }
  // The off-screen flag is cleared once, on the first frame the knife overlaps the area, and is
  // never set again.
  if (s.StaysOffScreen == 1) {
    int x = s.X + (int)Camera.X, y = s.Y + (int)Camera.Y;
    // 640, not 480, below the view's top.
    if (x + s.Width > 0 && x < 640 && y + s.Height > 0 && y < 640) s.StaysOffScreen = 0;
  }
  // Trails every 3 frames, more densely than the aimed knife's.
  if (s.Timer % 3 == 0) SpawnShotAhead(shot, 707, 0, 0, 4);
  return 0;
}

int UpdateKnifeBossShots(int shot, int kind, int *result) {
  // Returns 1 when the kind is one of these, with the result in *result; otherwise it returns 0
  // and leaves *result untouched.
  if (kind >= 700 && kind <= 704) *result = Knife(shot, kind);
  else if (kind == 705) *result = AimedKnife(shot);
  else if (kind == 706) *result = Afterimage(shot);
  else if (kind == 707) *result = Trail(shot);
  else if (kind == 708) *result = LineKnife(shot);
  else return 0;
  return 1;
}

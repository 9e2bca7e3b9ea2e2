// The mirror boss's companion (12610): a flickering light that hovers just
// behind the boss, hurries back when left behind, chases and clings to the
// player when sent, and leaves at the boss's first defeat. And the pick-up
// (12620) the boss drops when it kneels, which hangs in the air until the
// refill is over.
#include "boss/mirror_boss.h"
#include "boss/stage_bosses.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "stage/boss_event.h"
#include "stage/contact.h"
#include "stage/player.h"

double CompanionSpeed = 0;

static PlayerRecordData &P = PlayerRecord;

static bool Valid(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// The rest point just behind the boss `b`.
static int RestX(const EnemySlot &b) { return b.X + b.Width / 2 + 48 - 96 * b.Facing; }
static int RestY(const EnemySlot &b) { return b.Y + b.Height / 2; }

static int Remove(EnemySlot &e) {
  e.FreeFlag = 2;
  return -1;
}

static void SetUpCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = &GfxWeapon11, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .HitPoints = 28,
                    .AttackPower = 2});
  SetEnemyBlend(slot, 1, 2, 1.0f);
  CompanionSpeed = 0;
  e.NoDespawn = 1;
  e.SpriteUnmirrored = 1;
  e.HistoryX[0] = 0;
  e.HistoryY[0] = 0;  // 1 once the fight's reactions are set
  e.SubCounter = 0;
}

static void Hover(int slot, const EnemySlot &b) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  if (e.Hidden) {
    e.SpeedY = b.SpeedY;
    return;
  }
  e.HitPoints = 28;
  e.Facing = b.Facing;
  e.SpeedX = 0;
  e.SpeedY = e.StateTimer % 60 < 30 ? -0.25 : 0.25;
  e.StateTimer++;
  if (!IsPointInEnemyBox(slot, RestX(b), RestY(b))) {
    SetEnemyState(slot, 5);
    CompanionSpeed = 1;
  }
}

static void Return(int slot, int boss) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot &b = EnemyTable[boss];
  CompanionSpeed += 0.1;
  e.HitPoints = 28;
  double d = CalcDistance(e.X + e.Width / 2, e.Y + e.Height / 2, BossBoxCentreX(boss), BossBoxCentreY(boss));
  double cap = d < 32 ? 2 : d < 64 ? 4 : d < 128 ? 6 : d < 256 ? 8 : 0;
  if (cap > 0 && CompanionSpeed > cap) CompanionSpeed = cap;
  AimAtPoint(slot, CompanionSpeed, RestX(b), RestY(b), 1);
  if (IsPointInEnemyBox(slot, RestX(b), RestY(b))) SetEnemyState(slot, 7);
}

static double TowardsZero(double v) {
  if (v > 0.1) return v - 0.1;
  if (v < -0.1) return v + 0.1;
  return 0;
}

static void Brake(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  e.HitPoints = 28;
  e.SpeedX = TowardsZero(e.SpeedX);
  e.SpeedY = TowardsZero(e.SpeedY);
  if (e.SpeedX == 0 && e.SpeedY == 0) SetEnemyState(slot, 1);
}

// The clinging offsets around the player, by (StateTimer / 2) mod 8. Nothing
// counts the timer in this state, so the first row is the one used.
static const int ClingOffset[8][2] = {{0, -32}, {-32, -24}, {-32, 0}, {-24, 24},
                                      {0, 32},  {24, 24},   {32, 0},  {24, -24}};

static void Attack(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  if (CompanionSpeed < 1) CompanionSpeed = 1;
  if (P.Life < 1 || P.PlayerHold != 0 || e.HitPoints < 28 || P.HurtFlag != 0) {
    SetEnemyState(slot, 5);
    e.HistoryX[0] = 0;
    e.HitPoints = 28;
    return;
  }
  if (e.HistoryX[0] == 0) {
    CompanionSpeed += 0.2;
    if (CompanionSpeed > 10) CompanionSpeed = 10;
    AimAtPlayer(slot, CompanionSpeed, 0, 0);
    if (TestPlayerContact(slot)) e.HistoryX[0] = 1;
    return;
  }
  CompanionSpeed = 6;
  const int *row = ClingOffset[(e.StateTimer / 2) % 8];
  AimAtPlayer(slot, 6, row[0], row[1]);
  if (!TestPlayerContact(slot)) e.HistoryX[0] = 0;
}

static int Leave(int slot, const EnemySlot &b) {  // state 9
  EnemySlot &e = EnemyTable[slot];
  if (IsEnemyOffScreen(slot)) return Remove(e);
  CompanionSpeed += 0.1;
  if (CompanionSpeed > 5) CompanionSpeed = 5;
  int x = RestX(b) + 80 * b.Facing - 40, y = RestY(b) + 4;
  AimAtPoint(slot, CompanionSpeed, x, y, 1);
  if (IsPointInEnemyBox(slot, x, y)) {
    e.StretchWidth = e.X - b.X;
    e.StretchHeight = e.Y - b.Y;
    SetEnemyState(slot, 13);
  }
  return 0;
}

static int Fade(int slot, const EnemySlot &b) {  // state 13
  EnemySlot &e = EnemyTable[slot];
  e.SpeedX = e.SpeedY = 0;
  e.X = b.X + e.StretchWidth;
  e.Y = b.Y + e.StretchHeight;
  SyncEnemyPos(slot);
  e.BlendParam -= 0.02;
  if (e.BlendParam < 0) return Remove(e);
  return 0;
}

// The flicker between the two pictures, the fight's reactions and the
// rush-room entrance's hiding.
static void AfterTheState(int slot, const EnemySlot &b) {
  EnemySlot &e = EnemyTable[slot];
  if (e.SubCounter % (2 * DrawInterval) < DrawInterval) {
    e.FrameGraphic = &GfxWeapon11;
    e.BlendMode = 2;
  } else {
    e.FrameGraphic = &GfxWeapon11_2;
    e.BlendMode = 1;
  }
  e.SubCounter++;
  if (GamePhase == 50 && e.HistoryY[0] == 0) {
    e.HistoryY[0] = 1;
    SetEnemyReactions(slot, 4);
  }
  if (BossRushRoom == 1 && e.State != 13) {
    if (b.TintOn == 1) {
      e.Hidden = 1;
      e.BlendParam = 0;
    } else {
      e.Hidden = 0;
      e.BlendParam += 0.05;
      if (e.BlendParam > 1.0f) e.BlendParam = 1.0f;
    }
  }
}

int UpdateMirrorCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpCompanion(slot);
    return 0;
  }
  int boss = e.Parent;
  if (!Valid(boss)) return Remove(e);  // spawned by the boss, never without it
  const EnemySlot &b = EnemyTable[boss];
  if (e.State != 9 && e.State != 13) {
    if (!e.Hidden && GetRandom(100) < 15) SpawnEffect(8, 1, e.X + e.Width / 2, e.Y + e.Height / 2, 0);
    if (b.LingerCounter == 9) {
      e.AttackPower = 0;
      SetEnemyState(slot, 9);
      // "vidir_07" or "vidir_08" of the companion voices the game keeps
      // loaded for the player.
      int n = GetRandom(2);
      PlayEnemyVoice(slot, &FamiliarVoices[7 + n - 1], -1.0f, -1);
    }
  }
  if ((e.State == 1 || e.State == 5 || e.State == 7) && b.LingerCounter == 2) {
    SetEnemyState(slot, 2);
    CompanionSpeed = 1;
  }
  switch (e.State) {
    case 1: Hover(slot, b); break;
    case 5: Return(slot, boss); break;
    case 7: Brake(slot); break;
    case 2: Attack(slot); break;
    case 9:
      if (Leave(slot, b) == -1) return -1;
      break;
    case 13:
      if (Fade(slot, b) == -1) return -1;
      break;
    default: break;
  }
  AfterTheState(slot, b);
  return 0;
}

// ---- 12620: the pick-up ----------------------------------------------------------------------

int UpdateMirrorPickUp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = &GfxItemEb, .Width = 32, .Height = 32, .Box = {4, 28, 4, 28}, .Flying = 0});
    CentreEnemyOnPosition(slot);
    e.SpeedY = -8;
    e.SpawnScrollY = e.Y;
    e.IgnoresWater = 1;
    e.Gravity = 0.23;
  } else {
    if (e.Y > e.SpawnScrollY) {
      e.Flying = 1;
      e.SpeedY = 0;
    }
    if (Valid(e.Parent) && EnemyTable[e.Parent].NoContactDamage == 0) return Remove(e);
  }
  e.Frame = (e.SubCounter / 10) % 2;
  e.DrawLayer = e.SubCounter % (2 * DrawInterval) < DrawInterval ? 17 : 14;
  e.SubCounter++;
  return 0;
}

// The common enemy update.
#include "enemy/enemy_update.h"

#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/platforms_water.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// A short alias for the single player record that this file reads and writes.
static PlayerRecordData &P = PlayerRecord;

// Mirrors horizontally for a slot facing right unless BoxesUnmirrored is set, and flips vertically
// for orientation 2. For example, Width 64 with box 10..30 becomes 34..54 when facing right.
EnemyBox EffectiveMainBox(const EnemySlot &e) {
  EnemyBox b = {e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxBottom};
  if (e.Facing == 1 && !e.BoxesUnmirrored) {
    b.Left = e.Width - e.BoxRight;
    b.Right = e.Width - e.BoxLeft;
  }
  if (e.Orientation == 2) {
    b.Top = e.Height - e.BoxBottom;
    b.Bottom = e.Height - e.BoxTop;
  }
  return b;
}

// Unlike the main box, the vertical flip here is applied only when the caller passes a non-zero
// flip.
EnemyBox EffectiveSecondBox(const EnemySlot &e, int flip) {
  EnemyBox b = {e.Box2Left, e.Box2Right, e.Box2Top, e.Box2Bottom};
  if (e.Facing == 1 && !e.BoxesUnmirrored) {
    b.Left = e.Width - e.Box2Right;
    b.Right = e.Width - e.Box2Left;
  }
  if (flip && e.Orientation == 2) {
    b.Top = e.Height - e.Box2Bottom;
    b.Bottom = e.Height - e.Box2Top;
  }
  return b;
}

void PlayEnemyHitSound(int slot) { PlaySoundAtEnemy(&SoundBreak, slot, -1.0f, -1); }

// ---- holds and despawn ----------------------------------------------------------

static bool IsHeldByBossEvent(const EnemySlot &e) {
  if (e.BossFlag != 1 || BossHoldSwitch != 1) return false;
  if (!(BossRushRoom == 0 || e.TypeId > 12000 || P.PlayState == 0)) return false;
  if (GamePhase == 40) return !P.BossKeepControl;
  return GamePhase >= 1 && GamePhase <= 49 && GamePhase != 20;
}

static bool IsHeld(const EnemySlot &e) {
  if (IsHeldByBossEvent(e)) return true;
  // A held slot returns before everything else in the update. Only the BlinkTimer countdown above
  // still runs for it.
  if (e.State != 0 && e.PlayerOnlyBlock && P.FreezeState == 2) return true;
  return GamePhase > 50 && P.Invincible && e.SolidBlock && !e.PlayerOnlyBlock && e.AttackPower == 0;
}

static void ReleaseHurtVoice(int slot) {
  if (VoiceHoldSlot != slot) return;
  // Both sides are compared as unsigned milliseconds. The voice stays muted until the hold length
  // has passed since it started.
  if (GetTimeMs() > (uint32_t)(VoiceHoldStartMs + VoiceHoldLengthMs)) {
    EnemyTable[slot].VoiceMute = 0;
    VoiceHoldSlot = -1;
  }
}

static bool IsOutOfWindow(const EnemySlot &e) {
  // The horizontal margin counts 640-pixel screen widths. With m 0 the slot leaves once its right
  // edge is at screen x 0 or less, or its left edge is at 640 or more. With m 1 those limits
  // become -640 and 1280. WideDespawn uses 10.
  int m = e.WideDespawn ? 10 : OffscreenMargin;
  return e.X + e.Width + Camera.X <= -640.0 * m || e.X + Camera.X >= 640.0 * (m + 1) ||
         e.Y + e.Height + Camera.Y + 32 <= -512 || e.Y + Camera.Y >= 525;
}

// 1 when the slot was freed; a map-placed slot whose cell is still on screen
// stays as a dead placeholder.
static int Despawn(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Slots that are not set up yet (State 0) or are marked NoDespawn never leave this way.
  if (e.NoDespawn || e.State == 0 || !IsOutOfWindow(e)) return 0;
  e.HitPoints = 0;
  e.Pose = 0;
  e.DeathCounter = 0;
  e.DeathMode = 0;
  if (e.SpawnCell == -1) {
    FreeEnemy(slot);
    return 1;
  }
  // SpawnCell packs row and column. For example, 30012 gives row 3 and column 12, so cellX is 384,
  // or 368 with HalfChipShift.
  int row = e.SpawnCell / 10000, column = e.SpawnCell % 10000;
  double cellX = 32 * column - 16 * e.HalfChipShift;
  int cellY = 32 * row + Camera.Y;
  // The map cell must also be outside the plain 640 by 480 view. Otherwise the slot stays dead in
  // place until its cell scrolls away.
  if (cellX + e.Width + Camera.X <= 0 || cellX + Camera.X >= 640 || cellY <= 0 || cellY >= 480) {
    FreeEnemy(slot);
    return 1;
  }
  return 0;
}

// ---- death ----------------------------------------------------------------------

static void StepMultiExplosion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer < e.DeathCounter) {
    BlinkEnemy(slot, e.StateTimer, 2 * DrawInterval, DrawInterval);
    if (e.StateTimer % 8 == 0) {
      int rx = e.X + GetRandom(e.Width);
      int ry = e.Y + GetRandom(e.Height);
      PlaySoundAtEnemy(&SoundS003, slot, -1.0f, -1);
      int x8 = e.Width / 8, y8 = e.Height / 8;
      if (rx < e.X + x8) rx = e.X + x8;
      if (rx > e.X + 7 * x8) rx = e.X + 7 * x8;
      if (ry < e.Y + y8) ry = e.Y + y8;
      if (ry > e.Y + 7 * y8) ry = e.Y + 7 * y8;
      SpawnEffect(1, 25 + GetRandom(50), rx, ry, 0);
    }
    e.StateTimer++;
  }
  // Once the timer reaches DeathCounter, zeroing the counter ends the sequence, and the item drop
  // follows on the same frame.
  if (e.StateTimer >= e.DeathCounter) {
    e.DeathCounter = 0;
    e.Pose = 0;
    e.StateTimer = 0;
    DropItem(slot);
  }
}

// Kill sets Pose -1 for a fresh death, which brings one burst at the box centre and a drop. Later
// frames free code-placed slots. A map-placed slot with LingerFrames is freed once LingerCounter
// passes it; one without LingerFrames stays.
static void StepDeath(int slot, const EnemyBox &box) {
  EnemySlot &e = EnemyTable[slot];
  if (e.DeathCounter > 0) {
    StepMultiExplosion(slot);
  } else if (e.Pose == -1) {
    // The two weapon platforms pass 1 as the effect parameter; every other type passes 0.
    int p = (e.TypeId == 3900 || e.TypeId == 3910) ? 1 : 0;
    SpawnEffect(25, 1, e.X + e.Width / 2, e.Y + box.Top + (box.Bottom - box.Top) / 2, p);
    e.Pose = 0;
    DropItem(slot);
  } else {
    e.Pose = 0;
    if (e.SpawnCell == -1) {
      FreeEnemy(slot);
    } else if (e.LingerFrames > 0) {
      if (e.LingerCounter > e.LingerFrames) FreeEnemy(slot);
      else e.LingerCounter++;
    }
  }
}

// ---- live part ------------------------------------------------------------------

static void TimeStopDamage(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Only type 10210 takes this damage: in phase 50, in use, during a world stop, set up, and not
  // in state 6. The HitFlash test spaces the hits. StepHitFlash raises HitFlash from 1 and clears
  // it at 60, so on a frame that reaches it, the next point comes about 59 frames later.
  if (GamePhase != 50 || e.FreeFlag != 0 || e.TypeId != 10210 || WorldStopFlag != 1 || e.HitFlash != 0 ||
      e.State == 0 || e.State == 6) {
    return;
  }
  // BossHurtVoiceUsed limits the hurt voice to once while the flag stays set.
  if (!BossHurtVoiceUsed) {
    StopVoiceGroup(2);
    PlayEnemyVoice(slot, &BossVoices002[20], -1.0f, -1);
    BossHurtVoiceUsed = 1;
  }
  e.HitPoints -= 1;
  e.HitFlash = 1;
  if (e.HitPoints > 0) PlayEnemyHitSound(slot);
}

// Rounds a sub-pixel speed away from zero so that pushes and carries move at least one pixel. For
// example, 0.3 becomes 1, -0.5 becomes -1, and 0 and 4.2 stay as they are.
static double PushSpeed(double v) {
  if (v > 0 && v < 1) return 1;
  if (v < 0 && v > -1) return -1;
  return v;
}

// Player contact; returns 1 when contact damage is pending.
static int TouchPlayer(int slot, int oldX, int oldY, double dx, double dy) {
  EnemySlot &e = EnemyTable[slot];
  if (e.HitPoints <= 0 || P.DyingFlag != 0 || (P.PlayState != 0 && P.PlayState != 4)) return 0;
  EnemyBox b = EffectiveMainBox(e);
  int feet = (int)P.Y + P.BoxBottom - 1;
  // A harmless top-only slot ignores the player once the player is upside down or the feet are at
  // or below the slot's old top.
  if (e.TopOnly && e.AttackPower <= 0 && (P.UpsideDown || feet >= oldY + b.Top)) return 0;
  int px = (int)P.X, py = (int)P.Y;
  int overlap = TestRectsOverlap(px + P.BoxLeft, py + P.BoxTop, px + P.BoxRight, py + P.BoxBottom, e.X + b.Left,
                                 e.Y + b.Top, e.X + b.Right, e.Y + b.Bottom);
  int pending = 0;
  if (overlap && P.PlayState == 0 && P.HurtFlag == 0 && !e.NoContactDamage && e.AttackPower > 0) {
    pending = 1;
    // The player standing on a solid block, with feet at or above its old top, takes no contact
    // damage from it.
    if (e.SolidBlock && !P.UpsideDown && feet <= oldY + b.Top) pending = 0;
  }
  // The push is called even without an overlap; the overlap result is passed along with the box.
  if (e.SolidBlock) PushPlayerBySolidBlock(slot, overlap, oldX, oldY, dx, dy, b.Left, b.Right, b.Top, b.Bottom);
  return pending;
}

static void CarryAllRiders(int slot, int oldX, int oldY, double dx, double dy) {
  const EnemySlot &e = EnemyTable[slot];
  // Player-only blocks and damaging top-only blocks carry nothing. During a world stop only slots
  // marked MovesInWorldStop carry.
  if (!e.SolidBlock || e.PlayerOnlyBlock || (e.TopOnly && e.AttackPower > 0)) return;
  if (WorldStopFlag && !e.MovesInWorldStop) return;
  EnemyBox b = EffectiveMainBox(e);
  // Four passes, each with its own count and kind argument, always in this order.
  CarryRiders(slot, 200, 0, oldX, oldY, dx, dy, b.Left, b.Right, b.Top, b.Bottom);
  CarryRiders(slot, 500, 2, oldX, oldY, dx, dy, b.Left, b.Right, b.Top, b.Bottom);
  CarryRiders(slot, 200, 1, oldX, oldY, dx, dy, b.Left, b.Right, b.Top, b.Bottom);
  CarryRiders(slot, 200, 3, oldX, oldY, dx, dy, b.Left, b.Right, b.Top, b.Bottom);
}

static void StepHitFlash(EnemySlot &e) {
  if (e.HitFlash > 0 && ++e.HitFlash >= 60) e.HitFlash = 0;
  // Forgets the last hit shot once that shot's slot is no longer in use, so LastHitShot only ever
  // names a live shot.
  if (e.LastHitShot >= 0 && e.LastHitShot < 200 && PlayerShotTable[e.LastHitShot].FreeFlag != 0) e.LastHitShot = -1;
}

static bool ShotsCanHit() {
  return P.Life > 0 && P.DyingFlag == 0 && (P.PlayState == 0 || P.PlayState == 4) && P.BossEventActive == 0 &&
         (GamePhase == 0 || GamePhase >= 40);
}

static void Kill(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Pose -1 hands the burst and drop to StepDeath on the next update. A boss, or a slot with a
  // multi-explosion counter, is left to its own ending.
  if (!e.BossFlag && e.DeathCounter <= 0) e.Pose = -1;
  e.StateTimer = 0;
  if (ScoreActive) {
    // For example, AttackPower 3 adds 300. The total stops at 999999.
    Score += 100 * e.AttackPower;
    if (Score > 999999) Score = 999999;
  }
  if (e.BossFlag && GamePhase > 0) {
    // Phase 98 sends the boss into RunBossEnding on its next update and keeps player shots from
    // hitting.
    GamePhase = 98;
    P.BossEventActive = 1;
    ClearPlayerHurtState();
    P.Invincible = 1;
    e.VoiceMute = 0;
    VoiceHoldSlot = -1;
  }
  if (e.FadeOnDeath) {
    FadeVeilOn = 1;
    FadeVeilClosing = 0;
  }
}

static void EndOfLife(int slot, int pendingDamage) {
  EnemySlot &e = EnemyTable[slot];
  // DeathMode 3 puts the hit points back to 1, so the slot never reaches the kill.
  if (e.DeathMode == 3 && e.HitPoints <= 0) e.HitPoints = 1;
  // Harmless solid blocks are never killed. DeathMode 2 slots keep their zero hit points and are
  // left to their behaviour.
  bool killed = e.HitPoints <= 0 && !(e.SolidBlock && e.AttackPower <= 0) && e.DeathMode != 2;
  if (killed) Kill(slot);
  else if (pendingDamage) DamagePlayer(e.AttackPower);
  e.PlayerOnTop = 0;
  RemoveInEventPhase(slot);
}

int UpdateEnemySlot(int slot, int typeId, int shakeX, int shakeY) {
  if (slot < 0 || slot >= EnemyTableSize) return 0;
  EnemySlot &e = EnemyTable[slot];
  if (e.BlinkTimer > 0) e.BlinkTimer--;
  if (IsHeld(e)) return 0;
  ReleaseHurtVoice(slot);
  bool firstFrame = e.State == 0;
  // Despawn runs before the death steps, so an off-screen dead slot is freed instead of playing
  // its death.
  if (Despawn(slot)) return -1;
  EnemyBox box = EffectiveMainBox(e);
  if (e.HitPoints <= 0 && !e.BossFlag && e.DeathMode == 0) StepDeath(slot, box);
  // A dead slot ends its update here. Outside phases 98 and 99 it may still be deleted on event
  // frames. In those phases a boss runs its ending.
  if (e.HitPoints <= 0 && e.DeathMode == 0) {
    if (GamePhase != 98 && GamePhase != 99) {
      if (RemoveInEventPhase(slot)) return -1;
      return e.FreeFlag == 1 ? -1 : 0;
    }
    if (e.BossFlag) RunBossEnding(slot);
    return 0;
  }
  TimeStopDamage(slot);
  int oldX = 0, oldY = 0;
  // A world stop skips the behaviour and the movement of a set-up, living slot unless it has
  // MovesInWorldStop. Contact, carrying and shot hits still run.
  bool stopped = WorldStopFlag && e.State != 0 && e.HitPoints > 0 && !e.MovesInWorldStop;
  if (!stopped) {
    if (RunEnemyBehaviour(slot, typeId, shakeX, shakeY) == -1) return -1;
    if (RemoveInEventPhase(slot)) return -1;
    // The set-up frame and any event frame stop after the behaviour, with no movement, contact or
    // hits.
    if (firstFrame || EventCounter > 0) return 0;
    if (!e.NoPhysics) {
      oldX = e.X;
      oldY = e.Y;
      MoveEnemy(slot);
    }
  }
  // NoPhysics slots report zero speed to the push and carry code.
  double dx = e.NoPhysics ? 0 : PushSpeed(e.SpeedX);
  double dy = e.NoPhysics ? 0 : PushSpeed(e.SpeedY);
  int pending = TouchPlayer(slot, oldX, oldY, dx, dy);
  CarryAllRiders(slot, oldX, oldY, dx, dy);
  StepHitFlash(e);
  if (ShotsCanHit()) TakePlayerShotHits(slot);
  EndOfLife(slot, pending);
  return e.FreeFlag == 1 ? -1 : 0;
}

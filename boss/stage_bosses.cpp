// The stage bosses' family function: it runs the block of the slot's type
// and counts the block's StateTimer. Type 10000 is the invisible trigger that
// ends a stage without a boss.
#include "boss/stage_bosses.h"

#include "enemy/boss_fight.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "stage/player.h"

int BossVoicePick = 0;
uint8_t WarpHighFlag = 0;
bool BossTimerHeld = false;

static PlayerRecordData &P = PlayerRecord;

void PlayBossVoice(int slot, int *set, int count, int entry) {
  if (entry < 0 || entry >= count) return;
  PlayEnemyVoice(slot, &set[entry], -1.0f, -1);
}

void PlayBossVoiceOf(int slot, int *set, int count, int first, int n) {
  int entry = first + GetRandom(n);
  PlayBossVoice(slot, set, count, entry);
}

void RunStageBossRushEntrance(int slot, int *set, int count, int nextState, int voiceLead, int flying) {
  BossTimerHeld = true;
  // A pick outside the set passes no voice. For example, pick 3 with 2 voices passes none.
  int *voice = BossVoicePick >= 0 && BossVoicePick < count ? &set[BossVoicePick] : nullptr;
  RunBossEntrance(slot, EnemyTable[slot].State, nextState, voice, voiceLead, 120, flying, 1);
}

int BossBoxCentreX(int slot) {
  const EnemySlot &e = EnemyTable[slot];
  // Centres on the full width, while Y centres on the hit box. With width 96 and box 49..95, the
  // centre is (X + 48, Y + 72).
  return e.X + e.Width / 2;
}

int BossBoxCentreY(int slot) {
  const EnemySlot &e = EnemyTable[slot];
  return e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
}

// +0.2 for timers 0..19, -0.2 for 20..39, and so on.
double BossHoverSpeed(int timer) { return (timer / 20) % 2 == 0 ? 0.2 : -0.2; }

// ---- the no-boss end trigger (10000) ------------------------------------------

static void SetUpEndTrigger(EnemySlot &e) {
  e.Width = e.Height = 96;
  e.BoxLeft = 32;
  e.BoxRight = 64;
  e.BoxTop = 49;
  e.BoxBottom = 95;
  e.HitPoints = 28;
  e.Carried = 1;
  e.Flying = 0;
  e.Pose = 0;
  e.Frame = 0;
  e.DropPercent = 0;
  e.FrameGraphic = nullptr;
  e.Hidden = 1;
  // Sets every reaction to -1000 for this hidden, graphic-less trigger.
  for (int &r : e.ReactionsA) r = -1000;
  // Goes straight to state 6. Nothing here changes it again, so the signals below are set again on
  // every frame in which PlayState is 0.
  e.State = 6;
}

static void UpdateEndTrigger(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpEndTrigger(e);
    return;
  }
  if (e.State == 6 && P.PlayState == 0) {
    P.ClearCounter = 0;
    GamePhase = 10;
    P.BossEventActive = 1;
    P.BossEventSignal = 1;
  }
}

// ---- dispatch ---------------------------------------------------------------------

static void RunCountedBlock(int slot, void (*block)(int)) {
  CountedStateFrame frame;
  BeginCountedStateFrame(frame, slot);
  // Cleared before each block, so a hold lasts just the one frame the block sets it in.
  BossTimerHeld = false;
  block(slot);
  EndCountedStateFrame(frame, BossTimerHeld);
}

int UpdateStageBosses(int slot, int typeId, int, int) {
  switch (typeId) {
    // The end trigger runs outside the counted frame, so its timer is never counted.
    case 10000: UpdateEndTrigger(slot); return 0;
    case 10200: RunCountedBlock(slot, UpdateWarpBoss); return 0;
    case 10210: RunCountedBlock(slot, UpdateWarpRematch); return 0;
    case 10300: RunCountedBlock(slot, UpdateBombBoss); return 0;
    case 10310: RunCountedBlock(slot, UpdateCrumblingProp); return 0;
    case 10400: RunCountedBlock(slot, UpdateDashBoss); return 0;
    case 10500: RunCountedBlock(slot, UpdateCurtainBoss); return 0;
    case 10600:
      // Returns -1 once SwordBossAbsent has freed the slot, and the block never runs.
      if (SwordBossAbsent(slot)) return -1;
      RunCountedBlock(slot, UpdateSwordBoss);
      return 0;
    case 10650: RunCountedBlock(slot, UpdateSwordVisitor); return 0;
    case 10700: RunCountedBlock(slot, UpdateTimeStopBoss); return 0;
    case 10750: RunCountedBlock(slot, UpdateTimeStopVisitor); return 0;
    case 10800: RunCountedBlock(slot, UpdateWindBoss); return 0;
    case 10900: RunCountedBlock(slot, UpdateInkBoss); return 0;
    case 10910: RunCountedBlock(slot, UpdateInkToken); return 0;
    default: return 0;
  }
}

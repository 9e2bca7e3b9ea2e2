// Boss fight control.
#include "enemy/boss_fight.h"

#include "boss/boss_assets.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/music.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_update.h"
#include "stage/boss_event.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// Every public function here checks the slot with this before touching the table.
static bool ValidSlot(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// One unsigned comparison: -1 and every other negative value wrap above 199.
int IsBossPresent() { return (unsigned)BossSlotIndex < (unsigned)EnemyTableSize ? 1 : 0; }

// These settings are shared by both ways of starting a fight. The offscreen margin is global
// rather than kept per slot.
static void RegisterBoss(int slot, int pinchDisplay, int pinchHitPoints, int ignoresWater, double gravity,
                         int margin) {
  EnemySlot &e = EnemyTable[slot];
  e.PinchDisplay = (uint8_t)pinchDisplay;
  e.PinchHitPoints = pinchHitPoints;
  e.IgnoresWater = (uint8_t)ignoresWater;
  e.Gravity = gravity;
  BossFightFlag = 1;
  e.BossFlag = 1;
  e.StopsAtSoftBlocks = 1;
  e.MovesInWorldStop = 1;
  e.NoDespawn = 1;
  e.FlashOnHit = 1;
  OffscreenMargin = margin;
}

void StartBossFight(int slot, int pinchDisplay, int pinchHitPoints, int ignoresWater, double gravity, int margin) {
  // BossSlotIndex is set before the checks, even when the fight does not start.
  BossSlotIndex = slot;
  if (EventCounter > 0 || !ValidSlot(slot)) return;
  RegisterBoss(slot, pinchDisplay, pinchHitPoints, ignoresWater, gravity, margin);
  GamePhase = 10;
  // An EventCounter below 0 passes the first check but skips the asset load.
  if (EventCounter == 0) LoadBossAssets(EnemyTable[slot].TypeId, 1);
}

void StartBossFightQuiet(int slot, int pinchDisplay, int pinchHitPoints, int ignoresWater, double gravity, int margin,
                         int keepControl) {
  // Unlike StartBossFight, a running event leaves BossSlotIndex unchanged. GamePhase is not set
  // here.
  if (EventCounter > 0) return;
  BossSlotIndex = slot;
  if (!ValidSlot(slot)) return;
  RegisterBoss(slot, pinchDisplay, pinchHitPoints, ignoresWater, gravity, margin);
  EnemySlot &e = EnemyTable[slot];
  PlayerRecord.BossEventVariant = 1;
  e.DrawFlashSheet = 1;
  PlayerRecord.BossKeepControl = (uint8_t)keepControl;
  if (keepControl == 1) e.NoGaugeCover = 1;
  if (EventCounter == 0) LoadBossAssets(e.TypeId, 1);
}

void CheckBossFightStatus(int slot) {
  if (!ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) return;
  // The player's death forces state 8 once. Noting it makes the running counted frame treat state
  // 8 as already entered, so its timer still gets this frame's step.
  if (PlayerRecord.Life <= 0 && e.State != 8) {
    e.StateTimer = 0;
    e.SpeedX = 0;
    e.State = 8;
    e.HitFlash = 0;
    NoteStateEnteredBeforeSwitch(slot);
  }
  // The pinch is checked only on frames where the state timer is 0.
  if (e.StateTimer == 0 && e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
}

void StopEnemyAction(int slot) {
  if (!ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  StopAllSounds(1);
  e.HitFlash = 0;
  ClearShots(0);
  e.SpeedX = 0;
  e.SpeedY = 0;
}

void SetupBossEntrance(int slot, int pose, int frame, int dx, int dy) {
  // Only the boss rush room has an entrance. Everywhere else the boss is left as set up.
  if (BossRushRoom != 1 || !ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  if (pose != -1) SetEnemyPose(slot, pose, frame);
  SetEnemyState(slot, 800);
  // The boss's standing Y is kept in SpawnScrollY as the landing target for state 801.
  e.SpawnScrollY = e.Y;
  e.X = (int)(-Camera.X - e.Width + 608);
  // The child 6200 is spawned while the boss stands at screen right 608 and screen y 305. The boss
  // then moves to just above the top of the screen.
  e.Y = 305 - Camera.Y;
  SpawnChildEnemy(slot, 6200, dx, dy, 4);
  e.Y = -(e.Height + Camera.Y);
  SyncEnemyPos(slot);
  SetEnemyTint(slot, 1, 0.6f, 0.6f, 1.0f);
  e.Flying = 1;
  e.Carried = 0;
}

static void EndEntranceTint(EnemySlot &e) {
  e.TintR = 1.0f;
  e.TintOn = 0;
  e.BlendParam = 1.0f;
  e.DrawMode = 0;
}

// The second parameter is unused. The entrance states run in this order: 800 waits 40 standing
// frames, 801 falls at speed 2 until past the landing Y, and 802 restores the tint and plays the
// voice.
void RunBossEntrance(int slot, int, int nextState, int *voice, int voiceLead, int endFrame, int flying, int carried) {
  if (!ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 800:
      if (PlayerRecord.MoveMode != MoveModeGround) return;
      e.StateTimer++;
      PlayerRecord.Facing = 1;
      if (e.StateTimer >= 40) {
        SetEnemyState(slot, 801);
        e.SpeedY = 2.0;
        PlayBgm(33, -1, -1.0f);
        SetEnemyBlend(slot, 1, 1, 0.5f);
      }
      return;
    case 801:
      if (e.Y > e.SpawnScrollY) {
        e.SpeedY = 0;
        e.Y = e.SpawnScrollY;
        SyncEnemyY(slot);
        SetEnemyState(slot, 802);
        e.Carried = (uint8_t)carried;
      }
      return;
    case 802:
      if (e.TintOn) {
        e.TintR += 0.02;
        e.TintG = e.TintR;
        // The blend follows the tint: a tint of 0.6 gives 0.96, and a tint of 1 gives 1.
        e.BlendParam = (float)(0.1 * e.TintR + 0.9);
        if (e.TintR > 1.0f) EndEntranceTint(e);
      }
      // The voice starts voiceLead frames before the end. For example, endFrame 100 and lead 30
      // play it at timer 70.
      if (e.StateTimer == endFrame - voiceLead) {
        SetBgmVolume(0.3f);
        PlayEnemyVoice(slot, voice, -1.0f, -1);
      }
      e.StateTimer++;
      if (e.StateTimer > endFrame) {
        e.Flying = (uint8_t)flying;
        GamePhase = 30;
        e.SubCounter = 0;
        SetEnemyState(slot, nextState);
        e.TintOn = 0;
      }
      return;
    default:
      return;
  }
}

void StepBossWarpOut(int slot, int pose, int frame) {
  if (!ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  // The sequence steps the frame from frame+2 at timer 0, to +1 at 2, to frame at 6. From timer 10
  // on the boss rises 16 pixels a frame until it is wholly above the screen top.
  if (e.StateTimer == 0) {
    SpawnEffect(7, 1, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2, 0);
    SetEnemyPose(slot, pose, frame + 2);
  }
  if (e.StateTimer == 2) e.Frame = frame + 1;
  if (e.StateTimer == 6) e.Frame = frame;
  if (e.StateTimer == 10) PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
  if (e.StateTimer >= 10) e.Y -= 16;
  e.StateTimer++;
  if (e.Y + e.Height + Camera.Y < 0) FinishBossFight(slot);
}

void FinishBossFight(int slot) {
  if (!ValidSlot(slot)) return;
  EnemySlot &e = EnemyTable[slot];
  e.Hidden = 1;
  // GamePhase 100 ends the 98/99 phases in which the endings run.
  GamePhase = 100;
  if (BossRushRoom == 1) PlaceItemAtSlot(slot, 110);  // a life refill in the rush room
}

static void ClearBossGlobals() {
  GamePhase = 0;
  BossFightFlag = 0;
  BossSlotIndex = -1;
  OffscreenMargin = 0;
  PlayerRecord.BossEventActive = 0;
  PlayerRecord.BossKeepControl = 0;
  PlayerRecord.BossEventVariant = 0;
}

// Only slots in use: a slot flagged for removal stays out of use (and is not
// freed early) until the frame ends.
void DeleteOtherEnemies(int keep) {
  // Boss globals are cleared in a pass before any slot is deleted.
  for (int i = 0; i < EnemyTableSize; i++) {
    if (i == keep || EnemyTable[i].FreeFlag != 0) continue;
    if (EnemyTable[i].BossFlag) ClearBossGlobals();
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    if (i == keep || EnemyTable[i].FreeFlag != 0) continue;
    DeleteEnemy(i);
  }
}

// ---- state timers ----------------------------------------------------------

bool CountStateFrames(int slot, int frames) {
  // The timer is increased before the test, so with frames 40 a state entered at 0 gets true on
  // the 40th call.
  if (!ValidSlot(slot)) return false;
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  return e.StateTimer >= frames;
}

// This is true one call later than CountStateFrames with the same count.
bool CountStateFramesBeyond(int slot, int frames) { return CountStateFrames(slot, frames + 1); }

// The innermost counted frame; frames nest through Outer like a stack.
static CountedStateFrame *RunningStateFrame = nullptr;

// Snapshots the state and timer at the start of the frame. Each Begin needs a matching End in
// reverse order, because End restores Outer whatever frame it is given.
void BeginCountedStateFrame(CountedStateFrame &frame, int slot) {
  frame.Slot = slot;
  frame.State = ValidSlot(slot) ? EnemyTable[slot].State : 0;
  frame.Timer = ValidSlot(slot) ? EnemyTable[slot].StateTimer : 0;
  frame.Outer = RunningStateFrame;
  RunningStateFrame = &frame;
}

// Only the innermost open frame for this slot takes the new state and timer.
void NoteStateEnteredBeforeSwitch(int slot) {
  for (CountedStateFrame *f = RunningStateFrame; f != nullptr; f = f->Outer) {
    if (f->Slot != slot) continue;
    f->State = EnemyTable[slot].State;
    f->Timer = EnemyTable[slot].StateTimer;
    return;
  }
}

void EndCountedStateFrame(CountedStateFrame &frame, bool held) {
  RunningStateFrame = frame.Outer;
  if (held || !ValidSlot(frame.Slot)) return;
  EnemySlot &e = EnemyTable[frame.Slot];
  if (e.FreeFlag != 0 || frame.State == 0) return;
  // The timer steps by itself only when the frame changed neither the state nor the timer, and the
  // slot is not freed and had a state other than 0.
  if (e.State == frame.State && e.StateTimer == frame.Timer) e.StateTimer++;
}

// Story mode counts only outside the boss rush room.
bool StoryOutsideRush() { return StoryMode == 1 && BossRushRoom == 0; }

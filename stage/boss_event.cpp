// The boss encounter as the player lives it, phase by phase.
#include "stage/boss_event.h"

#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/input.h"
#include "frame/music.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "stage/ambience.h"
#include "stage/item.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/stage_globals.h"

int32_t BossIntroCounter = 0;
int32_t BossDefeatCounter = 0;
uint8_t BossRushRoom = 0;
uint8_t BossDefeatedFlag[8] = {};
uint8_t IntroTalkFlag = 0;

static PlayerRecordData &P = PlayerRecord;

// Yields -1 when no boss is present. The type tests in LeaveDefeat therefore also check
// IsBossPresent, so -1 never passes as a low type.
static int BossType() { return IsBossPresent() ? EnemyTable[BossSlotIndex].TypeId : -1; }

// Facing 1 means the boss is to the right: the player's centre at 200 and the boss's centre at 300
// give 1. A boss whose right edge is at or left of the screen's left edge (X + Width + Camera.X <=
// 0) also sets 1, without comparing centres.
static void FaceTheBoss() {
  const EnemySlot &boss = EnemyTable[BossSlotIndex];
  if (boss.X + boss.Width + Camera.X <= 0) {
    P.Facing = 1;
    return;
  }
  P.Facing = (int)(P.X + P.Width / 2) < boss.X + boss.Width / 2 ? 1 : 0;
}

// Turning happens in any move mode. The hold and the input lock are set only while the player is
// on the ground, so an airborne player is locked on the first grounded frame.
static void HoldPlayer() {
  if (GamePhase < 20 && IsBossPresent()) FaceTheBoss();
  if (P.MoveMode == MoveModeGround) {
    P.PlayerHold = 1;
    StartBlocked = 1;
    P.InputLocked = 1;
  }
}

// Phase 10 waits for the ground. Sliding re-arms SlideTimer to 30 every frame, and any other
// airborne mode waits. Once grounded, BossEventSignal 1 ends the event with PlayState 4, and
// anything else moves to phase 20.
static void WaitForLanding() {
  if (P.MoveMode == MoveModeSliding) {
    P.SlideTimer = 30;
    return;
  }
  if (P.MoveMode != MoveModeGround) return;
  if (P.BossEventSignal == 1) {
    GamePhase = 0;
    P.PlayState = 4;
    P.BossEventActive = 0;
  } else {
    GamePhase = 20;
  }
  // A shot button still held at landing is recorded in ChargeHeldWhileHurt.
  if (FrameButtons[ButtonShot] == ButtonStateHeld) P.ChargeHeldWhileHurt = 1;
}

// On the frame the counter is 0, the stage-specific lead-in starts. The counter then rises once
// per call, so the 51st call (counter 51 > 50) enters phase 40 and picks the fight music.
static void LeadInMusic() {
  if (BossIntroCounter == 0) {
    if (StageNumber == 10 || StageNumber == 11) PlayBgm(32, -1, -1.0f);
    if (StageNumber == 12) {
      SetBgmVolume(-1.0f);
      ToggleBgm();
    }
  }
  BossIntroCounter++;
  if (BossIntroCounter <= 50) return;
  GamePhase = 40;
  BossGaugeTicks = 0;
  BossIntroCounter = 0;
  RefillPause = 0;
  if (StageNumber == 13) PlayBgm(37, -1, -1.0f);
  else if (BossRushRoom == 0 && BossType() == 12600) PlayBgm(36, -1, -1.0f);
  // Runs after the music choice, so the boss-rush room and stage 2 get the reset volume whichever
  // track is playing.
  if (BossRushRoom == 1 || StageNumber == 2) SetBgmVolume(-1.0f);
}

// Moves phase 98 to 99 and restarts BossDefeatCounter. Phase 99 then requests a second screen
// flash when the counter reaches 10.
static void BeginDefeat() {
  StopBgm();
  GamePhase = 99;
  ClearPlayerHurtState();
  P.Invincible = 1;
  ScreenFlashRequest = 1;
  P.BossVoiceHold = 1;
  BossDefeatCounter = 0;
}

// 1 when play simply resumes (nothing else happens this frame).
static int LeaveDefeat() {
  int type = BossType();
  if (BossRushRoom == 1 && IsBossPresent() && (type < 12000 || type == 12600)) {
    GamePhase = 0;
    P.PlayState = 0;
    P.Invincible = 0;
    P.BossVoiceHold = 0;
    P.InputLocked = 0;
    P.BossEventActive = 0;
    return 1;
  }
  if (StoryMode == 1 && IsBossPresent() && type < 11000) GamePhase = 210;
  return 0;
}

// Fades 0.01 per call, clamped at 0, so a level of 1.0 takes 100 frames.
static void FadeWhite(float &level) {
  level -= 0.01f;
  if (level < 0) level = 0;
}

// Runs every frame of phases 100 to 999. Only one white flash fades per frame, and A goes before
// C. For boss 11100, ShaftScrollSpeed rises 0.3 per frame and is capped at 0. SubCounter latches
// the end sound to the first frame above -18: from -30, that is after 41 frames (-17.7).
static void ClearCountdown() {
  if (WhiteFlashA > 0) FadeWhite(WhiteFlashA);
  else if (WhiteFlashC > 0) FadeWhite(WhiteFlashC);
  if (BossType() == 11100) {
    EnemySlot &boss = EnemyTable[BossSlotIndex];
    ShaftScrollSpeed += 0.3;
    if (boss.SubCounter == 0 && ShaftScrollSpeed > -18) {
      PlaySoundEffect(StageSound("eleveter_end.wav"), -1.0f, -1);
      boss.SubCounter++;
    }
    if (ShaftScrollSpeed > 0) ShaftScrollSpeed = 0;
    ShakeFlag = 0;
  }
  // Phase 260 and stage 17 hold here until the player is on the ground, then hand over to
  // PlayState 4. Every other phase in the range advances by one each frame.
  if (GamePhase == 260 || StageNumber == 17) {
    if (P.MoveMode == MoveModeGround) {
      P.PlayState = 4;
      P.ClearCounter = 0;
      P.BossEventActive = 0;
    }
  } else {
    GamePhase++;
  }
}

// Phases without a case here (20, 40, 1201 and others) change nothing in this step except through
// the range check below.
static void StepPhase() {
  switch (GamePhase) {
    case 10: WaitForLanding(); break;
    case 30:
      BossIntroCounter = 0;
      GamePhase = 35;
      break;
    case 35: LeadInMusic(); break;
    case 98: BeginDefeat(); break;
    case 99:
      if (BossDefeatCounter == 10) ScreenFlashRequest = 1;
      BossDefeatCounter++;
      break;
    case 100:
      if (LeaveDefeat()) return;
      break;
    // Like BeginDefeat but with no flash and no counter. Phase 1201 lies above 999, so
    // ClearCountdown does not run for it.
    case 1200:
      StopBgm();
      ClearPlayerHurtState();
      P.Invincible = 1;
      GamePhase = 1201;
      break;
    default: break;
  }
  // Checked after the switch, so phase 100 runs LeaveDefeat and then ClearCountdown in the same
  // frame. A jump to 210 is counted on at once as well.
  if (GamePhase >= 100 && GamePhase <= 999) ClearCountdown();
}

// The player is made invincible on every call. With hold 1 only HoldPlayer runs. With 0, the hold
// is released before the phase step.
void StepBossEvent(int hold) {
  P.Invincible = 1;
  if (hold == 1) {
    HoldPlayer();
    return;
  }
  P.PlayerHold = 0;
  StepPhase();
}

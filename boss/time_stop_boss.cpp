// The time-stop boss (10700): it dashes in along the top of the view behind
// a line of knives, lands, and fights with knife fans, walks and a time
// stop in which the world freezes, the stage background is exchanged for
// its tinted twin, the rain sounds pause and the boss alone leaps at the
// player. Beaten in story mode it talks while a visitor (10750, drawn with
// the sword boss's picture) drops in, and both warp away; the second
// character's ending talks and warps out alone. Asset set 10700, voice
// array of set 007.
#include <initializer_list>

#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// The stage background's tinted twin, exchanged in during a time stop.
int TimeStopBackdrop = -1;

static PlayerRecordData &P = PlayerRecord;

enum { VoiceCount007 = 23 };

static bool StoryFlag() { return WeaponTable[5].Owned != 0 && CharacterMode != 1; }

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices007, VoiceCount007, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices007, VoiceCount007, first, n); }

static int LeadOf(const int *leads, int count) {
  int pick = BossVoicePick < 0 ? 0 : (BossVoicePick >= count ? count - 1 : BossVoicePick);
  return leads[pick];
}

static void SetUpTimeStopBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10700.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .AttackPower = 8, .ReactionPresetA = 3, .Pose = 2,
                    .NextState = 36});
  StartBossFight(slot, 1, 14, 1, 0.23, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Persistent = 1;
  e.LingerCounter = 0;
  e.Parent = 0;  // no knife thrown yet (a reused slot keeps its old value)
  if (BossRushRoom == 0) {
    e.X = -(int)Camera.X - e.Width;
    e.Y = -(int)Camera.Y;
  } else {
    e.Y += 1;
  }
  SyncEnemyPos(slot);
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(2);
    if (BossRushRoom == 0 && StoryFlag()) BossVoicePick += 2;
    FadeOutSound(-1, 0.02f);
    LoadGraphic(StageNumber == 16 ? "data/graphic/bg/bg372_b.bmp" : "data/graphic/bg/bg079_b.bmp",
                &TimeStopBackdrop);
  }
  SetupBossEntrance(slot, 4, 2, 0, 0);
}

static void KnifeLine(int slot) {  // state 11
  static const int At[5][2] = {{256, -64}, {224, -32}, {192, 0}, {160, 32}, {128, 64}};
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) PlaySoundAtEnemy(&SoundKen02, slot, -1.0f, -1);
  if (t <= 4) FireEnemyShot(slot, 708, At[t][0], At[t][1]);
  if (t > 40) SetEnemyState(slot, 6);
}

// State 6, phases in SubCounter: the dash along the top, the stop at
// screen x 608, the wait, the drop.
static void DashIn(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Frame = (t / 2) % 2 == 0 ? -1 : 0;
  switch (e.SubCounter) {
    case 0:
      e.SpeedX = 15;
      e.SubCounter = 1;
      PlaySoundAtEnemy(StageSound("s004.wav"), slot, -1.0f, -1);
      return;
    case 1:
      if (t % 10 == 0) FireEnemyShot(slot, 706, 0, 0);
      if (e.X + e.Width + (int)Camera.X >= 608) {
        e.X = 608 - e.Width - (int)Camera.X;
        SyncEnemyX(slot);
        e.SpeedX = 0;
        e.SubCounter = 2;
        e.StateTimer = 0;
      }
      return;
    case 2:
      if (!CountStateFrames(slot, 20)) return;
      e.SubCounter = 3;
      PlaySoundEffect(StageSound("s004.wav"), -1.0f, -1);
      e.Carried = 1;
      e.SpeedY = 10;
      e.StateTimer = 0;
      return;
    default:
      if (t % 10 == 0) FireEnemyShot(slot, 706, 0, 0);
      if (e.SpeedY != 0) return;
      SetEnemyPose(slot, 0, 0);
      e.SubCounter = 0;
      SetEnemyState(slot, 3);
      e.Flying = 0;
      return;
  }
}

static void TimeStopIntro(int slot) {  // state 400
  static const int Lead[4] = {100, 40, 200, 120};
  EnemySlot &e = EnemyTable[slot];
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 20) SetEnemyPose(slot, 0, 1);
  if (t == 24) e.Frame = 2;
  if (t == 80) e.Frame = 1;
  if (t == 84) e.Frame = 0;
  if (t == 127) e.Frame = 1;
  if (t == 150) SetEnemyPose(slot, 4, 0);
  if (t == 155) e.Frame = 1;
  if (t == 160) e.Frame = 2;
  if (t == 200 - LeadOf(Lead, 4)) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  if (t > (CharacterMode == 1 ? 260 : 200)) {
    if (CharacterMode == 1 && BossRushRoom == 0) PlayVoice(&PlayerVoices[28], -1.0f, -1);
    SetEnemyState(slot, 2);
    e.LingerCounter = 0;
    GamePhase = 30;
  }
}

// State 1: the choices follow the timer step.
static void TimeStopStand(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  SetEnemyPose(slot, 0, 0);
  if (t < 15) SetEnemyPose(slot, 4, 2 - (t / 5) % 3);
  e.SpeedX = 0;
  int counted = ++e.StateTimer;
  BossTimerHeld = true;
  if (counted >= 21 && counted <= 99) {
    if (GetPlayerDistanceX(slot) > 212 || e.PinchReached) {
      SetEnemyState(slot, 4);
    } else {
      SetEnemyState(slot, 5);
      FacePlayer(slot);
    }
  } else if (counted == 121) {
    SetEnemyState(slot, 5);
    FacePlayer(slot);
  }
}

// State 5: the walk; once stopped the timer holds and SubCounter counts 14
// turning frames, the knife fan taking over at the end of the 14th.
static void TimeStopWalk(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Pose = 1;
  AnimateEnemyPingPong(slot, 3, 10, 0);
  if (t == 0) SetEnemySpeedX(slot, 4);
  if (t > (e.PinchReached ? 30 : 50)) e.SpeedX = 0;
  if (e.SpeedX != 0) return;
  BossTimerHeld = true;
  if (e.SubCounter == 0) FacePlayer(slot);
  SetEnemyPose(slot, 4, (e.SubCounter / 5) % 3);
  if (++e.SubCounter < 14) return;
  SetEnemyPose(slot, 4, 2);
  e.SubCounter = 0;
  SetEnemyState(slot, 2);
}

// The first throw sounds at the boss; the pinch's re-throw centred.
static void ThrowKnife(int slot, int kind, bool atBoss) {
  FireEnemyShot(slot, kind, 8, 72);
  if (atBoss) PlaySoundAtEnemy(&SoundMetal00, slot, -1.0f, -1);
  else PlaySoundEffect(&SoundMetal00, -1.0f, -1);
}

static void KnifeFan(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  SetEnemyPose(slot, 4, 2);
  if (t >= 93) {
    e.StateTimer = 0;
    SetEnemyState(slot, 1);
    e.Parent = 0;
    return;
  }
  if (t == 0) VoiceOf(slot, 13, 3);
  if (t % 18 == 0) {
    int kind;
    if (t > 30) {
      kind = 701 + GetRandom(4);
    } else {
      kind = 700 + GetRandom(5);
      if (kind == 700 && e.Parent == 700) kind = 701 + GetRandom(4);
    }
    ThrowKnife(slot, kind, true);
    e.Parent = kind;
  }
  if (e.PinchReached && t % 18 == 2) ThrowKnife(slot, e.Parent, false);
}

static void ToggleRainSounds() {
  ToggleSoundEffect(AmbientLoopSound(), 3);
  ToggleSoundEffect(StageSound("thunder.wav"), 1);
}

static void SwapBackdrop() { SwapGraphics(&BackgroundLayer[BackgroundFar].Graphic, &TimeStopBackdrop); }

static void StopTime(int slot) {
  EnemySlot &e = EnemyTable[slot];
  P.FreezeState = 2;
  // A held shot stays quiet until the freeze ends (which clears both); one
  // pressed on this very frame does not.
  if (FrameButtons[ButtonShot] == ButtonStateHeld) P.ShotHeldInDoor = 1;
  P.InputLocked = 1;
  WorldStopFlag = 1;
  PlaySoundEffect(&SoundKen02, -1.0f, -1);
  SwapBackdrop();
  e.LingerCounter = -1;
  if (ThunderOn == 1) {
    ToggleRainSounds();
    e.BossScratchFlag = 1;
  }
  FacePlayer(slot);
  if (e.PinchReached) {
    SetEnemySpeedX(slot, 12);
    e.SpeedY = -5;
    VoiceOf(slot, 19, 3);
  } else {
    SetEnemySpeedX(slot, 8);
    e.SpeedY = -7;
    VoiceOf(slot, 16, 3);
  }
  e.Airborne = 1;
}

static void TimeStopJump(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  SetEnemyPose(slot, 2, 0);
  if (t == 0) StopTime(slot);
  FacePlayer(slot);
  if (e.PinchReached) {
    AnimateEnemyPingPong(slot, 4, 10, 0);
    if (t % 5 == 0) {
      FireEnemyShot(slot, 706, 0, 0);
      for (int i = 0; i < 5; i++) FireEnemyShot(slot, 705, 32, 40 - 64 * i);
      PlaySoundAtEnemy(&SoundS001, slot, -1.0f, -1);
      e.Frame = 1;
    }
  }
  if (t > 0 && e.Airborne == 0) {
    e.SpeedX = 0;
    SetEnemyState(slot, 12);
  }
}

static void ResumeTime(int slot) {  // state 12
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 0, 0);
  if (!CountStateFrames(slot, 21)) return;
  if (P.FreezeState == 2) P.FreezeState = 1;
  WorldStopFlag = 0;
  SwapBackdrop();
  e.LingerCounter = 0;
  if (e.BossScratchFlag) {
    ToggleRainSounds();
    e.BossScratchFlag = 0;
  }
  FacePlayer(slot);
  e.State = 1;
  e.StateTimer = 100;
}

static void TimeStopVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne) {
    SetEnemyPose(slot, 2, 0);
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
  if (t == 55) e.Frame = 1;
  if (t == 60) {
    FacePlayer(slot);
    SetEnemyPose(slot, 0, 2);
    VoiceOf(slot, BossRushRoom == 0 && StoryFlag() ? 6 : 4, 2);
  }
}

static void TimeStopStates(int slot) {
  static const int RushLead[2] = {100, 80};
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 36:
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 11);
      return;
    case 11: KnifeLine(slot); return;
    case 6: DashIn(slot); return;
    case 3:
      SetEnemyState(slot, 400);
      if (StoryOutsideRush() && IntroTalkFlag == 1) {
        RequestTalk(StoryFlag() ? 27 : 7);
        IntroTalkFlag = 0;
      }
      return;
    case 400: TimeStopIntro(slot); return;
    case 1: TimeStopStand(slot); return;
    case 5: TimeStopWalk(slot); return;
    case 2: KnifeFan(slot); return;
    case 4: TimeStopJump(slot); return;
    case 12: ResumeTime(slot); return;
    case 8: TimeStopVictory(slot); return;
    case 412:
      P.CarrySpeedX = 0;
      RunVisitorScene(slot, StoryFlag() ? 2070 : 1070, 10750);
      return;
    case 413: case 414: case 415: case 416: case 417:
      RunVisitorScene(slot, StoryFlag() ? 2070 : 1070, 10750);
      return;
    case 800: case 801: case 802:
      RunStageBossRushEntrance(slot, BossVoices007, VoiceCount007, 2, LeadOf(RushLead, 2), 0);
      return;
    default: return;
  }
}

void UpdateTimeStopBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpTimeStopBoss(slot);
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  TimeStopStates(slot);
}

void UpdateTimeStopVisitor(int slot) {
  UpdateBossVisitor(slot, "data/graphic/enemy/e10600.bmp", StagePicture("enemy/e10600.bmp"));
}

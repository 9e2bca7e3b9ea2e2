// The sword boss (10600): it fades into view out of the darkened screen and
// fights with slashes that throw blades, walks and back-steps, leaps, and in
// pinch hangs high in the air while lines of blades cross the screen. Beaten
// in story mode it talks while a visitor (10650, drawn with the time-stop
// boss's picture) drops in, and both warp away. It does not exist for the
// second character. Asset set 10600, voice array of set 006.
#include <initializer_list>

#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

uint8_t SlashComboFlag = 0;
int BackstepCount = 0;

static PlayerRecordData &P = PlayerRecord;

enum { VoiceCount006 = 22 };

static bool StoryFlag() { return WeaponTable[6].Owned != 0; }

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices006, VoiceCount006, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices006, VoiceCount006, first, n); }

static int LeadOf(const int *leads, int count) {
  int pick = BossVoicePick < 0 ? 0 : (BossVoicePick >= count ? count - 1 : BossVoicePick);
  return leads[pick];
}

static bool AboveView(const EnemySlot &e) { return e.Y + e.Height + Camera.Y < 0; }

// ==== the visitors' drop and the warp-away they share with the boss =============

// The drop from above (through the ceiling until 64 pixels into the view),
// the landing and its eight crouch frames, counted in SubCounter. 1 on the
// eighth crouch frame, whose caller hands over in that same frame.
int StepBossDropLanding(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.SubCounter == 0 && e.SpeedY != 0) {
    e.Carried = e.Y + Camera.Y > 63 ? 1 : 0;
    return 0;
  }
  if (e.SubCounter == 0) {
    SpawnEnemyCentreEffect(slot);
    PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
  }
  e.Frame = e.SubCounter / 4 + 1;
  if (++e.SubCounter < 8) return 0;
  e.SubCounter = 0;
  return 1;
}

// The warp-away by the state's timer: a flash, three frames of pose 5, the
// sound and a rise of 16 a frame. 1 once wholly above the view.
int StepBossWarpAway(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SpawnEffect(7, 1, BossBoxCentreX(slot), BossBoxCentreY(slot), 0);
    SetEnemyPose(slot, 5, 2);
  }
  if (t == 2) e.Frame = 1;
  if (t == 6) e.Frame = 0;
  if (t == 10) {
    PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
    e.SpeedY = -16;
  }
  return AboveView(e) ? 1 : 0;
}

// The visitors 10650 and 10750: picture is the variable of the boss sheet
// they are drawn with.
void UpdateBossVisitor(int slot, const char *path, int *picture) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: {
      LoadGraphic(path, picture);
      SetupEnemy(slot, {.FrameGraphic = picture, .Width = 96, .Height = 96, .Box = {32, 64, 49, 95}, .HitPoints = 28,
                        .Pose = 5, .NextState = 11});
      e.NoDespawn = 1;
      if (IsEnemyIndex(e.Parent)) e.X = EnemyTable[e.Parent].X;
      e.Y = -e.Height - (int)Camera.Y;
      SyncEnemyPos(slot);
      e.SpeedY = 16;
      e.SubCounter = 0;
      e.DrawLayer = 16;
      BossTimerHeld = true;
      return;
    }
    case 11:
      if (!StepBossDropLanding(slot)) return;
      SetEnemyPose(slot, 0, 0);
      SetEnemyState(slot, 1);
      TalkFlags[50] = 1;
      return;
    case 1:
      if (IsEnemyIndex(e.Parent) && EnemyTable[e.Parent].State == 415) SetEnemyState(slot, 10);
      return;
    case 10:
      if (StepBossWarpAway(slot)) e.FreeFlag = 2;
      return;
    default: return;
  }
}

// ==== 10600 =======================================================================

int SwordBossAbsent(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 0 || CharacterMode != 1) return 0;
  e.FreeFlag = 2;
  return 1;
}

static void SetUpSwordBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10600.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .Flying = 0, .AttackPower = 5,
                    .ReactionPresetA = 3, .Pose = 5, .Frame = 2, .NextState = 36});
  StartBossFight(slot, 1, 14, 0, 0.65, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Parent = 0;  // a reused slot keeps its old value
  e.Persistent = 1;
  if (BossRushRoom == 0) SetEnemyBlend(slot, 1, 1, 0.0f);
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(2);
    if (BossRushRoom == 0 && StoryFlag()) BossVoicePick += 2;
    FadeOutSound(-1, 0.02f);
  }
  SetupBossEntrance(slot, 0, 1, 0, 0);
}

// State 10: a flash (timer 0: up by 0.05 to 1; timer 1: down by 0.02 to 0),
// then 20 counted frames.
static void SwordBossFlash(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    BossTimerHeld = true;
    if (e.BlendParam == 0) {
      PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
      SpawnEnemyCentreEffect(slot);
    }
    e.BlendParam += 0.05;
    if (e.BlendParam >= 1.0f) {
      e.BlendParam = 1.0f;
      e.StateTimer = 1;
    }
    return;
  }
  if (t == 1) {
    BossTimerHeld = true;
    e.BlendParam -= 0.02;
    if (e.BlendParam <= 0) {
      e.BlendParam = 0;
      e.StateTimer = 2;
    }
    return;
  }
  if (t > 20) {
    SetEnemyPose(slot, 0, 0);
    SetEnemyState(slot, 11);
  }
}

static void SwordBossFadeIn(int slot) {  // state 11
  EnemySlot &e = EnemyTable[slot];
  e.BlendParam += 0.01;
  if (e.BlendParam < 1.0f) {
    float level = 1.0f - e.BlendParam;
    if (Darkness > level) Darkness = level;
    if (ScrollFogLevel > level) ScrollFogLevel = level;
    return;
  }
  SetEnemyState(slot, 6);
  e.DrawMode = 0;
  e.BlendParam = 1.0f;
  Darkness = 0;
  ScrollFogLevel = 0;
}

static void SwordBossIntro(int slot) {  // state 400
  static const int Lead[4] = {120, 40, 100, 150};
  EnemySlot &e = EnemyTable[slot];
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 50) SetEnemyPose(slot, 3, 0);
  if (t == 70) e.Frame = 1;
  if (t == 100) SetEnemyPose(slot, 2, 0);
  if (t == 104) e.Frame = 1;
  if (t == 108) e.Frame = 2;
  if (t >= 100 && t <= 111) SpawnEffectArc(slot, t - 100, 0, 11, -1);
  if (t == 115) SetEnemyPose(slot, 0, 1);
  if (t == 150 - LeadOf(Lead, 4)) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  if (t > 150) {
    SetEnemyState(slot, 1);
    e.SubCounter = 0;
    GamePhase = 30;
  }
}

// The walk rule: near the player the walk ends; at its end a slash or a
// fresh stand.
static void SwordBossWalkRule(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (TestPlayerContactMargins(slot, 128, 128, 0, 0)) e.SubCounter = 0;
  if (e.SubCounter > 0) e.SubCounter--;
  if (e.SubCounter != 0) return;
  if (GetRandom(100) < 70) SetEnemyState(slot, 2);
  e.StateTimer = 0;
  e.SpeedX = 0;
}

// The stand counts its own timer first: the boss faces the player on the
// frame that counts it to 20 and chooses on the frame that counts it to 21,
// so after a back-step's landing (timer 10) it chooses again 11 frames later.
static void SwordBossStand(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    BackstepCount = 0;
    SetEnemyPose(slot, 0, 0);
    e.SubCounter = 0;
  }
  int t = ++e.StateTimer;
  BossTimerHeld = true;
  if (t == 20) FacePlayer(slot);
  if (t < 21) return;
  if (t == 21) {
    e.SubCounter = GetRandom(2) * 10 + 10;
    if (GetRandom(100) < 40) {
      e.SpeedY = -4;
      BackstepCount += GetRandom(2) + 1;
      SetEnemyPose(slot, 3, 1);
      SetEnemySpeedX(slot, -6);
      return;
    }
    SetEnemyPose(slot, 1, 0);
    SetEnemySpeedX(slot, 5);
  }
  if (BackstepCount != 0) {
    if (e.Airborne == 1) return;
    if (BackstepCount <= 2) {
      e.StateTimer = 10;
      e.SpeedX = 0;
      BackstepCount = 0;
      SetEnemyPose(slot, 0, 0);
      return;
    }
    BackstepCount = 0;
    e.SubCounter = 0;
  } else {
    AnimateEnemyPingPong(slot, 3, 6, 0);
  }
  SwordBossWalkRule(slot);
}

static void SwordBossSlash(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    SlashComboFlag = 0;
    SetEnemyPose(slot, 2, 0);
    FacePlayer(slot);
  }
  // The rest follows the timer step.
  int t = ++e.StateTimer;
  BossTimerHeld = true;
  if (t == 14) {
    e.Frame = 1;
    VoiceOf(slot, 12, 3);
  }
  if (t == 18) e.Frame = 2;
  if (t >= 10 && t <= 21) SpawnEffectArc(slot, t - 10, 0, 11, -1);
  if (t == 19) {
    PlaySoundAtEnemy(&SoundSchwert, slot, -1.0f, -1);
    if (e.HitPoints < 15) {
      for (int kind : {610, 611, 612}) FireEnemyShot(slot, kind, 48, 56);
    } else {
      FireEnemyShot(slot, 600, 48, 56);
    }
    if (e.SubCounter < 2 && GetRandom(100) < (e.HitPoints >= 15 ? 50 : 70)) SlashComboFlag = 1;
    e.SubCounter++;
  }
  if (t > 49) {
    e.SubCounter = 0;
    if (e.PinchReached) SetEnemyState(slot, 4);
    else SetEnemyState(slot, TestPlayerContactMargin(slot, 256) ? 1 : 5);
    return;
  }
  if (SlashComboFlag == 1 && t == 40) {
    e.StateTimer = 0;
    SlashComboFlag = 0;
  }
}

static void SwordBossLeap(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    VoiceOf(slot, 15, 3);
    SetEnemyPose(slot, 3, 0);
    FacePlayer(slot);
    e.SpeedY = -8;
    SetEnemySpeedX(slot, 10);
    return;
  }
  if (e.Airborne != 1) {
    SetEnemyState(slot, 1);
    e.SpeedX = 0;
  }
}

// A blade line of the pinch jump at a screen x and a world y; a spawn that
// failed is left alone.
static void PinchShot(int slot, int kind, int screenX, int worldY, int direction) {
  PlaySoundAtEnemy(&SoundS002, slot, -1.0f, -1);
  const EnemySlot &e = EnemyTable[slot];
  int s = SpawnShot(slot, kind, e.X, e.Y, direction, 5);
  if (s == -1) return;
  EnemyShotTable[s].X = screenX - (int)Camera.X;
  EnemyShotTable[s].Y = worldY;
}

static void SwordBossPinchShots(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  int f = e.Facing;
  int sx = e.X + (int)Camera.X, sy = e.Y + (int)Camera.Y;
  int top = -(int)Camera.Y, bottom = 479 - (int)Camera.Y;
  switch (t) {
    case 20:
      e.Flying = 0;
      PinchShot(slot, 620, 960 * (1 - f) - 320 * f, e.Y + 36, f);
      break;
    case 25: PinchShot(slot, 621, f ? sx - sy : sx + sy + 112, top, f); break;
    case 30: PinchShot(slot, 621, f ? sx + sy + 96 : sx - sy + 16, top, 1 - f); break;
    case 35: PinchShot(slot, 620, 320 * f - 960 * (1 - f), e.Y + 100, 1 - f); break;
    case 40: PinchShot(slot, 622, sx + 40 + f * (e.Width - 80), top, f); break;
    case 45: PinchShot(slot, 623, f ? sx - sy + 224 : sx + sy - 128, bottom, f); break;
    case 50: PinchShot(slot, 623, f ? sx + sy - 192 : sx - sy + 288, bottom, 1 - f); break;
    default: break;
  }
}

static void SwordBossPinchJump(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.SpeedX = 0;
    e.SpeedY = -20;
    SetEnemyPose(slot, 3, 0);
    e.SubCounter = GetRandom(100);
    e.StateTimer = 1;
    return;
  }
  if (t == 1) {
    BossTimerHeld = true;
    if (e.SpeedY < -4) return;
    e.SpeedY = 0;
    e.Flying = 1;
    e.StateTimer = 2;
    if (e.SubCounter < 34) Voice(slot, 20);
    return;
  }
  if (t == 8) {
    if (e.SubCounter > 33) Voice(slot, e.SubCounter > 66 ? 19 : 18);
    SetEnemyPose(slot, 0, 1);
  }
  if (t == 10) SetEnemyPose(slot, 2, 0);
  if (t == 14) e.Frame = 1;
  if (t == 16) e.Frame = 2;
  if (e.SpeedY > 0) SetEnemyPose(slot, 3, 1);
  if (t >= 8 && t <= 27) SpawnEffectArc(slot, t - 8, 1, 11, -1);
  SwordBossPinchShots(slot, t);
  if (e.Airborne == 0 && e.Flying == 0) {
    PinchShot(slot, 620, 960 * (1 - e.Facing) - 320 * e.Facing, e.Y + 52, e.Facing);
    SetEnemyState(slot, 1);
    e.SubCounter = 0;
  }
}

static void SwordBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne) {
    SetEnemyPose(slot, 3, 1);
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
  if (t == 52) SetEnemyPose(slot, 2, 1);
  if (t == 56) e.Frame = 2;
  if (t == 60) {
    FacePlayer(slot);
    SetEnemyPose(slot, 0, 1);
    VoiceOf(slot, BossRushRoom == 0 && StoryFlag() ? 6 : 4, 2);
  }
}

// ---- the after-fight scene with the visitor ---------------------------------------

// States 412-417, shared with the time-stop boss: talkId is its after-fight
// talk, visitorType the visitor it calls.
void RunVisitorScene(int slot, int talkId, int visitorType) {
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot *visitor = IsEnemyIndex(e.Parent) ? &EnemyTable[e.Parent] : nullptr;
  switch (e.State) {
    case 412:
      FacePlayer(slot);
      FacePlayerTowardsEnemy(slot);
      RequestTalk(talkId);
      P.PlayerHold = 1;
      SetEnemyState(slot, 413);
      return;
    case 413: {
      P.PlayerHold = 1;
      if (TalkFlags[0] != 1) return;
      int child = SpawnChildEnemy(slot, visitorType, 0, 0, 4);
      if (child == -1) return;  // tried again next frame
      e.Parent = child;
      SetEnemyState(slot, 414);
      return;
    }
    case 414:
      if (visitor == nullptr || visitor->State != 1) BossTimerHeld = true;
      if (e.StateTimer > 49 && TalkFlags[1] == 1) SetEnemyState(slot, 415);
      return;
    case 415:
      if (visitor != nullptr && visitor->State == 10 && visitor->StateTimer > 10) {
        SetEnemyState(slot, 416);
        e.Flying = 1;
      }
      return;
    case 416:
      if (!StepBossWarpAway(slot)) return;
      e.SpeedY = 0;
      TalkFlags[51] = 1;
      SetEnemyState(slot, 417);
      return;
    case 417:
      if (GetPendingTalk() == -1) {
        FinishBossFight(slot);
        SetEnemyState(slot, 305);
      }
      return;
    default: return;
  }
}

static void SwordBossStates(int slot) {
  static const int RushLead[2] = {120, 80};
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 36:
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, BossRushRoom ? 400 : 10);
      return;
    case 10: SwordBossFlash(slot); return;
    case 11: SwordBossFadeIn(slot); return;
    case 6:
      SetEnemyState(slot, 400);
      if (StoryOutsideRush() && IntroTalkFlag == 1) {
        RequestTalk(StoryFlag() ? 26 : 6);
        IntroTalkFlag = 0;
      }
      return;
    case 400: SwordBossIntro(slot); return;
    case 1: SwordBossStand(slot); return;
    case 2: SwordBossSlash(slot); return;
    case 5: SwordBossLeap(slot); return;
    case 4: SwordBossPinchJump(slot); return;
    case 8: SwordBossVictory(slot); return;
    case 412: case 413: case 414: case 415: case 416: case 417:
      RunVisitorScene(slot, StoryFlag() ? 2060 : 1060, 10650);
      return;
    case 800: case 801: case 802:
      RunStageBossRushEntrance(slot, BossVoices006, VoiceCount006, 1, LeadOf(RushLead, 2), 0);
      return;
    default: return;
  }
}

void UpdateSwordBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpSwordBoss(slot);
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  SwordBossStates(slot);
}

void UpdateSwordVisitor(int slot) { UpdateBossVisitor(slot, "data/graphic/enemy/e10700.bmp", StagePicture("enemy/e10700.bmp")); }

// The wind boss (10800): it stands 64 pixels above its map cell and fights
// with wind: a stance that raises dust (and in pinch pushes the player
// away), a storm over the whole view, a push wind with delayed shots, and a
// counter leap whenever it is hit while it stands or keeps its stance.
// Asset set 10800, voice array of set 008.
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

enum { VoiceCount008 = 30 };

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices008, VoiceCount008, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices008, VoiceCount008, first, n); }

// Frames before the intro ends (t = 180) at which the intro voice starts, picked by BossVoicePick;
// pick 1 gives 180 - 90, so the voice plays at t = 90.
static const int IntroLead[4] = {120, 90, 120, 150};
static const int RushLead[4] = {100, 60, 100, 120};

// Clamps BossVoicePick into 0..3 before indexing, so a pick of -1 uses entry 0 and a pick of 7
// uses entry 3.
static int LeadOf(const int *leads) {
  int pick = BossVoicePick < 0 ? 0 : (BossVoicePick > 3 ? 3 : BossVoicePick);
  return leads[pick];
}

// Parent holds the stand length here, (GetRandom(3) + 1) * 10 frames; WindBossStand acts only on
// the frame when StateTimer equals it.
static void NewStandTime(EnemySlot &e) { e.Parent = (GetRandom(3) + 1) * 10; }

static void SetUpWindBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10800.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .Flying = 0, .AttackPower = 8,
                    .ReactionPresetA = 3, .NextState = 36});
  StartBossFight(slot, 1, 14, 0, 0.65, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Persistent = 1;
  // Only outside a boss-rush room is the boss lifted 64 pixels, with its y synced after the move.
  if (BossRushRoom == 0) {
    e.Y -= 64;
    SyncEnemyY(slot);
  }
  // The voice pick, the first stand length and the sound fade-out are set only while no stage
  // event runs.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(4);
    NewStandTime(e);
    FadeOutSound(-1, 0.02f);
  }
  if (CharacterMode == 1) BossHurtVoiceUsed = 1;
  SetupBossEntrance(slot, 2, 2, 0, 0);
}

static void WindBossIntro(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  // While a talk is pending, the player and the boss timer are held and every timed step below
  // waits.
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t <= 99) {
    e.Pose = 2;
    AnimateEnemyPingPong(slot, 2, 10, 0);
  }
  if (t == 100) SetEnemyPose(slot, 2, 0);
  // With pick 2 the lead is 120, so StopAllSounds and the voice come at t = 60.
  if (t == 180 - LeadOf(IntroLead)) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  if (t > 180) {
    SetEnemyState(slot, 1);
    GamePhase = 30;
  }
}

static void PlayWind() { PlaySoundEffect(StageSound("wind.wav"), -1.0f, -1); }

static void WindBossStand(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 0, 0);
  e.SpeedX = 0;
  // A hit while standing cancels the wait and goes straight to the counter leap.
  if (e.HitFlash == 1) {
    SetEnemyState(slot, 5);
    return;
  }
  if (e.StateTimer != e.Parent) return;
  FacePlayer(slot);
  // Before pinch every stand ends in the stance without the wind sound; in pinch 70 of 100 rolls
  // give the stance and the rest give the push wind (state 2), both with the wind sound.
  if (!e.PinchReached) {
    SetEnemyState(slot, 7);
    return;
  }
  if (GetRandom(100) < 70) {
    SetEnemyState(slot, 7);
    PlayWind();
    return;
  }
  SetEnemyState(slot, 2);
  PlayWind();
  SetEnemyPose(slot, 0, 1);
}

static void WindBossStance(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // Each frame raises two dust effects up to 40 pixels either side of the centre, at the hit box's
  // bottom, each with a param of 4, 8 or 12.
  for (int i = 0; i < 2; i++) {
    int param = GetRandom(3) * 4 + 4;
    int dx = GetRandom(80) - 40;
    SpawnEffect(73, 1, e.X + e.Width / 2 + dx, e.Y + e.BoxBottom, param);
  }
  e.Pose = 4;
  AnimateEnemyPingPong(slot, 2, 8, 0);
  if (e.PinchReached) KnockBackPlayer(slot, 2.0);
  if (t == 0) VoiceOf(slot, 8, 3);
  // The 60-frame check comes before the hit check, so a hit on the frame the stance ends leads to
  // the storm, not the leap.
  if (CountStateFrames(slot, 60)) {
    SetEnemyState(slot, 4);
    return;
  }
  if (e.HitFlash == 1) {
    if (!e.VoiceMute) StopVoiceGroup(8);
    SetEnemyState(slot, 5);
  }
}

// Lands at the view's edge or on the ground: a new stand.
static bool LandAndStand(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Returns false while the boss is still moving; callers run it every frame after a jump until it
  // lands.
  if (!StopAtScreenEdge(slot)) return false;
  e.SpeedX = e.SpeedY = 0;
  SetEnemyState(slot, 1);
  FacePlayer(slot);
  NewStandTime(e);
  return true;
}

// State 2: the shots and the jump follow the timer step.
static void WindBossPushWind(int slot) {
  EnemySlot &e = EnemyTable[slot];
  KnockBackPlayer(slot, 2.0);
  // This state advances its own timer; shots fire at t = 29, 89 and 149 (three shots), each with a
  // param of 32, 56 or 80.
  int t = ++e.StateTimer;
  BossTimerHeld = true;
  if (t < 180 && t % 60 == 29) {
    FireEnemyShot(slot, 801, 32, GetRandom(3) * 24 + 32);
    VoiceOf(slot, 21, 8);
  }
  // At t = 180 the boss jumps with speed 5 and SpeedY -20, and from t = 181 it waits to land.
  if (t == 180) {
    SetEnemySpeedX(slot, 5);
    e.SpeedY = -20;
    SetEnemyPose(slot, 1, 0);
  }
  if (t >= 181) LandAndStand(slot);
}

static void WindBossStorm(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 0, 1);
  // The storm shot (800), its sound and the fade of the wind sound happen once, on the state's
  // first frame.
  if (e.StateTimer == 0) {
    PlaySoundEffect(&SoundStorm, -1.0f, -1);
    FireEnemyShot(slot, 800, 0, 0);
    FadeOutEffect(StageSound("wind.wav"), 0.02f);
  }
  if (e.StateTimer > 120) {
    SetEnemyState(slot, 1);
    NewStandTime(e);
  }
}

static void WindBossCounterLeap(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.PinchReached) KnockBackPlayer(slot, 2.0);
  // The leap starts with a backstep at speed -1 toward the player; at t = 12 comes the jump of
  // GetRandom(3) + 0.5 with SpeedY -15.
  if (t == 0) {
    VoiceOf(slot, 17, 4);
    SetEnemyPose(slot, 3, 0);
    FacePlayer(slot);
    SetEnemySpeedX(slot, -1);
  }
  if (t == 12) {
    SetEnemySpeedX(slot, GetRandom(3) + 0.5);
    e.SpeedY = -15;
    SetEnemyPose(slot, 1, 0);
  }
  if (t > 12) LandAndStand(slot);
}

static void WindBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  // The victory pose waits until the boss is on the ground, holding the boss timer.
  if (e.Airborne) {
    SetEnemyPose(slot, 1, 0);
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    StopSoundEffect(StageSound("wind.wav"));
    e.SpeedX = 0;
    SetEnemyPose(slot, 3, 1);
    FacePlayer(slot);
  }
  if (t == 60) VoiceOf(slot, 4, 4);
  // Three effects at t = 60, 100 and 116, shifted by 1 - 2 * Facing from the centre.
  if (t == 60 || t == 100 || t == 116)
    SpawnEffect(56, 1, e.X + e.Width / 2 + 1 - 2 * e.Facing, BossBoxCentreY(slot) - 12, e.Facing);
}

void UpdateWindBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpWindBoss(slot);
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  switch (e.State) {
    case 36:
      // Waits until the player stands on the ground, then turns the player to face 1 before the
      // entrance.
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 6);
      return;
    case 6:
      SetEnemyState(slot, 400);
      // Only in story mode, outside a boss-rush room and with IntroTalkFlag set, talk 8 is
      // requested; WindBossIntro waits while it is pending.
      if (StoryMode == 1 && BossRushRoom == 0 && IntroTalkFlag == 1) {
        RequestTalk(8);
        IntroTalkFlag = 0;
      }
      return;
    case 400: WindBossIntro(slot); return;
    case 1: WindBossStand(slot); return;
    case 7: WindBossStance(slot); return;
    case 2: WindBossPushWind(slot); return;
    case 4: WindBossStorm(slot); return;
    case 5: WindBossCounterLeap(slot); return;
    case 8: WindBossVictory(slot); return;
    case 411:
      // Once the defeated boss is off the air, GamePhase 99 ends the fight.
      if (e.Airborne != 1) {
        GamePhase = 99;
        e.DeathMode = 0;
      }
      return;
    case 800: case 801: case 802:
      RunStageBossRushEntrance(slot, BossVoices008, VoiceCount008, 1, LeadOf(RushLead), 0);
      return;
    default: return;
  }
}

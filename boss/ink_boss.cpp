// The ink boss (10900): it drops in from above, receives a token that falls
// onto it (10910), and fights with ink: rings of ink, rising ink shots, a
// rain of drops around the player, and slow walks that hop over obstacles.
// It is not drawn while the full-screen veil is dark, and during its ink
// attack it deflects every player shot but the kinds ending in 2 or 8.
// Asset set 10900, voice array of set 009.
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "shots/shot_spawn.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

enum { VoiceCount009 = 22 };

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices009, VoiceCount009, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices009, VoiceCount009, first, n); }

// The veil counts as dark only above 0.7, so at 0.7 itself the boss is drawn.
static bool VeilDark() { return Darkness > 0.7; }

static void SetUpInkBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10900.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 33, 95}, .HitPoints = 28, .Carried = 1, .Flying = 0, .AttackPower = 8,
                    .ReactionPresetA = 3, .Pose = 5, .NextState = 36});
  StartBossFight(slot, 1, 14, 1, 0.23, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Parent = 0;  // a reused slot keeps its old value
  // Outside a boss-rush room, the boss starts with its bottom edge at the view's top and falls at
  // 16 per frame, flying and not carried.
  if (BossRushRoom == 0) {
    e.Y = -e.Height - (int)Camera.Y;
    SyncEnemyY(slot);
    e.Airborne = 1;
    e.Flying = 1;
    e.Carried = 0;
    e.SpeedY = 16;
    SetEnemyPose(slot, 4, 0);
  }
  e.SubCounter = 0;
  // The voice choice is drawn only when EventCounter is 0, and the intro plays it at timer 48.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(3);
    FadeOutSound(-1, 0.02f);
  }
  SetupBossEntrance(slot, 3, 2, 0, 0);
}

// State 6: the token falls onto the boss; a token that could not be made
// counts as gone.
static void InkBossToken(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.Parent = SpawnChildEnemy(slot, 10910, 0, 0, 6);
    e.Pose = 5;
  }
  // The token counts as present only while the index is valid, its slot is in use and it is still
  // type 10910. If its slot is freed and reused by another enemy, the wait ends.
  bool present = IsEnemyIndex(e.Parent) && EnemyTable[e.Parent].FreeFlag == 0 &&
                 EnemyTable[e.Parent].TypeId == 10910;
  if (present) {
    AnimateEnemyLoop(slot, 2, 16, 0);
    return;
  }
  SetEnemyPose(slot, 0, 0);
  SetEnemyState(slot, 400);
  // Talk 9 is requested at most once, because IntroTalkFlag is cleared with it.
  if (StoryMode == 1 && BossRushRoom == 0 && IntroTalkFlag == 1) {
    RequestTalk(9);
    IntroTalkFlag = 0;
  }
}

static void InkBossIntro(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  // While any talk is pending, both the player and the fight's timer are held, so the intro's
  // timer stays where it is.
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  SetEnemyPose(slot, 3, t <= 43 ? 0 : (t <= 47 ? 1 : 2));
  if (t == 48) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  if (t > 120) {
    SetEnemyState(slot, 5);
    GamePhase = 30;
  }
}

static void InkBossRecover(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.Airborne == 0) {
    if (t <= 39) SetEnemyPose(slot, 3, 2);
    else if (t <= 45) SetEnemyPose(slot, 3, 1);
    else if (t <= 51) SetEnemyPose(slot, 3, 0);
    else SetEnemyPose(slot, 0, 0);
  }
  e.Hidden = VeilDark() ? 1 : 0;
  if (CountStateFrames(slot, 100)) {
    FacePlayer(slot);
    SetEnemyState(slot, 5);
  }
}

static void InkBossWalk(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // When the veil is dark, the boss shows only on timers where t % 70 is 0 to 2, which is 3 frames
  // in every 70, such as 70, 71 and 72.
  e.Hidden = VeilDark() && t % 70 > 2 ? 1 : 0;
  // On the ground, an obstacle within 16 pixels ahead makes it hop, with SpeedY -6 and one of the
  // three voices from entry 12.
  if (e.Airborne == 0 && !IsClearAhead(slot, 16)) {
    e.SpeedY = -6;
    if (!e.VoiceMute) StopVoiceGroup(9);
    VoiceOf(slot, 12, 3);
  }
  if (e.Airborne) {
    SetEnemySpeedX(slot, 1);
    SetEnemyPose(slot, 2, 0);
  } else {
    SetEnemySpeedX(slot, 2);
    e.Pose = 1;
    AnimateEnemyPingPong(slot, 3, 8, 0);
  }
  // After 121 counted frames, the ink attack begins with the deflection set up for that attack.
  if (CountStateFrames(slot, 121)) {
    SetEnemyState(slot, 2);
    SetEnemyReactions(slot, 0);
    SetEnemyReactionDigit(slot, 2, 0);
    SetEnemyReactionDigit(slot, 8, 0);
    FacePlayer(slot);
  }
}

static void DropRain(int slot) {
  static const int Offsets[7] = {-128, 0, 128, -256, 256, -384, 384};
  EnemySlot &e = EnemyTable[slot];
  PlaySoundAtEnemy(&SoundGeisterCharge, slot, -1.0f, -1);
  // The offsets are used in order: 3 drops fall at the player's centre and 128 to each side, and
  // in pinch 4 more fall at ±256 and ±384. All start at the view's top.
  int count = e.PinchReached ? 7 : 3;
  for (int i = 0; i < count; i++)
    SpawnShot(slot, 911, (int)P.X + P.Width / 2 + Offsets[i], -(int)Camera.Y, e.Facing, 5);
  VoiceOf(slot, e.PinchReached ? 18 : 15, 3);
}

static void InkBossInk(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Hidden = VeilDark() ? 1 : 0;
  if (e.Airborne) {
    SetEnemyPose(slot, 2, 0);
  } else {
    SetEnemyPose(slot, 3, t <= 3 ? 0 : (t <= 7 ? 1 : 2));
    e.SpeedX = 0;
  }
  if (t == 0) {
    if (FadeVeilOn == 1) FadeVeilClosing = 1;
    FireEnemyShot(slot, 900, 48, 48);
    if (e.PinchReached) FireEnemyShot(slot, 905, 48, 48);
  }
  // Ink shots fire at timers 9, 19 and 29, three in all, or at 9 to 69 in pinch, seven in all.
  if (t % 10 == 9 && t < (e.PinchReached ? 70 : 30)) {
    FireEnemyShot(slot, 910, 48, 20);
    PlaySoundAtEnemy(StageSound("sumi.wav"), slot, -1.0f, -1);
  }
  // At timer 101 the rain falls, and reaction preset 3, the one given at setup, is restored.
  if (t > 100) {
    DropRain(slot);
    SetEnemyState(slot, 1);
    SetEnemyReactions(slot, 3);
  }
}

static void InkBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  // While still airborne, it keeps its pose and holds the timer, so the steps at 0 and 60 count
  // from landing.
  if (e.Airborne) {
    SetEnemyPose(slot, 3, 2);
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    if (FadeVeilOn == 1) FadeVeilClosing = 1;
    e.Hidden = 0;
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
  if (t == 60) {
    FacePlayer(slot);
    SetEnemyPose(slot, 3, 0);
    VoiceOf(slot, 3, 3);
  }
}

void UpdateInkBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpInkBoss(slot);
    // The setup frame holds the timer, so counting starts on the next frame.
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  switch (e.State) {
    case 36:
      // Waits until the player is on the ground, then turns the player to Facing 1.
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 11);
      return;
    case 11:
      // The boss stays in state 11 until the landing step reports done, then stops flying.
      if (!StepBossDropLanding(slot)) return;
      e.Flying = 0;
      SetEnemyState(slot, 6);
      return;
    case 6: InkBossToken(slot); return;
    case 400: InkBossIntro(slot); return;
    case 1: InkBossRecover(slot); return;
    case 5: InkBossWalk(slot); return;
    case 2: InkBossInk(slot); return;
    case 8: InkBossVictory(slot); return;
    case 411:
      if (e.Airborne != 1) {
        GamePhase = 99;
        e.DeathMode = 0;
      }
      return;
    case 800: case 801: case 802:
      RunStageBossRushEntrance(slot, BossVoices009, VoiceCount009, 5, 80, 0);
      return;
    default: return;
  }
}

// ==== 10910: the falling token ====================================================

void UpdateInkToken(int slot) {
  EnemySlot &e = EnemyTable[slot];
  const EnemySlot *boss = IsEnemyIndex(e.Parent) ? &EnemyTable[e.Parent] : nullptr;
  switch (e.State) {
    case 0:
      // Without a valid parent, X is left as it was. Y puts the 32-pixel token just above the
      // view's top.
      if (boss != nullptr) e.X = boss->X + 32;
      e.Y = -32 - (int)Camera.Y;
      SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10900_2.bmp"), .Width = 32, .Height = 32,
                        .Box = {0, 32, 0, 32}});
      SyncEnemyPos(slot);
      e.SpeedY = 16;
      e.UpdateGroup = 6;
      e.DrawLayer = 16;
      e.NoDespawn = 1;
      BossTimerHeld = true;
      return;
    case 1:
      // With no valid parent, the token stays in state 1. With the boss at Y 300, a token at 306
      // would move on to 322, so it is set to 316 instead.
      if (boss == nullptr || e.Y + e.SpeedY < boss->Y + 16) return;
      e.SpeedY = 0;
      e.Y = boss->Y + 16;
      SyncEnemyY(slot);
      SetEnemyState(slot, 11);
      return;
    case 11: {
      int t = e.StateTimer;
      if (t == 0) {
        SpawnEffect(310, 1, BossBoxCentreX(slot), BossBoxCentreY(slot), 0);
        PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
      }
      // Frames 1 and 2 show for four timer values each, 0 to 3 and 4 to 7.
      e.Frame = t / 4 + 1;
      if (CountStateFrames(slot, 8)) e.FreeFlag = 2;  // after its eight frames
      return;
    }
    default: return;
  }
}

// The bomb boss (10300): it drops in from above, throws rolling and lobbed
// bombs from a standing pose and charges across the floor; and its stage's
// crumbling prop (10310), which glows white and bursts for two seconds of
// the player's standing. Both share the asset set 10300 and the voice array
// of set 003.
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the bomb boss and the crumbling prop as per-frame state machines keyed on
// EnemyTable[slot].State, where state 0 does the one-time setup. The boss waits for the player to
// stand on the ground, drops in, and plays an intro whose voice timing comes from BossVoicePick.
// It then loops from standing into a bomb throw, a double throw or, once in pinch, the combined
// attack. Each attack ends in a charge that returns it to standing. BossVoicePick is chosen at
// setup and read by the intro.
static PlayerRecordData &P = PlayerRecord;

// Length of BossVoices003, passed with each voice call.
enum { VoiceCount003 = 22 };

// True when WeaponTable[3] is owned. It raises the voice pick by 2, changes the intro talk from 3
// to 23 and starts the victory voices at 6 instead of 4.
static bool StoryFlag() { return WeaponTable[3].Owned != 0; }

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices003, VoiceCount003, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices003, VoiceCount003, first, n); }

// ==== 10300: the bomb boss ======================================================

static void SetUpBombBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10300.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Flying = 0, .AttackPower = 8, .ReactionPresetA = 3,
                    .NextState = 36});
  StartBossFight(slot, 1, 14, 0, 0.65, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Parent = 0;  // a reused slot keeps its old value
  // Outside the boss rush room the boss is placed using its height and the camera's Y, airborne
  // and flying, ready for the drop of state 6.
  if (BossRushRoom == 0) {
    e.Y = -e.Height - (int)Camera.Y;
    SyncEnemyY(slot);
    e.Airborne = 1;
    e.Flying = 1;
  }
  // Only when EventCounter is 0: BossVoicePick becomes 0 or 1, raised by 2 with StoryFlag outside
  // the rush room, and the playing sound is faded out.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(2);
    if (BossRushRoom == 0 && StoryFlag()) BossVoicePick += 2;
    FadeOutSound(-1, 0.02f);
  }
  SetupBossEntrance(slot, 0, 2, 0, 0);
}

static void RequestIntroTalk() {
  // Fires once, because IntroTalkFlag is cleared after the request.
  if (!StoryOutsideRush() || IntroTalkFlag != 1) return;
  RequestTalk(StoryFlag() ? 23 : 3);
  IntroTalkFlag = 0;
}

// State 6: the fall and the landing crouch; the intro takes over on the
// crouch's eighth frame.
static void BombBossDrop(int slot) {
  if (!StepBossDropLanding(slot)) return;
  SetEnemyState(slot, 400);
  SetEnemyPose(slot, 0, 0);
  RequestIntroTalk();
}

static void BombBossIntro(int slot) {  // state 400
  static const int Lead[4] = {40, 80, 60, 50};
  EnemySlot &e = EnemyTable[slot];
  // While a talk is pending, the player and the boss timer are held and none of the steps below
  // run.
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) SetEnemyPose(slot, 1, 0);
  if (t == 4) SetEnemyPose(slot, 2, 0);
  if (t == 28) SetEnemyPose(slot, 2, 1);
  if (t == 32) SetEnemyPose(slot, 2, 2);
  if (t >= 70) {
    // From t 70 the pose cycles through three pictures of 6 frames each; t 82 gives ((82 - 70) /
    // 6) % 3 = 2.
    SetEnemyPose(slot, 0, ((t - 70) / 6) % 3);
    // The nod plays once: below 100 its third picture skips ahead to 100.
    if (e.Frame == 2 && t < 100) e.StateTimer = 100;
  }
  // An out-of-range pick uses the last lead for timing, while Voice still receives the pick
  // itself.
  int pick = BossVoicePick >= 0 && BossVoicePick <= 3 ? BossVoicePick : 3;
  // The voice starts Lead frames before t 180: pick 0 speaks at t 140 and pick 1 at t 100.
  if (t == 180 - Lead[pick]) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  // SubCounter -1 tells the first bomb throw of state 2 to skip its voice.
  if (t > 180) {
    e.Flying = 0;
    SetEnemyState(slot, 2);
    GamePhase = 30;
    e.SubCounter = -1;
  }
}

static void BombBossStand(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // Waits until CountStateFrames reports 20 frames and then turns to the player. In pinch it
  // always picks state 4; otherwise a random roll chooses state 2 or 7.
  if (!CountStateFrames(slot, 20)) return;
  FacePlayer(slot);
  if (e.PinchReached) SetEnemyState(slot, 4);
  else SetEnemyState(slot, GetRandom(100) < 50 ? 2 : 7);
}

static void BombBossBomb(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 2, 1);
    FacePlayer(slot);
    // Only the throw right after the intro finds SubCounter below 0; it sets it to 0 and stays
    // silent, while later throws play one of three voices from 15.
    if (e.SubCounter < 0) e.SubCounter = 0;
    else VoiceOf(slot, 15, 3);
  }
  if (t <= 29) SpawnEnemyEdgeEffect(slot, 1, 0, 1);
  if (t == 45) {
    FireEnemyShot(slot, 302, 32, 79);
    SetEnemyPose(slot, 0, 0);
  }
  // Every attack ends in the charge of state 5.
  if (t > 80) SetEnemyState(slot, 5);
}

static void PlayBombSet(int slot) { PlaySoundAtEnemy(&SoundBomSet, slot, -1.0f, -1); }

static void BombBossDoubleThrow(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 2, 0);
    FacePlayer(slot);
    VoiceOf(slot, 12, 3);
  }
  if (t <= 4) SpawnEnemyEdgeEffect(slot, 0, 0, 4);
  if (t == 20) FireEnemyShot(slot, 330, 64, 32);
  if (t == 40) {
    e.Frame = 1;
    // Turning again before the second shot makes it follow the player's current side.
    FacePlayer(slot);
    FireEnemyShot(slot, 304, 64, 32);
    PlayBombSet(slot);
  }
  if (t == 45) e.Frame = 2;
  if (t == 70) SetEnemyPose(slot, 0, 0);
  if (t > 80) SetEnemyState(slot, 5);
}

static void BombBossPinchAttack(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 2, 0);
    FacePlayer(slot);
    VoiceOf(slot, 18, 3);
  }
  if (t <= 4) SpawnEnemyEdgeEffect(slot, 0, 1, 8);
  if (t == 20) FireEnemyShot(slot, 331, 64, 32);
  if (t == 40) {
    e.Frame = 1;
    FacePlayer(slot);
    FireEnemyShot(slot, 305, 64, 32);
    PlaySoundEffect(&SoundBomSet, -1.0f, -1);
  }
  if (t == 45) e.Frame = 2;
  if (t >= 65 && t <= 84) SpawnEnemyEdgeEffect(slot, 1, 1, 2);
  if (t == 70) SetEnemyPose(slot, 0, 0);
  // After its two throws the pinch attack turns once more, then at t 100 adds a bomb from the same
  // offsets as state 2, using shot 303.
  if (t == 85) {
    SetEnemyPose(slot, 2, 1);
    FacePlayer(slot);
  }
  if (t == 100) {
    SetEnemyPose(slot, 0, 0);
    FireEnemyShot(slot, 303, 32, 79);
  }
  if (t > 125) SetEnemyState(slot, 5);
}

static void BombBossCharge(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  e.Pose = 1;
  AnimateEnemyPingPong(slot, 3, 7, 0);
  SetEnemySpeedX(slot, 4.5);
  // Runs at 4.5 while it faces the player. Once it no longer does, it stops, turns back and stands
  // in state 1.
  if (IsFacingPlayer(slot)) return;
  e.SpeedX = 0;
  FacePlayer(slot);
  SetEnemyPose(slot, 0, 0);
  SetEnemyState(slot, 1);
}

static void BombBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
  // Frames t 49 to 53 show picture 0 and t 54 to 59 picture 1, from (t - 48) / 6.
  if (t >= 49 && t <= 59) {
    FacePlayer(slot);
    e.Frame = ((t - 48) / 6) % 2;
  }
  if (t == 60) {
    SetEnemyPose(slot, 0, 2);
    VoiceOf(slot, BossRushRoom == 0 && StoryFlag() ? 6 : 4, 2);
  }
}

void UpdateBombBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpBombBoss(slot);
    BossTimerHeld = true;
    return;
  }
  // Runs every frame after setup, before the state's own step.
  CheckBossFightStatus(slot);
  switch (e.State) {
    case 36:
      // State 36 waits until the player is on the ground, then sets the player's facing to 1 and
      // moves to state 11.
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 11);
      return;
    case 11:
      // After the wait, the drop of state 6 starts in pose 4 with SpeedY 16.
      if (CountStateFrames(slot, 121)) {
        SetEnemyState(slot, 6);
        SetEnemyPose(slot, 4, 0);
        e.SpeedY = 16;
        e.SubCounter = 0;
      }
      return;
    case 6: BombBossDrop(slot); return;
    case 400: BombBossIntro(slot); return;
    case 1: BombBossStand(slot); return;
    case 2: BombBossBomb(slot); return;
    case 7: BombBossDoubleThrow(slot); return;
    case 4: BombBossPinchAttack(slot); return;
    case 5: BombBossCharge(slot); return;
    case 8: BombBossVictory(slot); return;
    // The three boss rush entrance states share one handler, given this boss's voices.
    case 800: case 801: case 802: RunStageBossRushEntrance(slot, BossVoices003, VoiceCount003, 2, 80, 0); return;
    default: return;
  }
}

// ==== 10310: the crumbling prop ================================================

static void SetUpCrumblingProp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10310.bmp"), .Width = 96, .Height = 32,
                    .Box = {0, 96, 0, 32}});
  e.Persistent = 1;
  e.SpriteUnmirrored = 1;
  e.DrawLayer = 11;
}

// Its timer counts the frames the player stands on the ground.
void UpdateCrumblingProp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpCrumblingProp(slot);
    BossTimerHeld = true;
    return;
  }
  // While the player is off the ground the prop does nothing but hold the boss timer.
  if (P.MoveMode != MoveModeGround) {
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  // From t 120 on, the white flash fades by 0.01 per frame down to 0.
  if (t >= 120) {
    WhiteFlashA -= 0.01;
    if (WhiteFlashA < 0) WhiteFlashA = 0;
    return;
  }
  // Before that the flash grows by 0.01 per frame, reaching 1 after 100 frames when it starts from
  // 0.
  WhiteFlashA += 0.01;
  if (WhiteFlashA > 1.0f) WhiteFlashA = 1.0f;
  // The picture steps every 30 frames and stops at 3: t 95 gives 95 / 30 = 3.
  e.Pose = t / 30 > 3 ? 3 : t / 30;
  // On every eighth frame (t 0, 8, 16, ...) a sound plays and an effect appears at a random offset
  // from the prop's centre.
  if (t % 8 != 0) return;
  PlaySoundAtEnemy(&SoundS003, slot, -1.0f, -1);
  int dy = GetRandom(32) - 8;
  int dx = GetRandom(96) - 48;
  SpawnEffect(1, 50, e.X + e.Width / 2 + dx, e.Y + e.Height / 2 + dy, 0);
}

// The dash boss (10400): it hovers 20 pixels below its map cell, throws
// volleys of blades while the player stands on its floor line and otherwise
// dashes from wall to wall; from its pinch its volleys double and its dashes
// throw sweeps. Asset set 10400, voice array of set 004.
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect_spawn.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// A short alias; every use reads or writes PlayerRecord itself.
static PlayerRecordData &P = PlayerRecord;

// Matches the 004 run in set 10400, files 1..26 in entries 0..25.
enum { VoiceCount004 = 26 };

// Owning weapon 2 chooses the alternate talk and voices. In story play it moves the intro voice
// pick from 0..1 to 2..3, and it moves the victory voices from entries 4..5 to 6..7.
static bool StoryFlag() { return WeaponTable[2].Owned != 0; }

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices004, VoiceCount004, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices004, VoiceCount004, first, n); }
// The volleys' and dashes' voices: none starts while a voice of the set plays.
static void FightVoice(int slot, int entry) {
  // Entries outside 0..25 are ignored, so FightVoiceOf ranges such as 21..23 stay inside the
  // array.
  if (entry >= 0 && entry < VoiceCount004) PlayEnemyVoice(slot, &BossVoices004[entry], -1.0f, 4);
}
static void FightVoiceOf(int slot, int first, int n) { FightVoice(slot, first + GetRandom(n)); }

static void SetUpDashBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10400.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 30, 76}, .HitPoints = 28, .Carried = 1, .AttackPower = 8, .ReactionPresetA = 3,
                    .Pose = 1, .NextState = 36});
  StartBossFight(slot, 1, 14, 1, 0.23, 1);
  SetEnemyEffectOffset(slot, 24, 16);
  e.Parent = 0;  // a reused slot keeps its old value
  e.Persistent = 1;
  if (BossRushRoom == 0) {
    // Outside a boss rush, the boss is moved 20 pixels down. PlayerOnBossFloor adds the same 20
    // back when comparing heights.
    e.Y += 20;
    SyncEnemyY(slot);
  }
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(2);
    if (BossRushRoom == 0 && StoryFlag()) BossVoicePick += 2;
    FadeOutSound(-1, 0.02f);
  }
  e.SubCounter = 0;
  SetupBossEntrance(slot, 3, 4, 0, 0);
}

static void DashBossIntro(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 10) SetEnemyPose(slot, 1, 1);
  if (t == 24) e.Frame = 2;
  if (t == 30) {
    e.Frame = 3;
    FireEnemyShot(slot, 450, 62, 55);
  }
  if (t >= 55 && t <= 79) SetEnemyPose(slot, 2, ((t - 55) / 5) % 5);
  if (t == 80) {
    SetEnemyPose(slot, 0, 0);
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  // From frame 90 to frame 114 the boss rises 0.79 per frame, about 20 pixels over 25 frames, and
  // stops at frame 115.
  if (t == 90) {
    SetEnemyPose(slot, 3, 0);
    e.SpeedY = -0.79;
  }
  if (t == 115) e.SpeedY = 0;
  if (t >= 120 && t <= 139) {
    e.Frame = ((t - 120) / 5) % 4;
    SpawnEffectArc(slot, t - 120, 2, 34, 1 - e.Facing);
  }
  if (t == 160) SetEnemyPose(slot, 4, 4);
  if (t == 164) SetEnemyPose(slot, 3, 4);
  if (t > 180) {
    SetEnemyState(slot, 2);
    GamePhase = 30;
  }
}

// An exact match: the player's box bottom must equal the boss's box bottom plus 20. For example,
// with the boss box bottom at 400, only a player bottom of exactly 420 counts.
static bool PlayerOnBossFloor(const EnemySlot &e) { return (int)P.Y + P.BoxBottom == e.Y + e.BoxBottom + 20; }

static void DashBossWindUp(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) SetEnemyPose(slot, 3, 0);
  AnimateEnemyLoop(slot, 4, 5, 0);
  SpawnEffectArc(slot, t, 2, 34, 1 - e.Facing);
  if (t == 9) FireEnemyShot(slot, 440, e.Width / 2, e.Height / 2);
  // After the wind-up, a player standing on the floor line gets volleys; anyone else gets a dash.
  if (CountStateFrames(slot, 20)) SetEnemyState(slot, PlayerOnBossFloor(e) ? 2 : 5);
}

static void ThrowVolley(int slot) {
  static const int Low[3][2] = {{0, 16}, {-32, 48}, {32, 80}};
  static const int High[3][2] = {{-32, 16}, {0, 80}, {32, 48}};
  EnemySlot &e = EnemyTable[slot];
  PlaySoundAtEnemy(&SoundKlage, slot, -1.0f, -1);
  if (GetRandom(100) < 80) FightVoiceOf(slot, 13, 5);
  // SubCounter shifts the kind by one per volley: the first volley throws 400, the second 401.
  // From the pinch on, each volley adds three high shots of the matching 410 kind, six blades in
  // all.
  for (const auto &at : Low) FireEnemyShot(slot, 400 + e.SubCounter, at[0], at[1]);
  if (e.PinchReached)
    for (const auto &at : High) FireEnemyShot(slot, 410 + e.SubCounter, at[0], at[1]);
  e.SubCounter++;
}

static void DashBossVolleys(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 20 && e.Frame == 3) SetEnemyPose(slot, 4, 4);
  if (t == 24) SetEnemyPose(slot, 3, 4);
  if (t > 200) {
    SetEnemyState(slot, 5);
    // SubCounter restarts at 0 so the next volley state begins again from kind 400.
    e.SubCounter = 0;
    return;
  }
  // The volleys follow the timer step: they come on the frames that count
  // the timer to 20 and 120.
  e.StateTimer = t + 1;
  BossTimerHeld = true;
  if (e.StateTimer == 20 || e.StateTimer == 120) ThrowVolley(slot);
}

static void DashBossDash(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  // The stopping margin from the wall: 52 pixels, or 24 from the pinch on.
  int d = e.PinchReached ? 24 : 52;
  if (e.StateTimer == 0) {
    SetEnemyPose(slot, 0, 1);
    SetEnemySpeedX(slot, 14);
    PlaySoundAtEnemy(StageSound("s004.wav"), slot, -1.0f, -1);
    if (e.PinchReached) {
      FireEnemyShot(slot, 430, 34, 48);
      FireEnemyShot(slot, 420, 30, 48);
    }
    // 70 in 100 dashes play one of entries 18..20, or 21..23 from the pinch on. The rest play
    // entry 13 or entry 25.
    if (GetRandom(100) < 70) FightVoiceOf(slot, e.PinchReached ? 21 : 18, 3);
    else FightVoice(slot, GetRandom(2) == 0 ? 13 : 25);
  }
  e.SpeedY = 0;
  if (IsClearAhead(slot, d)) return;
  int viewX = (int)Camera.X;
  // The boss snaps to the margin at the wall it reached. With a width of 96 and d 52, a boss
  // facing 1 stops at view X 491; facing 0, it stops at view X 52. It then turns round and winds
  // up again.
  e.X = (e.Facing == 1 ? 639 - e.Width - d : d) - viewX;
  SyncEnemyX(slot);
  SetEnemyState(slot, 1);
  e.SpeedX = 0;
  e.Facing = 1 - e.Facing;
  SetEnemyPose(slot, 3, 0);
}

static void DashBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 3, 4);
    e.SpeedX = 0;
  }
  if (t == 40) FacePlayer(slot);
  // Frames 40..59 play the arc animation in reverse, frames 3 down to 0.
  if (t >= 40 && t <= 59) {
    e.Frame = 3 - ((t - 40) / 5) % 4;
    SpawnEffectArc(slot, t - 44, 2, 34, e.Facing);
  }
  if (t == 60) {
    SetEnemyPose(slot, 3, 0);
    VoiceOf(slot, BossRushRoom == 0 && StoryFlag() ? 6 : 4, 2);
  }
}

static void DashBossDrawOffsets(EnemySlot &e) {
  // Pose 3, and pose 4 frames 0 and 4, are drawn 8 left and 8 down. Pose 0 frame 1 is drawn 4
  // left. Every other frame has no offset.
  bool low = e.Pose == 3 || (e.Pose == 4 && (e.Frame == 0 || e.Frame == 4));
  if (e.Pose == 0 && e.Frame == 1) {
    e.DrawOffsetX = -4;
    e.DrawOffsetY = 0;
  } else {
    e.DrawOffsetX = low ? -8 : 0;
    e.DrawOffsetY = low ? 8 : 0;
  }
}

static void DashBossStates(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 36:
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 400);
      if (StoryOutsideRush() && IntroTalkFlag == 1) {
        // Talk 24 is chosen when weapon 2 is owned, otherwise talk 4, and it is requested only
        // once.
        RequestTalk(StoryFlag() ? 24 : 4);
        IntroTalkFlag = 0;
      }
      return;
    case 400: DashBossIntro(slot); return;
    case 1: DashBossWindUp(slot); return;
    case 2: DashBossVolleys(slot); return;
    case 5: DashBossDash(slot); return;
    case 8: DashBossVictory(slot); return;
    case 800: case 801: case 802:
      RunStageBossRushEntrance(slot, BossVoices004, VoiceCount004, 2, 120, 1);
      return;
    default: return;
  }
}

void UpdateDashBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpDashBoss(slot);
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  DashBossStates(slot);
  // The offsets are computed after the state step, so they match the pose set in the same frame.
  DashBossDrawOffsets(e);
}

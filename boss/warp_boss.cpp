// The warp boss: its first meeting (10200), which breaks off below 4 hit
// points and warps away, and its rematch (10210), which fights in pinch from
// the start and, beaten in story mode, walks the player up, talks and warps
// away. Both share the picture "enemy/e10200.bmp" and the voice array of
// set 002.
#include <cstdlib>

#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/input.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

enum { VoiceCount002 = 21 };

static bool IntroTalkDue() { return StoryOutsideRush() && IntroTalkFlag == 1; }

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices002, VoiceCount002, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices002, VoiceCount002, first, n); }

// True once the boss's bottom edge is above the top of the view (its screen y plus height is below
// 0). Both warp-away states use it to stop the rise.
static bool AboveView(const EnemySlot &e) { return e.Y + e.Height + Camera.Y < 0; }

static void Stop(EnemySlot &e) { e.SpeedX = e.SpeedY = 0; }

// The vanish picture: frame f of 0..4 is pose 6 below 2, else pose 7 with f - 2.
static void VanishPicture(EnemySlot &e, int f, int highShift) {
  if (f > 1) {
    e.Pose = 7;
    e.Frame = f - 2;
  } else {
    e.Pose = 6;
    e.Frame = f + highShift;
  }
}

static void SpawnWarpFlash(int slot) { SpawnEffect(7, 1, BossBoxCentreX(slot), BossBoxCentreY(slot), 0); }

// ==== 10200: the first meeting ===================================================

static void SetUpWarpBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10200.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .AttackPower = 4, .ReactionPresetA = 3,
                    .Pose = 1, .Frame = 2, .NextState = 36});
  StartBossFight(slot, 0, 14, 0, 0.0, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Persistent = 1;
  // Only while EventCounter is 0 is a fresh intro voice drawn and the sound faded. The pick is
  // read by WarpBossIntro, which only plays entries 0 and 1.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(2);
    FadeOutSound(-1, 0.02f);
  }
  e.DeathMode = 3;
}

// The player is held facing the boss while it breaks off and leaves.
static void HoldPlayerForLeave(int slot) {
  // The slide is stopped every frame, but the hold, facing and flags wait until the player stands
  // on the ground, so a player in the air lands first.
  StopPlayerSlide();
  if (P.MoveMode != MoveModeGround) return;
  FacePlayerTowardsEnemy(slot);
  P.PlayerHold = 1;
  StartBlocked = 1;
  P.ShotHeldInDoor = 1;
}

// UpdateWarpBoss calls this while GamePhase is 50..999 and hit points are below 4. Setting
// GamePhase to 1200 leaves that range, so it runs once. The release of PlayerHold is followed on
// the same frame by HoldPlayerForLeave for state 9, which sets the hold again if the player is
// grounded.
static void BreakOff(int slot) {
  EnemySlot &e = EnemyTable[slot];
  GamePhase = 1200;
  P.BossEventActive = 1;
  ClearPlayerHurtState();
  SetEnemyState(slot, 9);
  P.Invincible = 1;
  SetEnemyReactions(slot, 1);
  P.PlayerHold = 0;
  (void)e;
}

// Once the player's life is 0 or less, the boss switches to its victory state and the caller skips
// this frame's attack.
static bool FoughtToVictory(int slot) {
  if (P.Life > 0) return false;
  SetEnemyState(slot, 8);
  return true;
}

static void WarpBossHoverTalk(int slot) {  // state 17
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.SpeedY = BossHoverSpeed(t);
  e.Frame = 2 + (t / 8) % 2;
  // The timer loops 0..39, so the hover speed and the two-frame flap repeat for as long as the
  // intro talk stays open.
  e.StateTimer = t + 1 >= 40 ? 0 : t + 1;
  BossTimerHeld = true;
  // With no talk pending, for example when none was requested, this passes to the intro after a
  // single frame.
  if (GetPendingTalk() == -1) {
    SetEnemyState(slot, 6);
    FadeOutSound(-1, 0.02f);
  }
}

static void WarpBossIntro(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // The boss hovers for the first 120 frames, then keeps a constant SpeedY of 0.25.
  e.SpeedY = t < 120 ? BossHoverSpeed(t) : 0.25;
  if (t <= 90) e.Frame = 2 + (t / 8) % 2;
  else if (t <= 119) AnimateEnemyLoop(slot, 4, 8, 0);
  else if (t <= 254) AnimateEnemyLoop(slot, 2, 8, 0);
  else if (t == 255) SetEnemyPose(slot, 0, 0);
  // Voice 0 starts at frame 220 and voice 1 at frame 265, so each line fits its own timing.
  if ((t == 220 && BossVoicePick == 0) || (t == 265 && BossVoicePick == 1)) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  // After 320 frames the fight proper begins (GamePhase 30) with the first vanish.
  if (t > 320) {
    e.Flying = 0;
    e.MovesInWorldStop = 0;
    SetEnemyState(slot, 10);
    GamePhase = 30;
  }
}

// start is true for state 10, which disarms reactions and contact damage and leads to travel. It
// is false for the break-off's state 9, which goes on to the hidden wait in 13.
static void WarpBossVanish(int slot, bool start) {  // state 10 (and the break-off's 9)
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0 && start) {
    SetEnemyReactions(slot, 1);
    e.HitFlash = 0;
    e.NoContactDamage = 1;
  }
  // (t / 3) % 5 steps f through 0..4 every 3 frames, so the 15 counted frames play exactly one
  // pass. For example, t = 7 gives f = 2.
  VanishPicture(e, (t / 3) % 5, 0);
  if (CountStateFrames(slot, 15)) SetEnemyState(slot, start ? 5 : 13);
}

static void WarpBossTravel(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.Hidden = 1;
    e.SubCounter = 0;
    // Parent is reused as the travel distance goal and SubCounter as the distance covered. At 3
    // per frame, a goal of 60 is reached after 20 frames.
    e.Parent = GetRandom(64) + 32;
  }
  SetEnemySpeedX(slot, 3);
  e.SubCounter += 3;
  if (e.SubCounter >= e.Parent) {
    Stop(e);
    // Both counters are zeroed so later states that reuse them start clean.
    e.SubCounter = e.Parent = 0;
    SetEnemyState(slot, 11);
  }
}

// state 11 (and the break-off's 14 after placing the boss)
static bool WarpBossReappear(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Hidden = 0;
  // Plays the vanish sequence backwards (f from 4 down to 0). The caller chooses the next state
  // when this returns true after 15 frames.
  VanishPicture(e, 4 - (t / 3) % 5, 0);
  return CountStateFrames(slot, 15);
}

static void WarpBossVolleys(int slot) {  // state 2
  static const int VolleyHeight[3] = {48, 80, 64};
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.SubCounter = 0;
    GetRandom(3);  // drawn and not used
    // Parent holds the volley limit. Volleys fire at t = 0, 40 and 80, and after the third
    // SubCounter is 3, which exceeds 2 and moves on to state 7.
    e.Parent = 2;
  }
  e.Pose = 3;
  e.Frame = (t / 8) % 2;
  FacePlayer(slot);
  if (t % 40 == 0) {
    VoiceOf(slot, 5, 3);
    // The index is clamped to 2, so the height table is never read past its end.
    int dy = VolleyHeight[e.SubCounter >= 0 && e.SubCounter <= 2 ? e.SubCounter : 2];
    FireEnemyShot(slot, 200, 16, dy);
    FireEnemyShot(slot, 210, 16, dy);
    e.SubCounter++;
  }
  if (e.SubCounter > e.Parent) {
    e.SubCounter = e.Parent = 0;
    SetEnemyState(slot, 7);
  }
}

static void WarpBossWatch(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Pose = 3;
  e.Frame = (t / 8) % 2;
  // Only a press on this exact frame triggers the dash; a held button does not.
  if (FrameButtons[ButtonShot] == ButtonStatePressed) {
    SetEnemyState(slot, 4);
    VoiceOf(slot, 8, 2);
    return;
  }
  if (CountStateFrames(slot, 80)) SetEnemyState(slot, 1);
}

static void WarpBossDash(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 5, 0);
  if (e.StateTimer == 0) {
    FacePlayer(slot);
    SetEnemyReactions(slot, 0);
    // All three shots start from the centre of the 96 by 96 frame.
    FireEnemyShot(slot, 220, e.Width / 2, e.Height / 2);
    FireEnemyShot(slot, 230, e.Width / 2, e.Height / 2);
    FireEnemyShot(slot, 240, e.Width / 2, e.Height / 2);
  }
  SetEnemySpeedX(slot, 9);
  // Facing 0 moves left, so it stops once its box's left edge plus 16 passes the player's right
  // edge. Facing 1 stops once its right edge minus 8 passes the player's left edge.
  bool reached = e.Facing == 0 ? e.X + e.BoxLeft + 16 < (int)P.X + P.BoxRight
                               : e.X + e.BoxRight - 8 > (int)P.X + P.BoxLeft;
  if (reached) {
    Stop(e);
    SetEnemyState(slot, 1);
    // Reactions go back to 3 as the dash ends; they were 0 for the whole run.
    SetEnemyReactions(slot, 3);
  }
}

static void WarpBossVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    Stop(e);
    // Victory voices are entries 2 and 3. Entry 2 plays at frame 60 and entry 3 at frame 40. The
    // boss then stays in state 8.
    BossVoicePick = GetRandom(2) + 2;
  }
  if ((BossVoicePick == 2 && t == 60) || (BossVoicePick == 3 && t == 40)) {
    e.Frame = 1;
    Voice(slot, BossVoicePick);
  }
}

static void WarpBossReposition(int slot) {  // state 14
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    // The boss is placed on the side away from the player. A player centred left of screen x 320
    // gets the boss at screen x 512 facing 0, otherwise at x 32 facing 1. Its bottom sits at
    // screen y 368.
    int playerScreenX = (int)(P.X + P.Width / 2 + Camera.X);
    if (playerScreenX < 320) {
      e.X = 512 - (int)Camera.X;
      e.Facing = 0;
    } else {
      e.X = 32 - (int)Camera.X;
      e.Facing = 1;
    }
    e.Y = 368 - e.Height - Camera.Y;
    SyncEnemyPos(slot);
    e.Flying = 1;
  }
  if (!WarpBossReappear(slot)) return;
  SetEnemyPose(slot, 1, 0);
  SetEnemyState(slot, 15);
  RequestTalk(101);
  FacePlayerTowardsEnemy(slot);
}

static void WarpBossSinkTalk(int slot) {  // state 15
  EnemySlot &e = EnemyTable[slot];
  BossTimerHeld = true;
  // While the talk is open and TalkFlags[0] is not 1, the boss hovers on a looping timer.
  if (GetPendingTalk() != -1 && TalkFlags[0] != 1) {
    int t = e.StateTimer;
    if (t < 120) {
      e.SpeedY = BossHoverSpeed(t);
      e.StateTimer = t + 1 >= 40 ? 0 : t + 1;
    } else {
      e.StateTimer++;
    }
    return;
  }
  // Once the talk is done, the timer jumps to at least 120 so the frame alternation runs on its
  // own count. The boss descends at 3 until SpeedY reads 0 again, then stands.
  if (e.StateTimer < 120) e.StateTimer = 120;
  e.Frame = (e.StateTimer / 8) % 2;
  e.StateTimer++;
  if (e.SpeedY != 0) {
    e.SpeedY = 3.0;
    return;
  }
  SetEnemyPose(slot, 0, 0);
  SetEnemyState(slot, 16);
}

static void WarpBossWarpAway(int slot) {  // state 16
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // The flash, then pose 8 frames 2, 1 and 0, precede the upward launch at frame 18.
  if (t == 0) SpawnWarpFlash(slot);
  if (t == 8) SetEnemyPose(slot, 8, 2);
  if (t == 10) SetEnemyPose(slot, 8, 1);
  if (t == 14) SetEnemyPose(slot, 8, 0);
  if (t == 18) {
    PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
    e.Flying = 1;
    e.Carried = 0;
    e.SpeedY = -16;
    FadeOutSound(-1, 0.0075f);
  }
  // TalkFlags[0] = 2 is written every frame once the boss is above the view. State 22 waits until
  // no talk is pending.
  if (!AboveView(e)) return;
  e.SpeedY = 0;
  TalkFlags[0] = 2;
  if (GetPendingTalk() == -1) SetEnemyState(slot, 22);
}

static void WarpBossStates(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 36:
      // Nothing starts until the player is on the ground. The intro talk is then requested once,
      // because IntroTalkDue becomes false after IntroTalkFlag is cleared.
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      if (IntroTalkDue()) {
        RequestTalk(1);
        IntroTalkFlag = 0;
      }
      SetEnemyState(slot, 17);
      return;
    case 17: WarpBossHoverTalk(slot); return;
    case 6: WarpBossIntro(slot); return;
    case 1:
      if (FoughtToVictory(slot)) return;
      // The idle lasts 50 frames, switching to frame 1 at 45, then vanishes again.
      SetEnemyPose(slot, 0, e.StateTimer >= 45 ? 1 : 0);
      if (e.StateTimer == 50) {
        FacePlayer(slot);
        SetEnemyState(slot, 10);
      }
      return;
    case 10: WarpBossVanish(slot, true); return;  // the vanish, travel and reappearance do not look at the player
    case 5: WarpBossTravel(slot); return;
    case 11:
      if (WarpBossReappear(slot)) {
        SetEnemyState(slot, 2);
        // Reactions and contact damage come back only once the boss is fully visible.
        SetEnemyReactions(slot, 3);
        e.NoContactDamage = 0;
      }
      return;
    case 2:
      if (!FoughtToVictory(slot)) WarpBossVolleys(slot);
      return;
    case 7:
      if (!FoughtToVictory(slot)) WarpBossWatch(slot);
      return;
    case 4:
      if (!FoughtToVictory(slot)) WarpBossDash(slot);
      return;
    case 8: WarpBossVictory(slot); return;
    case 9:
      // The break-off stops the boss on entry. After the vanish, state 13 keeps it unseen (Frame
      // -1) for 11 frames before repositioning.
      if (e.StateTimer == 0) {
        Stop(e);
        e.HitFlash = 0;
      }
      WarpBossVanish(slot, false);
      return;
    case 13:
      e.Frame = -1;
      if (CountStateFrames(slot, 11)) SetEnemyState(slot, 14);
      return;
    case 14: WarpBossReposition(slot); return;
    case 15: WarpBossSinkTalk(slot); return;
    case 16: WarpBossWarpAway(slot); return;
    case 22:
      // Fifty frames into state 22 the player's PlayState becomes 4 and the boss event ends.
      if (e.StateTimer == 50) {
        P.PlayState = 4;
        P.BossEventActive = 0;
        P.ClearCounter = 0;
      }
      return;
    default: return;
  }
}

void UpdateWarpBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpWarpBoss(slot);
    BossTimerHeld = true;
    return;
  }
  WarpBossStates(slot);
  // Poses 1 and 4 are drawn 5 pixels lower.
  e.DrawOffsetY = (e.Pose == 1 || e.Pose == 4) ? 5 : 0;
  if (GamePhase >= 50 && GamePhase <= 999 && e.HitPoints < 4) BreakOff(slot);
  switch (e.State) {
    // The player is held through every break-off state, from the vanish to the final wait.
    case 9: case 13: case 14: case 15: case 16: case 22: HoldPlayerForLeave(slot); break;
    default: break;
  }
}

// ==== 10210: the rematch =========================================================

static int GroundLine(const EnemySlot &e) { return e.SpawnScrollY + 33; }

static void SetUpWarpRematch(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10200.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .AttackPower = 8, .ReactionPresetA = 3,
                    .Pose = 1, .Frame = 2, .NextState = 6});
  StartBossFight(slot, 0, -1, 0, 0.0, 3);
  SetEnemyEffectOffset(slot, 16, 32);
  // In the rush room the boss starts 33 lower. Elsewhere it starts 640 to the right, off the view,
  // for the walk-in.
  if (BossRushRoom == 1) e.Y += 33;
  else e.X += 640;
  SyncEnemyPos(slot);
  // GroundLine is SpawnScrollY + 33. Outside the rush room, ground is 33 below the spawn. In the
  // rush room the spawn was already lowered by 33, and state 802 takes 33 back off SpawnScrollY.
  // For example, Y 200 becomes 233, SpawnScrollY goes from 233 to 200, and ground is 233.
  e.SpawnScrollY = e.Y;
  e.LingerCounter = 0;
  e.Parent = 0;
  WarpHighFlag = 0;
  // HistoryIndex keeps the previous frame's hit points for RematchPinchVoice's threshold test.
  e.HistoryIndex = (int16_t)e.HitPoints;
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(3);
    if (BossRushRoom == 0) {
      // A story intro opens with the wind sound. Music 31 starts later in RematchIntroScript, at
      // frame 120.
      if (IntroTalkDue()) {
        PlaySoundEffect(StageSound("snow_wind.wav"), -1.0f, -1);
      } else {
        PlayBgm(31, -1, -1.0f);
        ToggleBgm();
      }
    }
    StageMusicHold = 1;
  }
  SetupBossEntrance(slot, 0, 3, 0, 0);
}

static void RematchIntroScript(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  e.SpeedY = t < 120 ? BossHoverSpeed(t) : 0.25;
  // Parent = 1 marks the intro talk as requested, so it is asked for once.
  if (e.Parent == 0 && IntroTalkDue()) {
    RequestTalk(2);
    e.Parent = 1;
  }
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    // While a talk is pending, a timer past 79 is wound back to 40. For example, 80 becomes 40,
    // which keeps the boss in its early hover until the talk closes.
    if (e.StateTimer > 79) e.StateTimer = 40;
    t = e.StateTimer;
  }
  if (t <= 90) e.Frame = 2 + (t / 8) % 2;
  else if (t <= 119) AnimateEnemyLoop(slot, 4, 8, 0);
  if (t == 120 && IntroTalkDue()) {
    PlayBgm(31, -1, -1.0f);
    IntroTalkFlag = 0;
  }
  if (t >= 121 && t <= 254) AnimateEnemyLoop(slot, 2, 8, 0);
  if (t == 255) {
    SetEnemyPose(slot, 0, 0);
    SetBgmVolume(0.5f);
  }
  // At frame 260 the pinch display is shown with 28 hit points, just before the intro voice.
  if (t == 260) {
    e.PinchDisplay = 1;
    e.PinchHitPoints = 28;
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  // The state is set directly rather than through SetEnemyState.
  if (t >= 311) {
    e.StateTimer = 0;
    e.State = 1;
    GamePhase = 30;
    e.MovesInWorldStop = 0;
  }
}

static void RematchEntrance(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  BossTimerHeld = true;
  P.BossEventActive = 1;
  // edge is the screen x of the boss's right side. At 912 or more the player walks in. From 911
  // down to 640 the view scrolls 3 per frame, which takes about 91 frames. Below 640 the intro
  // timer counts.
  int edge = e.X + e.Width + (int)Camera.X;
  if (edge < 640) {
    e.StateTimer++;
  } else if (edge <= 911) {
    Camera.X -= 3;
  } else {
    // The player walks right until the view has brought the boss in.
    if (e.StateTimer == 0 && edge < 1120) {
      if (!(StoryMode == 1 && IntroTalkFlag == 1)) {
        SetBgmVolume(-1.0f);
        ToggleBgm();
      }
      e.StateTimer = 1;
    }
    GamePhase = 25;
  }
  if (e.StateTimer > 1) RematchIntroScript(slot, e.StateTimer);
}

static void RematchIdle(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  Stop(e);
  if (WarpHighFlag) {
    e.Pose = 1;
    AnimateEnemyLoop(slot, 2, 8, 0);
  } else {
    SetEnemyPose(slot, 0, 0);
  }
  P.CameraRecentreX = 1;
  // After 30 frames there is a 30 in 100 draw for the warp strike; otherwise the boss vanishes.
  if (CountStateFrames(slot, 30)) SetEnemyState(slot, GetRandom(100) < 30 ? 19 : 10);
}

static void RematchVanishPicture(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // High hovering shifts the pose 6 frames by 2.
  VanishPicture(e, e.Frame, WarpHighFlag ? 2 : 0);
}

static void RematchVanish(int slot) {  // state 10
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    SetEnemyReactions(slot, 1);
    e.NoContactDamage = 1;
    e.HitFlash = 0;
  }
  // The loop animation drives Frame through 0..4, which VanishPicture maps to poses 6 and 7.
  AnimateEnemyLoop(slot, 5, 3, 0);
  RematchVanishPicture(slot);
  if (CountStateFrames(slot, 15)) SetEnemyState(slot, 5);
}

static void RematchLowWarp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Parent names the state taken after state 4: 20, the laser fan, after a low warp.
  e.Parent = 20;
  e.Y = GroundLine(e);
  // The random screen x spans 384 plus the player's box left minus its right, minus the boss's
  // width. In the rush room it is 64 narrower and shifted 32 in.
  int range = P.BoxLeft - e.Width - P.BoxRight + 384;
  if (BossRushRoom == 1) range -= 64;
  int r = GetRandom(range);
  if (BossRushRoom == 1) r += 32;
  e.X = r - (int)Camera.X;
  SyncEnemyPos(slot);
  // A boss landing within a 128 margin of the player is pushed right by the player's box width
  // plus 256.
  if (TestPlayerContactMargin(slot, 128)) {
    e.X += P.BoxRight - P.BoxLeft + 256;
    SyncEnemyX(slot);
  }
  WarpHighFlag = 0;
}

static void RematchHighWarp(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // A high warp puts the boss over the player, 95 above its spawn height, and leads to the
  // crystals (state 18). LingerCounter counts high warps since the last strike or laser fan.
  e.Parent = 18;
  e.X = (int)P.X;
  e.Y = e.SpawnScrollY - 95;
  SyncEnemyPos(slot);
  e.LingerCounter++;
  WarpHighFlag = 1;
}

static void RematchChooseWarp(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.Hidden = 1;
    // The hidden wait is 20 frames plus a random extra held in SubCounter.
    e.SubCounter = GetRandom(20);
  }
  if (!CountStateFrames(slot, e.SubCounter + 20)) return;
  // After two high warps the low-warp threshold rises from 50 to 100. LingerCounter is only reset
  // by states 19 and 20.
  int limit = e.LingerCounter >= 2 ? 100 : 50;
  if (GetRandom(100) < limit) RematchLowWarp(slot);
  else RematchHighWarp(slot);
  SetEnemyState(slot, 11);
}

static void RematchReappear(int slot) {  // state 11
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.Hidden = 0;
    Stop(e);
    FacePlayer(slot);
    e.Pose = 5;
  }
  // The reversed animation plays the vanish backwards before the attack.
  AnimateEnemyReverse(slot, 5, 3, 0);
  RematchVanishPicture(slot);
  if (!CountStateFrames(slot, 15)) return;
  if (WarpHighFlag) SetEnemyPose(slot, 4, 0);
  else SetEnemyPose(slot, 0, 0);
  SetEnemyReactions(slot, 3);
  e.NoContactDamage = 0;
  FacePlayer(slot);
  SetEnemyState(slot, 4);
}

static void RematchCrystals(int slot) {  // state 18
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Pose = 4;
  AnimateEnemyPingPong(slot, 2, 4, 0);
  if (t % 20 == 0) FacePlayer(slot);
  SetEnemySpeedX(slot, 1);
  e.SpeedY = (t / 40) % 2 == 0 ? 0.4 : -0.4;
  if (t == 0) {
    // In the rush room the crystals always last 100 frames; elsewhere 100 plus a random extra.
    e.SubCounter = BossRushRoom == 1 ? 100 : GetRandom(100) + 100;
    VoiceOf(slot, 8, 3);
  }
  if (t % 10 == 0) {
    PlaySoundAtEnemy(StageSound("crystal.wav"), slot, -1.0f, -1);
    // Every 10 frames shot kinds 260..267 fire together, and kind 268 every 20 frames.
    for (int kind = 260; kind <= 267; kind++) FireEnemyShot(slot, kind, 48, 64);
  }
  if (t % 20 == 0) FireEnemyShot(slot, 268, 48, 64);
  if (t > e.SubCounter) SetEnemyState(slot, 1);
}

static void RematchWarpStrike(int slot) {  // state 19
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // At frame 20 the boss hides and becomes harmless. At frame 50 it reappears on the ground 8
  // pixels in from a random side, facing inward.
  if (t == 20) {
    PlaySoundAtEnemy(StageSound("freu_warp.wav"), slot, -1.0f, -1);
    SetEnemyReactions(slot, 1);
    FireEnemyShot(slot, 270, 0, 0);
    FireEnemyShot(slot, 271, 0, 0);
    e.Hidden = 1;
    e.NoContactDamage = 1;
    WarpHighFlag = 0;
  }
  if (t == 50) {
    SetEnemyReactions(slot, 3);
    e.NoContactDamage = 0;
    if (GetRandom(100) >= 50) {
      e.X = 640 - e.Width - 8 - (int)Camera.X;
      e.Facing = 0;
    } else {
      e.X = 8 - (int)Camera.X;
      e.Facing = 1;
    }
    e.Y = GroundLine(e);
    SyncEnemyPos(slot);
    e.Hidden = 0;
    SetEnemyPose(slot, 0, 0);
    FireEnemyShot(slot, 272, -134, -96);
    FireEnemyShot(slot, 273, -270, -192);
    FireEnemyShot(slot, 274, -400, -96);
    FireEnemyShot(slot, 275, -528, 0);
    FireEnemyShot(slot, 276, -222, -242);
  }
  if (t == 100) VoiceOf(slot, 11, 3);
  if (t >= 60) {
    if (t >= 80 && t <= 119) {
      e.Pose = 3;
      AnimateEnemyPingPong(slot, 2, 4, 0);
    } else {
      SetEnemyPose(slot, 0, 0);
    }
    // Four shots of kind 282, five frames apart, at frames 80..95.
    if (t == 80 || t == 85 || t == 90 || t == 95) FireEnemyShot(slot, 282, 32, 64);
  }
  // The strike ends at frame 321 and clears the high-warp count.
  if (t > 320) {
    SetEnemyState(slot, 1);
    e.LingerCounter = 0;
  }
}

// The three-shot volleys sound at the boss, the six-shot ones centred.
static void FireLaserVolley(int slot, int count, const int *dys, bool atBoss) {
  if (atBoss) PlaySoundAtEnemy(StageSound("freu_laser.wav"), slot, -1.0f, -1);
  else PlaySoundEffect(StageSound("freu_laser.wav"), -1.0f, -1);
  // Every shot is kind 250, fired from x offset 12 at each listed height.
  for (int i = 0; i < count; i++) FireEnemyShot(slot, 250, 12, dys[i]);
}

static void RematchLaserFan(int slot) {  // state 20
  static const int Three[3] = {72, -64, -200};
  static const int Six[6] = {56, -8, -72, -136, -200, -264};
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  e.Pose = 3;
  AnimateEnemyPingPong(slot, 2, 4, 0);
  if (t == 10) VoiceOf(slot, 17, 3);
  // Three-shot volleys at frames 10 and 120 alternate with six-shot volleys at 60 and 170. The fan
  // ends after frame 190.
  if (t == 10 || t == 120) FireLaserVolley(slot, 3, Three, true);
  if (t == 60 || t == 170) FireLaserVolley(slot, 6, Six, false);
  if (t > 190) {
    SetEnemyState(slot, 1);
    e.LingerCounter = 0;
  }
}

static void RematchVictory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    Stop(e);
    WarpHighFlag = 0;
  }
  if (t >= 31) {
    // From frame 31 the view shifts 8 per frame until the boss lies inside the 640-wide screen.
    if (e.X + Camera.X <= 0) Camera.X += 8;
    if (e.X + e.Width + Camera.X >= 640) Camera.X -= 8;
  }
  if (t == 60) {
    e.Frame = 1;
    VoiceOf(slot, 3, 3);
  }
}

static void RematchRushEntrance(int slot) {  // states 800-802
  EnemySlot &e = EnemyTable[slot];
  // Subtracting 33 matches the rush spawn's lowering, so GroundLine returns the boss's own resting
  // Y.
  if (e.State == 802 && e.StateTimer == 20) {
    e.PinchDisplay = 1;
    e.PinchHitPoints = 28;
    e.MovesInWorldStop = 0;
    e.SpawnScrollY -= 33;
  }
  RunStageBossRushEntrance(slot, BossVoices002, VoiceCount002, 1, 80, 1);
}

// ---- the after-fight scene (story mode, outside the rush room) -----------------

static void RematchWalkUp(int slot) {  // state 413
  EnemySlot &e = EnemyTable[slot];
  FacePlayerTowardsEnemy(slot);
  FacePlayer(slot);
  int playerCentre = (int)(P.X + P.Width / 2);
  // Until the player's centre is within 95 pixels of the boss's box centre, GamePhase is kept at
  // 3000. Then the talk begins.
  if (std::abs(playerCentre - BossBoxCentreX(slot)) > 95) {
    GamePhase = 3000;
    return;
  }
  RequestTalk(1020);
  P.PlayerHold = 1;
  GamePhase = 20;
  SetEnemyState(slot, 414);
  (void)e;
}

static void RematchWarpAway(int slot) {  // state 414
  EnemySlot &e = EnemyTable[slot];
  // The warp waits for the talk, unless TalkFlags[0] has been set.
  if (GetPendingTalk() != -1 && TalkFlags[0] == 0) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    SpawnWarpFlash(slot);
    SetEnemyPose(slot, 8, 2);
  }
  if (t == 2) e.Frame = 1;
  if (t == 6) e.Frame = 0;
  if (t == 10) {
    PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
    e.SpeedY = -16;
    e.Flying = 1;
    e.Carried = 0;
    // Outside character mode 1, GamePhase is 3000 from frame 10 and 20 from frame 25.
    if (CharacterMode != 1) GamePhase = 3000;
  }
  if (t == 25 && CharacterMode != 1) GamePhase = 20;
  if (AboveView(e)) {
    e.SpeedY = 0;
    // TalkFlags[50] = 1 is set once the boss has left the view. State 415 then waits for the talk
    // to close.
    TalkFlags[50] = 1;
    SetEnemyState(slot, 415);
  }
}

static void RematchStates(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 6: RematchEntrance(slot); return;
    case 1: RematchIdle(slot); return;
    case 10: RematchVanish(slot); return;
    case 5: RematchChooseWarp(slot); return;
    case 11: RematchReappear(slot); return;
    case 4:
      if (WarpHighFlag) {
        e.Pose = 4;
        AnimateEnemyLoop(slot, 2, 4, 0);
      }
      if (CountStateFrames(slot, 10)) SetEnemyState(slot, e.Parent);
      return;
    case 18: RematchCrystals(slot); return;
    case 19: RematchWarpStrike(slot); return;
    case 20: RematchLaserFan(slot); return;
    case 8: RematchVictory(slot); return;
    case 800: case 801: case 802: RematchRushEntrance(slot); return;
    case 412:
      // The high-hover flag is cleared before the after-fight scene, and the scene waits for the
      // player to be on the ground.
      WarpHighFlag = 0;
      StopPlayerSlide();
      if (P.MoveMode == MoveModeGround) SetEnemyState(slot, 413);
      return;
    case 413: RematchWalkUp(slot); return;
    case 414: RematchWarpAway(slot); return;
    case 415:
      if (GetPendingTalk() == -1) {
        // The fight finishes only after the last talk has closed.
        FinishBossFight(slot);
        SetEnemyState(slot, 305);
      }
      return;
    default: return;
  }
}

// The player's death: a boss hanging above its ground line or travelling
// hidden comes back to the ground first.
static void RematchOnPlayerDeath(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (P.Life > 0) return;
  // A boss idling or casting crystals above its ground line vanishes at once. One hidden in state
  // 5 skips to reappearing on the ground.
  if ((e.State == 1 || e.State == 18) && e.Y < GroundLine(e)) {
    Stop(e);
    e.HitFlash = 0;
    SetEnemyState(slot, 10);
    NoteStateEnteredBeforeSwitch(slot);
  } else if (e.State == 5) {
    e.HitFlash = 0;
    SetEnemyState(slot, 11);
    NoteStateEnteredBeforeSwitch(slot);
    e.Y = GroundLine(e);
    SyncEnemyY(slot);
  }
}

static void RematchPinchVoice(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The voice plays only on the frame hit points cross from above 14 to 14 or below. For example,
  // 16 to 12 plays it, but 14 to 12 does not.
  if (e.HistoryIndex > 14 && e.HitPoints <= 14) {
    StopVoiceGroup(2);
    int entry = 6 + GetRandom(2);
    // BossVoicePick is overwritten with the voice entry itself, which is then handed to
    // PlayEnemyVoice.
    BossVoicePick = BossVoices002[entry];
    e.VoiceMute = 0;
    PlayEnemyVoice(slot, &BossVoicePick, -1.0f, -1);
    int length = GetSoundLengthMs(BossVoicePick);
    // The mute and hold timing are recorded only when a length is returned (0 or more).
    if (length >= 0) {
      e.VoiceMute = 1;
      VoiceHoldStartMs = GetTimeMs();
      VoiceHoldLengthMs = (uint32_t)length;
      VoiceHoldSlot = slot;
    }
    SpawnAmbientBurst(1, 3, 107);
    SpawnAmbientBurst(1, 3, 108);
    BossFightFlag = 1;
  }
  e.HistoryIndex = (int16_t)e.HitPoints;
}

void UpdateWarpRematch(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpWarpRematch(slot);
    BossTimerHeld = true;
    return;
  }
  RematchOnPlayerDeath(slot);
  // The fight status is not checked during the vanish or the reappearance.
  if (e.State != 10 && e.State != 11) CheckBossFightStatus(slot);
  RematchPinchVoice(slot);
  RematchStates(slot);
  // Draw offset 5 also applies whenever the boss hovers high.
  e.DrawOffsetY = (e.Pose == 1 || e.Pose == 4 || WarpHighFlag == 1) ? 5 : 0;
}

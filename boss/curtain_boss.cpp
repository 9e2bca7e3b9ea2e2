// The curtain boss (10500): its entrance parts the stage's curtain while the
// screen shakes and sinks it slowly onto the floor; it fights by jumping and
// firing from the air, by ground volleys of eight orbs and by leaping away
// from a close player. Asset set 10500, voice array of set 005.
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
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// A short alias; every use reads or writes PlayerRecord itself.
static PlayerRecordData &P = PlayerRecord;

// Matches the 005 run in set 10500, files 1..22 in entries 0..21. This bound goes to both voice
// helpers.
enum { VoiceCount005 = 22 };

static void Voice(int slot, int entry) { PlayBossVoice(slot, BossVoices005, VoiceCount005, entry); }
static void VoiceOf(int slot, int first, int n) { PlayBossVoiceOf(slot, BossVoices005, VoiceCount005, first, n); }

// Leads by pick; a pick beyond the list takes its last lead.
static int LeadOf(const int *leads, int count) {
  // The pick is clamped into 0..count-1. With three leads, a pick of 5 reads leads[2] and a pick
  // of -1 reads leads[0].
  int pick = BossVoicePick < 0 ? 0 : (BossVoicePick >= count ? count - 1 : BossVoicePick);
  return leads[pick];
}

static void SetUpCurtainBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10500.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .AttackPower = 8, .ReactionPresetA = 3, .Pose = 2,
                    .NextState = 36});
  StartBossFight(slot, 1, 14, 0, 0.65, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  e.Parent = 0;  // a reused slot keeps its old value
  // Outside a boss rush, the boss starts with its whole height above the view's top edge (view Y =
  // -Height) and airborne, ready for the descent state.
  if (BossRushRoom == 0) {
    e.Y = -e.Height - (int)Camera.Y;
    e.Airborne = 1;
  } else {
    e.Y += 1;
  }
  SyncEnemyY(slot);
  // The voice pick is drawn once per event: 0..1 in CharacterMode 1, otherwise 0..2. It serves as
  // both the intro voice entry and the index into the lead tables.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(CharacterMode == 1 ? 2 : 3);
    FadeOutSound(-1, 0.02f);
  }
  SetupBossEntrance(slot, 0, 1, 0, 0);
}

// The note effect beside the boss's mouth.
static void SpawnNote(int slot, int param) {
  const EnemySlot &e = EnemyTable[slot];
  SpawnEffect(28, 1, e.X + 20 + e.Facing * (e.Width - 39), e.Y + 43, param);
}

// The gap stays at 0 until frame 31, then grows by 5 each frame, passing 320 after 65 steps (325).
// The gap and the shake flag are reset before handing over to the descent, so a later entrance
// starts closed.
static void CurtainBossCurtain(int slot) {  // state 11
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  ShakeFlag = 1;
  if (CurtainGap > 320) {
    CurtainGap = 0;
    ShakeFlag = 0;
    SetEnemyState(slot, 6);
    return;
  }
  // Every sixth frame, 30 effects per side are spawned, at Y 0..464 in steps of 16. The left
  // column sits at 304 - gap and the right at 328 + gap plus up to 15 pixels of jitter.
  if (t % 6 == 0) {
    PlaySoundEffect(&SoundS003, -1.0f, -1);
    int viewX = (int)Camera.X, viewY = (int)Camera.Y;
    for (int y = 0; y <= 464; y += 16) {
      SpawnEffect(20, 1, GetRandom(16) + CurtainGap + 328 - viewX, y - viewY, 1);
      SpawnEffect(20, 1, 304 - CurtainGap - viewX, y - viewY, 0);
    }
  }
  if (t >= 31) CurtainGap += 5;
}

// State 6: the descent arms (Carried 1) once the hit box extended 240
// pixels down meets solid ground inside the view, and then slows down.
static void CurtainBossDescent(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.SpeedY = 7.5;
    e.Pose = 2;
  }
  // Ground is only probed once the boss's top is inside the view. The probe reaches 240 pixels
  // below the hit box, so braking begins before touchdown.
  if (e.Carried == 0 && e.Y + Camera.Y > 0 &&
      ClassifyMapContact(slot, e.X, e.Y, e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxBottom + 240, ContactTableEnemy, 0) ==
          1)
    e.Carried = 1;
  if (e.Carried == 1) {
    // From 7.5, braking at 0.125 per frame reaches the 0.25 floor after 58 frames and holds there
    // until the boss lands.
    e.SpeedY -= 0.125;
    if (e.SpeedY < 0.25) e.SpeedY = 0.25;
  }
  AnimateEnemyPingPong(slot, 3, 4, 0);
  if (e.Airborne != 0) return;
  e.Flying = 0;
  SetEnemyState(slot, 400);
  SetEnemyPose(slot, 0, 1);
  // The intro talk is requested only once, because the flag is cleared right after.
  if (StoryOutsideRush() && IntroTalkFlag == 1) {
    RequestTalk(5);
    IntroTalkFlag = 0;
  }
}

static void CurtainBossIntro(int slot) {  // state 400
  static const int Lead[3] = {40, 120, 80};
  EnemySlot &e = EnemyTable[slot];
  // While a talk is pending, the player and the boss timer are held and the intro timeline does
  // not run.
  if (GetPendingTalk() != -1) {
    P.PlayerHold = 1;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) SpawnNote(slot, e.Facing + 20);
  // The voice starts its lead in frames before frame 120. For pick 0 (lead 40) that is frame 80;
  // for pick 1 (lead 120) it is frame 0, the same frame as the note.
  if (t == 120 - LeadOf(Lead, 3)) {
    StopAllSounds(0);
    Voice(slot, BossVoicePick);
  }
  if (t > 120) {
    SetEnemyState(slot, 5);
    GamePhase = 30;
  }
}

static void LeapAway(int slot) {
  EnemySlot &e = EnemyTable[slot];
  FacePlayer(slot);
  if (!e.PinchReached) VoiceOf(slot, 11, 2);
  SetEnemyState(slot, 7);
  // The leap state reuses Parent as its count of falling frames, so it must start at 0 here.
  e.Parent = 0;  // falling frames of the leap
  e.SpeedY = -18;
  SetEnemySpeedX(slot, 8);
  SpawnEffect(16, 1, e.X + e.Width / 2, e.Y + e.BoxBottom - 16, e.Facing);
}

static void CurtainBossStand(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // Resetting SubCounter restarts the airborne ping-pong animation for the next jump or leap.
  e.SubCounter = 0;
  SetEnemyPose(slot, 0, 0);
  if (GetPlayerDistanceX(slot) < 200) {
    LeapAway(slot);
    return;
  }
  if (!CountStateFrames(slot, 10)) return;
  FacePlayer(slot);
  // LingerCounter counts volleys chosen in a row. The chance to jump is 66 in 100, 50 in 100 from
  // the pinch on, and certain after two straight volleys, which also resets the count.
  int limit = e.LingerCounter >= 2 ? 100 : (e.PinchReached ? 50 : 66);
  if (GetRandom(100) < limit) {
    SetEnemyState(slot, 5);
    e.LingerCounter = 0;
    return;
  }
  // Only the first volley of a run gets a voice.
  if (e.LingerCounter == 0) VoiceOf(slot, 16, 2);
  SetEnemyState(slot, 4);
  e.LingerCounter++;
}

static void AirborneFrame(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.Frame = CalcPingPongFrame(3, 4, e.SubCounter);
  e.SubCounter++;
}

// States 2 and 7 end when the boss stands again.
static void EndOnLanding(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne == 1) return;
  SetEnemyState(slot, 1);
  e.Flying = 0;
  e.SpeedX = 0;
}

static void CurtainBossJump(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  e.Pose = 2;
  AirborneFrame(slot);
  FacePlayer(slot);
  // Horizontal speed is the player's own speed negated, recomputed every frame of the rise.
  e.SpeedX = -P.SpeedX;
  if (e.StateTimer == 0) e.SpeedY = GetRandom(100) < 50 ? -13 : -18;
  // The rise ends once SpeedY turns positive; the air fire state then runs the fall.
  if (e.SpeedY > 0) {
    SetEnemyState(slot, 2);
    VoiceOf(slot, 13, 3);
  }
}

static void CurtainBossAirFire(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // Each shot freezes the boss in the air (Flying 1, speeds 0). Frames 1..4 of the period keep it
  // hovering, and from frame 5 it falls again at the mirrored player speed.
  int period = e.PinchReached ? 16 : 20;
  AirborneFrame(slot);
  FacePlayer(slot);
  if (t == 0) e.Parent = 0;
  if (t % period == 0) {
    e.Pose = 3;
    PlaySoundAtEnemy(&SoundLustatem, slot, -1.0f, -1);
    FireEnemyShot(slot, e.Parent == 0 ? 500 : (e.Facing == 0 ? 513 : 511), 32, 64);
    // Parent alternates the shot kind: 500 on even shots, and 511 or 513 by facing on odd shots.
    e.Parent = 1 - e.Parent;
    e.SpeedX = e.SpeedY = 0;
    e.Flying = 1;
  }
  if (t % period > 4) {
    e.Pose = 2;
    e.Flying = 0;
    e.SpeedX = -P.SpeedX;
  }
  EndOnLanding(slot);
}

static void CurtainBossLeap(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  e.Pose = 2;
  AirborneFrame(slot);
  // Before the pinch the leap is a plain arc. From the pinch on, the first falling frame fires 520
  // and hovers. Movement resumes from the third falling frame, and after 30 counted frames the
  // boss just keeps its speed until it lands.
  if (e.PinchReached && e.SpeedY >= 0) {
    int n = e.Parent;
    if (n < 30) {
      e.Pose = 3;
      if (n == 0) {
        VoiceOf(slot, 18, 3);
        PlaySoundAtEnemy(&SoundDon00, slot, -1.0f, -1);
        FireEnemyShot(slot, 520, 32, 64);
        e.SpeedX = e.SpeedY = 0;
        e.Flying = 1;
      }
      if (n >= 2) {
        e.Pose = 2;
        e.Flying = 0;
        SetEnemySpeedX(slot, 8);
      }
    } else {
      e.Flying = 0;
      SetEnemySpeedX(slot, 8);
    }
    e.Parent = n + 1;
  }
  EndOnLanding(slot);
}

static void CurtainBossVolley(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) SpawnEffect(14, 1, BossBoxCentreX(slot), BossBoxCentreY(slot), e.Facing);
  SetEnemyPose(slot, 1, t >= 9 ? 1 : 0);
  // Each period of 20 frames fires all eight kinds 510..517 at frame 9. Before the pinch only
  // frame 9 fires; from the pinch on, frames 9, 29 and 49 do.
  if (t % 20 == 9 && (t < 20 || e.PinchReached)) {
    PlaySoundAtEnemy(StageSound("s004.wav"), slot, -1.0f, -1);
    for (int kind = 510; kind <= 517; kind++) FireEnemyShot(slot, kind, 48, 64);
  }
  if (CountStateFrames(slot, 51)) SetEnemyState(slot, 1);
}

// State 8: the timer waits for the boss to stand.
static void CurtainBossVictory(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // While airborne, the pose is held and the boss timer is kept still. The frame 0 and frame 60
  // steps only begin after landing.
  if (e.Airborne) {
    SetEnemyPose(slot, 2, 0);
    e.Flying = 0;
    BossTimerHeld = true;
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
  if (t == 60) {
    FacePlayer(slot);
    SetEnemyPose(slot, 0, 1);
    SpawnNote(slot, e.Facing);
    VoiceOf(slot, 3, 3);
  }
}

static void CurtainBossStates(int slot) {
  static const int RushLead[3] = {80, 120, 80};
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    // The boss waits for the player to stand on the ground; the curtain then starts and the
    // player's facing is set.
    case 36:
      if (P.MoveMode != MoveModeGround) return;
      P.Facing = 1;
      SetEnemyState(slot, 11);
      return;
    case 11: CurtainBossCurtain(slot); return;
    case 6: CurtainBossDescent(slot); return;
    case 400: CurtainBossIntro(slot); return;
    case 1: CurtainBossStand(slot); return;
    case 5: CurtainBossJump(slot); return;
    case 2: CurtainBossAirFire(slot); return;
    case 7: CurtainBossLeap(slot); return;
    case 4: CurtainBossVolley(slot); return;
    case 8: CurtainBossVictory(slot); return;
    case 411:
      // Defeat is handed on by GamePhase 99 only once the boss is no longer airborne.
      if (e.Airborne != 1) {
        GamePhase = 99;
        e.DeathMode = 0;
      }
      return;
    case 800: case 801: case 802:
      // In a boss rush, the entrance lead comes from RushLead by the same voice pick.
      RunStageBossRushEntrance(slot, BossVoices005, VoiceCount005, 5, LeadOf(RushLead, 3), 0);
      return;
    default: return;
  }
}

void UpdateCurtainBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // State 0 runs setup only, and the frame ends with the boss timer held.
  if (e.State == 0) {
    SetUpCurtainBoss(slot);
    BossTimerHeld = true;
    return;
  }
  CheckBossFightStatus(slot);
  CurtainBossStates(slot);
}

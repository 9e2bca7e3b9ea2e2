// Boss defeat endings, by boss type. State numbers: 9 defeat wait, 13 second
// stage, 411 talk, 412 handed back to the behaviour, 501 warp-out, 600 and
// 601 talk and warp of the 10700 boss in CharacterMode 1.
#include "enemy/boss_endings.h"

#include <initializer_list>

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
#include "shots/shot_update.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

// Short alias for the player record, used by every ending below.
static PlayerRecordData &P = PlayerRecord;

// One voice of first..last (file numbers) of a set; one draw when the set
// offers more than one.
static void PlaySetVoice(int slot, int *set, int first, int last) {
  // Set entries are counted from 1, so file number n sits at index n-1. For example, first 15 and
  // last 17 draw GetRandom(3) and play set[14], set[15] or set[16]. When first equals last, no
  // random draw is made.
  int n = first;
  if (last > first) n += GetRandom(last - first + 1);
  PlayEnemyVoice(slot, &set[n - 1], -1.0f, -1);
}

// Flags are counted from 1; flag 1 sets BossDefeatedFlag[0].
static void MarkDefeated(int flag) { BossDefeatedFlag[flag - 1] = 1; }

// Setting DeathMode to 2 takes the boss out of the DeathMode 0 case in which RunBossEnding is
// called, so the boss's own behaviour plays the rest. GamePhase 20 marks that hand-over. Without
// with412, the state stays as it was (411 for the talking endings).
static void HandOver(int slot, int with412) {
  EnemySlot &e = EnemyTable[slot];
  // The sword and time-stop bosses end their scene where they were beaten
  // (in the air, too); the others fall to the ground first.
  if (e.TypeId != 10600 && e.TypeId != 10700) {
    e.Flying = 0;
    e.Carried = 1;
  }
  GamePhase = 20;
  e.DeathMode = 2;
  if (with412) {
    e.State = 412;
    SetEnemyReactions(slot, 1);
  }
}

// Counts one frame per call. Calls 1 to 50 only wait; from the 51st call on, it finishes the
// fight, plays the death sound and spawns the rings. FinishBossFight's GamePhase 100 leaves the
// 98/99 phases in which endings run.
static void PlainEnd(int slot, int variant) {
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  if (e.StateTimer <= 50) return;
  FinishBossFight(slot);
  PlaySoundAtEnemy(&SoundDead, slot, -1.0f, -1);
  SpawnDeathRings(slot, variant);
}

static void LoadBackgroundPicture(const char *path) {
  // The picture goes into the far background layer.
  LoadGraphic(path, &BackgroundLayer[BackgroundFar].Graphic);
}

// 1 once the player stands and faces the boss (the slide is stopped first).
static int FaceOnceStanding(int slot) {
  // Returns 0 while the player is not on the ground, so callers retry on the next frame without
  // moving on.
  StopPlayerSlide();
  if (P.MoveMode != MoveModeGround) return 0;
  FacePlayer(slot);
  FacePlayerTowardsEnemy(slot);
  return 1;
}

// ---- the talking endings ------------------------------------------------------

struct TalkingEnding {
  // The boss TypeId that this row matches.
  int Type;
  // Passed to MarkDefeated, so it is counted from 1.
  int Flag;
  // Pose and frame set on the first frame of the ending.
  int Pose, Frame;
  int First, Last;     // voice file numbers
  int TalkId;
  int HandOver;        // 1 = the behaviour plays the rest in story mode
  // Pose and frame handed to StepBossWarpOut in state 501.
  int WarpPose, WarpFrame;
  int Variant;         // death-ring variant of the plain end
};

// Reading the first row: type 10300, flag 2, pose 3 frame 0, voices 9 to 10, talk 1030, no
// hand-over, warp pose 4 frame 0, ring variant 2. The -1 variant of 12600 is never used;
// PlainVariantOf replaces it.
static const TalkingEnding TalkingEndings[] = {
    {10300, 2, 3, 0, 9, 10, 1030, 0, 4, 0, 2}, {10400, 3, 4, 0, 9, 11, 1040, 0, 4, 1, 3},
    {10500, 4, 4, 0, 7, 9, 1050, 1, 5, 0, 4},  {10800, 7, 3, 0, 12, 15, 1080, 1, 5, 0, 7},
    {10900, 8, 2, 1, 7, 10, 1090, 1, 4, 0, 8}, {12600, 5, 5, 2, 7, 9, 1060, 1, 6, 0, -1},
};

static const TalkingEnding *FindTalkingEnding(int type) {
  // This is a linear search. A type not in the table gets null, and RunBossEnding then uses its
  // switch.
  for (const TalkingEnding &t : TalkingEndings)
    if (t.Type == type) return &t;
  return nullptr;
}

static int *VoiceSetOf(int type) {
  switch (type) {
    case 10300: return BossVoices003;
    case 10400: return BossVoices004;
    case 10500: return BossVoices005;
    case 10800: return BossVoices008;
    case 10900: return BossVoices009;
    // Among the table types, only 12600 reaches the default.
    default: return BossVoices001;
  }
}

static int TalkIdOf(const TalkingEnding &t) {
  // Owning a given weapon swaps in another talk for these two bosses.
  if (t.Type == 10300 && WeaponTable[3].Owned) return 2030;
  if (t.Type == 10400 && WeaponTable[2].Owned) return 2040;
  return t.TalkId;
}

static int PlainVariantOf(const EnemySlot &e, const TalkingEnding &t) {
  if (t.Type != 12600) return t.Variant;
  // The 12600 boss takes its variant from its third recorded position.
  int v = e.HistoryX[2];
  // Value 2 is skipped: 0 gives 0, 1 gives 1, 2 gives 3 and 3 gives 4.
  return v > 1 ? v + 1 : v;
}

// True only when the cover grid is on, its timer has run out (-1) and the player has no life left.
static bool CoverGridFinished() { return CoverGridOn && CoverGridTimer == -1 && P.Life <= 0; }

static void TalkingFirstFrame(int slot, const TalkingEnding &t) {
  EnemySlot &e = EnemyTable[slot];
  if (t.Type == 10800) StopFallingParticles();
  if (t.Type == 12600) RedFogOverlayOn = 0;
  StopEnemyAction(slot);
  MarkDefeated(t.Flag);
  if (t.Type == 10900 || t.Type == 12600) {
    if (FadeVeilOn) FadeVeilClosing = 1;
    e.Hidden = 0;
  }
  if (t.Type == 10900 && StageNumber == 9) LoadBackgroundPicture("data/graphic/bg/bg099_after.bmp");
  SetEnemyState(slot, 411);
  SetEnemyPose(slot, t.Pose, t.Frame);
  if (t.Type == 12600) e.DrawOffsetY = 4;
  // The 10500 boss in CharacterMode 1 draws from voices 7 to 8 only, not 7 to 9.
  int last = (t.Type == 10500 && CharacterMode == 1) ? 8 : t.Last;
  PlaySetVoice(slot, VoiceSetOf(t.Type), t.First, last);
  // After a hand-over the state stays 411, but DeathMode 2 stops further calls to this ending.
  if (t.HandOver && StoryOutsideRush()) HandOver(slot, 0);
}

static void RunTalkingEnding(int slot, const TalkingEnding &t) {
  EnemySlot &e = EnemyTable[slot];
  // For the 10300 boss, a finished cover grid skips the talk and the warp; that ending goes
  // straight to the plain end.
  bool skipTalk = t.Type == 10300 && CoverGridFinished();
  // Any state other than 9, 411 and 501 means this is the first call since defeat.
  if (e.State != 9 && e.State != 411 && e.State != 501) {
    TalkingFirstFrame(slot, t);
    return;
  }
  if (e.State == 411) {
    // Outside story mode or in the rush room, 411 falls straight through to state 9 and its plain
    // end in the same frame.
    if (StoryOutsideRush() && !skipTalk) {
      // The talk is requested only once the player stands facing the boss; until then the state
      // stays 411.
      if (!FaceOnceStanding(slot)) return;
      RequestTalk(TalkIdOf(t));
      P.PlayerHold = 1;
    }
    e.State = 9;
  }
  if (e.State == 9) {
    // The player is held still on every frame while a talk is pending.
    if (GetPendingTalk() != -1) {
      P.PlayerHold = 1;
      return;
    }
    if (StoryOutsideRush() && !skipTalk) {
      SetEnemyState(slot, 501);
    } else {
      PlainEnd(slot, PlainVariantOf(e, t));
    }
    return;
  }
  // The offset of 4 from the first frame is undone on the warp's first step (timer 0).
  if (t.Type == 12600 && e.StateTimer == 0) e.DrawOffsetY = 0;
  StepBossWarpOut(slot, t.WarpPose, t.WarpFrame);
}

// ---- the other endings ----------------------------------------------------------

static void Ending10200(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9) {
    StopEnemyAction(slot);
    MarkDefeated(1);
    SetEnemyState(slot, 9);
    SetEnemyPose(slot, 5, 1);
    // This is index 3 of the set, which is file number 4 in PlaySetVoice's counting.
    PlayEnemyVoice(slot, &BossVoices002[3], -1.0f, -1);
    return;
  }
  PlainEnd(slot, 1);
}

static void Ending10210(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9) {
    StopEnemyAction(slot);
    MarkDefeated(1);
    SetEnemyPose(slot, 5, 1);
    e.DrawOffsetX = e.DrawOffsetY = 0;
    PlaySetVoice(slot, BossVoices002, 15, 17);
    // In story mode the hand-over sets state 412, so state 9 and its plain end are reached only
    // otherwise.
    if (StoryOutsideRush()) HandOver(slot, 1);
    else SetEnemyState(slot, 9);
    return;
  }
  PlainEnd(slot, 1);
}

static void Ending10600(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9 && e.State != 411) {
    RedFogOverlayOn = 0;
    StopEnemyAction(slot);
    MarkDefeated(5);
    SetEnemyState(slot, 411);
    SetEnemyPose(slot, 4, 0);
    PlaySetVoice(slot, BossVoices006, 9, 10);
    return;
  }
  if (e.State == 411) {
    if (StoryOutsideRush()) {
      // Only the hand-over ends state 411 here. HandOver keeps this boss where it is, because
      // 10600 is excluded from the fall.
      if (FaceOnceStanding(slot)) HandOver(slot, 1);
      return;
    }
    // Without story mode, state 9 is entered and its plain end starts in the same frame.
    SetEnemyState(slot, 9);
  }
  PlainEnd(slot, 5);
}

static void Ending10700(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int s = e.State;
  if (s != 9 && s != 411 && s != 600 && s != 601) {
    ThunderOn = 0;
    StopEnemyAction(slot);
    MarkDefeated(6);
    SetEnemyState(slot, 411);
    SetEnemyPose(slot, 3, 0);
    PlaySetVoice(slot, BossVoices007, 9, 11);
    // A stopped world is undone by putting back the stage's background picture: bg372 on stage 16,
    // bg079 elsewhere.
    P.FreezeState = 1;
    if (WorldStopFlag == 1) {
      LoadBackgroundPicture(StageNumber == 16 ? "data/graphic/bg/bg372.bmp" : "data/graphic/bg/bg079.bmp");
      WorldStopFlag = 0;
    }
    return;
  }
  // Without story outside the rush room, the boss skips straight to state 9 and its first
  // plain-end frame.
  if (s == 411 && !StoryOutsideRush()) {
    SetEnemyState(slot, 9);
    PlainEnd(slot, 6);
    return;
  }
  if (s == 411) {
    if (!FaceOnceStanding(slot)) return;
    // Only CharacterMode 1 gets the 1070 talk and, in story mode, the 601 warp. Other modes hand
    // the boss back.
    if (CharacterMode == 1) {
      SetEnemyState(slot, 600);
      RequestTalk(1070);
      P.PlayerHold = 1;
    } else {
      HandOver(slot, 1);
    }
    return;
  }
  if (s == 600) {
    if (GetPendingTalk() != -1) {
      P.PlayerHold = 1;
      return;
    }
    // After the talk, StoryMode 1 warps out; any other mode ends plainly.
    if (StoryMode == 1) SetEnemyState(slot, 601);
    else PlainEnd(slot, 6);
    return;
  }
  if (s == 601) {
    StepBossWarpOut(slot, 5, 0);
    return;
  }
  // Only state 9 is left here.
  PlainEnd(slot, 6);
}

// ---- the explosion endings -----------------------------------------------------

static int ClampInner(int v, int base, int size) {
  // Keeps v inside the middle six eighths of the span. For example, base 100 and size 96 give a
  // range of 112 to 184. A size below 8 gives lo = hi = base.
  int lo = base + size / 8, hi = base + 7 * (size / 8);
  return v < lo ? lo : (v > hi ? hi : v);
}

static void Explode(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // A blast sound plays every 8 frames and a burst every 4 frames, both keyed on the state timer.
  if (e.StateTimer % 8 == 0) PlaySoundAtEnemy(&SoundS003, slot, -1.0f, -1);
  if (e.StateTimer % 4 != 0) return;
  int x = ClampInner(e.X + GetRandom(e.Width), e.X, e.Width);
  int y = ClampInner(e.Y + GetRandom(e.Height), e.Y, e.Height);
  int count = 25 + GetRandom(50);
  SpawnEffect(1, count, x, y, 0);
}

// The level is capped at 1. A step of 0.0075 needs 134 calls to go from 0 to 1, which is less than
// the 180 blast frames (timer 50 to 229).
static void RaiseWhite(float &level, double step) {
  level += step;
  if (level > 1.0f) level = 1.0f;
}

static void ChangeForm(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // ChangeForm is only reached for 11300 and 12120, so the other branch serves 12120.
  if (e.TypeId == 11300) {
    // Back to its first form's picture (it fell as the tall figure).
    SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11300.bmp"), .Width = 96, .Height = 96,
                      .Box = {28, 68, 28, 95}, .HitPoints = 0, .Carried = 1, .Flying = 0, .AttackPower = 8,
                      .ReactionPresetA = 3, .NextState = 9});
    SetEnemyPoseOffset(slot, 0, 4, 0, 0);
    e.DrawOffsetY = 0;
    // With screen position equal to world position plus Camera, this puts the bottom edge at
    // screen y 401 and the right edge at screen x 608. The player goes 32 pixels to the boss's
    // left.
    e.Y = 401 - e.Height - Camera.Y;
    e.X = (int)(-Camera.X - e.Width + 608);
    SyncEnemyPos(slot);
    P.X = e.X - P.Width - 32;
    P.Facing = 1;
    e.Facing = 0;
    TunnelOn = 0;
    return;
  }
  // The second form gets 28 hit points and state 13. The DeathMode 2 and GamePhase 20 below hand
  // it back to its behaviour.
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12500.bmp"), .Width = 96, .Height = 96, .Box = {8, 88, 32, 92},
                    .HitPoints = 28, .Pose = 1, .NextState = 13});
  // This puts the right edge at screen x 520, the top at screen y 200 and the player at screen x
  // 120.
  e.X = (int)(-Camera.X - e.Width + 520);
  e.Y = 200 - Camera.Y;
  SyncEnemyPos(slot);
  P.X = 120 - Camera.X;
  P.Facing = 1;
  e.Facing = 0;
  e.HistoryIndex = 0;
  e.SubCounter = 0;
  e.DeathMode = 2;
  SetEnemyReactions(slot, 1);
  GamePhase = 20;
}

static void BlastFirstFrame(int slot) {
  EnemySlot &e = EnemyTable[slot];
  StopEnemyAction(slot);
  // Only 11000, 11100, 11300 and 12120 reach this, so the default branch serves 12120.
  switch (e.TypeId) {
    case 11000:
      P.BossKeepControl = 0;
      e.DrawLayer = 14;
      break;
    case 11100:
      e.Pose = 0;
      e.DrawLayer = 14;
      break;
    case 11300:
      PlaySoundEffect(StageSound("dezev_cry.wav"), -1.0f, -1);
      ShakeFlag = 0;
      e.DrawLayer = 14;
      break;
    default:
      PlaySetVoice(slot, BossVoicesRuze, 7, 8);
      // The e12500 picture is reloaded here so that ChangeForm can later build the second form
      // from it.
      LoadGraphic("data/graphic/enemy/e12500.bmp", StagePicture("enemy/e12500.bmp"));
      e.Hidden = 0;
      break;
  }
  SetEnemyState(slot, 9);
  StopPlayerSlide();
}

static void BlastStep(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int type = e.TypeId;
  // These two bosses raise WhiteFlashC and change form when it fills; the others raise WhiteFlashA
  // only.
  bool secondWhite = type == 11300 || type == 12120;
  Explode(slot);
  bool changes = false;
  if (secondWhite) {
    bool below = WhiteFlashC < 1.0f;
    RaiseWhite(WhiteFlashC, 0.0075);
    // The change comes only on the frame the level first reaches 1. If the level was already full
    // when the blast began, no change happens.
    changes = below && WhiteFlashC >= 1.0f;
  } else {
    RaiseWhite(WhiteFlashA, 0.0075);
  }
  if (type == 11000) {
    int r = GetRandom(170);
    // As r grows, the first value rises while the second falls: r 0 gives (60, 146) and r 169
    // gives (229, 135).
    SpawnChildEnemy(slot, 11030, r + 60, 150 - (r + 60) / 15, 5);
  }
  if (type == 12120) {
    int y = e.Y + e.BoxTop + GetRandom(e.BoxBottom - e.BoxTop);
    int x = e.X + e.BoxLeft + GetRandom(e.BoxRight - e.BoxLeft);
    SpawnEffect(200, 1, x, y, 0);
    // The boss sinks one pixel every 4 frames while its sparks rise from inside its hit box.
    if (e.StateTimer % 4 == 0) e.Y++;
  }
  // The change of form comes after the frame's effect and sinking.
  if (changes) ChangeForm(slot);
}

static void BlastEnding(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9) {
    BlastFirstFrame(slot);
    return;
  }
  // The timer does not advance while the player is off the ground, so the whole sequence waits for
  // them.
  if (P.MoveMode != MoveModeGround) return;
  int type = e.TypeId;
  if (e.StateTimer == 50 && (type == 11000 || type == 11100)) FireEnemyShot(slot, 1099, 0, 0);
  if (e.StateTimer >= 50 && e.StateTimer < 230) BlastStep(slot);
  // A boss handed back by ChangeForm stops here, with no further timer steps.
  if (e.DeathMode == 2) return;
  if (e.StateTimer == 230) {
    ClearShots(1);
    FinishBossFight(slot);
    if (type == 11100) e.SubCounter = 0;
    // The 11300 boss is shown again and handed back in state 13, overriding the hidden state and
    // phase 100 that FinishBossFight just set.
    if (type == 11300) {
      e.Hidden = 0;
      e.DeathMode = 2;
      SetEnemyReactions(slot, 1);
      GamePhase = 20;
      e.State = 13;
    }
  }
  e.StateTimer++;
}

static void Ending11200(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9 && e.State != 13 && e.State != 411) {
    StopEnemyAction(slot);
    FireEnemyShot(slot, 1245, 158, 141);
    FireEnemyShot(slot, 1246, 81, 262);
    e.DrawLayer = 14;
    ShakeFlag = 0;
    SetEnemyState(slot, 9);
    SetEnemyPose(slot, 3, 1);
    PlaySetVoice(slot, BossVoicesZuva, 8, 9);
    BackgroundEventState = 9;
    StopPlayerSlide();
    return;
  }
  int t = e.StateTimer;
  if (e.State == 9) {
    // The offset jitters between 0 and 2 every two frames: t 0 and 1 give 0, t 2 and 3 give 2.
    if (t < 130) e.DrawOffsetY = (t / 2) % 2 == 0 ? 0 : 2;
    if (t == 130) {
      e.DrawOffsetY = 0;
      SetEnemyPose(slot, 3, 2);
      FireEnemyShot(slot, 1260, 139, 143);
      PlaySoundAtEnemy(StageSound("vadaror_dead.wav"), slot, -1.0f, -1);
    }
    if (t >= 260) {
      if (t == 260) SetEnemyTint(slot, 1, 1.0f, 1.0f, 1.0f);
      // Each channel falls by 0.01 per frame from 1 and is floored at 0, so the boss is dark 100
      // frames after t 260.
      for (float *f : {&e.TintR, &e.TintG, &e.TintB}) *f = *f - 0.01 < 0 ? 0 : (float)(*f - 0.01);
      RaiseWhite(WhiteFlashA, 0.0075);
      int cx = e.X + e.BoxLeft + (e.BoxRight - e.BoxLeft) / 2;
      int cy = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
      if (t % 8 == 0) PlaySoundAtEnemy(&SoundS003, slot, -1.0f, -1);
      if (t % 4 == 0) {
        // Bursts fall in a 128 by 160 area around the box centre, reaching further above it than
        // below.
        int x = cx - 64 + GetRandom(128);
        int y = cy - 112 + GetRandom(160);
        SpawnEffect(1, 25 + GetRandom(50), x, y, 0);
      }
    }
    // Returning here skips the timer step on the frame the state changes.
    if (t == 440) {
      ClearShots(1);
      SetEnemyState(slot, 13);
      SetEnemyBlend(slot, 1, 1, 1.0f);
      return;
    }
    e.StateTimer++;
    return;
  }
  if (e.State == 13) {
    // WhiteFlashA fades first; WhiteFlashC only fades once A is 0.
    if (WhiteFlashA > 0) WhiteFlashA = WhiteFlashA - 0.01 < 0 ? 0 : (float)(WhiteFlashA - 0.01);
    else if (WhiteFlashC > 0) WhiteFlashC = WhiteFlashC - 0.01 < 0 ? 0 : (float)(WhiteFlashC - 0.01);
    e.BlendParam = e.BlendParam - 0.01 < 0 ? 0 : (float)(e.BlendParam - 0.01);
    e.StateTimer++;
    if (e.StateTimer >= 160) {
      e.Hidden = 1;
      if (StoryMode == 1) {
        RequestTalk(1120);
        P.PlayerHold = 1;
      }
      // Here 411 is this ending's last stage: it waits for the talk, if any, and then ends the
      // stage.
      e.State = 411;
    }
    return;
  }
  if (GetPendingTalk() == -1) {
    // GamePhase 260 and PlayState 4 end the stage once no talk is pending.
    GamePhase = 260;
    P.PlayState = 4;
    P.BossEventActive = 0;
    P.ClearCounter = 0;
  } else {
    P.PlayerHold = 1;
  }
}

static void Ending11400(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // This ending stops only the sounds; shots and speed are left as they are.
  if (e.State != 9) {
    StopAllSounds(1);
    e.StateTimer = 0;
    e.HitFlash = 0;
    e.State = 9;
    StopPlayerSlide();
    return;
  }
  e.StateTimer++;
  // From the 50th counted frame on, each call finishes the fight again until the phase leaves
  // 98/99.
  if (e.StateTimer >= 50) {
    FinishBossFight(slot);
    PlaySoundEffect(StageSound("glass_b.wav"), -1.0f, -1);
    e.LingerCounter = 9;
  }
}

static void Ending11500(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9 && e.State != 13) {
    StopEnemyAction(slot);
    SetEnemyState(slot, 9);
    PlaySoundAtEnemy(&SoundDead, slot, -1.0f, -1);
    // The death rings come at once, and the boss is hidden in the same frame.
    SpawnDeathRings(slot, 0);
    e.Hidden = 1;
    SetPlayerUpsideDown(0, 1);
    StopPlayerSlide();
    return;
  }
  e.StateTimer++;
  if (e.State == 9) {
    if (e.StateTimer >= 60) {
      e.LingerCounter = 9;
      SetEnemyState(slot, 13);
    }
    return;
  }
  // At 0.004 per frame the white needs 250 frames to fill, while the tint falls by 0.003 per
  // frame.
  RaiseWhite(WhiteFlashA, 0.004);
  e.TintR = e.TintR - 0.003 < 0 ? 0 : (float)(e.TintR - 0.003);
  e.TintG = e.TintB = e.TintR;
  if (e.StateTimer >= 300) FinishBossFight(slot);
}

// Everything is done in one call: DeathMode 2 hands the boss to its behaviour at once.
static void Ending12500(int slot) {
  EnemySlot &e = EnemyTable[slot];
  StopEnemyAction(slot);
  SetEnemyPose(slot, 6, 1);
  PlaySetVoice(slot, BossVoicesRuze, 30, 32);
  // When a backdrop zoom is running and the state is not already 22, a full zoom picks state 22;
  // otherwise it picks 29.
  if (FinalBackdropZoom > 0 && FinalBackdropState != 22) FinalBackdropState = FinalBackdropZoom >= 1.0f ? 22 : 29;
  e.DeathMode = 2;
  SetEnemyReactions(slot, 1);
  GamePhase = 20;
  e.State = 9;
  StopPlayerSlide();
}

static void PlainEnding(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 9) {
    StopEnemyAction(slot);
    SetEnemyState(slot, 9);
    return;
  }
  PlainEnd(slot, 0);
}

void RunBossEnding(int slot) {
  // Slots outside the table are ignored; the slot's own RemoveInEventPhase is skipped too.
  if (slot < 0 || slot >= EnemyTableSize) return;
  int type = EnemyTable[slot].TypeId;
  if (const TalkingEnding *t = FindTalkingEnding(type)) {
    RunTalkingEnding(slot, *t);
  } else {
    switch (type) {
      case 10200: Ending10200(slot); break;
      case 10210: Ending10210(slot); break;
      case 10600: Ending10600(slot); break;
      case 10700: Ending10700(slot); break;
      case 11000:
      case 11100:
      case 11300:
      case 12120: BlastEnding(slot); break;
      case 11200: Ending11200(slot); break;
      case 11400: Ending11400(slot); break;
      case 11500: Ending11500(slot); break;
      case 12500: Ending12500(slot); break;
      default: PlainEnding(slot); break;
    }
  }
  // This runs after every ending frame, whichever branch ran.
  RemoveInEventPhase(slot);
}

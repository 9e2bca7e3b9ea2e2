// The lift boss (11100): a machine in a lift shaft that drops in, sets eight
// screws and falls through them in 32-pixel steps, sliding past each screw
// beside it, or lets crawling creatures (11130) loose; it rises out of the
// view and comes back at another column. Falling pillars (11110) stand in
// the shaft. At its pinch the shaft starts to move and the boss keeps it
// accelerating.
#include "boss/fortress_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the lift boss as a state machine called once a frame through UpdateLiftBoss: state 0 sets
// it up, after that LiftRuns hands each state to its handler and LiftDrivesTheShaft applies the
// shaft-wide effects. The drop and the slide share two globals: LiftBossFallSpeed, fixed when a
// drop starts, and LiftBossStepDistance, the progress through the current 32-pixel step. Each
// frame moves the boss at most the rest of a step, so it acts only on exact step boundaries.
// Screws are enemy shots of kind 1100 that the drop finds by box overlap; pillars and crawlers are
// separate small state machines on their own slots.
double LiftBossFallSpeed = 0;
double LiftBossStepDistance = 0;

static PlayerRecordData &P = PlayerRecord;

// The talk is due only in story mode while the intro flag is still set; state 400 clears the flag
// once the talk is over.
static bool LiftTalkDue() { return StoryMode == 1 && IntroTalkFlag == 1; }

static void ShaSound(int slot) { PlaySoundAtEnemy(StageSound("sha.wav"), slot, -1.0f, -1); }
// The step boundaries of the drop and the slide: centred.
static void StepShaSound() { PlaySoundEffect(StageSound("sha.wav"), -1.0f, -1); }

// Down at 4 pixels a frame until the bottom is 68 pixels into the view.
static void DescendIntoView(EnemySlot &e) { e.SpeedY = e.Y + 192 + Camera.Y <= 68 ? 4 : 0; }

static void SetUpLift(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11100.bmp"), .Width = 192, .Height = 192,
                    .Box = {48, 144, 40, 150}, .HitPoints = 28, .AttackPower = 8, .ReactionPresetA = 0, .NextState = 6,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e11100_d.bmp"), .Box2 = {75, 105, 80, 85},
                    .ReactionPresetB = 3});
  StartBossFightQuiet(slot, 1, 14, 1, 0.65, 1, 0);
  // The 192-pixel body starts wholly above the view, with its bottom on the view's top edge.
  e.Y = -Camera.Y - 192;
  SyncEnemyY(slot);
  e.BoxesUnmirrored = 1;
  e.SpriteUnmirrored = 1;
  GamePhase = 10;
  // HistoryIndex is reused as the frame counter that LiftDrivesTheShaft uses to fade the shake.
  e.HistoryIndex = 0;
  if (EventCounter == 0) FireEnemyShot(slot, 1110, 0, 0);
}

static void LiftEntrance(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  // Until the player stands on the ground, the entrance is frozen, timer included.
  if (P.MoveMode != MoveModeGround) return;
  int t = e.StateTimer;
  if (t == 0 && !LiftTalkDue()) PlayBgm(33, -1, -1.0f);
  if (t >= 140 && t <= 199) {
    if (t % 6 == 0) ShaSound(slot);
    e.Pose = 2;
    AnimateEnemyPingPong(slot, 4, 6, 0);
    DescendIntoView(e);
  }
  // At tick 200 it stops wherever the descent has left it; when a talk is due, state 400 waits for
  // that talk to finish.
  if (t == 200) {
    e.SpeedY = 0;
    if (LiftTalkDue()) RequestTalk(14);
    SetEnemyState(slot, 400);
    return;
  }
  // The entrance's timer counts in its first standing frame and in every
  // second one after it: standing frame k reads k / 2, so timer 0 (the
  // music) is read in the first alone.
  if (e.SubCounter % 2 == 0) e.StateTimer++;
  e.SubCounter++;
}

static void LiftHovers(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  e.Pose = 2;
  AnimateEnemyPingPong(slot, 4, 6, 0);
  DescendIntoView(e);
  // After 20 hovering frames it picks an attack: screws 70 times in 100, or 50 at the pinch,
  // otherwise creatures, which also lead on to screws.
  if (!CountStateFramesBeyond(slot, 20)) return;
  e.SpeedY = 0;
  SetEnemyState(slot, GetRandom(100) < (e.PinchReached ? 50 : 70) ? 4 : 7);
}

static void LiftReleasesCreatures(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  e.SpeedY = 0;
  // One crawler comes out at offset (96, 96), the body's centre, on each frame that the timer is
  // below 3, or below 5 at the pinch.
  if (e.StateTimer < (e.PinchReached ? 5 : 3)) SpawnChildEnemy(slot, 11130, 96, 96, 5);
  if (CountStateFrames(slot, 30)) SetEnemyState(slot, 4);
}

// A new number clashes with an earlier one when equal, or when both share
// the last digit and either lies in the middle column (tens digit 1).
static bool ScrewClashes(const int *drawn, int count, int v) {
  for (int j = 0; j < count; j++) {
    if (drawn[j] == v) return true;
    // Numbers 0-29 code a screw: the tens digit is the column (0-2) and the units digit the row
    // (0-9). For example, 13 clashes with both 3 and 23, but 3 and 23 do not clash with each
    // other.
    if (drawn[j] % 10 == v % 10 && (drawn[j] / 10 == 1 || v / 10 == 1)) return true;
  }
  return false;
}

static void LiftSetsScrews(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int drawn[8];
  for (int i = 0; i < 8; i++) {
    // The retry always finds a free number: a middle screw blocks 3 numbers and a side screw 2, so
    // seven earlier screws block at most 21 of the 30.
    int v = GetRandom(30);
    while (ScrewClashes(drawn, i, v)) v = GetRandom(30);
    drawn[i] = v;
  }
  for (int v : drawn)
    SpawnShot(slot, 1100, (int)((v / 10 + 1) * 128 - Camera.X), (v % 10) * 32 - Camera.Y + 16, 0, 5);
  SetEnemyState(slot, 12);
  e.SpeedY = 0;
  // The drop goes on until Airborne is back at 0, which sends the lift to its landed state 20.
  e.Airborne = 1;
}

// The first live screw whose box overlaps the rectangle, or -1.
static int FindScrewAt(int left, int top, int right, int bottom) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag != 0 || s.Kind != 1100) continue;
    if (TestRectsOverlap(left, top, right, bottom, s.X + s.BoxLeft, s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom))
      return i;
  }
  return -1;
}

// A faster drop animates faster: the frame delay is 10 - v / 2, so v = 8 gives 6 and v = 15
// truncates to 2.
static void AnimateFall(int slot) { AnimateEnemyPingPong(slot, 4, (int)(10 - LiftBossFallSpeed / 2), 0); }

static void LiftDrops(int slot) {  // state 18
  EnemySlot &e = EnemyTable[slot];
  double v = LiftBossFallSpeed;
  if (e.Airborne == 0) {
    SetEnemyState(slot, 20);
    return;
  }
  // The lift looks for screws only on an exact step boundary, checking a 16 × 16 box 16-32 pixels
  // to the left of its centre first, then the matching box on the right. It slides toward
  // whichever side holds a screw.
  if (LiftBossStepDistance == 32) {
    StepShaSound();
    LiftBossStepDistance = 0;
    int cx = e.X + 96, cy = e.Y + 96;
    bool found = true;
    if (FindScrewAt(cx - 32, cy - 8, cx - 16, cy + 8) >= 0) e.SpeedX = -v;
    else if (FindScrewAt(cx + 16, cy - 8, cx + 32, cy + 8) >= 0) e.SpeedX = v;
    else found = false;
    if (found) {
      e.SpeedY = 0;
      e.SubCounter = 0;
      SetEnemyState(slot, 19);
    }
  }
  e.SpeedY = v;
  // The last move of a step is clamped to what is left of it, which keeps the boundaries exact.
  // With v = 10 the distance runs 10, 20, 30, then a 2-pixel move reaches 32, and the next frame
  // starts a new step.
  if (LiftBossStepDistance + v > 32) {
    e.SpeedY = 32 - LiftBossStepDistance;
    LiftBossStepDistance = 32;
  } else {
    LiftBossStepDistance += v;
  }
  AnimateFall(slot);
  e.StateTimer++;
}

static void LiftSlides(int slot) {  // state 19
  EnemySlot &e = EnemyTable[slot];
  double v = LiftBossFallSpeed;
  e.SpeedY = 0;
  if (LiftBossStepDistance == 32) {
    StepShaSound();
    // After the clamped move the slide keeps its direction but goes back to full speed.
    e.SpeedX = e.SpeedX > 0 ? v : -v;
    e.SubCounter++;
    LiftBossStepDistance = 0;
  }
  // The slide ends on its fourth boundary, after four 32-pixel steps (128 pixels), which is the
  // spacing between screw columns.
  if (e.SubCounter > 3) {
    e.SpeedX = 0;
    e.SpeedY = v;
    LiftBossStepDistance = 2 * v;
    SetEnemyState(slot, 18);
    return;
  }
  if (LiftBossStepDistance + v > 32) {
    double rest = 32 - LiftBossStepDistance;
    e.SpeedX = e.SpeedX > 0 ? rest : -rest;
    LiftBossStepDistance = 32;
  } else {
    LiftBossStepDistance += v;
  }
  AnimateFall(slot);
  e.StateTimer++;
}

static void LiftRuns(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 6: LiftEntrance(slot); break;
    case 400:
      // Nothing happens while a talk is pending. If the talk was due, the music starts only now,
      // because the entrance held it back.
      if (GetPendingTalk() != -1) break;
      if (LiftTalkDue()) {
        PlayBgm(33, -1, -1.0f);
        IntroTalkFlag = 0;
      }
      GamePhase = 30;
      SetEnemyState(slot, 1);
      break;
    case 1: LiftHovers(slot); break;
    case 7: LiftReleasesCreatures(slot); break;
    case 4: LiftSetsScrews(slot); break;
    case 12:
      if (CountStateFrames(slot, 40)) {
        SetEnemyState(slot, 18);
        // The speed rises as hit points fall, at 15 - HP / 4: 28 HP gives 8 pixels a frame, 8 HP
        // gives 13. The step distance starts at v so that this frame's move counts.
        double v = 7 - e.HitPoints * 0.25 + 8;
        LiftBossFallSpeed = v;
        e.SpeedY = v;
        LiftBossStepDistance = v;
      }
      break;
    case 18: LiftDrops(slot); break;
    case 19: LiftSlides(slot); break;
    case 20:
      // After landing the lift changes pose at frame 46 and starts rising at frame 50.
      if (e.StateTimer == 46) e.Pose = 1;
      if (CountStateFrames(slot, 50)) {
        SetEnemyState(slot, 5);
        e.Pose = 0;
      }
      break;
    case 5:
      SetEnemyReactionsB(slot, 0);
      e.SpeedY = -8;
      AnimateEnemyPingPong(slot, 4, 6, 0);
      // It rises 8 pixels a frame until its bottom is above the view's top edge, then spends 50
      // frames out of sight.
      if (e.Y + 192 + Camera.Y < 0) {
        SetEnemyState(slot, 10);
        SetEnemyReactions(slot, 1);
        SetEnemyReactionsB(slot, 1);
      } else {
        e.StateTimer++;
      }
      break;
    case 10:
      if (CountStateFrames(slot, 50)) SetEnemyState(slot, 3);
      break;
    case 3:
      // It comes back above the view at one of four columns 128 apart (view x 32, 160, 288 or
      // 416), then hovers down again.
      e.X = (int)(GetRandom(4) * 128 - Camera.X + 32);
      e.Y = -Camera.Y - 192;
      SyncEnemyPos(slot);
      e.SpeedX = e.SpeedY = 0;
      SetEnemyState(slot, 1);
      SetEnemyReactions(slot, 0);
      SetEnemyReactionsB(slot, 3);
      break;
    default: break;  // 8: the player was defeated
  }
}

// The shaft: map collision inside the view only, the lift's acceleration,
// the fading shake and the lift's loop sound.
static void LiftDrivesTheShaft(EnemySlot &e) {
  // Map collision (Carried) is on only once the box top is below the view's top edge, so above the
  // view the lift passes through the map.
  e.Carried = e.Y + e.BoxTop > -Camera.Y ? 1 : 0;
  if (ShaftScrollOn == 1) {
    // While the shaft scrolls, its speed falls 0.3 a frame down to a floor of -36, which takes 120
    // frames from rest.
    ShaftScrollSpeed -= 0.3;
    if (ShaftScrollSpeed < -36) ShaftScrollSpeed = -36;
  }
  if (ShakeFlag == 1 && ShakeAmplitude > 1) {
    // The amplitude drops one step every fourth counted frame and stops at 1.
    if (e.HistoryIndex % 4 == 0) ShakeAmplitude--;
    e.HistoryIndex++;
  }
  if (ElevatorState > 0) {
    ElevatorState++;
    // Any positive ElevatorState counts up; once past 40 the loop sound starts, and -1 stops the
    // count so the sound starts only once.
    if (ElevatorState > 40) {
      PlaySoundEffectLoop(StageSound("eleveter_loop.wav"), -1.0f, -1);
      ElevatorState = -1;
    }
  }
}

void UpdateLiftBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The fight status is checked only while hovering. The pinch latches as soon as hit points reach
  // PinchHitPoints.
  if (e.State == 1) CheckBossFightStatus(slot);
  if (e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
  if (e.State == 0) {
    SetUpLift(slot);
    return;
  }
  LiftRuns(slot);
  LiftDrivesTheShaft(e);
}

// ==== 11110: a falling pillar ================================================================

void UpdateFallingPillar(int slot, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11110.bmp"), .Width = 32, .Height = 448,
                      .Box = {14, 18, 0, 416}, .NextState = 3, .DrawFlashSheet = 1});
    e.DrawLayer = 10;
    e.NoDespawn = 1;
    e.MovesInWorldStop = 1;
    // The pillar is raised by 416 plus its view x, so the further right it stands, the higher it
    // starts; at view x 100 it starts 516 pixels up.
    e.Y -= 416 + e.X + (int)Camera.X;
    SyncEnemyY(slot);
  } else if (e.State == 3) {
    // The pillar hangs until the player stands on the ground, then falls with gravity 0.65 up to a
    // top speed of 18.
    if (P.MoveMode == MoveModeGround) e.State = 5;
  } else if (e.State == 5) {
    e.SpeedY += 0.65;
    if (e.SpeedY > 18) e.SpeedY = 18;
    // It lands when its box bottom would pass view y 400: it snaps there, plays the sound, throws
    // 3 or 4 effects and starts a 15-frame shake.
    if (e.Y + e.BoxBottom + e.SpeedY + Camera.Y >= 400) {
      e.SpeedY = 0;
      e.Y = 400 - e.BoxBottom - Camera.Y;
      SyncEnemyY(slot);
      PlaySoundAtEnemy(StageSound("fall_stick.wav"), slot, -1.0f, -1);
      int count = 3 + GetRandom(2);
      SpawnEffect(81, count, e.X + e.Width / 2, e.Y + e.BoxBottom + 16, 0);
      SetEnemyState(slot, 1);
      ShakeTimer = 15;
      ShakeAmplitude = 1;
    }
  }
  // The shake offsets affect drawing only: the vertical one always applies, the horizontal one
  // only after landing.
  e.DrawOffsetY = shakeY;
  if (e.State == 1) e.DrawOffsetX = shakeX;
}

// ==== 11130: a crawling creature ================================================================

void UpdateCrawler(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0:
      SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e490b.bmp"), .Width = 64, .Height = 64,
                        .Box = {16, 48, 16, 47}, .Carried = 1, .Flying = 0, .AttackPower = 3, .ReactionPresetA = 7});
      // Moving 32 pixels left centres the 64-pixel body on the spawn point. The crawler then hops
      // up with a random facing and a speed of 0 to 5.9.
      e.X -= 32;
      SyncEnemyX(slot);
      e.SpeedY = -4;
      e.Facing = GetRandom(2);
      SetEnemySpeedX(slot, GetRandom(60) / 10.0);
      e.Airborne = 1;
      e.DrawLayer = 14;
      e.MovesInWorldStop = 1;
      break;
    case 1:
      // It stops where it lands, waits 20 frames, turns to the player and crawls at 4.5, climbing
      // walls.
      if (e.Airborne == 0) {
        SetEnemyState(slot, 7);
        e.SpeedX = 0;
      }
      break;
    case 7:
      if (CountStateFrames(slot, 20)) {
        SetEnemyState(slot, 2);
        FacePlayer(slot);
      }
      break;
    case 2:
      e.WallClimber = 1;
      AnimateEnemyPingPong(slot, 2, 8, 0);
      SetEnemySpeedX(slot, 4.5);
      e.Pose = e.Counter;
      break;
    default: break;
  }
}

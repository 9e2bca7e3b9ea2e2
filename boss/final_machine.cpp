// The final machine: the figure (12100) waits behind a curtain (12200),
// talks, rises and whites the screen out; the curtain comes down in strips
// and the machine's first stage (12110) fights with its beam emitter
// (12111). At 0 hit points the first stage breaks into the second stage
// (12120) with a sliding solid arm (12130) and four attached pieces
// (12140-12170). When the second stage falls, the common defeat turns its
// slot into the figure, which rises out of the view and clears the stage.
#include <initializer_list>

#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/stage_bosses.h"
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
#include "shots/shot_library.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// UpdateFirstStage adds one to it on each frame the player's life is below 1, unless the stage is
// parked in state 22. Taunt only runs on the frame it equals 80. The count keeps rising after
// that, so the taunt plays once per death.
int FinalDeathFramesA = 0;
int FinalDeathFramesB = 0;

static PlayerRecordData &P = PlayerRecord;

// Voice file n of the ruze set at the slot.
static void Voice(int slot, int file) { PlayEnemyVoice(slot, BossVoiceOfFile(12100, file), -1.0f, -1); }

// The taunt once the player has lain beaten for 80 frames.
static void Taunt(int slot) {
  // Whatever VoiceMute held before, it is cleared only around the voice call and left at 1
  // afterwards. Voice group 20 is stopped first, and the taunt is file 5 or 6 of the set.
  EnemySlot &e = EnemyTable[slot];
  e.VoiceMute = 0;
  StopVoiceGroup(20);
  Voice(slot, 5 + GetRandom(2));
  e.VoiceMute = 1;
}

// Turns a slot's world position into view coordinates by adding the camera offset. PlaceAtView
// below does the reverse by subtracting it.
static int ViewX(const EnemySlot &e) { return (int)(e.X + Camera.X); }
static int ViewY(const EnemySlot &e) { return e.Y + Camera.Y; }

// Example: with Camera.X -320, view x 480 gives e.X 800. SyncEnemyPos follows here, as after every
// direct write of X or Y in this file.
static void PlaceAtView(int slot, int x, int y) {
  EnemySlot &e = EnemyTable[slot];
  e.X = (int)(x - Camera.X);
  e.Y = y - Camera.Y;
  SyncEnemyPos(slot);
}

// The slot's parent when it is a slot of the table, else null.
static EnemySlot *ParentOf(const EnemySlot &e) { return IsEnemyIndex(e.Parent) ? &EnemyTable[e.Parent] : nullptr; }

// A point of the first stage's box where its stones fly: x across the box,
// y 220..369 below its top (the 150 draw first).
static void SpawnStone(int slot, int kind) {
  EnemySlot &e = EnemyTable[slot];
  int dy = GetRandom(150);
  // For the first stage's box {40, 308, ...} the width is 268, so stones start between X+40 and
  // X+307.
  int dx = GetRandom(e.BoxRight - e.BoxLeft);
  SpawnEffect(kind, 1, e.X + e.BoxLeft + dx, e.Y + 220 + dy, 0);
}

// ==== 12100: the figure ===================================================================

static void SetUpFigure(int slot) {
  // The figure spawns the curtain as its child and resets LingerCounter to 0. The curtain reads
  // that field and falls only once it becomes 5 (see FigureRises).
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12000.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .NextState = 36});
  StartBossFightQuiet(slot, 0, -1, 0, 0.65, 1, 0);
  GamePhase = 10;
  e.DrawLayer = 14;
  SpawnChildEnemy(slot, 12200, 0, 0, 5);
  Darkness = 0.5f;
  e.LingerCounter = 0;
  FadeOutSound(-1, 0.02f);
}

// The timer is counted by hand here, so each of the checks at 30, 50 and 90 matches on exactly one
// frame. LingerCounter 5 at frame 50 is the curtain's cue to fall. After 90 frames the figure
// stops and goes to state 1.
static void FigureRises(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  e.SpeedY = -1.5;
  AnimateEnemyLoop(slot, 2, 4, 0);
  if (e.StateTimer == 30) {
    PlaySoundEffect(StageSound("ruze_light.wav"), -1.0f, -1);
    SpawnEffect(41, 1, e.Width / 2, e.Height / 2, slot);
  }
  if (e.StateTimer == 50) e.LingerCounter = 5;
  e.StateTimer++;
  if (e.StateTimer >= 90) {
    SetEnemyState(slot, 1);
    e.SpeedY = 0;
  }
}

// This state lasts one frame. It spawns the first stage, hides the figure and moves it to view
// point (480, 224). With Width and Height 96, the figure's corner lands at (432, 176).
static void FigureCallsTheMachine(int slot) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  SpawnChildEnemy(slot, 12110, 0, 0, 5);
  Darkness = 0;
  e.Hidden = 1;
  SetEnemyState(slot, 9);
  PlaceAtView(slot, 480 - e.Width / 2, 224 - e.Height / 2);
}

// States run 0, 36, 6, 400, 5, 1, 2, 22, 9 and then 13, each step made only by the case that
// precedes it.
static void UpdateFigure(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpFigure(slot); break;
    case 36:
      // The timer stands still until the player is on the ground. Once it is, the player faces
      // right for the 10 frames the count takes.
      if (P.MoveMode != MoveModeGround) break;
      e.StateTimer++;
      P.Facing = 1;
      if (e.StateTimer >= 10) SetEnemyState(slot, 6);
      break;
    case 6:
      // Clearing IntroTalkFlag keeps the request to one time while the flag stays 0.
      if (StoryMode == 1 && IntroTalkFlag == 1) {
        RequestTalk(16);
        IntroTalkFlag = 0;
      }
      SetEnemyState(slot, 400);
      break;
    case 400:
      // Blinks: frame 1 shows while timer % 150 is 141 to 149, so 9 frames in each 150.
      e.Frame = e.StateTimer % 150 > 140 ? 1 : 0;
      e.StateTimer++;
      // While a talk is pending, the player is held on every frame. The rise, pose and music start
      // only on the first frame with no pending talk.
      if (GetPendingTalk() != -1) {
        P.PlayerHold = 1;
        break;
      }
      SetEnemyState(slot, 5);
      SetEnemyPose(slot, 3, 0);
      PlayBgm(34, -1, -1.0f);
      break;
    case 5: FigureRises(slot); break;
    case 1:
      e.StateTimer++;
      if (e.StateTimer >= 20) SetEnemyState(slot, 2);
      break;
    case 2:
      // WhiteFlashC rises by 0.01 a frame, so a rise from 0 takes about 100 frames. It is clamped
      // to exactly 1.0 before the figure calls the machine.
      WhiteFlashC += 0.01;
      if (WhiteFlashC >= 1.0f) {
        WhiteFlashC = 1.0f;
        SetEnemyState(slot, 22);
      }
      break;
    case 22: FigureCallsTheMachine(slot); break;
    case 9:
      // Falling by 0.02 a frame takes about 50 frames from 1.0. Reaching 0 ends the figure's part
      // as the boss (BossFlag 0) and leaves it resting in 13.
      WhiteFlashC -= 0.02;
      if (WhiteFlashC <= 0) {
        WhiteFlashC = 0;
        SetEnemyState(slot, 13);
        e.BossFlag = 0;
      }
      break;
    default: break;  // 13: the figure rests
  }
}

// ==== 12200: the curtain =================================================================

static void CurtainFalls(int slot) {  // state 5
  // On every 4th frame the 400-high curtain loses 16 pixels, so it is gone after 25 steps, or 100
  // frames. Each step drops two staggered rows of 40 dust effects along the new bottom edge. The
  // dust is owned by the figure.
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  if (e.StateTimer % 4 != 0) return;
  e.Height -= 16;
  PlaySoundEffect(StageSound("sha.wav"), -1.0f, -1);
  for (int o = 0; o <= 624; o += 16) {
    SpawnEffect(42, 1, e.X + o + 8, e.Y + e.Height - 4 + GetRandom(8), e.Parent);
    SpawnEffect(42, 1, e.X + o, e.Y + e.Height - 8 + GetRandom(8), e.Parent);
  }
  // Height can reach 0 or less here. Hiding the slot then stops it from drawing with no size left.
  if (e.Height < 1) e.Hidden = 1;
  if (WhiteFlashC > 0.5f) {
    for (int i = 0; i < 100; i++) {
      int down = GetRandom(480);
      int across = GetRandom(640);
      // y is view height -32 minus 0 to 479, so all 100 bits start above the top of the view. x is
      // a view x from 0 to 639, turned into a world x.
      SpawnEffect(42, 1, (int)(across - Camera.X), -Camera.Y - down - 32, -1);
    }
    MarkEnemyForRemoval(slot);
  }
}

static void UpdateCurtain(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0:
      SetupEnemy(slot, {.FrameGraphic = StagePicture("effect/carten.bmp"), .Width = 640, .Height = 400});
      e.NoDespawn = 1;
      e.MovesInWorldStop = 1;
      e.DrawLayer = 11;
      // Covers the view from its top-left corner with the 640x400 sheet.
      PlaceAtView(slot, 0, 0);
      break;
    case 1: {
      const EnemySlot *figure = ParentOf(e);
      // With no figure slot, the curtain waits in state 1 for good.
      if (figure != nullptr && figure->LingerCounter == 5) SetEnemyState(slot, 5);
      break;
    }
    case 5: CurtainFalls(slot); break;
    default: break;
  }
}

// ==== 12110: the machine's first stage ===================================================

static void SetUpFirstStage(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12110.bmp"), .Width = 352, .Height = 404,
                    .Box = {40, 308, 56, 327}, .HitPoints = 28, .AttackPower = 6, .ReactionPresetA = 10, .NextState = 6,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e12110_d.bmp"), .Box2 = {40, 174, 56, 327},
                    .ReactionPresetB = 3});
  StartBossFightQuiet(slot, 0, -1, 0, 0.65, 1, 0);
  PlaceAtView(slot, 336, -32);
  // The stage is placed at view (336, -32). SecondStageIntro later lowers the second stage from a
  // start like this.
  e.DeathMode = 2;
  e.DrawLayer = 12;
  e.SpriteUnmirrored = 1;
  e.BoxesUnmirrored = 1;
  BossVoicePick = GetRandom(2);
  GamePhase = 10;
  FinalDeathFramesA = 0;
  // The player is held from set-up on.
  P.PlayerHold = 1;
  BossVoicePick = GetRandom(2);  // the second draw is the one kept
}

// At 0 hit points the first stage gives way to the second: stones, the
// second stage spawned in its place, smoke, and the broken first stage
// parked hidden beyond the view's right edge.
static void FirstStageBreaks(int slot) {
  // The stones, the second stage and the smoke are spawned before X moves, so they take the first
  // stage's place. The smoke is 10 puffs of 25 to 74 particles each. HistoryY[0] keeps the second
  // stage's slot. The emitter copies it from there, and SecondStageHitPoints reads it.
  EnemySlot &e = EnemyTable[slot];
  for (int i = 0; i < 10; i++) SpawnStone(slot, 201);
  e.Facing = 0;
  e.HistoryY[0] = (int16_t)SpawnChildEnemy(slot, 12120, 0, 0, 5);
  e.Hidden = 1;
  for (int i = 0; i < 10; i++) {
    int dy = GetRandom(220);
    int dx = GetRandom(100);
    int count = 25 + GetRandom(50);
    SpawnEffect(1, count, e.X + 50 + dx, e.Y + 100 + dy, 0);
  }
  // State 22 is the mark that FirstStageBroken looks for. The parked stage is skipped by the
  // break, death and bobbing code in UpdateFirstStage.
  e.X = (int)(640 - Camera.X);
  SyncEnemyX(slot);
  SetEnemyState(slot, 22);
  SetEnemyReactions(slot, 1);
  SetEnemyReactionsB(slot, 1);
}

static void FirstStageIntro(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  // Pick 0 gives voice file 1 at timer 30. Pick 1 gives file 2 at timer 0. At 80 the emitter is
  // spawned at (112, 202) within the 352x404 stage, which centres its 128 width.
  int d = BossVoicePick == 0 ? 50 : 80;
  if (e.StateTimer == 80 - d) {
    StopAllSounds(0);
    Voice(slot, 1 + BossVoicePick);
  }
  e.StateTimer++;
  if (e.StateTimer >= 80) {
    GamePhase = 30;
    SetEnemyState(slot, 1);
    SpawnChildEnemy(slot, 12111, e.Width / 2 - 64, e.Height / 2, 5);
  }
}

static void FirstStageFights(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  // The facing flips every 150 frames, and SetEnemySpeedX reapplies 0.75 each frame, so the stage
  // sways left and right. A shot of type 2110 leaves from (32, 280) every 60 frames.
  if (e.StateTimer % 150 == 0) FlipEnemyFacing(slot);
  SetEnemySpeedX(slot, 0.75);
  if (e.StateTimer % 60 == 0) {
    PlaySoundEffect(&SoundS003, -1.0f, -1);
    FireEnemyShotDir(slot, 2110, 32, 280, 0);
  }
  // While the hit flash runs (1 to 19), stones fly on every other frame.
  if (e.HitFlash >= 1 && e.HitFlash <= 19 && e.StateTimer % 2 == 0) SpawnStone(slot, 200);
}

static void UpdateFirstStage(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // This is checked before the state switch. States 0 (not yet set up), 8 (player beaten) and 22
  // (already broken) never break.
  if (e.HitPoints <= 0 && e.State != 0 && e.State != 8 && e.State != 22) FirstStageBreaks(slot);
  // State 8 is entered only once, with speed and hit flash cleared. The parked stage in 22 is left
  // out, so it neither counts death frames nor freezes.
  if (P.Life < 1 && e.State != 22) {
    FinalDeathFramesA++;
    if (e.State != 8) {
      SetEnemyState(slot, 8);
      e.SpeedX = 0;
      e.HitFlash = 0;
    }
  }
  switch (e.State) {
    // Returning here skips the bobbing and particles on the set-up frame.
    case 0: SetUpFirstStage(slot); return;
    case 6: FirstStageIntro(slot); break;
    case 1: FirstStageFights(slot); break;
    default: break;
  }
  if (e.State == 22) return;
  // Tested on even SubCounter frames with a 10% chance, so about one frame in 20 spawns effect
  // 202.
  if (e.SubCounter % 2 == 0 && GetRandom(100) < 10) {
    int param = GetRandom(8) + 10 * slot;
    SpawnEffect(202, 1, 0, 0, param);
  }
  // Moves 0.125 down for 80 frames, then 0.125 up for 80, a 160-frame bob with no net drift.
  e.SpeedY = e.SubCounter % 160 < 80 ? 0.125 : -0.125;
  e.SubCounter++;
  if (FinalDeathFramesA == 80) Taunt(slot);
}

// ==== 12111: the beam emitter ============================================================
// Its HitPoints is its stage: 1 with the first stage, 2 with the second.

static bool FirstStageBroken(const EnemySlot &e) {
  const EnemySlot *machine = ParentOf(e);
  return machine != nullptr && machine->State == 22;
}

// Levels the emitter's centre with the first beam ring's; a ring index
// outside the effect table (none was free) leaves the y as it is.
static void LevelWithBeamRing(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int ring = e.HistoryX[0];
  if (ring < 0 || ring >= EffectTableSize) return;
  const EffectSlot &r = EffectTable[ring];
  e.Y = r.Y + r.Height / 2 - e.Height / 2;
  SyncEnemyY(slot);
}

static void SetUpEmitter(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.Width = 128, .Height = 16, .NextState = 3});
  int x = e.X + e.Width / 2;
  int y = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2;
  // HistoryX[0] and [1] keep the effect slots of the two beam rings. One ring is owned by the
  // emitter and the other is given -1 - slot. LevelWithBeamRing reads the first.
  e.HistoryX[0] = (int16_t)SpawnEffect(44, 1, x, y, slot);
  e.HistoryX[1] = (int16_t)SpawnEffect(44, 1, x, y, -1 - slot);
  e.LingerCounter = 0;
  e.NoDespawn = 1;
  e.Hidden = 1;
}

static void EmitterFollows(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  int stage = e.HitPoints;
  // On the frame the first stage is found parked, the emitter takes over the second stage's slot
  // and becomes stage 2. It records its centre x in HistoryIndex so that EmitterGrows can widen it
  // about that point. e.Parent is valid here because FirstStageBroken found it.
  if (stage == 1 && FirstStageBroken(e)) {
    e.HistoryY[0] = EnemyTable[e.Parent].HistoryY[0];
    e.HitPoints = 2;
    SetEnemyState(slot, 22);
    e.SpeedX = 0;
    e.HistoryIndex = (int16_t)(e.X + e.Width / 2);
    return;
  }
  // Every 40 frames it turns to the player, moving at 1 (stage 1) or 2 (stage 2). It follows for
  // (3 - stage) * 100 frames: 200 in stage 1, 100 in stage 2.
  if (e.StateTimer % 40 == 0) {
    FacePlayer(slot);
    SetEnemySpeedX(slot, stage);
  }
  e.StateTimer++;
  if (e.StateTimer >= (3 - stage) * 100) {
    SetEnemyState(slot, 2);
    e.SpeedX = 0;
    const EnemySlot *machine = ParentOf(e);
    // The voice (file 9, 10 or 11) plays through the boss slot, not the emitter. It plays only
    // while the first stage is in its fight state.
    if (machine != nullptr && machine->State == 1 && IsBossPresent()) Voice(BossSlotIndex, 9 + GetRandom(3));
  }
}

static void EmitterAims(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  // LingerCounter holds 11 only on this state's first frame and 1 after. It is a one-frame code,
  // like the 5, 10 and 22 set elsewhere in the emitter.
  e.LingerCounter = e.StateTimer == 0 ? 11 : 1;
  // Setting the timer to 40 ends aiming at once if the first stage broke, so the emitter moves on
  // to firing.
  if (e.HitPoints == 1 && FirstStageBroken(e)) e.StateTimer = 40;
  if (e.StateTimer >= 40) {
    SetEnemyState(slot, 1);
    return;
  }
  e.StateTimer++;
}

static void EmitterFires(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // t is read before the jump to 59 below. On a jump frame, the 59 test that follows still sees
  // 59, so LingerCounter 10 and the 40-frame cool-down run as usual.
  int t = e.StateTimer;
  if (t == 0) PlaySoundAtEnemy(StageSound("lightning.wav"), slot, -1.0f, -1);
  if (t < 60) {
    // Stage 1 fires at t 0, 8, ..., 56, which is 8 shots. Stage 2 fires at t 0, 6, ..., 54, which
    // is 10 shots. The state ends when the timer reaches 99.
    if (e.HitPoints == 1) {
      if (FirstStageBroken(e)) e.StateTimer = 59;
      else if (t % 8 == 0) FireEnemyShot(slot, 2100, e.Width / 2, 0);
    } else if (t % 6 == 0) {
      FireEnemyShot(slot, 2100, e.Width / 2, 0);
    }
  }
  if (e.StateTimer == 59) e.LingerCounter = 10;
  if (e.StateTimer == 60) e.LingerCounter = 1;
  e.StateTimer++;
  if (e.StateTimer >= 99) SetEnemyState(slot, 5);
}

static void EmitterGrows(int slot) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  e.LingerCounter = e.StateTimer == 0 ? 22 : 1;
  e.StateTimer++;
  // The width grows one pixel a frame from 128 to 160, 32 frames, kept centred on the x saved in
  // HistoryIndex.
  if (e.Width < 160) e.Width++;
  e.X = e.HistoryIndex - e.Width / 2;
  SyncEnemyX(slot);
  // Following starts again only once the boss event is over, even after full width.
  if (e.Width >= 160 && P.BossEventActive == 0) {
    SetEnemyState(slot, 5);
    LevelWithBeamRing(slot);
  }
}

// The second stage's hit points; a stage slot outside the table counts as
// fallen.
static int SecondStageHitPoints(const EnemySlot &e) {
  int stage = e.HistoryY[0];
  return IsEnemyIndex(stage) ? EnemyTable[stage].HitPoints : 0;
}

static void UpdateEmitter(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpEmitter(slot);
    return;
  }
  if (P.Life < 1 && e.State != 8) {
    e.SpeedX = e.SpeedY = 0;
    SetEnemyState(slot, 8);
  }
  switch (e.State) {
    case 3:
      // LingerCounter is 5 on frame 150 and back to 1 on 151. At 200 the emitter levels with its
      // ring and starts following; it breaks before the count, so the timer stops at 200.
      if (e.StateTimer == 150) e.LingerCounter = 5;
      if (e.StateTimer == 151) e.LingerCounter = 1;
      if (e.StateTimer == 200) {
        LevelWithBeamRing(slot);
        SetEnemyState(slot, 5);
        break;
      }
      e.StateTimer++;
      break;
    case 5: EmitterFollows(slot); break;
    case 2: EmitterAims(slot); break;
    case 1: EmitterFires(slot); break;
    case 22: EmitterGrows(slot); break;
    default: break;
  }
  // Only a stage-2 emitter is removed here, when the second stage falls or its recorded slot is
  // not in the table. A stage-1 emitter is never removed by this line.
  if (e.HitPoints == 2 && SecondStageHitPoints(e) < 1) MarkEnemyForRemoval(slot);
}

// ==== 12120: the machine's second stage and the figure's farewell ========================

static void SetUpSecondStage(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12120.bmp"), .Width = 352, .Height = 352,
                    .Box = {69, 317, 40, 296}, .HitPoints = 28, .AttackPower = 6, .ReactionPresetA = 10, .NextState = 6,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e12120_d.bmp"), .Box2 = {69, 193, 40, 218},
                    .ReactionPresetB = 3});
  SetEnemyBlend(slot, 1, 1, 1.0f);
  StartBossFightQuiet(slot, 1, 28, 0, 0.65, 1, 0);
  // The second stage starts with PinchReached already set.
  e.PinchReached = 1;
  e.DrawLayer = 12;
  e.SpriteUnmirrored = 1;
  e.BoxesUnmirrored = 1;
  SpawnChildEnemy(slot, 12130, 0, 0, 5);
  // The arm and the four pieces are children of this slot. Each finds it through ParentOf, and the
  // pieces are removed when it is gone.
  for (int type : {12140, 12150, 12160, 12170}) SpawnChildEnemy(slot, type, 0, 0, 4);
  e.LingerCounter = 0;
  e.Facing = 1;
  BossVoicePick = GetRandom(2);
  GamePhase = 10;
  FinalDeathFramesB = 0;
  e.SubCounter = 0;
}

static void SecondStageIntro(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  int d = BossVoicePick == 0 ? 50 : 80;
  if (e.StateTimer == 80 - d) Voice(slot, 3 + BossVoicePick);
  // Speed is chosen once, on frame 0, to cover the gap to view y 30 in 79 frames. Example: from
  // view y -32 it is 62 / 79, about 0.785 down. A start at or below 30 stops at once on the next
  // line.
  if (e.StateTimer == 0) e.SpeedY = (30 - ViewY(e)) / 79.0;
  if (ViewY(e) >= 30) e.SpeedY = 0;
  e.StateTimer++;
  if (e.StateTimer >= 80) {
    e.SpeedY = 0;
    GamePhase = 30;
    SetEnemyState(slot, 1);
    e.HistoryIndex = 0;
  }
}

static void SecondStageFights(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // With HistoryIndex 0 it moves right (Facing 1 from set-up) until its view x passes 336. It then
  // faces left, restarts SubCounter and flips every 150 frames.
  if (e.HistoryIndex == 0) {
    if (ViewX(e) > 336) {
      e.HistoryIndex = 1;
      e.SubCounter = 0;
      e.Facing = 0;
    }
  } else {
    e.SubCounter++;
    if (e.SubCounter % 150 == 0) FlipEnemyFacing(slot);
  }
  SetEnemySpeedX(slot, 1);
  if (e.StateTimer % 50 == 0) {  // the timer as read: the first volley in the state's first frame
    PlaySoundEffect(&SoundS003, -1.0f, -1);
    FireEnemyShotDir(slot, 2111, 50, 200, 0);
  }
  e.StateTimer++;
}

// The figure, set up in the second stage's slot by the common defeat,
// bobs, fades the white, says farewell and flies out of the view.
static void FigureLeaves(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // States 13 to 15 bob 0.25 each way for 40 frames. State 16 is left out so that its upward speed
  // can build.
  if (e.State >= 13 && e.State <= 15) e.SpeedY = e.SubCounter % 80 < 40 ? 0.25 : -0.25;
  e.Frame = CalcLoopFrame(4, 8, e.SubCounter);
  e.SubCounter++;
  switch (e.State) {
    case 13:
      // A sound plays on each HistoryIndex that is a multiple of 8. State 14 follows once the
      // count passes 39.
      if (e.HistoryIndex % 8 == 0) PlaySoundEffect(&SoundS003, -1.0f, -1);
      e.HistoryIndex++;
      if (e.HistoryIndex > 39) SetEnemyState(slot, 14);
      break;
    case 14:
      WhiteFlashC -= 0.01;
      if (WhiteFlashC < 0) {
        WhiteFlashC = 0;
        SetEnemyState(slot, 15);
        RequestTalk(1160);
      }
      break;
    case 15:
      if (GetPendingTalk() != -1) {
        P.PlayerHold = 1;
        break;
      }
      SetEnemyState(slot, 16);
      break;
    case 16:
      // SpeedY drops 0.2 a frame, capped at -10. Once the figure's bottom edge is above the view,
      // the stage-clear values are set and the slot rests in 305.
      e.SpeedY -= 0.2;
      if (e.SpeedY < -10) e.SpeedY = -10;
      if (ViewY(e) + e.Height < 0) {
        e.Hidden = 1;
        GamePhase = 260;
        P.PlayState = 4;
        P.BossEventActive = 0;
        P.ClearCounter = 0;
        SetEnemyState(slot, 305);
      }
      break;
    default: break;
  }
}

static void UpdateSecondStage(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpSecondStage(slot);
    return;
  }
  // Unlike the first stage, there is no state test. Any state past set-up, the farewell 13 to 16
  // included, is moved to 8 while the player's life is below 1.
  if (P.Life < 1) {
    FinalDeathFramesB++;
    if (e.State != 8) {
      SetEnemyState(slot, 8);
      e.SpeedX = 0;
      e.HitFlash = 0;
    }
  }
  bool leaving = e.State >= 13 && e.State <= 16;
  // The taunt is skipped during the farewell states.
  if (!leaving && FinalDeathFramesB == 80) Taunt(slot);
  if (leaving) {
    FigureLeaves(slot);
    return;
  }
  switch (e.State) {
    case 6: SecondStageIntro(slot); break;
    case 1: SecondStageFights(slot); break;
    default: break;
  }
}

// ==== 12130: the arm =====================================================================

static int ArmHomeX(const EnemySlot &machine) { return machine.X + machine.Width - 128 - 32; }
// For the 352x352 second stage, home is machine.X + 192 and machine.Y + 288.
static int ArmHomeY(const EnemySlot &machine, const EnemySlot &arm) { return machine.Y + machine.Height - arm.Height; }

static void SetUpArm(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12130.bmp"), .Width = 128, .Height = 64,
                    .Box = {10, 118, 0, 54}, .HitPoints = 1000, .AttackPower = 4, .ReactionPresetA = 0,
                    .SolidBlock = 1});
  if (const EnemySlot *machine = ParentOf(e)) {
    e.X = ArmHomeX(*machine);
    e.Y = ArmHomeY(*machine, e);
    SyncEnemyPos(slot);
  }
  e.DrawLayer = 15;
  e.NoDespawn = 1;
  e.SpriteUnmirrored = 1;
  e.MovesInWorldStop = 1;
  e.SubCounter = 0;
  e.NoContactDamage = 1;
}

static void ArmRides(int slot, const EnemySlot &machine) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // SpeedX is the whole gap to home, so the arm keeps up with the moving machine.
  e.SpeedX = ArmHomeX(machine) - e.X;
  // It moves 1 pixel on every second frame. The direction flips when its bottom passes view y 416
  // or its top rises above 336, so y bobs between 336 and 352.
  e.SpeedY = e.StateTimer % 2 == 1 ? (e.SubCounter == 0 ? 1 : -1) : 0;  // on the frames whose timer reads odd
  e.StateTimer++;
  if (ViewY(e) + e.Height > 416) e.SubCounter = 1;
  else if (ViewY(e) < 336) e.SubCounter = 0;
  if (e.HitPoints > 1000) {  // a deflected shot sends it out
    e.HitPoints = 1000;
    e.Facing = 0;
    SetEnemySpeedX(slot, 8);
    SetEnemyState(slot, 2);
    e.SpeedY = 0;
    e.NoContactDamage = 0;
    e.Frame = 1;
  }
}

static void ArmShootsOut(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  if (e.StateTimer >= 8) e.Frame = 3;
  else if (e.StateTimer >= 4) e.Frame = 2;
  double edge = -Camera.X;
  // The edge is the world x of the view's left side. The last step is cut to land on it exactly.
  // Example: PreciseX 5 past the edge with speed -8 gives speed -5.
  if (e.PreciseX + e.SpeedX < edge) {
    e.Facing = 1;
    e.SpeedX = edge - e.PreciseX;
    SetEnemyState(slot, 5);
    e.NoContactDamage = 1;
    e.Frame = 2;
  }
}

static void ArmReturns(int slot, const EnemySlot &machine) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  e.StateTimer++;
  if (e.StateTimer >= 12) e.Frame = 0;
  else if (e.StateTimer >= 6) e.Frame = 1;
  // At speed 3 it can pass home by up to 2 pixels; ArmRides's next SpeedX pulls it back. Resetting
  // HitPoints to 1000 discards any raise taken while it was out.
  if (e.X >= ArmHomeX(machine)) {
    e.SpeedX = 0;
    e.Facing = 0;
    e.HitPoints = 1000;
    SetEnemyState(slot, 1);
    e.Frame = 0;
    return;
  }
  e.SpeedX = 3;
}

static void UpdateArm(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpArm(slot);
    return;
  }
  const EnemySlot *machine = ParentOf(e);
  // Without a parent slot the arm stays where it is and is never removed.
  if (machine == nullptr) return;
  // Once the machine is at 0 hit points, the arm stops its physics and waits in state 9. It is
  // removed when the figure's farewell reaches state 13.
  if (e.State != 9 && machine->HitPoints < 1) {
    e.NoPhysics = 1;
    SetEnemyState(slot, 9);
  }
  switch (e.State) {
    case 1: ArmRides(slot, *machine); break;
    case 2: ArmShootsOut(slot); break;
    case 5: ArmReturns(slot, *machine); break;
    case 9:
      if (machine->State == 13) MarkEnemyForRemoval(slot);
      break;
    default: break;
  }
}

// ==== 12140-12170: the attached pieces ===================================================

struct PieceRecord {
  int Type;
  const char *Picture, *Flash;
  // Box and picture values go into SetupEnemy. OffsetX and OffsetY place the piece relative to the
  // machine on every frame.
  int Width, Height, BoxLeft, BoxRight, BoxTop, BoxBottom, HitPoints;
  int OffsetX, OffsetY;
  int NextState;
};

static const PieceRecord Pieces[4] = {
    {12140, "enemy/e12000.bmp", "enemy/e12000_d.bmp", 96, 96, 32, 64, 49, 95, 28, 28, 90, 1},
    {12150, "enemy/e12150.bmp", "enemy/e12150_d.bmp", 96, 96, 0, 0, 0, 0, 1, 19, 75, 6},
    {12160, "enemy/e12120_light.bmp", "enemy/e12120_light_d.bmp", 64, 352, 0, 0, 0, 0, 1, 182, 0, 1},
    {12170, "enemy/e12120_front.bmp", "enemy/e12120_front_d.bmp", 96, 32, 0, 0, 0, 0, 1, 13, 166, 1},
};

static void SetUpPiece(int slot, const PieceRecord &p) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture(p.Picture), .Width = p.Width, .Height = p.Height,
                    .Box = {p.BoxLeft, p.BoxRight, p.BoxTop, p.BoxBottom}, .HitPoints = p.HitPoints,
                    .NextState = p.NextState, .DrawFlashSheet = 1, .FlashGraphic = StagePicture(p.Flash)});
  e.NoDespawn = 1;
  e.MovesInWorldStop = 1;
  const EnemySlot *machine = ParentOf(e);
  switch (p.Type) {
    case 12140: e.DrawLayer = 13; break;
    case 12150:
      SetEnemyBlend(slot, 1, 1, 1.0f);
      e.DrawLayer = 14;
      // Starts at height 0. StepPiece grows it to 96 in state 6.
      e.Height = 0;
      break;
    // The light piece takes the machine's draw layer. Without a machine it keeps its own.
    case 12160: e.DrawLayer = machine != nullptr ? machine->DrawLayer : e.DrawLayer; break;
    default: e.DrawLayer = 14; break;
  }
}

static void StepPiece(int slot, const PieceRecord &p, const EnemySlot &machine) {
  EnemySlot &e = EnemyTable[slot];
  if (p.Type == 12140 && e.State == 1) {
    // The same blink as the figure's state 400: frame 1 shows 9 frames in every 150.
    e.Frame = e.StateTimer % 150 > 140 ? 1 : 0;
    e.StateTimer++;
  } else if (p.Type == 12150 && e.State == 6) {
    e.StateTimer++;
    if (e.StateTimer >= 50) {
      // After 50 frames the height grows one pixel a frame, with the bottom edge kept at machine.Y
      // + 170. Example: at height 10, Y is machine.Y + 160 and the picture offset is 85. At 96 the
      // piece goes to state 1.
      e.Height++;
      e.Y = machine.Y + 170 - e.Height;
      SyncEnemyY(slot);
      e.ExtraOffsetY = 95 - e.Height;
      if (e.Height >= 96) SetEnemyState(slot, 1);
    }
  } else if (p.Type == 12160 && e.State == 1) {
    // Whichever of the three timer phases a 200-frame cycle starts in, exactly 7 of the every-3rd
    // frames fall in 60 to 80 and 7 in 138 to 158. Frame therefore ends each cycle where it began.
    int m = e.StateTimer % 200;
    if (e.StateTimer % 3 == 0) {
      if (m >= 60 && m <= 80) e.Frame++;
      else if (m >= 138 && m <= 158) e.Frame--;
    }
    e.StateTimer++;
  }
}

static void UpdatePiece(int slot, const PieceRecord &p) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpPiece(slot, p);
    return;
  }
  const EnemySlot *machine = ParentOf(e);
  // A piece is removed when its machine slot is gone, freed, or has become the figure in state 13.
  if (machine == nullptr || machine->FreeFlag != 0 || machine->State == 13) {
    MarkEnemyForRemoval(slot);
    return;
  }
  e.X = machine->X + p.OffsetX;
  e.Y = machine->Y + p.OffsetY;
  SyncEnemyPos(slot);
  e.Hidden = machine->Hidden;
  // The flash runs one frame behind the machine's.
  e.HitFlash = machine->HitFlash - 1;
  StepPiece(slot, p, *machine);
}

// ==== the family's final-machine blocks ==================================================

int UpdateFinalMachine(int slot, int type, int, int) {
  // Only the final-machine types reach this; a type not listed and not in Pieces does nothing. The
  // block always returns 0 and ignores the shake values.
  switch (type) {
    case 12100: UpdateFigure(slot); break;
    case 12200: UpdateCurtain(slot); break;
    case 12110: UpdateFirstStage(slot); break;
    case 12111: UpdateEmitter(slot); break;
    case 12120: UpdateSecondStage(slot); break;
    case 12130: UpdateArm(slot); break;
    default:
      for (const PieceRecord &p : Pieces)
        if (p.Type == type) UpdatePiece(slot, p);
      break;
  }
  return 0;
}

// The boss intro. The figure is enemy slot 0, set up by hand: it falls 8
// pixels a frame, lands exactly on its landing height, crouches for eight
// frames and then plays the stage's own pose sequence.
#include "scene/boss_intro_scene.h"

#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "scene/scene_draw.h"
#include "scene/stage_intro_graphics.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "shots/effect_update.h"
#include "shots/shot_update.h"
#include "shots/shot_slot.h"
#include "stage/entity_draw.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the boss intro as a per-frame scene: RunBossIntroScene calls EnterBossIntro on the entry
// frame, then StepFigure to move the figure, DrawBossIntro to draw it, and on later frames ends
// the scene once IntroCounter passes 290. The figure's motion is a phase machine in IntroPhase
// (fall, crouch, then the stage's pose sequence). After the crouch, the pose sequence is keyed on
// the figure's StateTimer. Drawing reads the figure's Y for the shadow and IntroCounter for the
// name reveal. IntroBandScroll and IntroNameReveal advance only inside DrawBossIntro.
int IntroCounter = 0;
int IntroPhase = 0;
float IntroBandScroll = 0;
float IntroNameReveal = 0;

// Every helper below passes enemy index 0 to SetEnemyPose and the other calls so that they match
// this slot.
static EnemySlot &Figure() { return EnemyTable[0]; }

// Stages 1 and 2 share their values.
int GetIntroLandingY() {
  // The base is 228 - 48 = 180. Stages 1 and 2 give 173, stage 5 gives 164, stage 7 gives 162, and
  // every other stage keeps 180.
  int c = 228 - 96 / 2;
  if (StageNumber == 1 || StageNumber == 2) c -= 7;
  if (StageNumber == 5) c -= 16;
  if (StageNumber == 7) c -= 18;
  return c;
}

// The crouch in StepFigure shows fallFrame + 1 and then fallFrame + 2, so the frame chosen here is
// the base of three frames in a row.
void GetIntroFallPose(int *pose, int *frame) {
  *pose = 4;
  *frame = 0;
  switch (StageNumber) {
    case 1:
    case 2: *pose = 8; break;
    case 4: *frame = 1; break;
    case 5:
    case 7:
    case 8: *pose = 5; break;
    case 6: *pose = CharacterMode == 1 ? 1 : 5; break;
    default: break;
  }
}

static void SetFigureOffset(int dx, int dy) {
  Figure().DrawOffsetX = dx;
  Figure().DrawOffsetY = dy;
}

// ---- pose sequences, on the figure's state timer t --------------------------------

static void PoseStagesOneAndTwo(int t) {
  EnemySlot &e = Figure();
  // The figure bobs by switching between 0.2 and -0.2 pixels a frame every 20 frames.
  e.SpeedY = (t / 20) % 2 == 0 ? 0.2 : -0.2;
  if (t == 0) SetEnemyPose(0, 1, 2);
  if (t <= 90) {
    // Up to t 90 it alternates frames 2 and 3, changing every 8 frames.
    e.Frame = 2 + (t / 8) % 2;
  } else if (t <= 119) {
    AnimateEnemyLoop(0, 4, 8, 0);
  }
  if (t == 120) SetEnemyPose(0, 0, 1);
  if (t > 120) AnimateEnemyLoop(0, 2, 8, 0);
  // Poses 1 and 4 are drawn 5 pixels lower, and every other pose is drawn with no offset.
  SetFigureOffset(0, e.Pose == 1 || e.Pose == 4 ? 5 : 0);
}

static void PoseStageThree(int t) {
  EnemySlot &e = Figure();
  if (t == 0) SetEnemyPose(0, 2, 0);
  if (t == 28) e.Frame = 1;
  if (t == 32) e.Frame = 2;
  if (t >= 70 && t <= 99) {
    SetEnemyPose(0, 0, ((t - 70) / 6) % 3);
    // This runs the 70..99 window once: frames 0 and 1 last 6 timer steps each, and at t 82 frame
    // 2 jumps the timer to 100. StepFigure then increments it to 101, so the window never repeats.
    if (e.Frame == 2) e.StateTimer = 100;
  }
  SetFigureOffset(0, 19);
}

static void PoseStageFour(int t) {
  EnemySlot &e = Figure();
  if (t == 10) SetEnemyPose(0, 1, 1);
  if (t == 24) SetEnemyPose(0, 1, 2);
  if (t == 30) {
    SetEnemyPose(0, 1, 3);
    FireEnemyShot(0, 450, 62, 55);
  }
  if (t >= 55 && t <= 79) SetEnemyPose(0, 2, CalcLoopFrame(5, 5, t - 55));
  if (t == 80) SetEnemyPose(0, 0, 0);
  if (t == 90) {
    SetEnemyPose(0, 3, 0);
    // Rising at 0.8 a frame from t 90 until t 115 lifts the figure 20 pixels.
    e.SpeedY = -0.8;
  }
  if (t == 115) e.SpeedY = 0;
  if (t >= 120 && t <= 139) {
    e.Frame = CalcLoopFrame(4, 5, t - 120);
    SpawnEffectArc(0, t - 120, 2, 34, 1 - e.Facing);
  }
  if (t == 160) SetEnemyPose(0, 4, 4);
  if (t == 164) SetEnemyPose(0, 3, 4);
  // Pose 3, and pose 4 on frames 0 or 4, are drawn 8 pixels further left and down than the usual
  // (0, 19).
  if (e.Pose == 0 && e.Frame == 1) {
    SetFigureOffset(-4, 19);
  } else if (e.Pose == 3 || (e.Pose == 4 && (e.Frame == 0 || e.Frame == 4))) {
    SetFigureOffset(-8, 27);
  } else {
    SetFigureOffset(0, 19);
  }
}

static void PoseStageFive(int t) {
  EnemySlot &e = Figure();
  if (t == 0) SetEnemyPose(0, 2, 0);
  if (t < 64) {
    // Drifting 0.25 a frame for 64 frames lowers the figure 16 pixels before it stops at t 64.
    e.SpeedY = 0.25;
    SetEnemyPose(0, 2, CalcPingPongFrame(3, 4, t));
  }
  if (t >= 64 && t <= 95) {
    e.SpeedY = 0;
    SetEnemyPose(0, 0, 0);
  }
  if (t == 96) {
    SetEnemyPose(0, 0, 1);
    // The effect's x depends on facing. With facing 0 it is X + 20, and with facing 1 it is X + 20
    // + 96 - 39 = X + 77.
    SpawnEffect(28, 1, e.X + 20 + e.Facing * (e.Width - 39), e.Y + 43, e.Facing + 10);
  }
  SetFigureOffset(0, 19);
}

static void PoseStageSix(int t) {
  EnemySlot &e = Figure();
  if (CharacterMode == 1) {
    if (t == 0) SetEnemyPose(0, 0, 0);
    // In character mode 1 the figure only hovers, reversing direction every 60 frames.
    e.SpeedY = (t / 60) % 2 == 0 ? -0.1 : 0.1;
  } else {
    if (t == 0) SetEnemyPose(0, 0, 0);
    if (t == 40) SetEnemyPose(0, 3, 0);
    if (t == 60) e.Frame = 1;
    if (t == 90) SetEnemyPose(0, 2, 0);
    if (t == 94) SetEnemyPose(0, 2, 1);
    if (t == 98) SetEnemyPose(0, 2, 2);
    if (t == 105) SetEnemyPose(0, 0, 1);
    // The step runs negative here (t - 150), as the arc was tuned.
    if (t >= 90 && t <= 101) SpawnEffectArc(0, t - 150, 0, 11, -1);
  }
  SetFigureOffset(0, 19);
}

static void PoseStageSeven(int t) {
  EnemySlot &e = Figure();
  if (t == 0) {
    // From t 0 to t 31 it sinks 0.5 a frame, 16 pixels in all.
    e.SpeedY = 0.5;
    SetEnemyPose(0, 2, 3);
  }
  if (t == 26) e.Frame = 2;
  if (t == 29) e.Frame = 0;
  if (t == 32) {
    e.SpeedY = 0;
    SetEnemyPose(0, 0, 0);
  }
  if (t == 87) e.Frame = 1;
  if (t == 90) SetEnemyPose(0, 4, 0);
  if (t == 115) SetEnemyPose(0, 4, 1);
  if (t == 120) SetEnemyPose(0, 4, 2);
  SetFigureOffset(0, 19);
}

// Stages 8 and 9: a ping-pong of (frames, 10) until t 170.
static void PosePingPong(int t, int pose, int frames, int restPose) {
  if (t == 0) SetEnemyPose(0, 0, 0);
  if (t < 170) SetEnemyPose(0, pose, CalcPingPongFrame(frames, 10, t));
  // After t 170 the pose stays at restPose frame 0.
  if (t == 170) SetEnemyPose(0, restPose, 0);
  SetFigureOffset(0, 19);
}

// Outside stages 1..9 the figure keeps its pose.
static void RunIntroPoseSequence(int t) {
  switch (StageNumber) {
    case 1:
    case 2: PoseStagesOneAndTwo(t); break;
    case 3: PoseStageThree(t); break;
    case 4: PoseStageFour(t); break;
    case 5: PoseStageFive(t); break;
    case 6: PoseStageSix(t); break;
    case 7: PoseStageSeven(t); break;
    case 8: PosePingPong(t, 2, 2, 2); break;
    case 9: PosePingPong(t, 1, 3, 0); break;
    default: break;
  }
}

// ---- one frame --------------------------------------------------------------------

static void SetUpFigure() {
  ResetEnemy(0);
  EnemySlot &e = Figure();
  e.SpeedX = 0;
  e.SpeedY = 0;
  // The x position is 266 for stages 1 and 2, 264 for stage 9 and 268 otherwise.
  e.X = StageNumber == 1 || StageNumber == 2 ? 266 : StageNumber == 9 ? 264 : 268;
  // The figure starts one full height above the camera's top edge. EnterBossIntro zeroes Camera.Y
  // first, so this is -96.
  e.Y = -96 - Camera.Y;
  // StepFigure rebuilds X and Y from the precise fields each frame, so these must start equal.
  e.PreciseX = e.X;
  e.PreciseY = e.Y;
  e.Width = 96;
  e.Height = 96;
  e.BoxLeft = 32;
  e.BoxRight = 64;
  e.BoxTop = 32;
  e.BoxBottom = 94;
  e.Pose = 0;
  e.Frame = 0;
  e.Facing = 0;
  e.StateTimer = 0;
  e.SubCounter = 0;
  e.FreeFlag = 0;
  e.HitPoints = 1;
  e.TypeId = 0;
  e.FrameGraphic = GetIntroBossSprite();
}

// 1 when the frame was abandoned.
static int EnterBossIntro() {
  // The camera must be zeroed before SetUpFigure, because the start height is taken from Camera.Y.
  ResetStageRun();
  UnloadStageResources();
  Camera.X = 0;
  Camera.Y = 0;
  PlayerRecord.PlayState = 0;
  IntroPhase = 0;
  IntroCounter = 0;
  LoadStageIntroGraphics(StageNumber);
  IntroBandScroll = 0;
  IntroNameReveal = 0;
  SetUpFigure();
  FadeOutSound(-1, 0.05f);
  // If the transition reports 1, the scene returns before the music starts and before input is
  // cleared.
  if (ScreenTransition(2, 40) == 1) return 1;
  PlayBgm(22, 0, -1.0f);
  ClearInput(0);
  DrawSkipFlag = 0;
  return 0;
}

static void StepFigure() {
  EnemySlot &e = Figure();
  int c = GetIntroLandingY();
  int fallPose = 0, fallFrame = 0;
  GetIntroFallPose(&fallPose, &fallFrame);
  if (IntroPhase == 0) {
    e.SpeedY = 8;
    // Example with landing 180: from -96 the figure reaches 176 after 34 frames. 176 + 8 >= 180,
    // so the last step is 4, which lands it exactly on 180.
    if (e.Y + 8 >= c) {
      e.SpeedY = c - e.Y;
      IntroPhase = 1;
    }
    SetEnemyPose(0, fallPose, fallFrame);
    if (StageNumber == 4) e.DrawOffsetY = 19;
  } else if (IntroPhase <= 8) {
    if (IntroPhase == 1) {
      e.SpeedY = 0;
      SpawnEnemyCentreEffect(0);
      PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
      e.Frame = fallFrame + 1;
    }
    if (IntroPhase == 5) e.Frame = fallFrame + 2;
    IntroPhase++;
  } else {
    RunIntroPoseSequence(e.StateTimer);
    e.StateTimer++;
  }
  // Speeds are only integers until the pose sequence starts, so the truncation to int only matters
  // after that.
  e.PreciseX += e.SpeedX;
  e.PreciseY += e.SpeedY;
  e.X = (int)e.PreciseX;
  e.Y = (int)e.PreciseY;
  UpdateEffects();
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) UpdateShot(i, EnemyShotTable[i].Kind, 0, 0);
  }
}

static void DrawEnemyShotsOfLayer(int layer) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].DrawLayer == layer) DrawEnemyShot(i);
  }
}

static void DrawBossIntro() {
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  // The band's source rectangle starts at row 280 and slides 0.8 rows a frame, 172 rows tall.
  int top = (int)(280 - IntroBandScroll);
  DrawGraphicRect(0, 155, IntroBand, 0, top, 640, top + 172, 0, 0, 0);
  IntroBandScroll += 0.8;
  int y = Figure().Y;
  // No shadow is drawn while the figure is still at or above the top edge.
  if (y > 0) {
    // The shadow grows with the figure's height over the landing height. Example: y 90 with
    // landing 180 gives u 0.5, a size of 40 and a half of 20, centred on (316, 277).
    double u = (double)y / GetIntroLandingY();
    int size = (int)(80 * u);
    int half = (int)(40 * u + 0.5);
    SetBlend(3, 1);
    SetDrawFilter(2);
    DrawGraphicFlipped(316 - half, 277 - half, DrawnPicture(IntroShadowPicture()), size, size, 1, 0, 0);
    ResetBlend();
    SetDrawFilter(0);
  }
  if (IntroCounter >= 141) {
    // The reveal starts counting at counter 141. Nothing shows for the first 32 frames (192 / 6),
    // then the width grows 6 pixels a frame up to 256.
    int w = (int)(IntroNameReveal - 192);
    if (w > 256) w = 256;
    if (w > 0) DrawGraphicRect(188, 264, SceneSheet, 0, 0, w, 64, 1, 0, 0);
    IntroNameReveal += 6;
    if (IntroNameReveal > 640) IntroNameReveal = 640;
  }
  // Shot layer 14 is drawn beneath the enemies, and shot layers 15 and 16 and effect layer 15
  // above them.
  DrawEnemyShotsOfLayer(14);
  DrawEnemyLayers(1);
  DrawEnemyLayers(0);
  DrawEnemyShotsOfLayer(15);
  DrawEnemyShotsOfLayer(16);
  DrawEffectsOnLayer(15);
}

static void EndBossIntro() {
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  SetScene(SceneStagePlay);
  IntroCounter = 0;
  FreeStageIntroGraphics(StageNumber);
  // This clears the sparkle choice made on the entry frame, so the next intro starts again with
  // the star.
  CrossVariant = 0;
}

// 1 when the frame was abandoned.
static int FinishEntryFrame() {
  if (ScreenTransition(3, 40) == 1) return 1;
  if (UpdateInput() == -1) return 1;
  // Holding OK on the entry frame selects the cross sparkle instead of the star.
  if (FrameButtons[ButtonOk] != ButtonStateUp) CrossVariant = 1;
  const char *sparkle = CrossVariant ? "data/graphic/effect/cross.bmp" : "data/graphic/effect/star.bmp";
  LoadGraphic(sparkle, IntroSparklePicture());
  SpawnEffect(402, 20, 0, 0, 0);
  SpawnEffect(402, 16, 0, 0, 1);
  SpawnEffect(402, 6, 0, 0, 2);
  return 0;
}

void RunBossIntroScene() {
  // On the entry frame, input is read inside FinishEntryFrame after the second transition rather
  // than here.
  int entry = IsSceneEntry();
  if (entry) {
    if (EnterBossIntro() == 1) return;
  } else if (UpdateInput() == -1) {
    return;
  }
  StepFigure();
  // Ending is never chosen on the entry frame. Otherwise it first happens when IntroCounter
  // reaches 291, after the frame is drawn.
  bool ending = !entry && IntroCounter > 290;
  if (ending) DrawSkipFlag = 0;
  BeginFrame();
  DrawBossIntro();
  if (ending) EndBossIntro();
  // An abandoned entry frame skips EndFrame and the counter increment.
  if (entry && FinishEntryFrame() == 1) return;
  EndFrame();
  IntroCounter++;
}

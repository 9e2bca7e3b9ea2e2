// The castle map (scene 15): the map fades in (after thunder on stage 10),
// flashes, and the path to the next stage point is drawn a piece every third
// frame; 81 frames after the segment's end the stage starts. The map
// cut-scene (scene 19): the vessel crosses a scrolling sky, then the map.
#include "scene/castle_map_scene.h"

#include <cstdio>

#include "boss/event_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/raster.h"
#include "frame/registry.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "scene/scene_draw.h"
#include "scene/stage_intro_graphics.h"
#include "stage/entity_draw.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// MapCounter counts scene frames, and walking starts once it passes MapWalkStart. MapPathTick
// counts walking frames and paces StepPath. MapEndCounter counts frames after MapPathDone is set.
int MapPathIndex = 0, MapCounter = 0, MapWalkStart = 500, MapPathTick = 0, MapEndCounter = 0;
uint8_t MapWalking = 0, MapPathDone = 0;
float MapFade = 1;

// Used only for the second castle, whose map picture is drawn through this wave; it is set up
// again on each entry.
static WaveParams MapWave;
static bool MapFlashShown = false;

static bool SecondCastle() { return StageNumber >= 14; }

// ---- entry ---------------------------------------------------------------------------------

static void SetUpMapWave() {
  // Reset to defaults first, so fields not set below keep nothing from an earlier use; the rows
  // named are 416 to 480.
  MapWave = WaveParams{};
  MapWave.Enabled = 1;
  MapWave.BaseAmplitude = 0;
  MapWave.ExtraAmplitude = 4;
  MapWave.Frequency = 50;
  MapWave.StripHeight = 1;
  MapWave.Speed = 100;
  MapWave.FirstRow = 416;
  MapWave.LastRow = 480;
  MapWave.Alternate = 0;
}

// 1 when the frame was abandoned.
static int EnterCastleMap() {
  MapFade = 1;
  MapCounter = 0;
  MapPathTick = 0;
  MapEndCounter = 0;
  MapWalking = 0;
  MapPathDone = 0;
  FadeOutSound(-1, 0.05f);
  if (ScreenTransition(2, 40) == 1) return 1;
  ResetStageRun();
  UnloadStageResources();
  LoadSoundEffect("data/sound/pi.wav", StageSound("pi.wav"));
  LoadStageIntroGraphics(StageNumber);
  MapWalkStart = 500;
  if (SecondCastle()) SetUpMapWave();
  // Stage 10 starts the counter at -81 with the map faded out. The first step advances it to -80.
  // Thunder sounds when a step sees -80 and -50, and the thunder picture shows on the frames drawn
  // at -79..-76 and -49..-46. From 0 the map fades in over 20 frames.
  if (StageNumber == 10) {
    MapCounter = -81;
    MapFade = 0;
  }
  BuildCastleMap(StageNumber);
  ClearInput(0);
  DrawSkipFlag = 0;
  // The second castle's music starts here; the first castle's starts in StepCastleMap when
  // MapCounter is 1.
  if (SecondCastle()) PlayBgm(47, 0, -1.0f);
  return 0;
}

// ---- every frame -----------------------------------------------------------------------------

static bool InFlashWindow(int c) {
  // With MapWalkStart 500 this is true for counters 471-475, 483-487 and 495-499: three five-frame
  // flashes, twelve frames apart, ending just before walking starts at 501.
  int w = MapWalkStart;
  return (c >= w - 5 && c < w) || (c >= w - 17 && c < w - 12) || (c >= w - 29 && c < w - 24);
}

static void StepPath() {
  // No entry is taken until MapPathTick passes 50; after that, one entry is taken on every third
  // tick (51, 54, 57...).
  if (MapPathIndex >= MapPathLength || MapPathTick <= 50 || MapPathTick % 3 != 0) return;
  const MapPathEntry &e1 = MapPathList1[MapPathIndex];
  // A -1 piece ends the segment without advancing the index, so every later call lands here again
  // and MapPathDone stays set.
  if (e1.Piece == -1) {
    MapPathDone = 1;
    return;
  }
  StepMapPath(e1.Direction, e1.Piece);
  // Where list 2 has direction -1, cursor 1 moves the way cursor 0 did with list 2's piece. That
  // piece is -1 in every entry the tables leave unset, so cursor 1 follows without drawing.
  if (!SecondCastle()) {
    const MapPathEntry &e2 = MapPathList2[MapPathIndex];
    if (e2.Direction != -1) StepMapPath2(e2.Direction, e2.Piece);
    else StepMapPath2(e1.Direction, e2.Piece);
  }
  MapPathIndex++;
  PlaySoundEffect(StageSound("pi.wav"), -1.0f, -1);
}

static void BlinkPoints() {
  for (MapPoint &p : MapPoints) {
    if (p.Kind == -1 || p.State != 2) continue;
    // A counter of 0-9 gives frame 0, 10-19 gives frame 1, and so on; stage 17 swaps the two.
    p.Frame = (p.BlinkCounter / 10) % 2;
    if (StageNumber == 17) p.Frame = 1 - p.Frame;
    p.BlinkCounter++;
  }
}

static void StepCastleMap(int entry) {
  if (MapCounter == 1 && !SecondCastle()) PlayBgm(46, 0, -1.0f);
  if (MapCounter > MapWalkStart) MapWalking = 1;
  if (MapCounter == -80 || MapCounter == -50) PlaySoundEffect(&CastleThunderSound, -1.0f, -1);
  MapFlashShown = InFlashWindow(MapCounter);
  StepPath();
  BlinkPoints();
  MapCounter++;
  if (MapWalking) MapPathTick++;
  if (MapPathDone) MapEndCounter++;
  if (MapEndCounter > 80 && !entry) DrawSkipFlag = 0;
}

// ---- drawing -------------------------------------------------------------------------------

static void DrawMapPicture(int picture) {
  if (SecondCastle()) {
    DrawWaveGraphic(0, 0, picture, 0, 0, 648, 480, 0, 0, 0, &MapWave);
  } else {
    DrawGraphicRect(0, 0, picture, 0, 0, 640, 480, 0, 0, 0);
  }
}

static void DrawPlainMap() {
  // Only the first castle fades. MapFade rises by 0.05 per drawn frame, so from 0 it reaches 1
  // after 20 frames.
  if (SecondCastle() || MapFade >= 1) {
    DrawMapPicture(SceneBackdrop);
    return;
  }
  SetBlend(1, MapFade);
  DrawMapPicture(SceneBackdrop);
  ResetBlend();
  MapFade += 0.05;
}

static void DrawPathAndPoints() {
  for (int r = 0; r < MapGridRows; r++) {
    for (int c = 0; c < MapGridColumns; c++) {
      int p = MapPathGrid[r][c];
      // Each grid cell is 16 pixels and is drawn 4 pixels down; the piece number picks a 16-pixel
      // column of CastleMapLine.
      if (p != -1) DrawGraphicRect(16 * c, 4 + 16 * r, CastleMapLine, 16 * p, 0, 16 * p + 16, 16, 1, 0, 0);
    }
  }
  for (const MapPoint &p : MapPoints) {
    if (p.Kind == -1) continue;
    DrawGraphicRect(p.X - p.Width / 2, p.Y - p.Height / 2, CastleMapPoint, 64 * p.Frame, 64 * p.Kind,
                    64 * (p.Frame + 1), 64 * (p.Kind + 1), 1, 0, 0);
  }
}

static void DrawCastleMap() {
  // Negative counters occur only in the stage-10 prelude. Before walking, SceneBackdrop is shown
  // with its fade; from then on, SceneSheet.
  if (MapCounter >= 0) {
    if (MapWalking) {
      DrawMapPicture(SceneSheet);
      if (SecondCastle()) WorldStopFlag = 1;
    } else {
      DrawPlainMap();
    }
  } else if ((MapCounter + 20) % 30 < -25) {
    // C++ keeps the remainder's sign, so for counters from -81 up this holds only when MapCounter
    // + 20 is -26..-29 or -56..-59, that is, counters -46..-49 and -76..-79.
    DrawGraphicRect(0, 0, CastleMapThunder, 0, 0, 640, 480, 0, 0, 0);
  }
  if (MapFlashShown) {
    SetBlend(9, 1);
    DrawGraphicFlipped(0, 0, GfxWhite, 640, 480, 0, 0, 0);
    ResetBlend();
  }
  if (MapWalking) DrawPathAndPoints();
}

void RunCastleMapScene() {
  // On the entry frame setup runs instead of reading input; otherwise an UpdateInput result of -1
  // abandons the frame before any step.
  int entry = IsSceneEntry();
  if (entry) {
    if (EnterCastleMap() == 1) return;
  } else if (UpdateInput() == -1) {
    return;
  }
  StepCastleMap(entry);
  BeginFrame();
  DrawCastleMap();
  if (MapEndCounter > 80 && !entry) {
    PlayerRecord.PlayState = 2;
    StageRunState = 0;
    SetScene(SceneStagePlay);
    FreeStageIntroGraphics(StageNumber);
  }
  // The fade-in runs after drawing; when it abandons the frame, EndFrame is skipped.
  if (entry && ScreenTransition(3, 40) == 1) return;
  EndFrame();
}

// ---- map cut-scene -------------------------------------------------------------------------

static const char *const CutscenePictures[] = {"map/ufo_up.bmp", "map/ufo_down.bmp", "map/ruze_ufo.bmp"};

// 1 when the frame was abandoned.
static int EnterMapCutscene() {
  FadeOutSound(-1, 0.05f);
  if (ScreenTransition(2, 40) == 1) return 1;
  ResetStageRun();
  UnloadStageResources();
  LoadGraphic("data/graphic/map/ufo_bg.bmp", &SceneBackdrop);
  for (const char *name : CutscenePictures) {
    char path[96];
    snprintf(path, sizeof path, "data/graphic/%s", name);
    LoadGraphic(path, StagePicture(name));
  }
  LoadSoundEffect("data/sound/ufo.wav", StageSound("ufo.wav"));
  // Stage 14 is the first SecondCastle stage, so the castle map entered next shows the second
  // castle.
  StageNumber = 14;
  StageFrameCounter = 0;
  BackgroundScroll = 0;
  PlayerRecord.PlayState = 0;
  EventCounter = 0;
  Camera.Y = 0;
  SpawnEnemy(-1, 12060, 0, 0, 0, 5);
  ClearInput(0);
  DrawSkipFlag = 0;
  return 0;
}

static void DrawSky() {
  // Wraps the 640-wide backdrop: with s = 200, source 200-640 goes at x 0 and source 0-200 goes at
  // x 440.
  int s = BackgroundScroll % 640;
  DrawGraphicRect(0, 0, SceneBackdrop, s, 0, 640, 480, 0, 0, 0);
  DrawGraphicRect(640 - s, 0, SceneBackdrop, 0, 0, s, 480, 0, 0, 0);
}

void RunMapCutscene() {
  int entry = IsSceneEntry();
  if (entry) {
    if (EnterMapCutscene() == 1) return;
  } else if (UpdateInput() == -1) {
    return;
  }
  for (int i = 0; i < EnemyTableSize; i++) {
    if (EnemyTable[i].FreeFlag == 0) UpdateEnemySlot(i, EnemyTable[i].TypeId, 0, 0);
  }
  // The cut-scene ends when StageFrameCounter is 9. This function only reads it, then clears it
  // and BackgroundScroll for the next scene.
  bool ending = StageFrameCounter == 9;
  if (ending) DrawSkipFlag = 0;
  BeginFrame();
  DrawSky();
  DrawEnemyLayers(1);
  DrawEnemyLayers(0);
  if (ending) {
    SetScene(SceneCastleMap);
    UnloadStageResources();
    StageFrameCounter = 0;
    BackgroundScroll = 0;
  }
  if (entry && ScreenTransition(3, 40) == 1) return;
  EndFrame();
}

// The staff roll (scene 11), acted by the roll directors, and the end
// picture with the run's time (scene 10), which leads to the replay screen.
#include <cstdio>
#include <initializer_list>

#include "boss/ending_actors.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/graphics.h"
#include "scene/ending_scenes.h"
#include "scene/scene_draw.h"
#include "shots/effect.h"
#include "stage/entity_draw.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

static PlayerRecordData &P = PlayerRecord;

// ---- the staff roll (scene 11) -------------------------------------------------------------

static void LoadByName(const char *name) {
  // Each picture is stored under the same name it was loaded by, for later StagePicture lookups.
  char path[96];
  snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, StagePicture(name));
}

static void LoadNumberedSets() {
  // Counting down puts the 009 files at index 0 and the 002 files at index 7.
  for (int n = 9; n >= 2; n--) {
    char path[96];
    snprintf(path, sizeof path, "data/graphic/ed/%03d.bmp", n);
    LoadGraphic(path, &RollBossPicture[9 - n]);
    snprintf(path, sizeof path, "data/graphic/ed/text%03d.bmp", n);
    LoadGraphic(path, &RollBossText[9 - n]);
    snprintf(path, sizeof path, "data/graphic/decision/decision%03d.bmp", n);
    LoadGraphic(path, &RollBackground[9 - n]);
  }
}

static void LoadRollPictures() {
  for (const char *name : {"effect/star.bmp", "ed/boss_bg.bmp", "effect/trau_effect.bmp", "effect/dudiri_effect.bmp"}) {
    LoadByName(name);
  }
  for (int k = 2; k <= 9; k++) {
    char name[32];
    // k from 2 to 9 gives enemy/e10200.bmp to enemy/e10900.bmp.
    snprintf(name, sizeof name, "enemy/e10%d00.bmp", k);
    LoadByName(name);
  }
  // Messages are pumped between batches; PumpEndingLoad exits the program when PumpMessages
  // reports nonzero.
  PumpEndingLoad();
  LoadNumberedSets();
  PumpEndingLoad();
  for (const char *name : {"ed/staff.bmp", "ed/text_st.bmp", "ed/name_st.bmp", "ed/presented.bmp",
                           "ed/name_graphic.bmp", "ed/name_sound.bmp", "ed/name_music.bmp", "ed/name_cast.bmp",
                           "ed/name_you.bmp"}) {
    LoadByName(name);
  }
  PumpEndingLoad();
}

static void LoadSecondRollPictures() {
  for (const char *name : {"ed/bg_g.bmp", "ed/staff.bmp", "ed/text_st_g.bmp", "ed/name_st_g.bmp", "ed/presented.bmp"}) {
    LoadByName(name);
  }
  PumpEndingLoad();
  for (const char *name : {"ed/name_graphic_g.bmp", "ed/name_sound_g.bmp", "ed/name_music_1_g.bmp",
                           "ed/name_music_2_g.bmp", "ed/name_cast_1_g.bmp", "ed/name_cast_2_g.bmp",
                           "ed/name_and_g.bmp", "ed/name_you_g.bmp"}) {
    LoadByName(name);
  }
  PumpEndingLoad();
}

static void EnterStaffRoll() {
  ResetStageVisuals();
  SetupPlayerRespawn();
  ResetStageRun();
  UnloadStageResources();
  // Character mode 1 loads the _g pictures and spawns actor 14600 with no effects; otherwise it
  // spawns 14000 and three 402 effects.
  if (CharacterMode == 1) {
    LoadSecondRollPictures();
    SpawnEnemy(-1, 14600, 0, 0, 0, 5);
  } else {
    LoadRollPictures();
    SpawnEnemy(-1, 14000, 0, 0, 0, 5);
    SpawnEffect(402, 20, 0, 0, 0);
    SpawnEffect(402, 16, 0, 0, 1);
    SpawnEffect(402, 6, 0, 0, 2);
  }
  Camera.X = 0;
  StageNumber = 19;
  P.PlayState = 0;
  EventCounter = 0;
  Camera.Y = 0;
  // PlayerHold stays -1 through the entry frame and is set to 0 after its transition; the START
  // skip needs it above 0.
  P.PlayerHold = -1;
  FadeOutSound(-1, 0.02f);
}

static void DrawStaffRoll() {
  // Drawn bottom to top: enemy layers 10-15, effects 15, enemies 16, effects 16, then enemies 20.
  for (int layer = 10; layer <= 15; layer++) DrawEnemiesOnLayer(layer);
  DrawEffectsOnLayer(15);
  DrawEnemiesOnLayer(16);
  DrawEffectsOnLayer(16);
  DrawEnemiesOnLayer(20);
}

void RunStaffRollScene() {
  bool entry = IsSceneEntry();
  if (entry) {
    EnterStaffRoll();
    if (ScreenTransition(0, 2) == 1) return;
    // Music starts only when the entry transition has not abandoned the frame.
    PlayBgm(CharacterMode == 1 ? 57 : 50, 0, -1.0f);
  } else if (UpdateInput() == -1) {
    return;
  }
  // Passing true sweeps flagged slots after each update block.
  RunEndingUpdateBlocks(true);
  if (P.PlayerHold > 0 && FrameButtons[ButtonStart] == ButtonStatePressed) {
    if (CharacterMode == 1) FadeOutSound(-1, 0.04f);
    SetScene(SceneEndingResult);
    DrawSkipFlag = 0;
  }
  BeginFrame();
  DrawStaffRoll();
  // On the entry frame the fade-in runs after drawing; an abandoned frame skips both the
  // PlayerHold reset and EndFrame.
  if (entry) {
    if (ScreenTransition(1, 2) == 1) return;
    P.PlayerHold = 0;
  }
  EndFrame();
}

// ---- the end picture and the run's time (scene 10) -----------------------------------------

static void DrawRunTime() {
  uint32_t t = ReplayElapsedMs;
  SetDefaultFontSize(16);
  SetDefaultFontWeight(4);
  SetDefaultFontStyle(2);
  int x = CharacterMode == 1 ? 320 : 150, y = CharacterMode == 1 ? 237 : 102;
  // Minutes, seconds and hundredths from milliseconds: 754321 gives 12'34'32. Minutes are not
  // capped at two digits.
  DrawFormattedTextDefaultFont(x, y, 0xFFFFFF, "%02d'%02d'%02d", (int)(t / 1000 / 60), (int)(t / 1000 % 60),
                               (int)(t / 10 % 100));
}

void RunEndingResultScene() {
  bool entry = IsSceneEntry();
  if (entry) {
    if (ScreenTransition(0, 5) == 1) return;
    ResetStageRun();
    UnloadStageResources();
    LoadGraphic(CharacterMode == 1 ? "data/graphic/ed/end_g.bmp" : "data/graphic/ed/end.bmp", &SceneBackdrop);
    ClearInput(0);
    DrawSkipFlag = 0;
  } else if (UpdateInput() == -1) {
    return;
  }
  // Leaving is never allowed on the entry frame.
  bool leave = !entry && FrameButtons[ButtonStart] == ButtonStatePressed;
  if (leave) DrawSkipFlag = 0;
  BeginFrame();
  DrawPictureAt(0, 0, SceneBackdrop, 1);
  DrawRunTime();
  if (entry && ScreenTransition(1, 5) == 1) return;
  EndFrame();
  // The switch comes after EndFrame, and only when the outgoing transition does not abandon the
  // frame.
  if (leave && ScreenTransition(0, 5) != 1) SetScene(SceneReplayScreen);
}

// The ending after the last boss: the castle's fall (scene 20) and the
// epilogue's dragon flight (scene 21), both acted by the ending directors;
// and the update block the scripted ending scenes share.
#include "scene/ending_scenes.h"

#include <cstdio>
#include <initializer_list>

#include "boss/ending_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/system.h"
#include "scene/opening_scene.h"
#include "scene/scene_draw.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "stage/ambience.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/entity_draw.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

static PlayerRecordData &P = PlayerRecord;

// ---- shared --------------------------------------------------------------------------------

static void UpdateEnemyGroup(int group) {
  // Only live slots (FreeFlag 0) in the given update group are stepped.
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag == 0 && e.UpdateGroup == group) UpdateEnemySlot(i, e.TypeId, 0, 0);
  }
}

static void FreeFlaggedSlots() {
  // Slots marked 2 become 1; both tables are swept the same way.
  for (EnemySlot &e : EnemyTable) {
    if (e.FreeFlag == 2) e.FreeFlag = 1;
  }
  for (EffectSlot &f : EffectTable) {
    if (f.FreeFlag == 2) f.FreeFlag = 1;
  }
}

void RunEndingUpdateBlocks(bool sweep) {
  // While Cancel is not up, 16 update blocks run per drawn frame, fast-forwarding the scripted
  // scene. Each block steps groups 5, 4, then 3, then the effects.
  int blocks = FrameButtons[ButtonCancel] != ButtonStateUp ? 16 : 1;
  for (int b = 0; b < blocks; b++) {
    UpdateEnemyGroup(5);
    UpdateEnemyGroup(4);
    UpdateEnemyGroup(3);
    UpdateEffects();
    if (sweep) FreeFlaggedSlots();
  }
}

void PumpEndingLoad() {
  // Called between load batches so messages are handled during long loads; a nonzero result ends
  // the program through FatalExit.
  if (PumpMessages() != 0) FatalExit(nullptr);
}

// The view and play globals every ending scene starts from.
static void ResetEndingView() {
  Camera.X = 0;
  Camera.Y = 0;
  P.PlayState = 0;
  EventCounter = 0;
  BackgroundOriginX = 0;
  BackgroundOriginY = 0;
  ScrollStartCameraX = 0;
  ScrollStartCameraY = 0;
  P.PlayerHold = 0;
}

static void ClearStage() {
  // Visuals, respawn and run state are reset before the stage's resources are unloaded and the
  // scene loads its own.
  ResetStageVisuals();
  SetupPlayerRespawn();
  ResetStageRun();
  UnloadStageResources();
}

// ---- the castle's fall (scene 20) ----------------------------------------------------------

static void LoadCastlePictures() {
  LoadGraphic("data/graphic/ed/castle_bg.bmp", &CastleBackdropPicture);
  LoadGraphic("data/graphic/ed/castle.bmp", &CastlePicture);
  LoadGraphic("data/graphic/ed/ruin.bmp", &RuinPicture);
  LoadGraphic("data/graphic/enemy/e12500.bmp", StagePicture("enemy/e12500.bmp"));
  // Mode 1 also needs its own player picture and cliff.
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/player/dudiri_ed.bmp", StagePicture("player/dudiri_ed.bmp"));
    LoadGraphic("data/graphic/ed/cliff_g.bmp", &CastleCliffPicture);
  }
  LoadSoundEffect("data/sound/block_fall.wav", StageSound("block_fall.wav"));
}

static void EnterCastleCollapse() {
  // Replay I/O is turned off before any reset.
  ReplayIoEnabled = 0;
  ClearStage();
  LoadCastlePictures();
  ResetEndingView();
  StageNumber = 18;
  AutoScrollSpeedX = 0;
  SpawnEnemy(-1, 15000, 0, 0, 0, 5);
  DrawSkipFlag = 0;
}

static void DrawCastleCollapse() {
  DrawScrollingStrip(CastleBackdropPicture, BackgroundOriginX - (int)Camera.X, (int)Camera.Y, 8, 688, 0, 0, 0);
  DrawEnemyLayers(1);
  DrawEnemyLayers(0);
  DrawEffectsOnLayer(15);
  DrawEffectsOnLayer(16);
  DrawEnemiesOnLayer(20);
}

void RunCastleCollapseScene() {
  bool entry = IsSceneEntry();
  if (entry) {
    // With ReplayState 2, the entry frame only calls EndPlayback and returns; the scene is not set
    // up.
    if (ReplayState == 2) {
      EndPlayback();
      return;
    }
    EnterCastleCollapse();
  } else if (UpdateInput() == -1) {
    return;
  }
  RunEndingUpdateBlocks(false);
  // PlayerHold starts at 0 from ResetEndingView; once it rises above 0, the scene moves on to the
  // epilogue.
  if (P.PlayerHold > 0) {
    SetScene(SceneEpilogue);
    DrawSkipFlag = 0;
  }
  BeginFrame();
  DrawCastleCollapse();
  // Only the entry frame runs transition 53, after drawing; an abandoned frame skips EndFrame.
  if (entry && ScreenTransition(53, 1) == 1) return;
  EndFrame();
}

// ---- the epilogue (scene 21) ---------------------------------------------------------------

static int *Sky(char layer, int k) {
  // Sky('a', 2) names ed/sky2a.bmp. The layer comes first here but second in Cloud.
  char name[32];
  snprintf(name, sizeof name, "ed/sky%d%c.bmp", k, layer);
  return StagePicture(name);
}

static int *Cloud(int k, char half) {
  char name[32];
  snprintf(name, sizeof name, "ed/clowd%d%c.bmp", k, half);
  return StagePicture(name);
}

static void LoadByName(const char *name) {
  char path[96];
  snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, StagePicture(name));
}

static void LoadEpiloguePictures() {
  LoadByName("ed/cliff.bmp");
  // Loads sky and cloud layers a and b for each of the four sets, under the names Sky and Cloud
  // build.
  for (int k = 1; k <= 4; k++) {
    for (char layer : {'a', 'b'}) {
      char name[32];
      snprintf(name, sizeof name, "ed/sky%d%c.bmp", k, layer);
      LoadByName(name);
      snprintf(name, sizeof name, "ed/clowd%d%c.bmp", k, layer);
      LoadByName(name);
    }
  }
  PumpEndingLoad();
  for (const char *name : {"enemy/e2000_2.bmp", "enemy/e2000_2_over.bmp", "player/player_ed.bmp"}) LoadByName(name);
  LoadGraphic("data/graphic/ed/text.bmp", &SceneBackdrop);
  LoadGraphic("data/graphic/ed/name.bmp", &SceneSheet);
  PumpEndingLoad();
  LoadByName("ed/sepia.bmp");
  LoadByName("enemy/e10500.bmp");
}

static void EnterEpilogue() {
  ClearStage();
  LoadEpiloguePictures();
  ResetEndingView();
  P.SpeedY = 0;
  WhiteFlashC = 1;
  EpilogueCloudAlpha = 1;
  // Sky phase 1 starts fully on set 1; the fractional part of the phase is the cross-fade toward
  // the next set.
  EpilogueSkyPhase = 1;
  StageFrameCounter = 0;
  AutoScrollSpeedX = 0;
  SpawnEnemy(-1, 13000, 0, 0, 0, 5);
}

static void DrawClouds(int k, int c, int cy, float alpha) {
  SetBlend(1, alpha);
  DrawScrollingStrip(*Cloud(k, 'a'), c, cy, 1, 640, 1, 0, 0);
  DrawScrollingStrip(*Cloud(k, 'b'), c, cy, 0.5f, 640, 1, 0, 0);
}

static void DrawSkies() {
  int c = (int)Camera.X, cy = (int)Camera.Y;
  // The integer part picks the set and the fraction the cross-fade. At 2.25, sky 2a is drawn first
  // with no blend of its own and 3a at 0.25. Sky 2b and 3b go at 0.75 and 0.25, and clouds 2 and 3
  // at 0.75 and 0.25 times EpilogueCloudAlpha.
  int k = (int)EpilogueSkyPhase;
  float t = EpilogueSkyPhase - k;
  if (k < 4) {
    DrawScrollingStrip(*Sky('a', k), c, cy, 3.5f, 640, 0, 0, 0);
    SetBlend(1, t);
    DrawScrollingStrip(*Sky('a', k + 1), c, cy, 3.5f, 640, 0, 0, 0);
    SetBlend(1, 1 - t);
    DrawScrollingStrip(*Sky('b', k), c, cy, 2, 640, 1, 0, 0);
    SetBlend(1, t);
    DrawScrollingStrip(*Sky('b', k + 1), c, cy, 2, 640, 1, 0, 0);
    DrawClouds(k, c, cy, (1 - t) * EpilogueCloudAlpha);
    DrawClouds(k + 1, c, cy, t * EpilogueCloudAlpha);
  } else {
    // From phase 4 on only set 4 is drawn. The cliff appears once StageFrameCounter is nonzero, at
    // that value plus the camera's X. Clouds appear while EpilogueCloudAlpha is above 0.
    DrawScrollingStrip(*Sky('a', 4), c, cy, 3.5f, 640, 0, 0, 0);
    DrawScrollingStrip(*Sky('b', 4), c, cy, 2, 640, 1, 0, 0);
    if (StageFrameCounter != 0) {
      DrawPictureAt(StageFrameCounter + c, 0, DrawnPicture(StagePicture("ed/cliff.bmp")), 1);
    }
    if (EpilogueCloudAlpha > 0) DrawClouds(4, c, cy, EpilogueCloudAlpha);
  }
  ResetBlend();
}

static void DrawEpiloguePlayer() {
  int row = P.Pose, column = P.AnimFrame;
  int sheet = PlayerScreen;
  // Poses from 100 up come from the ending player sheet, at row Pose - 100; cells are 96 pixels,
  // and Facing 1 flips the sprite.
  if (row >= 100) {
    sheet = DrawnPicture(StagePicture("player/player_ed.bmp"));
    row -= 100;
  }
  // The camera offset is added to the position, not subtracted.
  int x = (int)P.X + (int)Camera.X, y = (int)P.Y + (int)Camera.Y;
  DrawGraphicRect(x, y, sheet, 96 * column, 96 * row, 96 * column + 96, 96 * row + 96, 1, P.Facing == 1, 0);
}

static void DrawEpilogue() {
  // Background layer 1 is drawn over the player and enemies, but below effects 16-17, the talk
  // window and enemy layer 20.
  DrawSkies();
  DrawEffectsOnLayer(14);
  DrawEnemyLayers(1);
  DrawEnemyLayers(0);
  DrawEpiloguePlayer();
  DrawEffectsOnLayer(15);
  DrawEnemiesOnLayer(16);
  DrawChargeGlow();
  DrawBackground(1, 0, 0);
  DrawEffectsOnLayer(16);
  DrawEffectsOnLayer(17);
  if (TalkActiveFlag) DrawTalkWindow();
  DrawEnemiesOnLayer(20);
}

void RunEpilogueScene() {
  if (IsSceneEntry()) {
    EnterEpilogue();
    // On the entry frame the transition runs before drawing; music starts, and ToggleBgm is
    // called, only when it does not abandon the frame.
    if (ScreenTransition(52, 1) == 1) return;
    PlayBgm(55, 0, 0.0f);
    ToggleBgm();
    DrawSkipFlag = 0;
  } else {
    if (UpdateInput() == -1) return;
    // Talk advances only on non-entry frames with a talk pending.
    if (GetPendingTalk() != -1) UpdateTalk(0, 0);
  }
  RunEndingUpdateBlocks(false);
  // Unlike the collapse scene, the epilogue waits for PlayerHold above 50 before moving to the
  // staff roll.
  if (P.PlayerHold > 50) {
    SetScene(SceneStaffRoll);
    DrawSkipFlag = 0;
  }
  BeginFrame();
  DrawEpilogue();
  EndFrame();
}

// The opening: a reduced stage frame acted by the director actors (no map,
// no player control), drawn from three scrolling strips and the usual entity
// layers. The prologue shows one picture and starts stage 1.
#include "scene/opening_scene.h"

#include <cstdio>

#include "boss/event_actors.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/scenes.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/system.h"
#include "scene/scene_draw.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"
#include "stage/background_layers.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Recomputed at the start of every frame by StepShake and passed down as the dx, dy of update and
// drawing.
int OpeningShakeX = 0, OpeningShakeY = 0;

static PlayerRecordData &P = PlayerRecord;

void DrawScrollingStrip(int graphic, int offset, int sourceY, float factor, int width, int transparent, int dx,
                        int dy) {
  if (width <= 0) return;
  // A factor of 0 is treated as 1 to avoid dividing by zero.
  if (factor == 0) factor = 1;
  // The remainder keeps the offset's sign. With width 640 and r 100, source 0..540 is drawn at
  // dx+100 and source 540..640 at dx. With r -100, source 100..640 is drawn at dx and source
  // 0..100 at dx+540.
  int r = (int)(offset / factor) % width;
  if (r > 0) {
    DrawGraphicRect(dx + r, dy, graphic, 0, sourceY, width - r, 480, transparent, 0, 0);
    DrawGraphicRect(dx, dy, graphic, width - r, sourceY, width, 480, transparent, 0, 0);
  } else {
    DrawGraphicRect(dx, dy, graphic, -r, sourceY, width, 480, transparent, 0, 0);
    DrawGraphicRect(dx + width + r, dy, graphic, 0, sourceY, -r, 480, transparent, 0, 0);
  }
}

// ---- entry ---------------------------------------------------------------------------------

static void LoadOpeningPicture(const char *name) {
  char path[128];
  snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, StagePicture(name));
}

static void SetLayers(bool far, float factor, int width, bool middleAndNear) {
  BackgroundLayer[BackgroundFar].Picture = far ? 1 : 0;
  BackgroundLayer[BackgroundFar].Parallax = factor;
  BackgroundLayer[BackgroundFar].Width = width;
  BackgroundLayer[BackgroundMiddle].Picture = middleAndNear ? 1 : 0;
  // The middle and front strips are switched together by one flag.
  BackgroundLayer[BackgroundFront].Picture = middleAndNear ? 1 : 0;
}

static void LoadCharacterPart() {
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/op/room_chip_g.bmp", &OpeningChipPicture);
    LoadGraphic("data/graphic/op/room_long_g.bmp", &OpeningFarPicture);
    // In character mode 1 the far strip is 1280 wide, and the middle and front strips are hidden.
    SetLayers(true, 6, 1280, false);
    SpawnEnemy(-1, 17000, 0, 0, 0, 5);
    LoadOpeningPicture("player/dudiri_ed.bmp");
  } else {
    LoadGraphic("data/graphic/op/bridge_chip.bmp", &OpeningChipPicture);
    LoadGraphic("data/graphic/op/bridge_long.bmp", &OpeningFarPicture);
    SetLayers(true, 6, 640, true);
    SpawnEnemy(-1, 16000, 0, 0, 0, 5);
  }
}

static const char *const OpeningPictures[] = {
    "op/bridge_middle.bmp", "op/bridge_short.bmp", "op/entrance_1.bmp", "op/entrance_2.bmp",
    "enemy/e12000_event.bmp", "op/pendant.bmp", "enemy/e2000_2.bmp",
};

static void LoadCommonPart() {
  for (const char *name : OpeningPictures) LoadOpeningPicture(name);
  // The dragon's eye glint draws from the winged mount's first picture.
  LoadGraphic("data/graphic/op/dragon_eye.bmp", StagePicture("enemy/e2000_1.bmp"));
  LoadVoice("data/voice/ruze_47.wav", &OpeningDragonVoice);
  LoadSoundEffect("data/sound/pendant.wav", StageSound("pendant.wav"));
  LoadSoundEffect("data/sound/wing.wav", StageSound("wing.wav"));
}

static void ResetOpeningState() {
  Camera.X = 0;
  P.SpeedX = 0;
  P.SpeedY = 0;
  StageNumber = 0;
  P.PlayState = 0;
  EventCounter = 0;
  Camera.Y = 0;
  AutoScrollSpeedX = 0;
  AutoScrollSpeedY = 0;
  BackgroundOriginX = 0;
  BackgroundOriginY = 0;
  StageFrameCounter = 0;
  P.PlayerHold = 0;
  // The overlay starts at full strength and covers the scene until FadeOverlayAlpha is lowered.
  FadeOverlayAlpha = 1;
}

static void EnterOpening() {
  ResetStageVisuals();
  SetupPlayerRespawn();
  ResetStageRun();
  UnloadStageResources();
  LoadCharacterPart();
  LoadCommonPart();
  ResetOpeningState();
  if (CharacterMode == 1) {
    PlayBgm(53, -1, -1.0f);
  } else {
    PlayBgm(56, -1, 0.0f);
    ToggleBgm();
  }
  ScreenFlashRequest = 0;
  ClearInput(0);
}

// ---- update --------------------------------------------------------------------------------

static void StepShake() {
  OpeningShakeX = 0;
  OpeningShakeY = 0;
  // While ShakeTimer is positive, each frame takes new offsets in -4..4 for a non-negative random
  // value and counts the timer down.
  if (ShakeTimer < 1) return;
  OpeningShakeX = RuntimeRand() % 9 - 4;
  OpeningShakeY = RuntimeRand() % 9 - 4;
  ShakeTimer--;
}

static void UpdateEnemyGroup(int group, int dx, int dy) {
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    // Only slots in use (FreeFlag 0) of the given group are stepped.
    if (e.FreeFlag == 0 && e.UpdateGroup == group) UpdateEnemySlot(i, e.TypeId, dx, dy);
  }
}

// Slots marked 2 during this frame's updates become 1 only after every table has been stepped, so
// none changes state while the others are still updating.
static void FreeFlaggedSlots() {
  for (EnemySlot &e : EnemyTable) {
    if (e.FreeFlag == 2) e.FreeFlag = 1;
  }
  for (ShotSlot &s : EnemyShotTable) {
    if (s.FreeFlag == 2) s.FreeFlag = 1;
  }
  for (ShotSlot &s : PlayerShotTable) {
    if (s.FreeFlag == 2) s.FreeFlag = 1;
  }
  for (EffectSlot &f : EffectTable) {
    if (f.FreeFlag == 2) f.FreeFlag = 1;
  }
}

static void UpdateOpening(int dx, int dy) {
  // Groups are stepped in the order 5, 4, 3, then shots and effects, matching the update block of
  // the ending scenes.
  UpdateEnemyGroup(5, dx, dy);
  UpdateEnemyGroup(4, dx, dy);
  UpdateEnemyGroup(3, dx, dy);
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) UpdateShot(i, EnemyShotTable[i].Kind, dx, dy);
  }
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0) UpdatePlayerShot(i, PlayerShotTable[i].Kind, dx, dy);
  }
  UpdateEffects();
  UpdatePlayerSmallEffects();
  FreeFlaggedSlots();
}

// ---- drawing -------------------------------------------------------------------------------

static bool LayerShown(int layer) { return BackgroundLayer[layer].Picture != 0; }

// The player as the puppets posed it.
static void DrawOpeningPlayer(int dx, int dy) {
  int row = P.Pose, column = P.AnimFrame;
  int ox = 0, oy = 0;
  if (CharacterMode == 1) GetSecondCharacterCellOffsets(row, column, &ox, &oy);
  // After-images are recorded only while EventCounter and PlayerHold are both 0.
  if (EventCounter == 0 && P.PlayerHold == 0) RecordPlayerAfterImages(row, column, ox, oy);
  // A negative column hides the player. The blink shows three frames and hides three, since
  // counter % 6 values 3..5 skip drawing.
  if (column < 0 || P.BlinkCounter % 6 >= 3) return;
  int sheet = CharacterMode == 1 ? GfxDudiri : PlayerScreen;
  // Rows of 100 and up select the dudiri_ed sheet with the row reduced by 100; for example, row
  // 102 draws row 2 of it. That sheet is loaded only in character mode 1.
  if (row >= 100) {
    sheet = DrawnPicture(StagePicture("player/dudiri_ed.bmp"));
    row -= 100;
  }
  int mirror = P.Facing == 1;
  // Mirroring negates the cell's x offset; cells are 96x96 on the sheet.
  int x = (int)(P.X + Camera.X) + (mirror ? -ox : ox) + dx;
  int y = (int)(P.Y + Camera.Y) + oy + dy;
  DrawGraphicRect(x, y, sheet, 96 * column, 96 * row, 96 * column + 96, 96 * row + 96, 1, mirror, 0);
}

static void DrawAllEnemyShots() {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) DrawEnemyShot(i);
  }
}

static void DrawPlayerShotsOfLayer(int layer) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].DrawLayer == layer) DrawPlayerShot(i);
  }
}

static void DrawOpening(int dx, int dy) {
  int o = (int)Camera.X - BackgroundOriginX;
  int cy = (int)Camera.Y;
  const BackgroundLayerRecord &far = BackgroundLayer[BackgroundFar];
  if (LayerShown(BackgroundFar)) {
    // Strips are drawn back to front. The far strip shakes by a quarter, the middle by half, the
    // chip layer fully and the front strip twice over, which gives the layers their depth.
    DrawScrollingStrip(OpeningFarPicture, o, cy, far.Parallax, far.Width, 0, dx / 4, dy / 4);
  }
  DrawEffectsOnLayer(9);
  DrawEnemiesOnLayer(9);
  if (LayerShown(BackgroundMiddle)) {
    DrawScrollingStrip(DrawnPicture(StagePicture("op/bridge_middle.bmp")), o, cy, 3, 640, 1, dx / 2, dy / 2);
  }
  DrawEnemiesOnLayer(10);
  // The chip strip is 1280 wide only in character mode 1 with the far strip hidden; otherwise it
  // is 640.
  int chipWidth = CharacterMode == 1 && !LayerShown(BackgroundFar) ? 1280 : 640;
  DrawScrollingStrip(OpeningChipPicture, o, cy, 1, chipWidth, 1, dx, dy);
  DrawEffectsOnLayer(14);
  DrawEnemyLayers(1);
  DrawAllEnemyShots();
  DrawPlayerShotsOfLayer(12);
  DrawOpeningPlayer(dx, dy);
  DrawPlayerSmallEffects();
  DrawEnemyLayers(0);
  DrawTopLayers();
  DrawEffectsOnLayer(15);
  DrawEnemiesOnLayer(16);
  DrawChargeGlow();
  DrawEffectsOnLayer(16);
  DrawEnemiesOnLayer(17);
  DrawEffectsOnLayer(17);
  if (LayerShown(BackgroundFront)) {
    DrawScrollingStrip(DrawnPicture(StagePicture("op/bridge_short.bmp")), o, cy, 0.5f, 640, 1, 2 * dx, 2 * dy);
  }
}

static void DrawOpeningOverlays() {
  // The white flash is drawn once and the request cleared; while drawing is suppressed, the
  // request waits for a later frame.
  if (ScreenFlashRequest && !IsDrawSuppressed()) {
    FillScreen(255, 255, 255);
    ScreenFlashRequest = 0;
  }
  if (FadeOverlayAlpha > 0) DrawFadeOverlay(FadeOverlayAlpha);
  if (TalkActiveFlag) DrawTalkWindow();
}

void RunOpeningScene() {
  if (IsSceneEntry()) {
    EnterOpening();
  } else {
    if (UpdateInput() == -1) return;
    // The talk is stepped only when one is pending.
    if (GetPendingTalk() != -1) UpdateTalk(0, 0);
  }
  StepShake();
  int dx = OpeningShakeX, dy = OpeningShakeY;
  UpdateOpening(dx, dy);
  BeginFrame();
  DrawOpening(dx, dy);
  DrawOpeningOverlays();
  // Outside story mode, Start fades the sound out and skips to the prologue.
  if (!StoryMode && FrameButtons[ButtonStart] == ButtonStatePressed) {
    FadeOutSound(-1, 0.04f);
    SetScene(ScenePrologue);
  }
  EndFrame();
}

// ---- prologue ------------------------------------------------------------------------------

void RunPrologueScene() {
  // The prologue shows its picture only on the entry frame. The next call sets play state 2 and
  // run state 0 and enters stage play.
  if (!IsSceneEntry()) {
    P.PlayState = 2;
    StageRunState = 0;
    UnloadStageResources();
    SetScene(SceneStagePlay);
    return;
  }
  DrawSkipFlag = 0;
  // A fade-out runs before anything is loaded; a return of 1 ends the frame early.
  if (ScreenTransition(0, 5) == 1) return;
  // The prologue always leads into stage 1.
  StageNumber = 1;
  ResetStageRun();
  ClearInput(0);
  UnloadStageResources();
  LoadGraphic("data/graphic/op/prologue.bmp", &SceneBackdrop);
  DrawSkipFlag = 0;
  BeginFrame();
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  if (ScreenTransition(1, 5) == 1) return;
  EndFrame();
}

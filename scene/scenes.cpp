// The scene functions. Until each scene is built it reads the input (so
// that the buttons and the global hotkeys work) and draws an empty frame;
// the opening, the prologue and the castle map go straight on to their
// stage instead, so that every way into a run reaches stage play.
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/scenes.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static void RunEmptySceneFrame() {
  UpdateInput();
  BeginFrame();
  EndFrame();
}

// Starts stage StageNumber as a scene that leads into a stage does; the
// frame is not presented.
static void StartStageFromPlaceholder() {
  ResetStageRun();
  UnloadStageResources();
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  SetScene(SceneStagePlay);
}

static void StartFirstStageFromPlaceholder() {
  StageNumber = 1;
  StartStageFromPlaceholder();
}

void RunPrologueScene() { StartFirstStageFromPlaceholder(); }
void RunEndingResultScene() { RunEmptySceneFrame(); }
void RunStaffRollScene() { RunEmptySceneFrame(); }
void RunCastleMapScene() { StartStageFromPlaceholder(); }
void RunMapCutscene() { RunEmptySceneFrame(); }
void RunCastleCollapseScene() { RunEmptySceneFrame(); }
void RunEpilogueScene() { RunEmptySceneFrame(); }
void RunOpeningScene() { StartFirstStageFromPlaceholder(); }

static const SceneFunction SceneTable[23] = {
    nullptr,
    RunStagePlayScene,      // 1
    RunWeaponMenuScene,     // 2
    RunPauseMenuScene,      // 3
    RunPrologueScene,       // 4
    RunGameOverScene,       // 5
    RunPasswordShowScene,   // 6
    RunPasswordEntryScene,  // 7
    RunLogoScene,           // 8
    RunTitleScene,          // 9
    RunEndingResultScene,   // 10
    RunStaffRollScene,      // 11
    RunStageSelectScene,    // 12
    RunBossIntroScene,      // 13
    RunWeaponGetScene,      // 14
    RunCastleMapScene,      // 15
    RunReplayScreen,        // 16
    RunOptionsScene,        // 17
    RunAttractDemoScene,    // 18
    RunMapCutscene,         // 19
    RunCastleCollapseScene, // 20
    RunEpilogueScene,       // 21
    RunOpeningScene,        // 22
};

SceneFunction GetSceneFunction(int scene) {
  if (scene < 1 || scene > 22) return nullptr;
  return SceneTable[scene];
}

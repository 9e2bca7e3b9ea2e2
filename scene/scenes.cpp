// The table of scene functions, by scene number.
#include "frame/main_loop.h"
#include "frame/scenes.h"

// Indexed directly by scene number, so entry 0 is an empty slot and the 23 entries cover scenes 1
// through 22.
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

// Numbers outside 1..22 are rejected before indexing and give nullptr; scene 16, for example,
// yields RunReplayScreen.
SceneFunction GetSceneFunction(int scene) {
  if (scene < 1 || scene > 22) return nullptr;
  return SceneTable[scene];
}

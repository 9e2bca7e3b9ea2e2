// The 22 scene functions dispatched by the main loop. Each draws one frame
// between BeginFrame and EndFrame.
#pragma once

void RunStagePlayScene();
void RunWeaponMenuScene();
void RunPauseMenuScene();
void RunPrologueScene();
void RunGameOverScene();
void RunPasswordShowScene();
void RunPasswordEntryScene();
void RunLogoScene();
void RunTitleScene();
void RunEndingResultScene();
void RunStaffRollScene();
void RunStageSelectScene();
void RunBossIntroScene();
void RunWeaponGetScene();
void RunCastleMapScene();
void RunReplayScreen();
void RunOptionsScene();
void RunAttractDemoScene();
void RunMapCutscene();
void RunCastleCollapseScene();
void RunEpilogueScene();
void RunOpeningScene();

// The scene function of a SceneId, nullptr for any other value.
typedef void (*SceneFunction)();
SceneFunction GetSceneFunction(int scene);

// Start-up, the main loop, shutdown and the scene variables through which
// every part of the game changes scene.
#pragma once
#include <cstdint>
#include "frame/character_mode.h"  // BaseMoveSpeed

enum SceneId : int {
  SceneStagePlay = 1,
  SceneWeaponMenu = 2,
  ScenePauseMenu = 3,
  ScenePrologue = 4,
  SceneGameOver = 5,
  ScenePasswordShow = 6,
  ScenePasswordEntry = 7,
  SceneLogo = 8,
  SceneTitle = 9,
  SceneEndingResult = 10,
  SceneStaffRoll = 11,
  SceneStageSelect = 12,
  SceneBossIntro = 13,
  SceneWeaponGet = 14,
  SceneCastleMap = 15,
  SceneReplayScreen = 16,
  SceneOptions = 17,
  SceneAttractDemo = 18,
  SceneMapCutscene = 19,
  SceneCastleCollapse = 20,
  SceneEpilogue = 21,
  SceneOpening = 22,
};

extern int CurrentScene;         // written only by SetScene
extern int PreviousScene;        // -2: the pause menu is resuming PausedScene
extern int PausedScene;
extern uint8_t SceneEntryFlag;
extern int ExtraModeAvailable;

// The whole program: StartGame, the main loop, shutdown. The four arguments
// of a Windows GUI entry point are accepted and ignored.
int RunGame(void *instance, void *previousInstance, char *commandLine, int showCommand);
int StartGame();          // -1 when the platform cannot start
int RunMainLoop();        // a quit waiting already ends it before the first pass; returns the passes run
int RunMainLoopPass();    // one pass of the loop; non-zero: a quit arrived, leave the loop
void ShutdownGame();      // the shutdown after the loop

int GetScene();
int SetScene(int scene);
int IsSceneEntry();
void SetPrevScene(int scene);
int IsPausableScene(int scene);

intptr_t GameWindowProc(void *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
int OnScreenModeToggled(void *arg);

// preferred prefix + path when that data file exists (archive or loose),
// else fallback prefix + path; written back into path (capacity bytes).
int ResolveDataPath(char *path, int capacity, const char *preferredPrefix, const char *fallbackPrefix);
// 1 when the path exists as a plain file or folder (no archive lookup).
int FileExists(const char *path);

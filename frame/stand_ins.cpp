// Stand-ins for operations whose own code is not written yet. Each one does
// the least its callers need (nothing, or the neutral result). When the real
// operation is written, its stand-in here is deleted.
#include <cstdint>

// frame/registry.h (frame): the shared scene picture handles.
int SceneBackdrop = -1;
int SceneSheet = -1;


// Character modes (a later issue): the character in play.
int CharacterMode = 0;

// Boss fight control (enemy): whether a boss is registered.
int IsBossPresent() { return 0; }

// Stage visual effects (stage): the overlay reset at start-up.
void ResetStageOverlays() {}


// Character modes: nothing to switch.
int SwitchCharacterMode(int, int) { return -1; }

// Boss asset sets (boss, a later issue): nothing is loaded or freed.
void LoadBossAssets(int, int) {}

// State that the stage-run resets put back, owned by parts of stage play
// not written yet (life cycle doors and ready banner, boss event, visual
// effects, backgrounds, boss fights, sound).
int32_t DoorStep = 0;
int32_t DropReachedAir = 0;
uint8_t ReadyPictureShown = 0;
uint8_t ShutterActive = 0, ShutterDone = 0;
int ReadySlideCounter = 0;
uint8_t ReadyLongSlide = 0;
uint8_t ScreenFlashRequest = 0;
int VoiceHoldSlot = -1;
uint8_t BossDefeatedFlag[8] = {};
void ResetStageVisuals() {}
int StopFallingParticles() { return 0; }
int DecodeBackgroundCode(int, int, int) { return 0; }
void DeleteOtherEnemies(int) {}

// The graphic registry (handle variables with the path they were loaded
// from, scene and resident scope), the resident pictures, the pictures the
// game makes itself, the fonts, and whole-file reads.
#pragma once
#include <cstdint>

enum : int { RegistrySize = 300, RegistryPathSize = 100 };
enum : uint8_t { SceneScope = 0, ResidentScope = 1 };

struct GraphicRegistrySlot {
  int *Variable;                 // null = free
  char Path[RegistryPathSize];   // the path last loaded into it
};
// [index][scope]: the scene slot and the resident slot of an index side by side.
extern GraphicRegistrySlot GraphicRegistry[RegistrySize][2];
extern uint8_t RegistryScope;

struct MemoryFile {
  unsigned char *Bytes;
  int Size;                      // -1 when the file could not be read
};

// Pictures the game makes itself.
extern int ScreenCapture;        // 640x480
extern int TalkScreen;           // 477x448
extern int WorkScreen;           // 640x480, options and replay screens
extern int WorkScreenExists;
extern int PlayerScreen;         // 288x672, the player's sprite sheet
extern MemoryFile PlayerImages[10];

extern int EdgedFont18;
extern int PlainFont18;
extern int PlainFont14;

// The two picture handles that scenes share for their backdrop and sheet.
extern int SceneBackdrop;
extern int SceneSheet;

// Resident pictures, named by their files.
extern int GfxPlayerBomb, GfxNumber, GfxCursor, GfxDamageEffect, GfxSlidingEffect, GfxSweat;
extern int GfxEffectDead[10];    // effect_dead_001 .. 010
extern int GfxSmash, GfxBubble, GfxBossGauge, GfxGauge, GfxItemLife, GfxItemWeapon, GfxItem1up, GfxItemEb,
    GfxItemLb, GfxShutter, GfxBar;
extern int GfxWeapon00, GfxWeapon00Charge, GfxS200, GfxWeapon11, GfxWeapon11_2, GfxS500, GfxWeapon04,
    GfxWeapon04Effect, GfxWeapon06, GfxS700, GfxWeapon09, GfxWeapon09Wing, GfxWeapon10, GfxWeapon10Wing;
extern int GfxSfSquare, GfxCrossLight, GfxS301, GfxS310, GfxS311, GfxZbRed, GfxWeapon03a, GfxWeapon03b, GfxS901,
    GfxS600, GfxS620, GfxS001;
extern int GfxMenuSel[4];        // menu_sel01 .. 04
extern int GfxMenuSelNormal[4];  // menu_sel_normal01 .. 04
extern int GfxFade, GfxWhite, GfxExplosion, GfxFireEffect, GfxFireEffect2, GfxFireEffectBlue, GfxWindEffect,
    GfxShotLight, GfxChargeFire, GfxChargeLight, GfxChangeLight, GfxCruelLight, GfxEmerald, GfxWing,
    GfxRainParticle, GfxWhiteLight;

int LoadGraphic(const char *path, int *variable);
int RegisterGraphic(const char *path, int *variable);
void UnloadGraphic(int *variable);
// 1 when a load has put the variable into either table (whether or not its
// file could be read), else 0.
int IsGraphicRegistered(const int *variable);
void SwapGraphics(int *variableA, int *variableB);
void ClearResourceRegistries();
void ReloadAllGraphics();
void OnGraphicsRestored();
void RestoreSceneScreens();
int RefreshPlayerGraphic();
void CreateWorkScreens();
void CreatePlayerScreen();
void CreateFonts();
void EnsureWorkScreen(int recreate);
void ResetWorkScreen();
int LoadFileToMemory(const char *path, unsigned char **out);
void LoadSystemGraphics();
void LoadAllResources();

// The graphic registry, the resident pictures, the pictures and fonts the
// game makes itself, and whole-file reads.
#include "frame/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/data_file.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/replay_list.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

int IsBossPresent();

// Each loaded handle variable is kept by address with its path, so a reload can refill that same
// variable; column 0 holds scene entries and column 1 resident ones.
GraphicRegistrySlot GraphicRegistry[RegistrySize][2] = {};
// Picks the column that RegisterGraphic and UnloadGraphic use; LoadSystemGraphics sets it to
// resident scope and back.
uint8_t RegistryScope = SceneScope;

int SceneBackdrop = -1;
int SceneSheet = -1;
int ScreenCapture = -1;
int TalkScreen = -1;
int WorkScreen = -1;
// 1 while WorkScreen holds a made picture; WorkScreen is the only made picture created on demand,
// so it is the only one with a flag.
int WorkScreenExists = 0;
int PlayerScreen = -1;
// The raw bytes of the ten player sheets, kept so PlayerScreen can be refilled without reading
// files again.
MemoryFile PlayerImages[10] = {};

int EdgedFont18 = -1;
int PlainFont18 = -1;
int PlainFont14 = -1;

int GfxPlayerBomb = -1, GfxNumber = -1, GfxCursor = -1, GfxDamageEffect = -1, GfxSlidingEffect = -1,
    GfxSweat = -1;
int GfxEffectDead[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int GfxSmash = -1, GfxBubble = -1, GfxBossGauge = -1, GfxGauge = -1, GfxItemLife = -1, GfxItemWeapon = -1,
    GfxItem1up = -1, GfxItemEb = -1, GfxItemLb = -1, GfxShutter = -1, GfxBar = -1;
int GfxWeapon00 = -1, GfxWeapon00Charge = -1, GfxS200 = -1, GfxWeapon11 = -1, GfxWeapon11_2 = -1, GfxS500 = -1,
    GfxWeapon04 = -1, GfxWeapon04Effect = -1, GfxWeapon06 = -1, GfxS700 = -1, GfxWeapon09 = -1,
    GfxWeapon09Wing = -1, GfxWeapon10 = -1, GfxWeapon10Wing = -1;
int GfxSfSquare = -1, GfxCrossLight = -1, GfxS301 = -1, GfxS310 = -1, GfxS311 = -1, GfxZbRed = -1,
    GfxWeapon03a = -1, GfxWeapon03b = -1, GfxS901 = -1, GfxS600 = -1, GfxS620 = -1, GfxS001 = -1;
int GfxMenuSel[4] = {-1, -1, -1, -1};
int GfxMenuSelNormal[4] = {-1, -1, -1, -1};
int GfxFade = -1, GfxWhite = -1, GfxExplosion = -1, GfxFireEffect = -1, GfxFireEffect2 = -1,
    GfxFireEffectBlue = -1, GfxWindEffect = -1, GfxShotLight = -1, GfxChargeFire = -1, GfxChargeLight = -1,
    GfxChangeLight = -1, GfxCruelLight = -1, GfxEmerald = -1, GfxWing = -1, GfxRainParticle = -1,
    GfxWhiteLight = -1;

static const char GameFontFace[] = "ＭＳ ゴシック";
static const char OutOfMemoryText[] = "メモリ確保に失敗したため、アプリケーションを終了します。";

// ---- registry ---------------------------------------------------------------

static GraphicRegistrySlot *FindGraphicSlot(const int *variable) {
  // Both columns are searched index by index, so a variable is found whichever scope registered
  // it; the first match wins.
  for (int i = 0; i < RegistrySize; i++) {
    for (int scope = 0; scope < 2; scope++) {
      if (GraphicRegistry[i][scope].Variable == variable) return &GraphicRegistry[i][scope];
    }
  }
  return nullptr;
}

int IsGraphicRegistered(const int *variable) { return FindGraphicSlot(variable) != nullptr ? 1 : 0; }

// Paths are kept to 99 characters; a longer one is cut short rather than
// overrunning the slot.
static void StorePath(GraphicRegistrySlot *slot, const char *path) {
  std::snprintf(slot->Path, sizeof slot->Path, "%s", path);
}

static int LoadIntoVariable(const char *path, int *variable) {
  *variable = LoadImageFile(path, 0);
  // On failure the variable holds -1 and the path is logged; the handle is returned either way.
  if (*variable == -1) LogLoadFailure(path);
  return *variable;
}

// A known variable keeps its slot and that slot's scope, even when RegistryScope now differs; only
// an unknown variable is registered in the current scope.
int LoadGraphic(const char *path, int *variable) {
  GraphicRegistrySlot *slot = FindGraphicSlot(variable);
  if (slot == nullptr) return RegisterGraphic(path, variable);
  // The same path means no reload at all and a return of 0, not the handle.
  if (std::strcmp(slot->Path, path) == 0) return 0;
  StorePath(slot, path);
  DeleteImage(*variable, 0);
  return LoadIntoVariable(path, variable);
}

int RegisterGraphic(const char *path, int *variable) {
  // No check for an existing entry here; only LoadGraphic avoids a second entry for the same
  // variable.
  int scope = RegistryScope != 0 ? 1 : 0;
  for (int i = 0; i < RegistrySize; i++) {
    GraphicRegistrySlot &slot = GraphicRegistry[i][scope];
    if (slot.Variable == nullptr) {
      slot.Variable = variable;
      StorePath(&slot, path);
      break;
    }
  }
  // A full table loads the picture unregistered.
  return LoadIntoVariable(path, variable);
}

void UnloadGraphic(int *variable) {
  // Only the current scope's column is searched, so a resident picture unloaded under SceneScope
  // is not found and stays loaded.
  int scope = RegistryScope != 0 ? 1 : 0;
  for (int i = 0; i < RegistrySize; i++) {
    GraphicRegistrySlot &slot = GraphicRegistry[i][scope];
    if (slot.Variable == variable) {
      slot.Variable = nullptr;
      DeleteImage(*variable, 0);
      return;
    }
  }
}

void SwapGraphics(int *variableA, int *variableB) {
  GraphicRegistrySlot *slotA = nullptr;
  GraphicRegistrySlot *slotB = nullptr;
  // The search stops once both slots are found.
  for (int i = 0; i < RegistrySize && (slotA == nullptr || slotB == nullptr); i++) {
    for (int scope = 0; scope < 2; scope++) {
      GraphicRegistrySlot *slot = &GraphicRegistry[i][scope];
      if (slotA == nullptr && slot->Variable == variableA) slotA = slot;
      else if (slotB == nullptr && slot->Variable == variableB) slotB = slot;
    }
  }
  // Unregistered variables keep their handles. If either one is registered, the handles swap and
  // each entry moves to the other variable, so each path stays with the picture it loaded.
  if (slotA == nullptr && slotB == nullptr) return;
  int handle = *variableA;
  *variableA = *variableB;
  *variableB = handle;
  if (slotA != nullptr) slotA->Variable = variableB;
  if (slotB != nullptr) slotB->Variable = variableA;
}

void ClearResourceRegistries() {
  // Forgets every graphic and sound entry in both scopes without deleting any handle.
  for (int i = 0; i < RegistrySize; i++) {
    for (int scope = 0; scope < 2; scope++) {
      GraphicRegistry[i][scope].Variable = nullptr;
      // The sound table is indexed scope first, the reverse of GraphicRegistry.
      SoundEffectRegistry[scope][i].Variable = nullptr;
    }
  }
}

// ---- display resets -----------------------------------------------------------

// Our platform keeps every picture and font across a screen-mode switch, so
// the reload frees each old handle before it makes the new one; otherwise
// every switch would leave a second copy of everything behind.
static void FreeMadeGraphics() {
  DeleteImage(ScreenCapture, 0);
  DeleteImage(TalkScreen, 0);
  if (WorkScreenExists == 1) DeleteImage(WorkScreen, 0);
  DeleteImage(PlayerScreen, 0);
  DeleteFontHandle(EdgedFont18);
  DeleteFontHandle(PlainFont18);
  DeleteFontHandle(PlainFont14);
}

void ReloadAllGraphics() {
  // Draw skipping is cleared so the next frame is drawn.
  DrawSkipFlag = 0;
  SelectRenderTarget(BACK_BUFFER);
  for (int i = 0; i < RegistrySize; i++) {
    for (int scope = 0; scope < 2; scope++) {
      GraphicRegistrySlot &slot = GraphicRegistry[i][scope];
      if (slot.Variable == nullptr) continue;
      // Both scopes are reloaded from their stored paths into the same variables; a failure leaves
      // -1 with no log line, since LoadIntoVariable is not used here.
      DeleteImage(*slot.Variable, 0);
      *slot.Variable = LoadImageFile(slot.Path, 0);
    }
  }
  // The made pictures and fonts are freed and then made again. EnsureWorkScreen(1) remakes
  // WorkScreen only if it existed, CreatePlayerScreen refills the sheet from PlayerImages, and the
  // scene screens are drawn last, into the new pictures.
  FreeMadeGraphics();
  CreateWorkScreens();
  CreateFonts();
  EnsureWorkScreen(1);
  CreatePlayerScreen();
  RestoreSceneScreens();
}

// Makes no new handles here. It calls ReloadAllFileImages, refreshes the player sheet into the
// existing PlayerScreen and redraws the scene screens.
void OnGraphicsRestored() {
  DrawSkipFlag = 0;
  ReloadAllFileImages();
  RefreshPlayerGraphic();
  RestoreSceneScreens();
}

void RestoreSceneScreens() {
  // Only two drawn contents are rebuilt: the replay list with its splits on the replay screen, and
  // the talk text while a talk is active.
  if (CurrentScene == SceneReplayScreen) {
    DrawReplayList();
    DrawStageSplits(ReplayScreenEntry);
  }
  if (TalkActiveFlag == 1) RenderTalkText(0);
}

// ---- the player's sheet ---------------------------------------------------

static int SelectPlayerImage() {
  // In character mode 1, a present boss of type 12600 picks the sheet by its HistoryX[2] form,
  // with sheet 2 skipped (form 1 gives 1, form 2 gives 3, form 3 gives 4). With no such boss the
  // sheet is 0.
  if (CharacterMode == 1) {
    if (IsBossPresent() && BossSlotIndex >= 0 && BossSlotIndex < EnemyTableSize) {
      const EnemySlot &boss = EnemyTable[BossSlotIndex];
      if (boss.TypeId == 12600 && boss.FreeFlag == 0) {
        int form = boss.HistoryX[2];
        return form >= 2 ? form + 1 : form;
      }
    }
    return 0;
  }
  int weapon = PlayerRecord.WeaponIndex;
  if (weapon < 0) return 0;
  // Otherwise the weapon index is clamped to 0..9: a negative index gives 0 and 12 gives 9.
  return weapon > 9 ? 9 : weapon;
}

int RefreshPlayerGraphic() {
  int n = SelectPlayerImage();
  // Forms outside the ten sheets, and sheets that failed to load, leave the
  // picture as it is.
  if (n < 0 || n > 9 || PlayerImages[n].Bytes == nullptr) return -1;
  return ReplaceImageFromMemory(PlayerImages[n].Bytes, PlayerImages[n].Size, PlayerScreen, nullptr, 0, 1, 0);
}

// ---- pictures and fonts the game makes ------------------------------------

void CreateWorkScreens() {
  ScreenCapture = CreateOffscreenImage(640, 480, 0);
  TalkScreen = CreateOffscreenImage(477, 448, 0);
}

void CreatePlayerScreen() {
  PlayerScreen = CreateOffscreenImage(288, 672, 0);
  RefreshPlayerGraphic();
}

void CreateFonts() {
  // The three fonts share one face; the edged 18 differs from the plain 18 only in the fourth
  // argument.
  EdgedFont18 = CreateFontToHandle(GameFontFace, 18, 6, 3, -1, -1, 0);
  PlainFont18 = CreateFontToHandle(GameFontFace, 18, 6, 2, -1, -1, 0);
  PlainFont14 = CreateFontToHandle(GameFontFace, 14, 4, 2, -1, -1, 0);
}

// recreate 1 remakes WorkScreen only if it existed and leaves the flag. Otherwise it is made once
// and flagged, so repeated calls make no copies.
void EnsureWorkScreen(int recreate) {
  if (recreate == 1) {
    if (WorkScreenExists == 1) WorkScreen = CreateOffscreenImage(640, 480, 0);
    return;
  }
  if (WorkScreenExists == 0) WorkScreen = CreateOffscreenImage(640, 480, 0);
  WorkScreenExists = 1;
}

void ResetWorkScreen() {
  // After this, the next EnsureWorkScreen(0) makes a new picture.
  if (WorkScreenExists == 1) DeleteImage(WorkScreen, 0);
  WorkScreenExists = 0;
}

// ---- whole files --------------------------------------------------------------

int LoadFileToMemory(const char *path, unsigned char **out) {
  // The size is read before the open. A failed open (handle 0) or a negative size logs and returns
  // -1 with *out left unchanged.
  int64_t size = GetDataFileSize(path);
  int handle = OpenDataFile(path, 0);
  if (handle == 0 || size < 0) {
    if (handle != 0) CloseDataFile(handle);
    LogLoadFailure(path);
    return -1;
  }
  // At least one byte is allocated, so an empty file still gives a buffer; the caller owns it and
  // frees it with std::free, as LoadSystemGraphics does.
  unsigned char *buffer = (unsigned char *)std::malloc(size > 0 ? (size_t)size : 1);
  // A failed allocation ends the program with the stored message text.
  if (buffer == nullptr) FatalExit("%s", OutOfMemoryText);
  *out = buffer;
  ReadDataFile(buffer, (int)size, handle);
  CloseDataFile(handle);
  return (int)size;
}

// ---- start-up ---------------------------------------------------------------

struct ResidentPicture {
  const char *Path;
  int *Variable;
};

// Loaded through LoadGraphic while RegistryScope is resident, so every entry lands in the resident
// column and ReloadAllGraphics reloads it.
static const ResidentPicture ResidentPictures[] = {
    {"data/graphic/player/player_bomb.bmp", &GfxPlayerBomb},
    {"data/graphic/system/number.bmp", &GfxNumber},
    {"data/graphic/system/cursor.bmp", &GfxCursor},
    {"data/graphic/effect/damage_effect.bmp", &GfxDamageEffect},
    {"data/graphic/effect/sliding_effect.bmp", &GfxSlidingEffect},
    {"data/graphic/effect/sweat.bmp", &GfxSweat},
    {"data/graphic/effect/effect_dead_001.bmp", &GfxEffectDead[0]},
    {"data/graphic/effect/effect_dead_002.bmp", &GfxEffectDead[1]},
    {"data/graphic/effect/effect_dead_003.bmp", &GfxEffectDead[2]},
    {"data/graphic/effect/effect_dead_004.bmp", &GfxEffectDead[3]},
    {"data/graphic/effect/effect_dead_005.bmp", &GfxEffectDead[4]},
    {"data/graphic/effect/effect_dead_006.bmp", &GfxEffectDead[5]},
    {"data/graphic/effect/effect_dead_007.bmp", &GfxEffectDead[6]},
    {"data/graphic/effect/effect_dead_008.bmp", &GfxEffectDead[7]},
    {"data/graphic/effect/effect_dead_009.bmp", &GfxEffectDead[8]},
    {"data/graphic/effect/effect_dead_010.bmp", &GfxEffectDead[9]},
    {"data/graphic/effect/smash.bmp", &GfxSmash},
    {"data/graphic/effect/bubble.bmp", &GfxBubble},
    {"data/graphic/system/bossgauge.bmp", &GfxBossGauge},
    {"data/graphic/system/gauge.bmp", &GfxGauge},
    {"data/graphic/system/item_life.bmp", &GfxItemLife},
    {"data/graphic/system/item_weapon.bmp", &GfxItemWeapon},
    {"data/graphic/system/item_1up.bmp", &GfxItem1up},
    {"data/graphic/system/item_eb.bmp", &GfxItemEb},
    {"data/graphic/system/item_lb.bmp", &GfxItemLb},
    {"data/graphic/mapchip/shutter.bmp", &GfxShutter},
    {"data/graphic/system/bar.bmp", &GfxBar},
    {"data/graphic/shot/weapon00.bmp", &GfxWeapon00},
    {"data/graphic/shot/weapon00_charge.bmp", &GfxWeapon00Charge},
    {"data/graphic/shot/s200.bmp", &GfxS200},
    {"data/graphic/shot/weapon11.bmp", &GfxWeapon11},
    {"data/graphic/shot/weapon11_2.bmp", &GfxWeapon11_2},
    {"data/graphic/shot/s500.bmp", &GfxS500},
    {"data/graphic/shot/weapon04.bmp", &GfxWeapon04},
    {"data/graphic/shot/weapon04_effect.bmp", &GfxWeapon04Effect},
    {"data/graphic/shot/weapon06.bmp", &GfxWeapon06},
    {"data/graphic/shot/s700.bmp", &GfxS700},
    {"data/graphic/shot/weapon09.bmp", &GfxWeapon09},
    {"data/graphic/shot/weapon09_wing.bmp", &GfxWeapon09Wing},
    {"data/graphic/shot/weapon10.bmp", &GfxWeapon10},
    {"data/graphic/shot/weapon10_wing.bmp", &GfxWeapon10Wing},
    {"data/graphic/effect/sf_square.bmp", &GfxSfSquare},
    {"data/graphic/effect/cross_light.bmp", &GfxCrossLight},
    {"data/graphic/shot/s301.bmp", &GfxS301},
    {"data/graphic/shot/s310.bmp", &GfxS310},
    {"data/graphic/shot/s311.bmp", &GfxS311},
    {"data/graphic/effect/zb_red.bmp", &GfxZbRed},
    {"data/graphic/shot/weapon03a.bmp", &GfxWeapon03a},
    {"data/graphic/shot/weapon03b.bmp", &GfxWeapon03b},
    {"data/graphic/shot/s901.bmp", &GfxS901},
    {"data/graphic/shot/s600.bmp", &GfxS600},
    {"data/graphic/shot/s620.bmp", &GfxS620},
    {"data/graphic/shot/s001.bmp", &GfxS001},
    {"data/graphic/system/menu_sel01.bmp", &GfxMenuSel[0]},
    {"data/graphic/system/menu_sel02.bmp", &GfxMenuSel[1]},
    {"data/graphic/system/menu_sel03.bmp", &GfxMenuSel[2]},
    {"data/graphic/system/menu_sel04.bmp", &GfxMenuSel[3]},
    {"data/graphic/system/menu_sel_normal01.bmp", &GfxMenuSelNormal[0]},
    {"data/graphic/system/menu_sel_normal02.bmp", &GfxMenuSelNormal[1]},
    {"data/graphic/system/menu_sel_normal03.bmp", &GfxMenuSelNormal[2]},
    {"data/graphic/system/menu_sel_normal04.bmp", &GfxMenuSelNormal[3]},
    {"data/graphic/effect/fade.bmp", &GfxFade},
    {"data/graphic/effect/white.bmp", &GfxWhite},
    {"data/graphic/effect/explosion.bmp", &GfxExplosion},
    {"data/graphic/effect/fire_effect.bmp", &GfxFireEffect},
    {"data/graphic/effect/fire_effect_2.bmp", &GfxFireEffect2},
    {"data/graphic/effect/fire_effect_blue.bmp", &GfxFireEffectBlue},
    {"data/graphic/effect/wind_effect.bmp", &GfxWindEffect},
    {"data/graphic/effect/shot_light.bmp", &GfxShotLight},
    {"data/graphic/effect/charge_fire.bmp", &GfxChargeFire},
    {"data/graphic/effect/charge_light.bmp", &GfxChargeLight},
    {"data/graphic/effect/change_light.bmp", &GfxChangeLight},
    {"data/graphic/effect/cruel_light.bmp", &GfxCruelLight},
    {"data/graphic/effect/emerald.bmp", &GfxEmerald},
    {"data/graphic/effect/wing.bmp", &GfxWing},
    {"data/graphic/effect/rain_particle.bmp", &GfxRainParticle},
    {"data/graphic/effect/white_light.bmp", &GfxWhiteLight},
};

void LoadSystemGraphics() {
  // Everything up to the reset at the end registers as resident. The sheets are read before
  // CreatePlayerScreen, which fills PlayerScreen from them.
  RegistryScope = ResidentScope;
  for (int i = 0; i < 10; i++) {
    char path[64];
    std::snprintf(path, sizeof path, "data/graphic/player/player%02d.bmp", i);
    // A second start-up in the same process reads the sheets afresh.
    std::free(PlayerImages[i].Bytes);
    PlayerImages[i].Bytes = nullptr;
    // A sheet that fails leaves Bytes null and Size -1, so RefreshPlayerGraphic leaves the picture
    // unchanged for that sheet.
    PlayerImages[i].Size = LoadFileToMemory(path, &PlayerImages[i].Bytes);
  }
  for (const ResidentPicture &picture : ResidentPictures) LoadGraphic(picture.Path, picture.Variable);
  CreateWorkScreens();
  CreateFonts();
  CreatePlayerScreen();
  RegistryScope = SceneScope;
}

void LoadAllResources() {
  // The registries are cleared first. Otherwise LoadGraphic would find the old entries with the
  // same paths and return without loading.
  ClearResourceRegistries();
  ResetDrawnPictureReports();
  LoadSystemGraphics();
  LoadCommonSounds();
  ResetStageRun();
  ResetStageOverlays();
}

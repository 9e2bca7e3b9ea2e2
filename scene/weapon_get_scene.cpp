// The weapon get: after a boss stage the player stands on a plain backdrop,
// the new weapon's panel slides in and flickers, the player fires it at fixed
// frames while its name voice plays, and its name is typed out. Stages 5 and
// 6 give a wing weapon as well, shown in a second pass.
#include <cstdio>
#include <cstring>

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
#include "enemy/enemy_slot.h"
#include "scene/menu_scenes.h"
#include "shots/shot_slot.h"
#include "enemy/enemy_update.h"
#include "shots/effect_update.h"
#include "shots/shot_update.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"
#include "stage/player_sprite.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// Runs the weapon-get scene one frame per call. The entry call loads the panel pictures and marks
// the weapon owned. Each pass starts when GetFrame is 0, with a fade out, a reset of the object
// tables, a placed demo player and then a fade in. GetFrame drives everything that follows: the
// scripted player holds left, flickers between weapon 0 and the new weapon, and fires on the
// frames copied from WeaponGetTable. After frame 250 the objects freeze while the name is typed
// out. Past frame 1050 the scene goes on to the password screen, or sets GetFrame to -1 so the
// next call begins the second pass.
int GetWeapon = 0;
int GetFrame = 0;
uint8_t GetSecondPass = 0;
int GetTypedCount = 0;
char GetNameText[50] = {};
// Frames on which FireDemoShot runs, copied from the weapon's table row; -1 marks an unused entry,
// and entry 0 also plays the name voice.
int GetShotFrames[5] = {-1, -1, -1, -1, -1};
// Indexed by weapon number; FireDemoShot uses index 0 for any weapon of 12 or more.
int WeaponNameVoices[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Drawn while the player holds the new weapon; the second pass replaces it with get09.
static int GetPanelWithWeapon = -1;
static int GetNamePicture = -1;

// TypeNextLetter jumps to column 20 at the first double space, so the padding in Text is expected
// to put the second word there.
struct WeaponGetEntry {
  const char *Text;
  int ShotFrames[5];
};

// By weapon 1..10 (index 0 unused).
static const WeaponGetEntry WeaponGetTable[11] = {
    {"", {-1, -1, -1, -1, -1}},
    {"GLIMVOR             STACHEL", {150, -1, -1, -1, -1}},
    {"ZORNES              BOMBE", {150, -1, -1, -1, -1}},
    {"KLAGE               HALNISCH", {150, 195, -1, -1, -1}},
    {"LUST                ATEM", {160, 180, 200, 220, 240}},
    {"GROLL               SCHWERT", {167, 187, 207, 227, 247}},
    {"DIE GEPLANTE        ZUKUNFT", {150, 195, 220, 245, -1}},
    {"LIEBES              STURM", {240, -1, -1, -1, -1}},
    {"GEISTER             WAND", {150, -1, -1, -1, -1}},
    {"SILBERFLUGEL        -EINS-", {170, -1, -1, -1, -1}},
    {"SILBERFLUGEL        -ZWEI-", {162, -1, -1, -1, -1}},
};

static bool IsShownWeapon(int weapon) { return weapon >= 1 && weapon <= 10; }

static void SetOwned(int weapon) {
  if (weapon >= 0 && weapon < WeaponCount) WeaponTable[weapon].Owned = 1;
}

// Copies the row into the shared name and shot-frame buffers and loads name%02d, so weapon 3 loads
// name03.bmp; weapons outside 1 to 10 leave the buffers as they are.
static void TakeWeaponEntry(int weapon) {
  if (!IsShownWeapon(weapon)) return;
  std::snprintf(GetNameText, sizeof GetNameText, "%s", WeaponGetTable[weapon].Text);
  for (int j = 0; j < 5; j++) GetShotFrames[j] = WeaponGetTable[weapon].ShotFrames[j];
  char path[64];
  std::snprintf(path, sizeof path, "data/graphic/get/name%02d.bmp", weapon);
  LoadGraphic(path, &GetNamePicture);
}

// GetWeapon comes from the stage just cleared, so stage 4 gives weapon 3; stage resources are
// unloaded before the scene's own pictures are loaded.
static void EnterWeaponGet() {
  GetFrame = 0;
  PlayerRecord.ClearCounter = 0;
  GetSecondPass = 0;
  GetWeapon = StageNumber - 1;
  UnloadStageResources();
  PlayBgm(43, -1, -1.0f);
  LoadGraphic("data/graphic/get/get_bg.bmp", &SceneBackdrop);
  LoadGraphic("data/graphic/get/get00.bmp", &SceneSheet);
  char path[64];
  std::snprintf(path, sizeof path, "data/graphic/get/get%02d.bmp", GetWeapon);
  LoadGraphic(path, &GetPanelWithWeapon);
  SetOwned(GetWeapon);
  DrawSkipFlag = 0;
}

// Puts the player in the same grounded pose for every pass, with full life (28), weapon 0 and the
// camera at the origin.
static void PlaceDemoPlayer() {
  PlayerRecordData &p = PlayerRecord;
  p.X = 152;
  p.Y = 172;
  p.Facing = 0;
  p.MoveMode = MoveModeGround;
  p.Airborne = 0;
  p.SpeedX = p.SpeedY = 0;
  p.Life = 28;
  p.PlayState = 0;
  Camera.X = 0;
  Camera.Y = 0;
  p.WeaponIndex = 0;
  RefreshPlayerGraphic();
}

// 1 when the fade was abandoned.
static int StartWeaponGetPass() {
  // The buffers are cleared before the fade. On the first pass TakeWeaponEntry must therefore run
  // after this call, which RunWeaponGetScene does on the entry frame. On the second pass the entry
  // is taken below, after the switch of weapon.
  ResetObjectTables();
  GetTypedCount = 0;
  for (int &frame : GetShotFrames) frame = -1;
  GetNameText[0] = 0;
  if (ScreenTransition(0, 5) == 1) return 1;
  PlaceDemoPlayer();
  if (GetSecondPass) {
    LoadGraphic("data/graphic/get/get09.bmp", &GetPanelWithWeapon);
    // Stage 5's weapon 4 is followed by 10 and stage 6's weapon 5 by 9; only these two weapons get
    // a second pass.
    GetWeapon = GetWeapon == 4 ? 10 : 9;
    SetOwned(GetWeapon);
    TakeWeaponEntry(GetWeapon);
    DrawSkipFlag = 0;
  }
  return 0;
}

// For weapon 4, the later entries override the buttons RunScriptedPlayer set for this frame: entry
// 1 gives Left up and Down pressed, 2 Left up and Up, 3 Left pressed and Down, 4 Left pressed and
// Up. The shot takes the first slot whose FreeFlag is 1, and nothing is fired when none is free.
static void FireDemoShot(int index) {
  if (index == 0) PlayVoice(&WeaponNameVoices[GetWeapon < 12 ? GetWeapon : 0], -1.0f, -1);
  if (GetWeapon == 4) {
    static const int Left[5] = {0, ButtonStateUp, ButtonStateUp, ButtonStatePressed, ButtonStatePressed};
    static const int Vertical[5] = {0, ButtonDown, ButtonUp, ButtonDown, ButtonUp};
    if (index >= 1) {
      FrameButtons[ButtonLeft] = Left[index];
      FrameButtons[Vertical[index]] = ButtonStatePressed;
    }
  }
  PlayerRecord.WeaponDemo = 1;
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Timer = 0;
    s.Phase = 0;
    s.Kind = PlayerRecord.WeaponIndex;
    PlayerRecord.ShootPoseTimer = 1;
    break;
  }
}

static void RunScriptedPlayer() {
  FrameButtons[ButtonLeft] = ButtonStateHeld;
  FrameButtons[ButtonRight] = FrameButtons[ButtonUp] = FrameButtons[ButtonDown] = FrameButtons[ButtonShot] =
      ButtonStateUp;
  // Frame 46 jumps to 80 and frame 120 to 133. From 80 to 119 the weapon alternates every two
  // frames (80 and 81 give weapon 0, 82 and 83 the new one), which also flickers the panel in
  // DrawWeaponGet. Frame 119 leaves the new weapon selected.
  if (GetFrame == 46) GetFrame = 80;
  if (GetFrame >= 80 && GetFrame <= 119) PlayerRecord.WeaponIndex = GetFrame % 4 < 2 ? 0 : GetWeapon;
  if (GetFrame == 120) GetFrame = 133;
  ApplyWeaponChange();
  // last is the latest shot frame, or 250 when there is none; after it the walk stops, so weapon 3
  // stops walking after frame 195.
  int last = -1;
  for (int j = 0; j < 5; j++) {
    if (GetShotFrames[j] < 0) continue;
    if (GetShotFrames[j] == GetFrame) FireDemoShot(j);
    if (GetShotFrames[j] > last) last = GetShotFrames[j];
  }
  if (last < 0) last = 250;
  if (GetFrame > last) PlayerRecord.WalkStopFlag = 1;
  if (GetFrame <= 250) PlayerRecord.WalkAnimCounter++;
}

// Types one letter every five frames after frame 250, and counts spaces silently. A double space
// before column 20 skips straight to column 20. For GLIMVOR the letters come at frames 255 to 285
// and the skip at 290. The end of the text sets GetFrame to 1000, which stops typing and ends the
// pass 51 frames later.
static void TypeNextLetter() {
  if (GetFrame <= 250 || GetFrame % 5 != 0 || GetTypedCount >= 50 || GetFrame >= 1000) return;
  int i = GetTypedCount;
  char c = i < (int)sizeof GetNameText ? GetNameText[i] : 0;
  if (c == 0) {
    GetFrame = 1000;
    return;
  }
  char after = i + 1 < (int)sizeof GetNameText ? GetNameText[i + 1] : 0;
  if (c == ' ' && after == ' ' && GetTypedCount < 20) {
    GetTypedCount = 20;
    return;
  }
  if (c != ' ') PlaySoundEffect(&SoundButton1, -1.0f, -1);
  GetTypedCount++;
}

static void UpdateDemoObjects() {
  // Objects stop updating after frame 250, so the demo shots stay still while the name is typed.
  if (GetFrame > 250) return;
  for (int slot = 0; slot < EnemyTableSize; slot++) {
    if (EnemyTable[slot].FreeFlag == 0) UpdateEnemySlot(slot, EnemyTable[slot].TypeId, 0, 0);
  }
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) UpdateShot(i, EnemyShotTable[i].Kind, 0, 0);
  }
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0) UpdatePlayerShot(i, PlayerShotTable[i].Kind, 0, 0);
  }
  UpdateEffects();
}

static void DrawWeaponGet() {
  DrawGraphicRect(0, 0, SceneBackdrop, 0, 0, 640, 480, 0, 0, 0);
  DrawFullScreenLayer(14, 0, 0);
  DrawFullScreenLayer(16, 0, 0);
  DrawEffectsOnLayer(14);
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].FreeFlag == 0) DrawEnemyShot(i);
  }
  DrawPlayer(0, 0);
  DrawTopLayers();
  DrawEffectsOnLayer(15);
  DrawEffectsOnLayer(16);
  // During frames 0 to 40 the plain sheet slides in by 11 pixels a frame, from x 637 to the
  // resting x of 197. At GetFrame -1, the frame before a second pass, the resting panel is drawn.
  if (GetFrame <= 40 && GetFrame != -1) {
    DrawGraphicRect(637 - 11 * GetFrame, 0, SceneSheet, 0, 0, 443, 480, 1, 0, 0);
  } else {
    int panel = PlayerRecord.WeaponIndex == GetWeapon ? GetPanelWithWeapon : SceneSheet;
    DrawGraphicRect(197, 0, panel, 0, 0, 443, 480, 1, 0, 0);
  }
  for (int i = 0; i < GetTypedCount && i < (int)sizeof GetNameText; i++) {
    if (GetNameText[i] == ' ' || GetNameText[i] == 0) continue;
    // The second line starts at text index 20 but at picture column 6. Index 20 is drawn at (102,
    // 279) from source x 144 to 168 and y 40 to 80.
    int r = i / 20, c = i - 14 * r;
    DrawGraphicRect(30 + 12 * c, 253 + 26 * r, GetNamePicture, 24 * c, 40 * r, 24 * c + 24, 40 * r + 40, 1, 0, 0);
  }
  UpdateStageAmbience();
}

// In character mode 1 nothing is shown: the stage's weapon, plus 9 after stage 6 or 10 after stage
// 5, is marked owned at once.
static void RunSecondCharacterWeaponGet() {
  SetOwned(StageNumber - 1);
  if (StageNumber == 6) SetOwned(9);
  if (StageNumber == 5) SetOwned(10);
  SetScene(ScenePasswordShow);
}

void RunWeaponGetScene() {
  if (CharacterMode == 1) {
    RunSecondCharacterWeaponGet();
    return;
  }
  int entry = IsSceneEntry();
  if (entry) {
    // Stages 2 to 9 map to weapons 1 to 8.
    if (StageNumber - 1 < 1 || StageNumber - 1 > 8) {
      SetScene(ScenePasswordShow);  // no weapon of its own to show
      return;
    }
    EnterWeaponGet();
  }
  // Runs on the entry frame and again when the second pass resets GetFrame to 0.
  if (GetFrame == 0 && StartWeaponGetPass() == 1) return;
  if (entry) {
    TakeWeaponEntry(GetWeapon);
    ClearInput(0);
  } else if (UpdateInput() == -1) {
    return;
  }
  RunScriptedPlayer();
  TypeNextLetter();
  UpdateDemoObjects();
  if (GetFrame > 1050) {
    // GetFrame -1 becomes 0 at the increment below, so the next call restarts the pass for weapon
    // 4 or 5.
    if ((GetWeapon != 4 && GetWeapon != 5) || GetSecondPass) {
      SetScene(ScenePasswordShow);
    } else {
      GetFrame = -1;
      GetSecondPass = 1;
    }
    DrawSkipFlag = 0;
  }
  BeginFrame();
  DrawWeaponGet();
  // The fade in follows the drawing of a pass's first frame; if it is abandoned, the frame is not
  // ended.
  if (GetFrame == 0 && ScreenTransition(1, 5) == 1) return;
  GetFrame++;
  EndFrame();
}

// The title scene. Its menu starts a run without or with the opening stage
// (each through a mode menu: normal or talk mode), opens the password entry,
// the replay screen or the options, or ends the program.
#include "scene/title_scene.h"

#include <cstdio>
#include <cstring>

#include "frame/angle.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "frame/version.h"
#include "platform/graphics.h"
#include "scene/logo_scene.h"
#include "scene/progress.h"
#include "scene/scene_draw.h"
#include "scene/talk.h"
#include "stage/run_reset.h"
#include "stage/stage_load.h"

// Frames since entering the scene: the menu rows fade in from frame 30, and input is read from
// frame 50.
int TitleIntroCounter = 0;
// 0 is the main menu; 1 and 2 are the mode menus opened from main rows 0 and 1.
int TitleMenuLevel = 0;
int TitleCursor = 0;
// The pending request, handled by RunTitleAction. -1 goes back, -2 and -3 open mode menus 1 and 2,
// 2 to 4 switch scenes, 5, 6, 11 and 12 start a run, and 0 means none.
int TitleAction = 0;
uint8_t TitleExitFlag = 0;
float TitleItemAlpha[6] = {};
// 2 and -2 fade the old list out (going forward and going back); these turn into -1 and 1 to fade
// the new list in; 0 means still.
int TitleSlide = 0;
float TitleSlideAlpha = 1;
// Alpha of the main row kept shown above a mode menu.
float TitleChosenAlpha = 0;
// The mode menu just left, so its row can slide back; 0 means none.
int TitlePreviousLevel = 0;
int TitleRiseCounter = 0;
int TitleBlinkCounter = 0;
// Rises 0.02 a frame, so the logo is fully shown after 50 frames.
float TitleLogoAlpha = 0;
// Starting at -0.5 with steps of 0.05, the help line stays hidden for the first 10 frames.
float TitleHelpAlpha = 0;
TitlePetal TitlePetals[TitlePetalCount] = {};

int TitleLogoUnder = -1, TitleLogoAdd = -1, TitleLogo = -1, TitleMenuSheet = -1, TitleModeSheet = -1;
int TitleFlowers[TitleFlowerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

static const double Pi = 3.141592653589793;

static const char *const MainHelpTexts[6] = {
    "オープニングステージを飛ばしてゲームを開始します。",
    "オープニングステージからゲームを開始します。",
    "パスワードを入力します。",
    "リプレイを再生します。",
    "設定を変更します。",
    "ゲームを終了します。",
};
static const char *const ModeHelpTexts[2] = {
    "通常のモードです。",
    "会話デモありのモードです。",
};

const char *GetTitleHelpText(int level, int row) {
  // A row out of range gives an empty text.
  if (level == 0) return row >= 0 && row < 6 ? MainHelpTexts[row] : "";
  return row >= 0 && row < 2 ? ModeHelpTexts[row] : "";
}

void DrawTitleItem(int row, float alpha, int sheet, float angle, int dx, int dy) {
  int picture = sheet == 0 ? TitleMenuSheet : TitleModeSheet;
  SetBlend(1, alpha);
  SetDrawFilter(2);
  // Takes the row's 128 by 24 strip from the sheet. The size argument grows with alpha: 128 at 0.5
  // and 192 at 1.
  DrawGraphicRectScaled(320 + dx, 323 + 24 * row + dy, angle, picture, 0, 24 * row, 128, 24 * row + 24,
                        64 + (int)(128 * alpha), 0, 1, 0);
  ResetBlend();
  SetDrawFilter(0);
}

// ---- entry --------------------------------------------------------------------

static void LoadTitlePictures() {
  // Mode 1 loads no logo or flowers, and mode 2 loads no add layer or flowers; those handles keep
  // their earlier values.
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/title/title_back_g.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/title/title_menu_g.bmp", &TitleMenuSheet);
    LoadGraphic("data/graphic/title/title_menu_2_g.bmp", &TitleModeSheet);
  } else if (CharacterMode == 2) {
    LoadGraphic("data/extra/ex_redided/f_graphic/title/title_back.bmp", &SceneBackdrop);
    LoadGraphic("data/extra/ex_redided/f_graphic/title/title_logo_under.bmp", &TitleLogoUnder);
    LoadGraphic("data/extra/ex_redided/f_graphic/title/title_logo.bmp", &TitleLogo);
    LoadGraphic("data/extra/ex_redided/f_graphic/title/title_menu.bmp", &TitleMenuSheet);
    LoadGraphic("data/extra/ex_redided/f_graphic/title/title_menu_2.bmp", &TitleModeSheet);
  } else {
    LoadGraphic("data/graphic/title/title_back.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/title/title_logo_under.bmp", &TitleLogoUnder);
    LoadGraphic("data/graphic/title/title_logo_add.bmp", &TitleLogoAdd);
    LoadGraphic("data/graphic/title/title_logo.bmp", &TitleLogo);
    LoadGraphic("data/graphic/title/title_menu.bmp", &TitleMenuSheet);
    LoadGraphic("data/graphic/title/title_menu_2.bmp", &TitleModeSheet);
    for (int d = 0; d < TitleFlowerCount; d++) {
      char path[64];
      std::snprintf(path, sizeof path, "data/graphic/title/flower%02d.bmp", d + 1);
      LoadGraphic(path, &TitleFlowers[d]);
    }
  }
}

static void UnloadTitlePictures() {
  UnloadGraphic(&TitleLogoUnder);
  UnloadGraphic(&TitleLogoAdd);
  UnloadGraphic(&TitleLogo);
  UnloadGraphic(&TitleMenuSheet);
  UnloadGraphic(&TitleModeSheet);
  for (int &flower : TitleFlowers) UnloadGraphic(&flower);
}

// A petal of flower d at a new x with a new speed and spin (x first).
static void PlacePetalX(TitlePetal &p, int d) { p.X = GetRandom(190) + 450 * (d / 7) - 32; }
// Each call draws a new random value.
static void DrawPetalSpeed(TitlePetal &p) { p.RiseSpeed = GetRandom(8) + 2; }
static void DrawPetalSpin(TitlePetal &p) { p.Spin = GetRandom(64) - 32; }

static void PlacePetals() {
  for (int d = 0; d < TitleFlowerCount; d++) {
    for (int k = 0; k < TitlePetalsPerFlower; k++) {
      TitlePetal &p = TitlePetals[d * TitlePetalsPerFlower + k];
      PlacePetalX(p, d);
      // Starting heights are spread over the whole screen, so the petals do not all begin at the
      // bottom.
      p.Y = GetRandom(480);
      DrawPetalSpeed(p);
      DrawPetalSpin(p);
      p.Angle = 0;
    }
  }
}

static void ResetTitleFields() {
  TitleIntroCounter = 0;
  TitleMenuLevel = 0;
  TitleCursor = 0;
  TitleAction = 0;
  TitleExitFlag = 0;
  for (float &a : TitleItemAlpha) a = 0;
  TitleSlide = 0;
  TitleSlideAlpha = 1;
  TitleChosenAlpha = 0;
  TitlePreviousLevel = 0;
  TitleRiseCounter = 0;
  TitleBlinkCounter = 0;
  TitleLogoAlpha = 0;
  TitleHelpAlpha = -0.5f;
  for (TitlePetal &p : TitlePetals) p = TitlePetal{};
}

// CharacterMode must be switched before the pictures are loaded, since both the picture set and
// the music depend on it. The petals are placed only for mode 0, which draws them.
static void EnterTitle() {
  RunVersionCode = VersionCode;
  ReplayFrameCount = 0;
  ReplayTotalFrames = 0;
  ResetTitleFields();
  ClearInput(0);
  ResetWeaponTable();
  ResetNewGame();
  UnloadStageResources();
  SwitchCharacterMode(CharacterChoice, CharacterMode);
  LoadTitlePictures();
  if (CharacterMode == 0) PlacePetals();
  static const int Music[3] = {20, 6, 31};
  // Modes outside 0 to 2 fall back to the first track.
  PlayBgm(Music[CharacterMode >= 0 && CharacterMode <= 2 ? CharacterMode : 0], -1, -1.0f);
  DrawSkipFlag = 0;
}

// ---- input --------------------------------------------------------------------

static bool IsPressed(int button) { return FrameButtons[button] == ButtonStatePressed; }

static void ChooseRow() {
  // Main rows 0 and 1 open the mode menus, row 2 gives 4 (password), row 3 gives 2 (replay) and
  // row 4 gives 3 (options); row 5 sets the exit flag instead.
  static const int MainActions[6] = {-2, -3, 4, 2, 3, 0};
  if (TitleMenuLevel == 0) {
    if (TitleCursor == 5) {
      TitleExitFlag = 1;
    } else {
      TitleAction = MainActions[TitleCursor];
    }
  } else if (TitleMenuLevel == 1) {
    TitleAction = TitleCursor == 0 ? 5 : 6;
  } else {
    TitleAction = TitleCursor == 0 ? 11 : 12;
  }
  for (int row = 0; row < 6; row++) {
    // The other rows drop to 0.5 at once.
    if (row != TitleCursor) TitleItemAlpha[row] = 0.5f;
  }
}

static void MoveCursor(int step) {
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  int rows = TitleMenuLevel == 0 ? 6 : 2;
  // Wraps around: moving up from row 0 of the main menu reaches row 5.
  TitleCursor = (TitleCursor + step + rows) % rows;
  TitleBlinkCounter = 0;
  TitleItemAlpha[TitleCursor] = 1;
  TitleHelpAlpha = -0.5f;
}

// One request a frame: a choice, else CANCEL, else UP, else DOWN.
static void ReadTitleInput() {
  // Nothing new is read while a request is still pending.
  if (TitleAction != 0) return;
  if (TitleIntroCounter < 50) {
    // START skips the intro to frame 48, two frames before input is read.
    if (IsPressed(ButtonStart) && TitleIntroCounter < 48) TitleIntroCounter = 48;
    return;
  }
  if (IsPressed(ButtonStart) || IsPressed(ButtonOk)) {
    ChooseRow();
  } else if (IsPressed(ButtonCancel) && TitleMenuLevel != 0) {
    TitleAction = -1;
  } else if (IsPressed(ButtonUp)) {
    MoveCursor(-1);
  } else if (IsPressed(ButtonDown)) {
    MoveCursor(1);
  }
}

// ---- the menu -----------------------------------------------------------------

static void StepSlide() {
  if (TitleSlide == 2 || TitleSlide == -2) {
    // Each phase lasts ten frames at 0.1 a frame.
    TitleSlideAlpha -= 0.1;
    if (TitleSlideAlpha < 0) {
      TitleSlideAlpha = 0;
      // The sign flips here, and the direction of dx in DrawMenuList flips with it: going forward,
      // the old list leaves to the left and the new one comes in from the right.
      TitleSlide = TitleSlide == 2 ? -1 : 1;
      for (float &a : TitleItemAlpha) a = 0.5f;
    }
  } else if (TitleSlide == -1 || TitleSlide == 1) {
    TitleSlideAlpha += 0.1;
    if (TitleSlideAlpha > 1) {
      TitleSlideAlpha = 1;
      TitleSlide = 0;
    }
  } else {
    TitleSlideAlpha = 1;
  }
}

static void StepRowAlpha(int row) {
  float &a = TitleItemAlpha[row];
  // Rows not under the cursor sink to 0.5 by 0.04 a frame. The row under the cursor swings between
  // 0.9 and 1 in halves of 20 frames.
  if (row != TitleCursor) {
    a -= 0.04;
    if (a < 0.5f) a = 0.5f;
  } else if (TitleBlinkCounter % 40 < 20) {
    a -= 0.005;
    if (a < 0.9f) a = 0.9f;
  } else {
    a += 0.005;
    if (a > 1) a = 1;
  }
}

static void DrawMenuList() {
  // The old list while leaving, the new one while arriving.
  bool mainList = TitleSlide == 2 ? true : TitleSlide == -2 ? false : TitleMenuLevel == 0;
  int rows = mainList ? 6 : 2;
  int sheet = mainList ? 0 : 1;
  int dy = mainList ? 0 : 30;
  // Offset from 0 to 100 pixels as the slide alpha falls.
  int shift = (int)((1 - TitleSlideAlpha) * 100);
  int dx = TitleSlide > 0 ? -shift : shift;
  for (int row = 0; row < rows; row++) {
    StepRowAlpha(row);
    // While the main list leaves, the row at TitleCursor, which OpenModeMenu set to 0, is not
    // drawn.
    if (row == TitleCursor && TitleSlide == 2) continue;
    DrawTitleItem(row, TitleItemAlpha[row] * TitleSlideAlpha, sheet, 0, dx, dy);
  }
}

// The main row that opened a mode menu stays shown above it, row 1 rising to
// the top row; back in the main menu it returns to its place.
static void DrawChosenRow() {
  float h = TitleRiseCounter / 20.0f;
  if (h > 1) h = 1;
  if (TitleMenuLevel != 0) {
    // Mode menu 1 came from main row 0 and menu 2 from row 1.
    int row = TitleMenuLevel - 1;
    if (TitleSlide != 0) {
      // Dims the kept row while the lists slide, down to no less than 0.7.
      TitleChosenAlpha -= TitleMenuLevel == 1 ? 0.04 : 0.025;
      if (TitleChosenAlpha < 0.7f) TitleChosenAlpha = 0.7f;
    }
    // Row 1 rises one row height, 24 pixels, over 20 frames.
    DrawTitleItem(row, TitleChosenAlpha, 0, 0, 0, row == 1 ? -(int)(24 * h) : 0);
  } else if (TitleSlide == 1 && TitlePreviousLevel != 0) {
    int row = TitlePreviousLevel - 1;
    // Coming back, the kept row's alpha moves by 0.04 a frame toward that row's own alpha, never
    // below 0.5.
    float target = TitleItemAlpha[row] < 0.5f ? 0.5f : TitleItemAlpha[row];
    if (TitleChosenAlpha < target) {
      TitleChosenAlpha += 0.04;
      if (TitleChosenAlpha > target) TitleChosenAlpha = target;
    } else if (TitleChosenAlpha > target) {
      TitleChosenAlpha -= 0.04;
      if (TitleChosenAlpha < target) TitleChosenAlpha = target;
    }
    DrawTitleItem(row, TitleChosenAlpha, 0, 0, 0, row == 1 ? (int)(-24 * (1 - h)) : 0);
  }
}

static void StepMenu() {
  if (TitleIntroCounter >= 30 && TitleIntroCounter < 50) {
    // Twenty frames at 0.025 a frame bring every row to 0.5.
    for (int row = 0; row < 6; row++) {
      TitleItemAlpha[row] += 0.025;
      if (TitleItemAlpha[row] > 0.5f) TitleItemAlpha[row] = 0.5f;
      DrawTitleItem(row, TitleItemAlpha[row], 0, 0, 0, 0);
    }
  }
  if (TitleIntroCounter < 50) return;
  StepSlide();
  DrawMenuList();
  DrawChosenRow();
  TitleBlinkCounter++;
  TitleRiseCounter++;
}

// ---- the logo and the petals --------------------------------------------------

static void DrawLogoLayer(int picture) {
  SetBlend(1, TitleLogoAlpha);
  DrawGraphicRect(50, 0, picture, 0, 0, 540, 240, 1, 0, 0);
  ResetBlend();
}

// Each petal rises by its speed every frame. Once it is fully above the top (y < -64), it restarts
// at y 480 with a new x, speed and spin.
static void StepPetals() {
  SetDrawFilter(2);
  SetBlend(2, 0.5f);
  for (int d = 0; d < TitleFlowerCount; d++) {
    for (int k = 0; k < TitlePetalsPerFlower; k++) {
      TitlePetal &p = TitlePetals[d * TitlePetalsPerFlower + k];
      DrawGraphicRectRotated(p.X + 32, p.Y + 32, p.Angle, TitleFlowers[d], 0, 0, 64, 64, 1, 0);
      // A spin of 32 turns the petal by about 0.05 radians a frame.
      p.Angle = (float)(p.Angle + p.Spin * Pi / 2000);
      WrapAngleOnce(p.Angle);
      p.Y -= p.RiseSpeed;
      if (p.Y < -64) {
        p.Y = 480;
        PlacePetalX(p, d);
        DrawPetalSpeed(p);
        DrawPetalSpin(p);
      }
    }
  }
  ResetBlend();
  SetDrawFilter(0);
}

static void StepLogo() {
  // The alpha rises in every mode, even though mode 1 draws no logo; StepHelpLine waits for it to
  // reach 1.
  TitleLogoAlpha += 0.02;
  if (TitleLogoAlpha > 1) TitleLogoAlpha = 1;
  if (CharacterMode == 0) {
    // The petals are drawn between the lower logo layer and the upper two.
    DrawLogoLayer(TitleLogoUnder);
    StepPetals();
    DrawLogoLayer(TitleLogoAdd);
    DrawLogoLayer(TitleLogo);
  } else if (CharacterMode == 2) {
    DrawLogoLayer(TitleLogoUnder);
    DrawLogoLayer(TitleLogo);
  }
}

static void StepHelpLine() {
  // The clamp in StepLogo makes the alpha exactly 1, so this test is passed once the logo is full;
  // until then the help alpha does not advance either.
  if (TitleLogoAlpha != 1.0f) return;
  if (TitleHelpAlpha > 0 && !IsDrawSuppressed()) {
    const char *text = GetTitleHelpText(TitleMenuLevel, TitleCursor);
    SetDefaultFontSize(10);
    SetDefaultFontWeight(2);
    SetDefaultFontStyle(2);
    SetBlend(1, (float)(0.8 * TitleHelpAlpha));
    uint32_t colour = CharacterMode == 1 ? MakeColorValue(255, 255, 255) : MakeColorValue(16, 0, 0);
    // Allows 10 pixels per two bytes from x 640: a 50-byte text starts at x 390.
    int x = 640 - 10 * ((int)std::strlen(text) / 2);
    DrawTextDefaultFont(x, 468, text, colour, 0);
    ResetBlend();
  }
  TitleHelpAlpha += 0.05;
  if (TitleHelpAlpha > 1) TitleHelpAlpha = 1;
}

// ---- actions ------------------------------------------------------------------

static void OpenModeMenu(int level) {
  PlaySoundEffect(&SoundMenu, -1.0f, -1);
  // The kept row starts from the alpha it had in the main list.
  TitleChosenAlpha = TitleItemAlpha[TitleCursor];
  TitlePreviousLevel = 0;
  TitleMenuLevel = level;
  TitleCursor = 0;
  TitleHelpAlpha = -0.5f;
  TitleBlinkCounter = 0;
  TitleRiseCounter = 0;
  TitleSlide = 2;
}

static void BackToMainMenu() {
  PlaySoundEffect(&SoundJump, -1.0f, -1);
  TitleChosenAlpha = 0.7f;
  TitlePreviousLevel = TitleMenuLevel;
  // The cursor returns to the main row that opened the mode menu.
  TitleCursor = TitleMenuLevel - 1;
  TitleMenuLevel = 0;
  TitleBlinkCounter = 0;
  TitleRiseCounter = 0;
  TitleSlide = -2;
}

// 1 when the frame was abandoned.
static int StartRun(int action) {
  // 6 and 12 are the second row of a mode menu; 11 and 12 come from mode menu 2.
  if (action == 6 || action == 12) StoryMode = 1;
  if (action == 11 || action == 12) OpeningStageFlag = 1;
  PlaySoundEffect(&SoundDec, -1.0f, -1);
  // On a 1 from the transition, TitleAction stays set, so the same action runs again on the next
  // frame.
  if (ScreenTransition(30, 5) == 1) return 1;
  BeginRecording();
  // The progress flags are packed before the scene changes.
  StageBlockTable[0].Progress = PackProgressFlags();
  SetScene(OpeningStageFlag ? SceneOpening : SceneStageSelect);
  return 0;
}

// 1 when the frame was abandoned.
static int RunTitleAction() {
  // Pictures are unloaded only for positive actions, which leave the scene; menu moves keep them.
  if (TitleAction > 0) UnloadTitlePictures();
  int action = TitleAction;
  if (action == -2 || action == -3) {
    OpenModeMenu(action == -2 ? 1 : 2);
  } else if (action == -1) {
    BackToMainMenu();
  } else if (action == 2 || action == 3 || action == 4) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    if (ScreenTransition(30, 5) == 1) return 1;
    SetScene(action == 2 ? SceneReplayScreen : action == 3 ? SceneOptions : ScenePasswordEntry);
  } else if (action == 5 || action == 6 || action == 11 || action == 12) {
    if (StartRun(action) == 1) return 1;
  }
  TitleAction = 0;
  // Leaving actions put the cursor back on row 0.
  if (action > 0) TitleCursor = 0;
  return 0;
}

// Runs one frame: on entry it sets the scene up instead of reading input, then draws the backdrop,
// menu, logo and help line, and handles the pending action. A -1 from UpdateInput or an unfinished
// transition ends the frame early, before EndFrame.
void RunTitleScene() {
  int entry = IsSceneEntry();
  if (entry) {
    EnterTitle();
  } else if (UpdateInput() == -1) {
    return;
  }
  ReadTitleInput();
  // Leaving the scene or exiting clears the skip flag before the frame is drawn.
  if (TitleAction > 0 || TitleExitFlag) DrawSkipFlag = 0;
  BeginFrame();
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  if (entry && ScreenTransition(1, 5) == 1) return;
  StepMenu();
  StepLogo();
  TitleIntroCounter++;
  StepHelpLine();
  if (RunTitleAction() == 1) return;
  EndFrame();
  // Ends the program once the exit transition no longer returns 1.
  if (TitleExitFlag && ScreenTransition(30, 5) != 1) FatalExit(nullptr);
}

// The options scene and its key configuration screen.
#include "scene/options_scene.h"

#include <cstdio>

#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scene/key_names.h"
#include "scene/scene_draw.h"
#include "stage/stage_load.h"

// Runs the options screen one frame per call to RunOptionsScene, with OptionState choosing what
// the frame does: the thirteen option rows, the frame that opens key configuration, key
// configuration itself, the frame that returns from it, or leaving. An option-row frame reads
// input in a fixed order (choose, move, change value, volume, audition, cancel), then draws the
// backdrop, volume bars, highlighted values and the scrolling help bar. A switch between the two
// screens sets CaptureAsked, so the frame that ends captures the screen and the next frame draws
// the other screen and cross-fades to it. Most changes are saved at once; the screen mode is
// applied only in LeaveOptions, after the fade out.
int OptionState = 0;
int OptionItem = 0;
int OptionRepeat = 0;
int OptionScreenModeWork = 1;
// At -640 the two copies of the help text start at x 640 and 1280, beyond the right edge, so the
// text scrolls in from the right.
int HelpScroll = -640;
int OptionKeyWork[12] = {};
int OptionPadWork[8] = {};
int OptionKeyRow = 0;
int OptionPadRow = 0;

// Set when a screen switch is chosen; FinishFrame then captures the finished frame into
// ScreenCapture and clears it before the next frame's cross-fade.
static bool CaptureAsked = false;

// Indexed by option row 0..12 through GetOptionHelpText.
static const char *const OptionHelpTexts[13] = {
    "画面モードを変更します。[Alt+Enter]",
    "フルスクリーン時のカラーモードを変更します。（32bit:高画質／重　16bit:低画質／軽）",
    "画面の垂直同期待ちを変更します。FPSが安定しない場合はOFFにして下さい。[F2]",
    "キーコンフィグ画面に移ります。",
    "画面の左上にFPSを表示します。[F1]",
    "BGM音量を変更します。[Ins/Del]",
    "SE音量を変更します。[Home/End]　※決定ボタンで試聴",
    "Voice音量を変更します。[PageUp/PageDown]　※決定ボタンで試聴",
    "バックグラウンドになった時の動作です。[F3]",
    "ウィンドウモード時のウィンドウサイズを変更します。[F5]",
    "描画頻度を変更します。[F11]　※FULL推奨",
    "初期設定に戻します。",
    "タイトル画面に戻ります。",
};

static const char *const KeyConfigHelpTexts[9] = {
    "JUMP：ジャンプします。↓と同時押しでスライディング。",
    "SHOT：ショットを撃ちます。押し続けて離すとチャージショット。",
    "START：スタートボタン。ゲームを開始したり、武器メニューを開きます。",
    "PAUSE：ポーズボタン。一時停止メニューを開きます。",
    "WeaponChange L：武器変更（前）",
    "WeaponChange R：武器変更（後）",
    "OK：決定ボタン。※他のボタンと重複して設定できます（CANCELを除く）",
    "CANCEL：キャンセルボタン。※他のボタンと重複して設定できます（OKを除く）",
    "EXIT：設定を保存して前の画面に戻ります。",
};

const char *GetOptionHelpText(int row) { return row >= 0 && row < 13 ? OptionHelpTexts[row] : ""; }

const char *GetKeyConfigHelpText(int line) {
  if (line < 4) return "";
  return KeyConfigHelpTexts[line >= 12 ? 8 : line - 4];
}

// Rows are 27.7 pixels apart, truncated: row 0 is at 91, row 5 at 229, row 12 at 423.
int OptionRowY(int row) { return 91 + (int)(27.7 * row); }
// Lines up with rows 5..7 of OptionRowY: k 0, 1 and 2 give 229, 257 and 284.
int VolumeBarY(int k) { return (int)(27.7 * k + 229.5); }

// Finds the first limit the scale does not exceed, so 100, 125, 160 and 200 map to indices 1..4,
// then steps and wraps within 1..4. So 200 with +1 reaches 5, wraps to 1 and gives 100; 100 with
// -1 reaches 0, wraps to 4 and gives 200; an unlisted 250 with step 0 lands on 5 and becomes 100.
// Anything above 500, or 50 and below, starts at index 0 and with step 0 becomes 200.
int StepWindowScale(int scale, int step) {
  static const int Limits[8] = {50, 100, 125, 160, 200, 250, 320, 500};
  static const int Scales[5] = {0, 100, 125, 160, 200};
  int index = 0;
  while (index < 8 && scale > Limits[index]) index++;
  if (index == 8) index = 0;
  index += step;
  if (index < 1) index = 4;
  if (index > 4) index = 1;
  return Scales[index];
}

// ---- pictures -----------------------------------------------------------------

static void LoadOptionPicture() {
  // CharacterMode 1 and 2 have their own backdrops; any other value uses the default picture.
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/system/option_g.bmp", &SceneBackdrop);
  } else if (CharacterMode == 2) {
    LoadGraphic("data/extra/ex_redided/f_graphic/system/option.bmp", &SceneBackdrop);
  } else {
    LoadGraphic("data/graphic/system/option.bmp", &SceneBackdrop);
  }
}

static void LoadKeyConfigPicture() {
  if (CharacterMode == 1) {
    LoadGraphic("data/graphic/system/config_g.bmp", &SceneBackdrop);
  } else if (CharacterMode == 2) {
    LoadGraphic("data/extra/ex_redided/f_graphic/system/config.bmp", &SceneBackdrop);
  } else {
    LoadGraphic("data/graphic/system/config.bmp", &SceneBackdrop);
  }
}

static void EnterOptions() {
  PlayBgm(CharacterMode == 1 ? 58 : 40, -1, -1.0f);
  UnloadStageResources();
  LoadOptionPicture();
  LoadGraphic("data/graphic/system/guide_black.bmp", &SceneSheet);
  EnsureWorkScreen(0);
  ResetShimmer();
  OptionState = 0;
  OptionItem = 0;
  // The work copy starts from the current mode, so LeaveOptions switches the mode only when row 0
  // was toggled to something different.
  OptionScreenModeWork = IsWindowed();
  OptionRepeat = 0;
  HelpScroll = -640;
  CaptureAsked = false;
  DrawSkipFlag = 0;
  ClearInput(0);
}

// ---- the option rows ------------------------------------------------------------

static bool IsPressed(int button) { return FrameButtons[button] == ButtonStatePressed; }
// True on a fresh press, or while the button is held once the shared OptionRepeat counter has run
// down to 0.
static bool Repeats(int button) {
  return IsPressed(button) || (FrameButtons[button] != ButtonStateUp && OptionRepeat == 0);
}

// OptionState 10 makes RunOptionsScene call LeaveOptions after this frame has finished.
static void Leave() {
  OptionState = 10;
  DrawSkipFlag = 0;
  SetScene(SceneTitle);
}

// The screen mode goes back to window but, as with row 0, is applied only on leaving;
// FlipWaitReapply is set just as row 2 sets it after a vsync change.
static void ResetToDefaults() {
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  for (float &volume : MasterVolumes) volume = 1.0f;
  OptionScreenModeWork = 1;
  Use16BitColour = 0;
  VsyncMode = 2;
  FlipWaitReapply = 1;
  RunInBackground = 0;
  ShowFps = 0;
  SetBgmVolume(GetBgmVolume());
  WindowScalePercent = 100;
  DrawFrequency = 0;
  SaveConfig();
  SetKeepRunningInBackground(0);
  SetWindowScale(1.0);
  ApplyDrawFrequency();
}

// Only rows 3, 11 and 12 act on OK or START; rows 6 and 7 use OK in Audition.
static void ChooseRow() {
  if (OptionItem == 3) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    OptionState = 1;
    // The option rows drawn this frame are captured, and OpenKeyConfig cross-fades from them on
    // the next frame.
    CaptureAsked = true;
    DrawSkipFlag = 0;
  } else if (OptionItem == 11) {
    ResetToDefaults();
  } else if (OptionItem == 12) {
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    Leave();
  }
}

static void MoveRow() {
  if (Repeats(ButtonUp)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    // The cursor wraps between row 0 and row 12.
    OptionItem = OptionItem == 0 ? 12 : OptionItem - 1;
    // HandleOptionInput counts this down once a frame: a press sets 20 (19 by the frame's end), so
    // the first repeat comes 20 frames after the press, then one every 2 frames.
    OptionRepeat = IsPressed(ButtonUp) ? 20 : 2;
  }
  if (Repeats(ButtonDown)) {
    PlaySoundEffect(&SoundCursor, -1.0f, -1);
    OptionItem = OptionItem == 12 ? 0 : OptionItem + 1;
    OptionRepeat = IsPressed(ButtonDown) ? 20 : 2;
  }
}

static void ChangeWindowSize(int step) {
  WindowScalePercent = StepWindowScale(WindowScalePercent, step);
  int scale = WindowScalePercent;
  // A scale of 125 shows 1.25 with 800 by 600.
  ShowTimedMessage(100, "%.2f倍 (%d×%d)", scale / 100.0, 640 * scale / 100, 480 * scale / 100);
  SaveConfig();
  SetWindowScale(scale / 100.0);
}

static void ChangeRowValue() {
  bool left = IsPressed(ButtonLeft), right = IsPressed(ButtonRight);
  if (!left && !right) return;
  PlaySoundEffect(&SoundCursor, -1.0f, -1);
  // With both directions pressed the step is 0: the two-value rows still toggle, while rows 2, 9
  // and 10 keep their value.
  int step = (right ? 1 : 0) - (left ? 1 : 0);
  switch (OptionItem) {
    case 0: OptionScreenModeWork = 1 - OptionScreenModeWork; break;
    case 1: Use16BitColour = 1 - Use16BitColour; SaveConfig(); break;
    case 2:
      // VsyncMode 2 is ON and 1 is OFF, as DrawOptionValues shows; with only two values wrapping,
      // either direction switches between them.
      VsyncMode -= step;
      if (VsyncMode > 2) VsyncMode = 1;
      if (VsyncMode < 1) VsyncMode = 2;
      SaveConfig();
      FlipWaitReapply = 1;
      break;
    case 4: ShowFps = 1 - ShowFps; SaveConfig(); break;
    case 8:
      RunInBackground = 1 - RunInBackground;
      SaveConfig();
      SetKeepRunningInBackground(RunInBackground);
      break;
    case 9: ChangeWindowSize(step); break;
    case 10:
      // DrawFrequency wraps through 0, 1 and 2, drawn as FULL, 1/2 and 1/3.
      DrawFrequency += step;
      if (DrawFrequency < 0) DrawFrequency = 2;
      if (DrawFrequency > 2) DrawFrequency = 0;
      SaveConfig();
      ApplyDrawFrequency();
      break;
    default: break;
  }
}

// Rows 5..7 map to MasterVolumes 0..2 and are clamped to 0..1. SaveConfig runs on every call, and
// ChangeVolume calls this for LEFT or RIGHT on any row.
static void StepVolume(double delta) {
  if (OptionItem >= 5 && OptionItem <= 7) {
    float &volume = MasterVolumes[OptionItem - 5];
    volume += delta;
    if (volume < 0.0f) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
    SetBgmVolume(GetBgmVolume());
  }
  SaveConfig();
}

// A fresh press sets the 20-frame delay, but a held repeat leaves OptionRepeat at 0, so after the
// delay the volume moves 1 percent every frame. LEFT is checked first.
static void ChangeVolume() {
  if (Repeats(ButtonLeft)) {
    StepVolume(-0.01);
    if (IsPressed(ButtonLeft)) OptionRepeat = 20;
  } else if (Repeats(ButtonRight)) {
    StepVolume(0.01);
    if (IsPressed(ButtonRight)) OptionRepeat = 20;
  }
}

// OK on the SE row plays one of the ten effects at random; on the voice row it plays a random
// player voice.
static void Audition() {
  if (!IsPressed(ButtonOk)) return;
  if (OptionItem == 6) {
    static int *const Sounds[10] = {&SoundShot,  &SoundJump,  &SoundJumpEnd, &SoundDead,   &SoundMenu,
                                    &SoundWarp,  &SoundBreak, &SoundCharge,  &SoundDamage, &SoundNoDamage};
    int r = GetRandom(10);
    PlaySoundEffect(Sounds[r], -1.0f, -1);
  } else if (OptionItem == 7) {
    int voice;
    if (CharacterMode == 1) {
      voice = GetRandom(18);
      // A draw above 2 moves up by one, so index 3 is never chosen in CharacterMode 1.
      if (voice > 2) voice++;
    } else {
      voice = GetRandom(17);
    }
    PlayVoice(&PlayerVoices[voice], -1.0f, -1);
  }
}

// The first CANCEL moves the cursor to the return row 12; a CANCEL there leaves.
static void HandleCancel() {
  if (!IsPressed(ButtonCancel)) return;
  PlaySoundEffect(&SoundJump, -1.0f, -1);
  if (OptionItem == 12) {
    Leave();
  } else {
    OptionItem = 12;
  }
}

static void HandleOptionInput() {
  // ChooseRow runs before MoveRow, so OK acts on the row the cursor held when the frame began.
  if (IsPressed(ButtonOk) || IsPressed(ButtonStart)) ChooseRow();
  MoveRow();
  ChangeRowValue();
  ChangeVolume();
  Audition();
  HandleCancel();
  if (OptionRepeat > 0) OptionRepeat--;
}

// ---- drawing --------------------------------------------------------------------

static void DrawMenuText(int x, int y, const char *text, uint32_t colour) {
  if (IsDrawSuppressed() || text[0] == 0) return;
  DrawTextWithFont(x, y, text, colour, EdgedFont18, MakeColorValue(0, 0, 0), 0);
}

// Chosen values use menu colour 0, the others colour 1.
static void DrawChoice(int x, int y, const char *text, bool chosen) {
  DrawMenuText(x, y, text, GetMenuTextColor(chosen ? 0 : 1));
}

static void DrawVolumeBars() {
  for (int k = 0; k < 3; k++) {
    int y = VolumeBarY(k);
    float volume = MasterVolumes[k];
    DrawGraphicRect(300, y, GfxBar, 0, 0, 219, 18, 1, 0, 0);
    // The fill is 215 pixels at full volume, so 0.5 gives 107 pixels and 50%.
    DrawGraphicRect(302, y + 2, GfxBar, 0, 18, (int)(215 * volume), 32, 1, 0, 0);
    if (!IsDrawSuppressed()) {
      DrawFormattedTextWithFont(525, y + 2, MakeColorValue(255, 255, 255), PlainFont14, "%3d%%",
                                (int)(volume * 100 + 0.5f));
    }
  }
}

static void DrawOptionValues() {
  DrawChoice(300, OptionRowY(0), "FullScreen", OptionScreenModeWork == 0);
  DrawChoice(450, OptionRowY(0), "Window", OptionScreenModeWork == 1);
  DrawChoice(300, OptionRowY(1), "32bit", Use16BitColour == 0);
  DrawChoice(450, OptionRowY(1), "16bit", Use16BitColour != 0);
  DrawChoice(300, OptionRowY(2), "ON", VsyncMode == 2);
  DrawChoice(450, OptionRowY(2), "OFF", VsyncMode == 1);
  DrawChoice(300, OptionRowY(8), "Run", RunInBackground != 0);
  DrawChoice(450, OptionRowY(8), "Stop", RunInBackground == 0);
  // Only a scale of exactly 100, 125, 160 or 200 is highlighted; any other scale highlights none.
  static const int ScaleX[4] = {300, 354, 426, 480};
  static const int Scales[4] = {100, 125, 160, 200};
  static const char *const ScaleTexts[4] = {"x1.0", "x1.25", "x1.6", "x2.0"};
  for (int i = 0; i < 4; i++) {
    DrawChoice(ScaleX[i], OptionRowY(9), ScaleTexts[i], WindowScalePercent == Scales[i]);
  }
  static const int FrequencyX[3] = {300, 394, 470};
  static const char *const FrequencyTexts[3] = {"FULL", "1/2", "1/3"};
  for (int i = 0; i < 3; i++) DrawChoice(FrequencyX[i], OptionRowY(10), FrequencyTexts[i], DrawFrequency == i);
  DrawChoice(300, OptionRowY(4), "ON", ShowFps != 0);
  DrawChoice(450, OptionRowY(4), "OFF", ShowFps == 0);
}

static void DrawHelpBar(const char *text) {
  SetDrawFilter(2);
  SetBlend(1, 0.8f);
  // The bar's backing strip from SceneSheet is drawn at 80% blend.
  DrawGraphicFlipped(0, 444, SceneSheet, 640, 32, 0, 0, 0);
  ResetBlend();
  SetDrawFilter(0);
  if (!IsDrawSuppressed()) {
    uint32_t white = MakeColorValue(255, 255, 255);
    // Two copies 640 pixels apart scroll left 2 pixels a frame, and HelpScroll wraps past 640 to
    // 0, so one copy always follows the other.
    DrawTextWithFont(-HelpScroll, 452, text, white, PlainFont14, MakeColorValue(0, 0, 0), 0);
    DrawTextWithFont(640 - HelpScroll, 452, text, white, PlainFont14, MakeColorValue(0, 0, 0), 0);
  }
  HelpScroll += 2;
  if (HelpScroll > 640) HelpScroll = 0;
}

static void DrawOptionRows() {
  BeginFrame();
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  DrawVolumeBars();
  DrawShimmerBox(100, OptionRowY(OptionItem), 460, 18, 1);
  DrawOptionValues();
  DrawHelpBar(GetOptionHelpText(OptionItem));
}

static void DrawKeyConfig() {
  BeginFrame();
  DrawPictureAt(0, 0, SceneBackdrop, 0);
  DrawShimmerBox(240, 100 + 27 * OptionKeyRow, 100, 20, 1);
  DrawShimmerBox(390, 100 + 27 * (OptionPadRow + 4), 100, 20, 1);
  for (int line = 0; line < 12; line++) {
    uint32_t colour = line < 10 ? MakeColorValue(255, 255, 255) : MakeColorValue(255, 255, 160);
    DrawMenuText(250, 100 + 27 * line, GetKeyName(OptionKeyWork[line]), colour);
    if (line >= 4) {
      char pad[8];
      FormatPadButtonName(OptionPadWork[line - 4], pad, sizeof pad);
      DrawMenuText(400, 100 + 27 * line, pad, colour);
    }
  }
  int line = OptionKeyRow > OptionPadRow + 4 ? OptionKeyRow : OptionPadRow + 4;
  DrawHelpBar(GetKeyConfigHelpText(line));
}

// The end of a frame: the capture a screen switch asked for, the fade-in of
// the entry frame, the frame itself. 1 when the frame was abandoned.
static int FinishFrame(bool entry) {
  if (CaptureAsked) {
    CaptureScreen(ScreenCapture, 0, 0, 640, 480);
    HelpScroll = -640;
    CaptureAsked = false;
  }
  // Only the entry frame fades in; a 1 from the transition skips EndFrame.
  if (entry && ScreenTransition(1, 5) == 1) return 1;
  EndFrame();
  return 0;
}

// ---- the key configuration ----------------------------------------------------

// Puts code into work[row]; a row of the same group that held it takes the
// row's old value.
static void AssignWithExchange(int *work, int row, int first, int last, int code) {
  // Rows 0..9 holding A..J: assigning C to row 0 gives row 2 the old A and row 0 the C, so a taken
  // code is swapped rather than duplicated.
  for (int q = first; q <= last; q++) {
    if (q != row && work[q] == code) work[q] = work[row];
  }
  work[row] = code;
}

// CaptureAsked makes the key configuration frame drawn right after this be captured for the
// cross-fade back.
static void CloseKeyConfig() {
  OptionState = -1;
  CaptureAsked = true;
  DrawSkipFlag = 0;
}

static void CaptureKey() {
  int code = 0;
  // Result 0 feeds the keyboard rows, results 1..4 with a code above 8 feed the pad rows; any
  // other result moves neither cursor.
  int device = CaptureConfigKey(&code);
  if (device == 0) {
    if (OptionKeyRow < 12) {
      // Rows 10..11 exchange only with each other and rows 0..9 among themselves; pad rows 6..7
      // and 0..5 are split the same way.
      bool okCancel = OptionKeyRow >= 10;
      AssignWithExchange(OptionKeyWork, OptionKeyRow, okCancel ? 10 : 0, okCancel ? 11 : 9, code);
    }
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    OptionKeyRow++;
    // A press on the exit row moves it past 12, which copies the twelve keyboard work codes into
    // KeyConfig, saves and closes.
    if (OptionKeyRow > 12) {
      for (int i = 0; i < 12; i++) KeyConfig.KeyCodes[i] = OptionKeyWork[i];
      SaveConfig();
      CloseKeyConfig();
    }
  } else if (device >= 1 && device <= 4 && code > 8) {
    if (OptionPadRow < 8) {
      bool okCancel = OptionPadRow >= 6;
      AssignWithExchange(OptionPadWork, OptionPadRow, okCancel ? 6 : 0, okCancel ? 7 : 5, code);
    }
    PlaySoundEffect(&SoundMenu, -1.0f, -1);
    OptionPadRow++;
    if (OptionPadRow > 8) {
      for (int i = 0; i < 8; i++) KeyConfig.PadMasks[i] = OptionPadWork[i];
      SaveConfig();
      CloseKeyConfig();
    }
  }
}

static void OpenKeyConfig() {
  DrawSkipFlag = 0;
  LoadKeyConfigPicture();
  // Presses change only these copies until a cursor passes its exit row.
  for (int i = 0; i < 12; i++) OptionKeyWork[i] = KeyConfig.KeyCodes[i];
  for (int i = 0; i < 8; i++) OptionPadWork[i] = KeyConfig.PadMasks[i];
  OptionKeyRow = 0;
  OptionPadRow = 0;
  // The OK that opened the screen must be let go before a key is taken.
  CaptureLatch = 1;
  DrawKeyConfig();
  // An abandoned cross-fade leaves OptionState at 1, so the next frame opens again and copies
  // KeyConfig afresh.
  if (CrossFadeToCurrentScreen(10) == 1) return;
  OptionState = 2;
  EndFrame();
}

static void RunKeyConfigFrame() {
  CaptureKey();
  DrawKeyConfig();
  FinishFrame(false);
}

// ---- the scene ------------------------------------------------------------------

static void LeaveOptions() {
  // The mode switch waits for the fade out and happens only when the chosen mode differs from the
  // current one.
  if (ScreenTransition(30, 5) == 1) return;
  if (IsWindowed() != OptionScreenModeWork) {
    ChangeWindowMode(OptionScreenModeWork);
    OnScreenModeToggled(nullptr);
  }
}

void RunOptionsScene() {
  // The entry frame reads no new input; EnterOptions has cleared it.
  bool entry = IsSceneEntry() != 0;
  if (entry) {
    EnterOptions();
  } else if (OptionState == 1) {
    OpenKeyConfig();
    return;
  } else if (OptionState == 2) {
    RunKeyConfigFrame();
    return;
  } else if (OptionState == -1) {
    DrawSkipFlag = 0;
    LoadOptionPicture();
  } else if (UpdateInput() == -1) {
    return;
  }
  // Read before HandleOptionInput, which may set OptionState to 1 or 10.
  bool returning = OptionState == -1;
  HandleOptionInput();
  DrawOptionRows();
  if (returning) {
    // An abandoned cross-fade leaves OptionState at -1, so the next frame repeats the return.
    if (CrossFadeToCurrentScreen(10) == 1) return;
    // The buttons kept from the key configuration's opening may have picked
    // a row this frame; the frame still ends in the option rows.
    OptionState = 0;
  }
  if (FinishFrame(entry) == 1) return;
  // Leave sets 10 during this frame's input.
  if (OptionState == 10) LeaveOptions();
}

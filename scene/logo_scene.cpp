// The maker's logo and the hidden button sequence.
#include "scene/logo_scene.h"

#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/scene_draw.h"

int CharacterChoice = 0;
// WeaponLeft, WeaponRight, WeaponLeft, Jump.
const int HiddenButtonSequence[HiddenSequenceLength] = {SequenceWeaponLeft, SequenceWeaponRight,
                                                        SequenceWeaponLeft, SequenceJump};
// Zero-initialised here; WatchButtonSequence(1) on the logo's entry fills every code with -1.
ButtonSequenceState ButtonSequence = {};
int VoiceNormalChosen = -1, VoiceSecondChosen = -1;

int LogoTimer = 0;
int LogoBadgeX = 200;
float LogoBadgeAlpha = 0;
float LogoBadgeAngle = 0;
uint8_t LogoBadgeShown = 0;

// The button of each sequence code, in the order of priority.
static const int SequenceButtons[8] = {ButtonLeft,       ButtonRight,       ButtonUp,   ButtonDown,
                                       ButtonWeaponLeft, ButtonWeaponRight, ButtonShot, ButtonJump};

static void ResetButtonSequence() {
  // -1 can never equal a sequence code 0..7, so empty cells never complete a match.
  for (int &code : ButtonSequence.Codes) code = -1;
  ButtonSequence.Count = 0;
  ButtonSequence.Idle = 0;
}

static bool SequenceMatchesAt(int start) {
  for (int k = 0; k < HiddenSequenceLength; k++) {
    if (ButtonSequence.Codes[start + k] != HiddenButtonSequence[k]) return false;
  }
  return true;
}

static void ToggleCharacterChoice() {
  if (CharacterChoice == 1) {
    CharacterChoice = 0;
    PlayVoice(&VoiceNormalChosen, -1.0f, -1);
  } else {
    CharacterChoice = 1;
    PlayVoice(&VoiceSecondChosen, -1.0f, -1);
  }
}

int WatchButtonSequence(int reset) {
  if (reset == 1) {
    ResetButtonSequence();
    return -1;
  }
  // Once 100 codes are stored, further presses are ignored, but Idle keeps counting, so the buffer
  // still empties after the idle limit.
  if (ButtonSequence.Count < SequenceBufferSize) {
    for (int code = 0; code < 8; code++) {
      if (FrameButtons[SequenceButtons[code]] != ButtonStatePressed) continue;
      ButtonSequence.Codes[ButtonSequence.Count++] = code;
      ButtonSequence.Idle = 0;
      break;
    }
  }
  // A press frame leaves Idle at 1; the reset comes when it passes 50, so each press of the
  // sequence must follow the last within 50 frames.
  ButtonSequence.Idle++;
  if (ButtonSequence.Idle > SequenceIdleLimit) {
    ResetButtonSequence();
    return -1;
  }
  // Windows of four start at positions 0 to 90.
  for (int start = 0; start <= 90; start++) {
    // Windows start at most at 90, so start + k stays within 93 of the 100 cells.
    if (!SequenceMatchesAt(start)) continue;
    ToggleCharacterChoice();
    // Clearing after a match keeps the same four presses from toggling the character again on the
    // next frame.
    ResetButtonSequence();
    return -1;
  }
  return ButtonSequence.Count;
}

static void EnterLogo() {
  LogoTimer = 0;
  LoadGraphic("data/graphic/title/logo.bmp", &SceneBackdrop);
  LoadGraphic("data/graphic/title/caution.bmp", &SceneSheet);
  LogoBadgeX = 200;
  LogoBadgeAlpha = 0;
  LogoBadgeAngle = 0;
  LogoBadgeShown = 0;
  LoadSoundEffect("data/voice/001_14.wav", &VoiceNormalChosen);
  LoadSoundEffect("data/voice/006_35.wav", &VoiceSecondChosen);
  SetBgmVolume(1);
  ClearInput(0);
  WatchButtonSequence(1);
}

static void DrawLogo(int t) {
  // Drawn only on frames 31..201. It fades in from 0.9 at t 31 to 0 at t 61, and fades out from
  // 0.03 at t 171 to 0.93 at t 201.
  if (t <= 30 || t > 201) return;
  DrawGraphicFlipped(0, 0, SceneBackdrop, 640, 480, 0, 0, 0);
  if (t <= 61) DrawFadeOverlay((float)((61 - t) * 0.03));
  if (t >= 171) DrawFadeOverlay((float)((t - 170) * 0.03));
}

// The second character's badge rolls in along y 400 and rolls on out while
// fading after frame 170. After frame 170 it rolls in only if it has never
// been shown; once faded out it stays away.
static void StepLogoBadge(int t) {
  if (CharacterChoice != 1 || t <= 0) return;
  if ((t <= 170 || !LogoBadgeShown) && t > 20) {
    LogoBadgeX += 12;
    // Starting at 200 and moving 12 per frame, x reaches the 540 cap after 29 frames; alpha
    // reaches 1 after about 34.
    if (LogoBadgeX > 540) LogoBadgeX = 540;
    LogoBadgeAlpha += 0.03;
    if (LogoBadgeAlpha > 1) LogoBadgeAlpha = 1;
  } else if (t > 170 && LogoBadgeAlpha > 0) {
    LogoBadgeX += 12;
    LogoBadgeAlpha -= 0.06;
    if (LogoBadgeAlpha < 0) LogoBadgeAlpha = 0;
  }
  // One full turn maps x 100..540 to 0..2π, so the badge rolls as it moves.
  LogoBadgeAngle = (float)(LogoBadgeX - 100) / 440.0f * 6.2831855f;
  // While alpha is 0 nothing is drawn and LogoBadgeShown is not set.
  if (LogoBadgeAlpha <= 0) return;
  LogoBadgeShown = 1;
  SetDrawFilter(2);
  SetBlend(1, LogoBadgeAlpha);
  DrawGraphicRotated(LogoBadgeX, 400, LogoBadgeAngle, SceneSheet, 1, 0);
  ResetBlend();
  SetDrawFilter(0);
}

void RunLogoScene() {
  int entry = IsSceneEntry();
  if (entry) {
    EnterLogo();
  } else if (UpdateInput() == -1) {
    return;
  }
  BeginFrame();
  // Start or Pause skips to the title, though not on the entry frame; otherwise the attract demo
  // follows once LogoTimer passes 250.
  if (!entry && (FrameButtons[ButtonStart] == ButtonStatePressed || FrameButtons[ButtonPause] == ButtonStatePressed)) {
    LogoTimer = 0;
    SetScene(SceneTitle);
  } else if (LogoTimer > 250) {
    LogoTimer = 0;
    SetScene(SceneAttractDemo);
  }
  WatchButtonSequence(0);
  DrawLogo(LogoTimer);
  StepLogoBadge(LogoTimer);
  LogoTimer++;
  EndFrame();
}

// The frame overlay, notices, timed messages, message boxes, the fatal exit
// and screenshots.
#include "frame/overlay.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/config.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/replay_file.h"
#include "frame/sound.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/system.h"

// Each line is drawn while Frames is above 0, and DrawFrameOverlay takes one frame off per call.
OverlayLine NoticeText = {};
OverlayLine TimedMessage = {};
// Frames left for each toast; the first three carry on or off in their sign, while the
// draw-frequency and volume ones only count down.
int VsyncToast = 0, BackgroundRunToast = 0, WindowResizeToast = 0, DrawFrequencyToast = 0;
int BgmVolumeToast = 0, SoundEffectVolumeToast = 0, VoiceVolumeToast = 0;
// Nonzero hides the fps and time shown during playback.
int PlaybackInfoHidden = 0;

// Minutes, seconds and hundredths of a millisecond count.
static void SplitPlayTime(uint32_t ms, int *minutes, int *seconds, int *hundredths) {
  *minutes = (int)((ms / 1000) / 60);
  *seconds = (int)((ms / 1000) % 60);
  *hundredths = (int)((ms / 10) % 100);
}

// ---- the overlay ----------------------------------------------------------------

static void DrawFastForwardProgress(uint32_t white) {
  SetTintColor(255, 255, 255);
  DrawImagePart(210, 230, 0, 0, 219, 18, GfxBar, 1, 0);
  // An empty replay shows an empty bar instead of dividing by zero.
  int fill = 0;
  // The fill grows to 215 pixels in proportion to frames played: 300 of 1200 frames gives 53
  // pixels.
  if (ReplayTotalFrames != 0) fill = (int)((double)ReplayFrameCount / (double)ReplayTotalFrames * 215.0);
  DrawImagePart(212, 232, 0, 18, fill, 32, GfxBar, 1, 0);
  DrawTextWithFont(210, 214, "Die Zeit vergeht schnell.", white, PlainFont14, 0, 0);
  int m1, s1, h1, m2, s2, h2;
  // Times split as minutes, seconds and hundredths: 125430 ms shows as 02'05'43.
  SplitPlayTime(ReplayElapsedMs, &m1, &s1, &h1);
  SplitPlayTime(ReplayTotalMs, &m2, &s2, &h2);
  DrawFormattedTextWithFont(296, 250, white, PlainFont14, "%02d'%02d'%02d / %02d'%02d'%02d", m1, s1, h1, m2, s2,
                            h2);
}

static void DrawPlaybackInfo(uint32_t white) {
  DrawFormattedTextWithFont(524, 420, MakeColorValue(255, 255, 220), EdgedFont18, "%3.1f fps", PlaybackFps);
  int m, s, h;
  SplitPlayTime(ReplayElapsedMs, &m, &s, &h);
  DrawFormattedTextWithFont(524, 444, white, EdgedFont18, "%02d'%02d'%02d", m, s, h);
}

static void DrawNoWaitSigns() {
  // Four ">" signs move right one pixel per 8 ms, wrapping across x 524..611; each trails the last
  // by 10 pixels and is fainter.
  uint32_t t = GetTimeMs() / 8;
  static const int alphas[4] = {255, 191, 127, 63};
  for (uint32_t k = 0; k < 4; k++) {
    int x = (int)((t - 10 * k) % 88) + 524;
    if (k > 0) SetBlendState(1, alphas[k]);
    DrawTextWithFont(x, 462, ">", MakeColorValue(220, 255, 220), EdgedFont18, 0, 0);
  }
  // Put back to opaque so the toasts drawn after this are not faded.
  SetBlendState(0, 255);
}

// A signed toast: above 0 shows the "off" text and counts down, below 0 the
// "on" text and counts up.
static void DrawSignedToast(int *counter, const char *offText, const char *onText, uint32_t white) {
  if (*counter > 0) {
    DrawTextWithFont(460, 2, offText, white, EdgedFont18, 0, 0);
    *counter -= 1;
  } else if (*counter < 0) {
    DrawTextWithFont(460, 2, onText, white, EdgedFont18, 0, 0);
    *counter += 1;
  }
}

static void DrawVolumeToast(int *counter, int y, const char *format, float volume, uint32_t white) {
  if (*counter <= 0) return;
  // Rounded to a percent: 0.746 shows as 75.
  DrawFormattedTextWithFont(460, y, white, EdgedFont18, format, (int)(volume * 100.0f + 0.5f));
  *counter -= 1;
}

static void DrawToasts(uint32_t white) {
  // The three signed toasts share the spot at (460, 2), so live ones draw over each other.
  DrawSignedToast(&VsyncToast, "VSync Wait OFF", "VSync Wait ON", white);
  DrawSignedToast(&BackgroundRunToast, "BgRun OFF", "BgRun ON", white);
  DrawSignedToast(&WindowResizeToast, "SizeChange OFF", "SizeChange ON", white);
  if (DrawFrequencyToast > 0) {
    static const char *const texts[3] = {"描画頻度:毎回", "描画頻度:1/2", "描画頻度:1/3"};
    // A DrawFrequency outside 0..2 draws nothing but still uses up the toast.
    if (DrawFrequency >= 0 && DrawFrequency <= 2) DrawTextWithFont(500, 2, texts[DrawFrequency], white, EdgedFont18, 0, 0);
    DrawFrequencyToast -= 1;
  }
  DrawVolumeToast(&BgmVolumeToast, 20, "Music Vol:%3d％", MasterVolumes[0], white);
  DrawVolumeToast(&SoundEffectVolumeToast, 38, "Sound Vol:%3d％", MasterVolumes[1], white);
  DrawVolumeToast(&VoiceVolumeToast, 56, "Voice Vol:%3d％", MasterVolumes[2], white);
}

void DrawFrameOverlay() {
  uint32_t white = MakeColorValue(255, 255, 255);
  // Blending is reset first so whatever the scene left does not carry into the overlay.
  SetBlendState(0, 255);
  if (ShowFps == 1) DrawFormattedTextWithFont(2, 2, white, EdgedFont18, "%3.1f fps", CurrentFps);
  if (FastForwardFlag != 0) DrawFastForwardProgress(white);
  if (PlaybackInfoHidden == 0 && ReplayState == 2) DrawPlaybackInfo(white);
  if (FramePeriodMs == 0) DrawNoWaitSigns();
  DrawToasts(white);
  if (NoticeText.Frames > 0) {
    // The notice sets the default font's size, weight and style on each frame it draws.
    SetDefaultFontSize(14);
    SetDefaultFontWeight(4);
    SetDefaultFontStyle(3);
    DrawFormattedTextDefaultFont(2, 462, white, "%s", NoticeText.Text);
    NoticeText.Frames -= 1;
  }
  if (TimedMessage.Frames > 0) {
    DrawFormattedTextWithFont(2, 22, white, EdgedFont18, "%s", TimedMessage.Text);
    TimedMessage.Frames -= 1;
  }
}

// ---- messages ---------------------------------------------------------------------

int ShowTimedMessage(int frames, const char *format, ...) {
  // Refused with -1 while a notice shows; otherwise it replaces any message already showing, cut
  // to the buffer.
  if (NoticeText.Frames > 0) return -1;
  va_list args;
  va_start(args, format);
  std::vsnprintf(TimedMessage.Text, sizeof TimedMessage.Text, format, args);
  va_end(args);
  TimedMessage.Frames = frames;
  return 0;
}

// A notice always replaces the current one and is also written to the log.
int ShowNotice(int frames, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(NoticeText.Text, sizeof NoticeText.Text, format, args);
  va_end(args);
  NoticeText.Frames = frames;
  WriteLogFormat("%s\n", NoticeText.Text);
  return 0;
}

// Appends "\r\n", cutting the text short if it would not fit.
static void AppendLineEnd(char text[256]) {
  size_t length = std::strlen(text);
  // 253 characters plus "\r\n" and the terminator copied with it fill all 256 bytes.
  if (length > 253) length = 253;
  std::memcpy(text + length, "\r\n", 3);
}

static void ShowTextInBox(const char *text) {
  char boxText[256];
  // Copied first because AppendLineEnd writes in place and the caller's text is const.
  std::snprintf(boxText, sizeof boxText, "%s", text);
  AppendLineEnd(boxText);
  ShowPlatformMessageBox(boxText, "メッセージ");
}

void ShowMessageBox(const char *format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ShowTextInBox(text);
}

void LogLoadFailure(const char *path) { WriteLogFormat("%sの読み込みに失敗しました\n", path); }

void FatalExit(const char *format, ...) {
  // The same teardown as ShutdownGame runs before the message, so the box appears with the
  // platform shut down. A null format exits without a message, and the exit code is 0 either way.
  ShutdownPlatform();
  CloseReplayCache();
  RemoveWorkingFiles();
  if (format != nullptr) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AppendLineEnd(text);
    WriteLogFormat("%s", text);
    ShowTextInBox(text);
  }
  std::exit(0);
}

// ---- screenshots ----------------------------------------------------------------------

void SaveScreenshot() {
  CreateDirectoryPath("shot");
  char path[100];
  // Takes the first unused number from 0, scanning again on every shot; past 9999 the %04d name
  // just grows longer.
  for (int n = 0;; n++) {
    std::snprintf(path, sizeof path, "shot/hvt%04d.bmp", n);
    if (FileExists(path) == 0) break;
  }
  SaveScreenRectAsBmp(0, 0, 640, 480, path, 0, 80, 1, -1);
}

// What the program tells the user outside the game picture: the frame
// overlay (fps, playback progress, toasts, the timed message and the notice
// line), message boxes, load-failure log lines, the fatal exit and
// screenshots.
#pragma once

struct OverlayLine {
  int Frames;                    // drawn frames left
  char Text[256];
};
extern OverlayLine NoticeText;
extern OverlayLine TimedMessage;

// Toasts after a hotkey changed a setting (frames; a sign picks the text).
extern int VsyncToast, BackgroundRunToast, WindowResizeToast, DrawFrequencyToast;
extern int BgmVolumeToast, SoundEffectVolumeToast, VoiceVolumeToast;
extern int PlaybackInfoHidden;

void DrawFrameOverlay();
int ShowTimedMessage(int frames, const char *format, ...);   // -1 while a notice shows
int ShowNotice(int frames, const char *format, ...);
void ShowMessageBox(const char *format, ...);
void LogLoadFailure(const char *path);
// Shuts down, removes the working replay files, shows the text (if any) and
// ends the program with exit code 0. format may be null: a silent end.
[[noreturn]] void FatalExit(const char *format, ...);
void SaveScreenshot();

// The maker's logo (scene 8), the attract demo (scene 18) and the hidden
// button sequence watched during both, which switches between the normal and
// the second character; the title applies the choice on its next entry.
#pragma once
#include <cstdint>

extern int CharacterChoice;  // 0 normal character, 1 second character

// Button codes of the hidden sequence (their own numbering).
enum SequenceCode : int {
  SequenceLeft = 0,
  SequenceRight = 1,
  SequenceUp = 2,
  SequenceDown = 3,
  SequenceWeaponLeft = 4,
  SequenceWeaponRight = 5,
  SequenceShot = 6,
  SequenceJump = 7,
};
enum : int { SequenceBufferSize = 100, SequenceIdleLimit = 50, HiddenSequenceLength = 4 };
extern const int HiddenButtonSequence[HiddenSequenceLength];

struct ButtonSequenceState {
  int Codes[SequenceBufferSize];  // -1 = empty
  int Count;
  int Idle;
};
extern ButtonSequenceState ButtonSequence;

// reset 1 empties the buffer. Otherwise records this frame's press and looks
// for the hidden sequence. The number of codes recorded, or -1 after a reset
// or a match.
int WatchButtonSequence(int reset);

// The two voices of the character switch (loaded by the logo).
extern int VoiceNormalChosen, VoiceSecondChosen;

// Logo state.
extern int LogoTimer;
extern int LogoBadgeX;
extern float LogoBadgeAlpha;
extern float LogoBadgeAngle;
extern uint8_t LogoBadgeShown;  // the badge has been drawn since the logo's entry

// Attract demo state.
struct DemoCaption {
  uint8_t Active;
  int X, Y;
  int Index, Lines;
  int SourceX, SourceY, Width, Height;
  float Alpha;
  int Counter;
  int Phase;  // 0 set-up, 2 fading in, 1 holding, 9 fading out
  int HoldFrames;
};
extern int DemoFrame;
extern int DemoExitState;  // 0 running, 1 fading out, 2 done
extern float DemoExitFade;
extern int DemoLayerOffset[2];
extern float DemoLayerAlpha[2];
extern int DemoLayerPicture[2];
extern DemoCaption DemoCaptions[2];

// Puts a caption into the first inactive slot: 0 or 1, or -1 when both are
// busy (the caption is dropped).
int StartDemoCaption(DemoCaption *first, DemoCaption *second, int index, int lines, int hold);

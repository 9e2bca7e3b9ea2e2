// The attract demo: two slowly panning picture layers and captions that fade
// in and out on a fixed schedule; START or PAUSE fades it out to the title.
#include "frame/draw.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/logo_scene.h"
#include "scene/scene_draw.h"

int DemoFrame = 0;
int DemoExitState = 0;
float DemoExitFade = 0;
int DemoLayerOffset[2] = {};
float DemoLayerAlpha[2] = {};
int DemoLayerPicture[2] = {-1, -1};
DemoCaption DemoCaptions[2] = {};

// Takes the first inactive slot of the two and returns its index. When both are busy the cue is
// dropped and -1 is returned. Phase 0 makes the next StepDemoCaption lay the caption out.
int StartDemoCaption(DemoCaption *first, DemoCaption *second, int index, int lines, int hold) {
  DemoCaption *slots[2] = {first, second};
  for (int i = 0; i < 2; i++) {
    DemoCaption &c = *slots[i];
    if (c.Active) continue;
    c.Active = 1;
    c.Index = index;
    c.Lines = lines;
    c.HoldFrames = hold;
    c.Phase = 0;
    c.Counter = 0;
    return i;
  }
  return -1;
}

struct CaptionCue {
  int Frame, Index, Lines, Hold;
};
// Cues come 400 frames apart, while a caption lives about 450 frames (fade in, hold, fade out at
// 0.02 per frame). Two slots let one caption fade out as the next appears. Each Index plus Lines
// is the next Index, so captions take consecutive 48-pixel rows of the text sheet.
static const CaptionCue CaptionSchedule[8] = {
    {100, 0, 3, 350},   {500, 3, 2, 350},   {900, 5, 3, 350},   {1300, 8, 3, 350},
    {1700, 11, 2, 350}, {2100, 13, 2, 350}, {2500, 15, 2, 350}, {3000, 17, 1, 200},
};

static void EnterDemo() {
  DemoFrame = 0;
  DemoExitState = 0;
  DemoExitFade = 0;
  for (int i = 0; i < 2; i++) {
    DemoLayerOffset[i] = 0;
    DemoLayerAlpha[i] = 0;
    DemoCaptions[i] = DemoCaption{};
  }
  LoadGraphic("data/graphic/demo/demotext.bmp", &SceneBackdrop);
  LoadGraphic("data/graphic/demo/demo01.bmp", &DemoLayerPicture[0]);
  LoadGraphic("data/graphic/demo/demo02.bmp", &DemoLayerPicture[1]);
  PlayBgm(51, -1, -1.0f);
}

static void StepDemoExit(int entry) {
  // Not on the entry frame. At 0.05 per frame the fade reaches state 2 after about 20 frames, and
  // RunAttractDemoScene then goes to the title.
  if (DemoExitState == 0 && !entry &&
      (FrameButtons[ButtonStart] == ButtonStatePressed || FrameButtons[ButtonPause] == ButtonStatePressed)) {
    DemoExitState = 1;
    FadeOutSound(-1, 0.05f);
  }
  if (DemoExitState == 1) {
    DemoExitFade += 0.05;
    if (DemoExitFade > 1) {
      DemoExitFade = 1;
      DemoExitState = 2;
    }
  }
}

static void StepDemoSchedule() {
  for (const CaptionCue &cue : CaptionSchedule) {
    if (DemoFrame == cue.Frame) StartDemoCaption(&DemoCaptions[0], &DemoCaptions[1], cue.Index, cue.Lines, cue.Hold);
  }
  // Without input, the demo fades its music at 2900 and ends at 3350.
  if (DemoFrame == 2900) FadeOutSound(-1, 0.01f);
  if (DemoFrame == 3350) SetScene(SceneTitle);
  DemoFrame++;
}

static void StepDemoCaption(DemoCaption &c) {
  if (!c.Active) return;
  // Phases run 0 (layout), 2 (fade in), 1 (hold for HoldFrames), then 9 (fade out until inactive).
  switch (c.Phase) {
    case 0:
      c.SourceX = 0;
      c.SourceY = 48 * c.Index;
      c.Width = 512;
      c.Height = 48 * c.Lines;
      c.X = 64;
      // Centres the caption on row 240: three lines are 144 high, so Y = 168.
      c.Y = 240 - (48 * c.Lines) / 2;
      c.Alpha = 0;
      c.Counter = 0;
      c.Phase = 2;
      break;
    case 2:
      c.Alpha += 0.02;
      if (c.Alpha > 1) {
        c.Alpha = 1;
        c.Phase = 1;
      }
      break;
    case 1:
      c.Counter++;
      if (c.Counter > c.HoldFrames) c.Phase = 9;
      break;
    case 9:
      c.Alpha -= 0.02;
      if (c.Alpha <= 0) c.Active = 0;
      break;
  }
}

// The layers pan by offsets computed in double and truncated toward zero.
static void StepDemoLayers() {
  int f = DemoFrame;
  // Layer 0 pans from 384 at frame 0 to 0 at 1900 (frame 950 gives 192); layer 1 pans from 0 at
  // 1500 to 384 at 3000.
  DemoLayerOffset[0] = (int)(384 - 384 * f / 1900.0);
  // 400 frames at 0.0025 bring layer 0 to full alpha. It is cut to 0 at 1900, when layer 1's
  // 400-frame fade-in from 1500 completes.
  if (f < 400) DemoLayerAlpha[0] += 0.0025;
  if (f == 1900) DemoLayerAlpha[0] = 0;
  DemoLayerOffset[1] = (int)(384 * (f - 1500) / 1500.0);
  if (f >= 1500 && f <= 1899) DemoLayerAlpha[1] += 0.0025;
  if (f > 2600) DemoLayerAlpha[1] -= 0.0025;
}

static void DrawDemo() {
  for (int i = 0; i < 2; i++) {
    // Layers at zero alpha are skipped, so layer 1 is not drawn before frame 1500.
    if (DemoLayerAlpha[i] <= 0) continue;
    int off = DemoLayerOffset[i];
    SetBlend(1, DemoLayerAlpha[i]);
    DrawGraphicRect(0, 0, DemoLayerPicture[i], off, 0, off + 640, 480, 0, 0, 0);
  }
  for (const DemoCaption &c : DemoCaptions) {
    if (!c.Active) continue;
    SetBlend(1, c.Alpha);
    DrawGraphicRect(c.X, c.Y, SceneBackdrop, c.SourceX, c.SourceY, c.SourceX + c.Width, c.SourceY + c.Height, 1, 0,
                    0);
  }
  if (DemoExitState > 0) {
    SetBlend(1, DemoExitFade);
    DrawGraphicFlipped(0, 0, GfxFade, 640, 480, 0, 0, 0);
  }
  ResetBlend();
}

void RunAttractDemoScene() {
  int entry = IsSceneEntry();
  if (entry) {
    EnterDemo();
  } else if (UpdateInput() == -1) {
    return;
  }
  StepDemoExit(entry);
  WatchButtonSequence(0);
  StepDemoSchedule();
  for (DemoCaption &c : DemoCaptions) StepDemoCaption(c);
  StepDemoLayers();
  BeginFrame();
  DrawDemo();
  if (DemoExitState == 2) SetScene(SceneTitle);
  EndFrame();
}

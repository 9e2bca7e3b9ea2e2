// Talk requests and the talk state shared with gameplay. The script engine
// and its window are not built yet: the speaker table is only checked for,
// and a pending talk ends on its first step.
#include "scene/talk.h"

#include <cstring>

#include "archive/data_file.h"
#include "frame/draw.h"
#include "frame/overlay.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "platform/graphics.h"

uint8_t StoryMode = 0;
int PendingTalkId = -1;
uint8_t TalkPendingFlag = 0;
uint8_t TalkActiveFlag = 0;
int TalkState = 0;
int TalkSounds[5] = {-1, -1, -1, -1, -1};
int TalkSoundIndex = 0;
uint8_t TalkSoundsWrapped = 0;
uint8_t TalkWindowLoaded = 0;

static const char TalkSpeakerTablePath[] = "data/scenario/talk.ini";

void LoadTalkSpeakers() {
  int handle = OpenDataFile(TalkSpeakerTablePath, 0);
  if (handle == 0) {
    LogLoadFailure(TalkSpeakerTablePath);
    return;
  }
  CloseDataFile(handle);
}

int RequestTalk(int talkId) {
  if (StoryMode != 0 && talkId != -1) {
    PendingTalkId = talkId;
    TalkPendingFlag = 1;
    return 1;
  }
  PendingTalkId = -1;
  TalkPendingFlag = 0;
  TalkActiveFlag = 0;
  return 0;
}

int GetPendingTalk() {
  if (TalkPendingFlag == 1) return PendingTalkId;
  return -1;
}

uint8_t UpdateTalk(int, int) {
  PendingTalkId = -1;
  TalkPendingFlag = 0;
  TalkActiveFlag = 0;
  TalkState = 0;
  return 1;
}

int DrawTalkWindow() { return 0; }

void RenderTalkText(int mode) {
  if (mode != 0) return;
  DrawSkipFlag -= 10;
  ClearScreen();
  CaptureScreen(TalkScreen, 155, 88, 477, 448);
  DrawSkipFlag += 10;
}

// Talk requests from gameplay and the driver's shared state.
#include "scene/talk.h"

uint8_t StoryMode = 0;
int PendingTalkId = -1;
uint8_t TalkPendingFlag = 0;
uint8_t TalkActiveFlag = 0;
int TalkState = 0;
int TalkCounter = 0;
int TalkStopCode = 0;
int TalkFlags[100] = {};
int TalkStopValue[100] = {};
int TalkStopWaiting[100] = {};
uint8_t TalkSkipFlag = 0;
int CancelHeldAtStart = 0;
int PromptCounter = 0;
float TalkTextAlpha = 0.2f;
int TalkImageReady = 0;
uint8_t PortraitsSettledFlag = 1;
uint8_t TalkWindowLoaded = 0;
int TalkWindowImage = -1;
int TalkSounds[5] = {-1, -1, -1, -1, -1};
int TalkSoundIndex = 0;
uint8_t TalkSoundsWrapped = 0;

// With story mode on, any id but -1 is queued and 1 is returned; otherwise the request and both
// flags are cleared and 0 is returned.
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

// Without a pending request this gives -1 even when PendingTalkId holds an id.
int GetPendingTalk() {
  if (TalkPendingFlag == 1) return PendingTalkId;
  return -1;
}

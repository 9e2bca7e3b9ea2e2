// Talk requests from gameplay and the talk driver's shared state. The talk
// engine itself is still a stand-in: requests are kept, a talk ends at once.
#pragma once
#include <cstdint>

extern uint8_t StoryMode;        // talk scenes on (1) or off (0)
extern int PendingTalkId;
extern uint8_t TalkPendingFlag;
extern uint8_t TalkActiveFlag;   // 1 while a talk runs
extern int TalkState;            // 0 idle
extern int TalkSounds[5];
extern int TalkSoundIndex;
extern uint8_t TalkSoundsWrapped;
extern uint8_t TalkWindowLoaded;

void LoadTalkSpeakers();
int RequestTalk(int talkId);
int GetPendingTalk();
uint8_t UpdateTalk(int unused, int unused2);
int DrawTalkWindow();
void RenderTalkText(int mode);

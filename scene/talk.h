// The talk engine: requests from gameplay, the driver that runs a talk
// frame by frame, the script interpreter with its speaker table, and the
// window with its portraits and text layout.
#pragma once
#include <cstdint>

extern uint8_t StoryMode;        // talk scenes on (1) or off (0)

// ---- requests and driver state -------------------------------------------------
extern int PendingTalkId;        // -1 none
extern uint8_t TalkPendingFlag;
extern uint8_t TalkActiveFlag;   // 1 while a talk runs
extern int TalkState;            // 0 idle
extern int TalkCounter;
extern int TalkStopCode;
extern int TalkFlags[100];
extern int TalkStopValue[100];
extern int TalkStopWaiting[100]; // 0 while a stop waits on the flag, else -1
extern uint8_t TalkSkipFlag;
extern int CancelHeldAtStart;
extern int PromptCounter;
extern float TalkTextAlpha;
extern int TalkImageReady;
extern uint8_t PortraitsSettledFlag;
extern uint8_t TalkWindowLoaded;
extern int TalkWindowImage;      // "data/graphic/system/talkwin.bmp"
extern int TalkSounds[5];
extern int TalkSoundIndex;       // next talk-sound slot 0..4
extern uint8_t TalkSoundsWrapped;

int RequestTalk(int talkId);
int GetPendingTalk();
// One frame of the driver; 1 when the talk is over (or cannot run).
uint8_t UpdateTalk(int unused, int unused2);

// ---- script and speaker table --------------------------------------------------
enum : int { TalkLineCount = 1000, TalkTokenSize = 512, TalkTextSize = 1024, TalkNameLineSize = 100 };
struct TalkLineRecord {
  char Token[TalkTokenSize];
  char SpeakerName[52];
  int32_t Side;                  // 0 left, 1 right
  char DisplayName[50];
  char Portrait[258];            // "dummy" = no portrait
  int32_t R, G, B;
  int32_t Mirror;
};
extern TalkLineRecord TalkLines[TalkLineCount];
extern int TalkSpeakerCount;     // speakers read from the speaker table
extern int TalkPosition;
extern char TalkNameLine[TalkNameLineSize];
extern char TalkText[TalkTextSize];
extern char TalkPageText[TalkTextSize];
extern int TalkSpeed;
extern int TalkWaitFrames;
extern int TalkOutlineColour[3];
extern int SpeakerSide;          // -1 none

// Label of a talk id into buffer; false when the id has none.
bool GetTalkLabel(int talkId, char *buffer, int size);
void LoadTalkSpeakers();
bool LoadTalk(int talkId);
int RunTalkScript(int restart, int position);
// Leading decimal integer of a token (sign allowed, saturating; 0 without digits).
int ReadTalkNumber(const char *token);

// ---- window, portraits and layout ----------------------------------------------
enum : int { TalkLayoutSize = 2048 };
extern int PortraitRequest[2];
extern uint8_t PortraitShown[2];
extern int PortraitAlpha[2];
extern int PortraitMirror[2];
extern int PortraitNextMirror[2];
extern char PortraitPath[2][100];
extern int PortraitImage[2];
extern int PortraitNextImage[2];
extern uint8_t PortraitFadeDone[2];
extern char TalkRevealText[TalkLayoutSize];
extern char TalkPageLayout[TalkLayoutSize];
extern int RevealLength;
extern int RevealPosition, RevealLine, RevealColumn;
extern int TalkScrollLine;

int DrawTalkWindow();
int FadeTalkPortraits(int doneLeft, int doneRight);
void ApplyPortraitLoads();
int IsTalkMirrored();
void FormatTalkLog(int mode);
int TakeTalkDisplayLine(int pos, char *row, int rowSize);
void RenderTalkText(int mode);
// The key prompt's alpha at a frame of the wait for OK (not drawn at 0 or below).
double TalkPromptAlpha(int promptCounter);

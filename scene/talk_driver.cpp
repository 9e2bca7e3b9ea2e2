// The talk driver: one frame of a running talk, called by its host while a
// request is pending. It loads the block, opens the window, runs the script
// up to its stops, types the text, waits for the keys and closes the window.
#include "frame/input.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

static bool IsOkPressed() { return FrameButtons[ButtonOk] == ButtonStatePressed; }

// The reveal text is 2 * RevealLength bytes long; a break is a space followed by a newline that
// fits inside it.
static bool IsLineBreakAt(int pos) {
  int length = 2 * RevealLength;
  return pos >= 0 && pos + 1 < length && TalkRevealText[pos] == ' ' && TalkRevealText[pos + 1] == '\n';
}

// Only the sounds in use are released: all five once the slot index has wrapped, otherwise the
// first TalkSoundIndex. A PlayerHold of -1 is set back to 0.
static void EndTalk() {
  TalkActiveFlag = 0;
  TalkState = 0;
  UnloadGraphic(&TalkWindowImage);
  UnloadGraphic(&PortraitImage[0]);
  UnloadGraphic(&PortraitImage[1]);
  int used = TalkSoundsWrapped ? 5 : TalkSoundIndex;
  for (int i = 0; i < used && i < 5; i++) ReleaseSoundEffect(&TalkSounds[i]);
  TalkWindowLoaded = 0;
  TalkSoundIndex = 0;
  TalkSoundsWrapped = 0;
  PendingTalkId = -1;
  TalkPendingFlag = 0;
  if (PlayerRecord.PlayerHold == -1) PlayerRecord.PlayerHold = 0;
}

// 1 when the load failed and the talk ended.
static int StartTalk() {
  // On a failed load the request is dropped and 1 is returned, so UpdateTalk stops at once.
  if (!LoadTalk(PendingTalkId)) {
    TalkPendingFlag = 0;
    PendingTalkId = -1;
    TalkActiveFlag = 0;
    return 1;
  }
  TalkTextAlpha = 0.2f;
  PromptCounter = 0;
  TalkState = 3;
  TalkCounter = 0;
  // A block whose first token is exactly "@end" goes to the closing state 103 with its counter
  // already past the 75 limit.
  if (TalkLines[0].Token[0] == '@' && TalkLines[0].Token[1] == 'e' && TalkLines[0].Token[2] == 'n' &&
      TalkLines[0].Token[3] == 'd' && TalkLines[0].Token[4] == 0) {
    TalkCounter = 100;
    TalkState = 103;
  }
  if (TalkWindowLoaded == 0) {
    LoadGraphic("data/graphic/system/talkwin.bmp", &TalkWindowImage);
    TalkWindowLoaded = 1;
  }
  RenderTalkText(1);
  // A CANCEL held at the start does not count as a skip until it is released; see ReadSkip.
  CancelHeldAtStart = FrameButtons[ButtonCancel] == ButtonStateHeld ? 1 : 0;
  return 0;
}

static void ReadSkip() {
  TalkSkipFlag = 0;
  if (CancelHeldAtStart == 1) {
    if (FrameButtons[ButtonCancel] == ButtonStateUp) CancelHeldAtStart = 0;
  } else if (FrameButtons[ButtonCancel] != ButtonStateUp) {
    TalkSkipFlag = 1;
  }
}

// The first waiting stop whose flag equals its value ends its wait and resumes the script (102).
// An unmatched waiting stop sets 107, but a later match still overrides it.
static void CheckFlagWaits() {
  for (int i = 0; i < 100; i++) {
    if (TalkStopWaiting[i] != 0) continue;
    if (TalkFlags[i] == TalkStopValue[i]) {
      TalkStopWaiting[i] = -1;
      TalkState = 102;
      return;
    }
    TalkState = 107;
  }
}

// 7 leads to 107; 1 and -1 lead to the page change 104, which ends the talk on -1. Without a ready
// image, 100 redraws; other codes above 1 go to layout (106).
static void RunScriptStep() {
  if (TalkCounter < 10) TalkCounter = 10;
  int code = RunTalkScript(0, -1);
  TalkStopCode = code;
  if (code == 7) {
    TalkState = 107;
  } else if (code == 1 || code == -1) {
    TalkState = 104;
    TalkCounter = 0;
  } else if (TalkImageReady == 0) {
    TalkState = 100;
  } else if (code > 1) {
    TalkState = 106;
  }
}

// One reveal step; true when the segment is fully shown (the state is set).
static bool RevealOneCell() {
  // A break at the current position is taken first; each further break advances the line and
  // leaves the column at 0 after the increment below.
  if (IsLineBreakAt(RevealPosition)) {
    RevealLine++;
    RevealColumn = 0;
    RevealPosition += 2;
  }
  RevealPosition += 2;
  while (IsLineBreakAt(RevealPosition) && RevealPosition < 2 * RevealLength) {
    RevealPosition += 2;
    RevealLine++;
    RevealColumn = -1;
  }
  RevealColumn++;
  // At the end of the segment the stop code picks the state: 2 waits for OK (1), 3 waits
  // TalkWaitFrames (105), and any other goes on with the script (102).
  if (RevealPosition >= 2 * RevealLength) {
    if (TalkStopCode == 2) {
      TalkState = 1;
      PromptCounter = 0;
    } else if (TalkStopCode == 3) {
      TalkState = 105;
    } else {
      TalkState = 102;
    }
    return true;
  }
  int scroll = RevealLine - 3 < 0 ? 0 : RevealLine - 3;
  if (scroll != TalkScrollLine) {
    TalkScrollLine = scroll;
    TalkCounter = 0;
  }
  return false;
}

static void TypeSegment() {
  // One cell is typed every TalkSpeed frames; OK, skip or a speed of -1 types the whole rest of
  // the segment in one frame.
  bool typesNow = TalkSpeed == -1 || TalkCounter % TalkSpeed == 0 || IsOkPressed() || TalkSkipFlag;
  if (!typesNow) return;
  bool whole = IsOkPressed() || TalkSpeed == -1 || TalkSkipFlag;
  while (!RevealOneCell() && whole) {
  }
}

// The state's own step; 1 when the talk ended in it.
static int HandleTalkState() {
  switch (TalkState) {
    case 1:
      PromptCounter++;
      if (IsOkPressed() || TalkSkipFlag) {
        PromptCounter = 0;
        TalkState = 102;
      }
      break;
    case 3:
      // The counter gains 3 a frame (2 here, 1 in UpdateTalk), so the opening lasts about 26
      // frames unless skipped.
      if (TalkCounter > 75 || TalkSkipFlag) TalkState = 102;
      TalkCounter += 2;
      break;
    case 100:
      RunTalkScript(1, -1);
      FormatTalkLog(1);
      RenderTalkText(0);
      TalkStopCode = 0;
      TalkState = 102;
      break;
    case 101: TypeSegment(); break;
    case 103:
      if (TalkCounter <= 75 && !TalkSkipFlag) {
        TalkCounter += 2;
      } else {
        EndTalk();
        return 1;
      }
      break;
    case 104:
      // After more than 20 frames the next page starts; with skip on it is shown at full alpha.
      if (TalkCounter > 20 || TalkSkipFlag) {
        TalkTextAlpha = TalkSkipFlag ? 1.0f : 0.2f;
        RenderTalkText(1);
        TalkScrollLine = 0;
        TalkState = 102;
        if (TalkStopCode == -1) {
          TalkState = 103;
          TalkCounter = 0;
        }
      }
      TalkCounter++;
      break;
    case 105:
      if (TalkWaitFrames <= 0 || TalkSkipFlag) {
        TalkState = 102;
        TalkWaitFrames = -1;
      } else {
        TalkWaitFrames--;
      }
      break;
    case 106:
      FormatTalkLog(0);
      // Codes reaching this state are above 1, so 2 and 3 are typed, but with skip on only 2 is.
      TalkState = TalkStopCode < (TalkSkipFlag ? 3 : 4) ? 101 : 102;
      break;
    default: break;
  }
  return 0;
}

uint8_t UpdateTalk(int, int) {
  if (StoryMode == 0) {
    TalkPendingFlag = 0;
    PendingTalkId = -1;
    return 1;
  }
  StartBlocked = 1;
  TalkActiveFlag = 1;
  if (TalkState == 0 && StartTalk() == 1) return 1;
  // While the portraits fade nothing else runs, and only the prompt state's counter advances.
  if (PortraitsSettledFlag == 0) {
    if (TalkState == 1) TalkCounter++;
    return 0;
  }
  ReadSkip();
  CheckFlagWaits();
  if (TalkState == 102) RunScriptStep();
  if (HandleTalkState() == 1) return 1;
  TalkCounter++;
  if (TalkState != 3 && TalkState != 103) {
    TalkTextAlpha += 0.05;
    if (TalkTextAlpha > 1.0f) TalkTextAlpha = 1.0f;
  }
  // OK and CANCEL are cleared so that the host scene does not also act on them this frame.
  FrameButtons[ButtonOk] = ButtonStateUp;
  FrameButtons[ButtonCancel] = ButtonStateUp;
  return 0;
}

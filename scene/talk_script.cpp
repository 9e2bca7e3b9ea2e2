// The talk script and the speaker table: loading a block by its label, the
// speaker fields, and the interpreter that runs the block's tokens.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/overlay.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/system.h"
#include "scene/talk.h"

// Holds two unrelated uses in one array: the speaker fields filled by LoadTalkSpeakers and the
// Token fields filled by LoadTalk. Each loader clears only its own fields.
TalkLineRecord TalkLines[TalkLineCount] = {};
// Number of leading TalkLines entries that hold speaker records; FindSpeaker searches only these.
int TalkSpeakerCount = 0;
// Index in TalkLines of the next token to run; TakeArgument also advances it past command
// arguments.
int TalkPosition = 0;
// The speaker's display name followed by " \n", written back after each real pass.
char TalkNameLine[TalkNameLineSize] = {};
// The page text built by the real pass. It carries over between RunTalkScript calls until @p or
// @end clears it.
char TalkText[TalkTextSize] = {};
// The whole rest of the page as collected by the look-ahead pass.
char TalkPageText[TalkTextSize] = {};
int TalkSpeed = 1;
int TalkWaitFrames = 0;
int TalkOutlineColour[3] = {255, 255, 255};
// 0 or 1 for the portrait side that is speaking; -1 when no portrait speaks (a "dummy" portrait,
// @off, or a cleared side).
int SpeakerSide = 0;

static const char SpeakerTablePath[] = "data/scenario/talk.ini";
// Its "%s" is replaced by the portrait name, which is why the length check in ReadSpeaker
// subtracts 2.
static const char PortraitPathFormat[] = "data/graphic/talk/%s.bmp";

// ---- text helpers ----------------------------------------------------------------

static bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// At most limit bytes of text, not splitting a two-byte character.
static size_t CutAtCharacter(const char *text, size_t length, size_t limit) {
  // Example: with limit 5 and a text of two one-byte characters followed by two two-byte
  // characters, i goes 1, 2, 4 and stops because the next step would reach 6, so 4 is returned.
  if (length <= limit) return length;
  size_t i = 0;
  while (i < limit) {
    size_t step = IsLeadByte((unsigned char)text[i]) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

static void CopyField(char *field, size_t capacity, const std::string &text) {
  // The result is always terminated and never ends in half a character; capacity must be at least
  // 1.
  size_t n = CutAtCharacter(text.data(), text.size(), capacity - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// Appends whole two-byte cells while they fit into the buffer.
static void AppendCells(std::string &text, const char *more, size_t capacity) {
  // room is the number of bytes left before the terminator. Text that fits is appended whole, even
  // when its length is odd; otherwise it is cut to an even count, e.g. capacity 10, size 6, room 3
  // and a 5-byte token give 2 bytes.
  size_t room = capacity - 1 > text.size() ? capacity - 1 - text.size() : 0;
  size_t n = std::strlen(more);
  if (n > room) n = room - room % 2;
  text.append(more, n);
}

// Reads an optional sign and then digits, stopping at the first other character. No digits gives
// 0, so "+5x" reads 5 and "" reads 0.
int ReadTalkNumber(const char *token) {
  const char *p = token;
  int sign = 1;
  if (*p == '-' || *p == '+') {
    if (*p == '-') sign = -1;
    p++;
  }
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    // Capping at INT_MAX + 1 keeps the long long from overflowing on long digit strings and lets
    // "-2147483648" and longer negatives land exactly on INT_MIN.
    if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    p++;
  }
  value *= sign;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return (int)value;
}

// Only ASCII whitespace counts. Shift_JIS trail bytes are never in this set, so two-byte
// characters are never split.
static bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Returns the runs of non-blank bytes; empty input gives no tokens. Because no token can contain
// whitespace, scripts need @n to get the " \n" break.
static std::vector<std::string> SplitTokens(const unsigned char *bytes, int size) {
  std::vector<std::string> tokens;
  int i = 0;
  while (i < size) {
    while (i < size && IsBlank(bytes[i])) i++;
    int start = i;
    while (i < size && !IsBlank(bytes[i])) i++;
    if (i > start) tokens.emplace_back((const char *)bytes + start, (size_t)(i - start));
  }
  return tokens;
}

// The whole file as tokens; false when it cannot be read.
static bool ReadTokenFile(const char *path, std::vector<std::string> *tokens) {
  unsigned char *bytes = nullptr;
  // A negative size means the file could not be read; otherwise bytes holds the contents and this
  // function releases it.
  int size = LoadFileToMemory(path, &bytes);
  if (size < 0) return false;
  *tokens = SplitTokens(bytes, size);
  // The tokens hold their own copies of the bytes, so the buffer can be freed here.
  std::free(bytes);
  return true;
}

// ---- speaker table ---------------------------------------------------------------

static int ClampColour(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// fields holds eight tokens in this order: key, side, display name, portrait, R, G, B, mirror. A
// field missing at the end of the file is empty and reads as 0.
static void ReadSpeaker(TalkLineRecord &line, const std::string *fields) {
  CopyField(line.SpeakerName, sizeof line.SpeakerName, fields[0]);
  // Any nonzero value selects side 1.
  line.Side = ReadTalkNumber(fields[1].c_str()) == 0 ? 0 : 1;
  CopyField(line.DisplayName, sizeof line.DisplayName, fields[2]);
  CopyField(line.Portrait, sizeof line.Portrait, fields[3]);
  // The portrait's path must fit its 99-byte field; a longer one shows none.
  if (std::strlen(PortraitPathFormat) - 2 + std::strlen(line.Portrait) > 99) {
    // The fixed part of the path is 22 bytes, so portrait names of up to 77 bytes pass.
    WriteLogFormat("talk.ini: %s: portrait name too long, no portrait\n", line.SpeakerName);
    // SelectSpeaker treats "dummy" as a speaker with no portrait.
    std::strcpy(line.Portrait, "dummy");
  }
  line.R = ClampColour(ReadTalkNumber(fields[4].c_str()));
  line.G = ClampColour(ReadTalkNumber(fields[5].c_str()));
  line.B = ClampColour(ReadTalkNumber(fields[6].c_str()));
  // Kept raw; SelectSpeaker only tests it against zero.
  line.Mirror = ReadTalkNumber(fields[7].c_str());
}

// Clears the speaker fields of every record, then fills one record from each group of eight
// tokens. A short final group still makes a record, and at most TalkLineCount records are read. If
// the file cannot be read, no speakers are loaded.
void LoadTalkSpeakers() {
  for (TalkLineRecord &line : TalkLines) {
    // Tokens are left untouched, so a loaded block survives a reload of the speakers.
    line.SpeakerName[0] = line.DisplayName[0] = line.Portrait[0] = 0;
    line.Side = line.R = line.G = line.B = line.Mirror = 0;
  }
  TalkSpeakerCount = 0;
  std::vector<std::string> tokens;
  if (!ReadTokenFile(SpeakerTablePath, &tokens)) return;
  size_t next = 0;
  for (int k = 0; k < TalkLineCount && next < tokens.size(); k++) {
    std::string fields[8];
    for (std::string &field : fields) {
      if (next < tokens.size()) field = tokens[next++];
    }
    ReadSpeaker(TalkLines[k], fields);
    TalkSpeakerCount = k + 1;
  }
}

static int FindSpeaker(const char *token) {
  // An empty token never matches, so records with an empty key cannot be found. Otherwise the
  // first record with an equal key wins.
  if (token[0] == 0) return -1;
  for (int k = 0; k < TalkSpeakerCount; k++) {
    if (std::strcmp(TalkLines[k].SpeakerName, token) == 0) return k;
  }
  return -1;
}

// ---- loading a block ------------------------------------------------------------

static void ResetTalkInterpreter() {
  TalkOutlineColour[0] = TalkOutlineColour[1] = TalkOutlineColour[2] = 255;
  TalkPosition = 0;
  RevealColumn = RevealLine = RevealPosition = TalkScrollLine = 0;
  TalkWaitFrames = 0;
  for (int side = 0; side < 2; side++) {
    PortraitRequest[side] = -1;
    PortraitShown[side] = 0;
    PortraitAlpha[side] = 0;
    PortraitMirror[side] = 0;
    PortraitNextMirror[side] = 0;
  }
  SpeakerSide = 0;
  TalkSpeed = 1;
  TalkNameLine[0] = TalkText[0] = TalkRevealText[0] = 0;
  for (int i = 0; i < 100; i++) {
    TalkFlags[i] = 0;
    TalkStopValue[i] = 0;
    TalkStopWaiting[i] = -1;
  }
  PortraitsSettledFlag = 1;
}

// Finds the label's token in the script file (talk_dudiri.txt in character mode 1) and copies the
// tokens after it into the Token fields. Every failure returns before anything is changed; only a
// missing label is reported to the log and a message box.
bool LoadTalk(int talkId) {
  char label[128];
  if (!GetTalkLabel(talkId, label, sizeof label)) return false;
  const char *path = CharacterMode == 1 ? "data/scenario/talk_dudiri.txt" : "data/scenario/talk.txt";
  std::vector<std::string> tokens;
  if (!ReadTokenFile(path, &tokens)) return false;
  size_t found = 0;
  while (found < tokens.size() && tokens[found] != label) found++;
  if (found == tokens.size()) {
    WriteLogFormat("TalkLoadError:%sがありません", label);
    ShowMessageBox("TalkLoadError:%sがありません", label);
    return false;
  }
  // Clearing first makes slots after @end or past the end of the file read as empty tokens.
  for (int k = 0; k < TalkLineCount; k++) TalkLines[k].Token[0] = 0;
  for (int k = 0; k < TalkLineCount; k++) {
    size_t index = found + 1 + (size_t)k;
    // Tokens longer than the field are cut at a character boundary.
    if (index < tokens.size()) CopyField(TalkLines[k].Token, TalkTokenSize, tokens[index]);
    // The check comes after the copy, so @end is kept as the block's last token.
    if (std::strcmp(TalkLines[k].Token, "@end") == 0) break;
  }
  ResetTalkInterpreter();
  return true;
}

// ---- the interpreter ------------------------------------------------------------

// The next argument of a command: TalkPosition moves onto it; past the table
// it reads as empty.
static const char *TakeArgument() {
  TalkPosition++;
  // Out-of-range positions read as an empty token, which TakeNumber turns into 0.
  if (TalkPosition < 0 || TalkPosition >= TalkLineCount) return "";
  return TalkLines[TalkPosition].Token;
}

static int TakeNumber() { return ReadTalkNumber(TakeArgument()); }

static void ClearPageReveal() { RevealColumn = RevealLine = RevealPosition = 0; }

// Returns stop code 20 for side 0 and 21 for side 1.
static int ClearPortraitSide(int side) {
  PortraitRequest[side] = -1;
  if (SpeakerSide == side) SpeakerSide = -1;
  return 20 + side;
}

// Sets the name line, the portrait request and the outline colour for a speaker, and returns stop
// code 10 or 11 for the side. When IsTalkMirrored returns 1, the side and the mirror flag are
// flipped together.
static int SelectSpeaker(const TalkLineRecord &speaker, std::string &nameLine) {
  nameLine = std::string(speaker.DisplayName) + " \n";
  int side = speaker.Side != 0 ? 1 : 0;
  int mirror = speaker.Mirror != 0 ? 1 : 0;
  if (IsTalkMirrored() == 1) {
    side = 1 - side;
    mirror = 1 - mirror;
  }
  char path[300];
  std::snprintf(path, sizeof path, PortraitPathFormat, speaker.Portrait);
  if (std::strcmp(speaker.Portrait, "dummy") == 0) {
    SpeakerSide = -1;
  } else {
    SpeakerSide = side;
    PortraitRequest[side] = 1;
    // The same portrait already on screen gets request 2, so DrawPortraits only highlights it
    // instead of loading and fading it again.
    if (PortraitShown[side] == 1 && std::strcmp(PortraitPath[side], path) == 0) {
      PortraitRequest[side] = 2;
    } else {
      size_t n = std::strlen(path);
      // PortraitPath holds 100 bytes, so the path is cut to 99.
      if (n > sizeof PortraitPath[side] - 1) n = sizeof PortraitPath[side] - 1;
      std::memcpy(PortraitPath[side], path, n);
      PortraitPath[side][n] = 0;
    }
  }
  TalkOutlineColour[0] = speaker.R;
  TalkOutlineColour[1] = speaker.G;
  TalkOutlineColour[2] = speaker.B;
  // Set even for a "dummy" portrait, on whichever side the speaker maps to.
  PortraitNextMirror[side] = mirror;
  if (RevealLine < 1) {
    RevealColumn = 0;
    RevealLine = 1;
    RevealPosition = (int)nameLine.size();
  }
  return 10 + side;
}

// A flag index the table holds; a bad one leaves the command out.
static bool IsFlagIndex(int index, const char *command) {
  // TalkFlags, TalkStopValue and TalkStopWaiting are used only at indices 0 to 99 here.
  if (index >= 0 && index < 100) return true;
  WriteLogFormat("talk: %s %d: flag index outside 0..99, ignored\n", command, index);
  return false;
}

// One token of the real pass; its stop code.
static int RunRealToken(const char *token, std::string &text, std::string &nameLine) {
  if (std::strcmp(token, "@p") == 0 || std::strcmp(token, "@end") == 0) {
    text.clear();
    nameLine.clear();
    ClearPageReveal();
    // Both commands empty the page; the second character tells them apart.
    return token[1] == 'p' ? 1 : -1;
  }
  if (std::strcmp(token, "@c") == 0) return 2;
  if (std::strcmp(token, "@n") == 0) {
    AppendCells(text, " \n", TalkTextSize);
    return 0;
  }
  if (std::strcmp(token, "@wait") == 0) {
    TalkWaitFrames = TakeNumber();
    return 3;
  }
  if (std::strcmp(token, "@speed") == 0) {
    TalkSpeed = TakeNumber();
    if (TalkSpeed == 0) TalkSpeed = 1;  // typing counts modulo the speed
    return 5;
  }
  if (std::strcmp(token, "@flag") == 0) {
    int index = TakeNumber();
    int value = TakeNumber();
    // Both arguments are taken before the check, so a bad index still skips them. Returning 0 lets
    // the run go on.
    if (!IsFlagIndex(index, token)) return 0;
    TalkFlags[index] = value;
    return 6;
  }
  if (std::strcmp(token, "@stop") == 0) {
    int index = TakeNumber();
    TakeArgument();  // the middle argument is never read
    int value = TakeNumber();
    if (!IsFlagIndex(index, token)) return 0;
    // 0 marks this entry as set by @stop; ResetTalkInterpreter puts it back to -1.
    TalkStopWaiting[index] = 0;
    TalkStopValue[index] = value;
    return 7;
  }
  if (std::strcmp(token, "@color") == 0) {
    TalkOutlineColour[0] = TakeNumber();
    TalkOutlineColour[1] = TakeNumber();
    TalkOutlineColour[2] = TakeNumber();
    return 4;
  }
  if (std::strcmp(token, "@playbgm") == 0) {
    PlayBgmByName(TakeArgument(), -1, -1.0f);
    return 0;
  }
  if (std::strcmp(token, "@stopbgm") == 0) {
    StopBgm();
    return 0;
  }
  if (std::strcmp(token, "@fadeout") == 0) {
    FadeOutSound(-1, 0.02f);
    return 0;
  }
  if (std::strcmp(token, "@fadeoutbgm") == 0) {
    // The argument is in thousandths: 500 gives 0.5.
    FadeOutSound(-1, (float)(TakeNumber() / 1000.0));
    return 0;
  }
  if (std::strcmp(token, "@playsound") == 0) {
    PlayTalkSound(TakeArgument(), -1);
    TalkSoundIndex++;
    // TalkSoundIndex cycles through 0 to 4; the first wrap sets TalkSoundsWrapped.
    if (TalkSoundIndex > 4) {
      TalkSoundIndex = 0;
      TalkSoundsWrapped = 1;
    }
    return 0;
  }
  if (std::strcmp(token, "@effect") == 0) {
    TakeArgument();
    return 0;
  }
  if (std::strcmp(token, "@cls") == 0) {
    // @cls keeps an empty name row and asks both portraits to fade out. @off removes the name row
    // and the highlight but leaves the portraits.
    nameLine = " \n";
    PortraitRequest[0] = PortraitRequest[1] = -1;
    return 22;
  }
  if (std::strcmp(token, "@off") == 0) {
    nameLine.clear();
    SpeakerSide = -1;
    return 22;
  }
  // Left and right are screen sides, so they swap when mirrored, just as SelectSpeaker swaps the
  // speaker's side.
  if (std::strcmp(token, "@cls_left") == 0) return ClearPortraitSide(IsTalkMirrored() == 1 ? 1 : 0);
  if (std::strcmp(token, "@cls_right") == 0) return ClearPortraitSide(IsTalkMirrored() == 1 ? 0 : 1);
  int speaker = FindSpeaker(token);
  if (speaker >= 0) return SelectSpeaker(TalkLines[speaker], nameLine);
  AppendCells(text, token, TalkTextSize);
  return 0;
}

// One token of the look-ahead pass: only the text, the colour and the page end.
static int RunLookAheadToken(const char *token, std::string &text) {
  if (std::strcmp(token, "@p") == 0) return 1;
  if (std::strcmp(token, "@end") == 0) return -1;
  if (std::strcmp(token, "@n") == 0) {
    AppendCells(text, " \n", TalkTextSize);
    return 0;
  }
  if (std::strcmp(token, "@color") == 0) {
    TalkOutlineColour[0] = TakeNumber();
    TalkOutlineColour[1] = TakeNumber();
    TalkOutlineColour[2] = TakeNumber();
    return 0;
  }
  static const char *const OneArgument[] = {"@wait", "@speed", "@playbgm", "@fadeoutbgm", "@playsound", "@effect"};
  for (const char *command : OneArgument) {
    if (std::strcmp(token, command) == 0) {
      TakeArgument();
      return 0;
    }
  }
  if (std::strcmp(token, "@flag") == 0) {
    TakeArgument();
    TakeArgument();
    return 0;
  }
  if (std::strcmp(token, "@stop") == 0) {
    TakeArgument();
    TakeArgument();
    TakeArgument();
    return 0;
  }
  static const char *const NoArgument[] = {"@c", "@stopbgm", "@fadeout", "@cls", "@off", "@cls_left", "@cls_right"};
  for (const char *command : NoArgument) {
    if (std::strcmp(token, command) == 0) return 0;
  }
  if (FindSpeaker(token) >= 0) return 0;
  AppendCells(text, token, TalkTextSize);
  return 0;
}

// With restart 1 it runs the look-ahead pass: the rest of the page goes into TalkPageText, and
// TalkPosition is restored so the real pass replays the same tokens. Otherwise it runs the real
// pass until a token returns a nonzero code. A position of -1 keeps the current TalkPosition.
// Returns the stop code, which is -1 when the run leaves the table.
int RunTalkScript(int restart, int position) {
  if (restart == 1) TalkPageText[0] = TalkPageLayout[0] = 0;
  if (position != -1) TalkPosition = position;
  int remembered = TalkPosition;
  // Both passes start from the text already shown, so TalkPageText holds the current text plus the
  // rest of the page.
  std::string text = TalkText;
  std::string nameLine = TalkNameLine;
  int code = 0;
  while (code == 0) {
    if (TalkPosition < 0 || TalkPosition >= TalkLineCount) {
      code = -1;
      break;
    }
    const char *token = TalkLines[TalkPosition].Token;
    code = restart == 1 ? RunLookAheadToken(token, text) : RunRealToken(token, text, nameLine);
    TalkPosition++;
    // Leaving the table overrides whatever code the last token returned.
    if (TalkPosition >= TalkLineCount) {
      code = -1;
      break;
    }
  }
  if (restart == 1) {
    CopyField(TalkPageText, TalkTextSize, text);
    TalkPosition = remembered;
  } else {
    CopyField(TalkNameLine, TalkNameLineSize, nameLine);
    CopyField(TalkText, TalkTextSize, text);
  }
  return code;
}

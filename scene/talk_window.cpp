// The talk window: the zooming frame, the two portraits with their
// cross-fades and the speaker's highlight, the text laid out in rows of 22
// full-width cells, rendered once a page into the text image and revealed
// cell by cell, and the blinking key prompt.
#include <cmath>
#include <cstring>
#include <string>

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "platform/graphics.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/player.h"

// Per side: -1 fades the portrait out, 0 means none, 1 loads PortraitPath and fades it in, and 2
// means shown and only highlighted.
int PortraitRequest[2] = {0, 0};
// Set once HighlightPortrait draws a side; cleared by a 0 request in DrawPortraits.
uint8_t PortraitShown[2] = {0, 0};
int PortraitAlpha[2] = {0, 0};
int PortraitMirror[2] = {0, 0};
int PortraitNextMirror[2] = {0, 0};
// Compared by SelectSpeaker with the new path to avoid reloading a portrait already on screen.
char PortraitPath[2][100] = {};
int PortraitImage[2] = {-1, -1};
// The newly loaded portrait. ApplyPortraitLoads swaps it into PortraitImage once the fades settle.
int PortraitNextImage[2] = {-1, -1};
// Latches each side's end of fade across frames until both sides are done.
uint8_t PortraitFadeDone[2] = {0, 0};
// The name line followed by the wrapped page text, as built by FormatTalkLog in mode 0.
char TalkRevealText[TalkLayoutSize] = {};
// The name line followed by the wrapped look-ahead text; TakeTalkDisplayLine reads its rows from
// this buffer.
char TalkPageLayout[TalkLayoutSize] = {};
// Counted in two-byte cells, so it is half the byte length of the stored layout.
int RevealLength = 0;
int RevealPosition = 0, RevealLine = 0, RevealColumn = 0;
int TalkScrollLine = 0;

// ---- sides --------------------------------------------------------------------

static bool IsGameOverTalk(int id) { return (id >= 3010 && id <= 3171) || (id >= 4030 && id <= 4070); }

// Uses the pending talk id. Some fixed ids are never mirrored; game-over talks follow the boss's
// facing, and give 0 without a boss in a valid slot; all other talks are mirrored when the
// player's Facing is 0.
int IsTalkMirrored() {
  int id = GetPendingTalk();
  if (id == 1130 || id == 1131 || id == 1132 || (id >= 10011 && id <= 10014)) return 0;
  if (IsGameOverTalk(id)) {
    int boss = IsBossPresent() ? BossSlotIndex : -1;
    if (boss < 0 || boss >= EnemyTableSize) return 0;
    return EnemyTable[boss].Facing == 1 && EnemyTable[boss].SpriteUnmirrored == 0 ? 1 : 0;
  }
  return PlayerRecord.Facing == 0 ? 1 : 0;
}

// ---- layout -------------------------------------------------------------------

static const char *const RowEndMarks[7] = {"、", "。", "！", "？", "＞", "）", "」"};

static bool IsRowEndMark(const std::string &s, size_t i) {
  if (i + 2 > s.size()) return false;
  for (const char *mark : RowEndMarks) {
    // Only the first two bytes of each mark are compared.
    if (s.compare(i, 2, mark, 2) == 0) return true;
  }
  return false;
}

// " \n" is the two-byte break cell that @n and the wrapping insert.
static bool IsBreakAt(const std::string &s, size_t i) { return i + 2 <= s.size() && s[i] == ' ' && s[i + 1] == '\n'; }

// Walks the text in two-byte cells and breaks each row after 22 cells, where col counts bytes. A
// break cell already in the text restarts the count. When the cell after a full row is a row-end
// mark, it stays on that row as a 23rd cell and the break goes after it. If the text already
// breaks at that point, nothing is inserted.
static void WrapTalkRows(std::string &s) {
  size_t i = 0;
  int col = 2;
  while (i < s.size()) {
    while (col < 46) {
      if (i >= s.size()) return;
      i += 2;
      col += 2;
      if (IsBreakAt(s, i)) col = 0;
    }
    if (i >= s.size()) return;
    if (IsRowEndMark(s, i)) {
      i += 2;
      if (i >= s.size()) return;
      s.insert(i, " \n");
    } else if (!IsBreakAt(s, i)) {
      s.insert(i, " \n");
    }
    col = 0;
  }
}

// Everything after the 15th line feed goes.
static void KeepFifteenRows(std::string &s) {
  int feeds = 0;
  for (size_t i = 0; i < s.size(); i++) {
    // The 15th line feed itself is kept. The name line is prepended afterwards, so the layout can
    // reach 16 rows.
    if (s[i] == '\n' && ++feeds == 15) {
      s.resize(i + 1);
      return;
    }
  }
}

// Copies text into a buffer, cut to whole cells.
static void StoreCells(char *buffer, size_t capacity, const std::string &text) {
  size_t n = text.size();
  // Example: capacity 10 leaves 9 bytes of room, cut to 8.
  if (n > capacity - 1) n = (capacity - 1) - (capacity - 1) % 2;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Mode 0 wraps TalkText into TalkRevealText; any other mode wraps TalkPageText into
// TalkPageLayout. The wrapped text is also written back to its source buffer, and RevealLength is
// set from the layout just built.
void FormatTalkLog(int mode) {
  std::string s = mode == 0 ? TalkText : TalkPageText;
  WrapTalkRows(s);
  KeepFifteenRows(s);
  std::string combined = std::string(TalkNameLine) + s;
  if (mode == 0) {
    StoreCells(TalkText, TalkTextSize, s);
    StoreCells(TalkRevealText, TalkLayoutSize, combined);
    RevealLength = (int)std::strlen(TalkRevealText) / 2;
  } else {
    StoreCells(TalkPageText, TalkTextSize, s);
    StoreCells(TalkPageLayout, TalkLayoutSize, combined);
    RevealLength = (int)std::strlen(TalkPageLayout) / 2;
  }
}

// Copies the row starting at byte pos into row and returns where the next row starts, or -1 when
// there is none. Only the first RevealLength cells of TalkPageLayout are visible here.
int TakeTalkDisplayLine(int pos, char *row, int rowSize) {
  const char *text = TalkPageLayout;
  int limit = (int)std::strlen(text);
  if (2 * RevealLength < limit) limit = 2 * RevealLength;
  row[0] = 0;
  if (pos < 0 || pos >= limit) return -1;
  auto copy = [&](int from, int count) {
    if (count < 0) count = 0;
    if (count > rowSize - 1) count = rowSize - 1;
    std::memcpy(row, text + from, (size_t)count);
    row[count] = 0;
  };
  for (int j = pos; j < pos + 44 && j < limit; j++) {
    if (text[j] == '\n') {
      // The space before the feed is dropped: for a row of two two-byte characters followed by "
      // \n", j is 5, so 4 bytes are copied and 6 is returned.
      copy(pos, j - 1 - pos);
      return j + 1;
    }
  }
  // A remainder shorter than a full row, with no feed in it, is the last row.
  if (limit - pos < 44) {
    copy(pos, limit - pos);
    return -1;
  }
  std::string rest(text + pos, (size_t)(limit - pos));
  // 44 bytes are 22 cells; a row-end mark in the 23rd cell is kept on the row, as WrapTalkRows
  // placed it.
  int n = IsRowEndMark(rest, 44) ? 46 : 44;
  copy(pos, n);
  if (IsBreakAt(rest, (size_t)n)) return pos + n + 2;
  return pos + n;
}

// Any nonzero mode only marks the text image as not ready. Mode 0 draws every layout row into the
// screen and captures it into TalkScreen, then restores both frame flags to their earlier values.
void RenderTalkText(int mode) {
  if (mode != 0) {
    TalkImageReady = 0;
    return;
  }
  DrawSkipFlag -= 10;
  int suppressedBefore = FastForwardFlag;
  FastForwardFlag = 0;
  TalkImageReady = 1;
  ClearScreen();
  uint32_t outline = MakeColorValue(TalkOutlineColour[0], TalkOutlineColour[1], TalkOutlineColour[2]);
  uint32_t white = MakeColorValue(255, 255, 255);
  char row[64];
  int pos = 0, y = 88;
  for (int rows = 0; rows < 64; rows++, y += 24) {
    int next = TakeTalkDisplayLine(pos, row, sizeof row);
    if (row[0] != 0) {
      // The outline colour is drawn one pixel left, right, up and down, and the white text is
      // drawn over it last.
      DrawTextWithFont(154, y, row, outline, PlainFont14, 0, 0);
      DrawTextWithFont(156, y, row, outline, PlainFont14, 0, 0);
      DrawTextWithFont(155, y - 1, row, outline, PlainFont14, 0, 0);
      DrawTextWithFont(155, y + 1, row, outline, PlainFont14, 0, 0);
      DrawTextWithFont(155, y, row, white, PlainFont14, 0, 0);
    }
    if (next == -1) break;
    pos = next;
  }
  // Sixteen rows, so that the fifteenth text row under the name row is kept.
  CaptureScreen(TalkScreen, 155, 88, 477, 472);
  FastForwardFlag = suppressedBefore;
  DrawSkipFlag += 10;
}

// ---- portraits ------------------------------------------------------------------

static void DrawPortrait(int side, int image, int alpha, int mirror) {
  // Side 0 is drawn at x 0 and side 1 at x 128.
  SetBlendRaw(1, alpha);
  DrawGraphicRect(128 * side, -32, image, 0, 0, 512, 512, 1, mirror, 0);
  ResetBlend();
}

// The speaking side brightens, the other dims to 180.
static void HighlightPortrait(int side) {
  if (SpeakerSide == side) {
    PortraitAlpha[side] += 10;
    if (PortraitAlpha[side] > 255) PortraitAlpha[side] = 255;
  } else {
    PortraitAlpha[side] -= 10;
    if (PortraitAlpha[side] < 180) PortraitAlpha[side] = 180;
  }
  DrawPortrait(side, PortraitImage[side], PortraitAlpha[side], PortraitMirror[side]);
  // Marks the side as shown, which lets FadeOutSide and FadeInSide take it into account.
  PortraitShown[side] = 1;
}

static bool FadeOutSide(int side) {
  // A side that was never shown counts as already faded out.
  if (PortraitShown[side] != 1) return true;
  PortraitAlpha[side] -= 10;
  // Below 180 the step doubles to 20 a frame.
  if (PortraitAlpha[side] < 180) PortraitAlpha[side] -= 10;
  bool done = false;
  if (PortraitAlpha[side] < 0) {
    PortraitAlpha[side] = 0;
    done = true;
  }
  DrawPortrait(side, PortraitImage[side], PortraitAlpha[side], PortraitMirror[side]);
  return done;
}

static bool FadeInSide(int side) {
  PortraitAlpha[side] += 10;
  if (PortraitAlpha[side] < 180) PortraitAlpha[side] += 10;
  bool done = false;
  if (PortraitAlpha[side] > 255) {
    PortraitAlpha[side] = 255;
    done = true;
  }
  if (PortraitShown[side] == 1) {
    // The old portrait fades out at 255 minus the new one's alpha, so the two cross-fade.
    DrawPortrait(side, PortraitImage[side], 255 - PortraitAlpha[side], PortraitMirror[side]);
  }
  DrawPortrait(side, PortraitNextImage[side], PortraitAlpha[side], PortraitNextMirror[side]);
  return done;
}

// A 1 argument marks that side done without drawing it, because the caller has already drawn it.
// Each side's done state latches, so the sides may finish on different frames; 1 is returned once
// both are done, and the latches are reset then. TalkSkipFlag finishes both sides at once.
int FadeTalkPortraits(int doneLeft, int doneRight) {
  const int given[2] = {doneLeft, doneRight};
  bool done[2] = {false, false};
  for (int side = 0; side < 2; side++) {
    if (given[side] == 1) {
      PortraitFadeDone[side] = 1;
      done[side] = true;
      continue;
    }
    switch (PortraitRequest[side]) {
      case -1: done[side] = FadeOutSide(side); break;
      case 1: done[side] = FadeInSide(side); break;
      case 2:
        HighlightPortrait(side);
        done[side] = true;
        break;
      default: done[side] = true; break;
    }
    if (done[side]) PortraitFadeDone[side] = 1;
  }
  if (TalkSkipFlag) PortraitFadeDone[0] = PortraitFadeDone[1] = 1;
  if (PortraitFadeDone[0] && PortraitFadeDone[1]) {
    PortraitFadeDone[0] = PortraitFadeDone[1] = 0;
    return 1;
  }
  return 0;
}

void ApplyPortraitLoads() {
  for (int side = 0; side < 2; side++) {
    if (PortraitRequest[side] == 1) {
      // After the swap the old image sits in the next slot, which is then unloaded.
      SwapGraphics(&PortraitImage[side], &PortraitNextImage[side]);
      UnloadGraphic(&PortraitNextImage[side]);
      // From now on the side is only highlighted.
      PortraitRequest[side] = 2;
      PortraitMirror[side] = PortraitNextMirror[side];
    } else if (PortraitRequest[side] == -1) {
      PortraitRequest[side] = 0;
    }
  }
}

// While unsettled, it keeps fading every frame and applies the loads once the fades finish. When
// settled, a request of 1 loads the portrait and starts a fade; PortraitsSettledFlag then normally
// drops to 0, so the load is not repeated on later frames.
static void DrawPortraits() {
  if (PortraitsSettledFlag != 1) {
    PortraitsSettledFlag = (uint8_t)FadeTalkPortraits(0, 0);
    if (PortraitsSettledFlag == 1) ApplyPortraitLoads();
    return;
  }
  bool pending = false;
  int drawn[2] = {0, 0};
  for (int side = 0; side < 2; side++) {
    switch (PortraitRequest[side]) {
      case -1: pending = true; break;
      case 0: PortraitShown[side] = 0; break;
      case 1:
        LoadGraphic(PortraitPath[side], &PortraitNextImage[side]);
        pending = true;
        if (TalkSkipFlag) {
          PortraitAlpha[side] = 255;
        } else if (PortraitAlpha[side] >= 180) {
          // Starts the cross-fade where the old portrait's opacity matches: an alpha of 200
          // becomes 55, so the old image is drawn at 200.
          PortraitAlpha[side] = 255 - PortraitAlpha[side];
        }
        break;
      case 2:
        HighlightPortrait(side);
        drawn[side] = 1;
        break;
      default: break;
    }
  }
  if (pending) {
    PortraitsSettledFlag = (uint8_t)FadeTalkPortraits(drawn[0], drawn[1]);
    if (PortraitsSettledFlag == 1) ApplyPortraitLoads();
  }
}

// ---- the window -----------------------------------------------------------------

static void DrawZoomingWindow() {
  // The half-height grows to 68 and the half-width to 187, 3 pixels a frame. For example, counter
  // 20 gives h 20, w 60 and alpha 0.35. State 103 runs the same values backwards to close the
  // window.
  int c = TalkCounter;
  int h = c < 68 ? c : 68;
  int w = 3 * c < 187 ? 3 * c : 187;
  double alpha = 0.15 + 0.01 * c;
  if (TalkState == 103) {
    h = 68 - h;
    w = 187 - w;
    alpha = 0.9 - alpha;
  }
  SetBlend(1, (float)alpha);
  // Draws a rectangle centred on the image's centre (187, 68) at the screen point (312, 134).
  DrawGraphicRect(312 - w, 134 - h, TalkWindowImage, 187 - w, 68 - h, 187 + w, 68 + h, 1, 0, 0);
  ResetBlend();
}

static void DrawTalkRows() {
  // Rows are hidden until the text alpha passes 0.4.
  if (TalkImageReady != 1 || !(TalkTextAlpha > 0.4)) return;
  SetBlend(1, TalkTextAlpha);
  for (int i = 0; i < 4; i++) {
    int r = TalkScrollLine + i;
    // Rows above the reveal line are drawn at the full 23 cells of 14 pixels each; the reveal line
    // is drawn up to RevealColumn.
    int cells = r < RevealLine ? 23 : r == RevealLine ? RevealColumn : 0;
    int shift = 0, top = 0, trim = 0;
    if (TalkState == 104) {
      cells = 23;
      // State 104 slides the rows up by up to 130 pixels.
      int s = 7 * TalkCounter < 130 ? 7 * TalkCounter : 130;
      shift = s;
      top = i <= s / 30 ? s : 0;
    } else if (TalkCounter < 10) {
      // During the first 10 frames the rows are drawn lower: counter 4 gives shift -6, so they sit
      // 6 pixels down, and the bottom row is trimmed by the same amount.
      shift = top = TalkCounter - 10;
      if (i == 3) trim = TalkCounter - 10;
    }
    if (cells <= 0) continue;
    DrawGraphicRect(155, 88 + 24 * i - shift, TalkScreen, 0, 24 * r + top, 14 * cells, 24 * r + 20 + trim, 1, 0, 0);
  }
  ResetBlend();
}

// The prompt's alpha at a wait frame: first seen on the 7th frame, full from
// the 16th to the 26th, a period of 40 frames.
double TalkPromptAlpha(int counter) {
  // Counter 1 gives a of 0 and f of -0.5, so the prompt is hidden; counter 21 gives a of -20 and f
  // of 1.5, which is clamped to 1.
  int a = ((counter + 19) % 40) - 20;
  double f = std::abs(a) / 10.0 - 0.5;
  return f > 1 ? 1 : f;
}

static void DrawPrompt() {
  if (TalkState != 1 || PromptCounter <= 0) return;
  double f = TalkPromptAlpha(PromptCounter);
  if (!(f > 0)) return;
  SetBlend(1, (float)f);
  // Placed just after the last revealed cell, on that row's position relative to the scroll.
  DrawGraphicRect(155 + 14 * RevealColumn, 88 + 24 * (RevealLine - TalkScrollLine), GfxCursor, 107, 0, 123, 16, 1, 0,
                  0);
  ResetBlend();
}

// States 3 and 103 draw only the zooming frame. Otherwise, when the talk is active, it draws the
// portraits first, then the window, the text rows and the prompt on top. Always returns 0.
int DrawTalkWindow() {
  if (TalkState == 3 || TalkState == 103) {
    DrawZoomingWindow();
    return 0;
  }
  if (TalkActiveFlag != 1) return 0;
  DrawPortraits();
  SetBlend(1, 0.9f);
  DrawGraphicRect(125, 66, TalkWindowImage, 0, 0, 375, 137, 1, 0, 0);
  ResetBlend();
  DrawTalkRows();
  DrawPrompt();
  ResetBlend();
  return 0;
}

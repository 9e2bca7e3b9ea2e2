// The labels of the talk ids: "*" + a speaker's name + a suffix, found in the
// talk script.
#include <cstdio>

#include "scene/talk.h"

// Slot 0 is never read: every lookup below uses an index from 1 to 17, either the id itself or one
// derived from it.
static const char *const TalkLabelNames[18] = {
    "",          "OP",          "フロイ",      "ツォルネ",    "トラウ",      "ルステ",
    "グローラ",  "ズィヒテ",    "リーベア",    "シュヴェーア", "ゼッペリン1", "ゼッペリン2",
    "ゼッペリン3", "ゼッペリン4", "イーリス1",  "イーリス2",   "イーリス3",   "イーリス4",
};

// The four bosses with a second form.
static bool HasSecondForm(int k) { return k == 3 || k == 4 || k == 6 || k == 7; }
// The game-over talks with two variants.
static bool HasTwoGameOvers(int k) { return k == 12 || k == 13 || k == 16 || k == 17; }

// Always returns true, so each case in GetTalkLabel can return its result directly. snprintf cuts
// the label to size - 1 bytes and terminates it; size is known to be positive from the check in
// GetTalkLabel.
static bool Put(char *buffer, int size, const char *name, const char *suffix) {
  std::snprintf(buffer, (size_t)size, "*%s%s", name, suffix);
  return true;
}

// k in 1..17 with id == base + 10 * k, else 0.
static int NameIndexOf(int id, int base) {
  int offset = id - base;
  // For example, id 1030 with base 1000 gives offset 30 and index 3, while 1005, 1035 and 1180 all
  // give 0.
  if (offset < 10 || offset > 170 || offset % 10 != 0) return 0;
  return offset / 10;
}

// Tries the id ranges in order and writes the label of the first one that matches. A false result
// means no label, and buffer is left as an empty string whenever it was usable.
bool GetTalkLabel(int id, char *buffer, int size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = 0;
  if (id >= 1 && id <= 17) return Put(buffer, size, TalkLabelNames[id], "ボス前");
  // Only ids 23, 24, 26 and 27 pass here; they map to the same name slots as ids 3, 4, 6 and 7.
  if (id >= 21 && id <= 37 && HasSecondForm(id - 20)) return Put(buffer, size, TalkLabelNames[id - 20], "Bボス前");
  if (id == 101) return Put(buffer, size, "OP", "戦闘後");
  if (id == 102) return Put(buffer, size, "OP", "リリィ");
  // Checked before the base + 10 * k rules. For instance, 1131 takes Suffixes[1] with name slot
  // 13.
  if (id >= 1130 && id <= 1132) {
    static const char *const Suffixes[3] = {"戦闘後1", "戦闘後2", "戦闘後3"};
    return Put(buffer, size, TalkLabelNames[13], Suffixes[id - 1130]);
  }
  int k = NameIndexOf(id, 1000);
  // Index 1 (id 1010) is skipped here; id 101 above builds the same name and suffix instead.
  if (k >= 2 && k != 13) return Put(buffer, size, TalkLabelNames[k], "戦闘後");
  k = NameIndexOf(id, 2000);
  if (HasSecondForm(k)) return Put(buffer, size, TalkLabelNames[k], "B戦闘後");
  k = NameIndexOf(id, 3000);
  if (k != 0 && !HasTwoGameOvers(k)) return Put(buffer, size, TalkLabelNames[k], "ゲームオーバー");
  if (k != 0) return Put(buffer, size, TalkLabelNames[k], "ゲームオーバー1");
  // The second variant sits one id above the first: 3121 fails the check above because 121 is not
  // a multiple of 10, and 3121 - 1 gives index 12, one of the two-variant names.
  k = NameIndexOf(id - 1, 3000);
  if (HasTwoGameOvers(k)) return Put(buffer, size, TalkLabelNames[k], "ゲームオーバー2");
  k = NameIndexOf(id, 4000);
  if (HasSecondForm(k)) return Put(buffer, size, TalkLabelNames[k], "Bゲームオーバー");
  // Fixed ids outside the arithmetic ranges. An empty suffix leaves just the asterisk and the
  // name.
  switch (id) {
    case 10011: return Put(buffer, size, "プロローグ開始時", "");
    case 10012: return Put(buffer, size, "プロローグ開始時", "2");
    case 10013: return Put(buffer, size, "プロローグ開始時", "3");
    case 10014: return Put(buffer, size, "プロローグ開始時", "4");
    case 10100: return Put(buffer, size, "エピローグ", "");
    case 20000: return Put(buffer, size, "リリィ入手", "");
    case 20001: return Put(buffer, size, "ドラゴン1", "");
    case 20002: return Put(buffer, size, "ドラゴン2", "");
    default: break;
  }
  return false;
}

// The password code. One fixed table says what each of the 36 cells stands
// for; encoding and decoding both read it.
#include "scene/password_code.h"

#include "scene/progress.h"
#include "scene/talk.h"
#include "stage/player.h"
#include "stage/stage_load.h"

uint8_t PasswordGrid[PasswordCellCount] = {};

namespace {
constexpr PasswordRole G(int group, int code) {
  return {PasswordGroupCell, (uint8_t)group, (uint8_t)code};
}
constexpr PasswordRole N(int count) { return {PasswordCountCell, 0, (uint8_t)count}; }
constexpr PasswordRole NC(int count) { return {PasswordCountCell, 1, (uint8_t)count}; }
constexpr PasswordRole D() { return {PasswordDeadCell, 0, 0}; }
}  // namespace

const PasswordRole PasswordRoles[PasswordCellCount] = {
    G(0, 2), N(3),    G(2, 0), D(),     G(4, 1), NC(8),    //
    G(1, 3), G(3, 2), N(0),    G(0, 0), N(9),    G(2, 3),  //
    N(5),    G(4, 3), G(1, 0), NC(10),  G(3, 0), N(1),     //
    G(2, 1), N(8),    G(0, 3), G(4, 0), N(6),    G(1, 2),  //
    N(10),   G(3, 3), D(),     G(2, 2), N(2),    G(0, 1),  //
    G(1, 1), N(7),    G(3, 1), NC(9),   G(4, 2), N(4),     //
};

// The five pair groups: the weapons of their two flags (0 = StoryMode).
static const int GroupWeapons[5][2] = {{5, 6}, {7, 4}, {1, 8}, {2, 3}, {11, 0}};

int FindPasswordCell(int kind, int group, int value) {
  for (int cell = 0; cell < PasswordCellCount; cell++) {
    const PasswordRole &r = PasswordRoles[cell];
    if (r.Kind == kind && r.Group == group && r.Value == value) return cell;
  }
  return -1;
}

int EncodeFlagPair(int first, int second) {
  if (first == 1 && second == 1) return 0;
  if (first == 1) return 1;
  if (second == 1) return 2;
  return 3;
}

int EncodeWeaponPair(int a, int b) { return EncodeFlagPair(WeaponTable[a].Owned, WeaponTable[b].Owned); }

// Owned weapons among 1 to 8 and 11, plus one in the talk mode.
static int CountProgressFlags() {
  int n = StoryMode ? 1 : 0;
  for (int w = 1; w <= 8; w++) n += WeaponTable[w].Owned ? 1 : 0;
  n += WeaponTable[11].Owned ? 1 : 0;
  return n;
}

// The count cell that a password with n flags and this castle flag carries.
static int CountCell(int n, int castle) {
  return FindPasswordCell(PasswordCountCell, n >= 8 && castle ? 1 : 0, n);
}

void EncodePassword(int check) {
  for (uint8_t &cell : PasswordGrid) cell = 0;
  if (check == 1 && StageNumber < 2) return;
  int n = CountProgressFlags();
  if (StageNumber >= 14) CastleFlag = 1;
  int countCell = CountCell(n, CastleFlag);
  if (countCell >= 0) PasswordGrid[countCell] = 1;
  for (int g = 0; g < 4; g++) {
    int code = EncodeWeaponPair(GroupWeapons[g][0], GroupWeapons[g][1]);
    PasswordGrid[FindPasswordCell(PasswordGroupCell, g, code)] = 1;
  }
  int code = EncodeFlagPair(WeaponTable[11].Owned, StoryMode);
  PasswordGrid[FindPasswordCell(PasswordGroupCell, 4, code)] = 1;
}

// Weapon 9 comes with weapon 5 and weapon 10 with weapon 4; 0 is StoryMode.
static void SetDecodedFlag(int weapon) {
  if (weapon == 0) {
    StoryMode = 1;
    return;
  }
  WeaponTable[weapon].Owned = 1;
  if (weapon == 5) WeaponTable[9].Owned = 1;
  if (weapon == 4) WeaponTable[10].Owned = 1;
}

// The first set cell of the group in code order; -1 when none is set.
static int DecodeGroup(int group) {
  for (int code = 0; code < 4; code++) {
    if (PasswordGrid[FindPasswordCell(PasswordGroupCell, group, code)] == 0) continue;
    if (code == 0 || code == 1) SetDecodedFlag(GroupWeapons[group][0]);
    if (code == 0 || code == 2) SetDecodedFlag(GroupWeapons[group][1]);
    return code;
  }
  return -1;
}

bool DecodePassword() {
  for (int w = 1; w <= 11; w++) WeaponTable[w].Owned = 0;
  StoryMode = 0;
  OpeningStageFlag = 0;
  CastleFlag = 0;
  for (int cell = 0; cell < PasswordCellCount; cell++) {
    if (PasswordRoles[cell].Kind == PasswordDeadCell && PasswordGrid[cell] != 0) return false;
  }
  int decoded = 0;
  for (int g = 0; g < 5; g++) decoded += DecodeGroup(g) >= 0 ? 1 : 0;
  if (decoded != 5) return false;
  int countDots = 0, countCell = -1;
  for (int cell = 0; cell < PasswordCellCount; cell++) {
    const PasswordRole &r = PasswordRoles[cell];
    if (r.Kind != PasswordCountCell || PasswordGrid[cell] == 0) continue;
    countDots++;
    countCell = cell;
    if (r.Group == 1) CastleFlag = 1;
  }
  if (countDots != 1) return false;
  if (CastleFlag) {
    for (int w = 1; w <= 8; w++) {
      if (!WeaponTable[w].Owned) return false;
    }
  }
  return countCell == CountCell(CountProgressFlags(), CastleFlag);
}

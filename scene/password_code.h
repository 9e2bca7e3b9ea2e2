// The six-by-six password: the run's owned weapons, the talk mode and the
// castle flag written as six dots on a grid (or an empty grid for a game
// over before the boss stages).
#pragma once
#include <cstdint>

enum : int { PasswordCellCount = 36 };
extern uint8_t PasswordGrid[PasswordCellCount];  // cell = row * 6 + column; 1 = dot

// What a cell stands for. A group cell carries one pair code (0 both flags,
// 1 only the first, 2 only the second, 3 neither) of one of the five pair
// groups; a count cell one count of owned flags (8, 9 and 10 come with and
// without the castle flag); a dead cell is never set in a valid password.
enum PasswordRoleKind : uint8_t { PasswordGroupCell = 0, PasswordCountCell = 1, PasswordDeadCell = 2 };
struct PasswordRole {
  uint8_t Kind;
  uint8_t Group;  // group cell: the group 0..4; count cell: 1 = with the castle flag
  uint8_t Value;  // group cell: the pair code 0..3; count cell: the count 0..10
};
extern const PasswordRole PasswordRoles[PasswordCellCount];
// The cell of a role, -1 when no cell has it.
int FindPasswordCell(int kind, int group, int value);

int EncodeFlagPair(int first, int second);
int EncodeWeaponPair(int a, int b);
// check 1 (game over): an empty grid before stage 2.
void EncodePassword(int check);
// Sets the progress from the grid; whether the grid is a valid password.
bool DecodePassword();

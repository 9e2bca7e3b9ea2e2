// The second character's moves: melee attacks in a combo, the charged slash,
// the dash (a button or a double tap) with its after-images, the dash along
// the ground, clinging to walls and kicking off them. Hooks of the player
// control and the movement step, called only in CharacterMode 1.
#pragma once
#include <cstdint>

// The dash asked for this control frame (a double tap or the dash button);
// cleared at the start of every control frame.
extern uint8_t DashRequest;

void RunSecondCharacterMelee();
// Fills the charged attack into the player-shot slot just taken (-1: none was free).
void RunSecondCharacterChargedAttack(int slot);
void RunSecondCharacterTapDetection();
void RunSecondCharacterDashStart();
// The ground step of this character, in place of the normal one.
void StepSecondCharacterGround(int dir);
// The dash's own part of the slide step before the ceiling check: 1 when it
// jumped out (the step ends there).
int StepSecondCharacterDashJump(int top, int bottom, int dir);
// The dash's steering after the ceiling check.
void SteerSecondCharacterDash();
void RunSecondCharacterClingCheck();
void RunSecondCharacterWallKick();
void RunSecondCharacterWallCling();
// The three after-images 197, 196, 195 at the player.
void SpawnDashAfterImages();

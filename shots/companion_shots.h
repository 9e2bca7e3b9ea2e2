// The shots of weapons 9 to 11 and the scripted familiars: the invisible
// callers of the wing and board platforms, the familiar that hunts enemies
// (kind 11), and its copies led by a scripted actor (13) and kept with the
// player in scenes (14).
#pragma once

// 0, or -1 when the shot was removed; other kinds pass through with 0.
int RunCompanionShotBehaviour(int slot);

// The familiar's own values, kept in the first entries of its position
// histories (ResetPlayerShot clears them).
enum : int {
  FamiliarContact = 0,     // 1 while it touches its target
  FamiliarBlink = 1,       // blink counter
  FamiliarGreeting = 2,    // frames to the greeting voice
  FamiliarLifeVoice = 3,   // frames to the low-life (>0) or death (<0) line
  FamiliarPreviousLife = 4,
};

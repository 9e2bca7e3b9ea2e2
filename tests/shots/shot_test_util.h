// Shared set-up of the player-shot tests: a running flat stage with the
// player standing at a known place, hand-filled shot slots, and sound
// fixtures loaded into the weapon sounds so that a test can tell which one
// a shot played.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/input.h"
#include "frame/sound.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"

struct NamedSound {
  const char *Name;
  int *Variable;
};

inline const std::vector<NamedSound> &WeaponSounds() {
  static const std::vector<NamedSound> sounds = {
      {"shot", &SoundShot},       {"chargeshot", &SoundChargeShot},   {"icicle", &SoundIcicle},
      {"bom_set", &SoundBomSet},  {"s003", &SoundS003},               {"klage", &SoundKlage},
      {"klage_charge", &SoundKlageCharge}, {"lustatem", &SoundLustatem}, {"don00", &SoundDon00},
  };
  return sounds;
}

// Every weapon sound gets a one-second fixture of its own.
inline void LoadWeaponSoundFixtures() {
  std::filesystem::create_directories("data/sound");
  for (const NamedSound &s : WeaponSounds()) {
    std::string path = std::string("data/sound/t_") + s.Name + ".wav";
    ASSERT_TRUE(WriteWavFixture(path, 22050, 1, 16, MakeLevelSamples(22050, 0.1f)));
    LoadSoundEffect(path.c_str(), s.Variable);
  }
}

inline void StopWeaponSounds() {
  for (const NamedSound &s : WeaponSounds()) StopSound(*s.Variable, -1);
}

// The names of the weapon sounds playing now, comma-separated.
inline std::string PlayingWeaponSounds() {
  std::string names;
  for (const NamedSound &s : WeaponSounds()) {
    if (*s.Variable < 0 || !IsSoundPlayingNow(*s.Variable)) continue;
    if (!names.empty()) names += ",";
    names += s.Name;
  }
  return names;
}

// The player shot table by its short name.
inline ShotSlot *const T = PlayerShotTable;

inline void FreeAllPlayerShots() {
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
}

// A slot filled as the player control fills it: a new shot of `kind`.
inline void FillNewShot(int slot, int kind, int facing = 1) {
  ShotSlot &s = PlayerShotTable[slot];
  s.FreeFlag = 0;
  s.Kind = kind;
  s.Timer = 0;
  s.Phase = 0;
  s.X = 0;
  s.Y = 0;
  s.Direction = facing;
  s.MapCollision = 0;
  s.NoGravity = 0;
  ResetPlayerShot(slot);
}

// A running inert shot (kind 12 has no behaviour) with a box and a place.
inline void FillInertShot(int slot, int x, int y, int left, int right, int top, int bottom) {
  FillNewShot(slot, 12);
  ShotSlot &s = PlayerShotTable[slot];
  s.Phase = 1;
  s.X = x;
  s.Y = y;
  s.PreciseX = x;
  s.PreciseY = y;
  s.Width = right;
  s.Height = bottom;
  s.BoxLeft = left;
  s.BoxRight = right;
  s.BoxTop = top;
  s.BoxBottom = bottom;
  s.NoGravity = 1;
}

// The player standing at (200, StandingY) facing right, nothing pressed.
// Placed by hand: the tests built on this call the shot updates directly from
// a still player at x 200 facing right, the origin their shot positions are
// worked from. From the drop's x 272 a walk gets there only in some forty
// frames (a one-pixel step, steps of 3 to x 199, the stop, a one-pixel step
// right), stage frames these tests do not count; and one caller stands him on
// pit and electrified cells that a walk onto would end in a fall or a hurt.
inline void PlaceStandingPlayer() {
  PlayerRecordData &p = PlayerRecord;
  PlacePlayer(200, StandingY, 0);
  p.Facing = 1;
  p.UpsideDown = 0;
  p.WeaponDemo = 0;
  p.BoxLeft = 34;
  p.BoxRight = 62;
  p.BoxTop = 50;
  p.BoxBottom = 95;
  for (int i = 0; i < ButtonCount; i++) FrameButtons[i] = 0;
}

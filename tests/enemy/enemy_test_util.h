// Shared set-up of the enemy tests: a flat stage running through the real
// main loop, slots set up by hand under type ids no behaviour owns (so no
// family touches them), and player shots written straight
// into the player-shot table before a frame.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/play_tables.h"
#include "support/trace.h"

// A type id no family owns: a slot set up by hand under it keeps its state.
enum : int { PlainType = 150 };
// The floor of FlatStage starts at world y 384 (row 12).
enum : int { FloorY = 384 };

// Walks the player on the ground with the arrow keys until his x is x, lets
// the walk wind down, turns him to `facing` (0 left, 1 right) with a
// one-frame tap and lets a frame stand still. Full-speed steps are 3 pixels;
// the last few pixels are two-frame taps after the walk has wound down, each
// moving him one pixel. Fails the test when he never gets there (a wall or
// the map's edge).
inline void WalkPlayerToThenFace(double x, int facing) {
  for (int frames = 0; PlayerRecord.X != x; frames++) {
    if (frames > 2000) {
      ADD_FAILURE() << "the player stopped at x " << PlayerRecord.X << " short of " << x;
      return;
    }
    unsigned key = PlayerRecord.X > x ? KeyLeftBit : KeyRightBit;
    double left = PlayerRecord.X > x ? PlayerRecord.X - x : x - PlayerRecord.X;
    if (left >= 12) {
      RunTraceFrame(key);
    } else {
      RunTraceHeld(0, 6);  // the walk winds down: the next press starts afresh
      RunTraceFrame(key);
      RunTraceFrame(key);
    }
  }
  RunTraceHeld(0, 6);
  if (PlayerRecord.Facing != facing) RunTraceFrame(facing == 1 ? KeyRightBit : KeyLeftBit);
  RunTraceFrame(0);
}

class EnemyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GamePhase = 0;
    Score = 0;
    ScoreActive = 0;
    OffscreenMargin = 0;
    WorldStopFlag = 0;
    EventCounter = 0;
    BossHurtVoiceUsed = 0;
    VoiceHoldSlot = -1;
    SwitchCharacterMode(0, CharacterMode);
    SetFakeClockForTests(0, 0);
    StopTraceStage();
    SetTraceFixtureWriter(nullptr);
  }
  void Start(const StageDescription &stage) { ASSERT_GT(StartTraceStage(stage), 0); }
  void StartFlat(int width = 40) {
    Start(FlatStage(width));
    // The player walks far to the left, out of every test's way, and turns
    // back to face right as he started.
    WalkPlayerToThenFace(0, 1);
  }
};

// A slot set up by hand: sprite w x h at (x, y), box, hit points, carried and
// flying flags, contact damage, reaction preset A. Not drawn (no sheet).
inline int MakeSlot(int type, int x, int y, int w, int h, int l, int r, int t, int b, int hp, int carried,
                    int flying, int damage = 0, int presetA = 2) {
  int s = SpawnEnemy(-1, type, x, y, 0, 5);
  if (s < 0) return s;
  SetupEnemy(s, {.Width = w, .Height = h, .Box = {l, r, t, b}, .HitPoints = hp, .Carried = carried, .Flying = flying,
                 .AttackPower = damage, .ReactionPresetA = presetA});
  return s;
}

// A 64x64 enemy with the box 16..48 x 0..64, standing on the floor.
inline int MakeStandingSlot(int x, int hp = 5) {
  int s = MakeSlot(PlainType, x, FloorY - 64 - 1, 64, 64, 16, 48, 0, 64, hp, 1, 0);
  return s;
}

// A player shot written into slot index: a 16x16 cell with the full box. Its
// update group is 0, which no pass runs, so the player-shot update (which
// runs before the enemies) leaves it live for the enemies of the next frame.
inline ShotSlot &MakePlayerShot(int index, int kind, int x, int y, int damage, double speedX, int direction) {
  ShotSlot &s = PlayerShotTable[index];
  std::memset(&s, 0, sizeof s);
  s.FreeFlag = 0;
  s.Kind = kind;
  s.X = x;
  s.Y = y;
  s.PreciseX = x;
  s.PreciseY = y;
  s.Width = 16;
  s.Height = 16;
  s.BoxLeft = 0;
  s.BoxRight = 16;
  s.BoxTop = 0;
  s.BoxBottom = 16;
  s.Damage = damage;
  s.SpeedX = speedX;
  s.Direction = direction;
  s.UpdateGroup = 0;
  s.DrawLayer = 15;
  s.Gravity = 0.65;
  return s;
}

inline void ClearEffects() {
  for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 1;
}

inline void ClearEnemyShots() {
  for (int i = 0; i < EnemyShotTableSize; i++) EnemyShotTable[i].FreeFlag = 1;
}

inline void ClearPlayerShots() {
  for (int i = 0; i < PlayerShotTableSize; i++) PlayerShotTable[i].FreeFlag = 1;
}

// The first live effect of a kind, or null.
inline const EffectSlot *FindEffect(int kind) {
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == kind) return &EffectTable[i];
  }
  return nullptr;
}

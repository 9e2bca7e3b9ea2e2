// Small shared pieces of the stage-enemy blocks: the set-up call, sounds at a
// slot, the ping-pong column and the player's centre and box.
#pragma once
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/sound.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// A stage enemy's set-up row: its sheet (under data/graphic), cell size, main
// box, hit points, Carried, Flying, contact damage, reaction preset A, drop
// percent, pose and start state. The defaults are what most rows give: one hit
// point, carried, walking, no contact damage, every shot passing through
// (preset 1), the ordinary drop percent, pose 0, state 1, not solid.
struct StageEnemySetup {
  const char *Sheet = nullptr;
  int Width = 0;
  int Height = 0;
  EnemyBox Box = {0, 0, 0, 0};
  int HitPoints = 1;
  int Carried = 1;
  int Flying = 0;
  int AttackPower = 0;
  int ReactionPresetA = 1;
  int DropPercent = EnemyDropPercent;
  int Pose = 0;
  int NextState = 1;
  int SolidBlock = 0;
};
inline void SetupStageEnemy(int s, const StageEnemySetup &row) {
  SetupEnemy(s, {.FrameGraphic = row.Sheet ? StagePicture(row.Sheet) : nullptr, .Width = row.Width,
                 .Height = row.Height, .Box = row.Box, .HitPoints = row.HitPoints, .Carried = row.Carried,
                 .Flying = row.Flying, .AttackPower = row.AttackPower, .ReactionPresetA = row.ReactionPresetA,
                 .DropPercent = row.DropPercent, .Pose = row.Pose, .NextState = row.NextState,
                 .SolidBlock = row.SolidBlock});
}

inline void SoundAtSlot(const char *name, int slot) { PlaySoundAtEnemy(StageSound(name), slot, -1.0f, -1); }

// (t / k) mod 4 with 3 shown as 1: 0, 1, 2, 1, 0, ...
inline int PingPongColumn(int t, int k) {
  int f = (t / k) % 4;
  return f == 3 ? 1 : f;
}

inline int SlotCentreX(const EnemySlot &e) { return e.X + e.Width / 2; }
inline int SlotBoxCentreY(const EnemySlot &e) { return e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2; }
inline double PlayerCentreXOf() { return PlayerRecord.X + PlayerRecord.Width / 2; }
inline int PlayerBoxCentreY() {
  const PlayerRecordData &p = PlayerRecord;
  return (int)p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2;
}

// The blocks of the later stage enemies: 0, or -1 when the slot was removed
// or handed to the death path; 1 when the type is not theirs.
int UpdateStageEnemies300To450(int slot, int typeId);
int UpdateStageEnemies460To550(int slot, int typeId);

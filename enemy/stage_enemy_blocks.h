// Small shared pieces of the stage-enemy blocks: the set-up call, sounds at a
// slot, the ping-pong column and the player's centre and box.
#pragma once
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/sound.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// A stage enemy's set-up: sheet, cell, box, hit points, carried, flying,
// contact damage, reaction preset A, drop percent, pose and next state.
inline void SetupStageEnemy(int s, const char *sheet, int w, int h, int l, int r, int t, int b, int hp, int carried,
                            int flying, int damage, int presetA, int drop, int pose, int next = 1,
                            int solid = 0) {
  SetupEnemy(s, {.FrameGraphic = StagePicture(sheet), .Width = w, .Height = h, .Box = {l, r, t, b}, .HitPoints = hp,
                 .Carried = carried, .Flying = flying, .AttackPower = damage, .ReactionPresetA = presetA,
                 .DropPercent = drop, .Pose = pose, .NextState = next, .SolidBlock = solid});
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

// The short name of the player record and what tests in many folders ask of
// the game's tables: live slots of a kind or type, and whether the player is
// in control of a running stage.
#pragma once
#include "enemy/enemy_slot.h"
#include "frame/main_loop.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

inline PlayerRecordData &P = PlayerRecord;

// Live enemy shots of `kind`.
inline int CountLiveEnemyShots(int kind) {
  int n = 0;
  for (const ShotSlot &s : EnemyShotTable) n += s.FreeFlag == 0 && s.Kind == kind;
  return n;
}

// The first live enemy shot of `kind`, or -1.
inline int FindLiveEnemyShot(int kind) {
  for (int i = 0; i < EnemyShotTableSize; i++)
    if (EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == kind) return i;
  return -1;
}

// Live effects of `kind`.
inline int CountLiveEffects(int kind) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.FreeFlag == 0 && e.Kind == kind;
  return n;
}

// Effect slots of `kind`, live or freed (a freed slot keeps its kind).
inline int CountEffectSlots(int kind) {
  int n = 0;
  for (const EffectSlot &e : EffectTable) n += e.Kind == kind;
  return n;
}

// Live enemies of `type`, and the first one's slot (-1 when none).
inline int CountType(int type) {
  int n = 0;
  for (const EnemySlot &e : EnemyTable) n += e.FreeFlag == 0 && e.TypeId == type;
  return n;
}

inline int FindType(int type) {
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
  return -1;
}

inline bool InControl() { return CurrentScene == SceneStagePlay && StageRunState == 2 && PlayerRecord.PlayState == 0; }

// Shared set-up of the shot and effect tests: a flat stage with a wall, a
// water pool and floor cells of attribute 5, loaded with the view at the
// origin, every table empty and the player standing out of the way.
#pragma once
#include <gtest/gtest.h>

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/version.h"
#include "shots/effect.h"
#include "shots/effect_update.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_test_util.h"
#include "support/play_tables.h"
#include "support/trace.h"

// Columns: a wall at column 10 (x 320..351) rows 8..11; water at columns 14..17
// (x 448..575) rows 9..11 (y 288..383); floor cells of attribute 5 at columns
// 2..4 of row 12. The floor is rows 12..15 (its top at y 384).
inline StageDescription ShotsStage() {
  StageDescription s = FlatStage(40);
  for (int r = 8; r < 12; r++) SetCell(s, r, 10, '#');
  for (int c = 14; c < 18; c++) {
    for (int r = 9; r < 12; r++) {
      SetCell(s, r, c, 'W');
      s.ChipsOverlay.push_back({r, c, -100000});  // the water chips of the overlay layer
    }
  }
  for (int c = 2; c < 5; c++) SetCell(s, 12, c, 'B');
  return s;
}

// Every table as a stage start leaves it: the run reset gives back the
// tables the program starts with, every slot free (a spawn keeps some fields
// of the slot's last shot, such as its radius), and the stage (stage 0, the
// shots stage) loads again. Then the shot tests' own view and player.
inline void ResetShotWorld() {
  ResetStageRun();
  ASSERT_EQ(LoadStage(), 0);
  Camera.X = 0;
  Camera.Y = 0;
  EventCounter = 0;
  WorldStopFlag = 0;
  OffscreenMargin = 0;
  GamePhase = 0;
  DrawInterval = 1;
  SwitchCharacterMode(0, CharacterMode);  // the normal character, whatever a row switched to
  RunVersionCode = VersionCode;
  FadeVeilOn = 0;
  FadeVeilClosing = 0;
  PlayerRecordData &p = PlayerRecord;
  p.PlayState = 0;
  p.HurtFlag = 0;
  p.Invincible = 0;
  p.FreezeState = 0;
  p.PlayerHold = 0;
  p.UpsideDown = 0;
  // Placed by hand: no frame runs on this stage (the shot and effect updates
  // are called alone), and x 1000 keeps him clear of every shot set up here.
  PlacePlayer(1000, StandingY, MoveModeGround);
}

// A fresh run on the shots stage (stage 0), no frame run yet.
inline void EnterShotsStage() {
  EnterFreshStageRun();
  ASSERT_EQ(WriteStageFile(StageFilePath(0), ShotsStage()), 0);
  ASSERT_NO_FATAL_FAILURE(ResetShotWorld());
}

// A live enemy slot with hit points, for owners.
inline int MakeOwner(int slot, int x, int y, int width, int height) {
  EnemySlot &e = EnemyTable[slot];
  e.FreeFlag = 0;
  // Alive by hand: the shot and effect updates are called alone on this slot; no stage frame or fight runs.
  e.HitPoints = 5;
  e.X = x;
  e.Y = y;
  e.Width = width;
  e.Height = height;
  e.Facing = 0;
  e.BoxLeft = 0;
  e.BoxRight = width;
  e.BoxTop = 0;
  e.BoxBottom = height;
  e.HistoryIndex = 0;
  e.Orientation = 0;
  e.Hidden = 0;
  e.TypeId = 0;
  e.UpdateGroup = 9;
  return slot;
}

// One frame of an enemy shot's behaviour, and frames until it ends (at most
// `limit`): the number run.
inline void Update(int s) { UpdateShot(s, EnemyShotTable[s].Kind, 0, 0); }

inline int RunUntilEnded(int s, int limit = 1000) {
  int n = 0;
  while (EnemyShotTable[s].FreeFlag == 0 && n < limit) {
    Update(s);
    n++;
  }
  return n;
}

// One effect of `kind` spawned at a point, and its frames until it is
// removed (at most `limit`): the number run.
inline int Spawn(int kind, int x, int y, int param) { return SpawnEffect(kind, 1, x, y, param); }

inline int RunUntilRemoved(int e, int limit = 2000) {
  int n = 0;
  while (EffectTable[e].FreeFlag == 0 && n < limit) {
    UpdateEffect(e);
    n++;
  }
  return n;
}

// The end-of-frame sweep of the shot and effect tables.
inline void SweepShotTables() {
  for (ShotSlot &s : EnemyShotTable)
    if (s.FreeFlag == 2) s.FreeFlag = 1;
  for (EffectSlot &e : EffectTable)
    if (e.FreeFlag == 2) e.FreeFlag = 1;
}

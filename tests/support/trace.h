// Per-frame traces of stage play: the headless game runs the stage-play
// scene frame by frame with scripted buttons, and each frame's state is kept
// (scene, life-cycle state, player position and speeds, camera, stage-run
// state and the random draws so far of both generators).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/stage_writer.h"

struct TraceFrame {
  int Scene;
  int PlayState;
  int MoveMode;
  double X, Y;
  double SpeedX, SpeedY;
  double CameraX;
  int CameraY;
  int StageRunState;
  uint32_t RandomDraws;  // GetRandom draws so far
  uint32_t RandDraws;    // runtime rand draws so far
  // Digests of the live slots of the enemy-shot, hazard and effect tables
  // (index, kind, phase, position, timer, cell, size and so on); equal
  // tables give equal digests.
  uint32_t ShotDigest;
  uint32_t HazardDigest;
  uint32_t EffectDigest;
  int LiveShots, LiveHazards, LiveEffects;
  // The life cycle, the player shots and the items.
  int Life, Lives;
  int PlayStateTimer;
  int WarpBeamStep;
  int ClearCounter;
  int DoorCounter;
  int RefillPause;
  int LivePlayerShots;   // player-shot slots in use (FreeFlag 0) after the frame
  // Digest of the in-use enemy slots (index, type, state, timers, position,
  // speeds, frame, hit points, flags) and their count.
  uint32_t EnemyDigest;
  int LiveEnemies;
};
bool operator==(const TraceFrame &a, const TraceFrame &b);
std::string FormatTraceFrame(const TraceFrame &frame);

// Buttons held during a frame (keyboard keys of the default configuration).
enum TraceKey : unsigned {
  KeyLeftBit = 1u << 0,
  KeyRightBit = 1u << 1,
  KeyUpBit = 1u << 2,
  KeyDownBit = 1u << 3,
  KeyJumpBit = 1u << 4,
  KeyShotBit = 1u << 5,
  KeyStartBit = 1u << 6,
  KeyWeaponLeftBit = 1u << 8,
  KeyWeaponRightBit = 1u << 9,
};

// Starts the headless game in a fresh folder, writes the stage as stage
// `number`, enters stage play as a scene that starts a stage does, and runs
// frames until the stage is running and the player is in control (the ready
// drop, at most 400 frames). Both random generators are seeded with 1 first. entryKeys are held
// from the entry frame on. Returns the number of frames that took; -1 when
// control never came.
int StartTraceStage(const StageDescription &stage, int number = 1, unsigned entryKeys = 0);
// The first half of StartTraceStage: the game started, the stage written and
// the run reset, the stage-play scene not entered yet. 0, or -1.
int PrepareTraceStage(const StageDescription &stage, int number = 1);
// A function that writes fixture files (pictures) into the fresh folder
// before the game starts and loads its resident pictures; null for none.
// Kept until changed.
void SetTraceFixtureWriter(void (*writer)());
// The character mode the next prepared stage is played in (0, 1 or 2),
// switched to with SwitchCharacterMode before the new-game reset as the
// title's logo sequence switches it. Kept until changed.
void SetTraceCharacterMode(int mode);
// Progress flags (the weapons owned and the story bits) restored after the
// new-game reset of the next prepared stage, as a password or a loaded game
// restores them; -1 for none. Kept until changed.
void SetTraceProgress(int progress);
// Shuts the headless game down (safe to call twice).
void StopTraceStage();

// The state now.
TraceFrame CaptureTraceFrame();
// The three table digests and live counts of the state now (filled into f).
void CaptureTableDigests(TraceFrame &f);
// One pass of the main loop with these keys held; the frame's trace.
TraceFrame RunTraceFrame(unsigned keys);
// One pass per entry of keys.
std::vector<TraceFrame> RunTrace(const std::vector<unsigned> &keys);
// count passes with the same keys held.
std::vector<TraceFrame> RunTraceHeld(unsigned keys, int count);

// Puts the player at a position, standing still on the ground or falling.
void PlacePlayer(double x, double y, int moveMode);

// Fills player-shot slot `slot` as the player control fills a new shot of
// `kind`: in use, timer and phase 0, the rest of the slot reset.
void StartPlayerShot(int slot, int kind);

// Fixture stages. Rows are the attribute layer (see stage_writer.h). The view
// starts at the map's top-left corner with the camera at (0, -16); a player
// standing on the floor row 12 of a flat stage has Y = StandingY.
enum : int { StandingY = 289 };
// width columns, 16 rows, empty above the solid floor rows 12 to 15.
StageDescription FlatStage(int width = 40);
// 200 columns with ladders, water, a ledge and rows of objects and items:
// for long runs and benchmarks.
StageDescription LongRunStage();
// Sets one attribute character of a row of the description.
void SetCell(StageDescription &stage, int row, int column, char c);

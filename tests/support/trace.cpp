/*
 * Runs the headless game's stage-play scene one main-loop pass at a time with scripted key bits
 * and records a TraceFrame after each pass. PrepareTraceStage or StartTraceStage must run before
 * any RunTrace call, and StopTraceStage shuts the game down. Key state lives in HeldTraceKeys, so
 * a frame sends SetKey only for keys whose state changes. Table contents are reduced to 32-bit
 * digests by mixing each live slot's index and fields. The fixture writer, character mode and
 * progress settings stay in statics across stages.
 */
#include "support/trace.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/random.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/headless.h"

// True from a successful prepare until StopTraceStage, so a second stop does nothing;
// HeldTraceKeys mirrors the keys last pressed through SetKey.
static bool TraceGameRunning = false;
static unsigned HeldTraceKeys = 0;

struct KeyOfBit {
  unsigned Bit;
  int Key;
};
// Bit 7 and bits above 9 have no entry, so HoldKeys never turns them into key presses.
static const KeyOfBit TraceKeys[] = {
    {KeyLeftBit, KEY_LEFT},  {KeyRightBit, KEY_RIGHT}, {KeyUpBit, KEY_UP},          {KeyDownBit, KEY_DOWN},
    {KeyJumpBit, KEY_Z},     {KeyShotBit, KEY_X},      {KeyStartBit, KEY_RETURN},   {KeyWeaponLeftBit, KEY_A},
    {KeyWeaponRightBit, KEY_S},
};

// Compares every field, including the life-cycle fields that FormatTraceFrame does not print, so
// two frames can differ while formatting the same.
bool operator==(const TraceFrame &a, const TraceFrame &b) {
  return a.Scene == b.Scene && a.PlayState == b.PlayState && a.MoveMode == b.MoveMode && a.X == b.X &&
         a.Y == b.Y && a.SpeedX == b.SpeedX && a.SpeedY == b.SpeedY && a.CameraX == b.CameraX &&
         a.CameraY == b.CameraY && a.StageRunState == b.StageRunState && a.RandomDraws == b.RandomDraws &&
         a.RandDraws == b.RandDraws && a.ShotDigest == b.ShotDigest && a.HazardDigest == b.HazardDigest &&
         a.EffectDigest == b.EffectDigest && a.LiveShots == b.LiveShots && a.LiveHazards == b.LiveHazards &&
         a.LiveEffects == b.LiveEffects &&
         a.Life == b.Life && a.Lives == b.Lives &&
         a.PlayStateTimer == b.PlayStateTimer && a.WarpBeamStep == b.WarpBeamStep &&
         a.ClearCounter == b.ClearCounter && a.DoorCounter == b.DoorCounter && a.RefillPause == b.RefillPause &&
         a.LivePlayerShots == b.LivePlayerShots && a.EnemyDigest == b.EnemyDigest &&
         a.LiveEnemies == b.LiveEnemies;
}

std::string FormatTraceFrame(const TraceFrame &f) {
  // snprintf cuts longer text at 399 characters rather than overrunning.
  char text[400];
  std::snprintf(text, sizeof text,
                "scene %d state %d mode %d pos (%.2f, %.2f) speed (%.2f, %.2f) camera (%.2f, %d) run %d draws %u/%u"
                " shots %d/%08x hazards %d/%08x effects %d/%08x",
                f.Scene, f.PlayState, f.MoveMode, f.X, f.Y, f.SpeedX, f.SpeedY, f.CameraX, f.CameraY,
                f.StageRunState, f.RandomDraws, f.RandDraws, f.LiveShots, f.ShotDigest, f.LiveHazards,
                f.HazardDigest, f.LiveEffects, f.EffectDigest);
  return text;
}

// FNV-1a over 32-bit words.
static void Mix(uint32_t &hash, int64_t value) {
  // Feeds the value's eight bytes into the hash, lowest byte first, each xored in and then
  // multiplied by 16777619. Zero bytes still multiply, so 1 and 256 hash differently.
  uint64_t v = (uint64_t)value;
  for (int i = 0; i < 8; i++) {
    hash ^= (uint32_t)(v & 0xff);
    hash *= 16777619u;
    v >>= 8;
  }
}

// Copies the double's bit pattern so that fractions count. For example, a cast gives 1 for both
// 1.0 and 1.5, but their bits differ.
static int64_t Bits(double value) {
  int64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void CaptureTableDigests(TraceFrame &f) {
  // Each digest starts from 2166136261 and each live count from 0. Only slots with FreeFlag 0 are
  // mixed, in table order, with the index first, so the same slot content at another index gives
  // another digest.
  f.ShotDigest = f.HazardDigest = f.EffectDigest = 2166136261u;
  f.LiveShots = f.LiveHazards = f.LiveEffects = 0;
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &s = EnemyShotTable[i];
    if (s.FreeFlag != 0) continue;
    f.LiveShots++;
    for (int64_t v : {(int64_t)i, (int64_t)s.Kind, (int64_t)s.Phase, (int64_t)s.X, (int64_t)s.Y, (int64_t)s.Timer,
                      (int64_t)s.Frame, (int64_t)s.Row, (int64_t)s.Damage, (int64_t)s.Hidden, Bits(s.PreciseX),
                      Bits(s.PreciseY), Bits(s.SpeedX), Bits(s.SpeedY), Bits(s.Alpha)}) {
      Mix(f.ShotDigest, v);
    }
  }
  for (int i = 0; i < HazardTableSize; i++) {
    const HazardSlot &h = HazardTable[i];
    if (h.FreeFlag != 0) continue;
    f.LiveHazards++;
    for (int64_t v : {(int64_t)i, (int64_t)h.Kind, (int64_t)h.Phase, (int64_t)h.X, (int64_t)h.Y, (int64_t)h.Timer,
                      (int64_t)h.DrawLayer}) {
      Mix(f.HazardDigest, v);
    }
  }
  for (int i = 0; i < EffectTableSize; i++) {
    const EffectSlot &e = EffectTable[i];
    if (e.FreeFlag != 0) continue;
    f.LiveEffects++;
    for (int64_t v : {(int64_t)i, (int64_t)e.Kind, (int64_t)e.Phase, (int64_t)e.X, (int64_t)e.Y, (int64_t)e.Timer,
                      (int64_t)e.Frame, (int64_t)e.Row, (int64_t)e.Width, (int64_t)e.Height, (int64_t)e.Hidden,
                      Bits(e.PreciseX), Bits(e.PreciseY), Bits(e.Alpha), Bits(e.Angle)}) {
      Mix(f.EffectDigest, v);
    }
  }
}

static void CaptureEnemyDigest(TraceFrame &f) {
  // Uses the same scheme as CaptureTableDigests: the enemy table's live slots, index first, then
  // the fields in this fixed order.
  f.EnemyDigest = 2166136261u;
  f.LiveEnemies = 0;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.FreeFlag != 0) continue;
    f.LiveEnemies++;
    for (int64_t v : {(int64_t)i, (int64_t)e.TypeId, (int64_t)e.State, (int64_t)e.StateTimer, (int64_t)e.SubCounter,
                      (int64_t)e.X, (int64_t)e.Y, (int64_t)e.Facing, (int64_t)e.Pose, (int64_t)e.Frame,
                      (int64_t)e.HitPoints, (int64_t)e.Hidden, (int64_t)e.SolidBlock, (int64_t)e.Parent,
                      Bits(e.SpeedX), Bits(e.SpeedY), Bits(e.PreciseX), Bits(e.PreciseY)}) {
      Mix(f.EnemyDigest, v);
    }
  }
}

TraceFrame CaptureTraceFrame() {
  const PlayerRecordData &p = PlayerRecord;
  // The braces zero every field before it is filled in.
  TraceFrame f{};
  f.Scene = CurrentScene;
  f.PlayState = p.PlayState;
  f.MoveMode = p.MoveMode;
  f.X = p.X;
  f.Y = p.Y;
  f.SpeedX = p.SpeedX;
  f.SpeedY = p.SpeedY;
  f.CameraX = Camera.X;
  f.CameraY = Camera.Y;
  f.StageRunState = StageRunState;
  f.RandomDraws = RandomDrawCount;
  f.RandDraws = RuntimeRandDrawCount;
  CaptureTableDigests(f);
  CaptureEnemyDigest(f);
  f.Life = p.Life;
  f.Lives = p.Lives;
  f.PlayStateTimer = PlayStateTimer;
  f.WarpBeamStep = p.WarpBeamStep;
  f.ClearCounter = p.ClearCounter;
  f.DoorCounter = DoorCounter;
  f.RefillPause = RefillPause;
  f.LivePlayerShots = 0;
  // Adds each comparison's bool, so each in-use player-shot slot counts as one.
  for (const ShotSlot &s : PlayerShotTable) f.LivePlayerShots += s.FreeFlag == 0;
  return f;
}

// Only changed bits reach SetKey. For example, going from Left held to keys = Right releases Left
// and presses Right, and any other key is left alone.
static void HoldKeys(unsigned keys) {
  for (const KeyOfBit &k : TraceKeys) {
    bool want = (keys & k.Bit) != 0;
    bool held = (HeldTraceKeys & k.Bit) != 0;
    if (want != held) SetKey(k.Key, want);
  }
  HeldTraceKeys = keys;
}

TraceFrame RunTraceFrame(unsigned keys) {
  // Keys are set before the pass so that the pass reads them; the trace is taken after the pass.
  HoldKeys(keys);
  RunPasses(1);
  return CaptureTraceFrame();
}

std::vector<TraceFrame> RunTrace(const std::vector<unsigned> &keys) {
  std::vector<TraceFrame> frames;
  for (unsigned k : keys) frames.push_back(RunTraceFrame(k));
  return frames;
}

std::vector<TraceFrame> RunTraceHeld(unsigned keys, int count) {
  return RunTrace(std::vector<unsigned>(count, keys));
}

static void (*TraceFixtureWriter)() = nullptr;
static int TraceCharacterMode = 0;
static int TraceProgress = -1;

void SetTraceFixtureWriter(void (*writer)()) { TraceFixtureWriter = writer; }
void SetTraceCharacterMode(int mode) { TraceCharacterMode = mode; }
void SetTraceProgress(int progress) { TraceProgress = progress; }

// Step order matters. Any previous game is stopped first. Fixtures are written before
// StartPreparedGame loads them. The character is switched before ResetNewGame, and progress is
// unpacked after it, so the reset does not clear it. Keys start released because the new game has
// none down.
int PrepareTraceStage(const StageDescription &stage, int number) {
  StopTraceStage();
  PrepareHeadless();
  if (TraceFixtureWriter != nullptr) TraceFixtureWriter();
  if (StartPreparedGame() != 0) return -1;
  TraceGameRunning = true;
  HeldTraceKeys = 0;
  WriteStageFile(StageFilePath(number), stage);
  // The character chosen as the title chooses it, before the new game.
  if (CharacterMode != TraceCharacterMode) SwitchCharacterMode(TraceCharacterMode, CharacterMode);
  ResetWeaponTable();
  ResetNewGame();
  if (TraceProgress >= 0) UnpackProgressFlags(TraceProgress);
  StageNumber = number;
  ResetStageRun();
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  return 0;
}

// Both generators are seeded with 1 after the scene is set, so repeated runs draw the same
// numbers. The returned count is the pass on which the condition first held: 37 if it held after
// the 37th pass. On -1 the game is still running until StopTraceStage.
int StartTraceStage(const StageDescription &stage, int number, unsigned entryKeys) {
  if (PrepareTraceStage(stage, number) != 0) return -1;
  SetScene(SceneStagePlay);
  SeedRandom(1);
  RuntimeSrand(1);
  HoldKeys(entryKeys);
  for (int frames = 1; frames <= 400; frames++) {
    RunPasses(1);
    if (StageRunState == 2 && PlayerRecord.PlayState == 0) return frames;
  }
  return -1;
}

void StopTraceStage() {
  if (!TraceGameRunning) return;
  // Keys are released before the game stops, so none stay held into the next prepared stage.
  HoldKeys(0);
  StopHeadlessGame();
  TraceGameRunning = false;
}

void PlacePlayer(double x, double y, int moveMode) {
  PlayerRecordData &p = PlayerRecord;
  p.X = x;
  p.Y = y;
  p.SpeedX = 0;
  // On the ground the player starts with SpeedY 1 and Airborne 0; in any other mode he starts with
  // SpeedY 0 and Airborne 1.
  p.SpeedY = moveMode == MoveModeGround ? 1 : 0;
  p.MoveMode = moveMode;
  p.WalkSteps = 0;
  p.Airborne = moveMode == MoveModeGround ? 0 : 1;
}

void StartPlayerShot(int slot, int kind) {
  ShotSlot &s = PlayerShotTable[slot];
  s.FreeFlag = 0;
  s.Kind = kind;
  s.Timer = 0;
  s.Phase = 0;
  // The in-use flag, kind, timer and phase are set first; ResetPlayerShot(slot) then fills the
  // rest of the slot.
  ResetPlayerShot(slot);
}

StageDescription FlatStage(int width) {
  StageDescription s;
  // Rows 0 to 11 are empty and rows 12 to 15 are solid, so the stage is always 16 rows tall.
  for (int r = 0; r < 12; r++) s.Rows.push_back(std::string(width, '.'));
  for (int r = 12; r < 16; r++) s.Rows.push_back(std::string(width, '#'));
  s.ViewX = 0;
  s.ViewY = 32;
  return s;
}

// Edits in place; row and column must lie inside the description's rows.
void SetCell(StageDescription &stage, int row, int column, char c) { stage.Rows[row][column] = c; }

StageDescription LongRunStage() {
  StageDescription stage = FlatStage(200);
  // Places 11 ladder columns, at 20, 37, and so on up to 190. The water and ledge below overwrite
  // the ladder cells at columns 71 and 88 in row 11 and at column 105 in row 10.
  for (int c = 20; c < 200; c += 17) {
    for (int r = 4; r < 12; r++) SetCell(stage, r, c, 'H');
    SetCell(stage, 3, c, 'T');
  }
  for (int c = 60; c < 90; c++) SetCell(stage, 11, c, 'W');
  for (int c = 100; c < 110; c++) SetCell(stage, 10, c, '#');
  // In row 6, odd columns get 2000 and even ones 105 (column 5 gets 2000, column 12 gets 105); row
  // 7 gets -2100 every 9 columns from 0.
  for (int c = 5; c < 200; c += 7) stage.ObjectCells.push_back({6, c, c % 2 ? 2000 : 105});
  for (int c = 0; c < 200; c += 9) stage.ObjectCells.push_back({7, c, -2100});
  return stage;
}

// Replay recording and playback state, and the hooks that UpdateInput calls.
#pragma once
#include <cstdint>
#include <cstdio>

#include "frame/replay_file.h"

// -1 idle, 0 playback ended, 1 recording, 2 playing back, 3 recording
// stopped after a write error, 4 recording impossible.
extern int ReplayState;
extern uint8_t ReplayIoEnabled;
extern int RunVersionCode;
extern int ReplayBlockIndex;
extern uint8_t StageStartPending;
extern uint32_t ReplayFrameCount;
extern uint32_t ReplayTotalFrames;
extern uint32_t ReplayElapsedMs;
extern uint32_t ReplayTotalMs;
extern float PlaybackFps;
extern int ReplayCharacterMode;
extern int SavedCharacterMode;

// The stage-block step of UpdateInput: fills block ReplayBlockIndex while
// recording, reseeds both generators with its stamp, clears StageStartPending.
void BeginReplayStageBlock();
int WriteReplayFrame();
int ReadReplayFrame();           // -1 when playback ended
int PlaybackControls();          // -1 when START ended playback
void CloseReplayCache();

// The run's stage blocks in memory (cleared by the new-game reset).
extern ReplayStageBlock StageBlockTable[ReplayStageBlockCount];
// Header values the save screen fills before SaveReplay (LoadReplay fills
// them from a loaded header).
extern char ReplaySaveName[9];
extern int ReplayDateCode;
extern int ReplayTimeOfDay;
// The working file "replay.cache" while it is open (recording or playback).
extern FILE *ReplayCacheFile;
extern uint8_t ReplayCacheOpen;

void BeginRecording();
int AbortRecording();
int SaveReplay(int slotIndex);
int LoadReplay(int entryIndex);
void BeginPlayback();
int SeekReplayFrame(uint32_t recordNumber, int origin);
int EndPlayback();
// The replay screen's start of playback of a loaded entry from block b, up
// to the reseeding (the scene that block b starts in is the caller's).
// 0, or -1 after a notice with the replay state back to idle.
int StartReplayPlayback(int entryIndex, int block);
// K of a run from block 0's progress word: the weapons 1 to 8 owned, less 1
// with the opening stage, 4 more with the castle open.
int ReplayStartingWeaponCount(uint32_t progress);
// The stage that playback from block b goes straight to (K + b of 9 or
// more gives stage K + b + 2), or -1 when it starts through a scene.
int ReplayStartStageNumber(uint32_t progress, int block);

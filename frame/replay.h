// Replay recording and playback state, and the hooks that UpdateInput calls.
#pragma once
#include <cstdint>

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

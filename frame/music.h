// Music: one streamed track at a time (BGM), chosen by BgmId or by name,
// looping from the point in its ".ini" file, with its own volume factor
// (for fades) and the pause menu's paused state.
#pragma once

enum { BGM_TRACK_COUNT = 59 };   // ids 0..58; some ids name no track

extern int BgmHandle;            // sound handle of the current track, -1 none
extern float BgmVolumeFactor;    // the track's own volume 0..1
extern int BgmPlayType;          // 3 looped, 1 once
extern int BgmPaused;            // 1 while the pause menu holds the track
extern double BgmLoopStartMs;    // loop start of the current track

// Track name of a BgmId ("stage003", "title", ...), or nullptr when the id
// names no track.
const char *GetBgmName(int id);

// The volume rule shared by music, effects and voices: sound volume 0..255
// from a master volume and a factor.
int CalcVolumeByRule(float master, float factor);
// A level truncated to the kit's 0..255 (below 0 is 0, above 255 is 255).
int VolumeByteOf(float volume);

// loop -1 plays looped, anything else once; volumeFactor -1 means full.
// -1 when the id names no track or its file is missing (the current track
// then keeps playing).
int PlayBgm(int id, int loop, float volumeFactor);
int PlayBgmByName(const char *name, int loop, float volumeFactor);
int ReadBgmLoopInfo(const char *iniPath);

void SetBgmVolume(float factor);
float AddBgmVolume(float delta);
float GetBgmVolume();
int IsBgmPlaying();
void StopBgm();
void ToggleBgm();
void PauseOrResumeBgm();

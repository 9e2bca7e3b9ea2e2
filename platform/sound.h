// Platform layer: sound handles and our own mixer over SDL2's audio device.
//
// Sounds live behind integer handles like pictures: a handle is never 0 or a
// small integer, -1 is failure, and every call with a bad handle quietly
// does nothing (returning -1). Each handle is one playing instance: playing
// it again restarts it; stopping keeps its position, and playing with
// fromStart 0 resumes there.
//
// Files are read through the data-file operations (archives first, then
// loose files). WAV files (and anything SDL's WAV loader reads) are loaded
// whole; Ogg Vorbis files are decoded whole in load mode 0 and streamed in
// load mode 2 (decoded ahead into a few buffers on a worker thread).
//
// Mixing runs on SDL's audio thread. The game's calls only post commands
// under a short lock; the audio thread never waits on the game or the disk.
// Headless (SDL_AUDIODRIVER=dummy, or no audio device at all) everything
// works the same.
//
// Volume 0..255 maps to an amplitude gain of (v / 255)^2: 255 is full
// (0 dB), 0 silent; the square makes the perceived loudness rise nearly
// evenly over the range (128 is about -12 dB, 64 about -24 dB).
// Pan -10000..10000 is the attenuation of the far channel in hundredths of a
// decibel: positive values quieten the left channel, negative the right;
// +-10000 silences that side.
#pragma once
#include <cstdint>

enum { SOUND_PLAY_ONCE = 1, SOUND_PLAY_LOOP = 3 };
enum { SOUND_VOLUME_MAX = 255, SOUND_PAN_MAX = 10000 };

// Load mode for the next loads: 0 decode whole (default), 2 stream.
int SetSoundLoadMode(int mode);
// Loads a sound; the buffer count is the number of streaming buffers in load
// mode 2 (at least 2 are used) and is ignored for whole loads. -1 on failure.
int LoadSoundFile(const char *path, int bufferCount);
int LoadSoundFileBuffered(const char *path, int bufferCount, int unused);
int DeleteSound(int handle, int flag);
int DeleteAllSounds();

// Play types SOUND_PLAY_ONCE and SOUND_PLAY_LOOP. A looped sound plays from
// the start, then loops from its loop start to its end.
int PlaySoundHandle(int handle, int playType, int fromStart);
int StopSoundHandle(int handle);
int IsSoundHandlePlaying(int handle);            // 1 playing, 0 not, -1 bad handle

int SetSoundVolume255(int volume, int handle);   // clamped to 0..255
int GetSoundVolume255(int handle);
int SetSoundPan(int pan, int handle);            // clamped to -10000..10000
int GetSoundPan(int handle);
int SetSoundPlaybackRate(int hz, int handle);    // -1: the file's own rate
int GetSoundPlaybackRate(int handle);            // the rate in effect, in Hz
int SetSoundLoopStartMs(int ms, int handle);
int GetSoundLengthMs(int handle);
int GetSoundFrequency(int handle);               // the file's own rate

// Closes the audio device and frees every sound (the device reopens on the
// next load).
int ShutdownSoundDevice();

// ---- test hooks -----------------------------------------------------------
// Manual mixing: the audio device stops pulling; MixSoundForTests mixes the
// given number of output frames (44100 Hz stereo) on the calling thread,
// through the same code as the device. out may be null; otherwise it gets
// frames * 2 interleaved floats.
int SetSoundManualMixForTests(int manual);
int MixSoundForTests(int frames, float *out);
int GetSoundOutputRateForTests();                // 44100
// Waits until every stream's buffers are decoded (or 1 s passes).
int WaitSoundStreamsForTests();
// What the mixer holds for a handle, as of the last mix.
int64_t GetSoundPositionFramesForTests(int handle);  // frame of the file now playing
int GetSoundGainsForTests(int handle, float *left, float *right);  // volume x pan gains
int GetSoundLoopCountForTests(int handle);       // wraps to the loop start so far
int GetSoundFrameCountForTests(int handle);      // frames in the file (-1 unknown)
int GetLoadedSoundCountForTests();

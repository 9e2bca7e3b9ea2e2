// Settings file "config.dat": the user settings in plain globals, read once at
// start-up and written whole at every change.
//
// The three MasterVolumes belong to the sound modules (frame/sound.h); the
// pacing code reads VsyncMode and DrawFrequency, the input code KeyConfig.
// All of them are defined here except MasterVolumes.
#pragma once
#include <cstdint>

// The file image: exactly these fields in this order, little-endian, packed,
// no header.
struct ConfigRecord {
  int32_t FullScreen;                // 0 windowed, 1 full screen
  int32_t VsyncMode;                 // 1 timer pacing, 2 vertical-blank pacing
  int32_t UseDirectInput;            // 0 asks the platform not to use its DirectInput pad back end
  int32_t RunInBackground;           // 1 keeps running while the window is inactive
  int32_t Use16BitColour;            // 1 selects a 16-bit display mode
  int32_t WindowResizable;           // 1 lets the user resize the window
  int32_t ShowFps;                   // 1 shows the frame rate in the overlay
  int32_t BgmVolumePercent;          // MasterVolumes[0] x 100
  int32_t SoundEffectVolumePercent;  // MasterVolumes[1] x 100
  int32_t VoiceVolumePercent;        // MasterVolumes[2] x 100
  int32_t WindowScalePercent;        // window size factor x 100
  int32_t DrawFrequency;             // 0 every frame, 1 every second, 2 every third
  int32_t KeyCodes[12];              // one key code per button
  int32_t PadMasks[8];               // pad bit masks of Jump .. Cancel
  char ReplayPlayerName[9];          // eight characters and a terminating 0
};

enum { ConfigFileSize = 137 };

// Settings globals owned here (defaults as in a fresh "config.dat").
struct KeyConfigRecord {
  int32_t KeyCodes[12];              // one key code per button
  int32_t PadMasks[8];               // pad bit masks of Jump .. Cancel
};
extern KeyConfigRecord KeyConfig;
extern int VsyncMode;                // also declared by frame/pacing.h
extern int FullScreen;
extern int UseDirectInput;
extern int RunInBackground;
extern int Use16BitColour;
extern int WindowResizable;
extern int ShowFps;
extern int WindowScalePercent;
extern int DrawFrequency;
extern char ReplayPlayerName[9];

// Reads "config.dat" into the globals; a missing file is written with the
// current values (the defaults at start-up). A short file supplies the fields
// it holds completely; the others keep their values. Never writes on a file
// that exists.
void LoadConfig();
// Writes "config.dat" whole from the globals; a file that cannot be written
// shows nothing. 0 when the whole file was written, else -1.
int SaveConfig();

// Volume <-> stored percent: trunc((volume + 0.005) x 100) in double
// precision from the float, and percent / 100.0 back into the float.
int32_t VolumeToPercent(float volume);
float PercentToVolume(int32_t percent);

// The record as it would be saved now, and its 137-byte little-endian image.
void GatherConfigRecord(ConfigRecord *out);
void EncodeConfigRecord(const ConfigRecord &record, unsigned char out[ConfigFileSize]);

// Settings file "config.dat": read once at start-up, written whole at every
// change. There is no save at exit.
#include "frame/config.h"

#include <cstdio>
#include <cstring>

#include "frame/sound.h"

int FullScreen = 0;
int VsyncMode = 2;
int UseDirectInput = 1;
int RunInBackground = 0;
int Use16BitColour = 0;
int WindowResizable = 0;
int ShowFps = 0;
int WindowScalePercent = 100;
int DrawFrequency = 0;
KeyConfigRecord KeyConfig = {
    {203, 205, 200, 208, 44, 45, 28, 57, 30, 31, 44, 45},
    {0x10, 0x20, 0x800, 0x400, 0x100, 0x200, 0x10, 0x20},
};
char ReplayPlayerName[9] = "        ";

static const char ConfigFileName[] = "config.dat";

int32_t VolumeToPercent(float volume) {
  return static_cast<int32_t>((static_cast<double>(volume) + 0.005) * 100.0);
}

float PercentToVolume(int32_t percent) {
  return static_cast<float>(percent / 100.0);
}

void GatherConfigRecord(ConfigRecord *out) {
  out->FullScreen = FullScreen;
  out->VsyncMode = VsyncMode;
  out->UseDirectInput = UseDirectInput;
  out->RunInBackground = RunInBackground;
  out->Use16BitColour = Use16BitColour;
  out->WindowResizable = WindowResizable;
  out->ShowFps = ShowFps;
  out->BgmVolumePercent = VolumeToPercent(MasterVolumes[0]);
  out->SoundEffectVolumePercent = VolumeToPercent(MasterVolumes[1]);
  out->VoiceVolumePercent = VolumeToPercent(MasterVolumes[2]);
  out->WindowScalePercent = WindowScalePercent;
  out->DrawFrequency = DrawFrequency;
  std::memcpy(out->KeyCodes, KeyConfig.KeyCodes, sizeof out->KeyCodes);
  std::memcpy(out->PadMasks, KeyConfig.PadMasks, sizeof out->PadMasks);
  std::memcpy(out->ReplayPlayerName, ReplayPlayerName, sizeof out->ReplayPlayerName);
}

// ---- little-endian field image --------------------------------------------

static void PutInt32(unsigned char *&at, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) *at++ = static_cast<unsigned char>(bits >> (8 * i));
}

static int32_t GetInt32(const unsigned char *at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; i++) bits |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

void EncodeConfigRecord(const ConfigRecord &record, unsigned char out[ConfigFileSize]) {
  unsigned char *at = out;
  PutInt32(at, record.FullScreen);
  PutInt32(at, record.VsyncMode);
  PutInt32(at, record.UseDirectInput);
  PutInt32(at, record.RunInBackground);
  PutInt32(at, record.Use16BitColour);
  PutInt32(at, record.WindowResizable);
  PutInt32(at, record.ShowFps);
  PutInt32(at, record.BgmVolumePercent);
  PutInt32(at, record.SoundEffectVolumePercent);
  PutInt32(at, record.VoiceVolumePercent);
  PutInt32(at, record.WindowScalePercent);
  PutInt32(at, record.DrawFrequency);
  for (int32_t code : record.KeyCodes) PutInt32(at, code);
  for (int32_t mask : record.PadMasks) PutInt32(at, mask);
  std::memcpy(at, record.ReplayPlayerName, sizeof record.ReplayPlayerName);
}

// The settings are written to a temporary file beside "config.dat" and
// renamed over it, so that a crash or a full disk mid-write never leaves a
// torn file. "config.dat" is opened for writing first (without truncating
// it): when that fails nothing is written. When the temporary file cannot be
// made, the settings are written in place.
static const char ConfigTempName[] = "config.dat.part";

static bool WriteWholeImage(FILE *file, const unsigned char *image, size_t size) {
  bool written = std::fwrite(image, 1, size, file) == size;
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

int SaveConfig() {
  ConfigRecord record;
  GatherConfigRecord(&record);
  unsigned char image[ConfigFileSize];
  EncodeConfigRecord(record, image);
  FILE *existing = std::fopen(ConfigFileName, "rb");
  bool existed = existing != nullptr;
  if (existing != nullptr) std::fclose(existing);
  FILE *probe = std::fopen(ConfigFileName, "ab");
  if (probe == nullptr) return -1;
  std::fclose(probe);
  FILE *temp = std::fopen(ConfigTempName, "wb");
  if (temp == nullptr) {
    FILE *file = std::fopen(ConfigFileName, "wb");
    if (file == nullptr) return -1;
    return WriteWholeImage(file, image, sizeof image) ? 0 : -1;
  }
  if (WriteWholeImage(temp, image, sizeof image) && std::rename(ConfigTempName, ConfigFileName) == 0) return 0;
  // The old file stays as it was; an empty one made by the probe goes again.
  std::remove(ConfigTempName);
  if (!existed) std::remove(ConfigFileName);
  return -1;
}

// ---- reading --------------------------------------------------------------

// Reads the fields in file order straight into the globals. A field that the
// file holds only in part (or not at all) keeps its current value.
struct ConfigReader {
  const unsigned char *Bytes;
  size_t Size;
  size_t At;

  bool Has(size_t count) const { return At + count <= Size; }

  void Int(int *target) {
    if (Has(4)) *target = GetInt32(Bytes + At);
    At += 4;
  }
  void Int(int32_t *target, int count) {
    for (int i = 0; i < count; i++) Int(&target[i]);
  }
  void Volume(float *target) {
    if (Has(4)) *target = PercentToVolume(GetInt32(Bytes + At));
    At += 4;
  }
};

static void ApplyConfigImage(const unsigned char *bytes, size_t size) {
  ConfigReader reader{bytes, size, 0};
  reader.Int(&FullScreen);
  reader.Int(&VsyncMode);
  reader.Int(&UseDirectInput);
  reader.Int(&RunInBackground);
  reader.Int(&Use16BitColour);
  reader.Int(&WindowResizable);
  reader.Int(&ShowFps);
  reader.Volume(&MasterVolumes[0]);
  reader.Volume(&MasterVolumes[1]);
  reader.Volume(&MasterVolumes[2]);
  reader.Int(&WindowScalePercent);
  reader.Int(&DrawFrequency);
  reader.Int(KeyConfig.KeyCodes, 12);
  reader.Int(KeyConfig.PadMasks, 8);
  // The name is taken only when it is exactly eight characters long.
  if (reader.Has(sizeof ReplayPlayerName)) {
    char name[sizeof ReplayPlayerName];
    std::memcpy(name, bytes + reader.At, sizeof name);
    if (strnlen(name, sizeof name) == 8) std::memcpy(ReplayPlayerName, name, sizeof name);
  }
}

void LoadConfig() {
  FILE *file = std::fopen(ConfigFileName, "rb");
  if (file == nullptr) {
    SaveConfig();
    return;
  }
  unsigned char image[ConfigFileSize];
  size_t size = std::fread(image, 1, sizeof image, file);
  std::fclose(file);
  ApplyConfigImage(image, size);
}

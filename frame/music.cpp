// Music: the BGM track table, playing tracks with their loop points, the
// track's own volume factor, stopping, toggling and the pause menu's pause.
#include "frame/music.h"

#include <cstdint>
#include <cstdio>

#include "archive/data_file.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"

int BgmHandle = -1;
float BgmVolumeFactor = 1.0f;
int BgmPlayType = SOUND_PLAY_LOOP;
int BgmPaused = 0;
double BgmLoopStartMs = 0.0;

// The loop start read from the last loop file (line 1).
static double LoopFileStartMs = 0.0;

// Indexed by BgmId, and each name is the file stem under data/bgm; a nullptr entry is an id with
// no track, which PlayBgm rejects.
static const char *const BgmNames[BGM_TRACK_COUNT] = {
    "stage000", "stage001", "stage002", "stage003", "stage004", "stage005", "stage006",
    "stage007", "stage008", "stage009", "stage010", "stage011", "stage012", "stage013",
    "stage014", "stage015", "stage016", "stage017", nullptr, nullptr, "title",
    "select", "decision", "talk002", nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, "boss_normal", "boss_freu", "boss_dezev_n", "boss_ruze_n", "boss_machine",
    "boss_lastiris", "boss_rezovoza", "boss_duvezeda", "stage003_fc", "boss_fc", "replay", "clear",
    "gameover", "new_weapon", "pass_word", "new_item", "duvezeda_map", "ruze_map", "all_clear",
    "ending", "staffroll", "demo", "talk013", "talk_ruze", "talk_freu", "epilogue",
    "op", "staffroll_g", "replay_g",
};

// Indexes into BgmNames of "stage003", "stage003_fc" and "boss_fc", the tracks PlayBgm treats
// specially.
enum { BGM_STAGE003 = 3, BGM_STAGE003_FC = 38, BGM_BOSS_FC = 39 };

const char *GetBgmName(int id) {
  if (id < 0 || id >= BGM_TRACK_COUNT) return nullptr;
  return BgmNames[id];
}

int VolumeByteOf(float volume) {
  // A settings file may hold any percent: a level past the int range would
  // not convert, so the level is held to the kit's range before it does.
  double level = volume;
  // The negated test also sends NaN to 0; e.g. 127.5 truncates to 127.
  if (!(level > 0)) return 0;
  return level < 255 ? int(level) : 255;
}

int CalcVolumeByRule(float master, float factor) {
  // Above 0.015 the level scales, e.g. 0.8 × 0.5 × 255 = 102. Above 0.005 up to 0.015 it is 1
  // whatever the factor, so a low master never goes silent; at or below 0.005 it is 0.
  if (master > 0.015) return VolumeByteOf(master * factor * 255);
  if (master > 0.005) return 1;
  return 0;
}

// Leading blanks, an optional sign, then digits; anything else ends the number.
static int ParseLeadingInt(const char *text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  int sign = 1;
  if (*text == '+' || *text == '-') sign = *text++ == '-' ? -1 : 1;
  int64_t value = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + (*text++ - '0');
    // Capping at INT32_MAX + 1 keeps long digit runs from overflowing yet lets "-2147483648" reach
    // INT32_MIN; "99999999999" ends as INT32_MAX.
    if (value > INT32_MAX) value = int64_t(INT32_MAX) + 1;
  }
  value *= sign;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return int(value);
}

int ReadBgmLoopInfo(const char *iniPath) {
  // Reset first so a missing file or unreadable first line leaves the loop start at 0.
  LoopFileStartMs = 0.0;
  int file = OpenDataFile(iniPath, 0);
  if (file == 0) {
    WriteLogFormat("%sの読み込みに失敗しました\n", iniPath);
    return -1;
  }
  char line[100] = {};
  if (ReadTextLine(line, sizeof line, file) >= 0) LoopFileStartMs = ParseLeadingInt(line);
  char second[100] = {};
  ReadTextLine(second, sizeof second, file);  // the second line has no use
  CloseDataFile(file);
  return 0;
}

static void FormatBgmPaths(const char *name, char *ogg, char *ini, size_t size) {
  snprintf(ogg, size, "data/bgm/%s.ogg", name);
  snprintf(ini, size, "data/bgm/%s.ini", name);
}

// Starts the track in ogg (which exists) from its beginning.
static int StartBgmTrack(const char *ogg, const char *ini, int loop, float volumeFactor) {
  // The loop point is read before the old track is deleted; a missing .ini loops from 0.
  if (ReadBgmLoopInfo(ini) != 0) LoopFileStartMs = 0.0;
  BgmLoopStartMs = LoopFileStartMs;
  BgmPaused = 0;
  BgmPlayType = loop == -1 ? SOUND_PLAY_LOOP : SOUND_PLAY_ONCE;
  CancelSoundFade(-1);
  SetSoundLoadMode(2);
  // The old handle goes before the new load, so only one track's sound exists. Load mode 2 is set
  // only around this load, and 0 is restored on return.
  DeleteSound(BgmHandle, 0);
  BgmHandle = LoadSoundFileBuffered(ogg, 3, -1);
  // Only a looped track gets a loop start; the volume is set on the new handle before it plays.
  if (BgmPlayType == SOUND_PLAY_LOOP) SetSoundLoopStartMs(int(BgmLoopStartMs), BgmHandle);
  SetBgmVolume(volumeFactor);
  PlaySoundHandle(BgmHandle, BgmPlayType, 1);
  return SetSoundLoadMode(0);
}

int PlayBgm(int id, int loop, float volumeFactor) {
  const char *name = GetBgmName(id);
  if (name == nullptr) return -1;
  char ogg[64], ini[64];
  FormatBgmPaths(name, ogg, ini, sizeof ogg);
  // A missing "stage003_fc" falls back to "stage003" and its .ini; "boss_fc" has no fallback.
  if (id == BGM_STAGE003_FC && GetDataFileSize(ogg) == -1)
    FormatBgmPaths(BgmNames[BGM_STAGE003], ogg, ini, sizeof ogg);
  if (id == BGM_BOSS_FC && GetDataFileSize(ogg) == -1) return -1;
  if (GetDataFileSize(ogg) == -1) return -1;
  return StartBgmTrack(ogg, ini, loop, volumeFactor);
}

int PlayBgmByName(const char *name, int loop, float volumeFactor) {
  if (name == nullptr) return -1;
  char ogg[160], ini[160];
  FormatBgmPaths(name, ogg, ini, sizeof ogg);
  if (GetDataFileSize(ogg) == -1) return -1;
  return StartBgmTrack(ogg, ini, loop, volumeFactor);
}

void SetBgmVolume(float factor) {
  // A negative factor such as -1 means full volume; above 1 is held to 1.
  if (factor < 0) BgmVolumeFactor = 1.0f;
  else BgmVolumeFactor = factor > 1.0f ? 1.0f : factor;
  SetSoundVolume255(CalcVolumeByRule(MasterVolumes[0], BgmVolumeFactor), BgmHandle);
}

float AddBgmVolume(float delta) {
  float factor = BgmVolumeFactor + delta;
  // Unlike SetBgmVolume, a negative result clamps to 0; e.g. 0.9 + 0.25 ends at 1.0.
  if (factor < 0) factor = 0;
  if (factor > 1.0f) factor = 1.0f;
  BgmVolumeFactor = factor;
  SetSoundVolume255(CalcVolumeByRule(MasterVolumes[0], BgmVolumeFactor), BgmHandle);
  return BgmVolumeFactor;
}

float GetBgmVolume() { return BgmVolumeFactor; }

int IsBgmPlaying() { return IsSoundHandlePlaying(BgmHandle) == 1 ? 1 : 0; }

void StopBgm() {
  StopSoundHandle(BgmHandle);
  // Clearing the flag keeps PauseOrResumeBgm from restarting a track stopped here.
  BgmPaused = 0;
}

void ToggleBgm() {
  if (IsBgmPlaying()) StopSoundHandle(BgmHandle);
  else PlaySoundHandle(BgmHandle, BgmPlayType, 0);
  BgmPaused = 0;
}

// OpenPauseMenu calls this to hold the track. A later call resumes only a track paused here, so
// one that stopped on its own or by StopBgm stays stopped.
void PauseOrResumeBgm() {
  if (IsBgmPlaying()) {
    StopSoundHandle(BgmHandle);
    BgmPaused = 1;
  } else if (BgmPaused == 1) {
    PlaySoundHandle(BgmHandle, BgmPlayType, 0);
    BgmPaused = 0;
  }
}

// Sound effects and voices: the registries, loading and freeing, the volume
// rule, playing (centred or panned by the source's screen position), voice
// groups, and stopping, pausing and resuming everything together.
#include "frame/sound.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/menu_scenes.h"
#include "scene/replay_screen.h"
#include "scene/stage_intro_graphics.h"
#include "scene/talk.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Index 1 scales sound effects and index 2 voices in the setters below, each as a 0..1 factor.
float MasterVolumes[3] = {1.0f, 1.0f, 1.0f};

// Table 1 holds sounds loaded in ResidentScope and table 0 the rest. Each entry stores the address
// of the variable holding the handle, so lookups by handle read that variable's current value.
SoundEffectEntry SoundEffectRegistry[2][SOUND_REGISTRY_SIZE];
VoiceEntry VoiceRegistry[2][SOUND_REGISTRY_SIZE];

// Handle variables start empty (-1).
#define NO_SOUND_2 -1, -1
// Each array's count of -1 values must match its size, e.g. BossVoicesRuze is 20 + 20 + 5 + 1 =
// 46.
#define NO_SOUND_5 -1, -1, -1, -1, -1
#define NO_SOUND_10 NO_SOUND_5, NO_SOUND_5
#define NO_SOUND_20 NO_SOUND_10, NO_SOUND_10
int PlayerVoices[30] = {NO_SOUND_20, NO_SOUND_10};
int BossVoices002[21] = {NO_SOUND_20, -1};
int BossVoices003[22] = {NO_SOUND_20, NO_SOUND_2};
int BossVoices004[26] = {NO_SOUND_20, NO_SOUND_5, -1};
int BossVoices005[22] = {NO_SOUND_20, NO_SOUND_2};
int BossVoices006[22] = {NO_SOUND_20, NO_SOUND_2};
int BossVoices007[23] = {NO_SOUND_20, NO_SOUND_2, -1};
int BossVoices008[30] = {NO_SOUND_20, NO_SOUND_10};
int BossVoices009[22] = {NO_SOUND_20, NO_SOUND_2};
int BossVoicesZuva[25] = {NO_SOUND_20, NO_SOUND_5};
int BossVoicesDezev[20] = {NO_SOUND_20};
int BossVoicesRuze[46] = {NO_SOUND_20, NO_SOUND_20, NO_SOUND_5, -1};
int FamiliarVoices[11] = {NO_SOUND_10, -1};
int BossVoices001[30] = {NO_SOUND_20, NO_SOUND_10};

// -1 marks a variable with no sound loaded.
int SoundPause = -1, SoundDec = -1, SoundJump = -1, SoundJumpEnd = -1, SoundDead = -1, SoundMenu = -1,
    SoundWarp = -1, SoundClearWarp = -1, SoundShot = -1, SoundCharge = -1, SoundChargeMax = -1,
    SoundChargeShot = -1, SoundButton1 = -1, SoundCursor = -1, SoundDamage = -1, SoundBreak = -1,
    SoundNoDamage = -1, SoundLife = -1, Sound1Up = -1, SoundItem = -1, SoundShutter = -1, SoundS001 = -1,
    SoundS003 = -1, SoundBurn = -1, SoundLustatem = -1, SoundDon00 = -1, SoundKen02 = -1, SoundMetal00 = -1,
    SoundStorm = -1, SoundIcicle = -1, SoundBomSet = -1, SoundKlage = -1, SoundKlageCharge = -1,
    SoundSchwert = -1, SoundS002 = -1, SoundGeister = -1, SoundGeisterCharge = -1, SoundVidir = -1;

struct VoiceGroupRange {
  int Group;
  int *Variables;
  int Count;
};
// Each Count must equal its array's length; a group number not listed yields no variables, so
// stopping or testing it does nothing.
static const VoiceGroupRange VoiceGroups[] = {
    {1, PlayerVoices, 30},    {2, BossVoices002, 21},   {3, BossVoices003, 22},
    {4, BossVoices004, 26},   {5, BossVoices005, 22},   {6, BossVoices006, 22},
    {7, BossVoices007, 23},   {8, BossVoices008, 30},   {9, BossVoices009, 22},
    {12, BossVoicesZuva, 25}, {13, BossVoicesDezev, 20}, {20, BossVoicesRuze, 46},
    {30, FamiliarVoices, 11}, {40, BossVoices001, 30},
};

int *GetVoiceGroupVariables(int group, int *count) {
  for (const VoiceGroupRange &range : VoiceGroups) {
    if (range.Group != group) continue;
    // count may be null when only the array is wanted.
    if (count) *count = range.Count;
    return range.Variables;
  }
  if (count) *count = 0;
  return nullptr;
}

// Called whenever LoadSoundFile returns -1; the path is written into a fixed log message.
static void LogSoundLoadFailure(const char *path) { WriteLogFormat("%sの読み込みに失敗しました\n", path); }

static void CopyPath(char *out, const char *path) {
  // A null path is stored as empty and a long one is cut to SOUND_PATH_MAX - 1 characters.
  snprintf(out, SOUND_PATH_MAX, "%s", path ? path : "");
}

// ---- registries -----------------------------------------------------------------
static SoundEffectEntry *FindEffectByHandle(int handle) {
  // Searches both scope tables by each variable's current handle; a handle held by an unregistered
  // variable, such as a talk sound, is not found.
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table)
      if (entry.Variable != nullptr && *entry.Variable == handle) return &entry;
  return nullptr;
}

static void FreeEffectEntry(SoundEffectEntry &entry) {
  // A null Variable is what marks the slot free for SlotFor.
  entry.Variable = nullptr;
  entry.VolumeFactor = 1.0f;
  entry.Paused = 0;
  entry.Path[0] = 0;
}

static void FreeVoiceEntry(VoiceEntry &entry) {
  entry.Variable = nullptr;
  entry.Paused = 0;
  entry.Path[0] = 0;
}

// LoadCommonSounds switches to ResidentScope for its own loads, so only those land in table 1 and
// later loads go to table 0.
static int ScopeTable() { return RegistryScope == ResidentScope ? 1 : 0; }

// The variable's slot in a scope's table: the one it already holds, else the
// first free one; null when the table is full.
template <typename Entry> static Entry *SlotFor(Entry (&table)[SOUND_REGISTRY_SIZE], int *variable) {
  Entry *free = nullptr;
  // A slot the variable already holds wins even when a free slot comes earlier, so loading
  // SoundJump twice reuses its one entry.
  for (Entry &entry : table) {
    if (entry.Variable == variable) return &entry;
    if (entry.Variable == nullptr && free == nullptr) free = &entry;
  }
  return free;
}

// A load into a variable that still holds a sound frees that sound first
// (its variable is the only way to reach it) and keeps the variable's one
// registry slot of the scope: sets that share a file load it into the same
// variable one after another.
void LoadSoundEffect(const char *path, int *variable) {
  if (variable == nullptr) return;
  DeleteSound(*variable, 0);
  // With the table full the sound still loads but gets no entry, so volume refresh, pause and
  // resume pass it by.
  if (SoundEffectEntry *entry = SlotFor(SoundEffectRegistry[ScopeTable()], variable)) {
    entry->Variable = variable;
    entry->VolumeFactor = 1.0f;
    entry->Paused = 0;
    CopyPath(entry->Path, path);
  }
  *variable = LoadSoundFile(path, 1);
  if (*variable == -1) LogSoundLoadFailure(path);
  // The entry is registered first because the volume setter finds it through the variable's new
  // handle; a failed load passes -1 here.
  SetSoundEffectVolumeGuarded(*variable, 1.0f);
}

void ReleaseSoundEffect(int *variable) {
  if (variable == nullptr) return;
  // Only the current scope's table is searched, so the release must run in the scope the load
  // used.
  for (SoundEffectEntry &entry : SoundEffectRegistry[ScopeTable()]) {
    if (entry.Variable != variable) continue;
    FreeEffectEntry(entry);
    break;
  }
  DeleteSound(*variable, 0);
  *variable = -1;
}

void LoadVoice(const char *path, int *variable) {
  if (variable == nullptr) return;
  DeleteSound(*variable, 0);
  // Same slot rule as for effects, but voices keep no volume factor.
  if (VoiceEntry *entry = SlotFor(VoiceRegistry[ScopeTable()], variable)) {
    entry->Variable = variable;
    entry->Paused = 0;
    CopyPath(entry->Path, path);
  }
  *variable = LoadSoundFile(path, 1);
  if (*variable == -1) LogSoundLoadFailure(path);
  // Voices get the master voice volume at factor 1.
  ApplyVoiceVolume(*variable);
}

void ReleaseVoice(int *variable) {
  if (variable == nullptr) return;
  for (VoiceEntry &entry : VoiceRegistry[0]) {
    if (entry.Variable != variable) continue;
    FreeVoiceEntry(entry);
    break;
  }
  DeleteSound(*variable, 0);
  *variable = -1;
}

void ReloadSound(const char *path, int *variable) {
  if (variable == nullptr) return;
  // Replaces the handle without touching the registry: a registered variable keeps its old path,
  // its entry follows the new handle through the pointer, and no volume is applied.
  DeleteSound(*variable, 0);
  *variable = LoadSoundFile(path, 1);
  if (*variable == -1) LogSoundLoadFailure(path);
}

// ---- volume ---------------------------------------------------------------------
static float ClampUnit(float value) {
  if (value < 0) return 0;
  return value > 1.0f ? 1.0f : value;
}

int SetSoundEffectVolume(int handle, float factor) {
  // e.g. factor 0.5 with MasterVolumes[1] at 0.8 passes 0.5 * 255 * 0.8 = 102 to VolumeByteOf. An
  // unregistered handle returns -1 with its volume left as it was.
  SoundEffectEntry *entry = FindEffectByHandle(handle);
  if (entry == nullptr) return -1;
  entry->VolumeFactor = ClampUnit(factor);
  SetSoundVolume255(VolumeByteOf(entry->VolumeFactor * 255 * MasterVolumes[1]), handle);
  return 0;
}

int SetSoundEffectVolumeGuarded(int handle, float factor) {
  // A negative factor means full volume, which is why callers pass -1.0f for the default.
  if (factor < 0) factor = 1.0f;
  int result = SetSoundEffectVolume(handle, factor);
  float master = MasterVolumes[1];
  // At a master volume of 0.015 or less the computed level is overridden with a raw byte: 1 above
  // 0.005, e.g. at 0.01, and 0 at 0.005 or below. This also applies to handles with no entry.
  if (master <= 0.015) SetSoundVolume255(master > 0.005 ? 1 : 0, handle);
  return result;
}

float AddSoundEffectVolume(int handle, float delta) {
  SoundEffectEntry *entry = FindEffectByHandle(handle);
  if (entry == nullptr) return -1.0f;
  // ClampUnit holds the sum within 0..1, and the stored result is returned.
  SetSoundEffectVolume(handle, entry->VolumeFactor + delta);
  return entry->VolumeFactor;
}

float AddSoundEffectVolumeGuarded(int handle, float delta) {
  SoundEffectEntry *entry = FindEffectByHandle(handle);
  if (entry == nullptr) return -1.0f;
  // A sum below 0 is held at 0: passed on as it stands, the guarded setter
  // would take it for "full volume" and a fade-out would jump back up.
  float factor = entry->VolumeFactor + delta;
  SetSoundEffectVolumeGuarded(handle, factor < 0 ? 0.0f : factor);
  return entry->VolumeFactor;
}

float GetSoundEffectVolume(int handle) {
  SoundEffectEntry *entry = FindEffectByHandle(handle);
  return entry ? entry->VolumeFactor : -1.0f;
}

int SetVoiceVolume(int handle, float factor) {
  // Voices keep no per-sound factor; each call derives the level from MasterVolumes[2] and the
  // factor passed.
  return SetSoundVolume255(CalcVolumeByRule(MasterVolumes[2], factor), handle);
}

int ApplyVoiceVolume(int handle) { return SetVoiceVolume(handle, 1.0f); }

void RefreshAllVolumes() {
  // Run after a master change: effects keep their own factors, while every voice returns to factor
  // 1.
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table)
      if (entry.Variable != nullptr) SetSoundEffectVolumeGuarded(*entry.Variable, entry.VolumeFactor);
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table)
      if (entry.Variable != nullptr) ApplyVoiceVolume(*entry.Variable);
}

// ---- playing --------------------------------------------------------------------
static int PlayEffectAt(int *variable, float factor, int blockingHandle, int pan, int playType) {
  if (variable == nullptr) return -1;
  // A playing blocking handle skips everything else, including the unloaded-use report, and
  // returns 1.
  if (blockingHandle != -1 && IsSoundPlayingNow(blockingHandle)) return 1;
  NoteEffectVariableUse(variable);
  int handle = *variable;
  // An effect that failed to load holds -1, the music's fade handle.
  if (handle != -1) CancelSoundFade(handle);
  // The volume is set even when fast forward then skips the play.
  SetSoundEffectVolumeGuarded(handle, factor);
  // During fast forward one-shot effects are skipped and return 0, while loops still start.
  if (FastForwardFlag != 0 && playType == SOUND_PLAY_ONCE) return 0;
  SetSoundPan(pan, handle);
  return PlaySoundHandle(handle, playType, 1);
}

int PlaySoundEffect(int *variable, float factor, int blockingHandle) {
  return PlayEffectAt(variable, factor, blockingHandle, 0, SOUND_PLAY_ONCE);
}

int PlaySoundEffectLoop(int *variable, float factor, int blockingHandle) {
  return PlayEffectAt(variable, factor, blockingHandle, 0, SOUND_PLAY_LOOP);
}

static int ViewLeft() { return int(Camera.X); }

int PlaySoundAtEnemy(int *variable, int row, float factor, int blockingHandle) {
  int x;
  if (row >= 0 && row < EnemyTableSize) {
    // The sound's centre minus 320 gives the pan: enemy X 400, width 32 and camera 0 give 96,
    // right of centre.
    x = EnemyTable[row].X + EnemyTable[row].Width / 2 + ViewLeft();
  } else {
    // An out-of-range row such as -1 pans by the player's centre, whose X is added to Camera.X
    // before truncation.
    x = int(PlayerRecord.X + Camera.X) + PlayerRecord.Width / 2;
  }
  return PlayEffectAt(variable, factor, blockingHandle, x - 320, SOUND_PLAY_ONCE);
}

int PlaySoundAtPlayerShot(int *variable, int row, float factor, int blockingHandle) {
  int pan = 0;
  // An out-of-range row plays centred; the next two functions do the same.
  if (row >= 0 && row < PlayerShotTableSize)
    pan = PlayerShotTable[row].X + PlayerShotTable[row].Width / 2 + ViewLeft() - 320;
  return PlayEffectAt(variable, factor, blockingHandle, pan, SOUND_PLAY_ONCE);
}

int PlaySoundAtEnemyShot(int *variable, int row, float factor, int blockingHandle) {
  int pan = 0;
  if (row >= 0 && row < EnemyShotTableSize)
    pan = EnemyShotTable[row].X + EnemyShotTable[row].Width / 2 + ViewLeft() - 320;
  return PlayEffectAt(variable, factor, blockingHandle, pan, SOUND_PLAY_ONCE);
}

int PlaySoundAtItem(int *variable, int row, float factor, int blockingHandle) {
  int pan = 0;
  if (row >= 0 && row < ItemTableSize) pan = ItemTable[row].X + ItemTable[row].Width / 2 + ViewLeft() - 320;
  return PlayEffectAt(variable, factor, blockingHandle, pan, SOUND_PLAY_ONCE);
}

// Cancels the voice's fade and sets its volume; 1 when the blocking group
// has a voice playing.
static int PrepareVoice(int handle, float factor, int blockingGroup) {
  if (handle != -1) CancelSoundFade(handle);  // a voice that failed to load: not the music's fade
  // The default -1.0f goes through ApplyVoiceVolume, i.e. factor 1; any other value is passed on
  // as it stands.
  if (factor == -1.0f) ApplyVoiceVolume(handle);
  else SetVoiceVolume(handle, factor);
  // The volume change is made even when a playing blocking group then holds the voice back.
  if (blockingGroup != -1 && IsVoiceGroupPlaying(blockingGroup)) return 1;
  return 0;
}

static int StartVoice(int handle) {
  SetSoundPan(0, handle);
  return PlaySoundHandle(handle, SOUND_PLAY_ONCE, 1);
}

int PlayVoice(int *variable, float factor, int blockingGroup) {
  if (variable == nullptr) return -1;
  int handle = *variable;
  if (PrepareVoice(handle, factor, blockingGroup)) return 1;
  if (FastForwardFlag != 0) return 0;
  int slot = PlayerRecord.PlayingVoiceSlot;
  // A held slot whose voice has finished is released here, so only a still-playing held voice
  // blocks the next one.
  if (slot >= 0 && slot < 30 && !IsSoundPlayingNow(PlayerVoices[slot])) PlayerRecord.PlayingVoiceSlot = -1;
  // The player code names the voice that must not be talked over (the
  // low-life voice); playing a voice here never sets it.
  if (PlayerRecord.PlayingVoiceSlot != -1 || PlayerRecord.BossVoiceHold != 0) return 0;
  return StartVoice(handle);
}

int PlayEnemyVoice(int row, int *variable, float factor, int blockingGroup) {
  if (variable == nullptr) return -1;
  int handle = *variable;
  if (PrepareVoice(handle, factor, blockingGroup)) return 1;
  if (FastForwardFlag != 0) return 0;
  // A row with VoiceMute set stays silent; an out-of-range row plays.
  if (row >= 0 && row < EnemyTableSize && EnemyTable[row].VoiceMute != 0) return 0;
  return StartVoice(handle);
}

int PlayTalkSound(const char *name, int blockingHandle) {
  char path[SOUND_PATH_MAX];
  snprintf(path, sizeof path, "data/sound/%s.wav", name ? name : "");
  // Talk sounds rotate through the five TalkSounds by TalkSoundIndex; an index outside 0..4 uses
  // slot 0.
  int index = TalkSoundIndex >= 0 && TalkSoundIndex < 5 ? TalkSoundIndex : 0;
  int *slot = &TalkSounds[index];
  DeleteSound(*slot, 0);  // a sound five talk lines back is not kept twice
  *slot = LoadSoundFile(path, 1);
  // These sounds have no registry entry, so the guarded setter acts on them only through its
  // low-master override.
  SetSoundEffectVolumeGuarded(*slot, -1.0f);
  return PlaySoundEffect(slot, -1.0f, blockingHandle);
}

// ---- stopping, testing, pausing -------------------------------------------------
int IsSoundPlayingNow(int handle) { return IsSoundHandlePlaying(handle) == 1 ? 1 : 0; }

// The second argument is ignored.
int StopSound(int handle, int) { return StopSoundHandle(handle); }

int ToggleSound(int handle, int playType) {
  if (IsSoundPlayingNow(handle)) return StopSoundHandle(handle);
  return PlaySoundHandle(handle, playType, 0);
}

int StopSoundEffect(const int *variable) {
  if (variable == nullptr) return -1;
  NoteEffectVariableUse(variable);
  return StopSound(*variable);
}

int ToggleSoundEffect(const int *variable, int playType) {
  if (variable == nullptr) return -1;
  NoteEffectVariableUse(variable);
  return ToggleSound(*variable, playType);
}

// ---- sounds used that no load filled ----------------------------------------------
static const int *ReportedSounds[64];
static int ReportedSoundCount = 0;

static bool IsLoadedVariable(const int *variable) {
  for (auto &table : SoundEffectRegistry)
    for (const SoundEffectEntry &entry : table)
      if (entry.Variable == variable) return true;
  for (auto &table : VoiceRegistry)
    for (const VoiceEntry &entry : table)
      if (entry.Variable == variable) return true;
  // The talk sounds are loaded by the play itself and never registered.
  return variable >= TalkSounds && variable < TalkSounds + 5;
}

void NoteEffectVariableUse(const int *variable) {
  if (variable == nullptr || IsLoadedVariable(variable)) return;
  for (int i = 0; i < ReportedSoundCount; ++i)
    if (ReportedSounds[i] == variable) return;
  if (ReportedSoundCount < 64) ReportedSounds[ReportedSoundCount++] = variable;
  // PlainSounds paths are logged as stored; other variables get their stage sound name under
  // data/sound/, or a placeholder.
  if (const char *path = PlainSoundPath(variable)) {
    WriteLogFormat("%s: played but never loaded\n", path);
    return;
  }
  const char *name = StageSoundName(variable);
  WriteLogFormat("data/sound/%s: played but never loaded\n", name != nullptr ? name : "(unnamed variable)");
}

// LoadCommonSounds calls this, so each new round of loading reports afresh.
void ResetUnloadedSoundReports() { ReportedSoundCount = 0; }

void StopVoiceGroup(int group) {
  int count;
  int *variables = GetVoiceGroupVariables(group, &count);
  for (int i = 0; i < count; ++i) StopSoundHandle(variables[i]);
  // Group 1 is PlayerVoices, so the held player voice is released with them.
  if (group == 1) PlayerRecord.PlayingVoiceSlot = -1;
}

int IsVoiceGroupPlaying(int group) {
  int count;
  int *variables = GetVoiceGroupVariables(group, &count);
  for (int i = 0; i < count; ++i)
    if (IsSoundPlayingNow(variables[i])) return 1;
  return 0;
}

void StopAllSounds(int withVoices) {
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table)
      if (entry.Variable != nullptr) StopSoundHandle(*entry.Variable);
  // Voices are stopped only for withVoices exactly 1, and only then is the held player voice
  // released.
  if (withVoices != 1) return;
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table)
      if (entry.Variable != nullptr) StopSoundHandle(*entry.Variable);
  PlayerRecord.PlayingVoiceSlot = -1;
}

static int PauseOne(int handle) {
  // There is no separate pause: a playing sound is stopped and marked 1 so ResumeAllSounds
  // restarts it, while an idle one gets 0 and stays silent.
  if (!IsSoundPlayingNow(handle)) return 0;
  StopSoundHandle(handle);
  return 1;
}

void PauseAllSounds() {
  // Every call overwrites the Paused flags, so a second pause before a resume finds everything
  // stopped and clears them; pause and resume must alternate.
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table)
      if (entry.Variable != nullptr) entry.Paused = PauseOne(*entry.Variable);
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table)
      if (entry.Variable != nullptr) entry.Paused = PauseOne(*entry.Variable);
}

// The three ambient loops resume looped; everything else once.
static int ResumePlayType(const char *path) {
  static const char *const loops[] = {"fire_loop.wav", "rain_loop.wav", "eleveter_loop.wav"};
  const char *name = path;
  // Only the name after the last '/' or '\\' is compared, case-insensitively, so
  // "data\\sound\\Fire_Loop.wav" matches.
  for (const char *p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  for (const char *loop : loops)
    if (strcasecmp(name, loop) == 0) return SOUND_PLAY_LOOP;
  return SOUND_PLAY_ONCE;
}

void ResumeAllSounds() {
  for (auto &table : SoundEffectRegistry)
    for (SoundEffectEntry &entry : table) {
      // Only entries paused by PauseAllSounds restart, and the flag is cleared so a second resume
      // does nothing.
      if (entry.Variable == nullptr || entry.Paused != 1) continue;
      PlaySoundHandle(*entry.Variable, ResumePlayType(entry.Path), 0);
      entry.Paused = 0;
    }
  for (auto &table : VoiceRegistry)
    for (VoiceEntry &entry : table) {
      if (entry.Variable == nullptr || entry.Paused != 1) continue;
      // Voices always restart as one-shots.
      PlaySoundHandle(*entry.Variable, SOUND_PLAY_ONCE, 0);
      entry.Paused = 0;
    }
}

// ---- plain sound variables ------------------------------------------------------
// Every sound effect variable that is not named by its file (StageSound) has
// its file here: its load takes the path from this table, and so does the
// report of a use that no load reached. The common effects come first, in
// their load order.
struct PlainSound {
  const char *Path;
  int *Variable;
};
// The two error.wav entries load the same file into separate variables. The first CommonSoundCount
// entries must stay the common effects, since LoadCommonSounds loads exactly those by index.
static const PlainSound PlainSounds[] = {
    {"data/sound/pause.wav", &SoundPause},
    {"data/sound/dec.wav", &SoundDec},
    {"data/sound/jump.wav", &SoundJump},
    {"data/sound/jumpend.wav", &SoundJumpEnd},
    {"data/sound/dead.wav", &SoundDead},
    {"data/sound/menu.wav", &SoundMenu},
    {"data/sound/warp.wav", &SoundWarp},
    {"data/sound/clear_warp.wav", &SoundClearWarp},
    {"data/sound/shot.wav", &SoundShot},
    {"data/sound/charge.wav", &SoundCharge},
    {"data/sound/charge_max.wav", &SoundChargeMax},
    {"data/sound/chargeshot.wav", &SoundChargeShot},
    {"data/sound/button1.wav", &SoundButton1},
    {"data/sound/cursor.wav", &SoundCursor},
    {"data/sound/damage.wav", &SoundDamage},
    {"data/sound/break.wav", &SoundBreak},
    {"data/sound/nodamage.wav", &SoundNoDamage},
    {"data/sound/life.wav", &SoundLife},
    {"data/sound/1up.wav", &Sound1Up},
    {"data/sound/item.wav", &SoundItem},
    {"data/sound/shutter.wav", &SoundShutter},
    {"data/sound/s001.wav", &SoundS001},
    {"data/sound/s003.wav", &SoundS003},
    {"data/sound/burn.wav", &SoundBurn},
    {"data/sound/lustatem.wav", &SoundLustatem},
    {"data/sound/don00.wav", &SoundDon00},
    {"data/sound/ken02.wav", &SoundKen02},
    {"data/sound/metal00.wav", &SoundMetal00},
    {"data/sound/storm.wav", &SoundStorm},
    {"data/sound/icicle.wav", &SoundIcicle},
    {"data/sound/bom_set.wav", &SoundBomSet},
    {"data/sound/klage.wav", &SoundKlage},
    {"data/sound/klage_charge.wav", &SoundKlageCharge},
    {"data/sound/schwert.wav", &SoundSchwert},
    {"data/sound/s002.wav", &SoundS002},
    {"data/sound/geister.wav", &SoundGeister},
    {"data/sound/geister_charge.wav", &SoundGeisterCharge},
    {"data/sound/vidir.wav", &SoundVidir},
    // the second character's own effects (loaded by the character switch)
    {"data/sound/swing.wav", &SoundSwing},
    {"data/sound/swing_charge.wav", &SoundSwingCharge},
    {"data/sound/swing_charge_s.wav", &SoundSwingChargeS},
    {"data/sound/dash.wav", &SoundDash},
    {"data/sound/gjump.wav", &SoundGjump},
    // the scenes' own
    {"data/sound/error.wav", &ReplayErrorSound},
    {"data/sound/error.wav", &PasswordErrorSound},
    {"data/sound/map_thunder.wav", &CastleThunderSound},
};
enum { CommonSoundCount = 38 };

const char *PlainSoundPath(const int *variable) {
  // The first match wins; a variable not in the table gives null.
  for (const PlainSound &sound : PlainSounds)
    if (sound.Variable == variable) return sound.Path;
  return nullptr;
}

void LoadPlainSound(int *variable) {
  const char *path = PlainSoundPath(variable);
  // Loads into whatever scope is current; a variable not in the table loads nothing.
  if (path != nullptr) LoadSoundEffect(path, variable);
}

void LoadCommonSounds() {
  ResetUnloadedSoundReports();
  // Everything up to the reset of RegistryScope goes to the resident table; loads after it go to
  // table 0.
  RegistryScope = ResidentScope;
  for (int i = 0; i < CommonSoundCount; ++i) LoadSoundEffect(PlainSounds[i].Path, PlainSounds[i].Variable);
  char path[SOUND_PATH_MAX];
  for (int i = 0; i < 30; ++i) {
    // PlayerVoices[i] takes file number i + 1, so i 6 loads "data/voice/001_07.wav".
    snprintf(path, sizeof path, "data/voice/001_%02d.wav", i + 1);
    LoadVoice(path, &PlayerVoices[i]);
  }
  for (int i = 0; i < 11; ++i) {
    snprintf(path, sizeof path, "data/voice/vidir_%02d.wav", i + 1);
    LoadVoice(path, &FamiliarVoices[i]);
  }
  RegistryScope = SceneScope;
}

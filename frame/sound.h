// Sound effects and voices: WAV files loaded whole into handle variables,
// remembered in registries (scene and resident tables) so that they can be
// stopped, paused, resumed, re-leveled and freed together; voice groups;
// panning by the screen position of the source; per-frame fades.
#pragma once

enum { SOUND_REGISTRY_SIZE = 300, SOUND_FADE_SLOTS = 20 };

// Master volumes 0..1 from the settings: [0] music, [1] sound effects,
// [2] voices. Each sound's volume follows the volume rule (frame/music.h).
extern float MasterVolumes[3];
enum { SOUND_PATH_MAX = 128 };

// One registered sound effect: the handle variable (null = free slot), the
// effect's own volume factor, the file it was loaded from and the paused flag.
struct SoundEffectEntry {
  int *Variable;
  float VolumeFactor;
  int Paused;
  char Path[SOUND_PATH_MAX];
};
struct VoiceEntry {
  int *Variable;
  int Paused;
  char Path[SOUND_PATH_MAX];
};
// [0] scene table, [1] resident table (chosen by RegistryScope).
extern SoundEffectEntry SoundEffectRegistry[2][SOUND_REGISTRY_SIZE];
extern VoiceEntry VoiceRegistry[2][SOUND_REGISTRY_SIZE];

struct SoundFadeRecord {
  int Finished;    // non-zero: free
  float Rate;      // factor change per frame
  int Handle;      // -1: the music
  float Target;    // 0..1
};
extern SoundFadeRecord SoundFadeSlot[SOUND_FADE_SLOTS];

// ---- voice groups -----------------------------------------------------------
extern int PlayerVoices[30];          // group 1
extern int BossVoices002[21];         // group 2
extern int BossVoices003[22];         // group 3
extern int BossVoices004[26];         // group 4
extern int BossVoices005[22];         // group 5
extern int BossVoices006[22];         // group 6
extern int BossVoices007[23];         // group 7
extern int BossVoices008[30];         // group 8
extern int BossVoices009[22];         // group 9
extern int BossVoicesZuva[25];        // group 12
extern int BossVoicesDezev[20];       // group 13
extern int BossVoicesRuze[46];        // group 20
extern int FamiliarVoices[11];        // group 30
extern int BossVoices001[30];         // group 40
// The handle variables of a group and their count; nullptr (count 0) for a
// number that forms no group.
int *GetVoiceGroupVariables(int group, int *count);

// ---- the common effects (resident, loaded by LoadCommonSounds) --------------
extern int SoundPause, SoundDec, SoundJump, SoundJumpEnd, SoundDead, SoundMenu, SoundWarp,
    SoundClearWarp, SoundShot, SoundCharge, SoundChargeMax, SoundChargeShot, SoundButton1,
    SoundCursor, SoundDamage, SoundBreak, SoundNoDamage, SoundLife, Sound1Up, SoundItem,
    SoundShutter, SoundS001, SoundS003, SoundBurn, SoundLustatem, SoundDon00, SoundKen02,
    SoundMetal00, SoundStorm, SoundIcicle, SoundBomSet, SoundKlage, SoundKlageCharge,
    SoundSchwert, SoundS002, SoundGeister, SoundGeisterCharge, SoundVidir;
void LoadCommonSounds();

// ---- the other plain effect variables ---------------------------------------
// The file of an effect variable that is not named by its file (the common
// effects, the second character's, the scenes' own), or nullptr; and its load
// (LoadSoundEffect of that file into it).
const char *PlainSoundPath(const int *variable);
void LoadPlainSound(int *variable);

// ---- loading and freeing ----------------------------------------------------
// A load into a variable that still holds a sound frees that sound first, and
// a variable has at most one slot in each scope's table, however often it is
// loaded. ReleaseVoice looks only in the scene table.
void LoadSoundEffect(const char *path, int *variable);
void ReleaseSoundEffect(int *variable);
void LoadVoice(const char *path, int *variable);
void ReleaseVoice(int *variable);
void ReloadSound(const char *path, int *variable);

// ---- volume ----------------------------------------------------------------
int SetSoundEffectVolume(int handle, float factor);
int SetSoundEffectVolumeGuarded(int handle, float factor);
float AddSoundEffectVolume(int handle, float delta);
float AddSoundEffectVolumeGuarded(int handle, float delta);
float GetSoundEffectVolume(int handle);
int SetVoiceVolume(int handle, float factor);
int ApplyVoiceVolume(int handle);
void RefreshAllVolumes();

// ---- playing ---------------------------------------------------------------
int PlaySoundEffect(int *variable, float factor, int blockingHandle);
int PlaySoundEffectLoop(int *variable, float factor, int blockingHandle);
int PlaySoundAtEnemy(int *variable, int row, float factor, int blockingHandle);
int PlaySoundAtPlayerShot(int *variable, int row, float factor, int blockingHandle);
int PlaySoundAtEnemyShot(int *variable, int row, float factor, int blockingHandle);
int PlaySoundAtItem(int *variable, int row, float factor, int blockingHandle);
int PlayVoice(int *variable, float factor, int blockingGroup);
int PlayEnemyVoice(int row, int *variable, float factor, int blockingGroup);
int PlayTalkSound(const char *name, int blockingHandle);

// ---- stopping, testing, pausing --------------------------------------------
int IsSoundPlayingNow(int handle);
int StopSound(int handle, int unused = -1);
int ToggleSound(int handle, int playType);
// The same on an effect's variable: one that no load filled is reported (see
// below) and one whose load failed (-1) stops or resumes nothing.
int StopSoundEffect(const int *variable);
int ToggleSoundEffect(const int *variable, int playType);
void StopVoiceGroup(int group);
int IsVoiceGroupPlaying(int group);
void StopAllSounds(int withVoices);
void PauseAllSounds();
void ResumeAllSounds();

// ---- fades (handle -1 is the music) ----------------------------------------
int StartSoundFade(float target, float rate, int handle);
int FadeInSound(int handle, float rate);
int FadeOutSound(int handle, float rate);
int CancelSoundFade(int handle);
void StepSoundFades();
// Fades of an effect by its variable. An effect whose load failed holds -1,
// the music's handle: its fade does nothing (-1) and leaves the music alone.
int StartEffectFade(float target, float rate, const int *variable);
int FadeOutEffect(const int *variable, float rate);

// ---- sounds used that no load filled ----------------------------------------
// A play, loop, fade, stop or toggle of an effect variable that no load has
// reached (not in the effect or voice registry, not a talk sound) is a fault
// of the game's own: the first such use of each variable since start-up writes
// "<file>: played but never loaded" to the log, <file> the file that the
// variable is loaded from ("data/sound/dash.wav"; "data/sound/(unnamed
// variable)" for one that no table names). A file that fails
// to load is not one of these: its load registered the variable and logged
// the load failure.
void NoteEffectVariableUse(const int *variable);
void ResetUnloadedSoundReports();  // start-up: every variable may report again

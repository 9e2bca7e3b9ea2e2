// The per-boss asset sets: the pictures, sound effects and voices that a
// stage does not load by itself, loaded and freed by key. Pictures go into
// the stage's named picture variables (relative to "data/graphic/"), sounds
// into the named sound variables (relative to "data/sound/"), voices into the
// voice group arrays, entry 0 holding the set's first file.
#include "boss/boss_assets.h"

#include <cstdio>

#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "stage/stage_load.h"

// One flag per entry of AssetSets, at the same index i that LoadBossAssets uses for both arrays.
// It turns 1 just before a set loads and 0 just before it is freed.
int BossAssetLoaded[BossAssetKeyCount] = {};
// Holds the same nineteen keys as AssetSets, in the same order, so index i names the same set in
// both arrays and in BossAssetLoaded.
const int BossAssetKey[BossAssetKeyCount] = {10200, 10210, 10300, 10400, 10500, 10600, 10700,
                                             10800, 10900, 11000, 11100, 11200, 11300, 11400,
                                             11500, 12000, 12100, 12500, 12600};

namespace {

// Bounds each set's picture list. The longest list, 12500's, has 39 names, so at least one null
// always follows the names. Unused slots are zero-initialised to null, and the loaders skip nulls.
enum { MaxFiles = 40 };

// One run of voice files n = First..Last into Voices[Entry + n - First].
struct VoiceRun {
  const char *Pattern;     // "data/voice/003_%02d.wav"; for the 002 sets only the file name
  const char *PatternG;    // the second character's pattern, or null
  int First, Last;         // file numbers
  int GFirst, GLast;       // numbers taken from PatternG in CharacterMode 1 (0, -1: none)
  // The array that receives the handles. Sets whose Voice is written {} leave it null, so
  // LoadVoices and ReleaseVoices return at once for them.
  int *Voices;
  // Lets two sets fill one array. For example, 12100 puts ruze files 1..11 into entries 0..10, and
  // 12500 (Entry 11, First 12) puts file 12 into entry 11 and file 46 into entry 45.
  int Entry;               // entry of the first file
  bool ExtraFolder;        // looked up in "data/extra/voice/002/" first
};

// One entry per key. It is loaded in the order pictures, sounds, voices, then the late lists;
// freeing goes picture lists, sound lists, then voices. Trailing {} members are all null or zero
// and are skipped.
struct BossAssetSet {
  int Key;
  const char *Pictures[MaxFiles];       // before the voices
  // The longest list, 11100's, has seven names, which leaves room for a null.
  const char *Sounds[8];
  VoiceRun Voice;
  const char *LatePictures[4];          // after the voices
  const char *LateSounds[4];
};

// Pictures named in several sets, such as "enemy/e12000.bmp", map to one named variable. So
// freeing any set that lists a name unloads it, even while another set holding it stays flagged as
// loaded.
const BossAssetSet AssetSets[BossAssetKeyCount] = {
    {10200, {"enemy/e10200.bmp", "shot/s220.bmp"}, {"freeze.wav"},
     {"002_%02d.wav", "002_%02d_g.wav", 1, 10, 2, 2, BossVoices002, 0, true}, {}, {}},
    {10210, {"enemy/e10200.bmp", "shot/s250.bmp", "shot/s260.bmp", "shot/s268.bmp", "shot/s280.bmp"},
     {"freu_laser.wav", "crystal.wav", "freu_warp.wav"},
     {"002_%02d.wav", "002_%02d_g.wav", 11, 31, 13, 15, BossVoices002, 0, true}, {}, {}},
    {10300, {"enemy/e10300.bmp", "enemy/e10310.bmp", "shot/s300.bmp", "effect/zb_black.bmp"}, {},
     {"data/voice/003_%02d.wav", nullptr, 1, 22, 0, -1, BossVoices003, 0, false},
     {"effect/hurry_block.bmp", "effect/hurry_text.bmp"}, {"hurry.wav", "time.wav"}},
    {10400, {"enemy/e10400.bmp", "effect/trau_effect.bmp", "enemy/e10450.bmp", "shot/s400.bmp", "shot/s420.bmp"},
     {"s004.wav"}, {"data/voice/004_%02d.wav", nullptr, 1, 26, 0, -1, BossVoices004, 0, false}, {}, {}},
    {10500, {"enemy/e10500.bmp", "effect/note.bmp", "effect/luste_effect.bmp", "effect/jump_effect.bmp", "shot/s510.bmp"},
     {"s004.wav"}, {"data/voice/005_%02d.wav", "data/voice/005_%02d_g.wav", 1, 22, 2, 2, BossVoices005, 0, false}, {}, {}},
    {10600, {"enemy/e10600.bmp", "effect/dudiri_effect.bmp", "shot/s621.bmp", "shot/s622.bmp"}, {},
     {"data/voice/006_%02d.wav", nullptr, 1, 22, 0, -1, BossVoices006, 0, false}, {}, {}},
    {10700, {"enemy/e10700.bmp", "shot/s705.bmp", "shot/s707.bmp"}, {"s004.wav"},
     {"data/voice/007_%02d.wav", nullptr, 1, 23, 0, -1, BossVoices007, 0, false}, {}, {}},
    {10800, {"enemy/e10800.bmp", "shot/s801.bmp", "effect/liebea_shot_effect.bmp"}, {"wind.wav", "liebea_shot.wav"},
     {"data/voice/008_%02d.wav", nullptr, 1, 30, 0, -1, BossVoices008, 0, false}, {}, {}},
    {10900, {"enemy/e10900.bmp", "enemy/e10900_2.bmp", "shot/s910.bmp"}, {"sumi.wav"},
     {"data/voice/009_%02d.wav", nullptr, 1, 22, 0, -1, BossVoices009, 0, false}, {}, {}},
    {11000, {"enemy/e11000_wall.bmp", "enemy/e11000.bmp", "enemy/e11000_d.bmp", "enemy/e11000_eye.bmp",
             "enemy/e11000_eye_d.bmp", "shot/s1002.bmp"},
     {"hurry.wav", "wall_shot_1.wav", "wall_shot_2.wav"}, {}, {}, {}},
    {11100, {"enemy/e11100.bmp", "enemy/e11100_d.bmp", "enemy/e11110.bmp", "enemy/e11120.bmp", "enemy/e490b.bmp",
             "shot/s1110.bmp", "shot/s1110_device.bmp", "effect/dirt_yellow.bmp"},
     {"sha.wav", "fall_stick.wav", "fire_arrow.wav", "neji.wav", "eleveter.wav", "eleveter_end.wav", "eleveter_loop.wav"},
     {}, {}, {}},
    {11200, {"enemy/e11200.bmp", "enemy/e11200_d.bmp", "shot/s1200.bmp", "shot/s1210.bmp", "shot/s1220.bmp",
             "shot/s1222.bmp", "effect/saver_light.bmp", "effect/ghost.bmp", "effect/ghost2.bmp", "enemy/e11220.bmp",
             "enemy/e11230.bmp", "effect/vadaror_effect.bmp", "enemy/e11260.bmp", "enemy/e11210.bmp",
             "enemy/e11210_d.bmp", "enemy/e11200_long.bmp"},
     {"vadaror_dead.wav", "scythe_shock.wav", "scythe_swing.wav", "scythe_swing_light.wav", "zuva_ghost.wav", "zuva_big.wav"},
     {"data/voice/zuva_%02d.wav", nullptr, 1, 25, 0, -1, BossVoicesZuva, 0, false}, {}, {}},
    {11300, {"bg/bg_dezev_1.bmp", "enemy/e11300.bmp", "enemy/e11350.bmp", "enemy/e11350_d.bmp", "enemy/e11350_2.bmp",
             "shot/s1300.bmp", "shot/s1310.bmp", "effect/dezev_warp_light.bmp", "enemy/e11310.bmp",
             "effect/dezev_shadow.bmp", "effect/warp_bat.bmp"},
     {"dezev_ground.wav", "dezev_cry.wav", "s004.wav", "dezev_warp.wav", "dezev_fire.wav"},
     {"data/voice/dezev_%02d.wav", nullptr, 1, 20, 0, -1, BossVoicesDezev, 0, false}, {}, {"candle.wav"}},
    {11400, {"enemy/glass01.bmp", "enemy/glass01_d.bmp", "enemy/glass02.bmp", "enemy/glass02_d.bmp",
             "enemy/glass03.bmp", "enemy/glass03_d.bmp", "enemy/glass04.bmp", "enemy/glass04_d.bmp",
             "enemy/glass05.bmp", "enemy/glass05_d.bmp", "enemy/glass06.bmp", "enemy/glass06_d.bmp",
             "enemy/glass07.bmp", "enemy/glass07_d.bmp", "enemy/glass08.bmp", "enemy/glass08_d.bmp",
             "bg/bg429.bmp", "effect/glass_black.bmp", "effect/glass_light.bmp"},
     {"glass_a.wav", "glass_b.wav"}, {}, {}, {}},
    {11500, {"enemy/e11500.bmp", "enemy/e11500_d.bmp", "enemy/e11500_hand.bmp", "enemy/e11500_hand_d.bmp",
             "enemy/e11500_leg.bmp", "enemy/e11500_leg_d.bmp", "enemy/e11500_body.bmp", "enemy/e11500_eye.bmp",
             "enemy/e11500_eye_d.bmp"},
     {"heart.wav", "devil_shot.wav"}, {}, {}, {}},
    {12000, {"enemy/e12000.bmp"}, {}, {}, {}, {}},
    {12100, {"enemy/e12000.bmp", "enemy/e12000_d.bmp", "enemy/e12110.bmp", "enemy/e12110_d.bmp", "enemy/e12120.bmp",
             "enemy/e12120_d.bmp", "enemy/e12130.bmp", "enemy/e12150.bmp", "enemy/e12150_d.bmp",
             "enemy/e12120_light.bmp", "enemy/e12120_light_d.bmp", "enemy/e12120_front.bmp",
             "enemy/e12120_front_d.bmp", "effect/ruze_machine_stone.bmp", "effect/ruze_machine_block01.bmp",
             "effect/ruze_machine_block02.bmp", "effect/ruze_machine_block03.bmp", "effect/ruze_machine_block04.bmp",
             "effect/ruze_machine_blood.bmp", "shot/s2100.bmp", "shot/s2110.bmp", "shot/s2110_effect.bmp",
             "effect/carten.bmp", "effect/ruze_light.bmp", "effect/rose.bmp", "effect/ruze_erec_circle.bmp",
             "effect/ruze_shot_circle.bmp"},
     {"sha.wav", "lightning.wav", "ruze_light.wav"},
     {"data/voice/ruze_%02d.wav", "data/voice/ruze_%02d_g.wav", 1, 11, 4, 4, BossVoicesRuze, 0, false}, {}, {}},
    {12500, {"enemy/e12000.bmp", "enemy/e12000_d.bmp", "bg/bg_ruze_2.bmp", "bg/bg_ruze_2_over.bmp", "bg/bg_ruze_3.bmp",
             "bg/bg_ruze_3_del.bmp", "enemy/e12500.bmp", "enemy/e12500_d.bmp", "shot/s2150.bmp", "shot/s2170.bmp",
             "enemy/e12500_wing.bmp", "enemy/e12500_wing_d.bmp", "effect/ruze_erec_circle.bmp",
             "effect/ruze_shot_circle.bmp", "effect/ruze_laser_circle_1.bmp", "effect/ruze_laser_circle_2.bmp",
             "shot/s2160a_1.bmp", "shot/s2160b_1.bmp", "shot/s2160a_2.bmp", "shot/s2160b_2.bmp",
             "shot/s2160a_3.bmp", "shot/s2160b_3.bmp", "shot/s2160a_4.bmp", "shot/s2160b_4.bmp",
             "effect/ruze_erec_spark.bmp", "effect/flower01.bmp", "effect/flower02.bmp", "effect/flower03.bmp",
             "effect/flower04.bmp", "effect/flower05.bmp", "effect/flower06.bmp", "effect/flower07.bmp",
             "effect/flower08.bmp", "effect/flower09.bmp", "effect/flower10.bmp", "effect/flower11.bmp",
             "effect/flower12.bmp", "effect/flower13.bmp", "effect/flower14.bmp"},
     {"ruze_wing.wav", "lightning.wav", "ruze_spark.wav", "ruze_laser.wav"},
     {"data/voice/ruze_%02d.wav", "data/voice/ruze_%02d_g.wav", 12, 46, 12, 14, BossVoicesRuze, 11, false}, {}, {}},
    {12600, {}, {}, {"data/voice/001_%02d.wav", nullptr, 1, 29, 0, -1, BossVoices001, 0, false}, {}, {}},
};

// The file name of voice n of a run, resolved through the extra folder for
// the 002 sets.
void VoicePath(const VoiceRun &run, int n, char *path, int capacity) {
  // Runs with GFirst 0 and GLast -1 have an empty range and never switch. Example: for set 12100
  // in CharacterMode 1, file 4 becomes "data/voice/ruze_04_g.wav" and file 5 becomes
  // "data/voice/ruze_05.wav".
  bool second = CharacterMode == 1 && run.PatternG != nullptr && n >= run.GFirst && n <= run.GLast;
  // snprintf cuts the result at capacity; callers pass a 160-byte buffer.
  std::snprintf(path, capacity, second ? run.PatternG : run.Pattern, n);
  // The 002 patterns carry no folder. The extra voice folder and the normal voice folder are both
  // handed to ResolveDataPath to complete the name in place.
  if (run.ExtraFolder) ResolveDataPath(path, capacity, "data/extra/voice/002/", "data/voice/");
}

// The variable is looked up by the bare relative name, the same string UnloadPictures later
// passes, so loading and freeing reach the same variable.
void LoadPicture(const char *name) {
  char path[160];
  std::snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, StagePicture(name));
}

// The sound counterpart of LoadPicture: the path gets "data/sound/", and the variable is keyed by
// the bare name, as ReleaseSounds keys it.
void LoadSound(const char *name) {
  char path[160];
  std::snprintf(path, sizeof path, "data/sound/%s", name);
  LoadSoundEffect(path, StageSound(name));
}

// N is deduced from the array, so every slot is visited. Nulls are skipped wherever they fall
// rather than ending the walk.
template <int N> void LoadPictures(const char *const (&names)[N]) {
  for (const char *name : names)
    if (name != nullptr) LoadPicture(name);
}
template <int N> void LoadSounds(const char *const (&names)[N]) {
  for (const char *name : names)
    if (name != nullptr) LoadSound(name);
}
template <int N> void UnloadPictures(const char *const (&names)[N]) {
  for (const char *name : names)
    if (name != nullptr) UnloadGraphic(StagePicture(name));
}
template <int N> void ReleaseSounds(const char *const (&names)[N]) {
  for (const char *name : names)
    if (name != nullptr) ReleaseSoundEffect(StageSound(name));
}

// File n goes to entry Entry + n - First. For example, set 10300 puts files 1..22 into
// BossVoices003[0..21].
void LoadVoices(const VoiceRun &run) {
  if (run.Voices == nullptr) return;
  char path[160];
  for (int n = run.First; n <= run.Last; n++) {
    VoicePath(run, n, path, sizeof path);
    LoadVoice(path, &run.Voices[run.Entry + n - run.First]);
  }
}

// Uses the same entry mapping as LoadVoices, so every handle loaded for a run is released from the
// entry it was loaded into.
void ReleaseVoices(const VoiceRun &run) {
  if (run.Voices == nullptr) return;
  for (int n = run.First; n <= run.Last; n++) ReleaseVoice(&run.Voices[run.Entry + n - run.First]);
}

// The extra single voices load after the run and before the late lists, the same order the struct
// comments give for pictures.
void LoadSet(const BossAssetSet &set) {
  if (set.Key == 12600) {
    // The double wears the player's own weapon-0 sheet.
    if (PlayerImages[0].Bytes != nullptr)
      ReplaceImageFromMemory(PlayerImages[0].Bytes, PlayerImages[0].Size, PlayerScreen, nullptr, 0, 1, 0);
  }
  LoadPictures(set.Pictures);
  LoadSounds(set.Sounds);
  LoadVoices(set.Voice);
  // The 12600 run fills entries 0..28 with files 1..29. File 31 goes into entry 29, the slot
  // BossVoiceOfFile returns for that number.
  if (set.Key == 12600) LoadVoice("data/voice/001_31.wav", &BossVoices001[29]);
  // Entry 8 is where 12100's run puts file 9 (entry 0 + 9 - 1). Reloading it here gives 12500 that
  // voice when 12100 is not loaded.
  if (set.Key == 12500) LoadVoice("data/voice/ruze_09.wav", &BossVoicesRuze[8]);
  LoadPictures(set.LatePictures);
  LoadSounds(set.LateSounds);
}

// Each list LoadSet walks is freed here, including the late lists and the two single voices, keyed
// the same way.
void FreeSet(const BossAssetSet &set) {
  UnloadPictures(set.Pictures);
  UnloadPictures(set.LatePictures);
  ReleaseSounds(set.Sounds);
  ReleaseSounds(set.LateSounds);
  ReleaseVoices(set.Voice);
  if (set.Key == 12600) ReleaseVoice(&BossVoices001[29]);
  if (set.Key == 12500) ReleaseVoice(&BossVoicesRuze[8]);
}

// Worked case: type -2 in CharacterMode 1 selects 10200, 10210, 10300, 10400, 10500, 10700, 10800,
// 10900 and 12600, and skips 10600. In any other mode, 12600 drops out and 10600 comes in.
bool KeySelected(int key, int type) {
  // The mode rules come before the type test, so an exact key match is refused too. Type 10600 in
  // CharacterMode 1 selects nothing.
  if (key == 10600 && CharacterMode == 1) return false;
  if (key == 12600 && CharacterMode != 1) return false;
  if (type == key || type == -1) return true;
  return type < 0 && ((key >= 10200 && key <= 10900) || key == 12600);
}

}  // namespace

// Only sets whose flag is in the opposite state are touched, so repeated calls with the same
// arguments do no further loading or freeing.
void LoadBossAssets(int type, int load) {
  if (load != 0 && load != 1) return;
  for (int i = 0; i < BossAssetKeyCount; i++) {
    const BossAssetSet &set = AssetSets[i];
    if (!KeySelected(set.Key, type)) continue;
    // The flag is set before LoadSet runs, so a set counts as loaded even if some of its files
    // fail.
    if (load == 1 && BossAssetLoaded[i] == 0) {
      BossAssetLoaded[i] = 1;
      LoadSet(set);
    } else if (load == 0 && BossAssetLoaded[i] == 1) {
      BossAssetLoaded[i] = 0;
      FreeSet(set);
    }
  }
}

// Key-and-number pairs outside any run are answered first. The table lookup would otherwise miss
// them or map them to a different entry.
int *BossVoiceOfFile(int key, int file) {
  // The voices loaded beside the runs: ruze_09 again by the last boss, the
  // double's file 31, and dezev_21 reloaded over dezev_20 by the ice boss's
  // defeat scene.
  if ((key == 12100 || key == 12500) && file == 9) return &BossVoicesRuze[8];
  if (key == 12600 && file == 31) return &BossVoices001[29];
  // The dezev run covers files 1..20 in entries 0..19. File 21 has no entry of its own and shares
  // file 20's slot.
  if (key == 11300 && file == 21) return &BossVoicesDezev[19];
  // Keys in AssetSets are unique, so at most one set matches. A key that is not in the table, or a
  // set without voices, ends in nullptr.
  int *voices = nullptr;
  for (const BossAssetSet &set : AssetSets)
    if (set.Key == key) voices = set.Voice.Voices;
  if (voices == nullptr) return nullptr;
  // Sets sharing one array (the final machine and the last boss) find each
  // other's files too.
  for (const BossAssetSet &set : AssetSets) {
    const VoiceRun &run = set.Voice;
    // The first run in table order whose range holds the number wins. A number outside every range
    // falls through to nullptr.
    if (run.Voices == voices && file >= run.First && file <= run.Last) return &voices[run.Entry + file - run.First];
  }
  return nullptr;
}

// Stage loading: the stage file into the map layers, the assets of the
// objects, chips and chip sheet of the stage, and the capsule table; and the
// sweep that frees a stage's or scene's resources.
#include "stage/stage_load.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "archive/data_file.h"
#include "boss/boss_assets.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/overlay.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "stage/stage_globals.h"
#include "stage/map.h"

// The stage file's header and layers are read straight into int32 arrays with no byte swapping, so
// the build must target a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stage files are read as little-endian ints");

int StageNumber = 0;
// Filled by LoadCapselTable, at most 20 records, and read through GetCapselRecord; entries past
// the last parsed record stay zero.
CapselRecord CapselTable[20] = {};
// Indexed by the ChipFamily constants; an entry is set to 1 only when LoadChipFamilyPicture loads
// that family's picture.
uint8_t ChipFamilyPresent[8] = {};
// Family codes in the order they were first met, ended by the first 0; AddChipFamily keeps each
// code once.
int ChipFamilyList[100] = {};
// Object groups already met while scanning the object layer, ended by the first 0. Each group's
// assets load only on its first entry here.
int ObjectGroupList[100] = {};

int ChipSheetImage = -1;
// Each of these starts at -1 and is filled through LoadGraphic. Floor3Image is only overwritten
// when the sheet has its own third floor picture.
int FloorImage = -1, FloorLeftImage = -1, FloorRightImage = -1, FloorUpImage = -1, FloorDownImage = -1,
    Floor3Image = -1;
int BlockImage = -1;
int WaterChipImage = -1, WaterBloodImage = -1;
int CloudChipImage = -1, RiverChipImage = -1, MagmaChipImage = -1, BeltChipImage = -1;
int CrystalChipImage = -1, RainChipImage = -1, RiddleChipImage = -1;
int SpecialBackground = -1;
int SpecialBackgroundWidth = 0, SpecialBackgroundHeight = 0;
// Stored by LoadSpecialBackground beside the picture's size. Sheets 10, 14 and 15 set 3.8, 6.0 and
// 5.0.
float SpecialBackgroundFactor = 0.0f;
// Filled only by sheet 5's extras. Every sprite points into the named variable of light01 or
// light02.
LightSprite LightSprites[5] = {};

// ---- named asset variables --------------------------------------------------

// The game keeps the address of a named variable for good (in tables, enemy
// and shot records), so an entry never moves and is never reused: the table
// grows by blocks that stay where they were made, one more whenever a new
// name finds the last one full. Every name the game looks up has its own
// variable however many names a long game meets.
struct NamedVariable {
  // The strdup copy made on first lookup. Lookups compare against it with strcmp, and it is never
  // freed.
  const char *Name;  // the table's own copy
  // -1 until a load fills it. Callers keep this field's address, so the entry must never move.
  int Handle;
  uint8_t Reported;  // pictures: "drawn but never loaded" written since start-up
};
// A table holding 300 names uses First for the first 256 and one calloc'd block for the other 44.
enum { NamedBlockSize = 256 };
struct NamedBlock {
  NamedVariable Entries[NamedBlockSize];
  NamedBlock *Next;
};
struct NamedTable {
  NamedBlock First;
  // Starts null in the zero-initialised static tables; NewEntry points it at First on the first
  // insertion.
  NamedBlock *Last;  // the block that takes the next name (null: First)
  // Every count of live entries is taken from here. A block holds min(Count left, 256) used
  // entries, and nothing past Count is ever read.
  int Count;         // names entered in all blocks
};
static NamedTable StagePictures;
static NamedTable StageSounds;

// Message passed to FatalExit when a name copy or a new block cannot be allocated.
static const char NamedTableOutOfMemory[] = "メモリ確保に失敗したため、アプリケーションを終了します。";

// Calls visit(entry) for every entry in the order the names came, until it
// returns true; gives that entry, or null.
template <typename Visit> static NamedVariable *FindEntry(NamedTable &table, Visit visit) {
  // Only the first Count entries are visited. With Count 300 the walk reads 256 entries from First
  // and 44 from the next block, then stops.
  int left = table.Count;
  for (NamedBlock *block = &table.First; block != nullptr && left > 0; block = block->Next) {
    int used = left < NamedBlockSize ? left : NamedBlockSize;
    for (int i = 0; i < used; i++)
      if (visit(block->Entries[i])) return &block->Entries[i];
    left -= used;
  }
  return nullptr;
}

static NamedVariable &NewEntry(NamedTable &table) {
  // The first insertion into a fresh table lands here, when Last is still null.
  if (table.Last == nullptr) table.Last = &table.First;
  int at = table.Count % NamedBlockSize;
  // The index wraps to 0 once a block is full. At Count 256 a new block is calloc'd so its Next
  // starts null, chained after the old last block and made current; at Count 0 the entry goes into
  // First instead.
  if (at == 0 && table.Count > 0) {
    auto *block = static_cast<NamedBlock *>(std::calloc(1, sizeof(NamedBlock)));
    if (block == nullptr) FatalExit(NamedTableOutOfMemory);
    table.Last->Next = block;
    table.Last = block;
  }
  table.Count++;
  // The slot is returned before it holds a name, so the caller must fill it at once. FindEntry
  // already counts it through Count.
  return table.Last->Entries[at];
}

static int *FindNamedVariable(NamedTable &table, const char *name) {
  // A linear strcmp search over every name in insertion order. Cost grows with the number of
  // distinct names, and repeated names return the same address.
  NamedVariable *found = FindEntry(table, [name](const NamedVariable &e) { return std::strcmp(e.Name, name) == 0; });
  if (found != nullptr) return &found->Handle;
  char *copy = strdup(name);
  if (copy == nullptr) FatalExit(NamedTableOutOfMemory);
  NamedVariable &entry = NewEntry(table);
  // A new name starts unloaded (handle -1) and unreported. Its address is handed out for good.
  entry = NamedVariable{copy, -1, 0};
  return &entry.Handle;
}

// The entry whose variable this is, or null: found by the block that holds
// the address, as the draws of unloaded pictures ask every frame.
static NamedVariable *EntryOfVariable(NamedTable &table, const int *variable) {
  uintptr_t at = reinterpret_cast<uintptr_t>(variable);
  int left = table.Count;
  for (NamedBlock *block = &table.First; block != nullptr && left > 0; block = block->Next) {
    int used = left < NamedBlockSize ? left : NamedBlockSize;
    uintptr_t first = reinterpret_cast<uintptr_t>(block->Entries);
    // A block matches only if the address falls inside its used entries. Pointers from other
    // tables, or past Count, match no block and give null.
    if (at >= first && at < first + used * sizeof(NamedVariable)) {
      NamedVariable &entry = block->Entries[(at - first) / sizeof(NamedVariable)];
      // Also gives null for an address inside an entry that is not exactly its Handle field, such
      // as a pointer into Name or Reported.
      return &entry.Handle == variable ? &entry : nullptr;
    }
    left -= used;
  }
  return nullptr;
}

// The last bosses' spark goes into the variable of the stage's own spark, so
// the sparks of the common shots take the boss's picture once it is loaded.
int *StagePicture(const char *name) {
  // Both names resolve to one variable, so loading either file fills the same handle that common
  // shots draw.
  if (std::strcmp(name, "effect/ruze_erec_spark.bmp") == 0) name = "effect/erec_spark.bmp";
  return FindNamedVariable(StagePictures, name);
}
int *StageSound(const char *name) { return FindNamedVariable(StageSounds, name); }

// Reverse lookup from a sound variable to its name. It gives null for any variable not made by
// StageSound.
const char *StageSoundName(const int *variable) {
  NamedVariable *entry = EntryOfVariable(StageSounds, variable);
  return entry != nullptr ? entry->Name : nullptr;
}

// A loaded handle is returned at once. Otherwise the result is always -1, and at most a one-time
// log line is written for the entry.
int DrawnPicture(const int *variable) {
  if (variable == nullptr) return -1;
  if (*variable != -1) return *variable;
  NamedVariable *entry = EntryOfVariable(StagePictures, variable);
  // Skipped when the variable is not one of the named pictures, was already reported, or is known
  // to the graphic registry. Each missing picture is therefore logged at most once until the
  // reports are reset.
  if (entry == nullptr || entry->Reported != 0 || IsGraphicRegistered(variable)) return -1;
  entry->Reported = 1;
  WriteLogFormat("data/graphic/%s: drawn but never loaded\n", entry->Name);
  return -1;
}

void ResetDrawnPictureReports() {
  // The visitor returns false on every entry, so FindEntry walks the whole table and returns null.
  FindEntry(StagePictures, [](NamedVariable &e) {
    e.Reported = 0;
    return false;
  });
}

static void LoadPictureInto(const char *name, int *variable) {
  char path[160];
  // Names are relative to data/graphic/; a path over 159 characters is cut short by snprintf.
  std::snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, variable);
}

// The file name doubles as the variable's key, so later StagePicture lookups of the same name see
// this handle.
static void LoadStagePicture(const char *name) { LoadPictureInto(name, StagePicture(name)); }

static void LoadStageSound(const char *name) {
  char path[160];
  std::snprintf(path, sizeof path, "data/sound/%s", name);
  LoadSoundEffect(path, StageSound(name));
}

static void LoadSpecialBackground(const char *name, float factor) {
  LoadPictureInto(name, &SpecialBackground);
  // Width and height are taken from the loaded handle, so they reflect the picture actually loaded
  // here.
  GetImageSize(SpecialBackground, &SpecialBackgroundWidth, &SpecialBackgroundHeight);
  SpecialBackgroundFactor = factor;
}

// A quit while a stage loads ends the program silently.
static void MessageCheck() {
  if (PumpMessages() != 0) FatalExit(nullptr);
}

// ---- object groups ----------------------------------------------------------

enum : uint8_t { SoundFlagSkull = 1, SoundFlagMecha = 2, SoundFlagG001 = 4, SoundFlagJ001 = 8 };
// Collects the shared crash and shot sounds asked for by every group met in one object-layer scan.
// ReadObjectLayer clears it before the scan and loads each flagged sound once afterwards.
static uint8_t SoundFlags = 0;

// One row per object group: up to eight pictures, unused slots null, an optional sound, and
// SoundFlags bits to add.
struct GroupAssets {
  int Group;
  const char *Pictures[8];
  const char *Sound;
  uint8_t Flags;
};

// LoadGroupAssets uses the first row whose Group matches, so row order does not matter as long as
// groups are unique. Groups 9000, 9010, 340 and 8000 are handled before the table is searched.
static const GroupAssets GroupAssetTable[] = {
    {200, {"enemy/e200.bmp"}, nullptr, 0},
    {210, {"enemy/e210.bmp", "shot/s009.bmp"}, nullptr, SoundFlagG001 | SoundFlagJ001},
    {220, {"enemy/e220.bmp"}, nullptr, 0},
    {230, {"enemy/e230.bmp"}, nullptr, 0},
    {240, {"enemy/e240.bmp", "enemy/e240_fragment.bmp", "shot/s008.bmp"}, nullptr, SoundFlagMecha},
    {250, {"enemy/e250.bmp", "enemy/e250_fragment.bmp", "shot/s005.bmp"}, nullptr, SoundFlagSkull},
    {260, {"enemy/e260.bmp", "enemy/e2600.bmp"}, nullptr, 0},
    {270, {"enemy/e270.bmp", "effect/dirt.bmp"}, nullptr, 0},
    {280, {"enemy/e280.bmp", "enemy/e2800.bmp"}, nullptr, SoundFlagSkull},
    {290, {"enemy/e290.bmp"}, nullptr, 0},
    {300, {"enemy/e300.bmp"}, nullptr, 0},
    {310, {"enemy/e310.bmp"}, nullptr, 0},
    {320, {"enemy/e320.bmp"}, nullptr, 0},
    {350, {"enemy/e350.bmp"}, nullptr, 0},
    {370, {"enemy/e370.bmp"}, nullptr, 0},
    {380, {"enemy/e380.bmp"}, nullptr, 0},
    {420, {"enemy/e420.bmp"}, nullptr, 0},
    {450, {"enemy/e450.bmp"}, nullptr, 0},
    {490, {"enemy/e490.bmp"}, nullptr, 0},
    {500, {"enemy/e500.bmp"}, nullptr, 0},
    {520, {"enemy/e520.bmp"}, nullptr, 0},
    {530, {"enemy/e530.bmp"}, nullptr, 0},
    {700, {"enemy/e700.bmp"}, nullptr, 0},
    {890, {"enemy/e890.bmp"}, nullptr, 0},
    {990, {"enemy/e990.bmp"}, nullptr, 0},
    {3100, {"enemy/e3100.bmp"}, nullptr, 0},
    {330, {"enemy/e330.bmp", "shot/s006.bmp"}, nullptr, 0},
    {360, {"enemy/e360.bmp", "enemy/e3600.bmp", "enemy/e3600_fragment.bmp"}, nullptr, 0},
    {390, {"enemy/e390.bmp", "effect/red_light.bmp"}, nullptr, SoundFlagSkull},
    {410, {"enemy/e410.bmp"}, "bubble_crash.wav", 0},
    {430, {"enemy/e430.bmp", "shot/s012.bmp"}, nullptr, SoundFlagG001},
    {440, {"enemy/e440.bmp", "shot/s011.bmp"}, nullptr, 0},
    {460, {"enemy/e460.bmp", "shot/s019.bmp"}, nullptr, 0},
    {470, {"enemy/e470.bmp"}, nullptr, SoundFlagMecha},
    {480, {"enemy/e480.bmp", "shot/s023.bmp"}, nullptr, SoundFlagSkull},
    {510, {"enemy/e510.bmp", "enemy/e5100.bmp", "mapchip/water_erec.bmp"}, nullptr, 0},
    {540, {"enemy/e540.bmp", "shot/s028.bmp"}, nullptr, 0},
    {550, {"enemy/e550.bmp", "shot/s029.bmp"}, "sha.wav", 0},
    {710, {"effect/ruze_machine_blood.bmp"}, nullptr, 0},
    {850, {}, "snow.wav", 0},
    {1000,
     {"enemy/e1000.bmp", "enemy/e1000_d.bmp", "enemy/e1000_2.bmp", "enemy/e1000_2_d.bmp", "shot/s002.bmp"},
     "shot_bis.wav",
     0},
    {1010,
     {"enemy/e1010.bmp", "enemy/e1010_d.bmp", "enemy/e1010_2.bmp", "enemy/e1010_body.bmp",
      "enemy/e1010_body_d.bmp", "enemy/e1010_head.bmp", "enemy/e1010_head_d.bmp", "shot/s002.bmp"},
     nullptr,
     0},
    {1060,
     {"enemy/e1060.bmp", "enemy/e1060_d.bmp", "enemy/e1070.bmp", "enemy/e1070_d.bmp", "shot/s024.bmp",
      "shot/s002.bmp"},
     nullptr,
     0},
    {2000,
     {"enemy/e2000_1.bmp", "enemy/e2000_2.bmp", "enemy/e2000_2_over.bmp", "enemy/e2010.bmp",
      "enemy/e2010_d.bmp", "effect/red_light.bmp", "mapchip/block_016.bmp", "mapchip/block_016_fragment.bmp"},
     "wing.wav",
     0},
    {6000, {"effect/peye_body.bmp", "effect/peye_eye.bmp", "effect/peye_white.bmp"}, nullptr, 0},
    {90000, {"enemy/e90000.bmp"}, "laser.wav", 0},
    {1900, {"mapchip/capsel.bmp"}, nullptr, 0},
};

// Maps a raw object cell to the group that owns its assets. |v| below 200 means no object, and the
// last digit is dropped first. Example: -255 truncates to -250 and becomes 250; 8123 gives 8000;
// 10345 gives 10300; 11015 gives 9010; 1950 gives 1900; 2134 stays 2130.
int ObjectGroupOf(int v) {
  if (v > -200 && v < 200) return 0;
  // Integer division truncates toward zero, so the ones digit is dropped for negative values too
  // before the sign is removed.
  int g = v / 10 * 10;
  if (g < 0) g = -g;
  if (g >= 8000 && g <= 8999) return 8000;
  if (g >= 80000 && g <= 99999) return 90000;
  // Each hundred in this range is its own group. Example: 10345 → 10340 → 10300.
  if (g >= 10300 && g <= 10999) return g / 100 * 100;
  if (g >= 11010 && g <= 11019) return 9010;
  if (g >= 11020 && g <= 11039) return 230;
  if (g >= 11000 && g <= 11099) return 11000;
  if (g >= 11100 && g <= 11599) return g / 100 * 100;
  // All these ranges share group 9000, which loads the floor set instead of table assets.
  if ((g >= 60000 && g <= 79999) || (g >= 200000 && g <= 599999) || (g >= 1300000 && g <= 1399999) ||
      (g >= 2300000 && g <= 2399999) || (g >= 3300000 && g <= 3399999))
    return 9000;
  if (g >= 900000 && g <= 999999) return 9010;
  if (g >= 1900 && g <= 1999) return 1900;
  return g;
}

// A sheet-numbered floor or block picture; mode 2 prefers the extra
// character's folder. Returns 1 when the file exists.
static int FormSheetPicture(char *name, const char *format) {
  char file[40];
  std::snprintf(file, sizeof file, format, StageMap.ChipSheetNumber);
  if (CharacterMode == 2) {
    std::snprintf(name, 100, "mapchip/%s", file);
    // Picks between the extra folder and the normal one for the same relative name.
    ResolveDataPath(name, 100, "data/extra/ex_redided/f_graphic/", "data/graphic/");
  } else {
    std::snprintf(name, 100, "data/graphic/mapchip/%s", file);
  }
  // GetDataFileSize's -1 means the file is absent; callers then fall back to a common picture.
  return GetDataFileSize(name) != -1;
}

static void LoadFloorSet() {
  static const char *const formats[5] = {"floor_%03d.bmp", "floor_%03d_left.bmp", "floor_%03d_right.bmp",
                                         "floor_%03d_up.bmp", "floor_%03d_down.bmp"};
  int *variables[5] = {&FloorImage, &FloorLeftImage, &FloorRightImage, &FloorUpImage, &FloorDownImage};
  char name[100];
  for (int i = 0; i < 5; i++) {
    // Each missing directional picture falls back to the plain floor.bmp, so all five variables
    // always get a picture.
    if (!FormSheetPicture(name, formats[i])) std::snprintf(name, sizeof name, "data/graphic/mapchip/floor.bmp");
    LoadGraphic(name, variables[i]);
  }
  // No fallback for the third floor picture: if the sheet lacks it, Floor3Image keeps whatever it
  // held before.
  if (FormSheetPicture(name, "floor_%03d_3.bmp")) LoadGraphic(name, &Floor3Image);
}

static void LoadBlockSet() {
  char name[100];
  if (!FormSheetPicture(name, "block_%03d.bmp")) std::snprintf(name, sizeof name, "data/graphic/mapchip/block.bmp");
  LoadGraphic(name, &BlockImage);
  if (StageNumber == 12) {
    LoadStagePicture("mapchip/block_012_fragment.bmp");
    LoadStageSound("block_fall.wav");
  }
  // block01.wav is loaded only for stages 5 and 14, and for stage 3 in character mode 2.
  if (StageNumber == 5 || StageNumber == 14 || (CharacterMode == 2 && StageNumber == 3)) LoadStageSound("block01.wav");
}

static void LoadGroupAssets(int group) {
  if (group == 9000) return LoadFloorSet();
  if (group == 9010) return LoadBlockSet();
  if (group == 340)
    return LoadPictureInto(StageNumber == 2 ? "enemy/e340_2.bmp" : "enemy/e340.bmp", StagePicture("enemy/e340.bmp"));
  if (group == 8000) {
    // Sheet 14 loads the b variant into the same e8000 variable. This reads ChipSheetNumber, so
    // the header must have been read first.
    LoadPictureInto(StageMap.ChipSheetNumber == 14 ? "enemy/e8000b.bmp" : "enemy/e8000.bmp",
                    StagePicture("enemy/e8000.bmp"));
    LoadStagePicture("shot/s010.bmp");
    LoadStagePicture("effect/erec_spark.bmp");
    LoadStageSound("erec.wav");
    return;
  }
  for (const GroupAssets &row : GroupAssetTable) {
    if (row.Group != group) continue;
    for (const char *picture : row.Pictures)
      if (picture != nullptr) LoadStagePicture(picture);
    if (row.Sound != nullptr) LoadStageSound(row.Sound);
    // Flags are only gathered here; the shared sounds load after the whole layer has been scanned.
    SoundFlags |= row.Flags;
    return;
  }
}

// Enters the object group of one object cell, loading its assets the first
// time the group is met.
static void NoteObjectCell(int v) {
  // Cells whose group is 0 are empty and are skipped.
  int group = ObjectGroupOf(v);
  if (group == 0) return;
  // The list ends at its first 0. When all 100 slots hold other groups, a new group is neither
  // recorded nor loaded.
  for (int i = 0; i < 100; i++) {
    if (ObjectGroupList[i] == group) return;
    if (ObjectGroupList[i] != 0) continue;
    // Lets a quit request end the program between group loads, since one group can load several
    // files.
    MessageCheck();
    ObjectGroupList[i] = group;
    LoadGroupAssets(group);
    // On stage 16 only group 12100 goes on to LoadBossAssets; other groups there load just their
    // table assets.
    if (StageNumber == 16 && group != 12100) return;
    LoadBossAssets(group, 1);
    if (group == 11300) SoundFlags |= SoundFlagJ001;
    return;
  }
}

// ---- chip families ----------------------------------------------------------

int ChipFamilyOf(int chipCode) {
  // Non-negative codes are plain chips with no family. For negative codes the ten-thousands digit
  // picks the family. Example: -93456 gives f = 9, the water family 9; -123456 gives f = 12, in
  // family 11.
  if (chipCode >= 0) return 0;
  int f = -(chipCode / 10000);
  if (f >= 1 && f <= 8) return 1;
  if (f >= 9 && f <= 10) return 9;
  if (f >= 11 && f <= 18) return 11;
  if (f >= 19 && f <= 26) return 19;
  if (f >= 27 && f <= 30) return 27;
  if (f >= 31 && f <= 38) return 31;
  if (f >= 39 && f <= 42) return 39;
  if (f >= 43 && f <= 50) return 43;
  return 0;
}

void ClearChipFamilies() {
  std::memset(ChipFamilyList, 0, sizeof ChipFamilyList);
  std::memset(ChipFamilyPresent, 0, sizeof ChipFamilyPresent);
}

void AddChipFamily(int family) {
  // Family 0 means none and is never stored. A full list ignores further families.
  if (family <= 0) return;
  for (int i = 0; i < 100; i++) {
    if (ChipFamilyList[i] == family) return;
    if (ChipFamilyList[i] == 0) {
      ChipFamilyList[i] = family;
      return;
    }
  }
}

static void LoadWaterFamily() {
  // Stages 11 and 14 use their own water sheets in the same WaterChipImage variable; stage 11 also
  // loads the blood water.
  if (StageNumber == 11) {
    LoadPictureInto("mapchip/water_blood.bmp", &WaterBloodImage);
    LoadPictureInto("mapchip/water_ruze.bmp", &WaterChipImage);
  } else if (StageNumber == 14) {
    LoadPictureInto("mapchip/water_ruze.bmp", &WaterChipImage);
  } else {
    LoadPictureInto("mapchip/water_chip.bmp", &WaterChipImage);
  }
  LoadStageSound("mizu.wav");
}

static void LoadChipFamilyPicture(int family) {
  switch (family) {
    case 1: LoadPictureInto("mapchip/clowd_chip.bmp", &CloudChipImage); ChipFamilyPresent[ChipFamilyCloud] = 1; break;
    case 9: LoadWaterFamily(); ChipFamilyPresent[ChipFamilyWater] = 1; break;
    case 11: LoadPictureInto("mapchip/river_chip.bmp", &RiverChipImage); ChipFamilyPresent[ChipFamilyRiver] = 1; break;
    case 19: LoadPictureInto("mapchip/magma_chip.bmp", &MagmaChipImage); ChipFamilyPresent[ChipFamilyMagma] = 1; break;
    case 27: LoadPictureInto("mapchip/belt_chip.bmp", &BeltChipImage); ChipFamilyPresent[ChipFamilyBelt] = 1; break;
    case 31: LoadPictureInto("mapchip/crystal_chip.bmp", &CrystalChipImage); ChipFamilyPresent[ChipFamilyCrystal] = 1; break;
    case 39: LoadPictureInto("mapchip/rain_chip.bmp", &RainChipImage); ChipFamilyPresent[ChipFamilyRain] = 1; break;
    case 43: LoadPictureInto("mapchip/riddle.bmp", &RiddleChipImage); ChipFamilyPresent[ChipFamilyRiddle] = 1; break;
    default: break;
  }
}

static void LoadChipFamilies() {
  ClearChipFamilies();
  // Only the back, front and overlay chip layers carry families. The attribute, object and event
  // layers are not scanned.
  for (int row = 0; row < StageMap.Height; row++) {
    for (int column = 0; column < StageMap.Width; column++) {
      AddChipFamily(ChipFamilyOf(StageMap.ChipLayerBack[row][column]));
      AddChipFamily(ChipFamilyOf(StageMap.ChipLayerFront[row][column]));
      AddChipFamily(ChipFamilyOf(StageMap.ChipLayerOverlay[row][column]));
    }
  }
  // Each family's picture loads once, in the order the family was first met in the map.
  for (int i = 0; i < 100 && ChipFamilyList[i] != 0; i++) LoadChipFamilyPicture(ChipFamilyList[i]);
}

// ---- chip sheet extras ------------------------------------------------------

static void SetLightSprite(int i, int drawSize, int cellSize, int column, int row, int *picture) {
  // The draw size fills both draw dimensions and the cell size both cell dimensions; column and
  // row pick the cell within the picture.
  LightSprites[i] = {drawSize, drawSize, cellSize, cellSize, column, row, picture};
}

static void LoadSheetExtras(int sheet) {
  switch (sheet) {
    case 1:
      for (const char *name : {"effect/fire.bmp", "effect/backfire.bmp", "effect/spark.bmp", "effect/spark_ice.bmp",
                               "effect/gradation01.bmp", "effect/gradation02.bmp"})
        LoadStagePicture(name);
      LoadStageSound("fire_loop.wav");
      break;
    case 2:
      LoadStagePicture("effect/snow.bmp");
      // The wind loop is loaded only when StoryMode is nonzero.
      if (StoryMode != 0) LoadStageSound("snow_wind.wav");
      break;
    case 3:
      LoadStagePicture("bg/bg230.bmp");
      LoadStageSound("fire_loop.wav");
      break;
    case 4:
      if (CharacterMode == 0) LoadStagePicture("system/item_vidir.bmp");
      break;
    case 5: {
      for (const char *name : {"effect/clowd01.bmp", "effect/light01.bmp", "effect/light02.bmp"}) LoadStagePicture(name);
      int *light01 = StagePicture("effect/light01.bmp");
      int *light02 = StagePicture("effect/light02.bmp");
      SetLightSprite(0, 128, 64, 0, 0, light01);
      SetLightSprite(1, 96, 64, 1, 0, light01);
      SetLightSprite(2, 64, 64, 0, 1, light01);
      SetLightSprite(3, 64, 64, 1, 1, light01);
      SetLightSprite(4, 256, 128, 0, 0, light02);
      break;
    }
    case 6:
      LoadStagePicture("effect/fog.bmp");
      LoadStagePicture("effect/fog_red.bmp");
      break;
    case 7:
      LoadStagePicture("effect/rain.bmp");
      LoadStagePicture("effect/thunder.bmp");
      LoadStageSound("rain_loop.wav");
      LoadStageSound("thunder.wav");
      break;
    case 8:
      for (const char *name : {"mapchip/shutter_up.bmp", "effect/high_clowd.bmp", "mapchip/block_4x4.bmp"})
        LoadStagePicture(name);
      break;
    case 9:
      for (const char *name : {"bg/bg095.bmp", "bg/bg096.bmp", "bg/bg097.bmp"}) LoadStagePicture(name);
      // Character mode 1 loads its own picture into the mario variable, so drawing code reads one
      // variable either way.
      LoadPictureInto(CharacterMode == 1 ? "system/mario_g.bmp" : "system/mario.bmp", StagePicture("system/mario.bmp"));
      LoadStagePicture("system/mario_coin.bmp");
      LoadStagePicture("system/mario_point.bmp");
      for (const char *name : {"coin.wav", "score.wav", "time_up.wav", "error.wav"}) LoadStageSound(name);
      break;
    case 10:
      LoadSpecialBackground("bg/bg412.bmp", 3.8f);
      LoadStagePicture("effect/star.bmp");
      break;
    case 13:
      for (const char *name : {"effect/clowd_triple.bmp", "effect/thunder.bmp"}) LoadStagePicture(name);
      LoadStageSound("thunder.wav");
      for (const char *name : {"effect/thunder_window.bmp", "effect/thunder_window_2.bmp", "effect/pink_light.bmp",
                               "effect/bat.bmp", "effect/hurry_block.bmp", "effect/hurry_text.bmp"})
        LoadStagePicture(name);
      LoadStageSound("hurry.wav");
      LoadStageSound("time.wav");
      LoadStagePicture("effect/bombman_window.bmp");
      LoadStagePicture("effect/bombman_number.bmp");
      break;
    case 14:
      LoadSpecialBackground("bg/bg458.bmp", 6.0f);
      // Sheet 14 loads other pictures into the bg095 and bg096 variables, so anything drawing
      // those variables shows this sheet's pictures.
      LoadPictureInto("bg/bg450b.bmp", StagePicture("bg/bg095.bmp"));
      LoadPictureInto("bg/bg450c.bmp", StagePicture("bg/bg096.bmp"));
      break;
    case 15:
      LoadSpecialBackground("bg/bg365.bmp", 5.0f);
      LoadStagePicture("mapchip/shutter_devil.bmp");
      LoadStageSound("reverse.wav");
      LoadStageSound("block_fall.wav");
      break;
    case 16:
      LoadStagePicture("effect/robot.bmp");
      break;
    default:
      break;
  }
}

// ---- the stage file ---------------------------------------------------------

// Far beyond the largest stage (a few hundred screens); keeps a corrupt
// size from asking for unbounded memory.
enum : int64_t { StageCellLimit = 4 * 1024 * 1024 };

// The layers are allocated from the header's sizes, so those must be
// positive and bounded; a file shorter than they say is read as far as it
// goes and the rest of the map stays 0.
static bool IsUsableStageSize(int width, int height) {
  // The product is computed in int64, so two large sizes cannot overflow before the limit check.
  if (width <= 0 || height <= 0) return false;
  return (int64_t)width * height <= StageCellLimit;
}

// Reads one layer row by row; cells past a short read keep the layer's 0.
static void ReadLayer(MapLayer layer, int handle) {
  // Reads Width ints into each row of the layer. A short read leaves the rest of the row and all
  // later rows as they were.
  for (int row = 0; row < StageMap.Height; row++)
    ReadDataBytes(layer[row], (size_t)StageMap.Width * sizeof(int), handle);
}

static void AllocStageLayers() {
  MapLayer *layers[9] = {&StageMap.AttributeLayer, &StageMap.ChipLayerBack,    &StageMap.ChipLayerFront,
                         &StageMap.ObjectLayer,    &StageMap.ChipLayerOverlay, &StageMap.EventLayer0,
                         &StageMap.EventLayer1,    &StageMap.EventLayer2,      &StageMap.SpawnFlagLayer};
  // Each layer gets one row and one column more than the map's size.
  for (MapLayer *layer : layers) *layer = AllocLayer(StageMap.Height + 1, StageMap.Width + 1);
  StageMap.LayersAllocated = 1;
}

static void LoadChipSheet() {
  char name[256];
  if (CharacterMode == 2) {
    std::snprintf(name, sizeof name, "mapchip/mapchip%03d.bmp", StageMap.ChipSheetNumber);
    ResolveDataPath(name, sizeof name, "data/extra/ex_redided/f_graphic/", "data/graphic/");
  } else {
    std::snprintf(name, sizeof name, "data/graphic/mapchip/mapchip%03d.bmp", StageMap.ChipSheetNumber);
  }
  LoadGraphic(name, &ChipSheetImage);
  // Transparency is keyed by the same sheet number as the chip sheet, so both must be loaded
  // together.
  LoadChipTransparency(StageMap.ChipSheetNumber);
}

static void ReadObjectLayer(int handle) {
  // The group list and sound flags start fresh for each stage, so a group met in an earlier stage
  // is loaded again here.
  std::memset(ObjectGroupList, 0, sizeof ObjectGroupList);
  SoundFlags = 0;
  // Object cells must be read before they are scanned; each group's assets load during the scan,
  // which can take a while on first entry.
  ReadLayer(StageMap.ObjectLayer, handle);
  for (int row = 0; row < StageMap.Height; row++)
    for (int column = 0; column < StageMap.Width; column++) NoteObjectCell(StageMap.ObjectLayer[row][column]);
  if (SoundFlags & SoundFlagSkull) LoadStageSound("skull_crash.wav");
  if (SoundFlags & SoundFlagMecha) LoadStageSound("mecha_crash.wav");
  if (SoundFlags & SoundFlagG001) LoadStageSound("g001.wav");
  if (SoundFlags & SoundFlagJ001) LoadStageSound("j001.wav");
}

int LoadStage() {
  char path[256];
  if (CharacterMode == 2) {
    std::snprintf(path, sizeof path, "stage%03d.dat", StageNumber);
    ResolveDataPath(path, sizeof path, "data/extra/ex_redided/f_stage/", "data/stage/");
  } else {
    std::snprintf(path, sizeof path, "data/stage/stage%03d.dat", StageNumber);
  }

  // A missing stage file, or one whose sizes cannot be allocated, leaves the
  // map as it is. Header fields past the end of the file read 0.
  int64_t fileSize = GetDataFileSize(path);
  // A size below 0 means the file is missing, and that is treated the same as a failed open.
  int handle = fileSize < 0 ? 0 : OpenDataFile(path, 0);
  if (handle == 0) {
    LogLoadFailure(path);
    return -1;
  }
  // Zero-filled so fields past a short header read 0. Only fields 0 to 5 are used: width, height,
  // start view X and Y, landing row and sheet number.
  int32_t header[10] = {};
  ReadDataBytes(header, sizeof header, handle);
  // The old map is freed only after the new size passes this check, so a bad file keeps the
  // previous stage playable.
  if (!IsUsableStageSize(header[0], header[1])) {
    CloseDataFile(handle);
    LogLoadFailure(path);
    return -1;
  }

  FreeStageLayers();
  StageMap.Width = header[0];
  StageMap.Height = header[1];
  AllocStageLayers();
  MessageCheck();
  // Start view coordinates are rounded down to 32-pixel cells; Y is then moved up one cell.
  // Example: header X 100 gives 96, header Y 100 gives 96 - 32 = 64.
  StageMap.StartViewX = header[2] / 32 * 32;
  StageMap.StartViewY = header[3] / 32 * 32 - 32;
  StageMap.LandingRow = header[4];
  StageMap.ChipSheetNumber = header[5];
  // The sheet is loaded before the layers, because the object-layer scan's floor, block and e8000
  // loads read ChipSheetNumber.
  LoadChipSheet();

  // Layers are read in the file's order: attribute, back, front, object, overlay, then three event
  // layers. SpawnFlagLayer is allocated but not read from the file.
  ReadLayer(StageMap.AttributeLayer, handle);
  MessageCheck();
  ReadLayer(StageMap.ChipLayerBack, handle);
  MessageCheck();
  ReadLayer(StageMap.ChipLayerFront, handle);
  MessageCheck();
  ReadObjectLayer(handle);
  MessageCheck();
  ReadLayer(StageMap.ChipLayerOverlay, handle);
  MessageCheck();
  ReadLayer(StageMap.EventLayer0, handle);
  MessageCheck();
  ReadLayer(StageMap.EventLayer1, handle);
  MessageCheck();
  ReadLayer(StageMap.EventLayer2, handle);
  CloseDataFile(handle);
  MessageCheck();

  // Runs after all layers are read, since the overlay layer it scans comes after the object layer
  // in the file.
  LoadChipFamilies();
  MessageCheck();
  int sheet = StageMap.ChipSheetNumber;
  LoadSheetExtras(sheet);
  if (sheet == 4 || sheet == 11 || sheet == 14 || StageNumber == 0) LoadStageSound("water.wav");
  // Overrides FloorRightImage, already set by LoadFloorSet during the object scan, on sheets 10
  // and 11.
  if (sheet == 10 || sheet == 11) LoadGraphic("data/graphic/mapchip/floor_010_right.bmp", &FloorRightImage);
  // The capsule table's result is ignored; a missing capsule file leaves every record zeroed.
  LoadCapselTable(StageNumber);
  return 0;
}

// ---- chip transparency ------------------------------------------------------

void LoadChipTransparency(int sheetNumber) {
  char path[256];
  std::snprintf(path, sizeof path, "data/graphic/mapchip/transchip%03d.dat", sheetNumber);
  int handle = OpenDataFile(path, 0);
  // No file means a zero-sized grid; the grid's old contents are left as they were.
  if (handle == 0) {
    ChipTransparencyColumns = 0;
    ChipTransparencyRows = 0;
    return;
  }
  int32_t counts[2] = {};
  ReadDataBytes(counts, sizeof counts, handle);
  int columns = counts[0] > 0 ? counts[0] : 0;
  int rows = counts[1] > 0 ? counts[1] : 0;
  ChipTransparencyColumns = columns;
  ChipTransparencyRows = rows;
  // Every cell defaults to 1 before reading, so cells the file does not cover, or that lie beyond
  // a short file, stay 1.
  for (auto &gridRow : ChipTransparencyGrid)
    for (int &cell : gridRow) cell = 1;
  // Values beyond the 100x100 grid are read past, never stored. A grid with
  // no columns holds no values, however many rows it claims.
  int32_t chunk[128];
  for (int row = 0; row < rows && columns > 0; row++) {
    for (int column = 0; column < columns;) {
      // Reads at most 128 values at a time. A 150-column row is read as 128 values then 22.
      int want = columns - column < 128 ? columns - column : 128;
      size_t got = ReadDataBytes(chunk, (size_t)want * 4, handle) / 4;
      for (size_t k = 0; k < got; k++, column++)
        if (row < 100 && column < 100) ChipTransparencyGrid[row][column] = chunk[k];
      // A short read ends the whole load, leaving the values read so far and 1 everywhere else.
      if ((int)got < want) {
        CloseDataFile(handle);
        return;
      }
    }
  }
  CloseDataFile(handle);
}

// ---- capsule table ----------------------------------------------------------

enum : int64_t { CapselTextLimit = 1 << 20 };

static const char *NextWord(const char *at, const char **end) {
  while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f') at++;
  const char *stop = at;
  while (*stop != '\0' && *stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n' && *stop != '\v' &&
         *stop != '\f')
    stop++;
  *end = stop;
  return at;
}

static void ParseCapselText(const char *text) {
  int record = 0, field = 0;
  const char *end;
  const char *word = NextWord(text, &end);
  // Only a word that is exactly "=" marks a value; the word after it is the value. Names before
  // "=" are ignored, so values fill the fields in file order.
  while (*word != '\0' && record < 20) {
    bool equals = end - word == 1 && *word == '=';
    word = NextWord(end, &end);
    // The word just read becomes the next candidate for "=", so a value word is never taken as a
    // name.
    if (!equals) continue;
    // An "=" at the very end of the text ends parsing without writing a value.
    if (*word == '\0') break;
    // strtol gives 0 for non-numeric text and reads only a leading number, so "12x" stores 12.
    int value = (int)std::strtol(word, nullptr, 10);
    int *fields[5] = {&CapselTable[record].ShiftScreensX, &CapselTable[record].ShiftScreensY,
                      &CapselTable[record].TargetCellX, &CapselTable[record].TargetCellY,
                      &CapselTable[record].CapselKind};
    *fields[field] = value;
    // Every five values complete one record, in the order ShiftScreensX, ShiftScreensY,
    // TargetCellX, TargetCellY, CapselKind. After 20 records the rest of the text is ignored.
    if (++field == 5) {
      field = 0;
      record++;
    }
    word = NextWord(end, &end);
  }
}

int LoadCapselTable(int stageNumber) {
  // Cleared before the file is opened, so a missing or short file leaves zeroed records instead of
  // the last stage's.
  std::memset(CapselTable, 0, sizeof CapselTable);
  char path[256];
  std::snprintf(path, sizeof path, "data/stage/capsel%03d.ini", stageNumber);
  int64_t size = GetDataFileSize(path);
  int handle = size < 0 ? 0 : OpenDataFile(path, 0);
  if (handle == 0) return -1;
  // Text past 1 MiB is not read.
  if (size > CapselTextLimit) size = CapselTextLimit;
  char *text = (char *)std::malloc((size_t)size + 1);
  if (text == nullptr) FatalExit("%s", "メモリ確保に失敗したため、アプリケーションを終了します。");
  size_t got = ReadDataBytes(text, (size_t)size, handle);
  // Terminated after the bytes actually read, so a short read still parses as a string.
  text[got] = '\0';
  CloseDataFile(handle);
  ParseCapselText(text);
  std::free(text);
  return 0;
}

int GetCapselRecord(int index, CapselRecord *out) {
  // Out-of-range indexes and a null out pointer fail with -1 and write nothing.
  if (index < 0 || index >= 20 || out == nullptr) return -1;
  *out = CapselTable[index];
  return 0;
}

// ---- unloading --------------------------------------------------------------

void UnloadStageResources() {
  // Called first with -1 and 0, before the registry sweep.
  LoadBossAssets(-1, 0);
  // Only the scene-scope entries are released. Sound and voice slots are checked only below
  // SOUND_REGISTRY_SIZE, while graphics go up to RegistrySize.
  for (int i = 0; i < RegistrySize; i++) {
    if (GraphicRegistry[i][SceneScope].Variable != nullptr) UnloadGraphic(GraphicRegistry[i][SceneScope].Variable);
    if (i < SOUND_REGISTRY_SIZE && SoundEffectRegistry[SceneScope][i].Variable != nullptr)
      ReleaseSoundEffect(SoundEffectRegistry[SceneScope][i].Variable);
    if (i < SOUND_REGISTRY_SIZE && VoiceRegistry[SceneScope][i].Variable != nullptr)
      ReleaseVoice(VoiceRegistry[SceneScope][i].Variable);
  }
  ResetWorkScreen();
  // The talk window's loaded flag and sound index are reset together with the scene's resources.
  TalkWindowLoaded = 0;
  TalkSoundIndex = 0;
  TalkSoundsWrapped = 0;
  ResetStageOverlays();
}

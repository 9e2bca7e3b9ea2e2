// Stage loading: the stage file of the current StageNumber into the map,
// with every asset the stage needs before its first frame (chip sheet and
// transparency, the pictures and sounds of the object groups on the map,
// boss asset sets, animated chip families, the chip sheet's extras and the
// capsule table), and the sweep that frees them again.
#pragma once
#include <cstdint>

extern int StageNumber;  // 0..17 in play (18, 19 in the ending scenes)

// One record of the capsule table, in file order.
struct CapselRecord {
  int ShiftScreensX;
  int ShiftScreensY;
  int TargetCellX;
  int TargetCellY;
  int CapselKind;
};
extern CapselRecord CapselTable[20];

// Animated chip families found in the chip layers, in this order of
// ChipFamilyPresent: cloud, water, river, magma, belt, crystal, rain, riddle.
enum ChipFamilyIndex : int {
  ChipFamilyCloud = 0, ChipFamilyWater, ChipFamilyRiver, ChipFamilyMagma,
  ChipFamilyBelt, ChipFamilyCrystal, ChipFamilyRain, ChipFamilyRiddle,
};
extern uint8_t ChipFamilyPresent[8];
extern int ChipFamilyList[100];   // distinct families met (0 = empty entry)
extern int ObjectGroupList[100];  // distinct object groups met (0 = empty entry)

// Picture variables the stage loader fills (graphic handles, -1 = none).
extern int ChipSheetImage;
extern int FloorImage, FloorLeftImage, FloorRightImage, FloorUpImage, FloorDownImage, Floor3Image;
extern int BlockImage;
extern int WaterChipImage, WaterBloodImage;
extern int CloudChipImage, RiverChipImage, MagmaChipImage, BeltChipImage;
extern int CrystalChipImage, RainChipImage, RiddleChipImage;
extern int SpecialBackground;  // the special background picture of sheets 10, 14, 15
extern int SpecialBackgroundWidth, SpecialBackgroundHeight;
extern float SpecialBackgroundFactor;

// The five light sprites of chip sheet 5.
struct LightSprite {
  int DrawWidth, DrawHeight;
  int CellWidth, CellHeight;
  int CellColumn, CellRow;
  int *Picture;  // graphic handle variable
};
extern LightSprite LightSprites[5];

// Every other picture and sound of the stage's object groups and extras
// lives in a variable named by its file, relative to "data/graphic/" for
// pictures ("enemy/e200.bmp") and "data/sound/" for sounds ("erec.wav").
// The same name always gives the same variable (created on first use,
// holding -1 until something is loaded into it, and kept at its address
// until the program ends); two names never share one, however many names a
// long game looks up. A picture that stands in
// for another on some stages, sheets or characters goes into the variable of
// the one it replaces: "enemy/e340_2.bmp" into "enemy/e340.bmp",
// "enemy/e8000b.bmp" into "enemy/e8000.bmp", "system/mario_g.bmp" into
// "system/mario.bmp", and "bg/bg450b.bmp", "bg/bg450c.bmp" into "bg/bg095.bmp",
// "bg/bg096.bmp".
int *StagePicture(const char *name);
int *StageSound(const char *name);
// The file name of a named sound variable ("rain_loop.wav"), or nullptr.
const char *StageSoundName(const int *variable);
// The handle that a drawing call takes from a picture variable. A named
// picture that no load has reached (it still holds -1 and no load ever
// registered it) is drawn from by mistake: the first such draw of each name
// since start-up writes "data/graphic/<name>: drawn but never loaded" to the
// log. A picture whose file is missing was registered by its load and stays
// the quiet load-failure line.
int DrawnPicture(const int *variable);
void ResetDrawnPictureReports();  // start-up: every name may report again

// 0 loaded; -1 when the stage file is missing or unusable (bad size, short
// file): the failure is logged and the map is left exactly as it was.
int LoadStage();
void LoadChipTransparency(int sheetNumber);
int ChipFamilyOf(int chipCode);  // 1, 9, 11, 19, 27, 31, 39, 43 or 0
void ClearChipFamilies();
void AddChipFamily(int family);
int ObjectGroupOf(int cellValue);  // the object group of a map object code, 0 for |v| < 200
int LoadCapselTable(int stageNumber);  // 0, or -1 when the file does not exist
int GetCapselRecord(int index, CapselRecord *out);  // 0, or -1 for a bad index / null
void UnloadStageResources();

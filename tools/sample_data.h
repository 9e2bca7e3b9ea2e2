// The sample data tree: a complete "data/" folder of placeholder assets made
// by our own code, so that the game can be tried, and every scene tested,
// without the game's own data.
//
// Every asset the game loads is one row of the asset table (sample_assets.cpp),
// grouped by the part of the game that loads it. Adding a part that loads new
// assets means adding its rows there in the same change:
//   - a picture: {group, "data/graphic/x/y.bmp", SamplePicture, width, height}
//   - a sprite sheet: {group, path, SampleSheet, width, height, cellWidth, cellHeight}
//   - a numbered set: the path holds one printf number ("e%03d.bmp") and the
//     row gives First and Last
//   - a sound effect or voice (short tone), a music track (Ogg Vorbis with its
//     two-line ".ini" loop file), a text file (its Text).
// Stage files ("data/stage/stage%03d.dat" with their capsule files, and the
// chip sheets' transparency files) come from SampleStage and the sheet table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/stage_writer.h"

enum SampleAssetKind {
  SamplePicture,  // one colour, a 32-pixel grid and its name
  SampleSheet,    // cells of CellWidth x CellHeight, each its own colour, black corners show through
  SampleSound,    // a short tone (sound effect), pitch from the row's place in the table
  SampleVoice,    // a longer tone with a falling pitch
  SampleMusic,    // a few seconds of Ogg Vorbis and the ".ini" loop file beside it
  SampleText,     // the row's Text as it stands
};

struct SampleAsset {
  const char *Group;  // the part of the game that loads it
  const char *Path;   // "data/..."; may hold one printf number, filled from First to Last
  int Kind;
  int Width = 0, Height = 0;          // pictures and sheets
  int CellWidth = 0, CellHeight = 0;  // sheets
  int First = 0, Last = -1;           // numbered paths; Last < First: the path as it stands
  const char *Text = nullptr;         // text files
};

// The asset table and its length.
const SampleAsset *SampleAssets(int *count);

// The stage numbers the game can enter (every one gets a stage file and a
// capsule file), and the chip sheet each stage uses.
enum : int { SampleFirstStage = 0, SampleLastStage = 19 };
int SampleStageSheet(int stageNumber);
// The small playable stage written as stage `stageNumber`: floor, platforms,
// a ladder, water, a pit, spikes, camera stops, three enemies of the object
// layer (and the objects whose groups load what they draw), items, a door
// and a boss room beyond it: the warp boss (10200, 10210) in stages 1 and 2,
// the bomb boss (10300) in stage 3, a mid-boss standing in for the others.
StageDescription SampleStage(int stageNumber);
// Its capsule table text.
std::string SampleCapselText(int stageNumber);

// Every file of the tree: its path under the target folder ("data/...") and
// its bytes, in table order.
struct SampleFile {
  std::string Path;
  std::vector<uint8_t> Bytes;
};
std::vector<SampleFile> BuildSampleFiles();

// The placeholder picture of a path (exposed for tests that look for it on
// screen): the colour of a plain picture, and the picture itself.
uint32_t SamplePictureColour(const std::string &path);
struct BmpPicture;
BmpPicture MakeSamplePicture(const SampleAsset &row, const std::string &path);

// Writes <folder>/data/ (loose files, or with archives one scrambled ".dat"
// per top folder of data/, with the game's key string). Returns 0, or -1 when
// a file cannot be written; message gets the reason.
int WriteSampleTree(const std::string &folder, bool archives, std::string *message = nullptr);

// Writes stage files, chip-transparency files and capsule tables from a
// readable description, for the tests. The attribute layer is given as rows
// of characters (legend below); every layer can also take single cells.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Attribute characters:
//   .  0 empty            #  1 solid             S  16 solid
//   X  2 death (spikes)   H  3 ladder            T  4 ladder top
//   B  5 body under a surface                     d  6 door side   D 7 door
//   8  8                  W  9 water             ~  23 water surface
//   I  20 ice             ^  21 damage           P  22 pit (objects pass)
//   |  -1 solid stop      +  100 camera stop     =  101 solid + camera stop
//   E  1009 electrified water                     e  1023 electrified surface
// Any other character is 0.
int StageAttributeOf(char c);

struct StageCell {
  int Row;
  int Column;
  int Value;
};

struct StageDescription {
  std::vector<std::string> Rows;  // the attribute layer; width = longest row
  int Width = 0;                  // 0: from the rows
  int Height = 0;                 // 0: from the rows
  int ViewX = 0, ViewY = 0;       // stored as given (the loader rounds them)
  int LandingRow = -1;
  int ChipSheet = 1;
  std::vector<StageCell> Attributes;  // applied over the rows
  std::vector<StageCell> ChipsBack, ChipsFront, ObjectCells, ChipsOverlay, Events0, Events1, Events2;
};

// The file's bytes: ten header ints, then the eight layers of Height x Width.
std::vector<uint8_t> BuildStageBytes(const StageDescription &stage);
// Writes the bytes to path, making the folders; 0 or -1.
int WriteStageFile(const std::string &path, const StageDescription &stage);
// "data/stage/stage%03d.dat" of a stage number.
std::string StageFilePath(int stageNumber);

// Transparency grid: rows of '1' / '0' characters, written with the given
// counts (which may differ from the rows, to test odd files).
int WriteTransparencyFile(const std::string &path, int columns, int rows, const std::vector<std::string> &grid);
std::string TransparencyFilePath(int sheetNumber);

// A capsule table is plain text.
int WriteCapselFile(const std::string &path, const std::string &text);
std::string CapselFilePath(int stageNumber);

// Raw little-endian ints (for truncated or impossible files).
int WriteIntsFile(const std::string &path, const std::vector<int32_t> &values);
int WriteRawStageFile(const std::string &path, const std::vector<uint8_t> &bytes);

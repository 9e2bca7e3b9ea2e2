// The stage map: its size in 32x32 cells, the respawn point, the chip sheet
// number and nine integer layers with one value per cell, plus the chip
// transparency grid of the chip sheet. Everything outside the loader reads
// and writes single cells through the accessors below, which never fail: a
// cell outside the map (or any cell while no layers exist) reads 0 and a
// write there is ignored.
//
// World pixels: cell (row, column) covers x column*32 .. column*32+31 and
// y row*32 .. row*32+31. A cell id is row * 10000 + column.
#pragma once
#include <cstdint>

// A layer is Height + 1 row pointers into one zero-filled block of
// (Height + 1) * (Width + 1) ints, indexed [row][column].
typedef int **MapLayer;

struct StageMapRecord {
  int Width;            // columns; 22 before the first stage
  int Height;           // rows; 17 before the first stage
  int StartViewX;       // respawn camera x (a multiple of 32)
  int StartViewY;       // respawn camera y (a multiple of 32, minus 32)
  int LandingRow;       // row the respawning player lands on; -1 = first ground below
  int ChipSheetNumber;  // chip sheet picture and transparency file number
  MapLayer AttributeLayer;
  MapLayer ChipLayerBack;
  MapLayer ChipLayerFront;
  MapLayer ObjectLayer;
  MapLayer ChipLayerOverlay;
  MapLayer EventLayer0;
  MapLayer EventLayer1;
  MapLayer EventLayer2;
  MapLayer SpawnFlagLayer;  // runtime only: 1 while the cell's object lives in a slot
  uint8_t LayersAllocated;  // 1 while the nine layers exist
};

extern StageMapRecord StageMap;
extern uint8_t StageAllWater;  // 1 = every cell but electrified water probes as water

// [sheet row][sheet column]: 1 the chip has see-through pixels, 0 opaque.
extern int ChipTransparencyGrid[100][100];
extern int ChipTransparencyColumns;  // 0 = no grid loaded
extern int ChipTransparencyRows;

int IsCellInMap(int row, int column);  // 0 inside, -1 outside (or no layers)

int GetAttributeCell(int row, int column);
int GetObjectCell(int row, int column);
int GetEventCell0(int row, int column);
int GetEventCell1(int row, int column);
int GetEventCell2(int row, int column);
int GetSpawnFlagCell(int row, int column);
// Chip codes; 0 outside the map or when the code lies outside the loaded
// transparency grid.
int GetChipBackCell(int row, int column);
int GetChipFrontCell(int row, int column);
int GetChipOverlayCell(int row, int column);

int SetAttributeCell(int row, int column, int value);  // 0 written, -1 outside
void SetObjectCell(int row, int column, int value);
void SetSpawnFlagCell(int row, int column, int value);

// The attribute without the camera-stop hundred for 100..107, 109, 116, 120
// and 121 (100 -> 0); every other value as stored.
int GetNormalisedAttribute(int row, int column);
// The medium at a cell: 9 water, 1009 electrified water, else the attribute.
int ProbeMedium(int row, int column, int electrifiedAsWater, int useOverlay, int surfaceAsWater);
int IsValidChipCode(int code);            // 0 valid, -1 outside the grid
// 1 when a front chip lets the back chip show through: no grid loaded, no
// chip, an animated (negative) chip, a chip beyond the 100x100 grid, or a
// grid entry of 1. Never indexes outside the grid.
int IsChipSeeThrough(int code);
int SplitCellCode(int code, int which);   // which != 0: code / 10000, else code % 10000

MapLayer AllocLayer(int rows, int columns);  // fatal when memory runs out
void FreeLayer(MapLayer layer);
void FreeStageLayers();

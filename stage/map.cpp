// The stage map's layers and their cell accessors.
#include "stage/map.h"

#include <cstdint>
#include <cstdlib>

#include "frame/overlay.h"
#include "stage/player.h"

// Before the first load: 22x17 cells, respawn view (-32, -192), landing on the first ground below,
// and no layers.
StageMapRecord StageMap = {22, 17, -32, -192, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, 0};
uint8_t StageAllWater = 0;
int ChipTransparencyGrid[100][100] = {};
int ChipTransparencyColumns = 0;
int ChipTransparencyRows = 0;

// The message FatalExit shows when a layer cannot be allocated.
static const char OutOfMemoryText[] = "メモリ確保に失敗したため、アプリケーションを終了します。";

int IsCellInMap(int row, int column) {
  if (StageMap.LayersAllocated != 1) return -1;
  if (row < 0 || row >= StageMap.Height || column < 0 || column >= StageMap.Width) return -1;
  return 0;
}

static int ReadCell(MapLayer layer, int row, int column) {
  // IsCellInMap checks both the bounds and that layers exist, before the layer is indexed.
  if (IsCellInMap(row, column) != 0) return 0;
  return layer[row][column];
}

int GetAttributeCell(int row, int column) { return ReadCell(StageMap.AttributeLayer, row, column); }
int GetObjectCell(int row, int column) { return ReadCell(StageMap.ObjectLayer, row, column); }
int GetEventCell0(int row, int column) { return ReadCell(StageMap.EventLayer0, row, column); }
int GetEventCell1(int row, int column) { return ReadCell(StageMap.EventLayer1, row, column); }
int GetEventCell2(int row, int column) { return ReadCell(StageMap.EventLayer2, row, column); }
int GetSpawnFlagCell(int row, int column) { return ReadCell(StageMap.SpawnFlagLayer, row, column); }

static int ReadChipCell(MapLayer layer, int row, int column) {
  int code = ReadCell(layer, row, column);
  // With no grid loaded every code passes. A negative code passes too: -100005 splits to -10 and
  // -5, both below any positive count.
  if (IsValidChipCode(code) != 0) return 0;
  return code;
}

int GetChipBackCell(int row, int column) { return ReadChipCell(StageMap.ChipLayerBack, row, column); }
int GetChipFrontCell(int row, int column) { return ReadChipCell(StageMap.ChipLayerFront, row, column); }
int GetChipOverlayCell(int row, int column) { return ReadChipCell(StageMap.ChipLayerOverlay, row, column); }

int SetAttributeCell(int row, int column, int value) {
  if (IsCellInMap(row, column) != 0) return -1;
  StageMap.AttributeLayer[row][column] = value;
  return 0;
}

void SetObjectCell(int row, int column, int value) {
  if (IsCellInMap(row, column) != 0) return;
  StageMap.ObjectLayer[row][column] = value;
}

void SetSpawnFlagCell(int row, int column, int value) {
  if (IsCellInMap(row, column) != 0) return;
  StageMap.SpawnFlagLayer[row][column] = value;
}

int GetNormalisedAttribute(int row, int column) {
  int v = GetAttributeCell(row, column);
  // 104 reads 4 and 100 reads 0. 108 and 1004 stay as stored.
  if (v == 100) return 0;
  if ((v >= 101 && v <= 107) || v == 109 || v == 116 || v == 120 || v == 121) return v - 100;
  return v;
}

static int IsLadderKind(int v) { return v == 3 || v == 4 || v == 1003 || v == 1004; }

int ProbeMedium(int row, int column, int electrifiedAsWater, int useOverlay, int surfaceAsWater) {
  // Integer division sends the overlay codes -100000 .. -109999 to -10, which reads as water.
  // Every other overlay code reads 0.
  if (useOverlay == 1) return GetChipOverlayCell(row, column) / 10000 == -10 ? 9 : 0;

  // Rows above or below the view answer for the nearest visible row.
  if (row * 32 + Camera.Y <= 0) row = -(Camera.Y / 32);
  // With Camera.Y -64, rows up to 2 read row 2 and rows from 18 read row 16.
  if (row * 32 + Camera.Y > 480) row = (480 - Camera.Y) / 32 - 1;

  int v = GetAttributeCell(row, column);
  // 5 and 105 take the medium of the cell above.
  if (v == 5 || v == 105) v = GetAttributeCell(row - 1, column);

  // A ladder in water takes the medium of its neighbours.
  if (v < 1000) {
    // A ladder reads its left neighbour, or its right one when the left is a ladder too.
    if (v == 3 || v == 4) {
      v = GetAttributeCell(row, column - 1);
      if (IsLadderKind(v)) v = GetAttributeCell(row, column + 1);
    }
    if (v == 109) v = 9;
  } else {
    if (v == 1003 || v == 1004) {
      v = GetAttributeCell(row, column - 1);
      if (IsLadderKind(v)) v = GetAttributeCell(row, column + 1);
    }
    if (v == 1109) v = 1009;
  }

  // Surface cells count as water only when surfaceAsWater is 1. 1023 and 1123 count as electrified
  // water.
  if (v == 23 || v == 123) v = surfaceAsWater == 1 ? 9 : 0;
  else if (v == 1023 || v == 1123) v = surfaceAsWater == 1 ? 1009 : 0;

  // All-water turns everything but 1009 into 9. electrifiedAsWater then folds 1009 into 9 as well.
  if (StageAllWater == 1 && v != 1009) v = 9;
  if (electrifiedAsWater == 1 && v == 1009) v = 9;
  return v;
}

int IsValidChipCode(int code) {
  if (ChipTransparencyColumns <= 0) return 0;
  if (code / 10000 < ChipTransparencyRows && code % 10000 < ChipTransparencyColumns) return 0;
  return -1;
}

int IsChipSeeThrough(int code) {
  // code > 0 keeps both indices non-negative, and the 100 check keeps them inside the array.
  if (ChipTransparencyColumns <= 0 || code <= 0) return 1;
  int row = code / 10000;
  int column = code % 10000;
  if (row >= 100 || column >= 100) return 1;
  return ChipTransparencyGrid[row][column] == 1 ? 1 : 0;
}

// 30012 gives 3 with which 1, and 12 with which 0.
int SplitCellCode(int code, int which) { return which != 0 ? code / 10000 : code % 10000; }

MapLayer AllocLayer(int rows, int columns) {
  if (rows < 0 || columns < 0) FatalExit("%s", OutOfMemoryText);
  uint64_t cells = (uint64_t)rows * (uint64_t)columns;
  // Byte counts beyond 32 bits exit the same way as a failed allocation.
  if (cells * sizeof(int) > UINT32_MAX || (uint64_t)rows * sizeof(int *) > UINT32_MAX)
    FatalExit("%s", OutOfMemoryText);
  // At least one row pointer and one int are always allocated. So layer[0] exists even for 0 rows,
  // and FreeLayer frees the block through it.
  MapLayer layer = (MapLayer)std::malloc((size_t)(rows > 0 ? rows : 1) * sizeof(int *));
  int *block = (int *)std::calloc((size_t)(cells > 0 ? cells : 1), sizeof(int));
  if (layer == nullptr || block == nullptr) FatalExit("%s", OutOfMemoryText);
  for (int i = 0; i < rows; i++) layer[i] = block + (size_t)i * (size_t)columns;
  if (rows == 0) layer[0] = block;
  return layer;
}

void FreeLayer(MapLayer layer) {
  if (layer == nullptr) return;
  std::free(layer[0]);
  std::free(layer);
}

void FreeStageLayers() {
  if (StageMap.LayersAllocated != 1) return;
  MapLayer *layers[9] = {&StageMap.AttributeLayer, &StageMap.ChipLayerBack,    &StageMap.ChipLayerFront,
                         &StageMap.ObjectLayer,    &StageMap.ChipLayerOverlay, &StageMap.EventLayer0,
                         &StageMap.EventLayer1,    &StageMap.EventLayer2,      &StageMap.SpawnFlagLayer};
  // Every pointer becomes null and the flag is cleared. Accessors then read 0, and a second call
  // returns at once.
  for (MapLayer *layer : layers) {
    FreeLayer(*layer);
    *layer = nullptr;
  }
  StageMap.LayersAllocated = 0;
}

// The castle maps: their points, their path lists and BuildCastleMap.
#include "scene/castle_map_scene.h"

MapPoint MapPoints[5];
int MapPathGrid[MapGridRows][MapGridColumns];
MapPathEntry MapPathList1[MapPathLength], MapPathList2[MapPathLength];
// Cursor 0 draws list 1 and cursor 1 draws list 2; both hold grid cells and may sit outside the
// grid.
int MapCursorColumn[2] = {0, 0}, MapCursorRow[2] = {0, 0};

void SetMapPoint(int index, int kind, int column, int row) {
  MapPoint &p = MapPoints[index];
  p.Kind = kind;
  // Grid cell to screen centre: column 0, row 14 gives (56, 348).
  p.X = 16 * column + 56;
  p.Y = 16 * row + 124;
  p.Width = 64;
  p.Height = 64;
  p.Frame = 0;
  p.BlinkCounter = 0;
  p.State = 1;
}

void SetPathMove(int index, int direction, int piece) { MapPathList1[index] = {direction, piece}; }
void SetPathMove2(int index, int direction, int piece) { MapPathList2[index] = {direction, piece}; }

static void StepCursor(int cursor, int direction, int piece) {
  int &c = MapCursorColumn[cursor], &r = MapCursorRow[cursor];
  if (direction == 0) c--;
  else if (direction == 1) c++;
  else if (direction == 2) r--;
  else if (direction == 3) r++;
  // The cursor moves even when it leaves the grid; only the write is skipped there.
  if (piece == -1 || r < 0 || r >= MapGridRows || c < 0 || c >= MapGridColumns) return;
  MapPathGrid[r][c] = piece;
}

void StepMapPath(int direction, int piece) { StepCursor(0, direction, piece); }
void StepMapPath2(int direction, int piece) { StepCursor(1, direction, piece); }

// ---- the tables, as runs of entries ---------------------------------------------------------

enum : int { L = 0, R = 1, U = 2, D = 3, End = -1 };

// Entries First to Last, both inclusive, all get the same direction and piece.
struct PathRun {
  int First, Last, Direction, Piece;
};

// End entries at 13, 31, 49 and 81 split this list into four segments.
static const PathRun FirstCastleList1[] = {
    {0, 3, R, 0},   {4, 4, R, 5},   {5, 7, U, 1},   {8, 8, U, 2},   {9, 9, R, 5},   {10, 11, U, 1},
    {12, 12, U, 2}, {13, 13, R, End}, {14, 14, R, 0}, {15, 15, R, 3}, {16, 18, D, 1}, {19, 19, D, 4},
    {20, 20, R, 0}, {21, 21, R, 5}, {22, 24, U, 1}, {25, 25, U, 2}, {26, 28, R, 0}, {29, 29, R, 3},
    {30, 30, D, 1}, {31, 31, D, End}, {32, 32, R, 0}, {33, 33, R, 5}, {34, 41, U, 1}, {42, 42, U, 2},
    {43, 48, R, 0}, {49, 49, R, End}, {50, 57, D, 1}, {58, 58, D, 4}, {59, 59, R, 6}, {60, 61, U, 1},
    {62, 62, U, 2}, {63, 64, R, 0}, {65, 65, R, 3}, {66, 70, D, 1}, {71, 71, D, 7}, {72, 72, R, 5},
    {73, 80, U, 1}, {81, 81, U, End},
};

// Only entries 60-70, inside the fourth segment, carry a second line; all others stay {-1,-1}.
static const PathRun FirstCastleList2[] = {
    {60, 62, D, 1}, {63, 63, D, 4}, {64, 64, R, 5}, {65, 66, U, 1},
    {67, 67, U, 2}, {68, 68, R, 3}, {69, 69, D, 1}, {70, 70, D, 4},
};

// End entries at 22, 45, 55 and 73 make four segments.
static const PathRun SecondCastleList1[] = {
    {0, 1, U, 1},   {2, 2, U, 2},   {3, 4, R, 0},   {5, 5, R, 3},   {6, 10, D, 1},  {11, 11, D, 4},
    {12, 13, R, 0}, {14, 14, R, 5}, {15, 16, U, 1}, {17, 17, U, 2}, {18, 21, R, 0}, {22, 22, R, End},
    {23, 23, R, 5}, {24, 24, U, 2}, {25, 25, R, 0}, {26, 26, R, 3}, {27, 27, D, 4}, {28, 29, R, 0},
    {30, 30, R, 5}, {31, 32, U, 1}, {33, 33, U, 2}, {34, 34, R, 5}, {35, 38, U, 1}, {39, 39, U, 2},
    {40, 44, R, 0}, {45, 45, R, End}, {46, 49, D, 1}, {50, 50, D, 4}, {51, 51, R, 0}, {52, 52, R, 3},
    {53, 54, D, 1}, {55, 55, D, End}, {56, 56, R, 0}, {57, 57, R, 5}, {58, 70, U, 1}, {71, 71, U, 2},
    {72, 72, R, 0}, {73, 73, R, End},
};

template <int N>
static void FillList(const PathRun (&runs)[N], void (*set)(int, int, int)) {
  for (const PathRun &run : runs) {
    for (int i = run.First; i <= run.Last; i++) set(i, run.Direction, run.Piece);
  }
}

// Only Kind marks a point as unused; SetMapPoint sets every field of the points it uses.
static void ClearCastleMap() {
  for (auto &row : MapPathGrid) {
    for (int &cell : row) cell = -1;
  }
  for (int i = 0; i < MapPathLength; i++) {
    MapPathList1[i] = {-1, -1};
    MapPathList2[i] = {-1, -1};
  }
  for (MapPoint &p : MapPoints) p.Kind = -1;
}

// Stages below 14 use the first castle's five points and both lists. Later stages use four points,
// a fifth only on stage 17, and list 1 alone.
static void FillCastle(int stage) {
  if (stage < 14) {
    SetMapPoint(0, 0, 0, 14);
    SetMapPoint(1, 0, 7, 7);
    SetMapPoint(2, 0, 15, 9);
    SetMapPoint(3, 0, 24, 0);
    SetMapPoint(4, 1, 29, 3);
    FillList(FirstCastleList1, SetPathMove);
    FillList(FirstCastleList2, SetPathMove2);
    return;
  }
  SetMapPoint(0, 0, 2, 14);
  SetMapPoint(1, 0, 13, 14);
  SetMapPoint(2, 0, 26, 6);
  SetMapPoint(3, 1, 28, 14);
  if (stage == 17) SetMapPoint(4, 1, 32, 0);
  FillList(SecondCastleList1, SetPathMove);
}

// Replays the travelled segments; every segment's ending entry is applied
// once, as a move.
static void DrawTravelledPath(int segments) {
  // Stops just past the last replayed End entry, so StepPath carries on with the next segment.
  // Unlike StepPath, this applies the End entry's direction.
  MapPathIndex = 0;
  for (int k = 0; k < segments; k++) {
    while (MapPathIndex < MapPathLength && MapPathList1[MapPathIndex].Piece != -1) {
      StepMapPath(MapPathList1[MapPathIndex].Direction, MapPathList1[MapPathIndex].Piece);
      MapPathIndex++;
    }
    if (MapPathIndex < MapPathLength) {
      StepMapPath(MapPathList1[MapPathIndex].Direction, -1);
      MapPathIndex++;
    }
  }
}

void BuildCastleMap(int stage) {
  ClearCastleMap();
  FillCastle(stage);
  // Cursor 0 starts on the cell of point 0: (56, 348) gives column 3, row 21.
  MapCursorColumn[0] = MapPoints[0].X / 16;
  MapCursorRow[0] = MapPoints[0].Y / 16;
  // The segment count is the stage's place in its group of four counted from 10. Stages 10 and 14
  // give 0, and 13 and 17 give 3. The added 4 keeps the result non-negative below 10.
  int n = ((stage - 10) % 4 + 4) % 4;
  // Point n+1, the one after the n travelled segments, blinks, and so does point 4; when a point's
  // Kind is -1, blinking and drawing skip it.
  MapPoints[n + 1].State = 2;
  MapPoints[4].State = 2;
  if (stage >= 14 && stage <= 16) MapPoints[3].State = 2;
  DrawTravelledPath(n);
  // Cursor 1 starts where the replay left cursor 0.
  MapCursorColumn[1] = MapCursorColumn[0];
  MapCursorRow[1] = MapCursorRow[0];
}

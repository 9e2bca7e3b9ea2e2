// The castle map (scene 15) with its points and the path drawn step by step,
// and the map cut-scene (scene 19) between the two castles.
#pragma once
#include <cstdint>

struct MapPoint {
  int Kind;          // row of the point sheet, -1 = no point
  int X, Y;          // screen centre
  int Width, Height;
  int Frame;         // column of the point sheet
  int BlinkCounter;
  int State;         // 1 shown, 2 shown and blinking
};

struct MapPathEntry {
  int Direction;     // 0 left, 1 right, 2 up, 3 down, -1 none
  int Piece;         // line piece, -1 none (in list 1: the end of a segment)
};

enum : int { MapGridRows = 30, MapGridColumns = 40, MapPathLength = 90 };

extern MapPoint MapPoints[5];
extern int MapPathGrid[MapGridRows][MapGridColumns];  // -1 empty, else a line piece
extern MapPathEntry MapPathList1[MapPathLength], MapPathList2[MapPathLength];
extern int MapCursorColumn[2], MapCursorRow[2];
extern int MapPathIndex, MapCounter, MapWalkStart, MapPathTick, MapEndCounter;
extern uint8_t MapWalking, MapPathDone;
extern float MapFade;

void SetMapPoint(int index, int kind, int column, int row);
void SetPathMove(int index, int direction, int piece);
void SetPathMove2(int index, int direction, int piece);
// Moves a cursor one cell; a piece other than -1 is written into the cell it
// reached (nothing outside the grid).
void StepMapPath(int direction, int piece);
void StepMapPath2(int direction, int piece);
// The points and path of the stage's castle, the travelled part drawn.
void BuildCastleMap(int stage);

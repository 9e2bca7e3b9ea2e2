// The parts boss (11500): an eye inside a figure of 42 blocks (11510-11573)
// that takes itself apart and rebuilds on the other side of the room, and
// the shutter wall (11590) that closes the room behind the player.
#pragma once

// The three bob waves of the whole figure (one such boss at a time); the
// body stores them truncated in its HistoryY[0], HistoryX[1], HistoryY[1].
extern double PartsBobWave1, PartsBobWave2, PartsBobWave3;

// The grid cell whose piece cell k (0..63) shows: k itself, or the cell of
// the figure turned upside down while the player's gravity is reversed.
int PartsDisplayCell(int k);
// The departure order of a cell (1..21 in each half, -1 for an empty cell).
int PartsDepartureOrder(int cell);
// Frames a part waits after the rebuild order before it leaves:
// 15 × (h + 2t − 2) with h the half and t the order of the display cell.
int PartsDepartureDelay(int cell);
// 1 when the figure uses grid cell k.
int IsPartsFigureCell(int k);

// (UpdatePartsBoss, the family function: enemy/enemy_dispatch.h.)

// The opening (scene 22) and the prologue (scene 4), and the strip drawer
// the opening draws its bridge and room with.
#pragma once

// Draws a picture that repeats every width pixels, moved by offset / factor
// (factor 0 counts as 1), source rows sourceY..480, at (dx, dy). A width of
// 0 or less draws nothing.
void DrawScrollingStrip(int graphic, int offset, int sourceY, float factor, int width, int transparent, int dx,
                        int dy);

// The shake offsets of the opening's last frame.
extern int OpeningShakeX, OpeningShakeY;

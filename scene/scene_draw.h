// Drawing helpers that the menu scenes share.
#pragma once

// The whole picture with its top-left corner at x, y.
int DrawPictureAt(int x, int y, int image, int transparent);
// The fade picture stretched over the whole screen, alpha-blended; blending
// is reset afterwards.
void DrawFadeOverlay(float alpha);

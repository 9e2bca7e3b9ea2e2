/*
 * Draws a whole image with its top-left corner at a point, taking the size from the image itself,
 * and blends the fade picture stretched over the 640 x 480 screen.
 */
#include "scene/scene_draw.h"

#include "frame/draw.h"
#include "frame/registry.h"
#include "platform/graphics.h"

int DrawPictureAt(int x, int y, int image, int transparent) {
  int width = 0, height = 0;
  if (GetImageSize(image, &width, &height) != 0) return -1;
  return DrawGraphicRect(x, y, image, 0, 0, width, height, transparent, 0, 0);
}

void DrawFadeOverlay(float alpha) {
  SetBlend(1, alpha);
  DrawGraphicFlipped(0, 0, GfxFade, 640, 480, 0, 0, 0);
  ResetBlend();
}

// Presenting the back buffer, screen captures into pictures and screenshots.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/draw_internal.h"
#include "platform/graphics.h"
#include "platform/present.h"

// Hands the back buffer to the presenter, copies a rectangle of the current draw target into a
// picture, and writes a rectangle to a file as a 24-bit BMP. Both rectangle paths clip to the
// whole target through ClipToTarget, not to its clip rectangle.
int PresentBackBuffer() { return PresentFramePixels(GetBackBufferPixels(), -1); }

// The rectangle clipped to the current target (not to its clip rectangle).
static bool ClipToTarget(const DrawTarget &t, int *x1, int *y1, int *x2, int *y2) {
  *x1 = std::max(*x1, 0), *y1 = std::max(*y1, 0);
  *x2 = std::min(*x2, t.Width), *y2 = std::min(*y2, t.Height);
  return *x2 > *x1 && *y2 > *y1;
}

int CaptureScreenRectToImage(int x1, int y1, int x2, int y2, int image, int /*flag*/) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  int w = x2 - x1, h = y2 - y1;
  // The picture must fit the whole unclipped rectangle; parts outside the target are not copied
  // and keep their old pixels.
  if (w <= 0 || h <= 0 || pic->Width < w || pic->Height < h) return -1;
  DrawTarget t;
  GetDrawTarget(&t);
  if (t.Pixels == pic->Pixels.data()) return -1;   // a picture cannot capture itself
  // Runs made from the old pixels would be stale after the copy, so they are barred first.
  BarPixelRuns(pic);
  int cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
  if (!ClipToTarget(t, &cx1, &cy1, &cx2, &cy2)) return 0;
  // Offsets stay relative to the unclipped corner: x1 = -5 gives cx1 = 0, copied to picture column
  // 5.
  for (int y = cy1; y < cy2; ++y)
    std::memcpy(pic->Pixels.data() + (size_t)(y - y1) * pic->Width + (cx1 - x1), t.Pixels + (size_t)y * t.Pitch + cx1,
                sizeof(uint32_t) * (size_t)(cx2 - cx1));
  return 0;
}

int SaveScreenRectAsBmp(int x1, int y1, int x2, int y2, const char *path, int /*format*/, int /*quality*/,
                        int /*flag*/, int /*param*/) {
  if (!path) return -1;
  DrawTarget t;
  GetDrawTarget(&t);
  if (!ClipToTarget(t, &x1, &y1, &x2, &y2)) return -1;
  std::vector<uint8_t> bytes = EncodeBmp24(t.Pixels + (size_t)y1 * t.Pitch + x1, t.Pitch, x2 - x1, y2 - y1);
  FILE *f = std::fopen(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // A failing close also fails the save, since buffered bytes may only be written then.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : -1;
}

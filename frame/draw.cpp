// Drawing wrappers over the platform's drawing: the game's argument
// conventions, and nothing drawn on skipped frames.
#include "frame/draw.h"

#include <cmath>

#include "frame/pacing.h"
#include "platform/graphics.h"

// A frame counts as suppressed when DrawSkipFlag is positive or FastForwardFlag is nonzero.
int IsDrawSuppressed() { return DrawSkipFlag > 0 || FastForwardFlag != 0; }

// Maps 0..1 onto a byte by truncation: 0.5 gives 127, because 127.5 is cut down.
static int ToByte(float fraction) { return (int)(fraction * 255.0f); }

int FillScreen(int r, int g, int b) {
  if (IsDrawSuppressed()) return 0;
  // The fill covers the whole 640 by 480 screen.
  return FillOrFrameRect(0, 0, 640, 480, MakeColorValue(r, g, b), 1);
}

int CaptureScreen(int image, int x1, int y1, int x2, int y2) {
  return CaptureScreenRectToImage(x1, y1, x2, y2, image, 1);
}

int SetBlend(int mode, float alpha) {
  if (IsDrawSuppressed()) return 0;
  // BlendKeep leaves the current blend state as it is.
  if (mode == BlendKeep) return 0;
  return SetBlendState(mode, ToByte(alpha));
}

int SetBlendRaw(int mode, int param) {
  if (IsDrawSuppressed()) return 0;
  return SetBlendState(mode, param);
}

int ResetBlend() {
  if (IsDrawSuppressed()) return 0;
  return SetBlendState(0, 255);
}

int SetBrightness(float r, float g, float b) {
  // The brightness setters return -1 on a suppressed frame, while the other wrappers return 0.
  if (IsDrawSuppressed()) return -1;
  return SetTintColor(ToByte(r), ToByte(g), ToByte(b));
}

int SetGreyBrightness(float level) {
  if (IsDrawSuppressed()) return -1;
  int v = ToByte(level);
  return SetTintColor(v, v, v);
}

int ResetBrightness() {
  if (IsDrawSuppressed()) return -1;
  return SetTintColor(255, 255, 255);
}

// Filtering is on only for mode 2; any other mode turns it off.
int SetDrawFilter(int mode) { return SetImageFiltering(mode == 2 ? 1 : 0); }

int ClearScreen() { return EraseRenderTarget(); }

int PresentScreen() { return PresentBackBuffer(); }

int DrawGraphicRect(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int transparent, int mirror,
                    int verticalFlip) {
  if (IsDrawSuppressed()) return 0;
  // A vertical flip goes through the stretched path, with the source size as the destination size
  // and mirror as the horizontal flip. Otherwise the corner rectangle becomes an origin and a
  // size.
  if (verticalFlip == 1) {
    return DrawGraphicRectFlipped(x, y, image, sx1, sy1, sx2, sy2, sx2 - sx1, sy2 - sy1, transparent, mirror, 1,
                                  0);
  }
  return DrawImagePart(x, y, sx1, sy1, sx2 - sx1, sy2 - sy1, image, transparent, mirror);
}

int DrawGraphicRectRotated(int x, int y, float angle, int image, int sx1, int sy1, int sx2, int sy2,
                           int transparent, int mirror) {
  if (IsDrawSuppressed()) return 0;
  return DrawImagePartRotoZoom(x, y, sx1, sy1, sx2 - sx1, sy2 - sy1, 1.0, angle, image, transparent, mirror);
}

int DrawGraphicRotated(int x, int y, float angle, int image, int transparent, int mirror) {
  if (IsDrawSuppressed()) return 0;
  return DrawImageRotoZoom(x, y, 1.0, angle, image, transparent, mirror);
}

int DrawGraphicRectScaled(int x, int y, float angle, int image, int sx1, int sy1, int sx2, int sy2,
                          int targetWidth, int, int transparent, int mirror) {
  if (IsDrawSuppressed()) return 0;
  // The scale comes from the widths alone and is applied to both axes: a 32-pixel-wide source with
  // targetWidth 64 is drawn at 2.0.
  double scale = (double)targetWidth / (double)(sx2 - sx1);
  return DrawImagePartRotoZoom(x, y, sx1, sy1, sx2 - sx1, sy2 - sy1, scale, angle, image, transparent, mirror);
}

int DrawGraphicRectFlipped(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int w, int h,
                           int transparent, int horizontalFlip, int verticalFlip, int widen) {
  if (IsDrawSuppressed()) return 0;
  // Flipping swaps the destination corners: with x 100 and w 32, a horizontal flip draws from 132
  // back to 100.
  int x1 = horizontalFlip ? x + w : x;
  int x2 = horizontalFlip ? x : x + w;
  int y1 = verticalFlip ? y + h : y;
  int y2 = verticalFlip ? y : y + h;
  // widen enlarges the sampled source rectangle by that many pixels in each direction.
  return DrawImagePartStretched(x1, y1, x2, y2, sx1, sy1, sx2 - sx1 + widen, sy2 - sy1 + widen, image,
                                transparent);
}

int DrawGraphicFlipped(int x, int y, int image, int w, int h, int transparent, int horizontalFlip,
                       int verticalFlip) {
  if (IsDrawSuppressed()) return 0;
  int x1 = horizontalFlip ? x + w : x;
  int x2 = horizontalFlip ? x : x + w;
  int y1 = verticalFlip ? y + h : y;
  int y2 = verticalFlip ? y : y + h;
  return DrawImageStretched(x1, y1, x2, y2, image, transparent);
}

// One fixed buffer for every tilted quad.
static PolygonVertex TiltedQuadVertices[6];
static ViewMatrix TiltedQuadMatrix;

// Positions are truncated toward zero to whole pixels; z, u and v are kept exactly.
static void SetQuadVertex(int index, float x, float y, float z, float u, float v) {
  PolygonVertex &vertex = TiltedQuadVertices[index];
  vertex.x = (float)(int)x;
  vertex.y = (float)(int)y;
  vertex.z = z;
  vertex.u = u;
  vertex.v = v;
}

int DrawTiltedQuad(int x, int y, int image, float alpha, int width, int height, float tiltA, float tiltB,
                   float textureAngle, float angle) {
  if (IsDrawSuppressed()) return 0;
  int hw = width / 2;
  int hh = height / 2;
  // Each tilt shrinks its corner pair and pushes it in depth: tiltA 0.25 scales corners 0 and 3 by
  // 0.75, at z 75 and -75.
  float sA = 1.0f - std::fabs(tiltA);
  float sB = 1.0f - std::fabs(tiltB);
  SetQuadVertex(0, -hw * sA, hh * sA, tiltA * 300.0f, 0.0f, 0.0f);
  SetQuadVertex(1, hw * sB, hh * sB, tiltB * 300.0f, 1.0f, 0.0f);
  SetQuadVertex(2, -hw * sB, -hh * sB, -tiltB * 300.0f, 0.0f, 1.0f);
  SetQuadVertex(3, hw * sA, -hh * sA, -tiltA * 300.0f, 1.0f, 1.0f);
  // The second triangle, made of vertices 3, 2 and 1, reuses the already truncated corners 2 and
  // 1.
  TiltedQuadVertices[4] = TiltedQuadVertices[2];
  TiltedQuadVertices[5] = TiltedQuadVertices[1];
  // The texture coordinates turn about the centre of the picture, (0.5, 0.5).
  if (textureAngle != 0.0f) {
    float s = std::sin(textureAngle);
    float c = std::cos(textureAngle);
    for (PolygonVertex &v : TiltedQuadVertices) {
      float u = v.u - 0.5f;
      float w = v.v - 0.5f;
      v.u = c * u - s * w + 0.5f;
      v.v = s * u + c * w + 0.5f;
    }
  }
  // The rotation runs after truncation, so rotated positions need not be whole pixels.
  if (angle != 0.0f) {
    float s = std::sin(angle);
    float c = std::cos(angle);
    for (PolygonVertex &v : TiltedQuadVertices) {
      float px = v.x;
      float py = v.y;
      v.x = c * px - s * py;
      v.y = s * px + c * py;
    }
  }
  unsigned char alphaByte = (unsigned char)ToByte(alpha);
  for (PolygonVertex &v : TiltedQuadVertices) {
    // The quad is built around (0, 0), so it is first moved to the screen centre before the
    // viewport matrix places it at x, y.
    v.x += 320.0f;
    v.y += 240.0f;
    v.r = v.g = v.b = 255;
    v.a = alphaByte;
  }
  BuildViewportMatrix(&TiltedQuadMatrix, (float)x, (float)y, 640.0f, 480.0f);
  SetPolygonTransform(&TiltedQuadMatrix);
  return DrawTexturedTriangles(TiltedQuadVertices, 2, image, 1);
}

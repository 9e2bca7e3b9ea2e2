// Platform layer: pictures, the 640x480 software frame buffer, drawing and
// text. Pictures are 32-bit pixel buffers behind integer handles; a handle is
// never 0 or a small integer, -1 is failure and every call with -1 quietly
// does nothing. Black (0,0,0) is the transparent colour.
#pragma once
#include <cstdint>

// ---- pictures -----------------------------------------------------------
int LoadImageFile(const char *path, int flags);   // BMP/PNG/JPEG through the data-file stream table
int LoadImageFromMemory(const void *bytes, int size);
int CreateOffscreenImage(int width, int height, int alphaFlag);
int DeleteImage(int image, int flags);
int GetImageSize(int image, int *width, int *height);
// Replaces the pixels of an existing picture with a decoded picture file held in memory.
int ReplaceImageFromMemory(const void *bytes, int size, int image, const void *alphaBytes, int alphaSize,
                           int flag1, int flag2);
int ReloadAllFileImages();              // reloads every picture that came from a file
int SetImageFiltering(int bilinear);    // scaled, rotated and triangle draws

// ---- render target, clip, present ---------------------------------------
enum { BACK_BUFFER = -2 };
int SelectRenderTarget(int image);       // BACK_BUFFER or an off-screen picture
int SetClipRect(int x1, int y1, int x2, int y2);
int EraseRenderTarget();                 // clears to black
int PresentBackBuffer();                 // shows the back buffer (it keeps its contents)
uint32_t *GetBackBufferPixels();         // 640x480, 0x00RRGGBB, for captures and tests
uint32_t *GetImagePixels(int image, int *width, int *height);  // tests and effects

// ---- blend state --------------------------------------------------------
// Modes: 0 copy, 1 alpha, 2 additive, 3 subtractive, 9 inverted destination.
int SetBlendState(int mode, int param);
int SetTintColor(int r, int g, int b);
uint32_t MakeColorValue(int r, int g, int b);

// ---- drawing ------------------------------------------------------------
int DrawImage(int x, int y, int image, int transparent);
int DrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int mirror);
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int DrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                           int transparent);
// (cx, cy) is where the centre of the source rectangle lands; positive angles turn clockwise.
int DrawImageRotoZoom(int cx, int cy, double scale, double angle, int image, int transparent, int mirror);
int DrawImagePartRotoZoom(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                          int transparent, int mirror);
int FillOrFrameRect(int x1, int y1, int x2, int y2, uint32_t color, int fill);
int DrawLineSegment(int x1, int y1, int x2, int y2, uint32_t color);
int DrawPixel(int x, int y, uint32_t color);

// Textured triangles in a 3-D space whose z = 0 plane maps one unit to one
// pixel, with (320, 240, 0) on the point given to BuildViewportMatrix.
struct PolygonVertex {
  float x, y, z;
  unsigned char b, g, r, a;
  float u, v;
};
struct ViewMatrix { float m[4][4]; };
int BuildViewportMatrix(ViewMatrix *out, float x, float y, float width, float height);
int SetPolygonTransform(const ViewMatrix *matrix);
int DrawTexturedTriangles(const PolygonVertex *vertices, int triangleCount, int image, int transparent);

// ---- screen captures ----------------------------------------------------
// Copies the rectangle of the current back buffer into the image's top-left
// corner; refused (-1) only when the image is smaller than the rectangle.
int CaptureScreenRectToImage(int x1, int y1, int x2, int y2, int image, int flag);
// Writes the rectangle as an uncompressed 24-bit BMP.
int SaveScreenRectAsBmp(int x1, int y1, int x2, int y2, const char *path, int format, int quality,
                        int flag, int param);

// ---- text (Shift-JIS bytes) ---------------------------------------------
// Font types: 0 plain, 2 anti-aliased, 3 anti-aliased with an edge.
int CreateFontToHandle(const char *faceSjis, int size, int thickness, int fontType, int charSet, int edgeSize,
                       int italic);
int DeleteFontHandle(int font);
int DrawStringWithFont(int x, int y, const char *textSjis, uint32_t color, int font, uint32_t edgeColor);
int GetStringWidthWithFont(const char *textSjis, int font);
int SetDefaultFontSize(int size);
int SetDefaultFontWeight(int thickness);
int SetDefaultFontStyle(int fontType);
int DrawStringDefault(int x, int y, const char *textSjis, uint32_t color, uint32_t edgeColor);

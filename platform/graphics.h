// Platform layer: pictures, the 640x480 software frame buffer, drawing and
// text. Pictures are 32-bit pixel buffers (0x00RRGGBB) behind integer
// handles; a handle is never 0 or a small integer, -1 is failure and every
// call with -1 quietly does nothing. Black (0,0,0) is the transparent colour.
// Results: 0 success, -1 failure, unless a function says otherwise.
#pragma once
#include <cstdint>

// ---- pictures -----------------------------------------------------------
// BMP, PNG or JPEG, told apart by their first bytes (not by the extension).
int LoadImageFile(const char *path, int flags);   // read through the data-file calls (archives first)
int LoadImageFromMemory(const void *bytes, int size);
int CreateOffscreenImage(int width, int height, int alphaFlag);  // cleared to black
int DeleteImage(int image, int flags);
// Frees every picture (the platform's end); their numbers stay retired.
void DeleteAllImages();
int GetImageSize(int image, int *width, int *height);
int QueryImageSize(int image, int *width, int *height);           // same as GetImageSize
// Replaces the pixels of an existing picture with a decoded picture file held
// in memory (the part that overlaps the picture; the handle stays).
int ReplaceImageFromMemory(const void *bytes, int size, int image, const void *alphaBytes, int alphaSize,
                           int flag1, int flag2);
int ReloadAllFileImages();              // reloads every picture that came from a file
int GetLiveImageCountForTests();        // pictures in use (loaded or made, not deleted)
int SetImageFiltering(int bilinear);    // scaled, rotated and triangle draws; 0 nearest, 1 bilinear
int GetImageFiltering();

// ---- render target, clip, present ---------------------------------------
enum { BACK_BUFFER = -2 };
enum { SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480 };
int SelectRenderTarget(int image);       // BACK_BUFFER or an off-screen picture; resets the clip
int GetRenderTarget();
int SetClipRect(int x1, int y1, int x2, int y2);   // x2, y2 exclusive; clamped to the target
int EraseRenderTarget();                 // clears the current target to black
int PresentBackBuffer();                 // shows the back buffer (it keeps its contents)
uint32_t *GetBackBufferPixels();         // 640x480, 0x00RRGGBB, for captures and tests
uint32_t *GetImagePixels(int image, int *width, int *height);  // tests and effects; pitch = width

// ---- blend state --------------------------------------------------------
// Per channel on 0..255, the source first multiplied by the tint (t/255):
// 0 copy; 1 alpha dst + (src-dst)*p/255; 2 additive min(255, dst + src*p/255);
// 3 subtractive max(0, dst - src*p/255); 9 inverted destination src*(255-dst)/255,
// then alpha-blended by p. p and the tint are clamped to 0..255; every
// quotient is truncated toward zero.
enum { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_ADD = 2, BLEND_SUB = 3, BLEND_INVERT = 9 };
int SetBlendState(int mode, int param);
int GetBlendState(int *mode, int *param);
int SetTintColor(int r, int g, int b);
uint32_t MakeColorValue(int r, int g, int b);   // 0x00RRGGBB, channels clamped

// ---- drawing ------------------------------------------------------------
// Every draw honours the render target, the clip, the blend state and the tint.
int DrawImage(int x, int y, int image, int transparent);
int DrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int mirror);
// (x1, y1)-(x2, y2) exclusive; swapped corners flip the picture on that axis.
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int DrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                           int transparent);
// (cx, cy) is where the centre of the source rectangle lands; positive angles
// (radians) turn clockwise on the screen.
int DrawImageRotoZoom(int cx, int cy, double scale, double angle, int image, int transparent, int mirror);
int DrawImagePartRotoZoom(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                          int transparent, int mirror);
// Filled (fill 1) or a one-pixel outline (fill 0); x2, y2 exclusive.
int FillOrFrameRect(int x1, int y1, int x2, int y2, uint32_t color, int fill);
int DrawLineSegment(int x1, int y1, int x2, int y2, uint32_t color);   // end point not drawn
int DrawPixel(int x, int y, uint32_t color);

// Textured triangles in a 3-D space whose z = 0 plane maps one unit to one
// pixel, with (320, 240, 0) on the point given to BuildViewportMatrix; y
// points up, z away from the eye, which sits 240/tan(30 degrees) in front of
// the z = 0 plane. u, v run 0..1 over the whole picture. The vertex colour
// multiplies the texture, the vertex alpha the blend parameter.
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
// Copies the rectangle of the current render target (the back buffer in the
// game) into the image's top-left corner; refused (-1) only when the image is
// smaller than the rectangle (or is the target itself).
int CaptureScreenRectToImage(int x1, int y1, int x2, int y2, int image, int flag);
// Writes the rectangle of the current render target as an uncompressed
// bottom-up 24-bit BMP.
int SaveScreenRectAsBmp(int x1, int y1, int x2, int y2, const char *path, int format, int quality,
                        int flag, int param);

// ---- text (Shift-JIS bytes) ---------------------------------------------
// Font types: 0 plain, 1 edged, 2 anti-aliased, 3 anti-aliased with an edge.
// -1 for size, thickness, type or edge size takes the default (16, 6, 0, 1).
// A full-width character is as wide as the size, a half-width one half.
// The blend state and the tint apply to text. A "\n" starts a new line.
int CreateFontToHandle(const char *faceSjis, int size, int thickness, int fontType, int charSet, int edgeSize,
                       int italic);
int DeleteFontHandle(int font);
int GetLiveFontCountForTests();         // fonts made and not deleted
int DrawTextWithFont(int x, int y, const char *textSjis, uint32_t color, int font, uint32_t edgeColor,
                     int vertical);
int DrawFormattedTextWithFont(int x, int y, uint32_t color, int font, const char *formatSjis, ...);
int GetStringWidthWithFont(const char *textSjis, int font);
int SetDefaultFontSize(int size);
int SetDefaultFontWeight(int thickness);
int SetDefaultFontStyle(int fontType);
int DrawTextDefaultFont(int x, int y, const char *textSjis, uint32_t color, uint32_t edgeColor);
int DrawFormattedTextDefaultFont(int x, int y, uint32_t color, const char *formatSjis, ...);
// Earlier names of the two plain text draws (horizontal text).
int DrawStringWithFont(int x, int y, const char *textSjis, uint32_t color, int font, uint32_t edgeColor);
int DrawStringDefault(int x, int y, const char *textSjis, uint32_t color, uint32_t edgeColor);

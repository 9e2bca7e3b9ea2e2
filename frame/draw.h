// Drawing wrappers: the only way gameplay and scenes draw. Each returns at
// once on a skipped frame (DrawSkipFlag > 0) or while the display-off
// fast-forward runs, except CaptureScreen, SetDrawFilter, ClearScreen and
// PresentScreen, which always act.
#pragma once

enum : int { BlendKeep = 9999 };

int IsDrawSuppressed();

int FillScreen(int r, int g, int b);
int CaptureScreen(int image, int x1, int y1, int x2, int y2);
int SetBlend(int mode, float alpha);
int SetBlendRaw(int mode, int param);
int ResetBlend();
int SetBrightness(float r, float g, float b);
int SetGreyBrightness(float level);
int ResetBrightness();
int SetDrawFilter(int mode);
int ClearScreen();
int PresentScreen();
int DrawGraphicRect(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int transparent, int mirror,
                    int verticalFlip);
int DrawGraphicRectRotated(int x, int y, float angle, int image, int sx1, int sy1, int sx2, int sy2,
                           int transparent, int mirror);
int DrawGraphicRotated(int x, int y, float angle, int image, int transparent, int mirror);
int DrawGraphicRectScaled(int x, int y, float angle, int image, int sx1, int sy1, int sx2, int sy2,
                          int targetWidth, int unused, int transparent, int mirror);
int DrawGraphicRectFlipped(int x, int y, int image, int sx1, int sy1, int sx2, int sy2, int w, int h,
                           int transparent, int horizontalFlip, int verticalFlip, int widen);
int DrawGraphicFlipped(int x, int y, int image, int w, int h, int transparent, int horizontalFlip,
                       int verticalFlip);
int DrawTiltedQuad(int x, int y, int image, float alpha, int width, int height, float tiltA, float tiltB,
                   float textureAngle, float angle);

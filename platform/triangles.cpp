// Textured triangles: a pinhole projection of the vertex space onto the
// target and a perspective-correct rasteriser with edge functions.
//
// Vertex space: x right, y up, z away from the eye. The eye sits EyeDistance
// in front of the z = 0 plane, so that the 640x480 view spans a 60-degree
// vertical field and z = 0 maps one unit to one pixel; (320, 240, 0) lands on
// the point given to BuildViewportMatrix.
#include <algorithm>
#include <cmath>

#include "platform/draw_internal.h"
#include "platform/graphics.h"

static const double EyeDistance = 240.0 / std::tan(30.0 * 3.14159265358979323846 / 180.0);

static ViewMatrix PolygonTransform;
static bool PolygonTransformSet = false;

int BuildViewportMatrix(ViewMatrix *out, float x, float y, float width, float height) {
  if (!out) return -1;
  float kx = width / 640.0f, ky = height / 480.0f;
  float invD = (float)(1.0 / EyeDistance);
  // Homogeneous screen position (sx, sy, z, w): screen = (sx / w, sy / w)
  // with w = (z + D) / D.
  const float m[4][4] = {
      {kx, 0.0f, x * invD, x - 320.0f * kx},
      {0.0f, -ky, y * invD, y + 240.0f * ky},
      {0.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 0.0f, invD, 1.0f},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = m[i][j];
  return 0;
}

int SetPolygonTransform(const ViewMatrix *matrix) {
  if (!matrix) return -1;
  PolygonTransform = *matrix;
  PolygonTransformSet = true;
  return 0;
}

struct ScreenVertex {
  double X, Y;            // screen position
  double InvW, UW, VW;    // 1/w, u/w, v/w: linear in screen space
  double R, G, B, A;
};

static bool ProjectVertex(const PolygonVertex &v, ScreenVertex *out) {
  const float(*m)[4] = PolygonTransform.m;
  double p[4];
  for (int i = 0; i < 4; ++i) p[i] = m[i][0] * (double)v.x + m[i][1] * (double)v.y + m[i][2] * (double)v.z + m[i][3];
  if (!(p[3] > 1e-6)) return false;   // at or behind the eye
  out->X = p[0] / p[3];
  out->Y = p[1] / p[3];
  out->InvW = 1.0 / p[3];
  out->UW = v.u * out->InvW;
  out->VW = v.v * out->InvW;
  out->R = v.r, out->G = v.g, out->B = v.b, out->A = v.a;
  return std::isfinite(out->X) && std::isfinite(out->Y);
}

// Edge function of a->b at point p; positive on the inner side of a
// triangle whose area comes out positive.
static double Edge(const ScreenVertex &a, const ScreenVertex &b, double px, double py) {
  return (b.X - a.X) * (py - a.Y) - (b.Y - a.Y) * (px - a.X);
}

// Tie rule for pixel centres exactly on an edge: of two triangles sharing an
// edge (traversed in opposite directions), exactly one owns it.
static bool OwnsEdge(const ScreenVertex &a, const ScreenVertex &b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  return dy > 0 || (dy == 0 && dx < 0);
}

// The columns of row centre py where the edge a->b (whose edge function
// grows by dx per column) can be non-negative, widened by a pixel either side;
// the exact test is made per pixel.
static void NarrowToEdge(const ScreenVertex &a, const ScreenVertex &b, double py, int *x0, int *x1) {
  double dEdx = -(b.Y - a.Y);
  double atZero = Edge(a, b, 0.5, py);   // value at the centre of column 0
  if (dEdx == 0) {
    if (atZero < 0) *x1 = *x0;
    return;
  }
  double cross = -atZero / dEdx;   // column where the edge function is 0
  if (dEdx > 0) *x0 = std::max(*x0, (int)std::max(-1e9, std::floor(cross)) - 1);
  else *x1 = std::min(*x1, (int)std::min(1e9, std::ceil(cross)) + 2);
}

static void DrawTriangle(const DrawTarget &t, const Picture &pic, ScreenVertex a, ScreenVertex b, ScreenVertex c,
                         bool clear) {
  double area = Edge(a, b, c.X, c.Y);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) std::swap(b, c), area = -area;
  int bx0 = std::max(t.ClipX1, (int)std::floor(std::min({a.X, b.X, c.X})));
  int bx1 = std::min(t.ClipX2, (int)std::ceil(std::max({a.X, b.X, c.X})) + 1);
  int y0 = std::max(t.ClipY1, (int)std::floor(std::min({a.Y, b.Y, c.Y})));
  int y1 = std::min(t.ClipY2, (int)std::ceil(std::max({a.Y, b.Y, c.Y})) + 1);
  if (bx1 <= bx0 || y1 <= y0) return;
  bool ownA = OwnsEdge(b, c), ownB = OwnsEdge(c, a), ownC = OwnsEdge(a, b);
  // Unknown modes draw as copies, as in every other draw.
  const int known = BlendNow.Mode == 1 || BlendNow.Mode == 2 || BlendNow.Mode == 3 || BlendNow.Mode == 9;
  const int mode = known ? BlendNow.Mode : 0;
  const uint32_t param = (uint32_t)BlendNow.Param;
  if (mode != 0 && param == 0) return;
  const bool bilinear = BlendNow.Bilinear;
  const int W = pic.Width, H = pic.Height;
  const uint32_t *texels = pic.Pixels.data();
  // The vertex colours: one colour for the whole triangle when they agree.
  bool oneColour = a.R == b.R && a.R == c.R && a.G == b.G && a.G == c.G && a.B == b.B && a.B == c.B &&
                   a.A == b.A && a.A == c.A;
  const double invArea = 1.0 / area;
  // Edge functions and the perspective terms 1/w, u/w, v/w change by fixed
  // amounts from one column to the next.
  const double dEa = -(c.Y - b.Y), dEb = -(a.Y - c.Y), dEc = -(b.Y - a.Y);
  auto plane = [&](double fa, double fb, double fc) { return (dEa * fa + dEb * fb + dEc * fc) * invArea; };
  const double dInvW = plane(a.InvW, b.InvW, c.InvW), dUW = plane(a.UW, b.UW, c.UW), dVW = plane(a.VW, b.VW, c.VW);
  for (int y = y0; y < y1; ++y) {
    double py = y + 0.5;
    int x0 = bx0, x1 = bx1;
    NarrowToEdge(b, c, py, &x0, &x1);
    NarrowToEdge(c, a, py, &x0, &x1);
    NarrowToEdge(a, b, py, &x0, &x1);
    x0 = std::max(x0, bx0), x1 = std::min(x1, bx1);
    if (x1 <= x0) continue;
    double ea = Edge(b, c, x0 + 0.5, py), eb = Edge(c, a, x0 + 0.5, py), ec = Edge(a, b, x0 + 0.5, py);
    double invW = (ea * a.InvW + eb * b.InvW + ec * c.InvW) * invArea;
    double uw = (ea * a.UW + eb * b.UW + ec * c.UW) * invArea;
    double vw = (ea * a.VW + eb * b.VW + ec * c.VW) * invArea;
    uint32_t *row = t.Pixels + (size_t)y * t.Pitch;
    for (int x = x0; x < x1; ++x, ea += dEa, eb += dEb, ec += dEc, invW += dInvW, uw += dUW, vw += dVW) {
      if (ea < 0 || eb < 0 || ec < 0) continue;
      if ((ea == 0 && !ownA) || (eb == 0 && !ownB) || (ec == 0 && !ownC)) continue;
      double w = 1.0 / invW;
      double tx = std::clamp(uw * w * W, -1.0, W + 1.0), ty = std::clamp(vw * w * H, -1.0, H + 1.0);
      uint32_t s;
      if (bilinear) {   // offset by 2 pixels so that truncation is flooring
        int32_t fx = (int32_t)((tx + 1.5) * 65536.0) - 2 * 65536, fy = (int32_t)((ty + 1.5) * 65536.0) - 2 * 65536;
        s = SampleBilinear(texels, W, 0, 0, W, H, fx, fy, clear);
      } else {
        int col = std::clamp((int)(tx + 2.0) - 2, 0, W - 1), texRow = std::clamp((int)(ty + 2.0) - 2, 0, H - 1);
        s = texels[(size_t)texRow * W + col] & 0xFFFFFFu;
      }
      if (clear && s == 0) continue;
      uint32_t r = (uint32_t)a.R, g = (uint32_t)a.G, bl = (uint32_t)a.B, al = (uint32_t)a.A;
      if (!oneColour) {
        double wa = ea * invArea, wb = eb * invArea, wc = ec * invArea;
        r = std::min(255u, (uint32_t)(wa * a.R + wb * b.R + wc * c.R + 0.5));
        g = std::min(255u, (uint32_t)(wa * a.G + wb * b.G + wc * c.G + 0.5));
        bl = std::min(255u, (uint32_t)(wa * a.B + wb * b.B + wc * c.B + 0.5));
        al = std::min(255u, (uint32_t)(wa * a.A + wb * b.A + wc * c.A + 0.5));
      }
      uint32_t fr = r * BlendNow.TintR / 255, fg = g * BlendNow.TintG / 255, fb = bl * BlendNow.TintB / 255;
      if (fr < 255 || fg < 255 || fb < 255) s = TintPixel(s, fr, fg, fb);
      uint32_t p = mode == 0 ? 255 : param * al / 255;
      if (p == 0) continue;
      row[x] = BlendPixel(s, row[x], mode, p);
    }
  }
}

int DrawTexturedTriangles(const PolygonVertex *vertices, int triangleCount, int image, int transparent) {
  Picture *pic = FindPicture(image);
  if (!pic) return -1;
  DrawTarget t;
  if (!vertices || triangleCount <= 0 || !GetDrawTarget(&t)) return 0;
  if (!PolygonTransformSet) BuildViewportMatrix(&PolygonTransform, 320.0f, 240.0f, 640.0f, 480.0f);
  PolygonTransformSet = true;
  for (int i = 0; i < triangleCount; ++i) {
    ScreenVertex sv[3];
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) ok = ProjectVertex(vertices[3 * i + k], &sv[k]);
    if (ok) DrawTriangle(t, *pic, sv[0], sv[1], sv[2], transparent != 0);
  }
  return 0;
}

// Textured triangles against a plain model: thousands of random one-colour
// quads (tilted, scaled, rotated, partly off the screen or behind the eye,
// under every blend mode, tint, vertex alpha, clip and both filters, over
// pictures with see-through texels) are drawn by the rasteriser and by the
// one-pixel-at-a-time model below, and the two screens must agree exactly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

#include "graphics_test_env.h"
#include "platform/draw_internal.h"

namespace {

// ---- the model ----------------------------------------------------------------
// Every step is written out for one pixel with the same arithmetic as the
// rasteriser: double precision up to the row, single precision for the
// texture position (restarted every 64 pixels of a run), 8-bit weights for
// the filter.

struct ModelVertex {
  double X, Y, InvW, UW, VW, R, G, B, A;
};

struct ModelState {
  uint32_t *Pixels;
  int Pitch;
  int ClipX1, ClipY1, ClipX2, ClipY2;
  int Mode, Param, TintR, TintG, TintB;
  bool Bilinear;
  long *Shaded;   // counts the pixels the model shades
};

struct ModelPicture {
  const uint32_t *Texels;
  int W, H;
};

bool ModelProject(const ViewMatrix &mat, const PolygonVertex &v, ModelVertex *out) {
  double p[4];
  for (int i = 0; i < 4; ++i)
    p[i] = mat.m[i][0] * (double)v.x + mat.m[i][1] * (double)v.y + mat.m[i][2] * (double)v.z + mat.m[i][3];
  if (!(p[3] > 1e-6)) return false;
  out->X = p[0] / p[3];
  out->Y = p[1] / p[3];
  out->InvW = 1.0 / p[3];
  out->UW = v.u * out->InvW;
  out->VW = v.v * out->InvW;
  out->R = v.r, out->G = v.g, out->B = v.b, out->A = v.a;
  return std::isfinite(out->X) && std::isfinite(out->Y);
}

double ModelEdge(const ModelVertex &a, const ModelVertex &b, double px, double py) {
  return (b.X - a.X) * (py - a.Y) - (b.Y - a.Y) * (px - a.X);
}

bool ModelOwns(const ModelVertex &a, const ModelVertex &b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  return dy > 0 || (dy == 0 && dx < 0);
}

// The first column of a row where the edge sums start (a widened guess at
// the covered columns, taken from where each edge crosses the row).
void ModelRowStart(const ModelVertex &a, const ModelVertex &b, double py, int *x0, int *x1) {
  double dEdx = -(b.Y - a.Y);
  double atZero = ModelEdge(a, b, 0.5, py);
  if (dEdx == 0) {
    if (atZero < 0) *x1 = *x0;
    return;
  }
  double cross = -atZero / dEdx;
  if (dEdx > 0) *x0 = std::max(*x0, (int)std::max(-1e9, std::floor(cross)) - 1);
  else *x1 = std::min(*x1, (int)std::min(1e9, std::ceil(cross)) + 2);
}

bool ModelKeeps(double e0, double de, bool own, int k) {
  double e = e0 + (double)k * de;
  return e > 0 || (e == 0 && own);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float ClampPosition(float v, float lo, float hi) {
  if (hi < v) return hi;
  return v >= lo ? v : lo;   // not a number goes to lo
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

uint32_t ModelBilinear(const ModelPicture &pic, int32_t fx, int32_t fy, bool clear) {
  int ix = fx >> 16, iy = fy >> 16;
  uint32_t ax = (uint32_t)(fx >> 8) & 0xFF, ay = (uint32_t)(fy >> 8) & 0xFF;
  int xa = Clamp(ix, 0, pic.W - 1), xb = Clamp(ix + 1, 0, pic.W - 1);
  int ya = Clamp(iy, 0, pic.H - 1), yb = Clamp(iy + 1, 0, pic.H - 1);
  uint32_t taps[4] = {pic.Texels[ya * pic.W + xa] & 0xFFFFFF, pic.Texels[ya * pic.W + xb] & 0xFFFFFF,
                      pic.Texels[yb * pic.W + xa] & 0xFFFFFF, pic.Texels[yb * pic.W + xb] & 0xFFFFFF};
  bool anyBlack = taps[0] == 0 || taps[1] == 0 || taps[2] == 0 || taps[3] == 0;
  uint32_t out = 0;
  if (!clear || !anyBlack) {
    for (int shift = 0; shift <= 16; shift += 8) {
      uint32_t top = (Channel(taps[0], shift) * (256 - ax) + Channel(taps[1], shift) * ax + 128) >> 8;
      uint32_t bottom = (Channel(taps[2], shift) * (256 - ax) + Channel(taps[3], shift) * ax + 128) >> 8;
      out |= ((top * (256 - ay) + bottom * ay + 128) >> 8) << shift;
    }
    return out;
  }
  // Some taps see-through: the weighted average of the others, or see-through
  // when they weigh less than half.
  uint32_t weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
  uint32_t total = 0;
  for (int i = 0; i < 4; ++i) {
    if (taps[i] == 0) weights[i] = 0;
    total += weights[i];
  }
  if (total < 32768) return 0;
  float scale = 1.0f / (float)total;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += Channel(taps[i], shift) * weights[i];
    out |= (uint32_t)((float)sum * scale + 0.5f) << shift;
  }
  return out == 0 ? 1 : out;
}

// d + (s - d) * p / 255, the quotient truncated toward zero.
uint32_t ModelAlpha(uint32_t s, uint32_t d, uint32_t p) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int sc = (int)Channel(s, shift), dc = (int)Channel(d, shift);
    out |= (uint32_t)(dc + (sc - dc) * (int)p / 255) << shift;
  }
  return out;
}

uint32_t ModelBlend(uint32_t s, uint32_t d, int mode, uint32_t p) {
  uint32_t out = 0;
  switch (mode) {
    case 2:
    case 3:
      for (int shift = 0; shift <= 16; shift += 8) {
        int sc = (int)Channel(s, shift), dc = (int)Channel(d, shift);
        if (p < 255) sc = sc * (int)p / 255;
        int v = mode == 2 ? std::min(255, dc + sc) : std::max(0, dc - sc);
        out |= (uint32_t)v << shift;
      }
      return out;
    case 9:
      for (int shift = 0; shift <= 16; shift += 8)
        out |= (Channel(s, shift) * (255 - Channel(d, shift)) / 255) << shift;
      return ModelAlpha(out, d, p);
    default: return p >= 255 ? s : ModelAlpha(s, d, p);
  }
}

// One pixel at column x of a run whose first pixel is column first; the
// perspective terms are those at the run's first pixel.
void ModelShade(const ModelState &st, const ModelPicture &pic, uint32_t *row, int x, int first, double invW,
                double uw, double vw, double dInvW, double dUW, double dVW, bool clear, int mode, uint32_t p,
                const uint32_t tint[3]) {
  int j = x - first, done = j / 64 * 64, k = j % 64;
  float iw0 = (float)(invW + done * dInvW), u0 = (float)(uw + done * dUW), v0 = (float)(vw + done * dVW);
  float diw = (float)dInvW, du = (float)dUW, dv = (float)dVW;
  float W = (float)pic.W, H = (float)pic.H, kk = (float)k;
  float w = 1.0f / (iw0 + kk * diw);
  float tx = ClampPosition((u0 + kk * du) * w * W, -1.0f, W + 1.0f);
  float ty = ClampPosition((v0 + kk * dv) * w * H, -1.0f, H + 1.0f);
  uint32_t s;
  if (st.Bilinear) {
    int32_t fx = (int32_t)((tx + 1.5f) * 65536.0f) - 2 * 65536, fy = (int32_t)((ty + 1.5f) * 65536.0f) - 2 * 65536;
    s = ModelBilinear(pic, fx, fy, clear);
  } else {
    int col = Clamp((int)(tx + 2.0f) - 2, 0, pic.W - 1), texRow = Clamp((int)(ty + 2.0f) - 2, 0, pic.H - 1);
    s = pic.Texels[texRow * pic.W + col] & 0xFFFFFF;
  }
  ++*st.Shaded;
  if (clear && s == 0) return;
  uint32_t tinted = s;
  if (tint[0] < 255 || tint[1] < 255 || tint[2] < 255)
    tinted = Channel(s, 16) * tint[0] / 255 << 16 | Channel(s, 8) * tint[1] / 255 << 8 | Channel(s, 0) * tint[2] / 255;
  row[x] = ModelBlend(tinted, row[x], mode, p);
}

// One triangle whose three vertices share one colour.
void ModelTriangle(const ModelState &st, const ModelPicture &pic, ModelVertex a, ModelVertex b, ModelVertex c,
                   bool clear) {
  double area = ModelEdge(a, b, c.X, c.Y);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) std::swap(b, c), area = -area;
  int bx0 = std::max(st.ClipX1, (int)std::floor(std::min({a.X, b.X, c.X})));
  int bx1 = std::min(st.ClipX2, (int)std::ceil(std::max({a.X, b.X, c.X})) + 1);
  int y0 = std::max(st.ClipY1, (int)std::floor(std::min({a.Y, b.Y, c.Y})));
  int y1 = std::min(st.ClipY2, (int)std::ceil(std::max({a.Y, b.Y, c.Y})) + 1);
  if (bx1 <= bx0 || y1 <= y0) return;
  bool ownA = ModelOwns(b, c), ownB = ModelOwns(c, a), ownC = ModelOwns(a, b);
  int mode = st.Mode == 1 || st.Mode == 2 || st.Mode == 3 || st.Mode == 9 ? st.Mode : 0;
  uint32_t param = (uint32_t)st.Param;
  if (mode != 0 && param == 0) return;
  uint32_t tint[3] = {(uint32_t)a.R * st.TintR / 255, (uint32_t)a.G * st.TintG / 255,
                      (uint32_t)a.B * st.TintB / 255};
  uint32_t p = mode == 0 ? 255 : param * (uint32_t)a.A / 255;
  if (p == 0) return;
  double invArea = 1.0 / area;
  double dEa = -(c.Y - b.Y), dEb = -(a.Y - c.Y), dEc = -(b.Y - a.Y);
  auto plane = [&](double fa, double fb, double fc) { return (dEa * fa + dEb * fb + dEc * fc) * invArea; };
  double dInvW = plane(a.InvW, b.InvW, c.InvW), dUW = plane(a.UW, b.UW, c.UW), dVW = plane(a.VW, b.VW, c.VW);
  for (int y = y0; y < y1; ++y) {
    double py = y + 0.5;
    int x0 = bx0, x1 = bx1;
    ModelRowStart(b, c, py, &x0, &x1);
    ModelRowStart(c, a, py, &x0, &x1);
    ModelRowStart(a, b, py, &x0, &x1);
    x0 = std::max(x0, bx0), x1 = std::min(x1, bx1);
    if (x1 <= x0) continue;
    double ea = ModelEdge(b, c, x0 + 0.5, py), eb = ModelEdge(c, a, x0 + 0.5, py), ec = ModelEdge(a, b, x0 + 0.5, py);
    double invW = (ea * a.InvW + eb * b.InvW + ec * c.InvW) * invArea;
    double uw = (ea * a.UW + eb * b.UW + ec * c.UW) * invArea;
    double vw = (ea * a.VW + eb * b.VW + ec * c.VW) * invArea;
    auto covered = [&](int k) {
      return ModelKeeps(ea, dEa, ownA, k) && ModelKeeps(eb, dEb, ownB, k) && ModelKeeps(ec, dEc, ownC, k);
    };
    int first = 0;
    while (first < x1 - x0 && !covered(first)) ++first;
    if (first == x1 - x0) continue;
    double skipped = first;
    uint32_t *row = st.Pixels + (size_t)y * st.Pitch;
    for (int k = first; k < x1 - x0; ++k)
      if (covered(k))
        ModelShade(st, pic, row, x0 + k, x0 + first, invW + skipped * dInvW, uw + skipped * dUW, vw + skipped * dVW,
                   dInvW, dUW, dVW, clear, mode, p, tint);
  }
}

void ModelTriangles(const ModelState &st, const ViewMatrix &mat, const ModelPicture &pic, const PolygonVertex *v,
                    int triangles, bool clear) {
  for (int i = 0; i < triangles; ++i) {
    ModelVertex sv[3];
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) ok = ModelProject(mat, v[3 * i + k], &sv[k]);
    if (ok) ModelTriangle(st, pic, sv[0], sv[1], sv[2], clear);
  }
}

// ---- random cases ----------------------------------------------------------------

struct Random {
  uint32_t Seed;
  uint32_t Next() {
    Seed = Seed * 1664525u + 1013904223u;
    return Seed >> 8;
  }
  int Below(int n) { return (int)(Next() % (uint32_t)n); }
  double Between(double lo, double hi) { return lo + (hi - lo) * (Next() & 0xFFFF) / 65535.0; }
  uint32_t Colour() {
    switch (Below(4)) {
      case 0: return (uint32_t)Below(4) << 16 | (uint32_t)Below(4) << 8 | (uint32_t)Below(4);   // nearly black
      case 1: return 0xFFFFFF;
      default: return Next() & 0xFFFFFF;
    }
  }
};

// A picture with see-through texels laid out as stated by kind: none, a
// regular pattern, random specks, a see-through border, or specks among
// texels so faint that their average can round to black.
std::vector<uint32_t> MakeTexels(Random &rnd, int w, int h, int kind) {
  std::vector<uint32_t> texels((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool clear = kind == 1 ? ((x ^ y) & 3) == 0
                             : kind == 2 ? rnd.Below(3) == 0
                                         : kind == 3 && (x < 2 || y < 2 || x >= w - 2 || y >= h - 2);
      // High bits set on some texels: they are not part of the colour.
      uint32_t colour = rnd.Colour();
      if (kind == 4) {
        const uint32_t faint[5] = {0, 0x010000, 0x000100, 0x000001, 0x000101};
        colour = faint[rnd.Below(5)];
      }
      texels[(size_t)y * w + x] = clear ? (rnd.Below(4) == 0 ? 0xFF000000u : 0) : colour | (rnd.Below(4) << 24);
    }
  return texels;
}

struct QuadCase {
  PolygonVertex V[6];
  ViewMatrix View;
  int Picture, Mode, Param, TintR, TintG, TintB, Clip[4];
  bool Bilinear, Clear;
};

std::string Describe(const QuadCase &q, int index) {
  std::ostringstream out;
  out << "case " << index << ": picture " << q.Picture << " mode " << q.Mode << " param " << q.Param << " tint "
      << q.TintR << "," << q.TintG << "," << q.TintB << " bilinear " << q.Bilinear << " clear " << q.Clear << " clip "
      << q.Clip[0] << "," << q.Clip[1] << "," << q.Clip[2] << "," << q.Clip[3] << " alpha " << (int)q.V[0].a;
  for (int i = 0; i < 6; ++i) out << " (" << q.V[i].x << "," << q.V[i].y << "," << q.V[i].z << ")";
  return out.str();
}

QuadCase MakeCase(Random &rnd, int pictures) {
  QuadCase q;
  q.Picture = rnd.Below(pictures);
  // Sizes mostly small, some a good part of the screen, a few far past it.
  int sizeClass = rnd.Below(20);
  double reach = sizeClass < 12 ? 40 : (sizeClass < 18 ? 180 : 1500);
  double hw = rnd.Between(0.2, reach), hh = rnd.Between(0.2, reach);
  double cx = rnd.Between(-150, 790), cy = rnd.Between(-150, 630), angle = rnd.Between(0, 6.283);
  double z0 = rnd.Between(-250, 500), zx = rnd.Between(-2, 2), zy = rnd.Between(-2, 2);
  if (rnd.Below(10) == 0) zx = zy = 0;
  const double corner[4][2] = {{-hw, hh}, {hw, hh}, {-hw, -hh}, {hw, -hh}};
  float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  if (rnd.Below(4) == 0)   // texture positions past the picture's edges
    for (int i = 0; i < 4; ++i) u[i] = (float)rnd.Between(-0.5, 1.5), v[i] = (float)rnd.Between(-0.5, 1.5);
  unsigned char r = 255, g = 255, b = 255, a = 255;
  if (rnd.Below(3) == 0)
    r = (unsigned char)rnd.Below(256), g = (unsigned char)rnd.Below(256), b = (unsigned char)rnd.Below(256);
  if (rnd.Below(2) == 0) a = (unsigned char)rnd.Below(256);
  PolygonVertex corners[4];
  for (int i = 0; i < 4; ++i) {
    double x = corner[i][0] * std::cos(angle) - corner[i][1] * std::sin(angle);
    double y = corner[i][0] * std::sin(angle) + corner[i][1] * std::cos(angle);
    // Depth leans with the plane; now and then one corner reaches behind the eye.
    double z = z0 + zx * x + zy * y;
    if (rnd.Below(40) == 0) z = -430;
    corners[i] = PolygonVertex{(float)(x + cx), (float)(y + cy), (float)z, b, g, r, a, u[i], v[i]};
  }
  const int order[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) q.V[i] = corners[order[i]];
  const int modes[7] = {0, 1, 1, 2, 3, 9, 5};
  q.Mode = modes[rnd.Below(7)];
  q.Param = rnd.Below(3) == 0 ? 255 : rnd.Below(256);
  q.TintR = q.TintG = q.TintB = 255;
  if (rnd.Below(4) == 0) q.TintR = rnd.Below(256), q.TintG = rnd.Below(256), q.TintB = rnd.Below(256);
  q.Bilinear = rnd.Below(3) != 0;
  q.Clear = rnd.Below(4) != 0;
  q.Clip[0] = 0, q.Clip[1] = 0, q.Clip[2] = SCREEN_WIDTH, q.Clip[3] = SCREEN_HEIGHT;
  if (rnd.Below(4) == 0) {
    q.Clip[0] = rnd.Below(320), q.Clip[1] = rnd.Below(240);
    q.Clip[2] = q.Clip[0] + 1 + rnd.Below(SCREEN_WIDTH - q.Clip[0]);
    q.Clip[3] = q.Clip[1] + 1 + rnd.Below(SCREEN_HEIGHT - q.Clip[1]);
  }
  float vx = 320.0f, vy = 240.0f, vw = 640.0f, vh = 480.0f;
  if (rnd.Below(5) == 0) {
    vx = (float)rnd.Between(0, 640), vy = (float)rnd.Between(0, 480);
    vw = (float)rnd.Between(200, 1280), vh = (float)rnd.Between(150, 960);
  }
  BuildViewportMatrix(&q.View, vx, vy, vw, vh);
  return q;
}

// Rows limited to the given instruction sets for as long as it lives.
struct RowLimit {
  explicit RowLimit(int level) { LimitTriangleRows(level); }
  ~RowLimit() { LimitTriangleRows(2); }
};

// Draws the random cases with the rows the processor gets (level 2), with
// at most the AVX2 ones (1) or with the basic ones (0), and compares each
// screen with the model's.
void MatchRandomQuads(std::vector<int> &made, int level) {
  Random rnd{20240611u};
  // Width, height and the kind of see-through texels.
  const int sizes[][3] = {{1, 1, 0},     {2, 2, 2},     {1, 7, 1},   {7, 1, 2},  {3, 5, 1},
                          {16, 16, 1},   {33, 17, 2},   {64, 64, 3}, {256, 256, 1},
                          {100, 300, 2}, {48, 40, 0},   {2, 9, 3},   {40, 30, 4}};
  const int pictures = (int)(sizeof sizes / sizeof sizes[0]);
  std::vector<int> handles;
  std::vector<std::vector<uint32_t>> texels;
  for (const auto &s : sizes) {
    texels.push_back(MakeTexels(rnd, s[0], s[1], s[2]));
    int image = CreateOffscreenImage(s[0], s[1], 0);
    ASSERT_NE(image, -1);
    std::copy(texels.back().begin(), texels.back().end(), GetImagePixels(image, nullptr, nullptr));
    made.push_back(image);
    handles.push_back(image);
  }
  // A busy background, a few of its pixels black.
  uint32_t *screen = GetBackBufferPixels();
  for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) screen[i] = rnd.Below(8) == 0 ? 0 : rnd.Colour();
  std::vector<uint32_t> model(screen, screen + SCREEN_WIDTH * SCREEN_HEIGHT);
  const RowLimit limit(level);
  long shaded = 0;
  int drawingCases = 0;
  for (int index = 0; index < 4000; ++index) {
    QuadCase q = MakeCase(rnd, pictures);
    SetPolygonTransform(&q.View);
    SetClipRect(q.Clip[0], q.Clip[1], q.Clip[2], q.Clip[3]);
    SetBlendState(q.Mode, q.Param);
    SetTintColor(q.TintR, q.TintG, q.TintB);
    SetImageFiltering(q.Bilinear ? 1 : 0);
    ASSERT_EQ(DrawTexturedTriangles(q.V, 2, handles[q.Picture], q.Clear ? 1 : 0), 0);
    const ModelPicture pic = {texels[q.Picture].data(), sizes[q.Picture][0], sizes[q.Picture][1]};
    const long before = shaded;
    const ModelState st = {model.data(), SCREEN_WIDTH, q.Clip[0], q.Clip[1], q.Clip[2], q.Clip[3], q.Mode, q.Param,
                           q.TintR, q.TintG, q.TintB, q.Bilinear, &shaded};
    ModelTriangles(st, q.View, pic, q.V, 2, q.Clear);
    drawingCases += shaded > before;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
      if (screen[i] != model[i])
        FAIL() << "rows up to level " << level << ", " << Describe(q, index) << ": pixel " << i % SCREEN_WIDTH << ","
               << i / SCREEN_WIDTH << " is " << std::hex << screen[i] << ", the model has " << model[i];
    // Every few cases the screen starts over, so that later draws land on fresh pixels.
    if (index % 50 == 49)
      for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        screen[i] = model[i] = rnd.Below(8) == 0 ? 0 : rnd.Colour();
  }
  // Most cases put pixels on the screen (the rest lie off it, behind the eye
  // or under a zero alpha).
  EXPECT_GT(drawingCases, 1500);
  EXPECT_GT(shaded, 1000000);
}

TEST_F(GraphicsTest, RandomQuadsMatchTheOnePixelModel) { MatchRandomQuads(made_, 2); }

TEST_F(GraphicsTest, RandomQuadsMatchTheOnePixelModelWithAvx2Rows) { MatchRandomQuads(made_, 1); }

TEST_F(GraphicsTest, RandomQuadsMatchTheOnePixelModelWithBasicRows) { MatchRandomQuads(made_, 0); }

}  // namespace

// Object drawers. Every record is tested against the screen first; the kit
// is called only for records that can show.
#include "stage/entity_draw.h"

#include "enemy/enemy_slot.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/transition.h"
#include "platform/graphics.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- screen tests ------------------------------------------------------------------

static int ViewX() { return (int)Camera.X; }

// Shots, enemies and items.
bool IsRecordOnScreen(int x, int y, int width, int height) {
  // World coordinates become screen coordinates by adding the camera. Boxes with no width or
  // height are rejected first. A box just touching the left or top edge still counts as visible.
  // Example: x = -100, Camera.X = 50, width 40 gives sx = -50, and -50 + 40 = -10 < 0, so the box
  // is off screen.
  double sx = x + Camera.X;
  int sy = y + Camera.Y;
  if (width < 1 || height < 1) return false;
  return !(sx + width < 0 || sx >= 640 || sy + height < 0 || sy >= 480);
}

// Unlike IsRecordOnScreen, there is no size check and both edges are inclusive, so an effect whose
// left edge sits exactly at 640 or whose top sits at 480 still passes.
bool IsEffectOnScreen(const EffectSlot &e) {
  double sx = e.X + Camera.X;
  int sy = e.Y + Camera.Y;
  return sx + e.Width >= 0 && sx <= 640 && sy + e.Height >= 0 && sy <= 480;
}

// The right edge must be strictly past 0, and with integers sy + Height >= 1 means the bottom edge
// must be strictly past the top of the screen.
bool IsHazardOnScreen(const HazardSlot &h) {
  double sx = h.X + Camera.X;
  int sy = h.Y + Camera.Y;
  return sx + h.Width > 0 && sx <= 640 && sy + h.Height >= 1 && sy <= 480;
}

// The hit spark's looser test.
static bool OnScreenLoose(const EnemySlot &e) {
  // The same inclusive test as effects, so a spark can pass where IsRecordOnScreen already
  // rejected the enemy at an exact edge.
  double sx = e.X + Camera.X;
  int sy = e.Y + Camera.Y;
  return sx + e.Width >= 0 && sx <= 640 && sy + e.Height >= 0 && sy <= 480;
}

// ---- the shared draw kinds ----------------------------------------------------------------

struct SpriteDraw {
  // Selects the path in DrawSpriteKind: 0 and 1 draw the plain cell, 2 stretches, 3 rotates, 4
  // rotates and scales, 5 draws a tilted quad.
  int Kind;
  int Image;
  int X, Y;            // top-left on the screen, offsets applied
  int Width, Height;   // drawn size
  int Sx1, Sy1, Sx2, Sy2;  // the plain cell
  int CellWidth, CellHeight;  // cell of the stretched kinds (-1 whole picture)
  int Frame, Row;
  // Angle is read by kinds 3, 4 and 5. Alpha and the three tilt values are read only by kind 5.
  float Angle;
  int Mirror, UpsideDown;
  float Alpha;
  float TiltA, TiltB, TiltC;
};

// The source cell is the Frame-th column and Row-th row of CellWidth×CellHeight. Example: a 32×48
// cell with frame 2, row 1 reads (64,48)-(96,96), drawn at Width×Height. A cell size of 0 or any
// negative other than -1 draws nothing.
static void DrawStretched(const SpriteDraw &d) {
  if (d.CellWidth == -1 || d.CellHeight == -1) {
    DrawGraphicFlipped(d.X, d.Y, d.Image, d.Width, d.Height, 1, d.Mirror, d.UpsideDown);
    return;
  }
  if (d.CellWidth <= 0 || d.CellHeight <= 0) return;
  int sx = d.Frame * d.CellWidth, sy = d.Row * d.CellHeight;
  DrawGraphicRectFlipped(d.X, d.Y, d.Image, sx, sy, sx + d.CellWidth, sy + d.CellHeight, d.Width, d.Height, 1, d.Mirror,
                         d.UpsideDown, 0);
}

// The rotation centre is the middle of the destination box. The whole-picture case needs the image
// size and returns silently if the lookup fails or reports no width. Only d.Width is passed as the
// size argument.
static void DrawRotatedScaled(const SpriteDraw &d) {
  int cx = d.X + d.Width / 2, cy = d.Y + d.Height / 2;
  if (d.CellWidth == -1 || d.CellHeight == -1) {
    int w = 0, h = 0;
    if (GetImageSize(d.Image, &w, &h) != 0 || w <= 0) return;
    DrawGraphicRectScaled(cx, cy, d.Angle, d.Image, 0, 0, w, h, d.Width, 0, 1, d.Mirror);
    return;
  }
  if (d.CellWidth <= 0 || d.CellHeight <= 0) return;
  int sx = d.Frame * d.CellWidth, sy = d.Row * d.CellHeight;
  DrawGraphicRectScaled(cx, cy, d.Angle, d.Image, sx, sy, sx + d.CellWidth, sy + d.CellHeight, d.Width, 0, 1, d.Mirror);
}

// Kinds 0 to 5 (the blend is set by the caller); false for a kind not drawn.
static bool DrawSpriteKind(const SpriteDraw &d) {
  switch (d.Kind) {
    case 0:
    case 1: DrawGraphicRect(d.X, d.Y, d.Image, d.Sx1, d.Sy1, d.Sx2, d.Sy2, 1, d.Mirror, d.UpsideDown); return true;
    case 2: DrawStretched(d); return true;
    case 3:
      DrawGraphicRectRotated(d.X + d.Width / 2, d.Y + d.Height / 2, d.Angle, d.Image, d.Sx1, d.Sy1, d.Sx2, d.Sy2, 1,
                             d.Mirror);
      return true;
    case 4: DrawRotatedScaled(d); return true;
    case 5:
      DrawTiltedQuad(d.X + d.Width / 2, d.Y + d.Height / 2, d.Image, d.Alpha, d.Width, d.Height, d.TiltB, d.TiltC,
                     d.Angle, d.TiltA);
      return true;
    default: return false;
  }
}

// The kinds with their filter and blend around, blending reset after.
static void DrawSpriteWithBlend(const SpriteDraw &d, int blendMode, float alpha) {
  // Kinds 2 to 5 draw with filter 2, and the filter is put back to 1 afterwards. Kind 0 skips
  // SetBlend, but ResetBlend runs after every kind.
  bool smooth = d.Kind >= 2 && d.Kind <= 5;
  if (smooth) SetDrawFilter(2);
  if (d.Kind != 0) SetBlend(blendMode, alpha);
  DrawSpriteKind(d);
  if (smooth) SetDrawFilter(1);
  ResetBlend();
}

// ---- enemies -----------------------------------------------------------------------------

void DrawEnemySprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown) {
  const EnemySlot &e = EnemyTable[index];
  int kind = e.DrawMode;
  // A stretch whose cell equals the box is drawn as kind 1, a plain cell copy, without the
  // smoothing filter.
  if (kind == 2 && e.Width == e.StretchWidth && e.Height == e.StretchHeight) kind = 1;
  // Kind 5 is not drawn for enemies, and nor are out-of-range modes.
  if (kind < 0 || kind > 4) return;
  SpriteDraw d{};
  d.Kind = kind;
  d.Image = graphic;
  d.X = e.X + ViewX() + offsetX;
  d.Y = e.Y + Camera.Y + e.DrawOffsetY;
  d.Width = e.Width;
  d.Height = e.Height;
  // Plain kinds shift the source cell by the extra offsets. Kinds 2 and up recompute the cell
  // below without them.
  d.Sx1 = frame * e.Width + e.ExtraOffsetX;
  d.Sy1 = row * e.Height + e.ExtraOffsetY;
  d.Sx2 = d.Sx1 + e.Width;
  d.Sy2 = d.Sy1 + e.Height;
  if (kind >= 2) {
    d.Sx1 = frame * e.Width, d.Sy1 = row * e.Height, d.Sx2 = d.Sx1 + e.Width, d.Sy2 = d.Sy1 + e.Height;
  }
  d.CellWidth = e.StretchWidth;
  d.CellHeight = e.StretchHeight;
  d.Frame = frame;
  d.Row = row;
  d.Angle = e.Angle;
  d.Mirror = mirror;
  // Upside-down is honoured only by kinds 0 to 2; the rotating kinds take mirror only.
  d.UpsideDown = kind >= 3 ? 0 : upsideDown;
  DrawSpriteWithBlend(d, e.BlendMode, e.BlendParam);
}

// BlendKeep is not a real blend mode. It draws the sprite twice, first with mode 3 and then mode
// 2, then restores BlendKeep so the next frame takes the same double pass.
static void DrawEnemySpriteBlended(int slot, int offset, int graphic, int upsideDown, int mirror) {
  EnemySlot &e = EnemyTable[slot];
  if (e.BlendMode != BlendKeep) {
    DrawEnemySprite(slot, offset, graphic, e.Frame, e.Pose, mirror, upsideDown);
    return;
  }
  e.BlendMode = 3;
  DrawEnemySprite(slot, offset, graphic, e.Frame, e.Pose, mirror, upsideDown);
  e.BlendMode = 2;
  DrawEnemySprite(slot, offset, graphic, e.Frame, e.Pose, mirror, upsideDown);
  e.BlendMode = BlendKeep;
}

static void DrawHitSpark(const EnemySlot &e, int offset) {
  if (e.FlashOnHit != 1 || e.DrawFlashSheet != 0) return;
  // The spark shows while HitFlash is 1 to 59, on the last DrawInterval values of each 6-frame
  // cycle. Example: DrawInterval 1 shows it only when HitFlash % 6 is 5; DrawInterval 2 shows it
  // when it is 4 or 5.
  if (e.HitFlash < 1 || e.HitFlash > 59 || e.HitFlash % 6 <= 5 - DrawInterval) return;
  if (!OnScreenLoose(e)) return;
  // Facing 0 puts the 64-wide spark SparkOffsetX from the left edge. Facing 1 mirrors it to
  // SparkOffsetX from the right edge.
  int x = e.X + (1 - e.Facing) * e.SparkOffsetX + e.Facing * (e.Width - e.SparkOffsetX - 64) + ViewX() + offset;
  int y = e.Y + e.DrawOffsetY + e.SparkOffsetY + Camera.Y;
  DrawGraphicRect(x, y, GfxDamageEffect, 0, 0, 64, 64, 1, 0, 0);
}

void DrawEnemy(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.FreeFlag != 0 || e.Pose == -1) return;
  // Dead non-boss enemies vanish at once unless a death counter is still running.
  if (e.HitPoints <= 0 && e.BossFlag == 0 && e.DeathCounter == 0) return;
  if (!IsRecordOnScreen(e.X, e.Y, e.Width, e.Height)) return;
  // Hit flashing is on for 3 of every 6 HitFlash values. Plain blinking is on when BlinkTimer % 3
  // is 2.
  bool flash = e.FlashOnHit == 1 ? e.HitFlash % 6 >= 3 : e.BlinkTimer % 3 >= 2;
  // A flashing enemy with no flash sheet falls back to its normal sheet.
  int *sheet = (flash && e.FlashGraphic != nullptr) ? e.FlashGraphic : e.FrameGraphic;
  int offset = e.DrawOffsetX;
  int mirror = e.Facing == 1 && e.SpriteUnmirrored == 0;
  if (mirror) offset = -offset;
  if (sheet == nullptr) return;
  // During a flash the body is skipped unless the flash sheet is meant to be drawn, which makes
  // the enemy blink. The spark below is drawn even when the enemy is Hidden.
  if (e.Hidden == 0 && (!flash || e.DrawFlashSheet == 1)) {
    if (e.TintOn == 1) SetBrightness(e.TintR, e.TintG, e.TintB);
    DrawEnemySpriteBlended(slot, offset, DrawnPicture(sheet), e.Orientation == 2 ? 1 : 0, mirror);
    if (e.TintOn == 1) ResetBrightness();
  }
  DrawHitSpark(e, offset);
}

void DrawEnemiesOnLayer(int key) {
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &e = EnemyTable[i];
    if (e.DrawLayer != key || e.FreeFlag != 0) continue;
    // While an event runs, only persistent enemies are drawn.
    if (EventCounter != 0 && e.Persistent != 1) continue;
    DrawEnemy(i);
  }
}

void DrawEnemyLayers(int front) {
  if (front == 1) {
    DrawEnemiesOnLayer(13);
    DrawEnemiesOnLayer(14);
  } else {
    DrawEnemiesOnLayer(15);
  }
}

void DrawEnemiesOnTopLayer() { DrawEnemiesOnLayer(30); }

// ---- shots -------------------------------------------------------------------------------

static void DrawShotSprite(const ShotSlot &s, int offsetX, int graphic, int frame, int row, int mirror,
                           int upsideDown, bool playerShot) {
  int kind = s.DrawKind;
  // Unknown kinds, and kind 5 on a player shot, fall back to kind 0.
  if (kind < 0 || kind > 5 || (kind == 5 && playerShot)) kind = 0;
  SpriteDraw d{};
  d.Kind = kind;
  d.Image = graphic;
  // Kind 5 is placed from the shot's own position without the draw offsets.
  d.X = s.X + ViewX() + (kind == 5 ? 0 : offsetX);
  d.Y = s.Y + Camera.Y + (kind == 5 ? 0 : s.DrawOffsetY);
  d.Width = s.Width;
  d.Height = s.Height;
  d.Sx1 = frame * s.Width;
  d.Sy1 = row * s.Height;
  d.Sx2 = d.Sx1 + s.Width;
  d.Sy2 = d.Sy1 + s.Height;
  d.CellWidth = s.CellWidth;
  d.CellHeight = s.CellHeight;
  d.Frame = frame;
  d.Row = row;
  d.Angle = s.Angle;
  d.Mirror = mirror;
  d.UpsideDown = kind >= 3 ? 0 : upsideDown;
  d.Alpha = s.Alpha;
  d.TiltA = s.TiltA;
  d.TiltB = s.TiltB;
  d.TiltC = s.TiltC;
  DrawSpriteWithBlend(d, s.BlendMode, s.Alpha);
}

void DrawPlayerShotSprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown) {
  DrawShotSprite(PlayerShotTable[index], offsetX, graphic, frame, row, mirror, upsideDown, true);
}

void DrawEnemyShotSprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown) {
  DrawShotSprite(EnemyShotTable[index], offsetX, graphic, frame, row, mirror, upsideDown, false);
}

static bool ShotDrawable(const ShotSlot &s) {
  // Full-screen shots are drawn only by DrawFullScreenShots.
  if (s.FreeFlag != 0 || s.Hidden == 1 || s.FullScreen == 1 || s.Frame < 0) return false;
  return s.SpriteTable != nullptr && IsRecordOnScreen(s.X, s.Y, s.Width, s.Height);
}

// Frame is used as a visible height from the bottom of the first cell. Example: Height 64, Frame
// 16 copies source rows 48 to 64 to the shot's top position. A Frame of 0 or below draws nothing.
static void DrawPartialShot(const ShotSlot &s, int offset, int mirror, int upsideDown) {
  if (s.Frame <= 0) return;
  DrawGraphicRect(s.X + ViewX() + offset, s.Y + s.DrawOffsetY + Camera.Y, DrawnPicture(s.SpriteTable), 0,
                  s.Height - s.Frame, s.Width, s.Height, 1, mirror, upsideDown);
}

static void DrawShot(ShotSlot *table, int index, bool playerShot) {
  ShotSlot &s = table[index];
  if (!ShotDrawable(s)) return;
  // FacingReversed turns direction 0 into 1 and 1 into 0 before the mirror test.
  int facing = s.FacingReversed == 1 ? 1 - s.Direction : s.Direction;
  int mirror = facing == 1 && s.SpriteUnmirrored == 0;
  int offset = mirror ? -s.DrawOffsetX : s.DrawOffsetX;
  // This player shot ignores its own sheet and tint. It copies the fixed region (0,64)-(64,128) of
  // the weapon picture, 32 pixels right of its position.
  if (playerShot && s.Kind == 100 && s.Variant == 1) {
    DrawGraphicRect(s.X + ViewX() + offset + 32, s.Y + Camera.Y + s.DrawOffsetY, GfxWeapon00, 0, 64, 64, 128, 1,
                    mirror, 0);
    return;
  }
  int upsideDown = s.Orientation == 2 ? 1 : 0;
  if (s.TintOn == 1) SetBrightness(s.ColourR, s.ColourG, s.ColourB);
  // Partial drawing applies to enemy shots only. Tint is reset after whichever path ran.
  if (!playerShot && s.PartialDraw == 1) {
    DrawPartialShot(s, offset, mirror, upsideDown);
  } else if (s.BlendMode != BlendKeep) {
    DrawShotSprite(s, offset, DrawnPicture(s.SpriteTable), s.Frame, s.Row, mirror, upsideDown, playerShot);
  } else {
    int image = DrawnPicture(s.SpriteTable);
    s.BlendMode = 3;
    DrawShotSprite(s, offset, image, s.Frame, s.Row, mirror, upsideDown, playerShot);
    s.BlendMode = 2;
    DrawShotSprite(s, offset, image, s.Frame, s.Row, mirror, upsideDown, playerShot);
    s.BlendMode = BlendKeep;
  }
  if (s.TintOn == 1) ResetBrightness();
}

void DrawPlayerShot(int index) { DrawShot(PlayerShotTable, index, true); }
void DrawEnemyShot(int index) { DrawShot(EnemyShotTable, index, false); }

static void DrawPlayerShotsOfKey(int key) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].DrawLayer == key) DrawPlayerShot(i);
  }
}

// Player shots on keys 14 and 15 are drawn here, above everything drawn before DrawTopLayers.
void DrawPlayerShotsOnTopLayers() {
  DrawPlayerShotsOfKey(14);
  DrawPlayerShotsOfKey(15);
}

void DrawTopLayers() {
  DrawEnemiesOnTopLayer();
  DrawPlayerShotsOnTopLayers();
}

static void DrawEnemyShotsOfKey(int key) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].DrawLayer == key) DrawEnemyShot(i);
  }
}

void DrawObjectLayer(int key) {
  // At one key the order is enemies, then enemy shots, then effects, so effects end up on top.
  DrawEnemiesOnLayer(key);
  DrawEnemyShotsOfKey(key);
  DrawEffectsOnLayer(key);
}

// ---- effects -------------------------------------------------------------------------------

void DrawEffect(int index, int graphic, int frame, int mirror, int upsideDown) {
  const EffectSlot &e = EffectTable[index];
  // The blend is set before the kind check and not reset here. DrawEffectsOnLayer restores it once
  // after its whole loop, so a direct caller must reset it itself.
  SetBlend(e.BlendMode, e.Alpha);
  // Kind 0 effects are never drawn.
  if (e.DrawKind < 1 || e.DrawKind > 5) return;
  // A stretched effect of no size (a flame of negative size) draws nothing.
  if (e.DrawKind == 2 && (e.Width <= 0 || e.Height <= 0)) return;
  SpriteDraw d{};
  d.Kind = e.DrawKind;
  d.Image = graphic;
  d.X = e.X + ViewX();
  d.Y = e.Y + Camera.Y;
  d.Width = e.Width;
  d.Height = e.Height;
  d.Sx1 = frame * e.Width;
  d.Sy1 = e.Row * e.Height;
  d.Sx2 = d.Sx1 + e.Width;
  d.Sy2 = d.Sy1 + e.Height;
  d.CellWidth = e.CellWidth;
  d.CellHeight = e.CellHeight;
  d.Frame = frame;
  d.Row = e.Row;
  d.Angle = e.Angle;
  d.Mirror = mirror;
  d.UpsideDown = d.Kind >= 3 ? 0 : upsideDown;
  d.Alpha = e.Alpha;
  d.TiltA = e.TiltA;
  d.TiltB = e.TiltB;
  d.TiltC = e.TiltC;
  // Every kind from 2 to 5 gets the smoothing filter; kind 1 draws unfiltered.
  bool smooth = d.Kind >= 2;
  if (smooth) SetDrawFilter(2);
  DrawSpriteKind(d);
  if (smooth) SetDrawFilter(1);
}

void DrawEffectsOnLayer(int key) {
  for (int i = 0; i < EffectTableSize; i++) {
    EffectSlot &e = EffectTable[i];
    if (e.DrawLayer != key || e.FreeFlag != 0 || e.Hidden == 1 || e.Graphic == nullptr) continue;
    // Tilted quads skip the screen test.
    if (e.DrawKind != 5 && !IsEffectOnScreen(e)) continue;
    int mirror = e.Facing == 1 && e.SpriteUnmirrored == 0;
    int upsideDown = e.Orientation == 2 ? 1 : 0;
    if (e.TintOn == 1) SetBrightness(e.TintR, e.TintG, e.TintB);
    int image = DrawnPicture(e.Graphic);
    if (e.BlendMode != BlendKeep) {
      DrawEffect(i, image, e.Frame, mirror, upsideDown);
    } else {
      e.BlendMode = 3;
      DrawEffect(i, image, e.Frame, mirror, upsideDown);
      e.BlendMode = 2;
      DrawEffect(i, image, e.Frame, mirror, upsideDown);
      e.BlendMode = BlendKeep;
    }
    if (e.TintOn == 1) ResetBrightness();
  }
  // This runs even when no effect matched, leaving the blend at mode 0, 255 after each layer.
  SetBlendRaw(0, 255);
}

// ---- hazards and items -----------------------------------------------------------------------

void DrawHazard(int index) {
  const HazardSlot &h = HazardTable[index];
  if (h.FreeFlag != 0 || h.Graphic == nullptr || !IsHazardOnScreen(h)) return;
  // Param 1 mirrors the hazard.
  int mirror = h.Param == 1 && h.SpriteUnmirrored == 0;
  DrawGraphicRect(h.X + ViewX(), h.Y + Camera.Y, DrawnPicture(h.Graphic), h.Frame * h.Width, h.Row * h.Height,
                  (h.Frame + 1) * h.Width, (h.Row + 1) * h.Height, 1, mirror, 0);
}

void DrawHazardsOnLayer(int key) {
  for (int i = 0; i < HazardTableSize; i++) {
    if (HazardTable[i].DrawLayer == key) DrawHazard(i);
  }
}

void DrawItems() {
  for (const ItemSlot &it : ItemTable) {
    if (it.FreeFlag != 0 || it.Lifetime <= 0 || it.Hidden == 1 || it.Picture == nullptr) continue;
    if (!IsRecordOnScreen(it.X, it.Y, it.Width, it.Height)) continue;
    // The item sheet rows step by a fixed 32 rather than the item height. Example: Row 2, Height
    // 24 reads source y 64 to 88.
    DrawGraphicRect(it.X + ViewX(), it.Y + Camera.Y, DrawnPicture(it.Picture), it.Frame * it.Width, it.Row * 32,
                    (it.Frame + 1) * it.Width, it.Row * 32 + it.Height, 1, 0, 0);
  }
}

// ---- full-screen objects -----------------------------------------------------------------------

static int DrawFullScreenShots(ShotSlot *table, int count, int key, bool playerShots) {
  // The result is 1 as soon as any visible full-screen shot sits on the key, even if its kind
  // draws nothing.
  int drew = 0;
  for (int i = 0; i < count; i++) {
    const ShotSlot &s = table[i];
    if (s.FullScreen != 1 || s.FreeFlag != 0 || s.Hidden == 1 || s.DrawLayer != key) continue;
    drew = 1;
    // Kind 1 stretches one cell over the whole 640×480 screen from the origin. Kind 10 draws
    // shimmer tiles and only for player shots.
    if (s.DrawKind == 1 && s.SpriteTable != nullptr) {
      SetBlend(s.BlendMode, s.Alpha);
      SetDrawFilter(2);
      DrawGraphicRectFlipped(0, 0, DrawnPicture(s.SpriteTable), s.Frame * s.Width, s.Row * s.Height,
                             (s.Frame + 1) * s.Width, (s.Row + 1) * s.Height, 640, 480, 1, 0, 0, 0);
      SetDrawFilter(1);
      ResetBlend();
    } else if (s.DrawKind == 10 && playerShots) {
      DrawShimmerTiles(0, 0, 640, 480, s.Alpha);
    }
  }
  return drew;
}

// The falling particles: layer 0's forty at 32×32 and the first 21 of layer
// 1 at 32×64, each the whole particle picture added at half strength (layer
// 2 is not drawn).
static void DrawFallingParticles() {
  SetBlend(2, 0.5f);
  for (int j = 0; j < 40; j++) {
    const ParticleRecord &p = FallingParticles[0][j];
    DrawGraphicFlipped((int)p.X, (int)p.Y, FallingParticleGraphic, 32, 32, 1, 0, 0);
  }
  for (int j = 0; j < 21; j++) {
    const ParticleRecord &p = FallingParticles[1][j];
    DrawGraphicFlipped((int)p.X, (int)p.Y, FallingParticleGraphic, 32, 64, 1, 0, 0);
  }
  ResetBlend();
}

// The offsets are not used. Particles go on key 14 during the boss particle mode and on key 16
// otherwise, and drawing them also makes the result 1.
int DrawFullScreenLayer(int key, int, int) {
  int result = DrawFullScreenShots(PlayerShotTable, PlayerShotTableSize, key, true);
  result |= DrawFullScreenShots(EnemyShotTable, EnemyShotTableSize, key, false);
  if (FallingParticlesOn != 0 && key == (BossParticlesOn == 1 ? 14 : 16)) {
    DrawFallingParticles();
    result = 1;
  }
  return result;
}

// Effect setters and the shared steps of the effect kind tables.
#include "shots/effect_library.h"
#include "shots/shot_library.h"

#include <cmath>

#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "stage/player.h"

// Returns a reference into EffectTable, so every setter below writes straight into the shared
// slot. The index is used as given: callers must pass a slot inside the table.
static EffectSlot &Effect(int effect) { return EffectTable[effect]; }

void SetEffectPhase(int effect, int phase) {
  Effect(effect).Phase = phase;
  // The timer restarts with each phase, so phase code that counts frames from Timer always counts
  // from the frame the phase was entered.
  Effect(effect).Timer = 0;
}

void SetEffectSpeedXByDirection(int effect, double speed) {
  // Facing 1 keeps the sign and any other value negates it. For example, speed 3 with Facing 0
  // stores SpeedX -3.
  Effect(effect).SpeedX = Effect(effect).Facing == 1 ? speed : -speed;
}

void AimEffectAtPoint(int effect, double speed, int x, int y, int mode) {
  EffectSlot &e = Effect(effect);
  // The aim starts from the effect's centre, with truncating integer halves. A Width of 5 adds 2,
  // so the centre is X + 2.
  double dx = x - (e.X + e.Width / 2);
  double dy = y - (e.Y + e.Height / 2);
  // The angle is rounded to float before the cosine and sine are taken. A point straight to the
  // right gives angle 0, SpeedX = speed and SpeedY = 0.
  float angle = (float)std::atan2(dy, dx);
  e.SpeedX = FloatCos(angle) * speed;
  e.SpeedY = FloatSin(angle) * speed;
  if (mode == 2) e.Angle = angle;
}

void SetEffectBlend(int effect, int drawKind, int blendMode, float alpha) {
  EffectSlot &e = Effect(effect);
  e.DrawKind = drawKind;
  e.BlendMode = blendMode;
  e.Alpha = alpha;
}

void SetEffectBlendCell(int effect, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight) {
  // Each wider setter calls the narrower one first, so the draw kind, blend mode and alpha are
  // always written together before the extra fields.
  SetEffectBlend(effect, drawKind, blendMode, alpha);
  Effect(effect).CellWidth = cellWidth;
  Effect(effect).CellHeight = cellHeight;
}

void SetEffectBlendAngle(int effect, int drawKind, int blendMode, float alpha, float angle) {
  SetEffectBlend(effect, drawKind, blendMode, alpha);
  Effect(effect).Angle = angle;
}

void SetEffectBlendCellAngle(int effect, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight,
                             float angle) {
  SetEffectBlendCell(effect, drawKind, blendMode, alpha, cellWidth, cellHeight);
  Effect(effect).Angle = angle;
}

void SetEffectBlendQuad(int effect, int drawKind, int blendMode, float alpha, float angle, float quadA, float quadB,
                        float quadC) {
  SetEffectBlendAngle(effect, drawKind, blendMode, alpha, angle);
  Effect(effect).TiltA = quadA;
  Effect(effect).TiltB = quadB;
  Effect(effect).TiltC = quadC;
}

void SetEffectGraphic(int effect, int centred, int width, int height, int *graphic) {
  EffectSlot &e = Effect(effect);
  e.Width = width;
  e.Height = height;
  e.Graphic = graphic;
  // With centred 1, the current X and Y are taken as the centre point. The top-left corner is
  // found from the new size, so a 32 x 32 graphic shifts the effect by 16 each way.
  if (centred == 1) {
    e.X -= width / 2;
    e.Y -= height / 2;
  }
  // UpdateEffect rebuilds X and Y from PreciseX and PreciseY for moving effects. Without this
  // sync, the shifted position would be lost on the next move.
  SyncEffectPosition(effect);
}

void CentreEffect(int effect) {
  EffectSlot &e = Effect(effect);
  // Uses the size already stored, so it must follow SetEffectGraphic. Calling it twice shifts the
  // effect twice.
  e.X -= e.Width / 2;
  e.Y -= e.Height / 2;
  SyncEffectPosition(effect);
}

void SyncEffectPosX(int effect) { Effect(effect).PreciseX = Effect(effect).X; }
void SyncEffectPosY(int effect) { Effect(effect).PreciseY = Effect(effect).Y; }
void SyncEffectPosition(int effect) {
  SyncEffectPosX(effect);
  SyncEffectPosY(effect);
}

void SetEffectBlink(int effect, int counter, int period, int below) {
  // A period of 0 leaves Hidden unchanged and avoids a modulo by zero.
  if (period == 0) return;
  // For example, counter 5, period 4 and below 2 gives 5 % 4 = 1, which is below 2, so the effect
  // is hidden.
  Effect(effect).Hidden = counter % period < below ? 1 : 0;
}

int IsEffectOffScreen(int effect) {
  const EffectSlot &e = Effect(effect);
  // Screen position is the world position plus the camera, and the visible area is 640 x 480. An
  // effect whose edge only touches the border (right edge at 0, or left edge at 640) already
  // counts as off screen.
  return e.X + e.Width + Camera.X <= 0 || e.X + Camera.X >= 640 || e.Y + e.Height + Camera.Y <= 0 ||
         e.Y + Camera.Y >= 480;
}

// ---- the frames of a kind's block ------------------------------------------------

int RunEffectFrame(int effect, void (*setUp)(int), int (*step)(int), void (*everyFrame)(int)) {
  // Phase 0 runs only the set-up. The running step first runs on the following frame, once the
  // set-up has changed the phase.
  if (Effect(effect).Phase == 0) {
    setUp(effect);
  } else {
    int result = step(effect);
    // Any value other than EffectGoOn is passed straight back, and the every-frame part is
    // skipped.
    if (result != EffectGoOn) return result;
  }
  if (everyFrame != nullptr) everyFrame(effect);
  return 0;
}

void SetUpCrossLightPicture(int effect, int anchorX, int anchorY) {
  EffectSlot &e = Effect(effect);
  e.AuxA = anchorX;
  e.AuxB = anchorY;
  // Centred 0 keeps the anchor point as the top-left corner.
  SetEffectGraphic(effect, 0, 32, 32, &GfxCrossLight);
  SetEffectBlendCellAngle(effect, 4, 2, 0.0f, 64, 64, 0.0f);
  e.SpriteUnmirrored = 1;
  SetEffectPhase(effect, 1);
}

// ---- steps -------------------------------------------------------------------------

bool FadeEffect(EffectSlot &e, double amount) {
  // With alpha 0.3 and amount 0.2, the first call leaves 0.1 and returns false. The second call
  // leaves -0.1, marks the slot with FreeFlag 2 and returns true.
  e.Alpha -= amount;
  if (e.Alpha > 0) return false;
  e.FreeFlag = 2;
  return true;
}

// The && short-circuits: while SpeedY is 0 or negative, alpha is left untouched and false is
// returned.
bool FadeEffectWhileFalling(EffectSlot &e, double amount) { return e.SpeedY > 0 && FadeEffect(e, amount); }

void AppearEffect(EffectSlot &e, double amount) {
  e.Alpha += amount;
  if (e.Alpha > 1.0f) e.Alpha = 1.0f;
}

void ShrinkEffect(EffectSlot &e, int n) {
  // There is no lower bound, so repeated calls can drive the sizes below zero.
  e.Width -= n;
  e.Height -= n;
}

bool RemoveEffectBelowOne(EffectSlot &e) {
  // Only Width is tested. A slot whose Height has run out but whose Width is still 1 or more stays
  // alive.
  if (e.Width >= 1) return false;
  e.FreeFlag = 2;
  return true;
}

void SpinEffect(EffectSlot &e, int sign, double step) {
  // Sign 1 gives +step and sign 0 gives -step. For example, step 0.1 turns by +0.1 or -0.1.
  e.Angle = (float)(e.Angle + (sign * step - (1 - sign) * step));
  WrapAngleOnce(e.Angle);
}

void SpinEffectByFloat(EffectSlot &e, int sign, float step) {
  e.Angle += sign * step - (1 - sign) * step;
  WrapAngleOnce(e.Angle);
}

// Converts a whole number of degrees to radians.
float DrawBurstAngle() { return GetRandom(360) * 0.017453292f; }

void SetBurstSpeed(EffectSlot &e, float angle, double v) {
  e.Angle = angle;
  e.SpeedX = FloatCos(angle) * v;
  e.SpeedY = FloatSin(angle) * v;
}

void BlinkEffect(int effect) {
  // With DrawInterval 3, the period is 6 and the effect is hidden while Timer % 6 < 3, which gives
  // three hidden frames and three shown frames. The blink uses the timer's value before this
  // frame's increment.
  SetEffectBlink(effect, Effect(effect).Timer, 2 * DrawInterval, DrawInterval);
  Effect(effect).Timer++;
}

int PlayerCentreX() { return (int)PlayerRecord.X + PlayerRecord.Width / 2; }

int PlayerCentreY() {
  const PlayerRecordData &p = PlayerRecord;
  // The vertical centre is the centre of the hit box, not of the sprite.
  return (int)p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2;
}

double DrawSidewaysSpeed(int n) {
  // For example, a draw of 17 gives 1.7, which becomes -1.7 when the second draw is 0.
  double v = GetRandom(n) / 10.0;
  if (GetRandom(2) == 0) v = -v;
  return v;
}

// ---- view-anchored motion ------------------------------------------------------

void AnchorEffectToView(int effect) {
  EffectSlot &e = Effect(effect);
  e.AuxA = (int)Camera.X;
  e.AuxB = Camera.Y;
  // NoMove stops UpdateEffect from moving the slot. From here on, X and Y come only from
  // PlaceViewAnchoredEffect.
  e.NoMove = 1;
  // The precise position holds the anchor camera added in. Placing the effect while the camera is
  // unchanged then gives back the original X and Y.
  e.PreciseX += e.AuxA;
  e.PreciseY += e.AuxB;
}

void PlaceViewAnchoredEffect(int effect, float divisor) {
  EffectSlot &e = Effect(effect);
  if (divisor == 0) divisor = 1;
  int cameraX = (int)Camera.X;
  // For example, anchoring at X 100 with camera X 10 stores PreciseX 110. If the camera moves to 4
  // with divisor 2, then (10 - 4) / 2 = 3 and X = 110 - 3 - 4 = 103. The effect moves 3 pixels
  // across the screen while the camera moves 6.
  e.X = (int)e.PreciseX - (int)((e.AuxA - cameraX) / divisor) - cameraX;
  // Vertical placement ignores the divisor and the current camera. It uses only the stored AuxB.
  e.Y = (int)e.PreciseY - e.AuxB;
}

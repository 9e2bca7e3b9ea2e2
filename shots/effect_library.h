// The setters that effect behaviours are written with, and the small steps
// their kind tables share (fades, spins, bursts, blinks, view-anchored
// motion). Every operation takes an index into EffectTable first; integer
// halves truncate toward zero.
#pragma once

struct EffectSlot;

void SetEffectPhase(int effect, int phase);  // Phase, Timer 0
void SetEffectSpeedXByDirection(int effect, double speed);
void AimEffectAtPoint(int effect, double speed, int x, int y, int mode);  // mode 2 stores the angle
void SetEffectBlend(int effect, int drawKind, int blendMode, float alpha);
void SetEffectBlendCell(int effect, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight);
void SetEffectBlendAngle(int effect, int drawKind, int blendMode, float alpha, float angle);
void SetEffectBlendCellAngle(int effect, int drawKind, int blendMode, float alpha, int cellWidth, int cellHeight,
                             float angle);
void SetEffectBlendQuad(int effect, int drawKind, int blendMode, float alpha, float angle, float quadA, float quadB,
                        float quadC);
void SetEffectGraphic(int effect, int centred, int width, int height, int *graphic);
void CentreEffect(int effect);
void SyncEffectPosX(int effect);
void SyncEffectPosY(int effect);
void SyncEffectPosition(int effect);
void SetEffectBlink(int effect, int counter, int period, int below);
int IsEffectOffScreen(int effect);

// ---- the frames of a kind's block -------------------------------------------------
// Every kind's block has one shape. Its set-up runs in the frame of
// ResetEffect (Phase 0) and ends by choosing the running phase; its running
// step starts the frame after; what the kind does every frame follows either
// of them, so it runs in the set-up frame too. A running step returns
// EffectGoOn to go on to the every-frame lines, or the block's result (0, or
// -1 when it removed the effect and the frame ends for it) to stop there.
// everyFrame may be null.
constexpr int EffectGoOn = 1;
int RunEffectFrame(int effect, void (*setUp)(int), int (*step)(int), void (*everyFrame)(int));

// The cross light's set-up shared by the kinds that show it: the anchor
// (AuxA, AuxB) at the effect's point, the 32 x 32 light drawn from its 64 x 64
// cell, rotated and added, unmirrored, in phase 1. Callers add their layer.
void SetUpCrossLightPicture(int effect, int anchorX, int anchorY);

// ---- steps of the kind tables ----------------------------------------------------
// Alpha -= amount; true (and FreeFlag 2) when it reached 0 or less.
bool FadeEffect(EffectSlot &e, double amount);
// The fade applied only while SpeedY > 0.
bool FadeEffectWhileFalling(EffectSlot &e, double amount);
// Alpha += amount, at most 1.
void AppearEffect(EffectSlot &e, double amount);
// Width and Height -= n.
void ShrinkEffect(EffectSlot &e, int n);
// true (and FreeFlag 2) when Width is below 1.
bool RemoveEffectBelowOne(EffectSlot &e);
// Angle += sign * step - (1 - sign) * step, wrapped once into 0..2pi. The
// step is a double constant: the turn is worked in double and stored.
void SpinEffect(EffectSlot &e, int sign, double step);
// The same turn by a float the slot holds: the products and the sum stay in
// single precision.
void SpinEffectByFloat(EffectSlot &e, int sign, float step);
// One draw: rnd(360) degrees as a float angle.
float DrawBurstAngle();
// Angle := angle; SpeedX, SpeedY := cos, sin (rounded to float) times v.
void SetBurstSpeed(EffectSlot &e, float angle, double v);
// SetEffectBlink(Timer, 2 x DrawInterval, DrawInterval), then Timer += 1.
void BlinkEffect(int effect);
// The player's centre (truncated position plus the box centre).
int PlayerCentreX();
int PlayerCentreY();
// A random horizontal speed: rnd(n) / 10, negated when a second draw is 0.
double DrawSidewaysSpeed(int n);

// ---- view-anchored motion ------------------------------------------------------
// AuxA, AuxB := the camera, NoMove 1, the precise position moved by them.
void AnchorEffectToView(int effect);
// X, Y from the precise position for a layer followed at 1/divisor (a
// divisor of 0 counts as 1).
void PlaceViewAnchoredEffect(int effect, float divisor);

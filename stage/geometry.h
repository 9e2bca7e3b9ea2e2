// Small shared routines of everything that moves: animation frame counters,
// the facing sign, a polar component, screen and rectangle tests, attribute
// probes at a box's centre or under a box, the upside-down span mirror, and
// three stage-wide actions (the sweep of transient objects, pushing the
// player aside, floor dust). Integer divisions truncate toward zero.
#pragma once

int CalcLoopFrame(int n, int delay, int ticks);
int CalcReverseLoopFrame(int n, int delay, int ticks);
int CalcPingPongFrame(int n, int delay, int ticks);

double ApplyFacingSign(double value, int facing);
int CalcPolarComponent(int axis, float angle, float radius);
int IsBoxOnScreen(int left, int right, int top, int bottom);
int TestRectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
int TestRectInside(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
int MirrorSpan(int height, int *top, int *bottom);

int GetVisibleAttribute(int row, int column, int mode);
int TestScrollStopUnderBox(int x, int y, int left, int right, int top, int bottom);
int IsScrollStopAttribute(int value);
int GetAttributeAtBoxCentre(int x, int y, int left, int right, int top, int bottom);
int GetMediumAtBoxCentre(int x, int y, int left, int right, int top, int bottom, int electrifiedAsWater,
                         int useOverlay, int surfaceAsWater);

void SweepTransientObjects();
void PushPlayerAside(double distance, int facing);
void SpawnFloorDust(int x);

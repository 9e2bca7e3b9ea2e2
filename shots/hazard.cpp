// Hazard segments: set-up, the leaving rule, the flicker between two draw
// layers, and the contact that takes life directly.
#include "shots/hazard.h"

#include "frame/pacing.h"
#include "shots/shot_slot.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/geometry.h"

// The first parameter is not read.
int SpawnHazard(int, int kind, int x, int y, int param) {
  for (int i = 0; i < HazardTableSize; i++) {
    HazardSlot &h = HazardTable[i];
    // FreeFlag 1 marks a free slot. The scan takes the lowest one.
    if (h.FreeFlag != 1) continue;
    h.X = x;
    h.Y = y;
    h.Param = param;
    h.Kind = kind;
    h.Timer = 0;
    h.Phase = 0;
    h.FreeFlag = 0;
    return i;
  }
  return -1;
}

void SetHazardPhase(int hazard, int phase) {
  HazardTable[hazard].Phase = phase;
  HazardTable[hazard].Timer = 0;
}

static bool IsHazardOffView(const HazardSlot &h) {
  return h.X + h.Width + Camera.X <= 0 || h.X + Camera.X >= 640 || h.Y + h.Height + Camera.Y <= 0 ||
         h.Y + Camera.Y >= 480;
}

static void SetUpSegment(int hazard, bool vertical) {
  HazardSlot &h = HazardTable[hazard];
  h.Width = 32;
  h.Height = 32;
  if (vertical) {
    h.BoxLeft = 2;
    h.BoxRight = 30;
    h.BoxTop = 0;
    h.BoxBottom = 32;
  } else {
    h.BoxLeft = 0;
    h.BoxRight = 32;
    h.BoxTop = 2;
    h.BoxBottom = 30;
  }
  h.Damage = 1000;
  h.Graphic = StagePicture("enemy/e90000.bmp");
  if (vertical) {
    h.Row = 1;
    h.SpriteUnmirrored = 1;
  }
  SetHazardPhase(hazard, 1);
}

static void StepSegment(int hazard, bool vertical) {
  HazardSlot &h = HazardTable[hazard];
  if (h.Phase == 0) {
    SetUpSegment(hazard, vertical);
  } else if (h.Phase == 1 && ((StageNumber == 2 && AmbientBurstKind == 0) || EventCounter > 0)) {
    SetHazardPhase(hazard, 9);
  }
  int interval = DrawInterval > 0 ? DrawInterval : 1;
  // With DrawInterval 2, frames 0 to 1 of each 4 are the first half and frames 2 to 3 the second.
  // Horizontal segments draw on layer 15 in the first half and 16 in the second; vertical segments
  // do the opposite. A DrawInterval of 0 or less counts as 1.
  bool secondHalf = StageFrameCounter % (2 * interval) >= interval;
  h.DrawLayer = secondHalf != vertical ? 16 : 15;
}

static void TouchPlayer(const HazardSlot &h) {
  PlayerRecordData &p = PlayerRecord;
  // There is no contact unless PlayState is 0, HurtFlag is clear, the player is not invincible and
  // the segment's Damage is positive.
  if (p.PlayState != 0 || p.HurtFlag != 0 || h.Damage <= 0 || p.Invincible != 0) return;
  int x = (int)p.X, y = (int)p.Y;
  if (!TestRectsOverlap(x + p.BoxLeft, y + p.BoxTop, x + p.BoxRight, y + p.BoxBottom, h.X + h.BoxLeft,
                        h.Y + h.BoxTop, h.X + h.BoxRight, h.Y + h.BoxBottom)) {
    return;
  }
  // Damage comes straight off Life. HurtFlag then makes later contacts return early while it stays
  // set.
  p.Life -= h.Damage;
  p.HurtFlag = 1;
}

void UpdateHazard(int hazard, int) {
  HazardSlot &h = HazardTable[hazard];
  // A leaving segment is freed as soon as it is out of view, before any step or contact runs.
  if (h.Phase == 9 && IsHazardOffView(h)) {
    h.FreeFlag = 1;
    h.Timer = 0;
    return;
  }
  if (h.Phase == 0) ResetHazard(hazard);
  // Kinds other than 90000 and 80000 get no step, but they still touch the player and count their
  // timer.
  if (h.Kind == 90000) StepSegment(hazard, false);
  if (h.Kind == 80000) StepSegment(hazard, true);
  TouchPlayer(h);
  h.Timer++;
}

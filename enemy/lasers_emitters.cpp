// Laser heads that draw a beam of hazard segments, and the electric emitters
// that discharge an arc shot at fixed intervals.
#include "enemy/enemy_library.h"
#include "enemy/enemy_table.h"
#include "enemy/gimmick_blocks.h"
#include "frame/pacing.h"
#include "frame/sound.h"
#include "shots/hazard.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- laser heads: 90000..99999 horizontal, 80000..89999 vertical -----------------------------

static void ClearLaserSlot(EnemySlot &e) {
  // Zeroing TypeId together with FreeFlag 2 is the pair that UpdateLaserHead checks after set-up,
  // so that it returns before assigning a draw layer.
  e.TypeId = 0;
  e.SpawnCell = 0;
  e.HitPoints = 0;
  e.FreeFlag = 2;
}

// A horizontal head moves 32 px along its facing and a vertical one 32 px along its axis. A head
// whose new position fails the edge checks below is dropped: horizontal ones by zeroing HitPoints,
// vertical ones through ClearLaserSlot.
static void SetupLaserHead(int s, int horizontal) {
  EnemySlot &e = EnemyTable[s];
  int *picture = StagePicture("enemy/e90000.bmp");
  // Box is {left, right, top, bottom}, so the horizontal head is inset 1 px in x and 2 px in y,
  // and the vertical head the other way round. Pose 0 or 1 picks the orientation from the shared
  // picture.
  if (horizontal) SetupGimmick(s, {.FrameGraphic = picture, .Width = 32, .Height = 32, .Box = {1, 31, 2, 30}});
  else SetupGimmick(s, {.FrameGraphic = picture, .Width = 32, .Height = 32, .Box = {2, 30, 1, 31}});
  e.Pose = horizontal ? 0 : 1;
  e.Frame = -1;
  e.NoDespawn = 1;
  e.Persistent = 1;
  e.StopsAtSoftBlocks = 1;
  e.MovesInWorldStop = 1;
  if (!horizontal) e.SpriteUnmirrored = 1;
  if (horizontal) {
    if (e.Facing == 0) {
      e.X += 32;
      // A facing-0 head fires toward negative X (FireLaser gives it speed -8). When the test 63 px
      // behind it returns -1 and its screen X is under 64, it loses its HitPoints. Facing 1
      // mirrors this with the 576 bound.
      if (TestScrollStopUnderBox(e.X - 63, -48 - Camera.Y, 0, 32, 0, 32) == -1 && e.X + Camera.X < 64) e.HitPoints = 0;
    } else {
      e.X -= 32;
      if (TestScrollStopUnderBox(e.X - 1, -48 - Camera.Y, 0, 32, 0, 32) == -1 && e.X + Camera.X > 576) e.HitPoints = 0;
    }
    SyncEnemyX(s);
    // A horizontal head whose screen Y is past the 480-pixel view height is removed.
    if (e.Y + Camera.Y > 480) e.HitPoints = 0;
  } else {
    if (e.Facing == 0) {
      e.Y += 32;
      if (e.Y + Camera.Y < 64) ClearLaserSlot(e);
    } else {
      e.Y -= 32;
      if (e.Y + Camera.Y > 416) ClearLaserSlot(e);
    }
    SyncEnemyY(s);
  }
}

// One firing frame: 8 px a frame along the axis, a segment every 4 frames.
static void FireLaser(int s, int horizontal) {
  EnemySlot &e = EnemyTable[s];
  // While the world is stopped the timer is frozen as well, so the beam resumes on the same
  // segment count.
  if (WorldStopFlag == 1) {
    e.NoPhysics = 1;
    return;
  }
  e.NoPhysics = 0;
  if (e.StateTimer == 0) {
    PlaySoundEffect(StageSound("laser.wav"), -1.0f, -1);
    // Facing 0 gives 0*16-8 = -8 and Facing 1 gives +8, at 8 px a frame.
    if (horizontal) e.SpeedX = e.Facing * 16 - 8;
    else e.SpeedY = e.Facing * 16 - 8;
  }
  // A zero axis speed ends the beam in state 22. The edge checks below set SpeedY to 0 for this to
  // happen on the next call.
  if ((horizontal ? e.SpeedX : e.SpeedY) == 0) {
    SetEnemyState(s, 22);
    return;
  }
  // On stage 2, a head that is neither WideDespawn nor on screen after 8 frames is hidden and
  // parked in state 9.
  if (e.StateTimer > 8) {
    if (horizontal) e.Carried = 1;
    if (StageNumber == 2 && e.WideDespawn == 0 && IsEnemyOffScreen(s) == 1) {
      e.Hidden = 1;
      SetEnemyState(s, 9);
      return;
    }
  }
  // Segments come at timer 4, 8, 12 and so on. Timer 0 adds one only on stage 2.
  if (e.StateTimer % 4 == 0 && (StageNumber == 2 || e.StateTimer > 0)) {
    SpawnHazard(s, horizontal ? 90000 : 80000, e.X, e.Y, e.Facing);
  }
  if (!horizontal) {
    if (e.Facing == 0) {
      // An upward head becomes Carried once its bottom clears the view's bottom edge. At the top
      // edge it stops, and it still counts this frame.
      if (e.Y + e.Height < 480 - Camera.Y) e.Carried = 1;
      if (e.Y <= -Camera.Y) {
        e.StateTimer++;
        e.SpeedY = 0;
        return;
      }
    } else {
      if (e.Y - e.Height > -Camera.Y) e.Carried = 1;
      if (e.Y >= 480 - Camera.Y) e.SpeedY = 0;
    }
  }
  e.StateTimer++;
}

int UpdateLaserHead(int s, int horizontal) {
  EnemySlot &e = EnemyTable[s];
  // For example, TypeId 90150 gives 9015 % 1000 = 15 frames of waiting in state 1.
  int delay = (e.TypeId / 10) % 1000;
  // Any running event sends an active head to state 9. States 0 and 1 are exempt while the timer
  // is still at or below 0.
  if (e.State != 0 && EventCounter > 0 && !(e.State == 1 && e.StateTimer <= 0)) SetEnemyState(s, 9);
  switch (e.State) {
    case 0:
      SetupLaserHead(s, horizontal);
      if (e.FreeFlag == 2 && e.TypeId == 0) return 0;
      break;
    case 1:
      if (WorldStopFlag == 1) {
        e.NoPhysics = 1;
        break;
      }
      e.StateTimer++;
      e.NoPhysics = 0;
      e.ActsInFreeze = 1;
      e.Frame = 0;
      // After the delay the beam head becomes lethal: AttackPower 1000 for the whole firing state.
      if (e.StateTimer > delay) {
        SetEnemyState(s, 2);
        e.AttackPower = 1000;
      }
      break;
    case 2: FireLaser(s, horizontal); break;
    case 9:
      e.NoPhysics = 1;
      // The parked head is freed only once the event counter is back to 0.
      if (EventCounter == 0) e.FreeFlag = 2;
      break;
    default: break;
  }
  // The layers swap every DrawInterval frames, with the two orientations in opposite phase. With
  // DrawInterval 2, frames 0-1 are early and 2-3 are late.
  bool late = StageFrameCounter % (2 * DrawInterval) >= DrawInterval;
  if (horizontal) e.DrawLayer = late ? 16 : 15;
  else e.DrawLayer = late ? 15 : 16;
  return 0;
}

// ---- electric emitter (8000..8999) ----------------------------------------------------------------

// A wait of d units of 15 frames, the charge-up showing in its last 60.
static void EmitterWait(int s, int d) {
  EnemySlot &e = EnemyTable[s];
  int t = e.StateTimer;
  // For d = 5, t in 16..45 shows frame 1, t in 46..75 shows frame 2, and t = 76 fires.
  if ((d - 4) * 15 < t && t <= (d - 2) * 15) e.Frame = 1;
  else if ((d - 2) * 15 < t && t <= d * 15) e.Frame = 2;
  else e.Frame = 0;
  if (t > d * 15) {
    e.Frame = 0;
    SetEnemyState(s, 2);
  } else {
    e.StateTimer++;
  }
}

int UpdateEmitter(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupGimmick(s, {.FrameGraphic = StagePicture("enemy/e8000.bmp"), .Width = 32, .Height = 32,
                       .Box = {1, 31, 0, 32}});
      break;
    // The hundreds digit sets the first wait and the tens digit every later one. Type 8350 waits
    // 45 frames first, then 75 between shots.
    case 1: EmitterWait(s, (e.TypeId / 100) % 10); break;
    case 5: EmitterWait(s, (e.TypeId / 10) % 10); break;
    case 2:
      if (e.StateTimer == 0) {
        PlaySoundEffect(StageSound("erec.wav"), -1.0f, -1);
        // The x offset is -128 for Facing 0 and 0 for Facing 1.
        FireEnemyShot(s, 15, e.Facing * 128 - 128, -16);
      }
      // The arc state lasts 61 frames, then the repeating wait of state 5 begins.
      if (e.StateTimer > 60) SetEnemyState(s, 5);
      else e.StateTimer++;
      break;
    default: break;
  }
  return 0;
}

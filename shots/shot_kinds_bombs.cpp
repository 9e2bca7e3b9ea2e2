// The bombs that roll and lob and set each other off, the flame jet fixed to
// its owner, and the shields that circle their owner, gather and launch.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "frame/version.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- bombs -----------------------------------------------------------------------

static void SetFuseFrame(ShotSlot &s) {
  // The fuse runs on a 96-frame cycle: frame 0 for 24 frames, rising 0→3 over 24, holding 3 for
  // 24, then falling back. For example, t 60 gives 3 and t 80 gives 2.
  int t = s.Timer % 96;
  int frame;
  if (t < 24) {
    frame = 0;
  } else if (t < 48) {
    frame = (t - 24) / 6;
  } else if (t < 72) {
    frame = 3;
  } else {
    frame = 3 - (t - 72) / 6;
  }
  s.Frame = frame < 0 ? 0 : (frame > 3 ? 3 : frame);
}

// A live detonating shot of either table with damage over this one.
static bool IsIgnited(int shot) {
  bool ignited = false;
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &o = EnemyShotTable[i];
    // Only shots with Detonator set and positive damage ignite a bomb. Each loop stops at its
    // first overlap.
    if (o.Detonator && o.Damage > 0 && TestShotOverlapsShot(shot, i) != -1) {
      ignited = true;
      break;
    }
  }
  for (int i = 0; i < PlayerShotTableSize; i++) {
    const ShotSlot &o = PlayerShotTable[i];
    if (o.Detonator && o.Damage > 0 && TestShotOverlapsPlayerShot(shot, i) != -1) {
      ignited = true;
      break;
    }
  }
  return ignited;
}

static int FuseSparkOffset(int frame) {
  // The fuse spark rises with the frame: frame 0 puts it 8 down and frame 3 puts it 3 down.
  static const int offsets[4] = {8, 5, 4, 3};
  return offsets[frame < 0 ? 0 : (frame > 3 ? 3 : frame)];
}

// The contact code under the bomb: its box one pixel lower and one pixel
// narrower on each side.
static int ContactBelow(int shot) {
  const ShotSlot &s = EnemyShotTable[shot];
  return ClassifyMapContact(shot, s.X, s.Y, s.BoxLeft + 1, s.BoxRight - 1, s.BoxTop + 1, s.BoxBottom + 1,
                            ContactTableEnemyShot, s.CollisionMode);
}

static int Detonate(int shot) {
  PlaySoundAtEnemyShot(&SoundS003, shot, -1.0f, -1);
  // The blast is a kind-20 shot spawned ahead of the bomb. Detonate removes the bomb and returns
  // -1 so the caller stops using the slot.
  SpawnShotAhead(shot, 20, 16, 16, 4);
  RemoveShot(shot);
  return -1;
}

int RunRollingBomb(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *owner = ShotOwner(shot);
  // Kind 21 waits 40 frames before rolling. A bomb rolls only while its owner lives; otherwise its
  // speed is left as it was.
  int wait = s.Kind == 21 ? 40 : 0;
  if (s.Timer > wait && owner != nullptr && owner->HitPoints > 0) SetShotSpeedXByDirection(shot, 6.0);
  SetFuseFrame(s);
  bool ignited = IsIgnited(shot);
  int r1 = GetRandom(4);
  int r2 = GetRandom(8);
  SpawnEffect(59, 1, s.X + r2 + 24, s.Y + FuseSparkOffset(s.Frame) + r1 - 2, 12);
  // Any bomb blows up after Timer 144, one and a half fuse cycles.
  if (s.Timer > 144) ignited = true;
  // From version 1.5a on, touching ContactPassable22 sets the bomb off, and before that
  // ContactDeath does. RunLobbedBomb compares with > instead, so at exactly 1.5a it still uses
  // ContactDeath.
  int gate = RunVersionCode >= MakeVersionCode(1, 5, 'a') ? ContactPassable22 : ContactDeath;
  int code = ContactBelow(shot);
  if (ignited || code == gate) return Detonate(shot);
  return 0;
}

void SetUpLobbedBomb(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const PlayerRecordData &p = PlayerRecord;
  s.SpriteUnmirrored = 1;
  s.DrawLayer = 11;
  s.InAir = 1;
  // This sends the bomb toward the player's centre so it covers the gap in 49 frames. For example,
  // centres at 300 and 104 give -4.0 a frame.
  s.SpeedX = ((s.X + s.Width / 2) - (p.X + p.Width / 2)) / -49.0;
}

int RunLobbedBomb(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // Map collision switches on only once the bomb falls, so it does not collide with the map while
  // rising.
  if (s.SpeedY > 0) s.MapCollision = 1;
  SetFuseFrame(s);
  bool ignited = IsIgnited(shot);
  for (int i = 0; i < 4; i++) {
    int r1 = GetRandom(8);
    int r2 = GetRandom(8);
    SpawnEffect(59, 1, s.X + r2 + 24, s.Y + FuseSparkOffset(s.Frame) + r1 - 4, 16);
  }
  if (s.Timer > 144) ignited = true;
  // Landing sets the bomb off.
  if (s.InAir == 0) ignited = true;
  int gate = RunVersionCode > MakeVersionCode(1, 5, 'a') ? ContactPassable22 : ContactDeath;
  int code = ContactBelow(shot);
  if (ignited || code == gate) return Detonate(shot);
  return 0;
}

// ---- flame jet -------------------------------------------------------------------

void SetUpFlameJet(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  SetShotBlendCell(shot, 2, 2, 1.0f, 64, 32);
  s.Hidden = 1;
  s.SpriteUnmirrored = 1;
  s.Piercing = 1;
  s.StaysOffScreen = 1;
}

static void GrowFlameJet(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  s.Hidden = 0;
  if (s.Direction == 0) SetShotSpeedXByDirection(shot, 3.0);
  // Width grows by 3 a frame up to 128, and the box's right edge stays 4 inside it.
  s.Width += 3;
  s.BoxRight = s.Width - 4;
  if (s.Width > 128) {
    s.Width = 128;
    SetShotSpeedXByDirection(shot, 0);
  }
  // Growth lasts only until Timer passes 1, after which the fade of phase 2 begins.
  if (s.Timer > 1) SetShotPhase(shot, 2);
  const EnemySlot *owner = ShotOwner(shot);
  if (owner == nullptr) return;
  s.Y = owner->Y + 26;
  // Facing 0, the jet ends 30 pixels inside the owner's left edge. Facing 1, it starts 30 inside
  // the owner's right edge.
  s.X = s.Direction == 0 ? owner->X - s.Width + 30 : owner->X + owner->Width - 30;
  SyncShotPosition(shot);
}

int RunFlameJet(int shot, int setupFrame) {
  ShotSlot &s = EnemyShotTable[shot];
  if (!setupFrame && s.Phase == 1) {
    GrowFlameJet(shot);
  } else if (!setupFrame && s.Phase == 2) {
    s.Alpha -= 0.05;
    // The jet fades by 0.05 a frame. From alpha 1 it stops doing damage after 11 frames and ends
    // below 0, returning -1.
    if (s.Alpha < 0.5f) s.Damage = 0;
    if (s.Alpha < 0) {
      s.FreeFlag = 2;
      return -1;
    }
  }
  for (int i = 0; i < 3; i++) {
    int ry = GetRandom(8);
    // Sparks land at random across the box's width, centred on the shot. They appear on the set-up
    // frame too.
    int rx = GetRandom(s.BoxRight - s.BoxLeft);
    SpawnEffect(59, 1, s.X + s.Width / 2 - (s.BoxRight - s.BoxLeft) / 2 + rx, ShotBoxCentreY(shot) + ry - 4, 32);
  }
  return 0;
}

// ---- circling shields ------------------------------------------------------------

void SetUpCirclingShield(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  s.StaysOffScreen = 1;
  SetShotBlend(shot, 3, 1, 1.0f);
  s.SpriteUnmirrored = 1;
  s.Hidden = 1;
  s.BoxesUnmirrored = 1;
  s.Piercing = 1;
  s.MovesInWorldStop = 1;
  int r = GetRandom(100);
  // r below 70 gives frame 0, 70–89 gives 1 and the rest give 2.
  s.Frame = r < 70 ? 0 : (r < 90 ? 1 : 2);
}

static void Spin(ShotSlot &s) {
  int d = s.Direction;
  // Direction 1 adds 0.1 radians a frame and Direction 0 subtracts 0.1.
  s.Angle -= (1 - d) * 0.1f - d * 0.1f;
  WrapAngleOnce(s.Angle);
}

// The owner's signals, read before the phase work.
static void FollowOwnerSignals(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *owner = ShotOwner(shot);
  // A missing or freed owner scatters the shield. Dead owners scatter it too, except once it has
  // been launched in phase 2.
  if (owner == nullptr || owner->FreeFlag != 0) {
    if (s.Phase != 9) SetShotPhase(shot, 9);
    return;
  }
  if (owner->HitPoints <= 0) {
    if (s.Phase != 2 && s.Phase != 9) SetShotPhase(shot, 9);
    return;
  }
  // The owner's HistoryIndex serves as the signal: -1 scatters a circling or gathering shield, and
  // a positive value makes a circling one gather.
  if ((s.Phase == 1 || s.Phase == 7) && owner->HistoryIndex == -1) SetShotPhase(shot, 9);
  if (s.Phase == 1 && owner->HistoryIndex > 0) SetShotPhase(shot, 7);
}

static void CircleOwner(int shot, const EnemySlot &owner) {
  ShotSlot &s = EnemyShotTable[shot];
  // CellWidth and CellHeight hold the orbit centre, 48 right of the owner and 56 down, or 56 up
  // from its bottom when upside down. The radius grows by 3 a frame up to 40.
  s.CellWidth = owner.X - s.Width / 2 + 48;
  s.CellHeight = owner.Y - s.Height / 2 + (owner.Orientation == 2 ? owner.Height - 56 : 56);
  s.Hidden = 0;
  Spin(s);
  s.OrbitRadius += 3.0f;
  if (s.OrbitRadius > 40.0f) s.OrbitRadius = 40.0f;
  s.PreciseX = CalcPolarComponent(0, s.Angle, s.OrbitRadius) + s.CellWidth;
  s.PreciseY = CalcPolarComponent(1, s.Angle, s.OrbitRadius) + s.CellHeight;
}

static void GatherBeforeOwner(int shot, const EnemySlot &owner) {
  ShotSlot &s = EnemyShotTable[shot];
  // At Timer 0 the shield stores the gathering point and aims 40 pixels past it in its direction.
  // It then stops each axis once it passes that mark.
  if (s.Timer == 0) {
    int tx = owner.X + (owner.Facing == 1 ? owner.Width - 56 : 56);
    int ty = owner.Y + (owner.Orientation == 2 ? owner.Height - 56 : 56);
    s.CellWidth = tx;
    s.CellHeight = ty;
    AimShotAtPoint(shot, 4.0, tx + 80 * s.Direction - 40, ty, 0);
  }
  int centreX = s.X + s.Width / 2;
  if ((s.Direction == 0 && centreX < s.CellWidth - 40) || (s.Direction == 1 && centreX >= s.CellWidth + 40)) {
    s.SpeedX = 0;
  }
  int centreY = ShotBoxCentreY(shot);
  if ((s.SpeedY < 0 && centreY < s.CellHeight) || (s.SpeedY > 0 && centreY > s.CellHeight)) s.SpeedY = 0;
  Spin(s);
  // Each kind launches at its own owner signal. For example, kind 30 launches at HistoryIndex 8.
  if (owner.HistoryIndex == s.Kind * 3 - 82) SetShotPhase(shot, 2);
}

static void Scatter(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Timer == 0) {
    s.Damage = 0;
    // At Timer 0 the shield becomes harmless and drifts down at 1.0–2.9 with sideways speed -1.5
    // to 1.4. It fades by 0.02 a frame, so it is gone within 50 frames.
    s.SpeedY = (GetRandom(20) + 10) / 10.0;
    s.SpeedX = (GetRandom(30) - 15) / 10.0;
  }
  s.Alpha -= 0.02;
  if (s.Alpha <= 0) s.FreeFlag = 2;
}

void RunCirclingShield(int shot, int setupFrame) {
  ShotSlot &s = EnemyShotTable[shot];
  // The owner's signals first act in the frame after the set-up, so that a
  // shield whose owner is gone scatters from a timer of 0.
  if (!setupFrame) FollowOwnerSignals(shot);
  const EnemySlot *owner = ShotOwner(shot);
  if (!setupFrame) {
    // During a world stop only scattering continues. Circling, gathering and launching wait.
    bool moving = WorldStopFlag != 1;
    if (s.Phase == 1 && moving && owner != nullptr) {
      CircleOwner(shot, *owner);
    } else if (s.Phase == 7 && moving && owner != nullptr) {
      GatherBeforeOwner(shot, *owner);
    } else if (s.Phase == 2 && moving) {
      if (s.Timer == 1) {
        // On launch the boxes follow the facing again and the shield flies at 8.
        s.BoxesUnmirrored = 0;
        SetShotSpeedXByDirection(shot, 8.0);
        PlaySoundAtEnemyShot(StageSound("sha.wav"), shot, -1.0f, -1);
      }
      Spin(s);
    } else if (s.Phase == 9) {
      Scatter(shot);
    }
  }
  // Shields are frozen during a world stop unless they are scattering.
  s.Frozen = WorldStopFlag == 1 && s.Phase != 9 ? 1 : 0;
}

// The lift boss's shots in the fortress bosses' shot function: the screws
// it falls through (1100) and its arrow battery: a hidden controller (1110)
// that commands two hidden emitters (1111), each keeping a column of arrows
// (1121) on devices (1122) at one side of the shaft. A chain of shot
// indexes that leaves the table counts as gone.
#include "enemy/enemy_slot.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Commands the controller puts in its HistoryIndex; emitters, arrows and devices read them from
// the controller each frame. SetUpController starts it at 0, and arrows and devices only hold
// still on 0 and on CommandAim.
enum LiftCommand { CommandAim = 1, CommandFire = 2, CommandAddPair = 4, CommandMove = 5, CommandSlideIn = 6 };

// Marks the slot with FreeFlag 2 and gives -1, which the dispatcher passes out through *result.
static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

// The unsigned cast turns a negative index into a huge value, so one comparison rejects both -1
// and anything at or past the table's end.
static bool IsShotIndex(int shot) { return (unsigned)shot < (unsigned)EnemyShotTableSize; }

// The live controller of an arrow or a device (its owner shot's owner shot), or null.
static ShotSlot *ControllerOf(const ShotSlot &s) {
  // Only the middle link (the emitter) needs a valid index; whether it is still live is not
  // checked, only the controller's liveness is.
  if (!IsShotIndex(s.Owner)) return nullptr;
  int controller = EnemyShotTable[s.Owner].Owner;
  if (!IsShotIndex(controller)) return nullptr;
  ShotSlot &c = EnemyShotTable[controller];
  // Null here is how arrows and devices learn the battery is gone: arrows go to phase 2, devices
  // to phase 9.
  return c.FreeFlag == 0 ? &c : nullptr;
}

// Positions plus Camera.Y give the view height used throughout. A 32-high arrow is in the band
// only with its top between 161 and 415; a 64-high device only with its top between 161 and 383.
static bool InFiringBand(const ShotSlot &s) { return s.Y + Camera.Y > 160 && s.Y + s.Height + Camera.Y < 448; }

// Gone once the bottom is more than 128 above the view's top or the top is at 544 or lower. The
// emitters sit just inside these limits, at -96 - Height and at 520.
static bool LeftTheShaft(const ShotSlot &s) { return s.Y + s.Height + Camera.Y < -128 || s.Y + Camera.Y >= 544; }

// ---- 1100: a screw -------------------------------------------------------------------

static int Screw(int shot, int offsetX, int offsetY) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  if (s.Phase == 0) {
    // InitShot sets width 128 only for its own setup. The lines below move X right by those 128
    // pixels and collapse Width to 0, so the strip grows back out leftward from that right edge.
    InitShot(shot, {.Centred = 0, .Width = 128, .Height = 32, .Box = {0, 128, 14, 18},
                    .SpriteTable = StagePicture("enemy/e11120.bmp")});
    s.DrawLayer = 11;
    SetShotPhase(shot, 1);
    s.CellWidth = 128;
    s.X += 128;
    SyncShotPosX(shot);
    s.Width = 0;
    s.Protected = 1;
  } else if (s.Phase == 1) {
    // Speed -8 with 8 more width each frame: from 0 the screw reaches CellWidth 128 in 16 frames,
    // then stands still.
    if (s.Width < s.CellWidth) {
      s.SpeedX = -8;
      s.Width += 8;
    } else {
      s.SpeedX = 0;
    }
    // Boss state 5 starts the retraction. With no boss the screw stays out.
    if (boss != nullptr && boss->State == 5) SetShotPhase(shot, 2);
  } else if (s.Phase == 2) {
    // Retraction mirrors the growth, and the shot ends at width 0.
    if (s.Width <= 0) return EndShot(s);
    s.SpeedX = 8;
    s.Width -= 8;
  }
  // The offsets come from the dispatcher and are applied on every frame, including the setup
  // frame.
  s.DrawOffsetX = offsetX;
  s.DrawOffsetY = offsetY;
  return 0;
}

// ---- 1110: the controller ---------------------------------------------------------------
// HistoryIndex: the command; HomingSpeed: the devices' vertical speed v;
// HistoryReadIndex: 1 in the first frame of the fight; HistoryX[0]: the timer
// to resume with; HistoryY[0]: the pinch stage (3 before, 0 reversing, 1 after).

static int CountLiveArrows() {
  int n = 0;
  // Counts every live kind-1121 shot in the table, whatever its owner.
  for (int i = 0; i < EnemyShotTableSize; i++) n += EnemyShotTable[i].FreeFlag == 0 && EnemyShotTable[i].Kind == 1121;
  return n;
}

// Used only to decide whether the firing sound plays; the controller moves on to firing either
// way.
static bool ArrowReadyInBand() {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    const ShotSlot &a = EnemyShotTable[i];
    if (a.FreeFlag == 0 && a.Kind == 1121 && a.Phase == 1 && InFiringBand(a)) return true;
  }
  return false;
}

static bool BossFalling(const EnemySlot *boss) {
  return boss != nullptr && (boss->State == 18 || boss->State == 19 || boss->State == 20);
}

// HistoryX[0] is 0 or 20, chosen when the volley began. Timer is written after SetShotPhase, so
// phase 5 goes on with that stored value.
static void ResumeMove(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  int resume = s.HistoryX[0];
  SetShotPhase(shot, 5);
  s.Timer = resume;
}

static void ControllerMoves(int shot, const EnemySlot *boss) {  // phase 5
  ShotSlot &s = EnemyShotTable[shot];
  // Set on the frame the intro ends, so the battery gets a pair at once.
  if (s.HistoryReadIndex == 1) {
    s.HistoryReadIndex = 0;
    s.HistoryIndex = CommandAddPair;
    return;
  }
  // Decisions come only on frames where Timer % 20 is 1. On all other frames the battery just
  // moves.
  if (s.Timer % 20 != 1) {
    s.HistoryIndex = CommandMove;
    return;
  }
  // While the boss falls there are no volleys, only a pair every 40 frames. On the other decision
  // frames HistoryIndex keeps the previous frame's Move.
  if (BossFalling(boss)) {
    if (s.Timer % 40 == 1) s.HistoryIndex = CommandAddPair;
    return;
  }
  bool pinch = boss != nullptr && boss->PinchReached == 1;
  // The first pinch decision frame starts the reversal. The next line then blocks all volleys and
  // pairs until the tail of Controller sets stage 1.
  if (pinch && s.HistoryY[0] == 3) {
    s.HistoryY[0] = 0;
    s.HistoryIndex = CommandMove;
  }
  if (pinch && s.HistoryY[0] == 0) return;
  int chance = pinch ? 30 : 15;
  // A volley needs more than 8 live arrows and then a 15% roll, or 30% once the pinch is reached.
  // Example: on a frame where Timer % 40 is 21, the stored resume timer is 20, which keeps the
  // 40-frame pair rhythm.
  if (CountLiveArrows() > 8 && GetRandom(100) < chance) {
    s.HistoryX[0] = s.Timer % 40 == 1 ? 0 : 20;
    SetShotPhase(shot, 1);
  } else if (s.Timer % 40 == 1) {
    s.HistoryIndex = CommandAddPair;
  }
}

static void SetUpController(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  InitShot(shot, {.Centred = 0, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32},
                  .SpriteTable = StagePicture("shot/s1110.bmp")});
  s.Hidden = 1;
  s.StaysOffScreen = 1;
  SetShotPhase(shot, 6);
  s.HistoryIndex = 0;
  // The two emitters; each one places itself on the right or left by its own Direction.
  SpawnShotAhead(shot, 1111, 0, 0, 4);
  SpawnShotBehind(shot, 1111, 0, 0, 4);
  s.HomingSpeed = 3.0;
  s.HistoryX[0] = 0;
  s.HistoryY[0] = 3;
}

static int Controller(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  const EnemySlot *boss = ShotOwner(shot);
  switch (s.Phase) {
    case 0: SetUpController(shot); break;
    case 6:
      // Phase 6 is the intro. Once GamePhase reaches 50 the battery starts moving. Before that,
      // the boss's StateTimer at 80 starts the screw sound and the slide-in, and at 128 the sound
      // stops; the SlideIn command stays set until phase 5 replaces it.
      if (GamePhase >= 50) {
        SetShotPhase(shot, 5);
        s.HistoryReadIndex = 1;
      } else if (boss != nullptr && boss->StateTimer == 80) {
        PlaySoundEffect(StageSound("neji.wav"), -1.0f, -1);
        s.HistoryIndex = CommandSlideIn;
      } else if (boss != nullptr && boss->StateTimer == 128) {
        StopSoundEffect(StageSound("neji.wav"));
      }
      break;
    case 5: ControllerMoves(shot, boss); break;
    case 1:
      s.HistoryIndex = CommandAim;
      // A fall during aiming drops the volley without firing.
      if (BossFalling(boss)) {
        ResumeMove(shot);
      } else if (s.Timer > 50) {
        if (ArrowReadyInBand()) PlaySoundEffect(StageSound("fire_arrow.wav"), -1.0f, -1);
        SetShotPhase(shot, 2);
      }
      break;
    // Fire is held for over 50 frames, so arrows that move into the band during that time fire
    // too.
    case 2:
      s.HistoryIndex = CommandFire;
      if (s.Timer > 50) ResumeMove(shot);
      break;
    default: break;
  }
  // During the reversal stage, HomingSpeed drops by 0.05 on each Move frame, from 3 to -3 over 120
  // such frames. It then clamps, sets stage 1 and goes back to phase 5.
  if (s.HistoryY[0] == 0 && boss != nullptr && boss->PinchReached == 1 && s.HistoryIndex == CommandMove) {
    s.HomingSpeed -= 0.05;
    if (s.HomingSpeed < -3) {
      s.HomingSpeed = -3;
      s.HistoryY[0] = 1;
      SetShotPhase(shot, 5);
    }
  }
  return 0;
}

// ---- 1111: an emitter -----------------------------------------------------------------

static void PlaceEmitterAtOtherEnd(ShotSlot &s) {
  // Swaps the emitter to the opposite end: Direction 0 goes from the top to 520, and Direction 1
  // to the top. After the reversal the columns travel the other way, so new pairs must enter from
  // the other end.
  s.Y = s.Direction == 0 ? 520 - Camera.Y : -96 - s.Height - Camera.Y;
  s.PreciseY = s.Y;
}

static int Emitter(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}});
    s.Hidden = 1;
    s.StaysOffScreen = 1;
    SetShotPhase(shot, 1);
    if (s.Direction == 0) {
      // Direction 0 sits at view X 608, on the right. Direction 1 sits at view X 0, since -Width +
      // 32 cancels a width of 32.
      s.X = (int)(608 - Camera.X);
      s.Y = -96 - s.Height - Camera.Y;
    } else {
      s.X = (int)(-Camera.X - s.Width + 32);
      s.Y = 520 - Camera.Y;
    }
    SyncShotPosition(shot);
    for (int k = 1; k <= 5; k++) {
      // dy steps by 120 for each pair: 136, 256 … 616 for Direction 0 and -104, -224 … -584 for
      // Direction 1, so each starting column reaches into the shaft from its emitter's end.
      int dy = 16 - k * (240 * s.Direction - 120);
      SpawnShotAhead(shot, 1121, 112, dy, 4);
      SpawnShotAhead(shot, 1122, 112, dy, 4);
    }
    return 0;
  }
  const ShotSlot *controller = IsShotIndex(s.Owner) && EnemyShotTable[s.Owner].FreeFlag == 0 ? &EnemyShotTable[s.Owner]
                                                                                             : nullptr;
  // Without a live controller the emitter just idles; it is never freed here.
  if (controller == nullptr) return 0;
  const EnemySlot *boss = IsEnemyIndex(controller->Owner) ? &EnemyTable[controller->Owner] : nullptr;
  if (s.Phase == 1 && boss != nullptr && boss->PinchReached == 1) {
    SetShotPhase(shot, 22);
    PlaceEmitterAtOtherEnd(s);
  }
  // The controller holds CommandAddPair for a single frame, so each emitter adds one pair per
  // command.
  if ((s.Phase == 1 || s.Phase == 22) && controller->HistoryIndex == CommandAddPair) {
    SpawnShotAhead(shot, 1121, 16, 16, 4);
    SpawnShotAhead(shot, 1122, 16, 16, 4);
  }
  return 0;
}

// ---- 1121, 1122: arrows and devices ----------------------------------------------------------

static void MoveWithBattery(ShotSlot &s, const ShotSlot &controller) {
  // A positive speed moves Direction 0 down and Direction 1 up, so a negative HomingSpeed after
  // the pinch reverses both columns.
  s.SpeedY = s.Direction == 0 ? controller.HomingSpeed : -controller.HomingSpeed;
}

// Slides in from the side until `inset` pixels of the shot are left outside the view.
static void SlideIn(int shot, int inset) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Direction == 0) {
    // End position example: a 96-wide arrow with inset 32 stops at view X 576 on the right, or at
    // -32 on the left, leaving 64 pixels visible.
    if (s.X + s.Width - inset + Camera.X > 640) {
      SetShotSpeedXByDirection(shot, 2);
    } else {
      s.SpeedX = 0;
      s.X = (int)(640 + inset - Camera.X - s.Width);
      SyncShotPosX(shot);
    }
  } else {
    if (s.X + Camera.X < -inset) {
      SetShotSpeedXByDirection(shot, 2);
    } else {
      s.SpeedX = 0;
      s.X = (int)(-inset - Camera.X);
      SyncShotPosX(shot);
    }
  }
}

static int Arrow(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 96, .Height = 32, .Box = {0, 72, 8, 24}, .Damage = 3,
                    .SpriteTable = StagePicture("shot/s1110.bmp")});
    s.DrawOffsetX = -8;
    SetShotPhase(shot, 1);
    s.Protected = 1;
    if (GamePhase >= 50) s.StaysOffScreen = 1;
  } else if (s.Phase == 1) {
    // SpeedY is cleared on each frame, so arrows drift only while the command is Move.
    s.SpeedY = 0;
    const ShotSlot *controller = ControllerOf(s);
    // Orphaned arrows drop to layer 11 and leave phase 1. Phase 2 has no further handling here
    // beyond the shaft check.
    if (controller == nullptr) {
      SetShotPhase(shot, 2);
      s.DrawLayer = 11;
    } else if (controller->HistoryIndex == CommandFire) {
      // Only arrows in the band fire. The rest wait in phase 1 for the next volley.
      if (InFiringBand(s)) {
        SetShotPhase(shot, 2);
        SetShotSpeedXByDirection(shot, 10);
        s.StaysOffScreen = 0;
      }
    } else if (controller->HistoryIndex == CommandMove) {
      MoveWithBattery(s, *controller);
    } else if (controller->HistoryIndex == CommandSlideIn) {
      SlideIn(shot, 32);
    }
  }
  // Runs in every phase, including setup.
  if (LeftTheShaft(s)) return EndShot(s);
  return 0;
}

static int Device(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // Looked up before the phase branches, because phases 1 and 2 both need it.
  const ShotSlot *controller = s.Phase == 0 ? nullptr : ControllerOf(s);
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 64, .Height = 64, .SpriteTable = StagePicture("shot/s1110_device.bmp")});
    s.DrawOffsetX = 8;
    s.DrawLayer = 16;
    SetShotPhase(shot, 1);
    s.Protected = 1;
    if (GamePhase >= 50) s.StaysOffScreen = 1;
  } else if (s.Phase == 1) {
    // After a shot, Row steps back down by one every 4 frames until it reaches 0.
    if (s.Row > 0 && s.Timer % 4 == 1) s.Row--;
    s.SpeedY = 0;
    if (controller == nullptr) {
      SetShotPhase(shot, 9);
      s.DrawLayer = 11;
    } else if (controller->HistoryIndex == CommandFire) {
      if (InFiringBand(s)) {
        SetShotPhase(shot, 2);
        s.Row = 1;
      }
    } else if (controller->HistoryIndex == CommandMove) {
      MoveWithBattery(s, *controller);
    } else if (controller->HistoryIndex == CommandSlideIn) {
      SlideIn(shot, 16);
    }
  } else if (s.Phase == 2) {
    // Firing shows Row 1, then Row 2 from Timer 4. The device returns to phase 1 only when the
    // battery moves again.
    if (s.Timer == 4) s.Row = 2;
    if (controller != nullptr && controller->HistoryIndex == CommandMove) {
      MoveWithBattery(s, *controller);
      SetShotPhase(shot, 1);
    }
  }
  if (LeftTheShaft(s)) return EndShot(s);
  return 0;
}

// ---- dispatch ------------------------------------------------------------------------

// The lift boss's kinds; 1 when the kind is one of them (result in *result).
int UpdateLiftBossShots(int shot, int kind, int offsetX, int offsetY, int *result) {
  // Returns 1 with *result set for its own kinds; for any other kind it returns 0 and leaves
  // *result untouched.
  switch (kind) {
    case 1100: *result = Screw(shot, offsetX, offsetY); return 1;
    case 1110: *result = Controller(shot); return 1;
    case 1111: *result = Emitter(shot); return 1;
    case 1121: *result = Arrow(shot); return 1;
    case 1122: *result = Device(shot); return 1;
    default: return 0;
  }
}

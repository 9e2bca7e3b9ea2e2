// Ambient effects of backgrounds and stage objects: flames of torches,
// burning chips and fire shots, drifting sparks, the glow bands, and the
// snow, bats and ghosts of the background events. Many live on a background
// layer and follow the camera by a divisor.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "shots/shot_library.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// ---- flames ---------------------------------------------------------------------------

struct FlameLook {
  // Kind is the lookup key, and Fade is the alpha lost per running frame.
  int Kind;
  int *Picture;
  int DrawLayer;
  double Fade;
  int Layer;  // 0 world, 1 the far background layer, 2 the middle one
};

// One entry per flame kind, matching the kinds dispatched to RunFlameEffect.
static const FlameLook FlameLooks[] = {
    {57, &GfxFireEffect, 11, 0.04, 0},      {59, &GfxFireEffect, 16, 0.04, 0},
    {60, &GfxFireEffect2, 14, 0.08, 0},     {63, &GfxFireEffect2, 10, 0.029, 0},
    {64, &GfxFireEffect, 10, 0.04, 0},      {65, &GfxFireEffect, 9, 0.04, 1},
    {66, &GfxFireEffect, 10, 0.04, 2},      {68, &GfxFireEffectBlue, 9, 0.04, 1},
    {69, &GfxFireEffectBlue, 16, 0.04, 0},
};

static const FlameLook &FlameLookOf(int kind) {
  for (const FlameLook &look : FlameLooks) {
    if (look.Kind == kind) return look;
  }
  // An unlisted kind falls back to the kind 57 look.
  return FlameLooks[0];
}

static void SetUpFlame(int effect, const FlameLook &look) {
  EffectSlot &e = EffectTable[effect];
  // Param is the side length in pixels. It also scales the speeds below by Param / 32, so a Param
  // of 64 doubles them.
  SetEffectGraphic(effect, 1, e.Param, e.Param, look.Picture);
  SetEffectBlendCell(effect, 2, 2, e.Kind == 63 ? 0.35f : 1.0f, 32, 32);
  e.DrawLayer = look.DrawLayer;
  e.Facing = GetRandom(2);
  // Kind 60 gets no speed here and keeps whatever the slot's speeds already hold.
  if (e.Kind != 60) {
    SetEffectSpeedXByDirection(effect, GetRandom(5) / 10.0 * e.Param / 32);
    e.SpeedY = -(GetRandom(5) / 10.0 + 2) * e.Param / 32;
  }
  e.SurvivesEvent = 1;
  SetEffectPhase(effect, 1);
  // A background-layer flame records the camera in AuxA/AuxB and adds it into PreciseX/PreciseY.
  // The layered placement then works from that anchor.
  if (look.Layer != 0) {
    e.AuxA = (int)Camera.X;
    e.AuxB = Camera.Y;
    e.PreciseX += e.AuxA;
    e.PreciseY += e.AuxB;
  }
  // This block advances PreciseX/PreciseY itself, below.
  e.NoMove = 1;
}

// Layer 1 and 2 flames follow the parallax of their background layer; world flames use 1.
static float FlameDivisor(const FlameLook &look) {
  if (look.Layer == 1) return BackgroundLayer[BackgroundFar].Parallax;
  if (look.Layer == 2) return BackgroundLayer[BackgroundMiddle].Parallax;
  return 1.0f;
}

int RunFlameEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  const FlameLook &look = FlameLookOf(e.Kind);
  if (e.Phase == 0) SetUpFlame(effect, look);
  bool running = WorldStopFlag == 0 || GamePhase != 0;
  if ((e.Phase == 1 || e.Phase == 5) && running) FadeEffect(e, look.Fade);
  float divisor;
  // During an event the flame sits in phase 5 with divisor 1. When the event ends, it is rebased
  // on the current camera X. Example: PreciseX 500, AuxA 100, camera 160 gives PreciseX 560 and
  // AuxA 160.
  if (EventCounter != 0) {
    e.Phase = 5;
    divisor = 1.0f;
  } else {
    divisor = FlameDivisor(look);
    if (e.Phase == 5) {
      e.Phase = 1;
      e.PreciseX = e.PreciseX - e.AuxA + (int)Camera.X;
      e.AuxA = (int)Camera.X;
    }
  }
  if (WorldStopFlag == 0 || GamePhase > 0) {
    e.PreciseX += e.SpeedX;
    e.PreciseY += e.SpeedY;
  }
  PlaceViewAnchoredEffect(effect, divisor);
  // Off-screen removal happens only while PropsPlacedA is 0.
  if (PropsPlacedA == 0 && IsEffectOffScreen(effect)) e.FreeFlag = 2;
  return 0;
}

// ---- drifting sparks ------------------------------------------------------------------

static void SetUpDriftingSpark(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Param 302 means group 3, rank 2. Ranks 0-3 set size 8/12/16/24; other ranks keep 16 and the
  // slot's draw layer.
  int group = e.Param / 100, rank = e.Param % 100;
  SetEffectGraphic(effect, 0, 16, 16, StagePicture("effect/spark.bmp"));
  SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
  if (group == 3) e.Alpha = 0.5f;
  e.SurvivesEvent = 1;
  e.SpeedY = 2.0;
  int size = 16;
  if (rank == 0) {
    size = 8;
    e.DrawLayer = 9;
    e.SpeedY = 1.0;
    e.Alpha = 0.5f;
  } else if (rank == 1) {
    size = 12;
    e.DrawLayer = 10;
    e.SpeedY = 1.5;
  } else if (rank == 2) {
    e.DrawLayer = 14;
  } else if (rank == 3) {
    size = 24;
    e.DrawLayer = 16;
  }
  e.Width = e.Height = size;
  e.X += GetRandom(960) - size / 2;
  // Group 2 starts above the spawn point and drifts down and left. Other groups start 320 left and
  // 480 lower, and their SpeedY is negated to rise.
  if (group == 2) {
    e.Y -= size;
    if (e.X > 640 - Camera.X) e.Y += GetRandom(240);
  } else {
    e.X -= 320;
    e.Y += 480;
    if (-Camera.X > e.X + size) e.Y -= GetRandom(240);
    // Rank 0 sparks of the rising groups are held at a screen Y of at most 120.
    if (rank == 0 && e.Y + Camera.Y > 120) e.Y = 120 - Camera.Y;
  }
  SyncEffectPosition(effect);
  if (group == 2) {
    e.SpeedX = -0.5;
    e.AuxFloat = 0.15f;
  } else {
    e.SpeedX = 0.5;
    e.SpeedY = -e.SpeedY;
    e.AuxFloat = -0.15f;
  }
  // Starts directly in the sway phase. SecondHalf holds a random extra length for phase 2.
  e.Phase = 2;
  e.SecondHalf = GetRandom(10);
  AnchorEffectToView(effect);
}

int RunDriftingSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetUpDriftingSpark(effect);
  } else if (e.Phase == 1) {
    e.Timer++;
    if (e.Timer > 30) SetEffectPhase(effect, 2);
  } else if (e.Phase == 2) {
    // While Timer is 39 or less, SpeedX moves by -AuxFloat, then by +AuxFloat. Phase 2 ends once
    // Timer passes SecondHalf + 75; phase 1 ends once it passes 30.
    e.SpeedX += e.Timer > 39 ? e.AuxFloat : -e.AuxFloat;
    e.Timer++;
    if (e.Timer > e.SecondHalf + 75) SetEffectPhase(effect, 1);
  }
  int group = e.Param / 100;
  // At 0.005 a frame a full-alpha spark lasts 200 frames. Group 3 and 8-pixel sparks fade at half
  // that rate.
  FadeEffect(e, group == 3 || e.Width < 9 ? 0.0025 : 0.005);
  // TiltA serves as the animation counter.
  e.Frame = CalcLoopFrame(3, 4, (int)e.TiltA);
  e.TiltA += 1;
  // Sizes 8, 12, 16 and 24 give divisors 8, 4, 1 and 0.5. An 8-pixel spark with SpeedX 0.5 moves
  // 0.0625 a frame sideways, while Y is not divided.
  float d = e.Width <= 8 ? 8.0f : (e.Width <= 12 ? 4.0f : (e.Width <= 16 ? 1.0f : 0.5f));
  e.PreciseX += e.SpeedX / d;
  e.PreciseY += e.SpeedY;
  PlaceViewAnchoredEffect(effect, d);
  return 0;
}

// ---- glow bands -----------------------------------------------------------------------

static bool HasTwinBand(int effect) {
  // Scans all 1000 slots for another in-use slot (FreeFlag 0) of the same kind. This runs only on
  // the setup frame.
  for (int i = 0; i < EffectTableSize; i++) {
    if (i != effect && EffectTable[i].FreeFlag == 0 && EffectTable[i].Kind == EffectTable[effect].Kind) return true;
  }
  return false;
}

int RunGlowBandEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // Keeps at most one band per kind: a later duplicate removes itself in its first frame.
    if (HasTwinBand(effect)) {
      e.FreeFlag = 2;
      return -1;
    }
    SetEffectGraphic(effect, 0, 640, 256, StagePicture("effect/gradation02.bmp"));
    SetEffectBlendCell(effect, 2, 2, 0.15f, 64, 64);
    // Kind 103 swaps in the other picture and sits 94 pixels lower. Kind 104 keeps gradation02.
    if (e.Kind == 103) {
      e.Graphic = StagePicture("effect/gradation01.bmp");
      e.Y += 94;
      SyncEffectPosY(effect);
    }
    e.SurvivesEvent = 1;
    e.DrawLayer = 10;
    e.Phase = 1;
  } else if (e.Phase == 1) {
    // Timer % 8 values 4-7 add 0.015 and 0-3 subtract it, so alpha pulses with no net drift over 8
    // frames.
    e.Alpha += e.Timer % 8 > 3 ? 0.015 : -0.015;
    e.Timer++;
  }
  // Screen X is X + Camera.X, so this pins the band to the left edge of the view.
  e.X = -(int)Camera.X;
  SyncEffectPosX(effect);
  // Outside events, kind 104 is also removed once its top drops below the screen top.
  if (EventCounter == 0) {
    if (IsEffectOffScreen(effect)) e.FreeFlag = 2;
    if (e.Kind == 104 && e.Y + Camera.Y > 0) e.FreeFlag = 2;
  }
  return 0;
}

// ---- weather: snow, bats, ghosts --------------------------------------------------

// The sideways shift that keeps a far particle in place on screen while the
// view slides to the next screen.
static double ScrollShift(float divisor) {
  // Non-zero only during an event in play state 7 or 8. Divisor 2 gives 12.8 - 6.4 = 6.4, and
  // divisor 1 gives 0.
  if (EventCounter < 1) return 0;
  if (PlayerRecord.PlayState == 7) return 12.8 - 12.8 / divisor;
  if (PlayerRecord.PlayState == 8) return -(12.8 - 12.8 / divisor);
  return 0;
}

// Keeps a zero divisor from the speed divisions and placement below.
static float SafeDivisor(float divisor) { return divisor == 0 ? 1.0f : divisor; }

// Moves a particle that left the view sideways to the other side; true when it did.
static bool WrapSideways(EffectSlot &e, int size) {
  // Example: size 16 at screen X -40 is left of -16, so it moves by +656 to screen X 616.
  if (e.X + size + Camera.X < -size) {
    e.X += size + 640;
    return true;
  }
  if (size + 640 < Camera.X + e.X) {
    e.X -= size + 640;
    return true;
  }
  return false;
}

// Re-anchors after a wrap the same way setup anchors: sync X, store the camera X, add it into
// PreciseX.
static void ReanchorX(int effect) {
  EffectSlot &e = EffectTable[effect];
  SyncEffectPosX(effect);
  e.AuxA = (int)Camera.X;
  e.PreciseX += e.AuxA;
}

// Unlike ReanchorX, this does not sync first and also stores and adds the camera Y.
static void ReanchorBoth(int effect) {
  EffectSlot &e = EffectTable[effect];
  e.AuxA = (int)Camera.X;
  e.AuxB = Camera.Y;
  e.PreciseX += e.AuxA;
  e.PreciseY += e.AuxB;
}

// SpeedX at setup is GetRandom(101) * SpeedXStep + SpeedXBase, and SpeedY is GetRandom(6) *
// SpeedYStep + SpeedYBase.
struct SnowClass {
  int Size, DrawLayer;
  double SpeedXStep, SpeedXBase, SpeedYStep, SpeedYBase;
};
static const SnowClass SnowClasses[4] = {
    {6, 9, 0.05, -2.5, 0.1, 0.5},
    {8, 9, 0.03, -1.5, 0.2, 1},
    {12, 10, 0.01, -0.5, 0.3, 1.5},
    {16, 16, 0.02, -1, 0.4, 2.5},
};

// Clamps Param % 100 into 0-3. A negative Param gives a negative remainder and so rank 0.
static int RankOf(const EffectSlot &e) {
  int rank = e.Param % 100;
  return rank < 0 ? 0 : (rank > 3 ? 3 : rank);
}

static double SnowSpeedY(int rank) { return GetRandom(6) * SnowClasses[rank].SpeedYStep + SnowClasses[rank].SpeedYBase; }

static void SetUpSnow(int effect) {
  EffectSlot &e = EffectTable[effect];
  int group = e.Param / 100, rank = RankOf(e);
  const SnowClass &c = SnowClasses[rank];
  SetEffectGraphic(effect, 0, 16, 16, StagePicture("effect/snow.bmp"));
  SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
  e.SurvivesEvent = 1;
  e.Width = e.Height = c.Size;
  e.DrawLayer = c.DrawLayer;
  e.SpeedX = GetRandom(101) * c.SpeedXStep + c.SpeedXBase;
  e.SpeedY = SnowSpeedY(rank);
  static const float fixedDivisors[4] = {0, 0, 1.0f, 0.5f};
  // Ranks 0 and 1 follow the far and middle layer parallax. Rank 2 uses 1.0 and rank 3 uses 0.5.
  e.AuxFloat = rank < 2 ? BackgroundLayer[rank == 0 ? BackgroundFar : BackgroundMiddle].Parallax : fixedDivisors[rank];
  if (rank == 0) e.Alpha = 0.5f;
  e.X += GetRandom(640) - c.Size / 2;
  e.Y -= c.Size;
  SyncEffectPosition(effect);
  // Group 1 flakes below screen Y 160 and group 2 flakes below 400 start invisible. Group 3 always
  // starts invisible.
  if ((group == 1 && e.Y + Camera.Y > 160) || (group == 2 && e.Y + Camera.Y > 400) || group == 3) e.Alpha = 0;
  e.Phase = 1;
  AnchorEffectToView(effect);
}

static void RestartSnowAtTop(int effect, int rank) {
  EffectSlot &e = EffectTable[effect];
  int size = e.Width;
  e.X = GetRandom(640) - (int)Camera.X - size / 2;
  e.Y = -size - Camera.Y;
  SyncEffectPosition(effect);
  ReanchorBoth(effect);
  e.Alpha = rank == 0 ? 0.5f : 1.0f;
  // Restarts draw SpeedX from step 0.01 and base -0.5 for ranks 0-2, and step 0.02 and base -1 for
  // rank 3, rather than from SnowClasses.
  e.SpeedX = rank < 3 ? GetRandom(101) * 0.01 - 0.5 : GetRandom(101) * 0.02 - 1;
  e.SpeedY = SnowSpeedY(rank);
  // Clearing SecondHalf lets ReactToBoss act once more in the new fall.
  e.SecondHalf = 0;
}

// Once per fall during a boss phase: the snow calms after the boss's defeat
// in story mode, or blows hard to the left while the boss is nearly beaten.
static void ReactToBoss(EffectSlot &e, int rank) {
  if (e.SecondHalf != 0 || GamePhase <= 0) return;
  e.SecondHalf = 1;
  // The boss's hit points are read only when BossSlotIndex passes IsEnemyIndex.
  if (!IsEnemyIndex(BossSlotIndex)) return;
  int hitPoints = EnemyTable[BossSlotIndex].HitPoints;
  if (StoryMode && hitPoints < 1) {
    e.SpeedX /= 3;
    e.SpeedY /= 3;
  } else if (hitPoints <= 14) {
    static const int push[4] = {8, 5, 2, 2};
    // Example: rank 0 with SpeedX 1.2 becomes -1.2 - 8 = -9.2.
    e.SpeedX = -std::fabs(e.SpeedX) - push[rank];
    e.SpeedY += 3;
  }
}

int RunSnowEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  int group = e.Param / 100, rank = RankOf(e);
  if (e.Phase == 0) {
    SetUpSnow(effect);
  } else if (e.Phase == 1) {
    // Below the limit a group 1 flake fades in 20 frames from full and others in 10. Alpha is
    // floored at 0.
    float limit = group == 1 ? 160 : 400;
    double fade = group == 1 ? 0.05 : 0.1;
    if (e.Y + Camera.Y > limit) {
      e.Alpha -= fade;
      if (e.Alpha < 0) e.Alpha = 0;
    }
  }
  float divisor = SafeDivisor(e.AuxFloat);
  double shift = ScrollShift(divisor);
  // During a world stop only the scroll shift moves the flake.
  if (WorldStopFlag) {
    e.PreciseX += shift;
  } else {
    e.PreciseX += shift + e.SpeedX / divisor;
    e.PreciseY += e.SpeedY;
  }
  PlaceViewAnchoredEffect(effect, divisor);
  // A flake of an old group is flagged once off screen but still restarts
  // (and draws its numbers) this frame.
  if (group != AmbientBurstKind && IsEffectOffScreen(effect)) e.FreeFlag = 2;
  // A flake below the screen restarts at the top. Sideways wrapping happens only outside events.
  if (e.Y + Camera.Y > 480) {
    RestartSnowAtTop(effect, rank);
  } else if (EventCounter == 0 && WrapSideways(e, e.Width)) {
    ReanchorX(effect);
  }
  ReactToBoss(e, rank);
  return 0;
}

struct BatClass {
  int Size, DrawLayer;
  float Divisor;
};
// Larger bats use smaller divisors, so they cross the view faster and draw on higher layers.
static const BatClass BatClasses[4] = {{16, 6, 45}, {32, 7, 30}, {48, 8, 10}, {64, 9, 5}};

// Speed, flap amplitude, flap period and the timer's place in it.
static void DrawBatFlight(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectSpeedXByDirection(effect, GetRandom(200) * 0.1 + 20);
  e.Angle = GetRandom(50) * 0.1 + 5;
  e.SecondHalf = GetRandom(20) + 30;
  // Timer starts at a random point in the flap period so bats do not flap in step.
  e.Timer = GetRandom(e.SecondHalf);
}

int RunBatEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  const BatClass &c = BatClasses[RankOf(e)];
  int size = c.Size;
  if (e.Phase == 0) {
    e.AuxFloat = c.Divisor;
    SetEffectGraphic(effect, 1, size, size, StagePicture("effect/bat.bmp"));
    SetEffectBlendCell(effect, 2, 1, 1.0f, 64, 64);
    e.DrawLayer = c.DrawLayer;
    e.SurvivesEvent = 1;
    e.Facing = 1;
    DrawBatFlight(effect);
    e.Frame = CalcReverseLoopFrame(3, 4, e.Timer);
    e.X += GetRandom(640) - size / 2;
    e.Y -= size;
    SyncEffectPosition(effect);
    e.Phase = 1;
    AnchorEffectToView(effect);
  } else if (e.Phase == 1 && !WorldStopFlag) {
    e.Frame = CalcReverseLoopFrame(3, 4, e.Timer);
    int period = e.SecondHalf;
    // The first half of each period moves by +Angle and the second by -Angle. For period 40,
    // Timers 0-19 use +Angle.
    e.SpeedY = period != 0 && e.Timer % period < period / 2 ? e.Angle : -e.Angle;
    e.Timer++;
  }
  float divisor = SafeDivisor(e.AuxFloat);
  double shift = ScrollShift(divisor);
  if (WorldStopFlag) {
    e.PreciseX += shift;
  } else {
    e.PreciseX += shift + e.SpeedX / divisor;
    e.PreciseY += e.SpeedY / divisor;
  }
  PlaceViewAnchoredEffect(effect, divisor);
  // With AmbientDriftKind 0 bats leave for good. Otherwise a wrapped bat gets a new height, a new
  // anchor (AuxB keeps its earlier value) and a new flight.
  if (AmbientDriftKind == 0) {
    if (IsEffectOffScreen(effect)) e.FreeFlag = 2;
    return 0;
  }
  if (WrapSideways(e, size)) {
    e.Y = GetRandom(480) - size / 2 - Camera.Y;
    SyncEffectPosition(effect);
    e.AuxA = (int)Camera.X;
    e.PreciseX += e.AuxA;
    e.PreciseY += e.AuxB;
    DrawBatFlight(effect);
  }
  return 0;
}

// The rise is scaled by AuxFloat, and the run divides it by the same divisor. The per-frame rise
// is therefore -(GetRandom(50)/5 + 5)/2 for both ranks, e.g. -2.5 when the draw is 0.
static double DrawGhostRise(const EffectSlot &e) { return -(GetRandom(50) / 5.0 + 5) * e.AuxFloat / 2; }

static void SetUpGhost(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Rank 0 stays small and any other rank uses the large ghost.
  int rank = RankOf(e) == 0 ? 0 : 1;
  int width = rank == 0 ? GetRandom(3) * 8 + 16 : GetRandom(3) * 16 + 32;
  int height = rank == 0 ? GetRandom(10) * 8 + 32 : GetRandom(10) * 16 + 64;
  e.AuxFloat = rank == 0 ? 30.0f : 3.0f;
  e.TiltB = rank == 0 ? 0.6f : 0.7f;
  e.DrawLayer = rank == 0 ? 9 : 10;
  SetEffectGraphic(effect, 1, width, height, StagePicture("effect/ghost.bmp"));
  SetEffectBlendCell(effect, 2, 2, 0.0f, 64, 128);
  e.Frame = GetRandom(2);
  e.Facing = GetRandom(2);
  // Angle is the alpha target. It starts at TiltB in background state 2, otherwise at 0 and climbs
  // 0.001 a frame, so reaching 0.6 takes 600 frames.
  e.Angle = BackgroundEventState == 2 ? e.TiltB : 0.0f;
  e.SpeedY = DrawGhostRise(e);
  e.X += GetRandom(640) - width / 2;
  SyncEffectPosX(effect);
  e.Phase = 1;
  e.SurvivesEvent = 1;
  AnchorEffectToView(effect);
}

int RunGhostEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetUpGhost(effect);
  } else if (e.Phase == 1) {
    if (BackgroundEventState == 9) {
      SetEffectPhase(effect, 9);
    } else if (!WorldStopFlag) {
      e.Alpha = e.Angle;
      // Alpha is halved during the first half of each 2*DrawInterval window, making the ghost
      // blink.
      if (DrawInterval > 0 && e.Timer % (2 * DrawInterval) < DrawInterval) e.Alpha /= 2;
      e.Angle += 0.001;
      if (e.Angle > e.TiltB) e.Angle = e.TiltB;
      e.Timer++;
    }
  } else if (e.Phase == 9) {
    // Phase 9 fades 0.1 a frame to 0.
    e.Alpha -= 0.1;
    if (e.Alpha < 0) e.Alpha = 0;
  }
  float divisor = SafeDivisor(e.AuxFloat);
  double shift = ScrollShift(divisor);
  if (WorldStopFlag) {
    e.PreciseX += shift;
  } else {
    e.PreciseX += shift + e.SpeedX / divisor;
    e.PreciseY += e.SpeedY / divisor;
  }
  PlaceViewAnchoredEffect(effect, divisor);
  // In background state 0 ghosts leave once off screen. Otherwise they wrap sideways and recycle.
  if (BackgroundEventState == 0) {
    if (IsEffectOffScreen(effect)) e.FreeFlag = 2;
    return 0;
  }
  if (WrapSideways(e, e.Width)) ReanchorX(effect);
  // Example: with Height 64, once screen Y is above -128 the ghost moves to screen Y 544, below
  // the view, with a new rise.
  if (e.Y + Camera.Y + e.Height < -e.Height) {
    e.Y = e.Height - Camera.Y + 480;
    e.X = GetRandom(640) - (int)Camera.X - e.Width / 2;
    SyncEffectPosition(effect);
    ReanchorBoth(effect);
    e.SpeedY = DrawGhostRise(e);
    SetEffectPhase(effect, 1);
  }
  return 0;
}

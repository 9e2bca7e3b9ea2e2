// The effect kinds of the stage bosses, the fortress and ice bosses, the
// event actors and the intro screens: closing slash arcs, auras, jump puffs,
// notes, a growing shadow, the glass light, shot sparkles and rings, cross
// lights, ice crystals, stars, the warp column with its bats and the glow of
// red-eyed enemies. The final bosses' kinds are in effect_kinds_final.cpp.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Marks the slot with FreeFlag 2 and returns -1 for the caller to pass on; a few frees below set
// the flag inline and return 0 instead.
static int Remove(EffectSlot &e) {
  e.FreeFlag = 2;
  return -1;
}

// Sets a square size while keeping the centre at (AuxA, AuxB). With AuxA 100 and size 48, X
// becomes 76; an odd size rounds the half down, so 33 puts X at AuxA - 16.
static void AnchoredSize(int effect, int size) {
  EffectSlot &e = EffectTable[effect];
  e.Width = e.Height = size;
  e.X = e.AuxA - size / 2;
  e.Y = e.AuxB - size / 2;
  SyncEffectPosition(effect);
}

// Bounds an enemy index to the enemy table before anything reads EnemyTable with it.
static bool ValidEnemy(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// ---- 11, 34, 80: closing slash arcs ----------------------------------------------

static int ClosingArc(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Phase 0 is the set-up frame and returns before any shrink or fade. Kinds 11 and 34 take
  // 32-pixel pictures, and any other kind routed here (80) takes a 48-pixel one.
  if (e.Phase == 0) {
    if (e.Kind == 11) {
      SetEffectGraphic(effect, 1, 32, 32, StagePicture("effect/dudiri_effect.bmp"));
      SetEffectBlendCell(effect, 2, 2, 1.0f, 32, 32);
    } else if (e.Kind == 34) {
      SetEffectGraphic(effect, 1, 32, 32, StagePicture("effect/trau_effect.bmp"));
      SetEffectBlendCell(effect, 2, 2, 1.0f, 32, 32);
    } else {
      SetEffectGraphic(effect, 1, 48, 48, StagePicture("effect/vadaror_effect.bmp"));
      SetEffectBlendCell(effect, 2, 2, 1.0f, 32, 32);
    }
    e.FreezeInBossStop = 1;
    e.Phase = 1;
    return 0;
  }
  // Each later frame shrinks the arc by 2 and fades it by 0.05. The speed of 1 on both axes is set
  // again every frame, and a true FadeEffect skips RemoveEffectBelowOne.
  ShrinkEffect(e, 2);
  e.SpeedX = e.SpeedY = 1.0;
  if (FadeEffect(e, 0.05)) return 0;
  RemoveEffectBelowOne(e);
  return 0;
}

// ---- 13, 14, 16: pinch flash, aura, jump puff -------------------------------------

static int PinchFlash(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 16, 16, &GfxCruelLight);
    SetEffectBlendCell(effect, 2, 2, 1.0f, 64, 64);
    e.Phase = 1;
    return 0;
  }
  // The flash grows 40 pixels a frame on each axis, and the speed of -20 on both axes is half that
  // growth.
  e.Width += 40;
  e.Height += 40;
  e.SpeedX = e.SpeedY = -20;
  FadeEffect(e, 0.025);
  return 0;
}

static int Aura(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 128, 128, StagePicture("effect/luste_effect.bmp"));
    SetEffectBlendCell(effect, 4, 2, 0.1f, 64, 64);
    e.SpriteUnmirrored = 1;
    // SecondHalf is a 40-frame countdown here. The aura appears by 0.05 while the count is at
    // least 1, then loses 0.05 alpha a frame and is freed once alpha reaches 0.
    e.SecondHalf = 40;
    e.DrawLayer = 14;
    e.Phase = 1;
    return 0;
  }
  SpinEffect(e, e.Param, 0.19634955);
  if (e.SecondHalf >= 1) AppearEffect(e, 0.05);
  else e.Alpha -= 0.05;
  e.SecondHalf -= 1;
  if (e.Alpha <= 0) e.FreeFlag = 2;
  return 0;
}

static int JumpPuff(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = StagePicture("effect/jump_effect.bmp");
    e.Width = e.Height = 32;
    SetEffectBlendCell(effect, 2, 2, 1.0f, 64, 64);
    // Param chooses the side: 0 shifts the puff 16 pixels right, 1 shifts it 16 left, and the same
    // value becomes Facing.
    e.X += 16 - e.Param * 32;
    CentreEffect(effect);
    e.Facing = e.Param;
    e.Phase = 1;
    return 0;
  }
  e.Width += 12;
  e.Height += 12;
  // The horizontal speed is -4 for Param 0 and -8 for Param 1, while the puff grows 12 pixels a
  // frame and fades by 0.05.
  e.SpeedX = -4 * (e.Param + 1);
  e.SpeedY = -4;
  FadeEffect(e, 0.05);
  return 0;
}

// ---- 56, 502, 620: cross lights ---------------------------------------------------

static void SetUpCrossLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetUpCrossLightPicture(effect, e.X, e.Y);
  // Kind 56 keeps the draw layer that SetUpCrossLightPicture left, while 502 and 620 move to
  // layers 17 and 16.
  if (e.Kind == 502) e.DrawLayer = 17;
  if (e.Kind == 620) e.DrawLayer = 16;
}

static int CrossLightStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Kind 56 appears and fades at 0.05 a frame. Kinds 502 and 620 appear at 0.1 and fade at 0.01.
  double rise = e.Kind == 56 ? 0.05 : 0.1;
  double fall = e.Kind == 56 ? 0.05 : 0.01;
  if (e.Phase == 1) {
    AppearEffect(e, rise);
    if (e.Alpha >= 1) e.Phase = 2;
  } else if (e.Phase == 2) {
    if (FadeEffect(e, fall)) return 0;
  }
  return EffectGoOn;
}

static void TurnCrossLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The y anchor drifts by one pixel on every fourth frame (Timer 0, 4, 8, ...) for kind 56 and on
  // every frame for 620, and stays put for 502.
  if (e.Kind == 56 && e.Timer % 4 == 0) e.AuxB += 1;
  if (e.Kind == 620) e.AuxB += 1;
  e.Timer += 1;
  SpinEffect(e, e.Param, 0.1308997);
  // The size follows alpha up to 48 pixels for kind 56 and 32 for the others, so a kind-56 light
  // at alpha 0.5 is 24 pixels, centred on the anchor.
  AnchoredSize(effect, (int)(e.Alpha * (e.Kind == 56 ? 48 : 32)));
}

static int CrossLight(int effect) { return RunEffectFrame(effect, SetUpCrossLight, CrossLightStep, TurnCrossLight); }

// ---- 73: gem sparks; 310: boss flash ------------------------------------------------

static int GemSpark(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // Param gives the spark's size in pixels.
    SetEffectGraphic(effect, 1, e.Param, e.Param, &GfxEmerald);
    SetEffectBlendCell(effect, 2, 2, 1.0f, -1, -1);
    e.Phase = 1;
    // A random facing sets the side of the horizontal speed. With GetRandom(20) giving 10 for both
    // draws, the spark leaves at 0.5 across and -2.5 vertically, and it has an even chance of
    // drawing on layer 10 or 16.
    e.Facing = GetRandom(2);
    SetEffectSpeedXByDirection(effect, GetRandom(20) / 20.0);
    e.SpeedY = -(GetRandom(20) / 20.0 + 2);
    e.DrawLayer = GetRandom(100) < 50 ? 10 : 16;
    return 0;
  }
  FadeEffect(e, 0.02);
  return 0;
}

static int BossFlash(int effect) { return RunGrowingFlash(effect, 10); }

// ---- 28: notes ------------------------------------------------------------------------

static int Note(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 32, 32, StagePicture("effect/note.bmp"));
    e.BlendMode = 0;
    e.Phase = 1;
    // Param packs two parts: the last digit picks the picture row and the rest picks a class, so
    // Param 23 is row 3 of class 2.
    e.Row = e.Param % 10;
    return 0;
  }
  int cls = e.Param / 10;
  // Class 0 animates for its whole life, class 2 for its first 120 frames, and every other class
  // for its first 48. After that the frame stays where it stopped.
  if (cls == 0 || (cls == 2 && e.Timer < 120) || (cls != 2 && e.Timer < 48))
    e.Frame = CalcPingPongFrame(2, 12, e.Timer);
  // Class 2 is freed after frame 200 and all others after 288. The class-2 test runs before the
  // increment, so it fires on the frame that sees Timer 201.
  if (cls == 2 && e.Timer > 200) return Remove(e);
  e.Timer += 1;
  if (e.Timer > 288) return Remove(e);
  return 0;
}

// ---- 33: growing shadow ----------------------------------------------------------------

static void SetUpShadow(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 0, 0, 0, StagePicture("effect/dezev_shadow.bmp"));
  SetEffectBlendCell(effect, 2, 1, 1, -1, -1);
  SetEffectPhase(effect, 1);
  // AuxFloat is the growth factor, starting at 0.01, and AuxA and AuxB keep the spawn point as the
  // fixed centre for AnchoredSize.
  e.AuxFloat = 0.01f;
  e.AuxA = e.X;
  e.AuxB = e.Y;
  e.DrawLayer = 11;
}

static int ShadowStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Param % 1000 is both the full size and the hold length, and a Param of 1000 or more counts the
  // hold twice as fast. With Param 1064 the shadow grows to 64 pixels and holds for 33 frames
  // instead of 65.
  int full = e.Param % 1000;
  if (e.Phase == 1) {
    // Growing by 0.04 from 0.01, the factor passes 1 on the 25th frame, where it is clamped and
    // the hold begins.
    e.AuxFloat += 0.04;
    if (e.AuxFloat > 1) {
      e.AuxFloat = 1;
      e.Phase = 2;
    }
  } else if (e.Phase == 2) {
    e.Timer += e.Param >= 1000 ? 2 : 1;
    if (full < e.Timer) e.Phase = 5;
  } else if (e.Phase == 5) {
    e.AuxFloat -= 0.04;
    if (e.AuxFloat < 0) return Remove(e);
  }
  return EffectGoOn;
}

static void SizeShadow(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The size is Param % 1000 times the factor, so a full size of 64 at factor 0.5 draws 32 pixels
  // with X at AuxA - 16.
  AnchoredSize(effect, (int)(e.Param % 1000 * e.AuxFloat));
}

static int Shadow(int effect) { return RunEffectFrame(effect, SetUpShadow, ShadowStep, SizeShadow); }

// ---- 39: glass light -------------------------------------------------------------------

static void SetUpGlassLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 0, 640, 480, StagePicture("effect/glass_light.bmp"));
  SetEffectBlendCell(effect, 2, 2, 0.3f, 160, 120);
  e.DrawLayer = 10;
  e.Hidden = 1;
  // The 640 by 480 picture is placed once at the view's top-left by cancelling the camera.
  e.X = -(int)Camera.X;
  e.Y = -Camera.Y;
  SyncEffectPosition(effect);
  e.Phase = 1;
}

static int GlassLightStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The followed enemy's HistoryIndex is the light's step; GlassLight has already bounded Param.
  int v = EnemyTable[e.Param].HistoryIndex;
  if (e.Phase == 1) {
    // Phase 1 only waits for a nonzero step, then shows the light.
    if (v != 0) {
      e.Hidden = 0;
      e.Phase = 2;
    }
    return 0;
  }
  // Steps 1 to 6 map three to a column of cells, so step 5 gives Frame 1 and Row 1. A step of 7 or
  // more removes the light.
  if (v >= 7) return Remove(e);
  e.Frame = (v - 1) / 3;
  e.Row = (v - 1) % 3;
  return 0;
}

static int GlassLight(int effect) {
  if (!ValidEnemy(EffectTable[effect].Param)) return Remove(EffectTable[effect]);  // no boss slot to follow
  return RunEffectFrame(effect, SetUpGlassLight, GlassLightStep, nullptr);
}

// ---- 54, 55: shot sparkle and ring -------------------------------------------------------

static int ShotSparkle(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = StagePicture("effect/liebea_shot_effect.bmp");
    e.Width = e.Height = 12;
    SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
    e.Y += GetRandom(16) - 8;
    CentreEffect(effect);
    e.Phase = 1;
    // A nonzero Param makes the sparkle freeze in a world stop; zero makes it freeze in a boss
    // stop.
    if (e.Param != 0) e.FreezeInWorldStop = 1;
    else e.FreezeInBossStop = 1;
    return 0;
  }
  // Timer is tested before it grows, so the first running frame both shrinks the sparkle by 1 and
  // moves it a pixel on each axis. After that the shrink comes every 4 frames and the move every
  // 8.
  if (e.Timer % 4 == 0) ShrinkEffect(e, 1);
  if (e.Timer % 8 == 0) {
    e.X += 1;
    e.Y += 1;
    SyncEffectPosition(effect);
  }
  e.Timer += 1;
  e.SpeedY = 1.0;
  if (FadeEffect(e, 0.05)) return 0;
  RemoveEffectBelowOne(e);
  return 0;
}

static void SetUpShotRing(int effect) {
  EffectSlot &e = EffectTable[effect];
  e.AuxA = e.X;
  e.AuxB = e.Y;
  SetEffectGraphic(effect, 0, 0, 0, StagePicture("effect/liebea_shot_effect.bmp"));
  SetEffectBlendCell(effect, 2, 2, 0, 16, 16);
  // The ring goes from phase 3 (fade-in) to phase 1 (flicker) to phase 9 (fade-out).
  e.Phase = 3;
}

static int ShotRingStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 3) {
    AppearEffect(e, 0.05);
    if (e.Alpha >= 1) SetEffectPhase(effect, 1);
  } else if (e.Phase == 1) {
    // Alpha flickers in blocks of DrawInterval frames. With DrawInterval 2, timers 0 and 1 give
    // 0.6 and timers 2 and 3 give 1.0, and the flicker lasts 11 frames.
    e.Alpha = e.Timer % (2 * DrawInterval) < DrawInterval ? 0.6f : 1.0f;
    e.Timer += 1;
    if (e.Timer > 10) e.Phase = 9;
  } else if (e.Phase == 9) {
    if (FadeEffect(e, 0.05)) return 0;
  }
  return EffectGoOn;
}

// The ring closes from 320 to 64 pixels while it fades in.
static void SizeShotRing(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Outside phase 3 the size follows alpha up to 64 pixels, so the flicker also swaps the size
  // between 38 and 64.
  AnchoredSize(effect, e.Phase == 3 ? 320 - (int)(e.Alpha * 256) : (int)(e.Alpha * 64));
}

static int ShotRing(int effect) { return RunEffectFrame(effect, SetUpShotRing, ShotRingStep, SizeShotRing); }

// ---- 81: yellow dirt; 82: red eye glow ----------------------------------------------------

static int YellowDirt(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // With GetRandom(3) giving 2 the speck is 16 pixels.
    int size = GetRandom(3) * 4 + 8;
    SetEffectGraphic(effect, 1, size, size, StagePicture("effect/dirt_yellow.bmp"));
    SetEffectBlendCell(effect, 2, 1, 1, 16, 16);
    // NoGravity 0 lets the speck fall. It starts up to 25 pixels to either side of the spawn point
    // and up to 5 above or below it.
    e.NoGravity = 0;
    e.SpriteUnmirrored = 1;
    e.X += GetRandom(50) - 25;
    e.Y += GetRandom(10) - 5;
    SyncEffectPosition(effect);
    e.SpeedX = GetRandom(30) / 10.0;
    if (GetRandom(2) == 0) e.SpeedX = -e.SpeedX;
    // With GetRandom(100) giving 50 the speck leaves at -15 vertically, and its horizontal speed
    // takes a random sign.
    e.SpeedY = -(GetRandom(100) + 100) / 10.0;
    e.Phase = 1;
    return 0;
  }
  FadeEffectWhileFalling(e, 0.02);
  return 0;
}

static int RedEyeGlow(int effect) {
  EffectSlot &e = EffectTable[effect];
  // A glow whose enemy index is out of the table has nothing to follow.
  if (!ValidEnemy(e.Param)) return Remove(e);
  const EnemySlot &enemy = EnemyTable[e.Param];
  if (e.Phase == 0) {
    // Enemy type 2010 gets a 60-pixel glow and every other type 80.
    int size = enemy.TypeId == 2010 ? 60 : 80;
    SetEffectGraphic(effect, 1, size, size, StagePicture("effect/red_light.bmp"));
    SetEffectBlendCell(effect, 2, 2, 1, 64, 64);
    SetEffectPhase(effect, 1);
    e.AuxFloat = 0;
    e.DrawLayer = 16;
  }
  // The set-up block does not return, so the first frame also runs this pulse and the removal
  // check. The pulse freezes during a world stop before stage 17.
  if (!(WorldStopFlag && StageNumber < 17)) {
    // AuxFloat first climbs by 0.1 a frame while Timer is 0. From 0.5 the timer runs, and the
    // value rises for 5 frames (Timer % 10 from 0 to 4) and falls for 5.
    if (e.Timer == 0 && e.AuxFloat < 0.5f) {
      e.AuxFloat += 0.1;
    } else {
      e.AuxFloat += e.Timer % 10 <= 4 ? 0.1 : -0.1;
      e.Timer += 1;
    }
  }
  // Alpha maps the pulse into the range 0.2 to 1, so AuxFloat 0.5 gives 0.6. During a world stop
  // it is updated only on stage 17.
  if (!(WorldStopFlag && StageNumber != 17)) e.Alpha = e.AuxFloat * 0.8 + 0.2;
  if (enemy.FreeFlag != 0 || enemy.HitPoints < 1) return Remove(e);
  return 0;
}

// ---- 402: stars; 403: eye glint ----------------------------------------------------------

static void PlaceStar(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Y is random within a 210-pixel band, and a stored Y over 100 is pushed 270 lower. With
  // Camera.Y 0, a draw of 150 for a 4-pixel star lands at 418, so the middle of the view is
  // skipped.
  e.X = GetRandom(640) - (int)Camera.X - e.Width / 2;
  e.Y = GetRandom(210) - (e.Height / 2 + Camera.Y);
  if (e.Y > 100) e.Y += 270;
  SyncEffectPosition(effect);
}

static int Star(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    int size = 4;
    // With Param 0 the star is 4 pixels (GetRandom(5) giving 2 makes its speed 0.7). Param 1 gives
    // 8 pixels at a speed around 2, and any other value gives 18 pixels at a speed around 9.
    if (e.Param == 0) {
      e.SpeedX = GetRandom(5) / 10.0 + 0.5;
    } else if (e.Param == 1) {
      size = 8;
      e.SpeedX = (GetRandom(21) - 10) / 10.0 + 2;
    } else {
      size = 18;
      e.SpeedX = (GetRandom(41) - 20) / 10.0 + 9;
    }
    // CrossVariant overrides the size with 16, uses a plain blend, and cycles 4 cells at 4 frames
    // each.
    if (CrossVariant) size = 16;
    SetEffectGraphic(effect, 0, size, size, StagePicture("effect/star.bmp"));
    if (CrossVariant) SetEffectBlend(effect, 1, 1, 0);
    else SetEffectBlendCell(effect, 2, 2, 0, 16, 16);
    PlaceStar(effect);
    e.Phase = 1;
    return 0;
  }
  if (CrossVariant) {
    e.Frame = (e.Timer / 4) % 4;
    e.Timer += 1;
  }
  AppearEffect(e, 0.05);
  // Only the right edge wraps. A star past screen x 640 restarts just left of the view, with a
  // fresh Y banded as in PlaceStar.
  if (e.X + Camera.X > 640) {
    e.X = -(int)Camera.X - e.Width;
    e.Y = GetRandom(210) - (e.Height / 2 + Camera.Y);
    if (e.Y > 100) e.Y += 270;
    SyncEffectPosition(effect);
  }
  return 0;
}

static int EyeGlint(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // The glint uses a 16-pixel cell of an enemy picture, and after the set-up frame it only fades
    // by 0.05 a frame.
    SetEffectGraphic(effect, 0, 16, 16, StagePicture("enemy/e2000_1.bmp"));
    SetEffectBlend(effect, 1, 2, 1);
    SetEffectPhase(effect, 1);
    return 0;
  }
  FadeEffect(e, 0.05);
  return 0;
}

// ---- 600-603: the warp column and its bats ----------------------------------------------

static void SetUpWarpColumn(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The column is 401 pixels tall, and Param / 1000 lifts its top that many pixels above the view.
  SetEffectGraphic(effect, 0, 0, 401, StagePicture("effect/dezev_warp_light.bmp"));
  e.Y = -Camera.Y - e.Param / 1000;
  SyncEffectPosY(effect);
  SetEffectBlendCell(effect, 2, 2, 1, 32, 64);
  SetEffectPhase(effect, 1);
  e.DrawLayer = 12;
  // A nonzero Param marks a pale column (SecondHalf 1, alpha 0.7) whose last three digits are the
  // target width. A zero Param gives a normal column with a target width of 150.
  if (e.Param != 0) {
    e.SecondHalf = 1;
    e.Alpha = 0.7f;
  } else {
    e.Param = 150;
  }
}

static int WarpColumnStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 1) {
    // Each growing frame has an 80 in 100 chance to spawn a bat. GetRandom(7) giving 3 makes a
    // 40-pixel bat, or 36 for a pale column, which passes the size negated as its pale mark.
    if (GetRandom(100) < 80) {
      int s = GetRandom(7) * 8 + 16;
      if (e.SecondHalf == 1) s = (int)(s * 0.9);
      // A column narrower than the bat places it within 16 pixels of the column's middle;
      // otherwise the bat is placed inside the column's width.
      int x = e.Width < s ? e.X + e.Width / 2 + GetRandom(32) - 16 : e.X + s / 2 + GetRandom(e.Width - s);
      if (e.SecondHalf == 1) s = -s;
      // Kind 602 sends rising bats (kind 600) from its lower part, and 603 sends falling bats
      // (kind 601) from 17 to 48 pixels above its top.
      if (e.Kind == 602) SpawnEffect(600, 1, x, e.Y + e.Height - GetRandom(96) - 16, s);
      else SpawnEffect(601, 1, x, e.Y + GetRandom(32) - 48, s);
    }
    e.Timer += 1;
    // The width grows 6 a frame, with SpeedX -3 as half of that. From Width 0 toward 150 it
    // reaches 156 on the 26th frame, and the next frame enters phase 5.
    if (e.Param % 1000 < e.Width) {
      e.SpeedX = 0;
      e.Phase = 5;
    } else {
      e.Width += 6;
      e.SpeedX = -3;
    }
  } else if (e.Phase == 5) {
    // Timer also counted through phase 1, so the hold ends as soon as the total count passes 20.
    e.Timer += 1;
    if (e.Timer > 20) e.Phase = 2;
  } else if (e.Phase == 2) {
    // Phase 2 narrows the column by 6 a frame with SpeedX 3 and removes it once the width is below
    // 1.
    if (e.Width < 1) return Remove(e);
    e.Width -= 6;
    e.SpeedX = 3;
  }
  return 0;
}

static int WarpColumn(int effect) { return RunEffectFrame(effect, SetUpWarpColumn, WarpColumnStep, nullptr); }

static void SetUpWarpBat(int effect) {
  EffectSlot &e = EffectTable[effect];
  e.DrawLayer = 14;
  // A negative Param is the column's pale mark: its magnitude becomes the size, and SecondHalf 1
  // records the paleness.
  if (e.Param < 0) {
    e.Param = -e.Param;
    e.SecondHalf = 1;
  }
  SetEffectGraphic(effect, 1, e.Param, e.Param, StagePicture("effect/warp_bat.bmp"));
  SetEffectBlendCell(effect, 2, 1, 0, 64, 64);
  // AuxFloat is the per-frame change in SpeedY, 0.45 when GetRandom(10) gives 5.
  e.AuxFloat = GetRandom(10) / 100.0 + 0.4;
  if (e.Kind == 600) {
    e.Phase = 10;
  } else {
    e.Phase = 11;
    e.SpeedY = 18;
  }
}

static int WarpBatStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  bool pale = e.SecondHalf == 1;
  if (e.Phase == 10) {
    // A rising bat drives SpeedY down to a floor of -18. It appears over Timer 0 to 9 (more slowly
    // when pale), is set to 0.8 or 1 at Timer 10, and fades after Timer 25.
    e.SpeedY -= e.AuxFloat;
    if (e.SpeedY < -18) e.SpeedY = -18;
    if (e.Timer <= 9) AppearEffect(e, pale ? 0.08 : 0.1);
    if (e.Timer == 10) e.Alpha = pale ? 0.8f : 1.0f;
    if (e.Timer > 25) {
      e.Alpha -= pale ? 0.06 : 0.08;
      if (e.Alpha <= 0) return Remove(e);
    }
  } else if (e.Phase == 11) {
    // A falling bat slows from 18 to 0, appears over Timer 0 to 19, and loses 0.1 alpha a frame
    // after Timer 30 until it is removed.
    e.SpeedY -= e.AuxFloat;
    if (e.SpeedY < 0) e.SpeedY = 0;
    if (e.Timer <= 19) AppearEffect(e, 0.05);
    if (e.Timer == 20) e.Alpha = 1;
    if (e.Timer > 30) {
      e.Alpha -= 0.1;
      if (e.Alpha <= 0) return Remove(e);
    }
  }
  return EffectGoOn;
}

static void FlapWarpBat(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The timer that drives both bat phases advances here, after the step.
  e.Frame = CalcPingPongFrame(3, 4, e.Timer);
  e.Timer += 1;
}

static int WarpBat(int effect) { return RunEffectFrame(effect, SetUpWarpBat, WarpBatStep, FlapWarpBat); }

// ---- 106: ice crystals --------------------------------------------------------------------

// The crystal's class 0 to 5 (a parameter outside them counts as 5).
static int CrystalClass(const EffectSlot &e) { return e.Param >= 0 && e.Param <= 5 ? e.Param : 5; }

static void SetUpIceCrystal(int effect) {
  // Classes 0 to 2 are small falling specks on layer 14, and classes 3 to 5 are large crystals
  // with no fall on layer 16.
  static const int Size[6] = {4, 8, 12, 128, 196, 256};
  static const double Fall[6] = {0.5, 1.0, 2.0, 0, 0, 0};
  static const int Layer[6] = {14, 14, 14, 16, 16, 16};
  EffectSlot &e = EffectTable[effect];
  int cls = CrystalClass(e);
  // Placement tests Param itself rather than the class, so a negative Param is placed like a small
  // crystal but takes class 5's table entries. Small ones spread over a 480 band centred on the
  // view's top edge, and in game phase 2004 over 960 pixels starting 320 left of the view.
  if (GamePhase == 2004 && e.Param < 3) e.X = GetRandom(960) - ((int)Camera.X + 320);
  else e.X = GetRandom(640) - (int)Camera.X;
  e.Y = e.Param < 3 ? GetRandom(480) - (Camera.Y + 240) : GetRandom(480) - Camera.Y;
  SyncEffectPosition(effect);
  SetEffectGraphic(effect, 1, Size[cls], Size[cls], StagePicture("effect/spark_ice.bmp"));
  SetEffectBlendCellAngle(effect, 4, 2, 1, 16, 16, (float)(GetRandom(100) / 100.0 * TwoPi));
  e.SpriteUnmirrored = 1;
  SetEffectPhase(effect, 1);
  e.AuxFloat = 1;
  e.TiltA = 1;
  // A random start in Timer offsets each crystal's twinkle, and TiltA starts at 1 as its remaining
  // life.
  e.Timer = GetRandom(10);
  e.SpeedY = Fall[cls];
  e.DrawLayer = Layer[cls];
  AnchorEffectToView(effect);
}

// The twinkle, fading out.
static int IceCrystalStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  int cls = CrystalClass(e);
  // Small crystals lose 0.002 of life a frame (500 frames), large ones 0.03 (about 34 frames).
  e.TiltA -= cls < 3 ? 0.002 : 0.03;
  if (e.TiltA <= 0 || e.Y + Camera.Y > 480) return Remove(e);
  // The twinkle is bright (1 for small crystals, 0.6 for large) when Timer % 10 is 6 to 9 and 0.2
  // otherwise. Alpha is the twinkle times the remaining life.
  e.AuxFloat = e.Timer % 10 > 5 ? (cls < 3 ? 1.0f : 0.6f) : 0.2f;
  e.Timer += 1;
  e.Alpha = e.AuxFloat * e.TiltA;
  return EffectGoOn;
}

static void DriftIceCrystal(int effect) {
  EffectSlot &e = EffectTable[effect];
  int cls = CrystalClass(e);
  // The divisor is 4, 3 and 2 for classes 0 to 2 and 1 above them. It scales the horizontal step
  // and goes to PlaceViewAnchoredEffect, while the fall is applied in full.
  float d = cls == 0 ? 4.0f : cls == 1 ? 3.0f : cls == 2 ? 2.0f : 1.0f;
  e.PreciseX += e.SpeedX / d;
  e.PreciseY += e.SpeedY;
  PlaceViewAnchoredEffect(effect, d);
}

static int IceCrystal(int effect) { return RunEffectFrame(effect, SetUpIceCrystal, IceCrystalStep, DriftIceCrystal); }

// ---- dispatch ---------------------------------------------------------------------------

// The kinds written here, 1 when the kind is one (result in *result).
int RunBossEffectKind(int effect, int *result) {
  // Any other kind returns 0 and leaves *result untouched.
  switch (EffectTable[effect].Kind) {
    case 11: case 34: case 80: *result = ClosingArc(effect); return 1;
    case 13: *result = PinchFlash(effect); return 1;
    case 14: *result = Aura(effect); return 1;
    case 16: *result = JumpPuff(effect); return 1;
    case 28: *result = Note(effect); return 1;
    case 33: *result = Shadow(effect); return 1;
    case 39: *result = GlassLight(effect); return 1;
    case 54: *result = ShotSparkle(effect); return 1;
    case 55: *result = ShotRing(effect); return 1;
    case 56: case 502: case 620: *result = CrossLight(effect); return 1;
    case 73: *result = GemSpark(effect); return 1;
    case 81: *result = YellowDirt(effect); return 1;
    case 82: *result = RedEyeGlow(effect); return 1;
    case 106: *result = IceCrystal(effect); return 1;
    case 310: *result = BossFlash(effect); return 1;
    case 402: *result = Star(effect); return 1;
    case 403: *result = EyeGlint(effect); return 1;
    case 600: case 601: *result = WarpBat(effect); return 1;
    case 602: case 603: *result = WarpColumn(effect); return 1;
    default: return 0;
  }
}

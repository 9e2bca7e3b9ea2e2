// Effects of the player's weapons and of shots: muzzle and burst sparks, the
// charged shot's flare and sparkles, emerald and star sparkles, time-stop
// flashes, the wing companions' feathers and afterimages, the second
// character's sword swings with their dirt and wind, and the spark.
#include <cmath>
#include <cstdlib>

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// P is a read-only alias of PlayerRecord, used to read the player's position, facing and state.
static const PlayerRecordData &P = PlayerRecord;

// ---- sparks and lights --------------------------------------------------------------

int RunMuzzleSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxShotLight;
    e.Width = e.Height = 12;
    SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
    // Param 0 shifts the spark 6px left; Param 1 shifts it 6px right.
    e.X += e.Param * 12 - 6;
    CentreEffect(effect);
    e.Angle = DrawBurstAngle();
    double v = GetRandom(25) / 10.0;
    e.AuxFloat = (float)v;
    // The fixed 0.25 added to each axis drifts every spark the same way on top of its random
    // burst.
    e.SpeedX = FloatCos(e.Angle) * v + 0.25;
    e.SpeedY = FloatSin(e.Angle) * v + 0.25;
    e.Phase = 1;
    return 0;
  }
  if (e.Timer % 2 == 0) ShrinkEffect(e, 1);
  e.Timer++;
  FadeEffect(e, 0.05);
  RemoveEffectBelowOne(e);
  return 0;
}

int RunChargeFlareEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 128, 128, &GfxChargeFire);
    SetEffectBlendCell(effect, 2, 2, 1.0f, 32, 32);
    e.Phase = 1;
    e.FreezeInBossStop = 1;
    return 0;
  }
  // The flare starts at 128 and loses 16 a side per update, so it is freed after eight updates.
  // The Y speed of 8 is half that loss.
  e.Width -= 16;
  e.Height -= 16;
  // Param 0 gives an X speed of 6; Param 1 gives 10.
  e.SpeedX = e.Param * 4 + 6;
  e.SpeedY = 8;
  if (e.Width <= 0) e.FreeFlag = 2;
  return 0;
}

// Kind 4 (charge sparkle) and kind 6 (emerald sparkle).
int RunChargeSparkleEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    bool emerald = e.Kind == 6;
    e.Graphic = emerald ? &GfxEmerald : &GfxChargeLight;
    e.Width = e.Height = emerald ? 12 : 16;
    SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
    e.Y += GetRandom(16) - 8;
    CentreEffect(effect);
    // Charge sparkles, and emerald ones with Param 0, freeze in a boss stop. Emerald ones with any
    // other Param freeze in a world stop instead.
    if (!emerald || e.Param == 0) {
      e.FreezeInBossStop = 1;
    } else {
      e.FreezeInWorldStop = 1;
    }
    e.Phase = 1;
    return 0;
  }
  ShrinkEffect(e, 1);
  e.SpeedX = 0.5;
  e.SpeedY = 2.0;
  FadeEffect(e, 0.05);
  // Kind 4 is freed when its width reaches 0. Kind 6 relies on RemoveEffectBelowOne.
  if (e.Kind == 4) {
    if (e.Width <= 0) e.FreeFlag = 2;
  } else {
    RemoveEffectBelowOne(e);
  }
  return 0;
}

// Kind 21 (burst sparks) and kind 22 (emerald burst).
int RunBurstSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    bool emerald = e.Kind == 22;
    e.Graphic = emerald ? &GfxEmerald : &GfxShotLight;
    e.Width = e.Height = emerald ? 12 : 16;
    SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
    if (emerald) {
      // Emerald bursts shift 2px right for Param 0 and 2px left for Param 1. Plain bursts shift
      // 16px left only for Param 0.
      e.X += 2 - e.Param * 4;
    } else if (e.Param == 0) {
      e.X -= 16;
    }
    CentreEffect(effect);
    float angle = DrawBurstAngle();
    double v = emerald ? GetRandom(25) / 10.0 : GetRandom(50) / 10.0;
    e.AuxFloat = (float)v;
    SetBurstSpeed(e, angle, v);
    e.Phase = 1;
    return 0;
  }
  if (e.Timer % 2 == 0) ShrinkEffect(e, 1);
  e.Timer++;
  // AuxFloat holds the burst speed and loses 0.04 per update, clamped at 0. A start of 5.0 stops
  // after 125 updates. The velocity is rebuilt from e.Angle each time, plus the same 0.25 drift.
  e.AuxFloat -= 0.04;
  if (e.AuxFloat < 0) e.AuxFloat = 0;
  e.SpeedX = FloatCos(e.Angle) * e.AuxFloat + 0.25;
  e.SpeedY = FloatSin(e.Angle) * e.AuxFloat + 0.25;
  FadeEffect(e, e.Kind == 22 ? 0.03 : 0.04);
  RemoveEffectBelowOne(e);
  return 0;
}

int RunClosingRingEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 512, 512, &GfxCruelLight);
    SetEffectBlendCell(effect, 2, 2, 1.0f, 64, 64);
    e.Phase = 1;
    return 0;
  }
  // The ring closes by 16 a side per update while moving 8, half of that, so it shrinks toward its
  // centre.
  e.Width -= 16;
  e.Height -= 16;
  e.SpeedX = e.SpeedY = 8;
  FadeEffect(e, 0.025);
  RemoveEffectBelowOne(e);
  return 0;
}

// Kind 8 (star sparkle) and kind 401 (the event actors' sparkle, which stops
// for good while the player is held).
int RunStarSparkleEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxWeapon11;
    e.Width = e.Height = 8;
    // Param nonzero starts the sparkle nearly transparent (0.125) and fades it with a finer step.
    SetEffectBlendCell(effect, 2, 2, e.Param != 0 ? 0.125f : 1.0f, 32, 32);
    e.X += GetRandom(12) - 6;
    e.Y += GetRandom(8);
    CentreEffect(effect);
    e.FreezeInBossStop = 1;
    e.SurvivesEvent = 1;
    e.Phase = 1;
    return 0;
  }
  // Phase 9 is a parked state: once a kind-401 sparkle is held, it never moves or fades again.
  if (e.Phase == 9) return 0;
  if (e.Kind == 401 && P.PlayerHold != 0) {
    e.Phase = 9;
    e.SpeedY = 0;
    return 0;
  }
  e.SpeedY = 1.0;
  FadeEffect(e, e.Param != 0 ? 0.005 : 0.025);
  return 0;
}

int RunTimeStopFlashEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // The spawn point is passed in world coordinates (with the camera added). Lines below place
    // the flash from AuxA and AuxB minus the camera, so those hold the world centre.
    SetUpCrossLightPicture(effect, (int)Camera.X + e.X, e.Y + Camera.Y);
    e.SurvivesEvent = 1;
    e.TiltA = 0;
  } else if (e.Phase == 1) {
    // TiltA is an envelope that rises by 0.05 for 20 updates, then falls for 20 before the flash
    // is freed.
    e.TiltA += 0.05;
    if (e.TiltA >= 1.0f) {
      e.TiltA = 1.0f;
      e.Phase = 2;
    }
  } else if (e.Phase == 2) {
    e.TiltA -= 0.05;
    if (e.TiltA <= 0) e.FreeFlag = 2;
  }
  SpinEffect(e, e.Param, 0.3926991);
  // The size uses the Alpha from the previous update, so the flash grows and flickers with its
  // brightness. For example, Param 64 at Alpha 0.5 gives 32px.
  int size = (int)(e.Param * e.Alpha);
  e.Width = e.Height = size;
  e.X = e.AuxA - size / 2 - (int)Camera.X;
  e.Y = e.AuxB - size / 2 - Camera.Y;
  SyncEffectPosition(effect);
  // The flash is bright on two updates out of every six and dim (0.2) on the other four.
  e.AuxFloat = e.Timer % 6 >= 4 ? 1.0f : 0.2f;
  e.Timer++;
  e.Alpha = e.TiltA * e.AuxFloat;
  return 0;
}

// ---- wing companions ----------------------------------------------------------------

int RunFeatherEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxWing;
    int size = GetRandom(8) + 16;
    e.Width = e.Height = size;
    SetEffectBlendCell(effect, 4, 2, 1.0f, 32, 32);
    // A nonzero tens digit of Param scatters the feather wider and lower. The units digit sets its
    // spin.
    if (e.Param / 10 != 0) {
      e.X += GetRandom(48) - 24;
      e.Y += GetRandom(16) + 8;
    } else {
      e.X += GetRandom(16) - 8;
      e.Y -= 8;
    }
    CentreEffect(effect);
    e.SpriteUnmirrored = 1;
    e.DrawLayer = 14;
    e.FreezeInBossStop = 1;
    e.SpeedY = 0.5;
    e.SpeedX = GetRandom(2) == 0 ? 0.01 : -0.01;
    e.Phase = 1;
  } else {
    SpinEffect(e, e.Param % 10, 0.024543693);
    FadeEffect(e, 0.02);
  }
  // The tiny starting X speed sets only a direction. It then grows by 0.01 on every update, setup
  // included, so the feather drifts faster and faster sideways.
  e.SpeedX += e.SpeedX < 0 ? -0.01 : 0.01;
  return 0;
}

// The shot whose index an afterimage carries, or null when that index is
// outside the enemy-shot table.
static const ShotSlot *AfterimageShot(const EffectSlot &e) {
  // The unsigned cast also rejects negative indices in the same comparison.
  return (unsigned)e.Param < (unsigned)EnemyShotTableSize ? &EnemyShotTable[e.Param] : nullptr;
}

int RunAfterimageEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  const ShotSlot *shot = AfterimageShot(e);
  // The effect is freed as soon as the shot index is out of range or the shot's owner is not an
  // enemy, checked before setup as well.
  const EnemySlot *owner = shot != nullptr && IsEnemyIndex(shot->Owner) ? &EnemyTable[shot->Owner] : nullptr;
  if (owner == nullptr) {
    e.FreeFlag = 2;
    return -1;
  }
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 32, 32, &GfxSfSquare);
    SetEffectBlendAngle(effect, 3, 2, shot->Alpha, shot->Angle);
    e.SpriteUnmirrored = 1;
    e.DrawLayer = 14;
    e.FreezeInBossStop = 1;
    // Each fade step is a fifth of the shot's alpha, so the afterimage is gone after five updates.
    e.AuxFloat = shot->Alpha / 5;
    e.Phase = 1;
    return 0;
  }
  e.SpeedX = owner->SpeedX;
  FadeEffect(e, e.AuxFloat);
  return 0;
}

// ---- the second character's sword -------------------------------------------------

struct SwingLook {
  int *Picture;  // the character's own sword sheets
  int Width, Height;
  int Below, Across;  // offsets from the player's sprite: down, and in from the back edge
};

// Indexed by Kind - 1090, so only kinds 1090 to 1094 may use RunSwingEffect.
static const SwingLook SwingLooks[5] = {
    {&GfxGw[0], 128, 128, 56, 32}, {&GfxGw[1], 192, 128, 52, 64}, {&GfxGw[2], 128, 128, 50, 34},
    {&GfxGw[3], 192, 128, 72, 44}, {&GfxGw[4], 128, 128, 58, 14},
};
// Only kind 1092 switches to this look, from Timer 9 on.
static const SwingLook SwingLateLook = {&GfxGw[5], 160, 128, 52, 10};

static int OrientationForPlayer() { return P.UpsideDown ? 2 : 1; }

static void FollowPlayerSwing(int effect, int below, int across) {
  EffectSlot &e = EffectTable[effect];
  int facing = P.Facing;
  e.Facing = facing;
  // Facing 1 puts the effect across pixels in from the player's right edge. Facing 0 puts it
  // across pixels in from the left edge. In both cases the X is centred on that point.
  e.X = (P.Width - across) * facing + (1 - facing) * across + (int)P.X - e.Width / 2;
  // When the player is upside down, below is measured up from the player's bottom edge.
  e.Y = (P.UpsideDown ? P.Height - below : below) + (int)P.Y - e.Height / 2;
  SyncEffectPosition(effect);
}

int RunSwingEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  const SwingLook &look = SwingLooks[e.Kind - 1090];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 0, look.Width, look.Height, look.Picture);
    SetEffectBlend(effect, 1, 2, 1.0f);
    e.Facing = e.Param;
    e.DrawLayer = 16;
    SetEffectPhase(effect, 1);
  }
  e.Orientation = OrientationForPlayer();
  int below = look.Below, across = look.Across;
  int old = e.Timer;
  if (e.Kind == 1092) {
    // Kind 1092 starts its Timer at 3. Frames change every two ticks, and at 9 it swaps to the
    // late look with its own offsets.
    if (e.Timer == 0) e.Timer = 3;
    old = e.Timer;
    if (e.Timer >= 9) {
      if (e.Timer == 9) {
        e.Graphic = SwingLateLook.Picture;
        e.Width = SwingLateLook.Width;
        e.Height = SwingLateLook.Height;
      }
      e.Frame = (e.Timer - 3) / 2 % 3;
      // From Timer 15, Row becomes 1 and frees the effect. A hurt flag of 1 to 30 on tick 8 cuts
      // the swing short before the late part.
      e.Row = (e.Timer - 3) / 6 - 1;
      below = SwingLateLook.Below;
      across = SwingLateLook.Across;
    } else {
      e.Frame = (e.Timer - 3) / 2 % 3;
    }
    e.Timer++;
    if (e.Row > 0 || (old == 8 && P.HurtFlag >= 1 && P.HurtFlag <= 30)) e.FreeFlag = 2;
  } else {
    // The other swings show frames 0 to 2 for two ticks each. They are freed on the tick when old
    // reaches 6.
    e.Frame = e.Timer / 2;
    e.Timer++;
    if (old / 2 > 2) e.FreeFlag = 2;
  }
  FollowPlayerSwing(effect, below, across);
  return 0;
}

int RunChargedSlashEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 0, 192, 192, &GfxChargeSlash);
    SetEffectBlend(effect, 1, 2, 1.0f);
    e.Facing = e.Param;
    e.DrawLayer = 16;
    SetEffectPhase(effect, 1);
    // Until the low-life voice has played, the slash uses row 1 at 0.7 alpha.
    if (P.LowLifeVoiceDone == 0) {
      e.Row = 1;
      e.Alpha = 0.7f;
    }
  }
  e.Orientation = OrientationForPlayer();
  int facing = P.Facing;
  e.Facing = facing;
  // With the 192px sheet, facing 1 places X at P.X + P.Width - 12 and facing 0 at P.X - 180.
  e.X = (int)P.X + facing * (P.Width + 168) - e.Width / 2 - 84;
  e.Y = (int)P.Y + (P.UpsideDown ? P.Height - 72 : 0) - e.Height / 2 + 36;
  SyncEffectPosition(effect);
  int old = e.Timer;
  e.Frame = e.Timer / 4;
  e.Timer++;
  // Frames change every four ticks, and the effect is freed when old reaches 12.
  if (old / 4 > 2) e.FreeFlag = 2;
  return 0;
}

int RunSlashDirtEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxGdirt;
    SetEffectBlendCell(effect, 4, 1, 1.0f, 16, 16);
    e.NoGravity = 0;
    int size = GetRandom(8) + 8;
    e.Width = e.Height = size;
    e.X += GetRandom(120) - 60;
    e.Y += GetRandom(20) - 10;
    CentreEffect(effect);
    e.SpeedX = DrawSidewaysSpeed(30);
    e.SpeedY = -(GetRandom(40) + 120) / 10.0;
    // Upside down, the dirt is thrown at a tenth of the speed.
    if (P.UpsideDown) e.SpeedY *= 0.1;
    e.Angle = (float)(TwoPi / (GetRandom(16) + 1));
    e.Phase = 1;
    return 0;
  }
  FadeEffectWhileFalling(e, 0.035);
  return 0;
}

int RunSlashWindEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 48, 48, &GfxWindEffect);
    SetEffectBlendCell(effect, 2, 1, 1.0f, 32, 32);
    e.Phase = 1;
    e.DrawLayer = 16;
    e.SpeedX = e.Param == 1 ? 0.25 : -0.25;
    e.Orientation = OrientationForPlayer();
    return 0;
  }
  FadeEffect(e, 0.04);
  // The wind drifts upward normally, and downward when set for orientation 2.
  e.SpeedY += e.Orientation == 2 ? 0.05 : -0.05;
  return 0;
}

// ---- spark ----------------------------------------------------------------------------

int RunSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // The size is 4, 8 or 12 pixels.
    int size = GetRandom(3) * 4 + 4;
    SetEffectGraphic(effect, 1, size, size, StagePicture("effect/erec_spark.bmp"));
    SetEffectBlendCell(effect, 2, 2, 0.0f, -1, -1);
    SetEffectPhase(effect, 1);
    e.TiltA = 1;
    return 0;
  }
  // TiltA falls from 1 by 0.05 per update, so the spark lives 20 updates. It is bright on two
  // ticks of every six.
  e.TiltA -= 0.05;
  if (e.TiltA <= 0) e.FreeFlag = 2;
  e.AuxFloat = e.Timer % 6 > 3 ? 1.0f : 0.2f;
  e.Timer++;
  e.Alpha = e.TiltA * e.AuxFloat;
  return 0;
}

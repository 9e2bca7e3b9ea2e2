// Effects of wind, water and movement: floor wind, dust of the player's runs,
// landings and slides, puffs, the weapon-change light, droplets, splashes,
// drips, bubbles and the pieces of a sinking column.
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Read-only alias, used here only for the player's UpsideDown flag at spawn time.
static const PlayerRecordData &P = PlayerRecord;

// ---- wind and dust ---------------------------------------------------------------

int RunFloorWindEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxWindEffect;
    SetEffectBlend(effect, 1, 1, 1.0f);
    // When GetRandom(2) yields 1, size is 32 and a Param of 1 moves X left by 32.
    int size = GetRandom(2) * 8 + 24;
    e.Width = e.Height = size;
    // The offsets are not synced: the first move starts from the spawn point.
    if (e.Param == 1) e.X -= size;
    e.Y -= 2;
    if (e.Kind == 2) {
      // Kind 2 maps Param 0 to -5 and Param 1 to +5. Kind 74 takes ±7.5, choosing the sign only by
      // whether Param is 1.
      e.SpeedX = e.Param * 10 - 5;
    } else {
      e.SpeedX = e.Param == 1 ? 7.5 : -7.5;
    }
    e.Phase = 1;
  } else {
    FadeEffect(e, 0.04);
  }
  // Runs on the setup frame as well, so the vertical speed drops by 0.1 from the first frame on.
  e.SpeedY -= 0.1;
  return 0;
}

int RunDustTrailEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxWindEffect;
    e.Width = e.Height = 32;
    SetEffectBlendCell(effect, 2, 1, 1.0f, 32, 32);
    // Param % 10 picks the side: 0 moves X by +24 and 1 by -24. Param / 10 separately chooses the
    // vertical drift below.
    e.X += 24 - (e.Param % 10) * 48;
    CentreEffect(effect);
    e.Phase = 1;
    return 0;
  }
  ShrinkEffect(e, 1);
  e.SpeedX = 0.5;
  e.SpeedY = e.Param / 10 != 0 ? 1.5 : -1.0;
  FadeEffect(e, 0.075);
  RemoveEffectBelowOne(e);
  return 0;
}

int RunBossWindEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 64, 64, &GfxWindEffect);
    SetEffectBlendCell(effect, 2, 1, 1.0f, 32, 32);
    e.DrawLayer = 16;
    // Param 0 gives -1 and Param 1 gives +1.
    e.SpeedX = e.Param * 2 - 1;
    e.Phase = 1;
  } else {
    FadeEffect(e, 0.04);
  }
  e.SpeedY -= 0.05;
  return 0;
}

int RunGimmickPuffEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 40, 40, &GfxWindEffect);
    // Starts invisible (alpha 0). Phase 1 raises alpha 0.2 a frame, so it reaches full in about
    // five frames.
    SetEffectBlendCell(effect, 2, 1, 0.0f, 32, 32);
    e.Phase = 1;
    if (e.Param == 1) e.SpeedX = -0.5;
    if (e.Param == 2) e.SpeedX = 0.5;
    return 0;
  }
  if (e.Phase == 1) {
    e.Alpha += 0.2;
    if (e.Alpha >= 1.0f) {
      e.Alpha = 1.0f;
      e.Phase = 9;
      // Added on top of the Param speed: Param 1 ends at 0, Param 2 at 1.0, and any other Param at
      // 0.5.
      e.SpeedX += 0.5;
      e.SpeedY = -1.0;
    }
  } else if (e.Phase == 9) {
    ShrinkEffect(e, 1);
    FadeEffect(e, 0.04);
    RemoveEffectBelowOne(e);
  }
  return 0;
}

int RunDriftingWindEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 64, 64, &GfxWindEffect);
    SetEffectBlendCell(effect, 2, 1, 1.0f, 32, 32);
    e.DrawLayer = 16;
    e.Phase = 1;
    e.SpeedX = e.Param == 1 ? 0.25 : -0.25;
    e.SpeedY = -1.0;
    AnchorEffectToView(effect);
  } else {
    FadeEffect(e, 0.01);
  }
  e.PreciseX += e.SpeedX;
  e.PreciseY += e.SpeedY;
  int cameraX = (int)Camera.X;
  // X scrolls by 9/8 of the camera's motion. Example: AuxA 100, camera 180 gives (100-180)*-0.125
  // = 10, so X = PreciseX - 10 - 180. Y only subtracts the fixed AuxB.
  e.X = (int)e.PreciseX - (int)((e.AuxA - cameraX) * -0.125) - cameraX;
  e.Y = (int)e.PreciseY - e.AuxB;
  return 0;
}

int RunLandingPuffEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxWindEffect;
    e.Width = e.Height = 32;
    SetEffectBlendCell(effect, 2, 1, 1.0f, 32, 32);
    // Param % 10 of 0 shifts X by +12, and 1 by -20, before the random 0-7 part.
    e.X += GetRandom(8) - (e.Param % 10) * 32 + 12;
    CentreEffect(effect);
    e.Phase = 1;
    e.Orientation = P.UpsideDown ? 2 : 1;
    return 0;
  }
  ShrinkEffect(e, 1);
  e.SpeedX = 0.5;
  // The upside-down state is read once at spawn. Orientation 2 gives +2.0 and otherwise -1.0.
  e.SpeedY = (e.Orientation == 2 ? 1.5 : -1.5) + 0.5;
  FadeEffect(e, 0.04);
  RemoveEffectBelowOne(e);
  return 0;
}

int RunSlideDustEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 32, 32, &GfxSlidingEffect);
    SetEffectBlend(effect, 1, 1, 1.0f);
    e.Facing = e.Param;
    e.DrawLayer = 16;
    e.Phase = 1;
    e.Orientation = P.UpsideDown ? 2 : 1;
    return 0;
  }
  e.Alpha -= 0.075;
  int old = e.Timer;
  // Frame takes the pre-increment Timer. Timers 0-2 show frame 0, 3-5 frame 1, 6-8 frame 2; at
  // Timer 9 frame 3 is set and the slot is flagged in the same frame.
  e.Frame = e.Timer / 3;
  e.Timer++;
  if (old / 3 > 2) e.FreeFlag = 2;
  return 0;
}

int RunWeaponChangeEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetUpChangeLight(effect);
    e.Phase = 1;
    e.DrawLayer = 14;
    return 0;
  }
  SpinEffect(e, e.Param, 0.09817477);
  // Grows 12 pixels a frame and is re-centred on the player each frame, so it expands around the
  // player even while they move.
  e.Width += 12;
  e.Height += 12;
  e.X = PlayerCentreX() - e.Width / 2;
  e.Y = PlayerCentreY() - e.Height / 2;
  SyncEffectPosition(effect);
  FadeEffect(e, 0.05);
  return 0;
}

// ---- water -------------------------------------------------------------------------

int RunDropletEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = &GfxRainParticle;
    e.Width = e.Height = 4;
    SetEffectBlend(effect, 1, 2, 1.0f);
    e.NoGravity = 0;
    // A Param of 0 shifts +12 and a Param of 1 shifts -12. A Param of 10 or more skips the side
    // shift.
    if (e.Param < 10) e.X += 12 - e.Param * 24;
    e.X += GetRandom(4) - 2;
    CentreEffect(effect);
    e.SpeedX = DrawSidewaysSpeed(20);
    e.SpeedY = -(GetRandom(20) + 30) / 10.0;
    e.Phase = 1;
    return 0;
  }
  FadeEffectWhileFalling(e, 0.03);
  return 0;
}

int RunSplashEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // Param is the scatter width around the spawn X.
    e.X += GetRandom(e.Param) - e.Param / 2;
    int size = e.Kind == 36 ? 5 : 6;
    SetEffectGraphic(effect, 1, size, size, &GfxRainParticle);
    SetEffectBlendCell(effect, 2, 2, 1.0f, 4, 4);
    e.NoGravity = 0;
    e.SpeedX = DrawSidewaysSpeed(20);
    if (e.Kind == 36) {
      // Kind 36 divides by 8 and the others by 5, so kinds 35 and 501 launch faster.
      e.SpeedY = -(GetRandom(20) + 30) * 0.125;
    } else {
      e.SpeedY = -(GetRandom(20) + 30) / 5.0;
      if (StageNumber == 11) {
        e.TintOn = 1;
        // Green and blue drop as BloodWaterLevel rises, e.g. a level of 0.25 leaves them at 0.75.
        // Only kind 501 halves its launch speed on this stage.
        e.TintG = e.TintB = 1 - BloodWaterLevel;
        if (e.Kind == 501) e.SpeedY /= 2;
      }
    }
    e.Phase = 1;
    return 0;
  }
  // Nothing happens while the splash still rises. Fading starts only once SpeedY is positive.
  if (e.SpeedY <= 0) return 0;
  // Tests medium 9 at the box centre 8 pixels lower. Inside it the fall is capped at 1 and the
  // fade doubles to 0.06.
  if (GetMediumAtBoxCentre(e.X, e.Y + 8, 0, e.Width, 0, e.Height, 1, 1, 0) == 9) {
    FadeEffect(e, 0.06);
    if (e.SpeedY > 1.0) e.SpeedY = 1.0;
  } else {
    FadeEffect(e, 0.03);
  }
  return 0;
}

int RunDripEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.X += GetRandom(e.Param) - e.Param / 2;
    SetEffectGraphic(effect, 1, 4, 4, &GfxRainParticle);
    SetEffectBlend(effect, 1, 2, 1.0f);
    e.NoGravity = 0;
    e.SpeedX = DrawSidewaysSpeed(20);
    e.SpeedY = -(GetRandom(20) + 30) * 0.125;
    e.Phase = 1;
    return 0;
  }
  FadeEffectWhileFalling(e, 0.03);
  return 0;
}

int RunBubbleEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 16, 16, &GfxBubble);
    e.Phase = 1;
    return 0;
  }
  // Timer 0, 5, 10, … flip Facing, so the first update already flips it.
  if (e.Timer % 5 == 0) e.Facing = 1 - e.Facing;
  e.Timer++;
  e.SpeedY = -2;
  SetEffectSpeedXByDirection(effect, 1);
  // Removed once off screen or once its centre is no longer in medium 9.
  if (IsEffectOffScreen(effect) || GetMediumAtBoxCentre(e.X, e.Y, 2, 14, 2, 14, 1, 0, 0) != 9) e.FreeFlag = 2;
  return 0;
}

int RunSinkingColumnEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 0, 32, 32, StagePicture("enemy/e890.bmp"));
    SetEffectBlend(effect, 1, 1, 1.0f);
    e.DrawLayer = 14;
    e.Phase = 1;
    return 0;
  }
  // Phase 1 only holds the piece. It falls only in phase 2, which nothing in this block sets.
  if (e.Phase != 2) return 0;
  // A world stop freezes the piece via NoMove and skips the acceleration below.
  if (WorldStopFlag) {
    e.NoMove = 1;
    return 0;
  }
  e.NoMove = 0;
  e.SpeedY += 0.2;
  // Falling speed grows 0.2 a frame up to a cap of 10.
  if (e.SpeedY > 10) e.SpeedY = 10;
  FadeEffect(e, 0.01);
  return 0;
}

// Effects of hits, deaths and break-ups: explosions, flashes, death rings,
// feet dust, fragments, smashes, hit and converging sparks, block pieces.
#include <cmath>

#include "frame/angle.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "shots/shot_library.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Phase 0 sets the effect up and returns at once, so the fade and cell stepping start on the next
// call. The same two-step pattern runs through every effect in this file.
int RunExplosionEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 32, 32, &GfxExplosion);
    // A nonzero SecondHalf picks blend mode 2; zero picks mode 1.
    e.BlendMode = e.SecondHalf ? 2 : 1;
    e.Alpha = 1.0f;
    float angle = DrawBurstAngle();
    // The random draw is centred on zero: a draw of 0 gives -2.5 and a draw of 50 gives 0.
    double v = GetRandom(100) / 20.0 - 2.5;
    SetBurstSpeed(e, angle, v);
    e.Phase = 1;
    return 0;
  }
  FadeEffect(e, 0.04);
  // Maps Alpha onto four steps of a 2x2 sheet. At Alpha 1.0, t is 0 (cell 0,0); at 0.9, (int)2.7
  // is 2, so t is 1 (frame 1, row 0); at 0.5, t is 2 (frame 0, row 1); at 0.2, t is 3 (frame 1,
  // row 1).
  int t = 3 - (int)(e.Alpha * 3);
  e.Timer = t;
  e.Frame = t % 2;
  e.Row = t / 2;
  return 0;
}

void SetUpChangeLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 1, 16, 16, &GfxChangeLight);
  SetEffectBlendCell(effect, 4, 2, 1.0f, 64, 64);
  e.SpriteUnmirrored = 1;
  e.SurvivesEvent = 1;
  e.FreezeInBossStop = 1;
}

// SecondHalf counts down from 20. For its first ten updates (20 to 11) the sprite grows by growth
// pixels a side, and for the next ten it shrinks by the same amount. The effect is freed when the
// count drops below 1.
int RunGrowingFlash(int effect, int growth) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetUpChangeLight(effect);
    e.SecondHalf = 20;
    e.Phase = 1;
    return 0;
  }
  SpinEffect(e, e.Param, 0.09817477);
  bool growing = e.SecondHalf >= 11;
  int d = growing ? growth : -growth;
  e.Width += d;
  e.Height += d;
  // The speed is half the size change, against the growth, so the sprite's centre holds still.
  // With growth 20, the width gains 20 while the speed is -10.
  e.SpeedX = e.SpeedY = growing ? -growth / 2 : growth / 2;
  e.SecondHalf -= 1;
  if (e.SecondHalf < 1) e.FreeFlag = 2;
  // Param 1 fades the flash out (19/20 down to 0). Any other Param fades it in. Param also sets
  // the spin passed to SpinEffect.
  e.Alpha = e.Param == 1 ? e.SecondHalf / 20.0f : 1 - e.SecondHalf / 20.0f;
  return 0;
}

int RunFlashEffect(int effect) { return RunGrowingFlash(effect, 20); }

// Speeds of the eight ring directions: right, then clockwise.
static void SetRingSpeed(EffectSlot &e, int direction, int ring) {
  double s = ring == 0 ? 2.5 : 5.0;
  double d = ring == 0 ? 1.75 : 3.5;
  // Only the signs in these tables are used. The magnitude comes from step, and diagonals (odd
  // directions) use the smaller d so they move at about the same overall pace.
  static const int dx[8] = {2, 1, 0, -1, -2, -1, 0, 1};
  static const int dy[8] = {0, 1, 2, 1, 0, -1, -2, -1};
  // An out-of-range direction leaves the speeds as they were.
  if (direction < 0 || direction > 7) return;
  double step = direction % 2 == 0 ? s : d;
  e.SpeedX = dx[direction] == 0 ? 0 : (dx[direction] > 0 ? step : -step);
  e.SpeedY = dy[direction] == 0 ? 0 : (dy[direction] > 0 ? step : -step);
}

int RunDeathRingEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.DrawLayer = 16;
    // Param packs three decimal digits: units are the direction, tens the picture variant,
    // hundreds the ring. For example, 123 gives direction 3 (a diagonal), variant 2 and the outer
    // ring, so each speed component is 3.5.
    int variant = e.Param / 10 % 10;
    // A negative Param gives a negative tens digit, so the variant is clamped to 0..9 to stay
    // inside GfxEffectDead.
    variant = variant < 0 ? 0 : (variant > 9 ? 9 : variant);
    SetEffectGraphic(effect, 1, 64, 64, &GfxEffectDead[variant]);
    SetRingSpeed(e, e.Param % 10, e.Param / 100 % 10);
    e.Phase = 1;
    return 0;
  }
  // The animation steps through three frames, each held for four updates.
  e.Frame = (e.Timer / 4) % 3;
  // The ring is freed only once its whole box is off the 640x480 screen, after adding the camera
  // offset.
  if (e.X + e.Width + Camera.X < 0 || e.X + Camera.X > 640 || e.Y + e.Height + Camera.Y < 0 ||
      e.Y + Camera.Y > 480) {
    e.FreeFlag = 2;
  }
  e.Timer++;
  return 0;
}

int RunFeetDustEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = StagePicture("effect/dirt.bmp");
    SetEffectBlendCell(effect, 4, 1, 1.0f, 16, 16);
    e.SpriteUnmirrored = 1;
    e.NoGravity = 0;
    // The size (8 to 15) and the jitter are set before CentreEffect, so centring uses the final
    // size.
    int size = GetRandom(8) + 8;
    e.Width = e.Height = size;
    e.X += GetRandom(50) - 25;
    e.Y += GetRandom(10) - 5;
    CentreEffect(effect);
    e.SpeedX = DrawSidewaysSpeed(30);
    // The negative Y speed starts the dust moving upward.
    e.SpeedY = -(GetRandom(50) + 50) / 10.0;
    e.Phase = 1;
    return 0;
  }
  FadeEffectWhileFalling(e, 0.05);
  return 0;
}

// The cell and size of one piece of a broken enemy.
static void SetFragmentPiece(EffectSlot &e) {
  int p = e.Param;
  // Kind 18 uses a sheet with two columns: pieces 0 to 4 are 16px cells, 5 is a 32x32 cell and 6
  // is 32x48. Any other Param leaves the size and cell unset.
  if (e.Kind == 18) {
    if (p <= 4) {
      e.Width = e.Height = 16;
      e.Frame = p % 2;
      e.Row = p / 2;
    } else if (p == 5) {
      e.Width = e.Height = 32;
      e.Frame = 1;
    } else if (p == 6) {
      e.Width = 32;
      e.Height = 48;
      e.Frame = 2;
    }
    return;
  }
  // The other sheet has four columns of 16px cells for pieces 0 to 6. Pieces 7 and 8 are 32x16 on
  // rows 2 and 3, and 9 is 16x32. For example, piece 5 is frame 1, row 1.
  if (p <= 6) {
    e.Width = e.Height = 16;
    e.Frame = p % 4;
    e.Row = p / 4;
  } else if (p == 7 || p == 8) {
    e.Width = 32;
    e.Height = 16;
    e.Row = p - 5;
  } else if (p == 9) {
    e.Width = 16;
    e.Height = 32;
    e.Frame = 2;
    e.Row = 1;
  }
}

int RunEnemyFragmentEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    e.Graphic = StagePicture(e.Kind == 18 ? "enemy/e240_fragment.bmp" : "enemy/e250_fragment.bmp");
    SetEffectBlend(effect, 1, 1, 1.0f);
    e.NoGravity = 0;
    e.X += GetRandom(50) - 25;
    e.Y += GetRandom(50) - 25;
    // The piece must be chosen before CentreEffect, because centring depends on the piece's width
    // and height.
    SetFragmentPiece(e);
    CentreEffect(effect);
    e.SpeedX = DrawSidewaysSpeed(45);
    // Kind 18 pieces get a stronger upward launch (7.5 and up) than the other kind (5.0 and up).
    e.SpeedY = e.Kind == 18 ? -(GetRandom(50) + 75) / 10.0 : -(GetRandom(75) + 50) / 10.0;
    e.Phase = 1;
    return 0;
  }
  BlinkEffect(effect);
  FadeEffectWhileFalling(e, 0.035);
  return 0;
}

int RunSmashEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 96, 96, &GfxSmash);
    e.DrawLayer = 16;
    // Param picks the row of the smash sheet. Frame then advances by one per update until it
    // passes 12, which frees the effect.
    e.Row = e.Param;
    e.Phase = 1;
    return 0;
  }
  e.Frame += 1;
  if (e.Frame > 12) e.FreeFlag = 2;
  return 0;
}

int RunHitSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The tens digit of Param picks the small spark, which is 12px with up to double the burst
  // speed. The units digit nudges it sideways: 1 to the right, 0 to the left, any other value not
  // at all.
  bool small = e.Param / 10 == 1;
  if (e.Phase == 0) {
    e.DrawLayer = 16;
    int size = small ? 12 : 24;
    SetEffectGraphic(effect, 1, size, size, &GfxShotLight);
    SetEffectBlendCell(effect, 2, 2, 1.0f, 16, 16);
    float angle = DrawBurstAngle();
    double v = small ? GetRandom(25) / 10.0 : GetRandom(25) / 20.0;
    e.AuxFloat = (float)v;
    SetBurstSpeed(e, angle, v);
    if (e.Param % 10 == 1) e.SpeedX += 1.25;
    if (e.Param % 10 == 0) e.SpeedX -= 1.25;
    e.SpeedY += 0.25;
    e.Phase = 1;
    return 0;
  }
  // Only small sparks shrink, and only on every other update.
  if (small && e.Timer % 2 == 0) ShrinkEffect(e, 1);
  e.Timer++;
  FadeEffect(e, 0.05);
  RemoveEffectBelowOne(e);
  return 0;
}

int RunConvergingSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    if (e.Param != 0) {
      SetEffectGraphic(effect, 0, 24, 24, &GfxShotLight);
      SetEffectBlendCell(effect, 2, 2, 0.0f, 16, 16);
    } else {
      SetEffectGraphic(effect, 0, 32, 32, StagePicture("effect/zb_black.bmp"));
      SetEffectBlendCell(effect, 2, 2, 0.0f, 64, 64);
    }
    // The spawn point is saved here because X and Y are moved out onto the circle below and then
    // aimed back at it.
    int x = e.X, y = e.Y;
    e.Angle = DrawBurstAngle();
    // Param 0 starts the spark 64 to 95 pixels out; Param 1 starts it 128 to 159 out.
    int r = GetRandom(32) + e.Param * 64 + 64;
    e.X = x + (int)(FloatCos(e.Angle) * r);
    e.Y = y + (int)(FloatSin(e.Angle) * r);
    CentreEffect(effect);
    // The speed is r/20. Alpha starts at 0 (from the blend setup) and rises 0.05 per update, also
    // 20 updates, so the spark reaches full brightness as it arrives.
    AimEffectAtPoint(effect, r / 20.0, x, y, 2);
    e.Phase = 1;
    return 0;
  }
  float alpha = e.Alpha + 0.05;
  // At full alpha the spark stops and Timer counts up, so it is freed on the second update after
  // that.
  if (alpha >= 1.0f) {
    e.Alpha = 1.0f;
    e.SpeedX = e.SpeedY = 0;
    e.Timer++;
  } else {
    e.Alpha = alpha;
  }
  if (e.Timer > 1) e.FreeFlag = 2;
  return 0;
}

int RunArmourFragmentEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 0, 32, 32, StagePicture("enemy/e3600_fragment.bmp"));
    SetEffectBlend(effect, 1, 1, 1.0f);
    e.SpriteUnmirrored = 1;
    // Param is used as the facing. Param 1 also picks frame 1 and moves right; any other value
    // moves left.
    e.Facing = e.Param;
    if (e.Param == 1) {
      e.Frame = 1;
    } else if (e.Param == 0) {
      e.X -= 32;  // not synced: the first move starts from the spawn point
    }
    e.Phase = 1;
    e.SpeedX = e.Param == 1 ? 3 : -3;
    e.SpeedY = -7;
    e.NoGravity = 0;
    return 0;
  }
  BlinkEffect(effect);
  FadeEffectWhileFalling(e, 0.035);
  return 0;
}

// The block-fragment picture the stage loaded (the wall block's or the stone block's).
static int *BlockFragmentPicture() {
  int *wall = StagePicture("mapchip/block_016_fragment.bmp");
  // A handle of -1 means the wall block picture is not loaded, so the stone block's picture is
  // used instead.
  return *wall != -1 ? wall : StagePicture("mapchip/block_012_fragment.bmp");
}

static void SetUpBlockPiece(int effect, bool flies) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 1, 16, 32, BlockFragmentPicture());
  SetEffectBlend(effect, 1, 1, 1.0f);
  e.Phase = 1;
  e.DrawLayer = 12;
  // Kind 610 always gets a random spread, whatever flies says. The other kinds either keep still
  // with Param lowered by 10 or get a small upward spread.
  if (e.Kind == 610) {
    e.SpeedX = (GetRandom(61) - 30) / 10.0;
    e.SpeedY = -GetRandom(80) / 10.0 - 5;
  } else if (!flies) {
    // Param values of 10 and above become cells from 0 upward, so 13 becomes 3, which is row 0,
    // frame 3.
    e.Param -= 10;
  } else {
    e.SpeedX = (GetRandom(21) - 10) / 10.0;
    e.SpeedY = -GetRandom(30) / 10.0;
  }
  e.Row = e.Param / 4;
  e.Frame = e.Param % 4;
  // The jitter is not synced: the first move starts from the centred point.
  e.X += GetRandom(33) - 16;
  e.Y += GetRandom(33) - 16;
}

int RunBlockFragmentEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Params 0 to 9 fly; higher ones are set up without speed.
  if (e.Phase == 0) SetUpBlockPiece(effect, e.Param <= 9);
  // Gravity is added by hand on every call, the setup call included. The piece is freed once it
  // falls past the bottom of the screen.
  e.SpeedY += 0.23;
  if (e.Y + Camera.Y > 480) e.FreeFlag = 2;
  return 0;
}

int RunBlockPieceEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetUpBlockPiece(effect, true);
  } else {
    // When FadeEffectWhileFalling returns true, the method returns -1 at once and skips the
    // gravity step.
    if (FadeEffectWhileFalling(e, 0.01)) return -1;
    if (e.Y + Camera.Y > 480) {
      e.FreeFlag = 2;
      return -1;
    }
  }
  // This gravity is stronger than the block fragment's 0.23.
  e.SpeedY += 0.65;
  return 0;
}

int RunSlashSparkEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    SetEffectGraphic(effect, 1, 128, 128, &GfxGslash);
    // A random divisor of 1 to 16 gives the drawn angle as TwoPi divided by that number.
    SetEffectBlendAngle(effect, 3, 2, 1.0f, (float)(TwoPi / (GetRandom(16) + 1)));
    e.DrawLayer = 16;
    e.Phase = 1;
    return 0;
  }
  FadeEffect(e, 0.1);
  return 0;
}

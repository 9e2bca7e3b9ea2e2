// The effect kinds of the last fights: the boss light, trail, sinking cross,
// smash and change light bound to a boss; tilted shot, aim and floor circles;
// beams sweeping toward a shot's aim point; rose petals and flowers on the
// boss's command; the laser circles; the machine's stones, blocks and blood.
// An effect whose boss or shot index lies outside its table reads nothing
// from it.
#include <cmath>

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_library.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/contact.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static const double Pi = 3.141592653589793;

// Frees the slot through FreeFlag 2 and returns -1; several steps below set the same flag inline
// and return 0.
static int Remove(EffectSlot &e) {
  e.FreeFlag = 2;
  return -1;
}

// Boss slots run from 0 to 199. The laser circles read a Param above 199 as something else, so the
// two ranges never overlap.
static bool ValidBoss(int slot) { return slot >= 0 && slot < 200; }
static bool ValidShot(int shot) { return shot >= 0 && shot < EnemyShotTableSize; }

static int BossCentreX(int slot) {
  const EnemySlot &b = EnemyTable[slot];
  return b.X + b.Width / 2;
}
// This is the vertical centre of the hit box: with Y 100, BoxTop 10 and BoxBottom 50 it is 130.
static int BossCentreY(int slot) {
  const EnemySlot &b = EnemyTable[slot];
  return b.Y + b.BoxTop + (b.BoxBottom - b.BoxTop) / 2;
}

// Keeps the centre at (AuxA, AuxB) as the size changes, so size 180 around AuxA 300 puts X at 210.
static void AnchoredSize(int effect, int size) {
  EffectSlot &e = EffectTable[effect];
  e.Width = e.Height = size;
  e.X = e.AuxA - size / 2;
  e.Y = e.AuxB - size / 2;
  SyncEffectPosition(effect);
}

// Re-centres the effect on the boss for its current size, so a growing effect stays centred.
static void CentreOnBoss(int effect, int slot) {
  EffectSlot &e = EffectTable[effect];
  e.X = BossCentreX(slot) - e.Width / 2;
  e.Y = BossCentreY(slot) - e.Height / 2;
  SyncEffectPosition(effect);
}

// The angle of a shot's aim point seen from the effect's centre, measured
// from the vertical; 0 without a shot. A double: the tilts add their turns
// to it before they are stored.
static double AimTilt(const EffectSlot &e, int shot) {
  if (!ValidShot(shot)) return 0;
  const ShotSlot &s = EnemyShotTable[shot];
  // The aim point is read from the shot's CellWidth and CellHeight and compared with the effect's
  // centre. A point straight below gives 0, and one straight to the right gives π/2.
  double dx = s.CellWidth - e.Width / 2 - e.X;
  double dy = s.CellHeight - e.Height / 2 - e.Y;
  return std::atan2(dx, dy);
}

// ---- 41: boss light ------------------------------------------------------------------

static void SetUpBossLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 1, 2, 2, StagePicture("effect/ruze_light.bmp"));
  SetEffectBlendCell(effect, 2, 2, 0, 16, 16);
  e.Phase = 1;
  e.DrawLayer = 16;
}

static int BossLightStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The boss's State is read each frame; BossLight has already bounded Param.
  int state = EnemyTable[e.Param].State;
  // Phase 1 grows 4 pixels a frame while appearing by 0.02. Phase 5 waits for boss state 1, phase
  // 2 grows 16 a frame until state 22, phase 22 waits for state 9, and phase 9 shrinks by 32 while
  // fading.
  if (e.Phase == 1) {
    e.Width += 4;
    e.Height += 4;
    AppearEffect(e, 0.02);
    if (e.Alpha >= 1) e.Phase = 5;
  } else if (e.Phase == 5) {
    if (state == 1) e.Phase = 2;
  } else if (e.Phase == 2) {
    e.Width += 16;
    e.Height += 16;
    if (state == 22) e.Phase = 22;
  } else if (e.Phase == 22) {
    if (state == 9) e.Phase = 9;
  } else if (e.Phase == 9) {
    ShrinkEffect(e, 32);
    if (FadeEffect(e, 0.01)) return 0;
    if (RemoveEffectBelowOne(e)) return 0;
  }
  return EffectGoOn;
}

// The light is re-centred on the boss after every step, so both its growth and the boss's movement
// keep it centred.
static void CentreBossLight(int effect) { CentreOnBoss(effect, EffectTable[effect].Param); }

static int BossLight(int effect) {
  if (!ValidBoss(EffectTable[effect].Param)) return Remove(EffectTable[effect]);  // no boss to follow
  return RunEffectFrame(effect, SetUpBossLight, BossLightStep, CentreBossLight);
}

// ---- 45: trail; 500: sinking cross ----------------------------------------------------

static void SetUpTrail(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 0, 128, 128, StagePicture("shot/s2110_effect.bmp"));
  SetEffectBlend(effect, 1, 2, 1);
  e.DrawLayer = 14;
  e.Phase = 1;
}

static int TrailStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The trail loses 0.02 alpha a frame and is removed once alpha goes below 0.
  e.Alpha -= 0.02;
  if (e.Alpha < 0) return Remove(e);
  return 0;
}

static int Trail(int effect) { return RunEffectFrame(effect, SetUpTrail, TrailStep, nullptr); }

static void SetUpSinkingCross(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetUpCrossLightPicture(effect, e.X, e.Y);
  e.DrawLayer = 16;
}

static int SinkingCrossStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 1) {
    AppearEffect(e, 0.1);
    if (e.Alpha >= 1) e.Phase = 2;
  } else if (e.Phase == 2) {
    if (FadeEffect(e, 0.01)) return 0;
  }
  return EffectGoOn;
}

static void SinkCross(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The anchor sinks 2 pixels every frame, and the size follows alpha up to 32, so the cross is 16
  // pixels at alpha 0.5.
  e.AuxB += 2;
  e.Timer += 1;
  SpinEffect(e, e.Param, 0.1308997);
  AnchoredSize(effect, (int)(e.Alpha * 32));
}

static int SinkingCross(int effect) {
  return RunEffectFrame(effect, SetUpSinkingCross, SinkingCrossStep, SinkCross);
}

// ---- 504: smash on a boss; 505: boss change light -------------------------------------

static void SetUpBossSmash(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 0, 96, 96, &GfxSmash);
  e.BlendMode = 0;
  e.Row = 2;
  e.Facing = 0;
  SetEffectPhase(effect, 1);
  e.DrawLayer = 16;
  // The smash stays hidden until Timer reaches 21.
  e.Hidden = 1;
}

static int BossSmashStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Timer 21 to 80 cycles cells 0 to 2 at 6 frames each. Later it cycles cells 3 to 5 at 4 frames
  // each, or 9 to 11 when Param is 1000 or more.
  if (e.Timer >= 21 && e.Timer <= 80) {
    e.Frame = (e.Timer - 21) / 6 % 3;
  } else if (e.Timer > 80) {
    e.Frame = (e.Timer - 81) / 4 % 3 + 3 + (e.Param >= 1000 ? 6 : 0);
    // Past 504 the timer drops by 200, so it stays above 80 and the first cycle never returns.
    if (e.Timer > 504) e.Timer -= 200;
  }
  // The smash blinks, shown only when Timer is a multiple of 5 - DrawInterval (every 4th frame
  // with DrawInterval 1).
  if (e.Timer >= 21) e.Hidden = e.Timer % (5 - DrawInterval) != 0;
  e.Timer += 1;
  // Param % 1000 is the boss slot. The smash leaves when that boss's LingerFrames is 2 or its hit
  // points fall below 1.
  const EnemySlot &b = EnemyTable[e.Param % 1000];
  if (b.LingerFrames == 2 || b.HitPoints < 1) return Remove(e);
  return EffectGoOn;
}

static void PlaceSmashOnBoss(int effect) {
  EffectSlot &e = EffectTable[effect];
  const EnemySlot &b = EnemyTable[e.Param % 1000];
  // Each frame pins the smash 2 pixels left of the boss and 16 below its top.
  e.X = b.X - 2;
  e.Y = b.Y + 16;
  SyncEffectPosition(effect);
}

static int BossSmash(int effect) {
  if (!ValidBoss(EffectTable[effect].Param % 1000)) return Remove(EffectTable[effect]);
  return RunEffectFrame(effect, SetUpBossSmash, BossSmashStep, PlaceSmashOnBoss);
}

static int BossChangeLight(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Param / 10 is the boss slot and Param % 10 goes to SpinEffect, so Param 153 is boss 15 with 3.
  int slot = e.Param / 10;
  if (!ValidBoss(slot)) return Remove(e);
  if (e.Phase == 0) {
    SetUpChangeLight(effect);
    e.Phase = 1;
    e.DrawLayer = 14;
    return 0;
  }
  SpinEffect(e, e.Param % 10, 0.09817477);
  // The light grows 12 a frame, re-centres on the boss and fades by 0.05.
  e.Width += 12;
  e.Height += 12;
  CentreOnBoss(effect, slot);
  FadeEffect(e, 0.05);
  return 0;
}

// ---- 43: shot circle; 49, 50: aim circles ---------------------------------------------

static void SetUpShotCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Param packs the circle: Param / 100000 is the width, the two digits above the last three give
  // the height in tenths of the width, and the last three feed the tilt. Param 9605045 gives width
  // 96, height 48 and 45 for the tilt.
  int width = e.Param / 100000;
  int height = (int)((e.Param / 1000) % 100 / 10.0f * width);
  float tilt = (e.Param % 1000) * 0.017453292f;
  SetEffectGraphic(effect, 1, width, height, StagePicture("effect/ruze_shot_circle.bmp"));
  SetEffectBlendQuad(effect, 5, 2, 0, 0, tilt, 0, 0);
  // AuxFloat is the spin step that SpinCircle passes to SpinEffectByFloat each frame, and a
  // negative Param draws on layer 14.
  e.AuxFloat = 0.05f;
  e.Phase = 1;
  e.DrawLayer = e.Param < 0 ? 14 : 16;
}

// The circles' phases: appear by `rise` to full, hold until the timer passes
// `hold`, fade by 0.02.
static int CircleStep(EffectSlot &e, double rise, int hold) {
  if (e.Phase == 1) {
    AppearEffect(e, rise);
    if (e.Alpha >= 1) e.Phase = 2;
  } else if (e.Phase == 2) {
    // The hold counts on from the current timer, so with hold 15 a circle entering at Timer 0
    // holds 16 frames.
    e.Timer += 1;
    if (e.Timer > hold) e.Phase = 9;
  } else if (e.Phase == 9) {
    if (FadeEffect(e, 0.02)) return 0;
  }
  return EffectGoOn;
}

static int ShotCircleStep(int effect) { return CircleStep(EffectTable[effect], 0.1, 15); }

static void SpinCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  SpinEffectByFloat(e, e.Facing, e.AuxFloat);
}

static int ShotCircle(int effect) { return RunEffectFrame(effect, SetUpShotCircle, ShotCircleStep, SpinCircle); }

// Kind 49 is 96 by 14, and any other kind routed here (50) is 128 by 19.
static int AimCircleWidth(int kind) { return kind == 49 ? 96 : 128; }
static int AimCircleHeight(int kind) { return kind == 49 ? 14 : 19; }

static void SetUpAimCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  e.AuxA = e.X;
  e.AuxB = e.Y;
  SetEffectGraphic(effect, 1, AimCircleWidth(e.Kind), AimCircleHeight(e.Kind),
                   StagePicture("effect/ruze_erec_circle.bmp"));
  double tilt = AimTilt(e, e.Param);
  // The aim tilt gains a quarter turn for each unit of the shot's Kind % 10, so Kind 2162 adds
  // half a turn.
  if (ValidShot(e.Param) && EnemyShotTable[e.Param].Kind % 10 > 0)
    tilt += (EnemyShotTable[e.Param].Kind % 10) * (Pi / 2);
  SetEffectBlendQuad(effect, 5, 2, 0, 0, (float)tilt, 0, 0);
  // Kind 49 spins by 0.05 a frame and kind 50 by -0.05.
  e.AuxFloat = e.Kind == 49 ? 0.05f : -0.05f;
  e.Phase = 1;
}

static int AimCircleStep(int effect) { return CircleStep(EffectTable[effect], 0.075, 60); }

static void SizeAimCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Both sides scale with alpha around the fixed centre, so a kind-49 circle at alpha 0.5 is 48 by
  // 7.
  e.Width = (int)(e.Alpha * AimCircleWidth(e.Kind));
  e.Height = (int)(e.Alpha * AimCircleHeight(e.Kind));
  e.X = e.AuxA - e.Width / 2;
  e.Y = e.AuxB - e.Height / 2;
  SyncEffectPosition(effect);
  SpinEffectByFloat(e, e.Facing, e.AuxFloat);
}

static int AimCircle(int effect) { return RunEffectFrame(effect, SetUpAimCircle, AimCircleStep, SizeAimCircle); }

// ---- 47, 48: beams ---------------------------------------------------------------------

static int *BeamPicture(int kind, int frame) {
  static const char *const A[4] = {"shot/s2160a_1.bmp", "shot/s2160a_2.bmp", "shot/s2160a_3.bmp",
                                   "shot/s2160a_4.bmp"};
  static const char *const B[4] = {"shot/s2160b_1.bmp", "shot/s2160b_2.bmp", "shot/s2160b_3.bmp",
                                   "shot/s2160b_4.bmp"};
  // Kind 47 takes the b pictures and any other kind the a pictures; frame picks one of the four.
  return StagePicture(kind == 47 ? B[frame] : A[frame]);
}

static int Beam(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 0) {
    // (GetRandom(3) + 1) × 16 makes the beam 32 wide for a draw of 1.
    int width = (GetRandom(3) + 1) * 16;
    SetEffectGraphic(effect, 1, width, 1320, BeamPicture(48, 0));
    SetEffectBlendAngle(effect, 5, 1, 1, 0);
    SetEffectPhase(effect, 1);
    SyncEffectPosition(effect);
    int j;
    // Kind 47 starts at alpha 0.8 with a jitter drawn from GetRandom(15), narrower than the
    // GetRandom(51) jitter of kind 48.
    if (e.Kind == 47) {
      e.Alpha = 0.8f;
      e.Graphic = BeamPicture(47, 0);
      j = GetRandom(15) - 7;
    } else {
      j = GetRandom(51) - 25;
    }
    // Each step on the float tilt is worked in double and stored.
    float tilt = (float)(AimTilt(e, e.Param) + j / 2000.0);
    // Shot kinds 2161 to 2163 take a quarter turn off the tilt per unit of Kind % 10. A positive
    // HistoryIndex sweeps the beam by 0.008726646 per unit (about 0.087 at 10), one way when
    // HistoryReadIndex is 1 and the other way otherwise.
    if (ValidShot(e.Param)) {
      const ShotSlot &s = EnemyShotTable[e.Param];
      if (s.Kind >= 2161 && s.Kind <= 2163) tilt = (float)(tilt - (s.Kind % 10) * (Pi / 2));
      if (s.HistoryIndex > 0) {
        double sweep = s.HistoryIndex * 0.008726646;
        tilt = (float)(s.HistoryReadIndex == 1 ? tilt - sweep : tilt + sweep);
      }
    }
    e.TiltA = tilt;
  }
  // The set-up block falls through, so from the first frame the picture changes every 2 frames,
  // and the flicker replaces kind 47's 0.8 alpha.
  e.Graphic = BeamPicture(e.Kind, (e.Timer / 2) % 4);
  // Counting in 2-frame steps, the beam uses blend 2 at full alpha for DrawInterval steps out of
  // every 3 × DrawInterval, and blend 1 at 0.5 for the rest.
  if ((e.Timer / 2) % (3 * DrawInterval) < DrawInterval) {
    e.BlendMode = 2;
    e.Alpha = 1.0f;
  } else {
    e.BlendMode = 1;
    e.Alpha = 0.5f;
  }
  e.Timer += 1;
  SyncEffectPosition(effect);
  // The beam is freed after 21 frames, with a return of 0.
  if (e.Timer > 20) e.FreeFlag = 2;
  return 0;
}

// ---- 42: rose petals -------------------------------------------------------------------

static float &RockedTilt(EffectSlot &e) { return e.SecondHalf == 1 ? e.TiltC : e.TiltB; }

static void SetUpRosePetal(int effect) {
  EffectSlot &e = EffectTable[effect];
  int size = GetRandom(16) + 24;
  SetEffectGraphic(effect, 1, size, size, StagePicture("effect/rose.bmp"));
  SetEffectBlendQuad(effect, 5, 1, 0.75f, 0, 0, 0, 0);
  e.SpriteUnmirrored = 1;
  // Param -1 makes a loose falling petal; any other Param makes a petal that gathers into that
  // boss slot.
  if (e.Param == -1) {
    e.SpeedX = (GetRandom(40) - 20) / 10.0;
    e.DrawLayer = 16;
    e.Phase = 22;
    e.SpeedY = GetRandom(30) / 10.0 + 3;
    // The loose petal's spin step is a tenth of its fall speed. TintR is its rocking rate on the
    // tilt that SecondHalf picks, and TintG is its turning rate on TiltA.
    e.AuxFloat = (float)(e.SpeedY / 10);
    e.Alpha = 1;
    e.SecondHalf = GetRandom(2);
    RockedTilt(e) = (GetRandom(20) - 10) / 10.0f;
    e.TintR = (GetRandom(20) - 10) / 100.0f;
    e.TintG = (GetRandom(20) - 10) / 40.0f;
  } else {
    // The target is fixed at set-up, so the petal flies to where the boss centre was at that
    // moment.
    if (ValidBoss(e.Param)) {
      e.AuxA = BossCentreX(e.Param);
      e.AuxB = BossCentreY(e.Param);
    } else {  // no boss to fly into: the petal keeps its own centre
      e.AuxA = e.X + e.Width / 2;
      e.AuxB = e.Y + e.Height / 2;
    }
    e.DrawLayer = 14;
    e.Phase = 1;
    e.AuxFloat = GetRandom(50) / 10.0f;
  }
}

static int RosePetalStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 1) {
    AppearEffect(e, 0.05);
    e.Timer += 1;
    // Phase 1 appears for 5 frames. Phase 5 then flies toward the target at 7.5 while fading.
    if (e.Timer > 4) e.Phase = 5;
  } else if (e.Phase == 5) {
    AimEffectAtPoint(effect, 7.5, e.AuxA, e.AuxB, 0);
    if (FadeEffect(e, 0.05)) return 0;
  } else if (e.Phase == 22) {
    // A loose petal is freed once it is past either side or below the view; phase 22 has no way
    // back to the top.
    if (e.X + e.Width + Camera.X <= 0 || e.X + Camera.X > 640 || e.Y + Camera.Y > 480) {
      e.FreeFlag = 2;
      return 0;
    }
  }
  return EffectGoOn;
}

static void TurnRosePetal(int effect) {
  EffectSlot &e = EffectTable[effect];
  // A petal tied to a live boss slot vanishes as soon as that boss is hidden.
  if (ValidBoss(e.Param) && EnemyTable[e.Param].FreeFlag == 0 && EnemyTable[e.Param].Hidden) {
    e.FreeFlag = 2;
    return;
  }
  SpinEffectByFloat(e, e.Facing, e.AuxFloat);
  if (e.Param == -1) {
    e.TiltA += e.TintG;
    WrapAngleOnce(e.TiltA);
    float &t = RockedTilt(e);
    // The rocked tilt wraps back into -1 to 1, so 1.05 becomes -0.95.
    t += e.TintR;
    if (t > 1) t -= 2;
    else if (t < -1) t += 2;
  }
}

static int RosePetal(int effect) { return RunEffectFrame(effect, SetUpRosePetal, RosePetalStep, TurnRosePetal); }

// ---- 46: flowers -----------------------------------------------------------------------

static int *FlowerPicture(int index) {
  static const char *const Names[14] = {
      "effect/flower01.bmp", "effect/flower02.bmp", "effect/flower03.bmp", "effect/flower04.bmp",
      "effect/flower05.bmp", "effect/flower06.bmp", "effect/flower07.bmp", "effect/flower08.bmp",
      "effect/flower09.bmp", "effect/flower10.bmp", "effect/flower11.bmp", "effect/flower12.bmp",
      "effect/flower13.bmp", "effect/flower14.bmp"};
  // An index outside 0 to 13 falls back to the first flower.
  if (index < 0 || index > 13) index = 0;
  return StagePicture(Names[index]);
}

// The rise is -2 minus GetRandom(8), so a draw of 3 gives -5.
static void NewRise(EffectSlot &e) { e.AuxFloat = (float)(-GetRandom(8) - 2); }
// A draw of 64 gives a turn of about 0.05 a frame, and 32 gives none.
static void NewSpin(EffectSlot &e) { e.TiltA = (float)((GetRandom(65) - 32) / 1000.0 * (Pi / 2)); }
static float DrawSignedSpin(double divisor) {
  // A draw of 60 with divisor 1 gives 80π/800, about 0.31, with an even chance of either sign;
  // divisor 2 halves it.
  float spin = (float)((GetRandom(80) + 20) * Pi / 800 / divisor);
  if (GetRandom(2) == 0) spin = -spin;
  return spin;
}

static void WrapFlowerAcross(int effect) {
  EffectSlot &e = EffectTable[effect];
  // A flower fully past the left edge reappears at screen x 640, and one past the right edge moves
  // to a screen x equal to its width.
  if (e.X + e.Width + Camera.X < 0) {
    e.X = 640 - (int)Camera.X;
    SyncEffectPosX(effect);
  } else if (e.X + Camera.X > 640) {
    e.X = e.Width - (int)Camera.X;
    SyncEffectPosX(effect);
  }
}

static void AimFlower(int effect, int x, int y) {
  EffectSlot &e = EffectTable[effect];
  double d = CalcDistance(e.X + e.Width / 2, e.Y + e.Height / 2, x, y);
  // The speed is a fortieth of the distance to the point, and the flower gets a fresh random spin.
  AimEffectAtPoint(effect, d / 40, x, y, 0);
  e.TiltA = DrawSignedSpin(2);
}

static void SetUpFlower(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Param % 100 picks the picture, and from here on Param holds Param / 100 as the boss slot, so
  // Param 1507 shows flower08 and follows boss 15.
  SetEffectGraphic(effect, 0, 64, 64, FlowerPicture(e.Param % 100));
  SetEffectBlendAngle(effect, 3, 2, 0.5f, 0);
  e.SpriteUnmirrored = 1;
  e.DrawLayer = 14;
  e.Phase = 1;
  e.X = GetRandom(640) - (int)Camera.X - 32;
  e.Y = GetRandom(480) - Camera.Y;
  SyncEffectPosition(effect);
  NewRise(e);
  // A flower starts hidden and is shown only after it rises off the top and re-enters from the
  // bottom.
  e.Hidden = 1;
  e.Param = e.Param / 100;
  NewSpin(e);
}

static int FlowerStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  bool boss = ValidBoss(e.Param);
  // The boss's HistoryY[1] is the command: 1 gathers the flowers, 2 starts the fall, and 3 gathers
  // the falling ones. Without a valid boss it reads 0 and the flowers only drift.
  int c = boss ? EnemyTable[e.Param].HistoryY[1] : 0;
  if (e.Phase == 1) {
    if (e.Y + e.Height + Camera.Y < 0) {
      e.X = GetRandom(640) - (int)Camera.X - 32;
      e.Y = 480 - Camera.Y;
      SyncEffectPosition(effect);
      NewRise(e);
      NewSpin(e);
      e.Hidden = 0;
    }
    WrapFlowerAcross(effect);
    // A visible flower adds ShaftScrollSpeed to its rise.
    e.SpeedY = e.AuxFloat + (e.Hidden ? 0.0 : ShaftScrollSpeed);
    if (c == 1) {
      e.Phase = 2;
    } else if (c == 2) {
      e.Phase = 22;
      e.AuxFloat = (float)(GetRandom(4) + 1);
      e.SpeedX = 0;
    }
  } else if (e.Phase == 2) {
    // On the first frame of phase 2 the flower aims at the boss centre. When Timer reaches 41 it
    // stops and enters phase 7 with a random delay in TiltB.
    if (e.Timer == 0 && boss) AimFlower(effect, BossCentreX(e.Param), BossCentreY(e.Param));
    e.Timer += 1;
    if (e.Timer >= 41) {
      e.Phase = 7;
      e.TiltB = (float)GetRandom(20);
      e.SpeedX = e.SpeedY = 0;
    }
  } else if (e.Phase == 7) {
    // TiltB is compared with the timer carried over from phase 2. Once TiltB is below it, the
    // flower bursts in one of 64 directions at speed 12 with a stronger spin.
    if (e.TiltB < e.Timer) {
      float a = GetRandom(64) * TwoPi / 64;
      e.SpeedX = FloatCos(a) * 12.0;
      e.SpeedY = FloatSin(a) * 12.0;
      e.Phase = 5;
      e.TiltA = DrawSignedSpin(1);
    } else {
      e.Timer += 1;
    }
  } else if (e.Phase == 5) {
    // An off-screen burst flower restarts hidden at a random point and rises again. With
    // SecondHalf 1 it also gets a leftward speed, -10 for a draw of 100.
    if (IsEffectOffScreen(effect)) {
      e.X = GetRandom(640) - (int)Camera.X - 32;
      e.Y = GetRandom(480) - Camera.Y;
      SyncEffectPosition(effect);
      e.Hidden = 1;
      NewRise(e);
      NewSpin(e);
      e.Phase = 1;
      e.SpeedX = e.SecondHalf == 1 ? (GetRandom(201) - 200) / 10.0 : 0.0;
    }
  } else if (e.Phase == 22) {
    // A falling flower speeds up by 0.23 a frame while below AuxFloat. Off the bottom, a
    // SecondHalf-1 flower is freed and the others re-enter from above.
    if (e.SpeedY < e.AuxFloat) e.SpeedY += 0.23;
    if (e.Y + Camera.Y > 480) {
      if (e.SecondHalf == 1) {
        e.FreeFlag = 2;
        return 0;
      }
      e.X = GetRandom(640) - (int)Camera.X - 32;
      e.Y = -e.Height - Camera.Y;
      SyncEffectPosition(effect);
      e.AuxFloat = (float)(GetRandom(4) + 1);
      e.SpeedY = e.AuxFloat;
      e.Hidden = 0;
      NewSpin(e);
    }
    WrapFlowerAcross(effect);
    if (c == 3) e.Phase = 28;
  } else if (e.Phase == 28) {
    // Phase 28 aims 32 pixels below the boss centre at Timer 0 and scatters on the frame that
    // started at Timer 40: draws of 150 and 50 give speeds of 1.67 and -1.67.
    if (e.Timer == 0 && boss) AimFlower(effect, BossCentreX(e.Param), BossCentreY(e.Param) + 32);
    int old = e.Timer;
    e.Timer += 1;
    if (old == 40) {
      e.SpeedX = (GetRandom(201) - 100) / 30.0;
      e.SpeedY = (GetRandom(201) - 100) / 30.0;
    }
  } else if (e.Phase == 9) {
    if (FadeEffect(e, 0.01)) return 0;
  }
  return EffectGoOn;
}

static void TurnFlower(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The turn is applied every frame after the step, at the rate the current phase chose.
  e.Angle += e.TiltA;
  WrapAngleOnce(e.Angle);
}

static int Flower(int effect) { return RunEffectFrame(effect, SetUpFlower, FlowerStep, TurnFlower); }

// ---- 44: floor ring ------------------------------------------------------------------------

static void SetUpFloorRing(int effect) {
  EffectSlot &e = EffectTable[effect];
  // A negative Param marks the front ring on layer 14 and holds boss slot -Param - 1, so -1 is
  // slot 0. A positive Param is the back ring's slot, on layer 16.
  if (e.Param < 0) {
    e.Param = -e.Param - 1;
    e.DrawLayer = 14;
  } else {
    e.DrawLayer = 16;
  }
  SetEffectGraphic(effect, 1, 0, 0, StagePicture("effect/ruze_erec_circle.bmp"));
  SetEffectBlendQuad(effect, 5, 2, 0, 0, 0, 0, 0);
  e.AuxFloat = 0.05f;
  e.Phase = 6;
  // AuxB is set 64 pixels below the start Y as the line the ring's height is measured from.
  e.AuxB = e.Y + 64;
}

// The boss's commands come before the phase step; a ring that is being set
// up (phase 0) takes none.
static int FloorRingStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  bool boss = ValidBoss(e.Param);
  bool front = e.DrawLayer == 14;
  // A freed boss sends the ring into its fade-out.
  if (boss && e.Phase != 9 && EnemyTable[e.Param].FreeFlag != 0) e.Phase = 9;
  if (boss && e.Phase == 1) {
    int command = EnemyTable[e.Param].LingerCounter;
    if (command == 5 || command == 10 || command == 11) {
      e.Phase = command;
    } else if (command == 22) {
      e.SpeedX = e.SpeedY = 0;
      e.Phase = 22;
    }
  }
  // As alpha rises, b = 1 - alpha falls from 1 to 0. With Y still 64 above AuxB, the width falls
  // from 1152 to 128, the height from 264 to 8, and the tilt turns from π to 2π (front ring) or to
  // 0 (back ring).
  if (e.Phase == 6) {
    AppearEffect(e, 0.01);
    if (e.Alpha >= 1) SetEffectPhase(effect, 1);
    float b = 1 - e.Alpha;
    e.Width = (int)(b * 1024 + 128);
    e.Height = (int)((e.AuxB - e.Y) / 8 + b * 256);
    e.TiltA = (float)(front ? TwoPi - b * Pi : b * Pi);
  } else if (e.Phase == 5) {
    // The back ring rises at 1.75 and grows taller with its distance above AuxB, stopping when its
    // screen y is below 100. The front ring sinks at 3.5 until its screen y passes 400 minus half
    // its height.
    if (!front) {
      e.SpeedY = -1.75;
      e.Height = (e.AuxB - e.Y) / 8;
      if (e.Y + Camera.Y < 100) {
        e.SpeedY = 0;
        e.Phase = 10;
      }
    } else {
      e.SpeedY = 3.5;
      e.Height = (e.Y - e.AuxB) / 8;
      if (e.Y + Camera.Y > 400 - e.Height / 2) {
        e.SpeedY = 0;
        e.Phase = 10;
      }
    }
  } else if (e.Phase == 10) {
    // Phase 10 dims the ring to 0.7 and returns it to phase 1; phase 11 brings it back to full.
    e.Alpha -= 0.01;
    if (e.Alpha <= 0.7) {
      e.Alpha = 0.7f;
      e.Phase = 1;
    }
  } else if (e.Phase == 11) {
    AppearEffect(e, 0.01);
    if (e.Alpha >= 1) e.Phase = 1;
  } else if (e.Phase == 9) {
    if (FadeEffect(e, 0.01)) return 0;
  } else if (e.Phase == 22) {
    // AuxA becomes the ring's centre y on the first phase-22 frame. The ring then widens by 1 a
    // frame up to 160 while the divisor falls from 8 at width 128 to 6 at 160; the back ring's
    // centre rises 1 pixel a frame.
    if (e.Timer == 0) e.AuxA = e.Height / 2 + e.Y;
    e.Timer += 1;
    e.Width += 1;
    if (e.Width >= 160) {
      e.Width = 160;
      e.Phase = 1;
    }
    double squeeze = 8 - (e.Width - 128) * 0.0625;
    if (!front) {
      e.AuxA -= 1;
      e.Height = (int)((e.AuxB - e.Y) / squeeze);
    } else {
      e.Height = (int)((e.Y - e.AuxB) / squeeze);
    }
    e.Y = e.AuxA - e.Height / 2;
    SyncEffectPosY(effect);
  }
  return EffectGoOn;
}

static void TurnFloorRing(int effect) {
  EffectSlot &e = EffectTable[effect];
  // During a world stop the ring neither spins nor follows the boss.
  if (WorldStopFlag) return;
  SpinEffectByFloat(e, e.Facing, e.AuxFloat);
  // Outside phase 9 the ring stays centred under the boss horizontally.
  if (e.Phase != 9 && ValidBoss(e.Param)) {
    const EnemySlot &b = EnemyTable[e.Param];
    e.X = b.X + b.Width / 2 - e.Width / 2;
    SyncEffectPosX(effect);
  }
}

static int FloorRing(int effect) { return RunEffectFrame(effect, SetUpFloorRing, FloorRingStep, TurnFloorRing); }

// ---- 51, 52, 300, 301: laser circles -------------------------------------------------------

// Before the phase step: a partner follows its circle into phase 9, a boss's
// circle goes there when the boss has no hit points left.
static void WatchLaserCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Param > 199) {
    // A Param above 199 names the partner circle by its effect index plus 200.
    int other = e.Param - 200;
    if (other >= 0 && other < EffectTableSize && EffectTable[other].Phase == 9 && e.Phase != 9) e.Phase = 9;
  } else if (ValidBoss(e.Param) && e.Phase != 0 && e.Phase != 9 && EnemyTable[e.Param].HitPoints < 1) {
    e.Phase = 9;
  }
}

static void SetUpLaserCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  e.AuxA = e.X;
  e.AuxB = e.Y;
  // Kind 52 is the smaller circle (160) with Facing 1, and other kinds are 224 with Facing 0.
  int size = e.Kind == 52 ? 160 : 224;
  e.Facing = e.Kind == 52 ? 1 : 0;
  SetEffectGraphic(effect, 1, size, size, StagePicture("effect/ruze_laser_circle_1.bmp"));
  SetEffectBlendAngle(effect, 5, 2, 0, 0);
  e.AuxFloat = 0;
  e.Phase = 1;
  e.DrawLayer = 12;
  // A partner takes the second picture and the opposite spin. A main circle spawns its partner at
  // its centre with Param effect + 200, and the partner spawns none.
  if (e.Param > 199) {
    e.Graphic = StagePicture("effect/ruze_laser_circle_2.bmp");
    e.Facing = 1 - e.Facing;
  } else {
    SpawnEffect(e.Kind, 1, e.X + e.Width / 2, e.Y + e.Height / 2, effect + 200);
  }
  // The kind is converted after the spawn, so a 300 spawns a 300 partner that converts in its own
  // set-up. SecondHalf is the hold: 0 for converted circles, 80 for the others.
  if (e.Kind == 300 || e.Kind == 301) {
    e.Kind = e.Kind == 300 ? 51 : 52;
    e.SecondHalf = 0;
  } else {
    e.SecondHalf = 80;
  }
}

static int LaserCircleStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 1) {
    // The scale grows 0.02 a frame up to 0.75, about 38 frames. After the hold, kind 52 settles at
    // 0.5 and stays there, while other kinds shrink by 0.02 and are freed at 0.
    e.AuxFloat += 0.02;
    if (e.AuxFloat >= 0.75f) {
      e.AuxFloat = 0.75f;
      e.Phase = 2;
    }
  } else if (e.Phase == 2) {
    e.Timer += 1;
    if (e.SecondHalf < e.Timer) e.Phase = e.Kind == 52 ? 22 : 9;
  } else if (e.Phase == 9) {
    e.AuxFloat -= 0.02;
    if (e.AuxFloat <= 0) {
      e.FreeFlag = 2;
      return 0;
    }
  } else if (e.Phase == 22) {
    e.AuxFloat -= 0.02;
    if (e.AuxFloat < 0.5f) e.AuxFloat = 0.5f;
  } else if (e.Phase == 28) {
    e.Timer += 1;
    if (e.Timer > 40) e.Phase = 9;
  }
  return EffectGoOn;
}

static void SizeLaserCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  // At scale 0.75 a kind-52 circle is 180 pixels and the others are 252.
  AnchoredSize(effect, (int)(e.AuxFloat * (e.Kind == 52 ? 240 : 336)));
  e.Angle += e.Facing * 0.05 - (1 - e.Facing) * 0.05;  // a decimal step, added in double
  WrapAngleOnce(e.Angle);
  // While FinalBackdropZoom is above 0, alpha only rises through AppearEffect. Otherwise it
  // follows the scale with a floor of 0.5.
  if (FinalBackdropZoom > 0) {
    AppearEffect(e, 0.01);
  } else {
    e.Alpha = e.AuxFloat < 0.5f ? 0.5f : e.AuxFloat;
  }
}

// Kinds 300 and 301 set up as 51 and 52 and hand over to that block in the
// same call, so their set-up frame is already a running frame.
static int LaserCircle(int effect) {
  EffectSlot &e = EffectTable[effect];
  WatchLaserCircle(effect);
  if (e.Phase == 0 && (e.Kind == 300 || e.Kind == 301)) {
    SetUpLaserCircle(effect);
    WatchLaserCircle(effect);
  }
  return RunEffectFrame(effect, SetUpLaserCircle, LaserCircleStep, SizeLaserCircle);
}

// ---- 200, 201, 202: the machine's stones, blocks and blood -----------------------------------

static void SetUpStone(int effect) {
  EffectSlot &e = EffectTable[effect];
  // Draws of 8 and 9 give a 64-tall piece in frame 4 or 5 of row 0. Lower draws give a 32-tall
  // piece, so 5 gives frame 1 of row 2.
  int v = GetRandom(10);
  e.SecondHalf = v;
  int height = 32;
  if (v > 7) {
    height = 64;
    e.Frame = v - 4;
    e.Row = 0;
  } else {
    e.Frame = v % 4;
    e.Row = v / 2;
  }
  SetEffectGraphic(effect, 1, 32, height, StagePicture("effect/ruze_machine_stone.bmp"));
  e.BlendMode = 0;
  e.Facing = GetRandom(2);
  e.SpeedX = GetRandom(20) / 10.0;
  if (e.Facing == 0) e.SpeedX = -e.SpeedX;
  // The stone leaves sideways on its facing's side with a slight upward speed.
  e.SpeedY = -GetRandom(10) / 10.0;
  SetEffectPhase(effect, 1);
}

static int StoneStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Y + Camera.Y > 480) {
    e.FreeFlag = 2;
    return 0;
  }
  // Gravity adds 0.325 a frame up to 9, and the stone is freed once it is below the view.
  e.SpeedY += 0.325;
  if (e.SpeedY > 9) e.SpeedY = 9;
  BlinkEffect(effect);
  return 0;
}

static int Stone(int effect) { return RunEffectFrame(effect, SetUpStone, StoneStep, nullptr); }

static void SetUpBlock(int effect) {
  static const int Width[4] = {64, 128, 80, 128};
  static const int Height[4] = {96, 128, 160, 160};
  static const char *const Names[4] = {"effect/ruze_machine_block01.bmp", "effect/ruze_machine_block02.bmp",
                                       "effect/ruze_machine_block03.bmp", "effect/ruze_machine_block04.bmp"};
  EffectSlot &e = EffectTable[effect];
  int v = GetRandom(4);
  e.SecondHalf = v;
  SetEffectGraphic(effect, 1, Width[v], Height[v], StagePicture(Names[v]));
  SetEffectBlend(effect, 1, 1, 1);
  e.Facing = GetRandom(2);
  e.SpeedX = GetRandom(20) / 10.0;
  if (e.Facing == 0) e.SpeedX = -e.SpeedX;
  e.SpeedY = -(GetRandom(20) + 10) / 10.0;
  SetEffectPhase(effect, 1);
}

static int BlockStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  // The block fades by 0.005 a frame while falling at up to 2.25, and shakes 3 pixels one way then
  // the other, so its x returns every two frames.
  e.Alpha -= 0.005;
  if (e.Y + Camera.Y > 480) {
    e.FreeFlag = 2;
    return 0;
  }
  e.SpeedY += 0.08125;
  if (e.SpeedY > 2.25) e.SpeedY = 2.25;
  e.PreciseX += e.Timer % 2 == 0 ? 3 : -3;
  e.Timer += 1;
  return 0;
}

static int Block(int effect) { return RunEffectFrame(effect, SetUpBlock, BlockStep, nullptr); }

// These are the points where drops form, as offsets from the boss's top-left; PlaceBlood also
// moves X 8 left for the 16-pixel drop.
static const int BloodPointX[8] = {29, 75, 117, 192, 241, 284, 300, 350};
static const int BloodPointY[8] = {334, 332, 383, 375, 290, 340, 227, 299};

// The drop on its point of the boss; a boss slot or point outside the tables
// leaves it where it is.
static void PlaceBlood(int effect) {
  EffectSlot &e = EffectTable[effect];
  int slot = e.Param / 10;
  int point = e.SecondHalf;
  if (!ValidBoss(slot) || point < 0 || point > 7) return;
  e.X = EnemyTable[slot].X + BloodPointX[point] - 8;
  e.Y = EnemyTable[slot].Y + BloodPointY[point];
  SyncEffectPosition(effect);
}

static void SetUpBlood(int effect) {
  EffectSlot &e = EffectTable[effect];
  SetEffectGraphic(effect, 1, 16, 16, StagePicture("effect/ruze_machine_blood.bmp"));
  SetEffectBlend(effect, 1, 1, 0.8f);
  SetEffectPhase(effect, 1);
  // Param / 10 is the boss slot and Param % 10 the point, so Param 153 forms at X + 184 and Y +
  // 375 of boss 15.
  e.SecondHalf = e.Param % 10;
  PlaceBlood(effect);
  e.DrawLayer = 14;
  e.Facing = GetRandom(2);
}

static int BloodStep(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase == 1) {
    // The first 16 frames show cells 0 to 3 at 4 frames each, with the drop pinned to the boss.
    // The 17th frame shows cell 4 and starts the fall at speed 1.
    int old = e.Timer;
    e.Frame = e.Timer / 4;
    e.Timer += 1;
    if (old / 4 < 4) {
      PlaceBlood(effect);
    } else {
      e.Phase = 2;
      e.SpeedY = 1;
    }
  } else if (e.Phase == 2) {
    // The drop falls with gravity 0.1625 up to 4.5 and lands once its bottom passes screen y
    // 397.5, stepping to the next cell.
    e.SpeedY += 0.1625;
    if (e.SpeedY > 4.5) e.SpeedY = 4.5;
    if (e.Y + e.Height + Camera.Y > 397.5) {
      e.SpeedY = 0;
      SyncEffectPosY(effect);
      e.Frame += 1;
      e.Phase = 9;
    }
  } else if (e.Phase == 9) {
    int old = e.Timer;
    // The splash shows cell Timer/4 + 5 on the same timer until the pre-step timer is 8 or more,
    // then the drop fades by 0.01.
    e.Frame = e.Timer / 4 + 5;
    e.Timer += 1;
    if (old / 4 > 1) e.Phase = 13;
  } else if (e.Phase == 13) {
    if (FadeEffect(e, 0.01)) return 0;
  }
  return 0;
}

static int Blood(int effect) { return RunEffectFrame(effect, SetUpBlood, BloodStep, nullptr); }

// ---- dispatch ---------------------------------------------------------------------------------

// The final bosses' kinds (1 when the kind is one, result in *result).
int RunFinalEffectKind(int effect, int *result) {
  // Any other kind returns 0 and leaves *result as it was.
  switch (EffectTable[effect].Kind) {
    case 41: *result = BossLight(effect); return 1;
    case 42: *result = RosePetal(effect); return 1;
    case 43: *result = ShotCircle(effect); return 1;
    case 44: *result = FloorRing(effect); return 1;
    case 45: *result = Trail(effect); return 1;
    case 46: *result = Flower(effect); return 1;
    case 47: case 48: *result = Beam(effect); return 1;
    case 49: case 50: *result = AimCircle(effect); return 1;
    case 51: case 52: case 300: case 301: *result = LaserCircle(effect); return 1;
    case 200: *result = Stone(effect); return 1;
    case 201: *result = Block(effect); return 1;
    case 202: *result = Blood(effect); return 1;
    case 500: *result = SinkingCross(effect); return 1;
    case 504: *result = BossSmash(effect); return 1;
    case 505: *result = BossChangeLight(effect); return 1;
    default: return 0;
  }
}

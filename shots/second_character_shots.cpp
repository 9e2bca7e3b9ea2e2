// The second character fights with a blade: each swing is an invisible shot
// whose box is carried along with the player for a few frames and strikes
// once, paired with a second box; the dash leaves three red after-images
// that replay the player's recent poses. The extra character's one weapon
// is a flame stream on weapon 0's energy.
#include "shots/second_character_shots.h"

#include "frame/character_mode.h"
#include "frame/random.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/weapon_conventions.h"
#include "shots/weapon_shots.h"
#include "stage/geometry.h"

// T and P are short aliases for the player-shot table and the player record, which every function
// below reads and writes directly.
static ShotSlot *const T = PlayerShotTable;
static PlayerRecordData &P = PlayerRecord;

// Kind is the key FindBox matches. Group becomes the shot's HitGroup. Dx and Dy place the shot at
// set-up. Width is the shot's width, while its height is always 128. Left, Right, Top and Bottom
// form the hit box.
struct BladeBox {
  int Kind, Group, Dx, Dy, Width, Left, Right, Top, Bottom;
  int Effect;              // swings: the effect at set-up
  int FollowX, FollowY;    // second boxes: the offsets they follow the player at
};

// Kinds 70, 80 and 90 repeat the geometry of 20, 50 and 60. Kind 90 differs only in the extra
// effects and charge sound of SetUpSwing and its low-life damage.
static const BladeBox Swings[] = {
    {20, 11, 32, 56, 128, 6, 112, 20, 80, 1090, 0, 0},   {70, 11, 32, 56, 128, 6, 112, 20, 80, 1090, 0, 0},
    {30, 12, 64, 52, 192, 2, 116, 80, 112, 1091, 0, 0},  {40, 13, 34, 50, 128, -24, 90, 18, 112, 1092, 0, 0},
    {50, 14, 44, 72, 192, 22, 108, 18, 96, 1093, 0, 0},  {80, 14, 44, 72, 192, 22, 108, 18, 96, 1093, 0, 0},
    {60, 15, 14, 58, 128, -2, 92, 34, 124, 1094, 0, 0},  {90, 15, 14, 58, 128, -2, 92, 34, 124, 1094, 0, 0},
};

// Only 130 and 140 carry follow offsets. The others follow at (0, 0), which puts the box's centre
// on the player cell's left edge for Facing 0 and its right edge for Facing 1.
static const BladeBox SecondBoxes[] = {
    {120, 11, 32, 56, 128, 64, 120, 130, 162, 0, 0, 0},  {170, 11, 32, 56, 128, 64, 120, 130, 162, 0, 0, 0},
    {130, 12, 64, 52, 192, 116, 160, 34, 90, 0, 64, 52}, {140, 16, 34, 50, 128, 90, 118, 28, 90, 0, 34, 50},
    {150, 14, 44, 72, 192, 150, 196, 150, 172, 0, 0, 0}, {180, 14, 44, 72, 192, 150, 196, 150, 172, 0, 0, 0},
    {160, 15, 14, 58, 128, 38, 116, 70, 108, 0, 0, 0},   {190, 15, 34, 50, 128, -66, 12, 120, 172, 0, 0, 0},
};

// A kind missing from the table silently gets the first entry (20 or 120), so a new kind must be
// added here.
static const BladeBox &FindBox(const BladeBox *table, int count, int kind) {
  for (int i = 0; i < count; i++) {
    if (table[i].Kind == kind) return table[i];
  }
  return table[0];
}

// The low-life state selects the stronger variants: louder charge sound, damage 4, more debris and
// a taller box for kind 190.
static bool LowLife() { return P.LowLifeVoiceDone == 1; }

// The cell at (d, b) from the player's cell, mirrored with the facing.
static void FollowPlayer(int slot, int d, int b) {
  ShotSlot &s = T[slot];
  // For Facing 0 this is P.X + d - Width/2; for Facing 1 it is P.X + P.Width - d - Width/2. For
  // example, d 32 and Width 128 give P.X - 32 when facing 0. With Orientation 2, b is measured up
  // from the cell's bottom.
  s.X = (P.Width - d) * P.Facing + (1 - P.Facing) * d + (int)P.X - s.Width / 2;
  s.Y = (s.Orientation == 2 ? P.Height - b : b) + (int)P.Y - s.Height / 2;
  s.Direction = P.Facing;
  SyncPlayerShotPrecise(slot);
}

// The box starts with Damage 0 because the record leaves it at its default, so it cannot hurt
// anything until the run functions raise Damage on a later timer. The top is a separate argument
// so that kind 190 can raise it.
static void SetUpBladeBox(int slot, const BladeBox &box, int top) {
  ShotSlot &s = T[slot];
  s.HitGroup = box.Group;
  InitPlayerShotAtPlayer(slot, {.Facing = P.Facing, .Dx = box.Dx, .Dy = box.Dy, .Width = box.Width, .Height = 128,
                                .Box = {box.Left, box.Right, top, box.Bottom}});
  s.Piercing = 1;
  s.HitOnce = 1;
}

// ---- swings -----------------------------------------------------------------------

static void SetUpSwing(int slot, const BladeBox &box) {
  ShotSlot &s = T[slot];
  SetUpBladeBox(slot, box, box.Top);
  SpawnEffect(box.Effect, 1, s.X, s.Y, s.Direction);
  // Kind 90 adds two effects and the charge sound. Kind 40 stays silent here because RunSwing
  // plays its swing sound when its damage starts.
  if (box.Kind == 90) {
    SpawnEffect(1094, 1, s.X, s.Y, s.Direction);
    SpawnEffect(1100, 1, s.X, s.Y, s.Direction);
    PlaySoundAtShot(LowLife() ? &SoundSwingCharge : &SoundSwingChargeS, slot);
  } else if (box.Kind != 40) {
    PlaySoundAtShot(&SoundSwing, slot);
  }
  SetPlayerShotPhase(slot, 1);
}

int RunSwing(int slot) {
  ShotSlot &s = T[slot];
  const BladeBox &box = FindBox(Swings, 8, s.Kind);
  // Refreshed every frame before FollowPlayer, so the vertical offset flips as soon as the player
  // turns upside down.
  s.Orientation = P.UpsideDown ? 2 : 1;
  if (s.Phase == 0) {
    SetUpSwing(slot, box);
  } else {
    // Light swings do damage from Timer 2 until they end after Timer 5. Heavy kind 40 does damage
    // from Timer 6 until it ends after Timer 11, or earlier when the player is hurt (HurtFlag 1 to
    // 30).
    bool heavy = s.Kind == 40;
    if (s.Timer == (heavy ? 6 : 2)) {
      s.Damage = 3;
      if (heavy) {
        s.Damage = 4;
        PlaySoundAtShot(&SoundSwing, slot);
      }
      if (s.Kind == 90 && LowLife()) s.Damage = 4;
    }
    if (s.Timer > (heavy ? 11 : 5) || (heavy && P.HurtFlag >= 1 && P.HurtFlag <= 30)) s.FreeFlag = 2;
  }
  // This also runs on the set-up frame, so the box replaces the set-up placement at once and then
  // tracks the player every frame.
  FollowPlayer(slot, box.Dx, box.Dy);
  return 0;
}

// ---- second boxes -----------------------------------------------------------------

// The charged slash's blade over solid ground breaks it: an impact and a
// spray of debris (two draws per piece).
static void BreakGroundUnderBlade(int slot) {
  const ShotSlot &s = T[slot];
  // With Direction 1 the box is mirrored across the shot's width. For kind 190 (Left -66, Right
  // 12, Width 128), Direction 0 gives l -66, r 12 and c = X - 43. Direction 1 gives l 116, r 194
  // and c = X + 171.
  int l = s.BoxLeft, r = s.BoxRight;
  if (s.Direction == 1) {
    l = s.Width - s.BoxRight;
    r = s.Width - s.BoxLeft;
  }
  // The ground row tested is 32 above the box bottom. When the player is upside down it is
  // mirrored from the top instead, and u lifts every spawn by 64.
  int m = s.BoxBottom - 32, u = 0;
  if (P.UpsideDown) {
    m = s.Height - s.BoxBottom + 32;
    u = 1;
  }
  if (GetAttributeAtBoxCentre(s.X, s.Y, l, r, m - 1, m) != 1) return;
  int c = s.X + l + (r - l) / 2 + 32 * s.Direction - 16;
  SpawnEffect(1101, LowLife() ? 4 : 1, c, s.Y + m + 64 * u - 32, 0);
  int n = LowLife() ? 7 : 3;
  int near = LowLife() ? 3 : 1;
  for (int i = 0; i < n; i++) {
    int a = GetRandom(2);
    int e = GetRandom(9);
    // The first near+1 pieces step right by 16 and the rest fall back to 36 - 12i. In the normal
    // case the offsets are 0, 16, 12. With low life they are 0, 16, 32, 48, -12, -24, -36.
    int o = i <= near ? 16 * i : 36 - 12 * i;
    SpawnEffect(1102, 1, c + o, s.Y + m + 64 * u + e - 36, a);
  }
}

int RunSecondBox(int slot) {
  ShotSlot &s = T[slot];
  const BladeBox &box = FindBox(SecondBoxes, 8, s.Kind);
  s.Orientation = P.UpsideDown ? 2 : 1;
  if (s.Phase == 0) {
    // With low life, kind 190's top moves from 70 to 60, making its box 10 pixels taller.
    int top = s.Kind == 190 && LowLife() ? 60 : box.Top;
    SetUpBladeBox(slot, box, top);
    SetPlayerShotPhase(slot, 1);
    // This runs once, at the position SetUpBladeBox gave, before FollowPlayer moves the box to its
    // follow offsets.
    if (s.Kind == 190) BreakGroundUnderBlade(slot);
  } else {
    // Most boxes do 3 damage from Timer 2. Kind 190 does 2, or 4 with low life.
    if (s.Timer == 2) s.Damage = s.Kind != 190 ? 3 : (LowLife() ? 4 : 2);
    if (s.Timer > 5) s.FreeFlag = 2;
  }
  FollowPlayer(slot, box.FollowX, box.FollowY);
  return 0;
}

// ---- after-images -----------------------------------------------------------------

static void SetUpAfterImage(int slot) {
  ShotSlot &s = T[slot];
  // The alpha falls with the kind: 195 gets 0.9, 196 gets 0.75 and 197 gets 0.6. Green and blue at
  // 0.35 tint the copy red.
  InitPlayerShot(slot, {.Centred = 0, .Width = 96, .Height = 96, .SpriteTable = &GfxDudiri});
  SetPlayerShotBlend(slot, 1, 1, (float)(0.9 - 0.15 * (s.Kind - 195)));
  s.ColourG = s.ColourB = 0.35f;
  s.TintOn = 1;
  s.DrawLayer = 12;
  s.Row = P.Pose;
  s.Frame = P.AnimFrame;
  SetPlayerShotPhase(slot, 1);
  // The history ring is refilled from index 0. Timer -1 restarts the count that phase 1 compares
  // against.
  s.HistoryReadIndex = 0;
  s.HistoryIndex = 0;
  s.Hidden = 1;
  s.StaysOffScreen = 1;
  s.Timer = -1;
}

static void ReplayHistory(int slot) {
  ShotSlot &s = T[slot];
  int i = s.HistoryReadIndex;
  // The ring holds 20 entries. An out-of-range read index restarts at 0, and the index wraps from
  // 19 back to 0 after each read.
  if (i < 0 || i >= 20) i = 0;
  s.X = s.HistoryX[i];
  s.Y = s.HistoryY[i];
  s.DrawOffsetX = s.HistoryOffsetX[i];
  // The vertical draw offset is negated while upside down so that the replayed pose stays on the
  // flipped side.
  s.DrawOffsetY = s.Orientation == 2 ? -s.HistoryOffsetY[i] : s.HistoryOffsetY[i];
  s.Frame = s.HistoryFrame[i];
  s.Row = s.HistoryPose[i];
  s.Direction = s.HistoryFacing[i];
  s.HistoryReadIndex = i + 1 >= 20 ? 0 : i + 1;
  SyncPlayerShotPrecise(slot);
}

int RunAfterImage(int slot) {
  ShotSlot &s = T[slot];
  int k = s.Kind;
  s.Orientation = P.UpsideDown ? 2 : 1;
  if (s.Phase == 0) {
    SetUpAfterImage(slot);
  } else if (s.Phase == 1) {
    // Each kind starts 3 frames after the previous one. Kind 195 is shown at once and replays
    // after Timer 0. Kind 196 is shown after Timer 0 and replays after Timer 3. Kind 197 is shown
    // after Timer 3 and replays after Timer 6.
    if (s.Timer > 3 * k - 585) {
      SetPlayerShotPhase(slot, 5);
      s.HistoryReadIndex = 0;
      s.Hidden = 0;
    } else if (s.Timer > 3 * k - 588) {
      s.Hidden = 0;
    }
  } else if (s.Phase == 5 || s.Phase == 9) {
    ReplayHistory(slot);
    // The replay continues after the dash ends, in phase 9, until the read index catches up with
    // the write index.
    if (s.Phase == 5 && P.Dashing == 0) {
      SetPlayerShotPhase(slot, 9);
    } else if (s.Phase == 9 && s.HistoryReadIndex == s.HistoryIndex) {
      s.FreeFlag = 2;
    }
  }
  bool airborne = P.MoveMode == MoveModeJumping || P.MoveMode == MoveModeFalling;
  // In every phase, leaving a dash while jumping or falling, or running out of life, ends the
  // after-image at once.
  if ((P.Dashing == 0 && airborne) || P.Life < 1) s.FreeFlag = 2;
  return 0;
}

// ---- the extra character ------------------------------------------------------------

int RunExtraCharacterShot(int slot) {
  switch (T[slot].Kind) {
    // Kinds other than 0 and 10 do nothing.
    case 0: return RunFlameStream(slot, 0, 10);
    case 10: return RunFlameShot(slot);
    default: return 0;
  }
}

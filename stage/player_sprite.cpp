// The player's sprite, charge glow and damage spark, the gauges and their
// cover tests. The cell choice and the counters run on every frame.
#include "stage/player_sprite.h"

#include <cstdlib>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Drawn clamped to 0..28 ticks, so values outside that range show as an empty or a full bar.
int32_t BossGaugeTicks = 0;

// Every helper below reads and writes the shared player record through this reference, so choosing
// a cell also changes fields such as ShootPoseTimer and AttackPoseLatch.
static PlayerRecordData &P = PlayerRecord;

// Row and Column pick a 96x96 cell of a sheet; DrawPlayer flips the sign of the offsets when
// facing 1 or upside down.
struct PlayerCell {
  int Row, Column;
  int OffsetX, OffsetY;
};

// One step per 8 counts through columns 0, 1, 2, 1; e.g. w=30 gives 30/8=3 and 3%4=3, which is
// shown as 1. abs keeps negative counters in 0..2.
static int WalkCycle(int w) {
  int c = std::abs((w / 8) % 4);
  return c == 3 ? 1 : c;
}

static bool Walking() { return P.WalkPoseFlag == 1; }
static bool StandingStill() { return P.SpeedX == 0 && !Walking() && P.MoveMode == MoveModeGround; }
// Either case makes the choosers reuse the last drawn cell.
static bool FrozenOrHeld() { return P.FreezeState == 2 || P.HoldTimer > 0; }
// HurtFlag 30 and above no longer counts as hurt; DrawChargeGlow uses the same bound for the
// spark.
static bool Hurt() { return P.HurtFlag >= 1 && P.HurtFlag <= 29; }

// Offsets are left as they are; only row and column are reused.
static void UseLastDrawn(PlayerCell &c) {
  c.Row = P.LastDrawnPose;
  c.Column = P.LastDrawnFrame;
}

// The climbing cell: two steps, and column 2 while climbing over the top.
static void ClimbCell(PlayerCell &c, int row) {
  // Column alternates 0 and 1 every 10 counts once the counter passes 10; e.g. 25 gives
  // (15/10)%2=1. The two probes read map attributes 16 pixels below and above the player, swapped
  // when upside down.
  c.Row = row;
  c.Column = std::abs(((P.WalkAnimCounter - 10) / 10) % 2);
  int x = (int)P.X, y = (int)P.Y;
  int below = P.UpsideDown == 1 ? -16 : 16;
  int lower = GetAttributeAtBoxCentre(x, y + below, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
  int upper = GetAttributeAtBoxCentre(x, y - below, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
  if (lower == 4 && (upper == 0 || upper == 9)) c.Column = 2;
}

// A positive counter runs the walk cycle, a negative one holds column 2, and zero leaves the cell
// as set before. With b set the rows 7..9 are used, which DrawPlayerCell maps to another sheet.
static void WalkCell(PlayerCell &c, int b) {
  int w = P.WalkAnimCounter;
  if (w > 0) {
    c.Row = b ? 8 : 1;
    c.Column = WalkCycle(w);
  } else if (w < 0) {
    c.Row = b ? 8 : 0;
    c.Column = 2;
  }
}

static void StandCell(PlayerCell &c, int b, bool eyes) {
  c.Row = b ? 7 : 0;
  // With eyes, column 1 shows for counter remainders 101..109 of 110; e.g. 210 gives 100 and
  // column 0, while 211 gives 101 and column 1.
  c.Column = (eyes && P.WalkAnimCounter % 110 > 100) ? 1 : 0;
}

// Main character; false when the warp-out cell skips the offsets.
static bool ChooseMainCell(PlayerCell &c, int b) {
  // A dash refreshes the timer to 18 on each frame, so the shooting branch runs while dashing.
  if (P.DashCounter > 0) P.ShootPoseTimer = 18;
  if (P.JustLanded > 0) {
    c.Row = b ? 8 : 1;
    c.Column = 0;
    return true;
  }
  // The tests run in order and later ones win: hurt overrides frozen, which overrides standing,
  // airborne and walking.
  if (P.ShootPoseTimer > 0 && P.MoveMode != MoveModeSliding) {
    if (P.MoveMode == MoveModeClimbing) {
      c.Row = 5, c.Column = 0;
    } else if (Walking()) {
      c.Row = 2, c.Column = WalkCycle(P.WalkAnimCounter);
    }
    if (P.Airborne) c.Row = 3, c.Column = 1;
    if (StandingStill()) c.Row = 5, c.Column = 1;
    if (FrozenOrHeld()) UseLastDrawn(c);
    if (Hurt()) c.Row = 5, c.Column = 2;
    return true;
  }
  // Also reached while sliding with a live timer, so a slide ends the shooting pose.
  P.ShootPoseTimer = 0;
  if (P.MoveMode == MoveModeGround) c.Row = 0;
  else if (P.MoveMode == MoveModeClimbing) ClimbCell(c, 4);
  if (Walking()) WalkCell(c, b);
  if (P.Airborne) c.Row = b ? 9 : 3, c.Column = 0;
  if (StandingStill()) StandCell(c, b, true);
  // PlayState 1 is left out because DrawPlayer replaces the cell then anyway.
  if (P.MoveMode == MoveModeSliding && P.PlayState != 1) c.Row = 3, c.Column = 2;
  if (FrozenOrHeld()) UseLastDrawn(c);
  if (Hurt()) c.Row = 5, c.Column = 2;
  // Warp cell column is the step over 4; e.g. step 9 gives column 2. Returning false skips
  // MainOffsets.
  if (P.WarpBeamStep > 0 && (P.PlayState == 2 || P.ClearCounter > 492)) {
    c.Row = 6, c.Column = P.WarpBeamStep / 4;
    return false;
  }
  return true;
}

static void MainOffsets(PlayerCell &c) {
  // Rows 3 columns 0-1, all of row 4 and row 5 except column 1 add PoseDropOffset to whatever
  // vertical offset is already there.
  bool drop = (c.Row == 3 && c.Column <= 1) || c.Row == 4 || (c.Row == 5 && c.Column != 1);
  if (drop) c.OffsetY += PoseDropOffset;
}

static bool LiveShotOfKinds(int a, int b) {
  // Only occupied slots (FreeFlag 0) count.
  for (const ShotSlot &s : PlayerShotTable) {
    if (s.FreeFlag == 0 && (s.Kind == a || s.Kind == b)) return true;
  }
  return false;
}

// Second character: the attack cells. Returns false for "straight to drawing".
static bool ChooseAttackCell(PlayerCell &c, int) {
  int t = P.ShootPoseTimer;
  // Unknown kinds keep the cell built from P.Pose; the frozen and hurt tests below still apply.
  switch (P.LastAttackKind) {
    case 20: c.Row = 4, c.Column = 0; break;
    case 30: c.Row = 4, c.Column = 1; break;
    case 40: c.Row = t <= 6 ? 2 : 4, c.Column = 2; break;
    case 50:
      if (P.WallClinging) c.Row = 8, c.Column = 2;
      else c.Row = 2, c.Column = 1;
      break;
    case 60:
    case 90:
      // Once either later branch sets AttackPoseLatch, following frames with t above 14 take row 6
      // column 1 whatever the MoveMode.
      if (t <= 14) {
        c.Row = 3, c.Column = 2;
      } else if (P.AttackPoseLatch || P.MoveMode == MoveModeGround) {
        c.Row = 6, c.Column = 1;
      } else if ((P.MoveMode == 1 || P.MoveMode == 2) && P.WallClinging) {
        c.Row = 8, c.Column = 2;
        P.AttackPoseLatch = 1;
      } else if (P.MoveMode == MoveModeClimbing || ((P.MoveMode == 1 || P.MoveMode == 2) && !P.Dashing)) {
        c.Row = 6, c.Column = 0;
        P.AttackPoseLatch = 1;
      } else {
        c.Row = 3, c.Column = 2;
      }
      break;
    case 70:
      if (Walking()) {
        if (P.WalkAnimCounter > 0) c.Row = 9, c.Column = WalkCycle(P.WalkAnimCounter);
        else if (P.WalkAnimCounter < 0) c.Row = 9, c.Column = 0;
      } else {
        c.Row = 4, c.Column = 0;
      }
      break;
    case 80: c.Row = 6, c.Column = 0; break;
    default: break;
  }
  if (FrozenOrHeld()) UseLastDrawn(c);
  // Returning false skips SecondOffsets, so the hurt cell is drawn without shifts.
  if (Hurt()) {
    c.Row = 6, c.Column = 2;
    return false;
  }
  return true;
}

// Second character; false when the cell goes straight to drawing.
static bool ChooseSecondCell(PlayerCell &c, int b) {
  if (P.JustLanded > 0) {
    c.Row = b ? 8 : 1;
    c.Column = 0;
    // Shifted here and returning false, so SecondOffsets does not add its own row 8 shifts.
    if (b) c.OffsetX = -2;
    return false;
  }
  // The attack cells replace the whole movement choice below.
  if (P.ShootPoseTimer > 0) return ChooseAttackCell(c, b);
  P.ShootPoseTimer = 0;
  if (P.MoveMode == MoveModeGround) c.Row = 0;
  else if (P.MoveMode == MoveModeClimbing) ClimbCell(c, 5);
  if (Walking()) WalkCell(c, b);
  if (P.Airborne) {
    // ClingTimer below 2 shows column 1, later frames column 0; b moves any airborne cell to row
    // 9.
    if (P.WallClinging) c.Row = 8, c.Column = P.ClingTimer < 2 ? 1 : 0;
    else if (P.Dashing) c.Row = 3, c.Column = 1;
    else c.Row = 2, c.Column = 0;
    if (b) c.Row = 9;
  }
  // Idle eyes blink only while no boss event is active.
  if (StandingStill()) StandCell(c, b, P.BossEventActive == 0);
  if (P.MoveMode == MoveModeSliding && P.PlayState != 1) c.Row = 3, c.Column = 0;
  if (FrozenOrHeld()) UseLastDrawn(c);
  if (Hurt()) c.Row = 6, c.Column = 2;
  if (P.WarpBeamStep > 0 && (P.PlayState == 2 || P.ClearCounter > 492)) {
    c.Row = 7, c.Column = P.WarpBeamStep / 4;
    return false;
  }
  return true;
}

static void SecondOffsets(PlayerCell &c) {
  // Rules apply in order and some add to earlier ones; e.g. row 3 column 2 gets OffsetY 8, then X
  // -8 and Y +16, ending at (-8, 24); row 8 column 2 gets X 8 then +3, giving 11.
  int r = c.Row, k = c.Column;
  if ((r == 2 && k <= 1) || r == 3) c.OffsetY = 8;
  if (r == 5 || (r == 6 && k == 0) || (r == 8 && k > 0)) c.OffsetY = PoseDropOffset;
  if ((r == 2 && k == 1) || (r == 8 && k == 2)) c.OffsetX = 8;
  if (r == 6 && k == 1) c.OffsetX += 4;
  if (r == 3 && k == 2) c.OffsetX -= 8, c.OffsetY += 16;
  if (r == 4 && k == 1) c.OffsetX -= 8;
  if (r == 4 && k == 2) c.OffsetX -= 7;
  if (r == 8 && k == 0) c.OffsetX -= 2;
  else if (r == 8) c.OffsetX += 3;
  if (r == 2 && k == 2) c.OffsetX -= 6;
}

// The second character's after-image shots remember the pose.
static void RecordAfterImages(const PlayerCell &c) {
  // While an event, refill pause or player hold runs, no entry is written and the stored trail
  // stays as it was.
  if (EventCounter != 0 || RefillPause != 0 || P.PlayerHold != 0) return;
  for (ShotSlot &s : PlayerShotTable) {
    // Only live shots of kinds 195..198 in a phase other than 0 and 9 take a record.
    if (s.FreeFlag != 0 || s.Kind < 195 || s.Kind > 198 || s.Phase == 0 || s.Phase == 9) continue;
    // Each shot keeps a 20-entry ring; an index out of range restarts at 0, and after entry 19 it
    // wraps to 0.
    if (s.HistoryIndex < 0 || s.HistoryIndex >= 20) s.HistoryIndex = 0;
    int i = s.HistoryIndex;
    s.HistoryX[i] = (int)P.X;
    s.HistoryY[i] = (int)P.Y;
    s.HistoryOffsetX[i] = c.OffsetX;
    s.HistoryOffsetY[i] = c.OffsetY;
    s.HistoryFrame[i] = c.Column;
    s.HistoryPose[i] = c.Row;
    s.HistoryFacing[i] = P.Facing;
    s.HistoryIndex = i + 1 >= 20 ? 0 : i + 1;
  }
}

// Rows 7..9 of the main character come from the bomb sheet; the extra
// character's one sheet stands in for both, its rows mapped the same way.
static void DrawPlayerCell(const PlayerCell &c, int x, int y, int mirror, int upsideDown) {
  // Cells are 96 pixels square; e.g. row 8 column 1 of the main character reads the bomb sheet
  // from (96,96) to (192,192). CharacterMode 1 keeps the row unmapped on its own sheet.
  int sheet = CharacterMode == 2 ? GfxPlayerRedided : PlayerScreen;
  int row = c.Row;
  if (CharacterMode == 1) {
    sheet = GfxDudiri;
  } else if (row >= 7) {
    if (CharacterMode != 2) sheet = GfxPlayerBomb;
    row -= 7;
  }
  DrawGraphicRect(x, y, sheet, c.Column * 96, row * 96, c.Column * 96 + 96, row * 96 + 96, 1, mirror, upsideDown);
}

void DrawPlayer(int dx, int dy) {
  // b is nonzero only with weapon index 2, and it steers the choosers to rows 7..9.
  int b = P.WeaponIndex == 2 ? P.WeaponPoseFlag : 0;
  // Nothing is drawn once life is gone and the dying counter reaches 40.
  if (P.Life <= 0 && P.DyingFlag >= 40) return;
  P.AnimFrame = 0;
  if (P.HurtFlag > 0) P.BlinkCounter++;
  bool second = CharacterMode == 1;
  // The counter grows on each hurt frame and hides the sprite on remainders 3..5 of every 6.
  bool blinkHidden = P.BlinkCounter % 6 >= 3;
  // The cell starts from the stored pose with column 0, which the choosers replace or keep.
  PlayerCell c{P.Pose, 0, 0, 0};
  if (second) {
    if (ChooseSecondCell(c, b)) SecondOffsets(c);
  } else if (ChooseMainCell(c, b)) {
    MainOffsets(c);
  }
  bool shown = !blinkHidden;
  // PlayState 1 forces a fixed cell and flashes it, shown for DrawInterval frames out of every
  // 2*DrawInterval; e.g. with DrawInterval 2 it shows when the frame counter mod 4 is 2 or 3.
  if (P.PlayState == 1) {
    shown = StageFrameCounter % (2 * DrawInterval) >= DrawInterval;
    c = second ? PlayerCell{6, 2, 0, 0} : PlayerCell{5, 2, 0, 4};
  }
  // The after-images record the final cell, including the PlayState 1 override.
  if (second) RecordAfterImages(c);
  int ox = P.Facing == 1 ? -c.OffsetX : c.OffsetX;
  int oy = P.UpsideDown == 1 ? -c.OffsetY : c.OffsetY;
  // The caller's dx and dy are added only while HoldTimer runs and life remains.
  if (P.HoldTimer > 0 && P.Life > 0) ox += dx, oy += dy;
  // Written back on every call, even when the blink hides the sprite.
  P.Pose = c.Row;
  P.AnimFrame = c.Column;
  if (shown) {
    DrawPlayerCell(c, (int)(P.X + Camera.X) + ox, (int)(P.Y + Camera.Y) + oy, P.Facing == 1, P.UpsideDown == 1);
  }
  // A blink keeps the last drawn cell as it was.
  if (P.FreezeState != 2 && c.Row != 10 && !(blinkHidden && !second && P.PlayState != 1)) {
    // Freezing and row 10 also leave the stored cell untouched, so UseLastDrawn keeps returning
    // the earlier one.
    P.LastDrawnFrame = c.Column;
    P.LastDrawnPose = c.Row;
  }
}

// ---- charge glow and damage spark ------------------------------------------------------

static int ChargeGlowFrame(int n) {
  // -1 means no glow up to 20 counts; 21..80 cycles frames 0..2 every 6 counts; from 81 frames
  // 3..5 every 4 counts; e.g. n=90 gives (9/4)%3+3=5. The tests below may add 3 or 6.
  if (n <= 20) return -1;
  if (n <= 80) return ((n - 21) / 6) % 3;
  int frame = ((n - 81) / 4) % 3 + 3;
  if (CharacterMode == 1 && P.LowLifeVoiceDone != 0) return frame + 3;
  int k = P.WeaponIndex;
  // Weapon 0 and indexes out of range stay on the base frame.
  if (k == 0 || k < 0 || k >= WeaponCount) return frame;
  const WeaponRecord &w = WeaponTable[k];
  // With a live shot of kind 38 or 48, weapon 8 skips the energy test and only the charge
  // threshold counts.
  if (k == 8 && LiveShotOfKinds(38, 48)) return n > w.ChargeFrames ? frame + 3 : frame;
  // +3 once past ChargeFrames with enough Energy for ChargedCost; +6 when the weapon has no charge
  // level or too little energy.
  if (w.ChargeFrames > 0 && n > w.ChargeFrames && w.ChargedCost <= w.Energy) return frame + 3;
  if (w.ChargeFrames == 0 || w.ChargedCost > w.Energy) return frame + 6;
  return frame;
}

static bool ChargeGlowSkipped() {
  int s = P.PlayState;
  if (s == 4 || s == 11 || s == 12 || s == 13) return true;
  return P.BossEntryHold != 0 || RefillPause != 0 || P.PlayerHold != 0 || P.InputLocked != 0 || P.ShotHeldInDoor != 0;
}

void DrawChargeGlow() {
  int v = P.UpsideDown == 1 ? -16 : 16;
  int x = (int)(P.X + Camera.X), y = (int)(P.Y + Camera.Y);
  if (!ChargeGlowSkipped()) {
    int n = P.ChargeCounter;
    // Plays on the frame the counter is exactly 15.
    if (n == 15) PlaySoundAtEnemy(&SoundCharge, -1, -1.0f, -1);
    int frame = ChargeGlowFrame(n);
    if (n >= 81) {
      // From 505 the counter falls back by 200; since 200 is a multiple of 8, the n % 8 == 2 sound
      // beat stays in step.
      if (n >= 505) P.ChargeCounter = n - 200;
      if (n % 8 == 2) {
        // A charge held through a hurt stops the max sound instead of repeating it.
        if (P.ChargeHeldWhileHurt != 0) StopSound(SoundChargeMax);
        else PlaySoundAtEnemy(&SoundChargeMax, -1, -1.0f, -1);
      }
    }
    // Drawn only on counts divisible by 5 - DrawInterval, e.g. every third count with DrawInterval
    // 2.
    if (frame >= 0 && n % (5 - DrawInterval) == 0)
      DrawGraphicRect(x - 2, y + v, GfxSmash, frame * 96, 192, frame * 96 + 96, 288, 1, 0, 0);
  }
  // The spark shows on blink remainders above 5 - DrawInterval: only 5 with DrawInterval 1, 4 and
  // 5 with 2; its X shifts with Facing.
  if (P.BlinkCounter > 0 && P.BlinkCounter % 6 > 5 - DrawInterval && P.HurtFlag < 30) {
    int sx = CharacterMode == 1 ? x - 8 * P.Facing + 20 : x - 24 * P.Facing + 28;
    DrawGraphicRect(sx, y + v + 16, GfxDamageEffect, 0, 0, 64, 64, 1, 0, 0);
  }
}

// ---- gauges --------------------------------------------------------------------------------

static int ClampTicks(int c) { return c < 0 ? 0 : (c > 28 ? 28 : c); }

// No gauges on the first frame of PlayState 2.
static bool FirstReadyFrame() { return P.PlayState == 2 && PlayStateTimer == 0; }

void DrawLifeGauge() {
  if (StageNumber == 0 || FirstReadyFrame()) return;
  DrawGraphicRect(40, 24, GfxGauge, 0, 0, 44, 144, 1, 0, 0);
  int life = ClampTicks(P.Life);
  // The second character's bar uses another source column at 14 ticks or fewer.
  int column = (CharacterMode == 1 && life <= 14) ? 60 : 44;
  // The bar rises from y 150 by 4 pixels per tick; e.g. 10 life draws 40 pixels from y 110, source
  // rows 73..113.
  DrawGraphicRect(54, 150 - 4 * life, GfxGauge, column, 113 - 4 * life, column + 16, 113, 1, 0, 0);
}

void DrawWeaponGauge() {
  if (FirstReadyFrame()) return;
  int k = P.WeaponIndex;
  // Weapon 0 shows no gauge except for CharacterMode 2.
  if (k < 0 || k >= WeaponCount || (k == 0 && CharacterMode != 2)) return;
  int gauge = CharacterMode == 2 ? GfxExtraWeaponGauge : GfxGauge;  // the extra character's own
  // Gauge frames sit six to a row in 60x180 cells; e.g. weapon 7 uses left 60, top 180.
  int left = k % 6 * 60, top = k / 6 * 180;
  DrawGraphicRect(6, 24, gauge, left, top, left + 44, top + 180, 1, 0, 0);
  double e = WeaponTable[k].Energy;
  // Fractional energy is cut when the bar height is turned into pixels.
  DrawGraphicRect(20, (int)(150 - 4 * e), gauge, left + 44, top - (int)(4 * e - 113), left + 60, top + 113, 1, 0, 0);
}

static const EnemySlot *GaugeBoss() {
  if (!IsBossPresent() || BossSlotIndex < 0 || BossSlotIndex >= EnemyTableSize) return nullptr;
  return &EnemyTable[BossSlotIndex];
}

void DrawBossGauge() {
  DrawGraphicRect(580, 24, GfxBossGauge, 0, 0, 44, 144, 1, 0, 0);
  // The empty frame is always drawn; the fill only in phases 40 and 50.
  if (GamePhase != 40 && GamePhase != 50) return;
  const EnemySlot *boss = GaugeBoss();
  // Phase 40 shows BossGaugeTicks; phase 50 shows the boss's HitPoints, or an empty bar without a
  // boss.
  int c = GamePhase == 40 ? BossGaugeTicks : (boss != nullptr ? boss->HitPoints : 0);
  c = ClampTicks(c);
  // In pinch display the fill source moves 16 pixels right once HitPoints fall to PinchHitPoints.
  int p = (boss != nullptr && boss->PinchDisplay == 1 && boss->HitPoints <= boss->PinchHitPoints) ? 1 : 0;
  DrawGraphicRect(594, 150 - 4 * c, GfxBossGauge, 44 + 16 * p, 113 - 4 * c, 60 + 16 * p, 113, 1, 0, 0);
}

static bool ShotCovers(const ShotSlot &s, int l, int t, int r, int b, bool checkFlag) {
  // Only visible live shots drawn above layer 12 can cover; the NoGaugeCover opt-out applies only
  // where checkFlag is set, i.e. to enemy shots.
  if (s.FreeFlag != 0 || s.Hidden != 0 || s.DrawLayer <= 12 || (checkFlag && s.NoGaugeCover != 0)) return false;
  int x = s.X + (int)Camera.X, y = s.Y + Camera.Y;
  return TestRectsOverlap(x, y, x + s.Width, y + s.Height, l, t, r, b);
}

int IsGaugeAreaCovered(int l, int t, int r, int b) {
  // While CurtainGap is positive the test always reports uncovered.
  if (CurtainGap > 0) return 0;
  int px = (int)(P.X + Camera.X), py = (int)(P.Y + Camera.Y);
  // The player's test box is inset 16 pixels on each side and starts 32 pixels below the cell top;
  // everything is tested in screen coordinates.
  if (TestRectsOverlap(px + 16, py + 32, px + P.Width - 16, py + P.Height, l, t, r, b)) return 1;
  for (const ShotSlot &s : PlayerShotTable) {
    if (ShotCovers(s, l, t, r, b, false)) return 1;
  }
  int cx = (int)Camera.X, cy = Camera.Y;
  for (const EnemySlot &e : EnemyTable) {
    if (e.FreeFlag != 0 || e.Hidden != 0 || e.NoGaugeCover != 0 || e.DrawLayer <= 12) continue;
    if (TestRectsOverlap(e.X + cx, e.Y + cy, e.X + cx + e.Width, e.Y + cy + e.Height, l, t, r, b)) return 1;
  }
  for (const ShotSlot &s : EnemyShotTable) {
    if (ShotCovers(s, l, t, r, b, true)) return 1;
  }
  for (const HazardSlot &h : HazardTable) {
    if (h.FreeFlag != 0) continue;
    if (TestRectsOverlap(h.X + cx, h.Y + cy, h.X + cx + h.Width, h.Y + cy + h.Height, l, t, r, b)) return 1;
  }
  for (const ItemSlot &it : ItemTable) {
    if (it.FreeFlag != 0 || it.Hidden != 0) continue;
    if (TestRectsOverlap(it.X + cx, it.Y + cy, it.X + cx + it.Width, it.Y + cy + it.Height, l, t, r, b)) return 1;
  }
  return 0;
}

int IsLifeGaugeCovered() { return IsGaugeAreaCovered(40, 24, 84, 168); }
int IsWeaponGaugeCovered() { return IsGaugeAreaCovered(6, 24, 66, 204); }
int IsBossGaugeCovered() { return IsGaugeAreaCovered(580, 24, 624, 168); }

// For the scenes that pose the player themselves (the opening).
void GetSecondCharacterCellOffsets(int row, int column, int *offsetX, int *offsetY) {
  // Same rules as the live sprite, starting from zero offsets.
  PlayerCell c{row, column, 0, 0};
  SecondOffsets(c);
  *offsetX = c.OffsetX;
  *offsetY = c.OffsetY;
}

void RecordPlayerAfterImages(int row, int column, int offsetX, int offsetY) {
  // Goes through the same event, refill and hold gates as the live sprite.
  RecordAfterImages(PlayerCell{row, column, offsetX, offsetY});
}

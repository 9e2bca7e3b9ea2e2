// The stage gimmicks' family frame, and its simple gimmicks: the conveyor,
// push, falling-water and snow zones, the retracting ladder, the hidden and
// breakable blocks and the falling drops.
#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_table.h"
#include "enemy/gimmick_blocks.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// A short alias for the player record used by every zone below.
static PlayerRecordData &P = PlayerRecord;

// The designated initialisers leave every other EnemySetup field at its default. That is how the
// family-wide settings described in the header reach each gimmick.
void SetupGimmick(int slot, const GimmickSetup &row) {
  SetupEnemy(slot, {.FrameGraphic = row.FrameGraphic, .Width = row.Width, .Height = row.Height, .Box = row.Box,
                    .HitPoints = row.HitPoints, .Carried = row.Carried, .NextState = row.NextState,
                    .SolidBlock = row.SolidBlock});
}

// Tests a one-pixel strip just below the player's feet, so only standing on the zone counts. It
// uses the raw box without facing mirroring.
static bool FeetStripMeets(const EnemySlot &e) {
  int px = (int)P.X, py = (int)P.Y;
  return TestRectsOverlap(px + P.BoxLeft, py + P.BoxBottom, px + P.BoxRight, py + P.BoxBottom + 1, e.X + e.BoxLeft,
                          e.Y + e.BoxTop, e.X + e.BoxRight, e.Y + e.BoxBottom);
}

// Tests the player's whole box against the zone's raw box.
static bool PlayerBoxMeets(const EnemySlot &e) {
  int px = (int)P.X, py = (int)P.Y;
  return TestRectsOverlap(px + P.BoxLeft, py + P.BoxTop, px + P.BoxRight, py + P.BoxBottom, e.X + e.BoxLeft,
                          e.Y + e.BoxTop, e.X + e.BoxRight, e.Y + e.BoxBottom);
}

// ---- zones --------------------------------------------------------------------------------

static int UpdateConveyorZone(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupGimmick(s, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .SolidBlock = 1});
    e.DrawLayer = 12;
    e.NoDespawn = 1;
  } else if (e.State == 1 && P.MoveMode != 4 && P.Life > 0 && P.SwitchLatch1 != 1 && FeetStripMeets(e)) {
    P.SwitchLatch1 = 1;
    // A player sliding against the conveyor's facing is not pushed.
    if (!(P.MoveMode == 3 && P.Facing != e.Facing)) PushPlayerHorizontally(ApplyFacingSign(2.0, e.Facing), 0, 0, 0);
  }
  return 0;
}

static int UpdatePushZone(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    // The zone is lifted one cell at set-up, and its box covers only the lower half of the cell.
    e.PreciseY -= 32;
    e.Y = (int)e.PreciseY;
    SetupGimmick(s, {.Width = 32, .Height = 32, .Box = {0, 32, 16, 32}});
    e.NoDespawn = 1;
  } else if (e.State == 1 && P.MoveMode != 4 && P.Life > 0 && P.SwitchLatch2 != 1 && PlayerBoxMeets(e)) {
    P.SwitchLatch2 = 1;
    PushPlayerHorizontally(ApplyFacingSign(2.0, e.Facing), 0, 0, 0);
    int y = (int)P.Y + P.BoxBottom - 25;
    // While the player moves, the effect appears 20 pixels ahead in the direction of SpeedX, 25
    // pixels above the feet. A landing adds a second effect at the centre.
    if (P.SpeedX != 0) SpawnEffect(37, 2, (int)P.X + P.Width / 2 + (P.SpeedX > 0 ? 20 : -20), y, 4);
    if (P.JustLanded > 0) SpawnEffect(37, 20, (int)P.X + P.Width / 2, y, 4);
  }
  return 0;
}

static int UpdateFallingWaterZone(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupGimmick(s, {.Width = 32, .Height = 32, .Box = {0, 32, 16, 32}});
    e.NoDespawn = 1;
    e.UpdateGroup = 6;
  } else if (e.State == 1 && P.SwitchLatch2 != 1 && P.Life > 0 && PlayerBoxMeets(e)) {
    if (P.MoveMode != 4) {
      // Adds half the current gravity per frame, capped at 18, except while the player is in move
      // mode 4.
      P.SpeedY += P.CurrentGravity * 0.5;
      if (P.SpeedY > 18.0) P.SpeedY = 18.0;
    }
    P.SwitchLatch2 = 1;
    int x = (int)P.X + P.Width / 2 + GetRandom(16) - 8;
    SpawnEffect(19, 10, x, (int)P.Y + P.BoxTop, P.Facing + 10);
  }
  return 0;
}

static int UpdateSnowZone(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupGimmick(s, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .SolidBlock = 1});
    e.DrawLayer = 12;
    e.NoDespawn = 1;
    return 0;
  }
  // SwitchLatch0 limits the snow effect to the first snow zone that meets the player's feet.
  if (e.State != 1 || P.SwitchLatch0 == 1 || P.Life <= 0 || !FeetStripMeets(e)) return 0;
  P.SwitchLatch0 = 1;
  if (P.MoveMode == 0) {
    // Walking speed loses 1 toward zero per frame while its magnitude is above 1.
    if (P.SpeedX > 1.0) P.SpeedX -= 1.0;
    if (P.SpeedX < -1.0) P.SpeedX += 1.0;
  } else if (P.MoveMode == 3) {
    int k = 2;
    // k 2 speeds the slide up once it has started or has run its length. Otherwise it slows by 1
    // in the slide's second half, or by 2 in the first half. For example, SpeedX 6 with k -2
    // becomes 4.
    if (!(P.SlideStarted == 1 || P.SlideFrames >= SlideLength)) k = P.SlideTimer >= SlideLength / 2 ? -1 : -2;
    if (P.SpeedX > 0) P.SpeedX += k;
    if (P.SpeedX < 0) P.SpeedX -= k;
  }
  if (P.SpeedX != 0 &&
      ((P.MoveMode == 0 && StageFrameCounter % 20 == 0) || (P.MoveMode == 3 && P.SlideFrames == 0))) {
    PlaySoundAtEnemy(StageSound("snow.wav"), s, -1.0f, -1);
  }
  return 0;
}

// ---- retracting ladder (segment effect indexes in HistoryX[0..7]) -------------------------

static int UpdateRetractingLadder(int s) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0:
      SetupGimmick(s, {.Width = 32, .Height = 256, .Box = {0, 32, 0, 256}});
      e.NoDespawn = 1;
      // Marks every cell the box covers with attribute 3. For example, Y 64 with BoxBottom 256
      // marks rows 2 to 9, eight cells.
      for (int row = e.Y / 32; row <= e.Y / 32 + e.BoxBottom / 32 - 1; row++) SetAttributeCell(row, e.X / 32, 3);
      // The eight segment effect indexes are narrowed to int16_t to fit HistoryX; segment 0 is the
      // top one.
      for (int k = 0; k < 8; k++) e.HistoryX[k] = (int16_t)SpawnEffect(101, 1, e.X, e.Y + 32 * k, 0);
      e.HistoryIndex = 0;
      break;
    case 1:
      // Only the top cell triggers the retraction.
      if (TestPlayerOverlap(e.X, e.Y, e.X + 32, e.Y + 32)) {
        PlaySoundEffect(StageSound("error.wav"), -1.0f, -1);
        SetEnemyState(s, 22);
      }
      break;
    case 22:
      // SetEnemyState zeroed the timer, so the ladder waits 21 frames before it starts to retract.
      if (++e.StateTimer > 20) SetEnemyState(s, 7);
      break;
    case 7:
      // Retracts 4 pixels per frame. Every 32 pixels, which is 8 frames, the lowest marked cell is
      // cleared and its segment effect goes to phase 2, bottom segment first. At 224 this clears
      // row Y / 32 + 7 with effect 7; at 0 it clears row Y / 32 with effect 0.
      e.BoxBottom -= 4;
      if (e.BoxBottom % 32 == 0 && e.HistoryIndex < 8) {
        SetAttributeCell(e.Y / 32 + e.BoxBottom / 32, e.X / 32, 0);
        int effect = e.HistoryX[7 - e.HistoryIndex];
        if (effect >= 0 && effect < EffectTableSize) EffectTable[effect].Phase = 2;
        e.HistoryIndex++;
      }
      // A climbing player (move mode 4) who no longer touches the shrinking ladder, or who is
      // still on it when it is gone, starts to fall.
      if (!TestPlayerContactMargins(s, 0, 0, 0, 64) && P.MoveMode == 4) StartPlayerFall();
      if (e.BoxBottom <= 0) {
        if (P.MoveMode == 4) StartPlayerFall();
        SetEnemyState(s, 2);
      }
      break;
    default: break;
  }
  return 0;
}

// ---- hidden block, breakable block ----------------------------------------------------------

static int UpdateHiddenBlock(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State != 0) return 0;
  SetupGimmick(s, {.Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .SolidBlock = 1});
  // The block sits one cell left of its spawn point, and SyncEnemyX brings the precise X along.
  e.X -= 32;
  e.NoDespawn = 1;
  // MovesInWorldStop keeps it blocking and carrying during a world stop.
  e.MovesInWorldStop = 1;
  e.SoftBlock = 1;
  SyncEnemyX(s);
  return 0;
}

static int UpdateBreakableBlock(int s) {
  EnemySlot &e = EnemyTable[s];
  if (e.State == 0) {
    SetupGimmick(s, {.FrameGraphic = StagePicture("enemy/e700.bmp"), .Width = 32, .Height = 32, .Box = {0, 32, 0, 32},
                     .HitPoints = 6, .SolidBlock = 1});
    e.DrawLayer = 12;
    SetEnemyReactionDigit(s, 2, 0);
    SetMultiplierPreset(s, 5);
    // DeathMode 2 keeps EndOfLife from killing the block. The check below ends it instead, and the
    // slot stays in use.
    e.DeathMode = 2;
    e.NoDespawn = 1;
  }
  // This runs on every frame, including the set-up frame. Once the six hit points are spent, the
  // block stops being solid and is hidden.
  if (e.HitPoints < 1) {
    e.SolidBlock = 0;
    e.Hidden = 1;
  }
  return 0;
}

// ---- drops (their origin in SpawnScrollX/Y) ---------------------------------------------------

static void DropSetup(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  SetupGimmick(s, {.FrameGraphic = StagePicture("effect/ruze_machine_blood.bmp"), .Width = 16, .Height = 16,
                   .Box = {4, 12, 4, 12}, .NextState = 6});
  SetEnemyBlend(s, 1, 1, 0.8f);
  e.DrawLayer = 16;
  e.NoDespawn = 1;
  e.Hidden = 1;
  if (type == 720) {
    // Type 720 is placed at screen x 314, centred by half its width, and at screen y 134, then
    // converted to world coordinates with the camera. Other drops move 8 pixels right and one cell
    // down from their spawn point.
    e.X = (int)(-Camera.X) - e.Width / 2 + 314;
    e.Y = 134 - Camera.Y;
  } else {
    e.X += 8;
    e.Y += 32;
  }
  SyncEnemyPos(s);
  // Overwrites the spawn camera values kept by ResetEnemy. Here they hold the drop's origin, which
  // every new fall restarts from.
  e.SpawnScrollX = e.X;
  e.SpawnScrollY = e.Y;
  // Persistent makes DeleteEnemy leave the slot with State -1 instead of freeing it.
  e.Persistent = 1;
  e.ActsInFreeze = 1;
  // A drop spawned during an event is flagged for removal at once.
  if (EventCounter > 0) e.FreeFlag = 2;
}

static void DropSplash(int s) {
  EnemySlot &e = EnemyTable[s];
  // On the first splash frame: a splash effect, a sound that is quieter off screen, and blood
  // water raised by 0.05, capped at 1.
  if (e.StateTimer == 0) {
    SpawnEffect(501, 8, e.X + e.Width / 2, e.Y + e.Height, e.BoxRight - e.BoxLeft);
    PlaySoundAtEnemy(StageSound("water.wav"), s, IsEnemyOffScreen(s) ? 0.2f : 0.4f, -1);
    BloodWaterLevel += 0.05;
    if (BloodWaterLevel > 1.0f) BloodWaterLevel = 1.0f;
    e.SpeedY = 0;
  }
  // Timer 0 to 3 shows frame 5, timer 4 to 7 shows frame 6, and frame 7 at timer 8 ends the splash
  // and starts the fade.
  e.Frame = e.StateTimer / 4 + 5;
  e.StateTimer++;
  if (e.Frame > 6) SetEnemyState(s, 13);
}

static int UpdateDrop(int s, int type) {
  EnemySlot &e = EnemyTable[s];
  switch (e.State) {
    case 0: DropSetup(s, type); break;
    case 6:
      // Waits a random number of frames, drawn once, before the drop can appear.
      if (e.StateTimer == 0) e.SubCounter = GetRandom(200);
      if (++e.StateTimer > e.SubCounter) SetEnemyState(s, 3);
      break;
    case 3:
      // Every second frame the drop appears when GetRandom(100) is below 10. Type 710 facing 0
      // scatters its x more widely around the origin than facing 1.
      if (++e.StateTimer % 2 == 0 && GetRandom(100) < 10) {
        e.BlendParam = 0.8f;
        e.Hidden = 0;
        if (type == 710) {
          e.X = e.Facing == 0 ? e.SpawnScrollX + GetRandom(96) - 32 : e.SpawnScrollX + GetRandom(32) - 16;
        }
        e.Y = e.SpawnScrollY;
        SyncEnemyPos(s);
        SetEnemyPose(s, 0, 0);
        SetEnemyState(s, 1);
      }
      break;
    case 1:
      // Shows frames 0 to 3 for 4 frames each, then falls starting at speed 1.
      e.Frame = e.StateTimer / 4;
      e.StateTimer++;
      if (e.Frame > 3) {
        SetEnemyState(s, 2);
        e.SpeedY = 1.0;
      }
      break;
    case 2:
      // Gravity is 0.325 per frame, capped at 9. The medium is tested 24 pixels below the drop,
      // and medium 9 starts the splash.
      e.SpeedY += 0.325;
      if (e.SpeedY > 9.0) e.SpeedY = 9.0;
      if (GetMediumAtBoxCentre(e.X, e.Y + 24, e.BoxLeft, e.BoxRight, e.BoxTop, e.BoxBottom, 1, 1, 0) == 9) {
        e.SpeedY = GetRandom(6);
        e.Frame++;
        SetEnemyState(s, 9);
      }
      break;
    case 9: DropSplash(s); break;
    case 13:
      // Fades 0.1 per frame from 0.8, then goes back to waiting. The drop loops like this until it
      // leaves the screen.
      e.BlendParam -= 0.1;
      if (e.BlendParam <= 0) {
        e.Hidden = 1;
        SetEnemyState(s, 3);
      }
      break;
    default: break;
  }
  // A drop that goes fully above or below the 480-pixel view is flagged for removal.
  if (e.Y + Camera.Y > 480 || e.Y + e.Height + Camera.Y <= 0) e.FreeFlag = 2;
  // UpdateEnemySlot skips MoveEnemy while EventCounter is above 0, so the drop moves itself by
  // SpeedY then.
  if (EventCounter > 0) {
    e.Y = (int)(e.Y + e.SpeedY);
    SyncEnemyY(s);
  }
  return 0;
}

// ---- the family frame --------------------------------------------------------------------------

static bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

int UpdateStageGimmicks(int slot, int typeId, int, int) {
  if (slot < 0 || slot >= EnemyTableSize) return 0;
  // The dispatch reads TypeId from the slot and ignores the typeId argument. The order of the
  // tests matters: fixed types and ranges come first, then the hundred-thousands digit, then
  // single types.
  int t = EnemyTable[slot].TypeId;
  (void)typeId;
  // The hundred-thousands digit: 234567 gives 2 (shuttle) and 412345 gives 4 (crossing). Values
  // below 100000 give 0 and fall through to the later tests.
  int digit = (t / 100000) % 10;
  if (t == 3900 || t == 3910) return UpdateWeaponPlatform(slot, t);
  if (In(t, 90000, 99999)) return UpdateLaserHead(slot, 1);
  if (In(t, 80000, 89999)) return UpdateLaserHead(slot, 0);
  if (t == 9000) return UpdateSinkingPlatform(slot);
  if (t == 9010) return UpdateFallingBlock(slot);
  if (t == 9050) return UpdateWeapon11Platform(slot);
  // Types 60000 to 69999 count as digit platforms only in character mode 1; otherwise they reach
  // no case and do nothing.
  if (In(t, 70000, 79999) || (CharacterMode == 1 && In(t, 60000, 69999))) return UpdateDigitPlatform(slot);
  if (digit == 2) return UpdateShuttlePlatform(slot);
  if (digit == 3) return UpdateWrappingPlatform(slot);
  if (digit == 4) return UpdateCrossingPlatform(slot);
  if (digit == 5) return UpdateCirclingPlatform(slot);
  // Digits 2 to 5 were taken above, so this range catches the digit-9 types.
  if (In(t, 900000, 999999)) return UpdateTimedBlock(slot);
  switch (t) {
    case 900: return UpdateConveyorZone(slot);
    case 800: return UpdatePushZone(slot);
    case 810: return UpdateFallingWaterZone(slot);
    case 850: return UpdateSnowZone(slot);
    case 890: return UpdateRetractingLadder(slot);
    default: break;
  }
  if (In(t, 8000, 8999)) return UpdateEmitter(slot);
  if (t == 700) return UpdateBreakableBlock(slot);
  if (t == 710 || t == 720) return UpdateDrop(slot, t);
  if (In(t, 1900, 1919)) return UpdateCapsule(slot);
  if (t == 1999) return UpdateClearCapsule(slot);
  if (t == 1100) return UpdateHiddenBlock(slot);
  // An unknown type does nothing and reports 0.
  return 0;
}

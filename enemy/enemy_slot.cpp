// The enemy table, its slot reset and the boss and score globals.
#include "enemy/enemy_slot.h"

#include <cstring>

#include "stage/player.h"

EnemySlot EnemyTable[EnemyTableSize] = {};

int32_t GamePhase = 0;
int32_t BossSlotIndex = -1;
uint8_t BossFightFlag = 0;
uint8_t BossHoldSwitch = 0;
int32_t OffscreenMargin = 0;
int32_t Score = 0;
uint8_t ScoreActive = 0;

// Spawn codes: 0 left, 1 right, 2 face the player; 4..6 the same after a
// shift of 16 pixels left; 7..9 also 32 pixels up.
static void ResolveSpawnCode(EnemySlot &e) {
  // Code 2 is checked only after both shifts. So codes 6 and 9 also end up facing the player,
  // measured from the shifted X. For example, X 100 and player X 300 give 1 (right).
  e.HalfChipShift = 0;
  if (e.Facing >= 4 && e.Facing <= 6) {
    e.X -= 16;
    e.HalfChipShift = 1;
    e.Facing -= 4;
  }
  if (e.Facing >= 7 && e.Facing <= 9) {
    e.X -= 16;
    e.Y -= 32;
    e.HalfChipShift = 1;
    e.Facing -= 7;
  }
  if (e.Facing == 2) e.Facing = e.X <= PlayerRecord.X ? 1 : 0;
}

// Leaves TypeId, FreeFlag, State, HitPoints, Width, Height, the main box, SpawnCell, Parent,
// DropPercent, BlinkTimer and WideDespawn as they are. SpawnEnemy and FreeEnemy set the ones they
// need before calling. X, Y and Facing must already hold the spawn values, because the spawn code
// is resolved from them first.
int ResetEnemy(int slot) {
  EnemySlot &e = EnemyTable[slot];
  ResolveSpawnCode(e);
  e.Counter = 0;
  // The double position is copied after the spawn-code shift, so it starts on the shifted pixel.
  e.PreciseX = e.X;
  e.PreciseY = e.Y;
  e.SpeedX = 0;
  e.SpeedY = 0;
  e.Frame = 0;
  e.StretchWidth = 0;
  e.StretchHeight = 0;
  e.SparkOffsetX = 0;
  e.SparkOffsetY = 0;
  e.Box2Left = 0;
  e.Box2Right = 0;
  e.Box2Top = 0;
  e.Box2Bottom = 0;
  e.FrameGraphic = nullptr;
  e.FlashGraphic = nullptr;
  e.StateTimer = 0;
  e.SubCounter = 0;
  e.AttackPower = 0;
  for (int i = 0; i < 200; i++) {
    e.ReactionsA[i] = 0;
    e.ReactionsB[i] = -1000;
  }
  for (int i = 0; i < 9; i++) e.Multipliers[i] = 1.0f;
  e.Pose = 0;
  e.Carried = 0;
  e.Flying = 0;
  e.WallClimber = 0;
  e.SolidBlock = 0;
  e.PassesDropFloors = 0;
  e.StopsAtThinFloors = 0;
  e.PlayerOnlyBlock = 0;
  e.TopOnly = 0;
  e.CrushesPlayer = 0;
  e.SoftBlock = 0;
  e.NoWalkCarry = 0;
  e.NoDespawn = 0;
  e.FrontGuard = 0;
  e.FadeOnDeath = 0;
  e.PinchDisplay = 0;
  e.PinchReached = 0;
  e.PinchHitPoints = 0;
  e.StopsAtSoftBlocks = 0;
  e.IgnoresWater = 0;
  e.MovesInWorldStop = 0;
  e.Airborne = 0;
  e.LingerFrames = 0;
  e.LingerCounter = 0;
  e.HitFlash = 0;
  e.FlashOnHit = 0;
  e.DeathCounter = 0;
  e.Gravity = 0.65;
  e.BossFlag = 0;
  std::memset(e.HistoryX, 0, sizeof e.HistoryX);
  std::memset(e.HistoryY, 0, sizeof e.HistoryY);
  e.HistoryIndex = 0;
  e.Hidden = 0;
  e.DrawMode = 0;
  e.BlendMode = 0;
  e.BlendParam = 0.0f;
  e.Angle = 0.0f;
  e.DrawFlashSheet = 0;
  e.BoxesUnmirrored = 0;
  e.PlayerOnTop = 0;
  e.BossScratchFlag = 0;
  e.SpriteUnmirrored = 0;
  // These are the defaults for a fresh slot. SpawnEnemy overwrites UpdateGroup with its caller's
  // group right after this reset.
  e.DrawLayer = 15;
  e.UpdateGroup = 5;
  e.VoiceMute = 0;
  e.Persistent = 0;
  e.ActsInFreeze = 0;
  e.DeathMode = 0;
  e.NoPhysics = 0;
  e.Orientation = 0;
  e.NoGaugeCover = 0;
  e.DrawOffsetX = 0;
  e.DrawOffsetY = 0;
  e.ExtraOffsetX = 0;
  e.ExtraOffsetY = 0;
  e.NoContactDamage = 0;
  // Records the camera at spawn time. Some behaviours, such as the drops, overwrite these two
  // fields with a position of their own.
  e.SpawnScrollX = (int32_t)Camera.X;
  e.SpawnScrollY = Camera.Y;
  e.LastHitShot = -1;
  e.TintOn = 0;
  e.TintR = 1.0f;
  e.TintG = 1.0f;
  e.TintB = 1.0f;
  return 0;
}

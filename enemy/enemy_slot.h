// The enemy table: every enemy, mid-boss, boss, stage gimmick, auxiliary
// object and scripted actor lives in one of its 200 slots. This file holds
// the record, the table, the slot reset and the globals of the enemy and
// boss subsystem that the stage and its resets use.
#pragma once
#include <cstdint>

struct EnemySlot {
  int32_t X, Y;              // top-left of the sprite, world pixels
  int32_t Facing;            // 0 left, 1 right (a spawn code until ResetEnemy resolves it)
  int32_t Counter;
  double PreciseX, PreciseY;
  double SpeedX, SpeedY;
  int32_t Frame;
  int32_t Width, Height;
  int32_t StretchWidth, StretchHeight;
  int32_t SparkOffsetX, SparkOffsetY;
  int32_t BoxLeft, BoxRight, BoxTop, BoxBottom;      // as for a slot facing left
  int32_t Box2Left, Box2Right, Box2Top, Box2Bottom;
  int32_t HitPoints;
  int32_t TypeId;            // 0 in a freed slot
  int *FrameGraphic;         // sprite sheet variable; null = not drawn
  int *FlashGraphic;         // damage-flash sheet variable; null = none
  int32_t StateTimer;
  int32_t SubCounter;
  int32_t State;             // 0 = not yet set up; -1 = deleted persistent slot
  int32_t FreeFlag;          // 0 in use, 1 free, 2 flagged for removal
  int32_t SpawnCell;         // row * 10000 + column; -1 = placed by code
  int32_t AttackPower;
  int32_t ReactionsA[200];
  int32_t ReactionsB[200];
  float Multipliers[10];
  int32_t Pose;              // -1 = not drawn
  uint8_t Carried;
  uint8_t Flying;
  uint8_t WallClimber;
  uint8_t SolidBlock;
  uint8_t PassesDropFloors;
  uint8_t StopsAtThinFloors;
  uint8_t PlayerOnlyBlock;
  uint8_t TopOnly;
  uint8_t CrushesPlayer;
  uint8_t SoftBlock;
  uint8_t NoWalkCarry;
  uint8_t NoDespawn;
  uint8_t FrontGuard;
  uint8_t FadeOnDeath;
  uint8_t WideDespawn;
  uint8_t PinchDisplay;
  uint8_t PinchReached;
  int32_t PinchHitPoints;
  uint8_t StopsAtSoftBlocks;
  uint8_t IgnoresWater;
  uint8_t MovesInWorldStop;
  int32_t DropPercent;
  int32_t BlinkTimer;
  uint8_t Airborne;
  int32_t LingerFrames;
  int32_t LingerCounter;
  int32_t Parent;
  int32_t HitFlash;
  uint8_t FlashOnHit;
  int32_t DeathCounter;
  double Gravity;
  uint8_t BossFlag;
  int16_t HistoryX[720];
  int16_t HistoryY[720];
  int16_t HistoryIndex;
  uint8_t Hidden;
  int32_t DrawMode;          // 0 plain, 2 stretched, 3 rotated, 4 rotated and stretched
  int32_t BlendMode;         // 9999 = drawn twice, blend 3 then 2
  float BlendParam;
  float Angle;
  uint8_t DrawFlashSheet;
  uint8_t BoxesUnmirrored;
  uint8_t PlayerOnTop;
  uint8_t BossScratchFlag;
  uint8_t SpriteUnmirrored;
  int32_t DrawLayer;
  int32_t UpdateGroup;
  int32_t VoiceMute;
  uint8_t Persistent;
  uint8_t ActsInFreeze;
  int32_t DeathMode;         // 0 normal, 2 defeat handed to the boss ending, 3 cannot die
  uint8_t NoPhysics;
  int32_t HalfChipShift;
  int32_t Orientation;       // 2 = upside down
  uint8_t NoGaugeCover;
  int32_t DrawOffsetX, DrawOffsetY;
  int32_t ExtraOffsetX, ExtraOffsetY;
  uint8_t NoContactDamage;
  int32_t SpawnScrollX, SpawnScrollY;
  int32_t LastHitShot;       // -1 none
  uint8_t TintOn;
  float TintR, TintG, TintB;
};

enum : int { EnemyTableSize = 200 };
extern EnemySlot EnemyTable[EnemyTableSize];

// Resolves the spawn code in Facing and puts every dynamic field back to its
// start value. Always 0.
int ResetEnemy(int slot);

// Boss and event globals.
extern int32_t GamePhase;        // 0 in normal play
extern int32_t BossSlotIndex;    // the registered boss, -1 (or 200 and above) none
extern uint8_t BossFightFlag;    // 1 while a boss is registered
extern uint8_t BossHoldSwitch;   // 1 at every stage start
extern int32_t OffscreenMargin;  // whole screen widths beyond the view before despawning
extern int32_t Score;            // capped at 999999
extern uint8_t ScoreActive;

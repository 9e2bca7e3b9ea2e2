// The one player character, the view offset and the twelve weapons: plain
// global state that the player's movement, control, life cycle, drawing and
// every object read and write directly.
#pragma once
#include <cstdint>

// MoveMode values.
enum MoveModeValue : int {
  MoveModeGround = 0,
  MoveModeJumping = 1,
  MoveModeFalling = 2,
  MoveModeSliding = 3,
  MoveModeClimbing = 4,
};

// MoveDirection values: the direction of the movement step being probed.
enum MoveDirectionValue : int {
  MoveDirectionNone = 0,
  MoveDirectionLeft = 1,
  MoveDirectionRight = 2,
  MoveDirectionHead = 3,
  MoveDirectionFeet = 4,
};

struct PlayerRecordData {
  int32_t Lives;
  int32_t WalkSpeed;      // 3
  int32_t ClimbSpeed;     // 3
  int32_t JumpSpeed;      // 12
  int32_t PlayState;
  double Gravity;         // 0.65, out of water
  double WaterGravity;    // 0.23
  double X, Y;            // top-left of the 96x96 sprite cell, world pixels
  int32_t Facing;         // 0 left, 1 right
  double SpeedX, SpeedY;  // SpeedY positive downwards
  int32_t AnimFrame;
  int32_t ShootPoseTimer;
  uint8_t Airborne;
  double CarrySpeedX;     // SpeedX of the solid block stood on
  double LiftSpeedX, LiftSpeedY;
  int32_t BoxLeft, BoxRight, BoxTop, BoxBottom;  // 34, 62, 50, 95
  int32_t Width, Height;  // 96, 96
  int32_t Pose;
  int32_t Life;           // 28 = full
  int32_t WalkAnimCounter;
  double CurrentGravity;
  uint8_t OnIce;
  double IceDrift, SlideMomentum;
  uint8_t SwitchLatch0, SwitchLatch1, SwitchLatch2;
  uint8_t Invincible;
  int32_t WalkSteps;
  uint8_t SlideLatch;
  uint8_t SlideStarted;
  uint8_t BossEntryHold;
  uint8_t BossEventSignal;
  int32_t FreezeState;    // 0 none, 2 frozen by a boss, 1 ending, 4 held by the time stop
  int32_t LastDrawnFrame, LastDrawnPose;
  uint8_t PushedFlag;
  uint8_t OnSolidEnemy;
  uint8_t WasOnSolidEnemy;
  int32_t DashCounter;
  uint8_t WalkPoseFlag, WalkStopFlag;
  uint8_t NoNormalShot, NoChargeShot, ShotFlagC;
  uint8_t WeaponDemo;
  uint8_t CameraRecentreX, CameraRecentreY;
  uint8_t SkipLandingSound;
  uint8_t LowLifeVoiceDone;
  uint8_t BossEventActive;
  uint8_t BossVoiceHold;
  uint8_t WeaponPoseFlag;
  uint8_t UpsideDown;
  uint8_t BossEventVariant;
  uint8_t BossKeepControl;
  uint8_t CarryDoneX, CarryDoneY;
  int32_t PlayingVoiceSlot;  // -1 none
  int32_t DoubleTapWindow;
  uint8_t Dashing;
  uint8_t WallClinging;
  int32_t KickTimer;
  int32_t DashHoldTimer;
  int32_t ClingTimer;
  int32_t LastAttackKind;
  int32_t ComboTimer;
  int32_t AttackPoseLatch;
  int32_t MoveMode;
  int32_t MoveDirection;
  int32_t HoldTimer;
  uint8_t ShotHeldInDoor;
  uint8_t SkipSlideProbe;
  uint8_t ChargeKeep;
  uint8_t InputLocked;
  int32_t ShiftAccumX;
  int32_t JustLanded;
  int32_t PlayerHold;        // non-zero: held; -1 also locks input
  uint8_t ChargeHeldWhileHurt;
  uint8_t VerticalFollowFlag;
  uint8_t SlidIntoDoor;
  int32_t DyingFlag;
  int32_t HurtFlag;          // 0 not hurt; counts up from 1 on a hit
  int32_t BlinkCounter;
  int32_t ChargeCounter;
  int32_t Tanks;
  int32_t SlideTimer;
  int32_t SlideFrames;
  int32_t WallKickWindow;
  int32_t MoveSpeed;         // 6
  int32_t Coins;
  int32_t WeaponIndex;       // 0..11
  int32_t AppliedWeapon;
  uint8_t HurtInSlide;
  uint8_t SlideEndPending;
  int32_t SlideRetry;
  uint8_t DoorJumpFlag;
  double DoorSpeedY;
  int32_t WarpBeamStep;
  int32_t ClearCounter;
};
extern PlayerRecordData PlayerRecord;
// The player record as the program starts with it.
extern const PlayerRecordData PlayerRecordAtStart;

// The view offset: screen position = world position + camera.
struct CameraRecord {
  double X;      // 0 or negative; the view's left edge is at world x -X
  int32_t Y;     // the view's top edge is at world y -Y
  double PrevX;  // last frame's values, copied by the stage frame
  int32_t PrevY;
};
extern CameraRecord Camera;

struct WeaponRecord {
  int32_t ShotLimit;     // most live normal shots at once
  double ShotCost;       // energy of a normal shot
  double ChargedCost;    // energy of a charged shot
  int32_t ChargeFrames;  // 0 = no charged shot
  double Energy;         // 0..28
  uint8_t Owned;         // 1 = selectable
};
enum : int { WeaponCount = 12 };
extern WeaponRecord WeaponTable[WeaponCount];

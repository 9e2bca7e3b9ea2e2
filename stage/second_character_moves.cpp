// The second character's move set. The shot button swings the blade in a
// 20-30-40 combo (other kinds running, sliding, in the air and on ladders),
// a full charge slashes (kinds 90, 190, 160), WeaponLeft or a double tap
// dashes, the dash leaves three red after-images, and the character clings
// to walls and kicks off them.
#include "stage/second_character_moves.h"

#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// Set to 1 by a double tap or a WeaponLeft press in the tap detection. It is read by the dash
// start, the ground step, the slide step and the wall kick.
uint8_t DashRequest = 0;

static PlayerRecordData &P = PlayerRecord;
static int *const B = FrameButtons;

// Pressed or held (a just-released button is not).
static bool IsHeld(int button) { return B[button] == ButtonStatePressed || B[button] == ButtonStateHeld; }
// Any state but up: the wall cling counts a button on its release frame too.
static bool IsDown(int button) { return B[button] != ButtonStateUp; }
// Lets the steering end a dash only once WeaponLeft and both directions are let go.
static bool IsUpOrReleased(int button) { return B[button] == ButtonStateUp || B[button] == ButtonStateReleased; }
// Sliding and climbing do not count, so the air-only rules skip them.
static bool Airborne() { return P.MoveMode == MoveModeJumping || P.MoveMode == MoveModeFalling; }

// Voice numbers start at 1: Voice(10, g) plays PlayerVoices[9].
static void Voice(int n, int group) { PlayVoice(&PlayerVoices[n - 1], -1.0f, group); }
static void SoundAtPlayer(int *sound) { PlaySoundAtEnemy(sound, -1, -1.0f, -1); }

// The first free player shot as a new shot of this kind; -1 when none is
// free (the attack then simply has no such shot).
static int TakeFreeShot(int kind) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    // A FreeFlag of 2 marks a slot ended this frame. The stage frame's sweep turns it back to 1
    // only at the frame's end, so it is skipped here.
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Kind = kind;
    s.Timer = 0;
    s.Phase = 0;
    ResetPlayerShot(i);
    return i;
  }
  return -1;
}

void SpawnDashAfterImages() {
  // All three start at the player's position with the same facing, created in the order 197, 196,
  // 195.
  for (int k = 197; k >= 195; k--) CreatePlayerShot(-1, k, (int)P.X, (int)P.Y, P.Facing, 5);
}

// ---- melee and charged attacks ------------------------------------------------

static int GroundAttackKind() {
  // A negative ComboTimer is the chain window left by a 20 or 30 swing. The next swing after 20 is
  // 30, and after 30 it is 40. Once the timer reaches 0, the combo starts over at 20.
  if (P.ComboTimer < 0) return P.LastAttackKind == 20 ? 30 : 40;
  return 20;
}

static int MeleeKind() {
  switch (P.MoveMode) {
    // Holding a direction on the ground gives kind 70 instead of the next combo swing.
    case MoveModeGround: return IsHeld(ButtonLeft) || IsHeld(ButtonRight) ? 70 : GroundAttackKind();
    case MoveModeSliding: return 60;
    case MoveModeJumping:
    case MoveModeFalling:
      // A wall cling forces 50 even while dashing. Otherwise a dashing jump swings like the slide
      // (60).
      if (P.WallClinging == 1) return 50;
      return P.Dashing == 1 ? 60 : 50;
    case MoveModeClimbing: return 80;
    default: return GroundAttackKind();
  }
}

static void StartMelee(int k) {
  switch (k) {
    case 20:
    case 30:
      Voice(k == 20 ? 10 : 11, -1);
      P.DashCounter = 20;
      // The frame step moves -20 toward zero, and the melee gate opens at -15. The chained press
      // is therefore accepted from 5 frames after the swing until the timer reaches 0.
      P.ComboTimer = -20;
      break;
    case 40:
      Voice(12, -1);
      // A positive 24 shuts the gate until it counts down to 0, so after a 40 swing the next press
      // starts a fresh 20.
      P.ComboTimer = 24;
      P.DashCounter = 24;
      break;
    case 60:
      if (GetRandom(100) < 40) Voice(16 + GetRandom(4), -1);
      P.ComboTimer = 20;
      break;
    default:  // 50, 70, 80
      if (GetRandom(100) < 40) Voice(13 + GetRandom(3), -1);
      P.ComboTimer = 20;
      if (k == 80) {
        // A swing on a ladder stops the climb.
        P.SpeedY = 0;
        P.DashCounter = 20;
      }
      break;
  }
}

void RunSecondCharacterMelee() {
  // Acts only on the press frame, and only with ComboTimer from -15 to 0.
  if (B[ButtonShot] != ButtonStatePressed || P.ComboTimer < -15 || P.ComboTimer > 0) return;
  int k = MeleeKind();
  StartMelee(k);
  // Only the main shot grants the shoot pose. The companion kind k+100 (for example 120 for 20) is
  // taken whether or not the main shot got a slot.
  if (TakeFreeShot(k) != -1) P.ShootPoseTimer = 1;
  TakeFreeShot(k + 100);
  P.LastAttackKind = k;
}

void RunSecondCharacterChargedAttack(int slot) {
  // A slot of -1 skips only the slash shot. The voice, the timers and the two extra shots still
  // run.
  if (slot >= 0 && slot < PlayerShotTableSize) {
    PlayerShotTable[slot].Kind = 90;
    PlayerShotTable[slot].Timer = 0;
  }
  // The low-life set starts two voices higher than the normal set.
  int r = P.LowLifeVoiceDone == 1 ? 21 + GetRandom(3) : 19 + GetRandom(2);
  if (GetRandom(100) < 40) Voice(r + 1, -1);
  if (P.MoveMode == MoveModeGround || P.MoveMode == MoveModeClimbing) P.DashCounter = 20;
  // A negative DashCounter does not hold back the dash start, which tests only for a value above
  // 0. The frame step brings it back toward zero from either side.
  if (P.WallClinging == 0 && Airborne()) P.DashCounter = -20;
  if (P.MoveMode == MoveModeSliding) {
    // SlideLength is the same value the steering writes to end the dash.
    P.SlideTimer = SlideLength;
    P.DashCounter = 20;
    P.SpeedX = 0;
  }
  P.ComboTimer = 20;
  P.LastAttackKind = 90;
  if (P.MoveMode == MoveModeClimbing) P.SpeedY = 0;
  TakeFreeShot(190);
  TakeFreeShot(160);
}

// ---- the dash -------------------------------------------------------------------

static int StepTowardZero(int v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

// The sign of DoubleTapWindow records the last direction tapped. For example, Left leaves -15,
// stored as -14 after the step. A second Left within those frames requests the dash. In the air, a
// tap the other way keeps the old window.
void RunSecondCharacterTapDetection() {
  int w = P.DoubleTapWindow;
  if (B[ButtonLeft] == ButtonStatePressed) {
    if (w < 0) {
      DashRequest = 1;
      P.DashHoldTimer = 15;
    } else if (w == 0 || P.Airborne == 0) {
      w = -15;
    }
  }
  if (B[ButtonRight] == ButtonStatePressed) {
    if (w > 0) {
      DashRequest = 1;
      P.DashHoldTimer = 15;
    } else if (w == 0 || P.Airborne == 0) {
      w = 15;
    }
  }
  if (B[ButtonLeft] == ButtonStateUp && B[ButtonRight] == ButtonStateUp) {
    P.DashHoldTimer = 0;
  } else {
    P.DashHoldTimer = StepTowardZero(P.DashHoldTimer);
  }
  P.DoubleTapWindow = StepTowardZero(w);
  // WeaponRight in any state clears the request. A WeaponLeft press on the same frame still sets
  // it again.
  if (B[ButtonWeaponRight] != 0) DashRequest = 0;
  if (B[ButtonWeaponLeft] == ButtonStatePressed) DashRequest = 1;
  if (B[ButtonWeaponLeft] == ButtonStateHeld) P.DashHoldTimer = 1;
}

// WallKickWindow counts airborne frames. The dash can start only on the first three of them, and
// the wall kick needs the count above 0.
void RunSecondCharacterDashStart() {
  if (Airborne()) {
    P.WallKickWindow++;
  } else {
    P.WallKickWindow = 0;
  }
  // The airborne frames count on; only the dash itself waits while an
  // attack holds the buttons.
  if (P.DashCounter > 0 || DashRequest != 1 || P.WallKickWindow >= 4) return;
  P.DashHoldTimer = 1;
  if (P.Dashing) return;
  // A dash started during a kick's push stays silent.
  if (P.KickTimer == 0) SoundAtPlayer(&SoundDash);
  SpawnDashAfterImages();
  P.Dashing = 1;
}

static void SetDashBox(int top) {
  int bottom = 95;
  // Upside down, the box span is mirrored within the player's height.
  if (P.UpsideDown) MirrorSpan(P.Height, &top, &bottom);
  P.BoxLeft = 34;
  P.BoxRight = 62;
  P.BoxTop = top;
  P.BoxBottom = bottom;
}

// Facing 0 gives +1.0 while the ground dash's SpeedX is -MoveSpeed. The steering uses the same
// pairing.
static double DashMomentum() { return P.Facing == 0 ? 1.0 : -1.0; }

static void JumpOutOfDash(int dir) {
  P.SpeedX = 0;
  P.MoveMode = MoveModeJumping;
  P.SpeedY = -P.JumpSpeed * dir;
  SoundAtPlayer(&SoundGjump);
  if (GetRandom(100) < 20) Voice(25 + GetRandom(3), -1);
}

void StepSecondCharacterGround(int dir) {
  P.Dashing = 0;
  if (DashRequest == 1) {
    P.IceDrift = 0;
    P.DoubleTapWindow = 0;
    P.SlideMomentum = DashMomentum();
    SetDashBox(66);
    P.SpeedX = (2 * P.Facing - 1) * P.MoveSpeed;
    int c = ClassifyMapContact(-1, (int)(P.X + P.SpeedX), (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom,
                               0, 0);
    // A probe one step ahead returning 1, 7 or 6 starts no slide. The box is then set with top 50
    // instead of 66.
    if (c == 1 || c == 7 || c == 6) {
      SetDashBox(50);
    } else {
      P.MoveMode = MoveModeSliding;
      P.SlideTimer = 0;
      SoundAtPlayer(&SoundDash);
      SpawnPlayerDust();
      P.Dashing = 1;
      SpawnDashAfterImages();
    }
    // A jump pressed on the dash frame cancels the horizontal speed and jumps from the spot.
    if (B[ButtonJump] == ButtonStatePressed) {
      P.SpeedX = 0;
      P.MoveMode = MoveModeJumping;
      P.SpeedY = -P.JumpSpeed * dir;
      if (GetRandom(100) < 20) Voice(15 + GetRandom(3), 1);
    }
    return;
  }
  if (B[ButtonJump] == ButtonStatePressed) {
    P.SpeedY = -P.JumpSpeed * dir;
    P.MoveMode = MoveModeJumping;
    SoundAtPlayer(&SoundGjump);
    if (GetRandom(100) < 20) Voice(25 + GetRandom(3), -1);
    // Airborne lets a tap on the ground always restart the double-tap window.
    P.Airborne = 1;
  } else {
    P.Airborne = 0;
  }
}

int StepSecondCharacterDashJump(int top, int bottom, int dir) {
  if (B[ButtonJump] == ButtonStatePressed && P.SlideEndPending == 0) {
    JumpOutOfDash(dir);
    return 1;
  }
  // In the last two frames of a slide (SlideTimer above SlideLength-3), a held dash request
  // restarts the slide. This needs contact 1 at 32 pixels toward the feet and a clear probe ahead.
  if (P.SlideTimer > SlideLength - 3 && DashRequest == 1 &&
      ClassifyMapContact(-1, (int)P.X, (int)P.Y + 32 * dir, 34, 62, top, bottom, 0, 0) == 1) {
    int c = ClassifyMapContact(-1, (int)(P.X + P.SpeedX), (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom,
                               0, 0);
    if (c != 1 && c != 7 && c != 6) {
      P.SlideStarted = 1;
      P.SlideTimer = 0;
      SoundAtPlayer(&SoundDash);
      P.IceDrift = 0;
      P.SlideMomentum = DashMomentum();
    }
  }
  return 0;
}

void SteerSecondCharacterDash() {
  if (IsHeld(ButtonLeft)) {
    P.Facing = 0;
    P.SlideMomentum = 1.0;
    P.IceDrift = 0;
  }
  if (IsHeld(ButtonRight)) {
    P.Facing = 1;
    P.SlideMomentum = -1.0;
    P.IceDrift = 0;
  }
  // SlidIntoDoor keeps a dash running through a door when the buttons are let go.
  if (IsUpOrReleased(ButtonWeaponLeft) && IsUpOrReleased(ButtonLeft) && IsUpOrReleased(ButtonRight) &&
      P.SlidIntoDoor == 0) {
    P.SlideTimer = SlideLength;
  }
}

// ---- walls ------------------------------------------------------------------------

static bool LeavesWallLeft(int c) {
  return c == 0 || c == 3 || c == 4 || c == 5 || c == 6 || c == 10 || c == 22 || c == 2022;
}
// Unlike the left side, the right side also lets go on contacts 7 and 8.
static bool LeavesWallRight(int c) { return c == 0 || (c >= 3 && c <= 8) || c == 10 || c == 22 || c == 2022; }

void RunSecondCharacterClingCheck() {
  if (P.WallClinging != 1) return;
  bool left = IsDown(ButtonLeft);
  if (!left && !IsDown(ButtonRight)) {
    P.WallClinging = 0;
    return;
  }
  if (P.ClingTimer < 3) P.Facing = 1 - P.Facing;
  // When both directions are down, the left probe wins.
  int x = (int)P.X + (left ? -1 : 1);
  int c = ClassifyMapContact(-1, x, (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0);
  if (left ? LeavesWallLeft(c) : LeavesWallRight(c)) P.WallClinging = 0;
}

void RunSecondCharacterWallCling() {
  // The box must overlap the 480-pixel-high view.
  bool onScreen = P.Y + P.BoxBottom + Camera.Y >= 0 && P.Y + P.BoxTop + Camera.Y <= 480;
  if (!(IsDown(ButtonLeft) || IsDown(ButtonRight)) || !Airborne() || P.WallClinging != 1 || !onScreen) {
    P.WallClinging = 0;
    return;
  }
  // On a ClingTimer of 0 the player slides down the wall at 4 per frame. Door state 11 spawns no
  // dust effect.
  if (P.ClingTimer == 0) {
    P.SpeedY = P.UpsideDown ? -4 : 4;
    if (P.PlayState != 11) {
      int y = P.UpsideDown ? (int)P.Y - 2 : (int)P.Y + P.Height + 2;
      SpawnEffect(1000, 1, (int)P.X + P.Width / 2, y, P.Facing);
    }
  } else if (P.ClingTimer == 5) {
    P.LiftSpeedX = 0;
    P.LiftSpeedY = 0;
    SoundAtPlayer(&SoundJumpEnd);
    P.SpeedY = 0;
    P.ClingTimer--;
    // Only a DashHoldTimer of 14 or 15 keeps the dash. The tap detection leaves 14 on a tap frame.
    if (P.DashHoldTimer < 14) P.Dashing = 0;
  } else if (P.ClingTimer >= 1 && P.ClingTimer <= 4) {
    P.SpeedY = 0;
    P.ClingTimer--;
  }
}

// The free distance beside the player: 6 less one for every pixel of wall
// from the far end (6, 5, ... 1) inwards, stopping at the first free one.
static int FreeDistance(int side) {
  // For example, wall at offsets 6 and 5 and a free pixel at 4 gives 4.
  int free = 6;
  for (int offset = 6; offset >= 1; offset--) {
    int code = side < 0 ? ClassifyPlayerBox(-offset, 0, 0, 0) : ClassifyPlayerBox(0, offset, 0, 0);
    if (IsWallKickSurface(code) != 1) break;
    free--;
  }
  return free;
}

static void KickOffWall(int dir) {
  P.WallKickWindow = 0;
  P.SpeedY = -P.JumpSpeed * dir;
  int d;
  // After 3 or more clinging frames, the kick goes away from the facing. Otherwise it goes to the
  // side with more free distance, and a tie goes right (d = 1).
  if (P.WallClinging == 1 && P.ClingTimer >= 3) {
    d = 1 - P.Facing;
  } else {
    int l = FreeDistance(-1);
    int r = FreeDistance(1);
    d = l > r ? 0 : 1;
  }
  // d = 1 gives +8 and d = 0 gives -8, which is eight pushes in that direction.
  P.KickTimer = d * 16 - 8;
  P.MoveMode = MoveModeJumping;
  SoundAtPlayer(&SoundGjump);
  if (DashRequest == 1 || P.DashHoldTimer > 0) {
    P.Dashing = 1;
    P.DoubleTapWindow = 0;
    P.DashHoldTimer = 1;
    SpawnDashAfterImages();
  } else {
    P.Dashing = 0;
  }
  P.WallClinging = 0;
  int y = P.UpsideDown ? (int)P.Y + 10 : (int)P.Y + P.Height - 10;
  // The dust sits 22 pixels behind the kick direction from the player's centre.
  SpawnEffect(1001, 1, (int)(P.X + P.Width / 2) - 44 * d + 22, y, d);
}

void RunSecondCharacterWallKick() {
  int dir = P.UpsideDown ? -1 : 1;
  if (P.MoveMode != MoveModeJumping) P.KickTimer = 0;
  // The wall counts when clinging or when the box probe with -6 and 6 reports a kick surface.
  bool wall = P.WallClinging == 1 || IsWallKickSurface(ClassifyPlayerBox(-6, 6, 0, 0)) == 1;
  if (P.WallKickWindow > 0 && wall && B[ButtonJump] == ButtonStatePressed && IsPlayerBoxOffScreen() == 0)
    KickOffWall(dir);
  if (P.WallClinging != 0 || P.KickTimer == 0) return;
  // The push is 4 per frame while dashing and 2 otherwise. The timer steps toward 0 and stops the
  // push at 0.
  int speed = P.Dashing ? 4 : 2;
  if (P.KickTimer > 0) {
    P.SpeedX = speed;
    P.KickTimer--;
  } else {
    P.SpeedX = -speed;
    P.KickTimer++;
  }
}

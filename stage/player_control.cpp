// Player control: on every frame of PlayState 0 (and after the own step of
// the stage-clear and door states) the buttons become facing, speeds, jumps,
// slides, ladder grabs, charging and shots. The movement itself against the
// map happens later in the same stage frame.
#include "stage/player_control.h"

#include "enemy/enemy_slot.h"
#include "frame/input.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/second_character_moves.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"

// Glide speed of the horizontal recentring, kept across frames. GlideCamera changes it in steps of
// 0.5 within -6..6, and adds it to Camera.X; a positive value moves the player's screen position
// to the right.
double CameraRecentreSpeed = 0;

static PlayerRecordData &P = PlayerRecord;
static int *const B = FrameButtons;

// Voice numbers are 1-based: voice 1 is PlayerVoices[0].
static int *PlayerVoice(int number) { return &PlayerVoices[number - 1]; }

// Tests the map with the fixed horizontal span 34..62 and the caller's vertical span, so a
// standing box can be tested while the current box is the slide box.
static int ClassifyPlayerBoxAt(int x, int y, int top, int bottom) {
  return ClassifyMapContact(-1, x, y, 34, 62, top, bottom, 0, 0);
}

static int AttributeUnderBox(int x, int y) {
  return GetAttributeAtBoxCentre(x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom);
}

// Facing 0 gives +1.0 and facing 1 gives -1.0, the opposite of SlideSpeed's sign.
static double SlideMomentumForFacing() { return P.Facing == 0 ? 1.0 : -1.0; }
// Facing 1 gives +MoveSpeed and facing 0 gives -MoveSpeed, e.g. +6 or -6.
static double SlideSpeed() { return (2 * P.Facing - 1) * P.MoveSpeed; }

// ---- camera recentring --------------------------------------------------

static int IsCameraStopAt(int x) { return TestScrollStopUnderBox(x, -48 - Camera.Y, 0, 32, 0, 32) == -1; }

// The view glides horizontally until the player's centre is at screen x 320.
static void GlideCamera() {
  // Runs only while the recentring flag is set. The left half probes one pixel left of the view's
  // left edge, and the right half probes at screen x 577, both 48 pixels above the view's top.
  if (P.CameraRecentreX != 1) return;
  double cx = P.X + P.Width / 2;
  double &v = CameraRecentreSpeed;
  if (IsCameraStopAt(-1 - (int)Camera.X)) {
    if (v > 0) v = 0;
  } else if (cx + Camera.X < 303 || v > 0) {
    v += 0.5;
    if (v > 6) v = 6;
    Camera.X += v;
    // Example: centre at world 500 with Camera.X -250 gives screen x 250, below 303, so v becomes
    // 0.5 and Camera.X -249.5; it grows by 0.5 a frame up to 6 until the centre would pass 320,
    // where it is snapped.
    if (cx + Camera.X > 320) {
      Camera.X = 320 - cx;
      v = 0;
    }
  }
  int ended = 0;
  if (IsCameraStopAt(577 - (int)Camera.X)) {
    if (v < 0) v = 0;
    ended = 1;
  } else if (cx + Camera.X > 337 || v < 0) {
    v -= 0.5;
    if (v < -6) v = -6;
    Camera.X += v;
    if (cx + Camera.X < 320) {
      Camera.X = 320 - cx;
      v = 0;
      ended = 1;
    }
  }
  // The flag also clears when both halves leave v at 0, e.g. when the player is already inside the
  // dead band.
  if (ended || v == 0) P.CameraRecentreX = 0;
}

// True when attribute 5 lies in a 32x32 box whose left edge is at screen x 304 and whose top is 33
// pixels above the view.
static int IsBodyAboveView() {
  return GetAttributeAtBoxCentre(304 - (int)Camera.X, -33 - Camera.Y, 0, 32, 0, 32) == 5;
}

static void RaiseCamera() {
  if (P.CameraRecentreY != 1) return;
  if (IsBodyAboveView()) {
    P.CameraRecentreY = 0;
    return;
  }
  // The view's top is at world y -Camera.Y, so this moves the view 8 pixels up each frame until
  // attribute 5 is found; AlignScrollY then aligns it.
  Camera.Y += 8;
  if (IsBodyAboveView()) {
    AlignScrollY();
    P.CameraRecentreY = 0;
  }
}

// ---- scripted input -----------------------------------------------------

static void HoldDirection(int right) {
  // PlayerHold is cleared so that WithholdButtons does not wipe the forced button.
  ClearMoveInput();
  B[right ? ButtonRight : ButtonLeft] = ButtonStateHeld;
  P.PlayerHold = 0;
}

// Bosses and event actors steer the player through a few game phases.
static void ApplyScriptedInput() {
  switch (GamePhase) {
    // Door entry: the walk right is forced and the phase moves on to 20. A shot held here sets
    // ShotHeldInDoor, which stops RunCharging from counting or releasing the charge.
    case 25:
      B[ButtonLeft] = B[ButtonUp] = B[ButtonDown] = B[ButtonJump] = 0;
      if (B[ButtonShot] == ButtonStateHeld) P.ShotHeldInDoor = 1;
      B[ButtonShot] = 0;
      B[ButtonRight] = ButtonStateHeld;
      if (CharacterMode == 1) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
      GamePhase = 20;
      P.PlayerHold = 0;
      break;
    // These phases press buttons for a single frame, then move to 2001 or 2011, which hold buttons
    // instead.
    case 2000:
    case 2010: {
      int phase = GamePhase;
      ClearMoveInput();
      B[ButtonLeft] = ButtonStatePressed;
      B[ButtonJump] = ButtonStatePressed;
      if (CharacterMode == 1) {
        B[ButtonWeaponLeft] = ButtonStatePressed;
        if (phase == 2010) {
          B[ButtonLeft] = 0;
          B[ButtonRight] = ButtonStatePressed;
          B[ButtonJump] = 0;
        }
      } else {
        B[ButtonDown] = ButtonStatePressed;
      }
      GamePhase = phase == 2000 ? 2001 : 2011;
      P.PlayerHold = 0;
      break;
    }
    case 2001:
    case 2011:
      ClearMoveInput();
      if (CharacterMode == 1 && GamePhase == 2001) {
        B[ButtonLeft] = ButtonStateHeld;
        B[ButtonJump] = ButtonStateHeld;
      } else {
        B[ButtonWeaponLeft] = ButtonStateHeld;
      }
      break;
    case 2002:
      ClearMoveInput();
      break;
    case 2003:
      HoldDirection(1);
      break;
    // Presses Shot once and moves on to 2012, which no case here handles.
    case 2009:
      ClearMoveInput();
      B[ButtonShot] = ButtonStatePressed;
      GamePhase = 2012;
      P.PlayerHold = 0;
      break;
    case 2020:
      // Holds Right while the player's centre is left of screen x 162, and Left otherwise.
      HoldDirection((int)(P.X + P.Width / 2) < 162 - Camera.X);
      break;
    // Keeps walking the way the player faces.
    case 3000:
      HoldDirection(P.Facing == 1);
      break;
    default:
      break;
  }
}

// ---- hurt sequence ------------------------------------------------------

static void StartHurt() {
  StopVoiceGroup(1);
  // Other modes pick voice 1 + GetRandom(5). Mode 1 plays voice 1 with the 0.4 argument when the
  // roll is 0, and otherwise voice 2 or 3.
  if (CharacterMode != 1) {
    int voice = 1 + GetRandom(5);
    PlayVoice(PlayerVoice(voice), -1.0f, -1);
  } else {
    int r = GetRandom(3);
    if (r == 0) {
      PlayVoice(PlayerVoice(1), 0.4f, -1);
    } else {
      PlayVoice(PlayerVoice(1 + r), -1.0f, -1);
    }
  }
  PlaySoundAtEnemy(&SoundDamage, -1, -1.0f, -1);
  P.AnimFrame = 0;
  P.HurtInSlide = 0;
  // A hit during a slide leaves the slide running. HurtInSlide holds SpeedX at 0 both in the
  // knockback and in StepSliding.
  if (P.MoveMode == MoveModeSliding) {
    P.SlideTimer = 30;
    P.HurtInSlide = 1;
  } else {
    if (P.MoveMode == MoveModeClimbing) StartPlayerFall();
    if (P.MoveMode == MoveModeFalling) P.SpeedY = 0;
  }
  SpawnPlayerPuff();
  // HurtFlag is 1 on this call, so the blinking starts at 1.
  P.BlinkCounter = P.HurtFlag;
}

// Plays once each time Life falls to 14 or below (half of 28). RunPlayerControl re-arms it
// whenever Life is above 14.
static void PlayLowLifeVoice() {
  if (P.LowLifeVoiceDone != 0 || P.Life > 14) return;
  if (CharacterMode != 1) {
    PlayVoice(PlayerVoice(6), -1.0f, -1);
  } else {
    int voice = 5 + GetRandom(2);
    PlayVoice(PlayerVoice(voice), -1.0f, -1);
    // In mode 1 the low-life voice also fills the charge to the weapon's ChargeFrames.
    P.ChargeCounter = WeaponTable[P.WeaponIndex].ChargeFrames;
  }
  P.PlayingVoiceSlot = 5;
  P.LowLifeVoiceDone = 1;
}

// A hit knocks the player back for 30 frames (every button reads up) and
// keeps him hurt until frame 90.
static void RunHurtSequence() {
  // Hurt frames advance only in phases below 100 or from 2000 up, and never during a stage clear
  // or a door.
  int phaseAllows = GamePhase < 100 || GamePhase >= 2000;
  if (P.ClearCounter == 0 && DoorCounter == 0 && phaseAllows && P.HurtFlag > 0) {
    if (P.HurtFlag == 1) StartHurt();
    if (P.HurtFlag <= 30) {
      // With a hit during a slide, the knockback speed stays at 0.
      P.SpeedX = P.HurtInSlide == 1 ? 0 : ApplyFacingSign(1.0, 1 - P.Facing);
      // A Shot still held is recorded before the button is cleared, so RunCharging keeps counting
      // the charge and does not release it during the knockback.
      P.ChargeHeldWhileHurt = B[ButtonShot] == ButtonStateHeld ? 1 : 0;
      B[ButtonLeft] = B[ButtonRight] = B[ButtonUp] = B[ButtonDown] = 0;
      B[ButtonJump] = B[ButtonShot] = B[ButtonStart] = 0;
      if (CharacterMode == 1) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
      P.InputLocked = 1;
      P.HurtFlag++;
    } else if (P.HurtFlag <= 89) {
      PlayLowLifeVoice();
      P.HurtInSlide = 0;
      P.ChargeHeldWhileHurt = 0;
      P.HurtFlag++;
    } else {
      ClearPlayerHurtState();
      P.AnimFrame = 0;
    }
  }
  if (P.HurtFlag == 0) {
    P.HurtInSlide = 0;
    P.ChargeHeldWhileHurt = 0;
  }
}

// ---- withheld buttons ---------------------------------------------------

static void WithholdButtons() {
  // Relies on ButtonLeft..ButtonWeaponRight being contiguous in the button enum.
  if (P.PlayerHold != 0) {
    for (int i = ButtonLeft; i <= ButtonWeaponRight; i++) B[i] = 0;
    return;
  }
  // During an attack hold, Left..Jump are saved and cleared so that walking and ladders ignore
  // them. RestoreWithheldButtons puts them back for charging and shots, and RunPlayerControl
  // clears them again before the move-mode step.
  if (P.DashCounter <= 0) return;
  if (B[ButtonJump] == ButtonStatePressed && P.ComboTimer == 0) {
    P.DashCounter = 0;  // a jump cancels the attack hold
    return;
  }
  for (int i = ButtonLeft; i <= ButtonJump; i++) {
    SavedButtons[i] = B[i];
    B[i] = 0;
  }
  if (CharacterMode == 1) {
    SavedButtons[ButtonWeaponLeft] = B[ButtonWeaponLeft];
    SavedButtons[ButtonWeaponRight] = B[ButtonWeaponRight];
    if (P.ComboTimer != 0) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
  }
}

// Same DashCounter test as WithholdButtons, so it restores exactly what was saved on this frame.
static void RestoreWithheldButtons() {
  if (P.DashCounter <= 0) return;
  for (int i = ButtonLeft; i <= ButtonJump; i++) B[i] = SavedButtons[i];
  if (CharacterMode == 1 && P.ComboTimer != 0) {
    B[ButtonWeaponLeft] = SavedButtons[ButtonWeaponLeft];
    B[ButtonWeaponRight] = SavedButtons[ButtonWeaponRight];
  }
}

// ---- facing, walking and ladders ----------------------------------------

// Walking ramps up: on the ground a tap turns the player and moves him one
// pixel on the second frame; full speed comes on the fifth frame (in the
// air on the second).
static void WalkTowards(int facing) {
  // Turning clears CarrySpeedX. In mode 1 a dash uses MoveSpeed instead of WalkSpeed.
  int sign = facing == 1 ? 1 : -1;
  P.WalkStopFlag = 0;
  if (P.Facing != facing) {
    P.Facing = facing;
    P.CarrySpeedX = 0;
  }
  if (P.WalkSteps > 3) {
    int speed = (CharacterMode == 1 && P.Dashing) ? P.MoveSpeed : P.WalkSpeed;
    P.SpeedX = sign * speed;
    P.WalkAnimCounter++;
    P.Facing = facing;
  } else {
    P.WalkAnimCounter = -1;
    if (P.MoveMode != MoveModeGround) {
      P.SpeedX = sign;
      P.WalkSteps = 4;
    } else {
      // Ground trace from WalkSteps 0: the frames give speeds 0, ±1, 0, 0 and then full speed once
      // WalkSteps reaches 4.
      P.SpeedX = P.WalkSteps == 1 ? sign : 0;
    }
  }
  P.WalkSteps++;
  P.WalkPoseFlag = 1;
  if (CharacterMode == 1) RunSecondCharacterClingCheck();
}

static void StandStill() {
  // SpeedX is left alone during the knockback frames 1..30, so the knockback speed survives.
  if (P.HurtFlag != 0 && P.HurtFlag <= 30) return;
  P.SpeedX = 0;
  P.CarrySpeedX = 0;
  P.WalkAnimCounter++;
  if (P.WalkSteps <= 0) {
    P.WalkSteps = 0;
    P.WalkStopFlag = 0;
  } else {
    // Example: releasing after a long walk clamps WalkSteps to 5, then counts 4, 3, 2, 1, 0, with
    // the stop pose for those frames. A release before step 5 decays without the pose.
    if (P.WalkSteps >= 5) {
      P.WalkStopFlag = 1;
      P.WalkSteps = 5;
    }
    P.WalkPoseFlag = P.WalkStopFlag;
    if (P.WalkSteps < 5 && P.WalkStopFlag == 1) P.WalkAnimCounter = -1;
    P.WalkSteps--;
    if (P.WalkSteps <= 0) {
      P.WalkSteps = 0;
      P.WalkStopFlag = 0;
    }
  }
  if (CharacterMode == 1) P.WallClinging = 0;
}

static void GrabLadder() {
  P.MoveMode = MoveModeClimbing;
  // Snaps X to the nearest multiple of 32: 48 gives 32 and 49 gives 64.
  P.X = (((int)P.X + 15) / 32) * 32;
  P.Airborne = 0;
  P.SpeedX = 0;
  P.SpeedY = 0;
  if (P.WalkAnimCounter < 10) P.WalkAnimCounter = 10;
  P.IceDrift = 0;
  // The view centres on the ladder unless a camera stop is next to it.
  if (!IsCameraStopAt(577 - (int)Camera.X) && !IsCameraStopAt(-1 - (int)Camera.X)) {
    // Puts the player's centre at screen x 320.
    Camera.X = 320 - (int)(P.X + P.Width / 2);
  }
}

// up, down, dir and feet are already swapped for an upside-down player. On a ladder the facing
// changes only on a shot press or release.
static void HandleFacingAndWalking(int up, int down, int dir, int feet) {
  if (P.MoveMode == MoveModeClimbing) {
    if (B[ButtonShot] == ButtonStatePressed || B[ButtonShot] == ButtonStateReleased) {
      if (B[ButtonLeft]) P.Facing = 0;
      if (B[ButtonRight]) P.Facing = 1;
      P.WalkAnimCounter = 10;
    }
    P.WalkSteps = 0;
  } else if (P.MoveMode == MoveModeSliding || P.DyingFlag != 0) {
    // nothing
  } else if (B[ButtonLeft]) {
    WalkTowards(0);
  } else if (B[ButtonRight]) {
    WalkTowards(1);
  } else {
    StandStill();
  }

  int x = (int)P.X, y = (int)P.Y;
  // A ladder is grabbed only while the sprite's bottom edge is at least 36 pixels below the view's
  // top, and only on contact kind 10 or attribute 4.
  if (P.Y + P.Height + Camera.Y - 36 >= 0 && up && P.MoveMode != MoveModeClimbing &&
      (ClassifyMapContact(-1, x, y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom, 0, 0) == 10 ||
       AttributeUnderBox(x, y) == 4)) {
    GrabLadder();
  }
  // Down grabs a ladder whose attribute 4 lies at the box's feet row shifted by dir; the player is
  // then moved one 32-pixel cell toward the feet.
  if (down && P.MoveMode != MoveModeSliding && P.MoveMode != MoveModeClimbing &&
      GetAttributeAtBoxCentre((int)P.X, (int)P.Y + dir, P.BoxLeft, P.BoxRight, feet - 1, feet) == 4) {
    GrabLadder();
    P.Y += 32 * dir;
  }
  // A jump on a ladder lets go, except at the ladder's top cell.
  if (B[ButtonJump] == ButtonStatePressed && P.MoveMode == MoveModeClimbing &&
      AttributeUnderBox((int)P.X, (int)P.Y + 32 * dir) != 4) {
    StartPlayerFall();
  }
}

// ---- charging and shots -------------------------------------------------

static int CountLiveShots(int kind) {
  // FreeFlag 0 marks a live slot.
  int n = 0;
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].Kind == kind) n++;
  }
  return n;
}

// Returns the first free slot, or -1 when all are live.
static int FindFreePlayerShot() {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].FreeFlag == 1) return i;
  }
  return -1;
}

static int StartPlayerShot(int kind) {
  int slot = FindFreePlayerShot();
  if (slot < 0) return -1;
  ShotSlot &s = PlayerShotTable[slot];
  s.FreeFlag = 0;
  s.Kind = kind;
  s.Timer = 0;
  s.Phase = 0;
  // Any started shot sets the shooting pose, which StepClimbing also reads to stop climbing.
  P.ShootPoseTimer = 1;
  ResetPlayerShot(slot);
  return slot;
}

static void StopChargeSounds() {
  StopSound(SoundCharge, -1);
  StopSound(SoundChargeMax, -1);
}

static void FireFullCharge(int w) {
  // At most one live charged shot (kind w + 100) per weapon.
  if (CountLiveShots(w + 100) > 0) return;
  int slot = FindFreePlayerShot();
  if (slot < 0) {
    if (CharacterMode == 1) RunSecondCharacterChargedAttack(-1);  // the slash runs without its blade
    return;
  }
  ShotSlot &s = PlayerShotTable[slot];
  s.FreeFlag = 0;
  s.Phase = 0;
  P.ShootPoseTimer = 1;
  ResetPlayerShot(slot);
  // Mode 1 passes the slot to its own attack; Kind and Timer are then not set here.
  if (CharacterMode == 1) {
    RunSecondCharacterChargedAttack(slot);
    return;
  }
  // Stops voices 15..17, the jump voices of PlayJumpVoice.
  for (int voice = 15; voice <= 17; voice++) StopSound(*PlayerVoice(voice), -1);
  s.Kind = w + 100;
  s.Timer = 0;
}

// Releases the charge; 1 when a normal shot must be forced instead.
static int ReleaseCharge() {
  StopChargeSounds();
  int n = P.ChargeCounter;
  int w = P.WeaponIndex;
  const WeaponRecord &weapon = WeaponTable[w];
  int forced = 0;
  // The weapon needs a charged shot and enough energy for it. For weapon 8, a live kind 38 or 48
  // shot allows the charge even without energy.
  int available = weapon.ChargedCost <= weapon.Energy && weapon.ChargeFrames != 0;
  if (w == 8 && (CountLiveShots(38) > 0 || CountLiveShots(48) > 0)) available = 1;
  // Under 20 frames nothing more fires, and the counter still resets below.
  if (n < 20) {
    // a plain press already fired its normal shot
  } else if (!available) {
    // Without charge energy, weapon 11 asks FireNormalShot for a normal shot instead, except in
    // mode 2.
    if (w == 11 && CharacterMode != 2) forced = 1;
  } else if (w == 0 && CharacterMode == 0 && n < 81) {
    // Weapon 0 in mode 0 released after 20..80 frames fires a half charge (kind 99), unless a kind
    // 99 or 100 shot is live.
    if (CountLiveShots(99) > 0 || CountLiveShots(100) > 0) {
      StopChargeSounds();
    } else {
      StartPlayerShot(99);
    }
  } else if (n >= weapon.ChargeFrames) {
    // Below ChargeFrames, and outside the weapon-0 case, the release fires nothing.
    FireFullCharge(w);
  }
  P.ChargeCounter = 0;
  return forced;
}

// Counts the charge while the shot is held and releases it; 1 when a
// normal shot must be forced.
static int RunCharging() {
  // Mode 2 has no charging; the flag is set again every frame and cleared after the shot step.
  if (CharacterMode == 2) P.NoChargeShot = 1;
  if (P.NoChargeShot == 1) return 0;
  int shot = B[ButtonShot];
  // A counter at -1 never counts. Counting goes on while Shot is held, while it was held at the
  // hit, or while a slide keeps the charge.
  if (P.ChargeCounter != -1 && P.ShotHeldInDoor == 0 && P.InputLocked == 0 &&
      (shot == ButtonStateHeld || P.ChargeHeldWhileHurt == 1 || P.ChargeKeep == 1) && P.PlayState == 0) {
    // A slide may go on with a charge but never starts one.
    int slideBlocks = P.MoveMode == MoveModeSliding && P.ChargeCounter <= 0 && CharacterMode != 1;
    if (!slideBlocks) P.ChargeCounter++;
  }
  // ChargeKeep is set by StepSliding after this step, so it keeps the charge on the next frame;
  // SlideEndPending does the same during a slide forced on under a ceiling.
  int keeps = CharacterMode != 1 && (P.ChargeKeep != 0 || P.SlideEndPending != 0);
  if (shot != ButtonStateHeld && P.ChargeHeldWhileHurt == 0 && P.ShotHeldInDoor == 0 && P.InputLocked == 0 &&
      !keeps) {
    return ReleaseCharge();
  }
  return 0;
}

// 1 when the live shots forbid a normal shot; *count gets the shots that
// count against the weapon's limit.
static int CountShotsAgainstLimit(int w, int *count) {
  int n = 0;
  for (int i = 0; i < PlayerShotTableSize; i++) {
    const ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag != 0) continue;
    // A live charged shot of this weapon blocks normal shots, whatever the count. On any early
    // return the caller's count keeps its initial 0.
    if (s.Kind == w + 100) return 1;
    // Mode 2 counts kinds w and w + 300 against the limit.
    if (CharacterMode == 2) {
      if (s.Kind == w || s.Kind == w + 300) n++;
      continue;
    }
    if (s.Kind == 99) {
      // A half charge younger than 5 frames blocks normal shots; an older one counts against the
      // limit.
      if (s.Timer < 5) return 1;
      n++;
    } else if (s.Kind == w || (w == 11 && s.Kind == 0)) {
      // Weapon 11's limit also counts kind 0 shots.
      n++;
    }
  }
  *count = n;
  return 0;
}

static void FireNormalShot(int forced) {
  if (P.NoNormalShot == 1) return;
  int w = P.WeaponIndex;
  const WeaponRecord &weapon = WeaponTable[w];
  int hasEnergy = weapon.ShotCost <= weapon.Energy && weapon.Energy > 0;
  // Weapons 0 and 11 fire without energy, except in mode 2.
  int mayFire = CharacterMode == 2 ? hasEnergy : (w == 0 || w == 11 || hasEnergy);
  if (!mayFire) return;
  // Mode 1's melee runs without the fresh-press test below.
  if (CharacterMode == 1) {
    RunSecondCharacterMelee();
    return;
  }
  // A fresh press needs ChargeCounter 0, which ReleaseCharge has just set. A forced shot from
  // weapon 11 skips this test.
  int pressed = B[ButtonShot] == ButtonStatePressed && P.ChargeCounter == 0 && P.MoveMode != MoveModeSliding;
  if (!pressed && !forced) return;
  int count = 0;
  if (CountShotsAgainstLimit(w, &count)) return;
  // Example: with ShotLimit 3 and two live shots counted, a third one starts.
  if (count < weapon.ShotLimit) StartPlayerShot(w);
}

// ---- move mode step -----------------------------------------------------

static void SetSlideBox(int top) {
  // The slide box keeps the width and floor of the standing box and lowers its top from 50 to 66;
  // upside down the span is mirrored.
  int bottom = 95;
  if (P.UpsideDown) MirrorSpan(P.Height, &top, &bottom);
  P.BoxLeft = 34;
  P.BoxRight = 62;
  P.BoxTop = top;
  P.BoxBottom = bottom;
}

static void PlayJumpVoice() {
  if (GetRandom(100) < 20) {
    int voice = 15 + GetRandom(3);
    PlayVoice(PlayerVoice(voice), -1.0f, 1);
  }
}

// Mode 1 runs its own ground step.
static void StepGround(int down, int dir) {
  P.SlideLatch = 0;
  if (CharacterMode == 1) {
    StepSecondCharacterGround(dir);
    return;
  }
  if (down && B[ButtonJump] == ButtonStatePressed) {
    P.IceDrift = 0;
    P.SlideMomentum = SlideMomentumForFacing();
    SetSlideBox(66);
    P.SpeedX = SlideSpeed();
    // The slide box is tested one slide step ahead.
    int c = ClassifyMapContact(-1, (int)(P.X + P.SpeedX), (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom,
                               0, 0);
    if (c == 1 || c == 6 || c == 7) {
      // The standing box comes back.
      SetSlideBox(50);  // a wall ahead: no slide
    } else {
      P.MoveMode = MoveModeSliding;
      P.SlideTimer = 0;
      SpawnPlayerDust();
    }
  } else if (!down && B[ButtonJump] == ButtonStatePressed) {
    // Example: JumpSpeed 12 gives SpeedY -12, or +12 upside down.
    P.SpeedY = -P.JumpSpeed * dir;
    P.MoveMode = MoveModeJumping;
    PlayJumpVoice();
    P.Airborne = 1;
  } else {
    // Standing without a jump clears Airborne.
    P.Airborne = 0;
  }
}

// A carrying object's speed is a minimum speed in its direction.
static void ApplyRideCarry() {
  // Example with a carry of 2: SpeedX 1 becomes 2, while 3 and 0 stay. Nothing is done while a
  // lift moves sideways.
  if (P.LiftSpeedX != 0) return;
  double c = P.CarrySpeedX;
  if (c > 0 && P.SpeedX > 0 && P.SpeedX < c) P.SpeedX = c;
  if (c < 0 && P.SpeedX > c && P.SpeedX < 0) P.SpeedX = c;
}

static void ApplyGravity(int dir) {
  // The speed is capped at 18 toward the feet, shifted by the lift's speed: with LiftSpeedY 0 the
  // cap is 18, or -18 upside down.
  P.SpeedY += P.CurrentGravity * dir;
  if (dir == 1) {
    if (P.SpeedY > 18 - P.LiftSpeedY) P.SpeedY = 18 - P.LiftSpeedY;
  } else if (P.SpeedY < -18 - P.LiftSpeedY) {
    P.SpeedY = -18 - P.LiftSpeedY;
  }
  P.Airborne = 1;
}

static void StepRising(int dir) {
  ApplyRideCarry();
  // While Jump is held, gravity slows the rise: -12 falls by 0.65 a frame out of water.
  if (B[ButtonJump] == ButtonStateHeld) {
    ApplyGravity(dir);
    return;
  }
  // Releasing Jump cuts the rise at once.
  if (dir == 1 ? P.SpeedY < 0 : P.SpeedY > 0) P.SpeedY = 0;
  // The release frame switches to falling without gravity.
  P.MoveMode = MoveModeFalling;
  P.Airborne = 1;
}

static void StepFalling(int dir) {
  ApplyRideCarry();
  ApplyGravity(dir);
}

// Under a ceiling too low to stand up, the slide goes on.
static void ExtendSlideUnderCeiling(int top, int bottom, int d) {
  P.SlideEndPending = 0;
  // Nothing happens unless the standing box meets contact kind 1 here.
  if (ClassifyPlayerBoxAt((int)P.X, (int)P.Y, top, bottom) != 1) return;
  // When the standing box also meets kind 1 one cell toward the feet, the slide is renewed with
  // SlideTimerCutA; otherwise it is renewed once with SlideTimerCutB, while SlideRetry is below 1.
  if (ClassifyPlayerBoxAt((int)P.X, (int)P.Y + d, top, bottom) == 1) {
    P.SlideTimer = SlideLength - SlideTimerCutA;
  } else if (P.SlideRetry < 1) {
    P.SlideRetry++;
    P.SlideTimer = SlideLength - SlideTimerCutB;
  }
  P.SpeedX = SlideSpeed();
  P.MoveMode = MoveModeSliding;
  // SlideEndPending blocks the slide's end at the timer check, blocks a jump out of the slide, and
  // keeps the charge.
  P.SlideEndPending = 1;
  P.IceDrift = 0;
  P.SlideMomentum = SlideMomentumForFacing();
}

static void StepSliding(int down, int dir) {
  int top = 50, bottom = 95;
  if (P.UpsideDown) MirrorSpan(P.Height, &top, &bottom);
  int d = 32 * dir;
  P.WalkSteps = 0;
  P.SlideLatch = 1;
  // Dust spawns on every other slide frame, except in PlayState 11; upside down it spawns at the
  // top and the facing is offset by 10.
  if (P.PlayState != 11 && P.SlideTimer % 2 == 0) {
    if (P.UpsideDown) {
      SpawnEffect(10, 1, (int)P.X + P.Width / 2, (int)P.Y + 4, P.Facing + 10);
    } else {
      SpawnEffect(10, 1, (int)P.X + P.Width / 2, (int)P.Y + 90, P.Facing);
    }
  }
  P.SlideTimer++;
  if (CharacterMode != 1 && P.ChargeCounter > 0) P.ChargeKeep = 1;
  P.SpeedX = SlideSpeed();
  int jump = B[ButtonJump] == ButtonStatePressed;
  if (CharacterMode == 1) {
    if (StepSecondCharacterDashJump(top, bottom, dir)) return;
  } else if (!down && jump && P.SlideTimer > 6 && P.SlideEndPending == 0) {
    P.SpeedX = 0;
    P.MoveMode = MoveModeJumping;
    P.SpeedY = -P.JumpSpeed * dir;
    PlayJumpVoice();
    return;
  }
  // In the last frames of a slide, Down plus Jump restarts the slide timer, unless the wall kinds
  // 1, 6 or 7 lie one slide step ahead.
  if (CharacterMode != 1 && P.SlideTimer > SlideLength - 3 && down && jump &&
      ClassifyPlayerBoxAt((int)P.X, (int)P.Y + d, top, bottom) == 1) {
    int c = ClassifyMapContact(-1, (int)(P.X + P.SpeedX), (int)P.Y, P.BoxLeft, P.BoxRight, P.BoxTop, P.BoxBottom,
                               0, 0);
    if (c != 1 && c != 7 && c != 6) {
      P.SlideStarted = 1;
      P.IceDrift = 0;
      P.SlideTimer = 0;
      P.SlideMomentum = SlideMomentumForFacing();
    }
  }
  ExtendSlideUnderCeiling(top, bottom, d);
  if (CharacterMode == 1) {
    SteerSecondCharacterDash();
  } else {
    // Turning during a slide sets the timer to SlideLength, so the check below ends the slide on
    // the same frame unless the end is pending.
    if (B[ButtonLeft] && P.Facing == 1) {
      P.Facing = 0;
      P.SlideTimer = SlideLength;
    }
    if (B[ButtonRight] && P.Facing == 0) {
      P.Facing = 1;
      P.SlideTimer = SlideLength;
    }
  }
  if (P.SlideEndPending == 0 && P.SlideTimer >= SlideLength) EndPlayerSlide();
  // A carry of the same sign is added to the slide speed.
  if (P.CarrySpeedX > 0 && P.SpeedX > 0) P.SpeedX += P.CarrySpeedX;
  if (P.CarrySpeedX < 0 && P.SpeedX < 0) P.SpeedX += P.CarrySpeedX;
  if (P.HurtInSlide == 1) P.SpeedX = 0;
  // A slide into a door waits for the shutter, crosses at walking speed and
  // ends after it.
  if (DoorCounter > 60) {
    // Each door band sets the timer back, so the slide cannot time out while the door runs.
    P.SlideTimer = 30;
  } else if (DoorCounter >= 41) {
    P.SpeedX = P.WalkSpeed;
    P.SlideTimer = 0;
  } else if (DoorCounter >= 1) {
    P.SpeedX = 0;
    P.SlideTimer = 0;
  }
}

// Up and Down are the buttons themselves here, also upside down.
static void StepClimbing() {
  if (CharacterMode == 1) P.Dashing = 0;
  P.CarrySpeedX = 0;
  P.LiftSpeedX = 0;
  P.LiftSpeedY = 0;
  // While shooting or attacking, the player stays still on the ladder.
  if (P.ShootPoseTimer > 0 || P.DashCounter > 0 || P.ComboTimer > 0) {
    P.SpeedY = 0;
    return;
  }
  int up = B[ButtonUp], down = B[ButtonDown];
  if (up == ButtonStatePressed) {
    P.SpeedY = -1;
    P.WalkAnimCounter++;
  } else if (up == ButtonStateHeld) {
    // Holding Up gives -1, -2, -3 (ClimbSpeed 3). A player who was moving down restarts at -2.
    double s = P.SpeedY > 0 ? -1 : P.SpeedY;
    P.SpeedY = s - 1 < -P.ClimbSpeed ? -P.ClimbSpeed : s - 1;
    P.WalkAnimCounter++;
  } else if (down == ButtonStatePressed) {
    P.SpeedY = 1;
    P.WalkAnimCounter++;
  } else if (down == ButtonStateHeld) {
    // Holding Down goes back to +3 one step at a time, without a reset.
    P.SpeedY = P.SpeedY + 1 > P.ClimbSpeed ? P.ClimbSpeed : P.SpeedY + 1;
    P.WalkAnimCounter++;
  } else {
    P.SpeedY = 0;
  }
}

static void StepMoveMode(int down, int dir) {
  switch (P.MoveMode) {
    case MoveModeGround: StepGround(down, dir); break;
    case MoveModeJumping: StepRising(dir); break;
    case MoveModeFalling: StepFalling(dir); break;
    case MoveModeSliding: StepSliding(down, dir); break;
    case MoveModeClimbing: StepClimbing(); break;
    default: break;
  }
}

static void SetHitBox() {
  P.BoxLeft = 34;
  P.BoxRight = 62;
  P.BoxBottom = 95;
  // The box follows MoveMode every frame, so a slide that ended or was refused gets its standing
  // box back.
  P.BoxTop = P.MoveMode == MoveModeSliding ? 66 : 50;
  if (P.UpsideDown == 1) MirrorSpan(P.Height, &P.BoxTop, &P.BoxBottom);
}

void RunPlayerControl() {
  // The order matters: the view first, then scripted and hurt input, then the withheld buttons;
  // walking sees the reduced buttons, while charging and shots see the restored ones.
  DashRequest = 0;
  if (P.Life > 14) P.LowLifeVoiceDone = 0;
  GlideCamera();
  RaiseCamera();
  ApplyScriptedInput();
  RunHurtSequence();
  WithholdButtons();
  int dir = P.UpsideDown ? -1 : 1;
  int up = P.UpsideDown ? B[ButtonDown] : B[ButtonUp];
  int down = P.UpsideDown ? B[ButtonUp] : B[ButtonDown];
  int feet = P.UpsideDown ? P.BoxTop : P.BoxBottom;
  // A player frozen by a boss (FreezeState 2) skips walking and ladders.
  if (P.FreezeState != 2) HandleFacingAndWalking(up, down, dir, feet);
  RestoreWithheldButtons();
  int forced = RunCharging();
  FireNormalShot(forced);
  // These one-frame blocks apply only to the shot step just run.
  P.NoNormalShot = 0;
  P.NoChargeShot = 0;
  P.ShotFlagC = 0;
  if (CharacterMode == 1) RunSecondCharacterTapDetection();
  // The withheld buttons are cleared again so the move-mode step ignores them.
  if (P.DashCounter > 0) {
    for (int i = ButtonLeft; i <= ButtonJump; i++) B[i] = 0;
    if (CharacterMode == 1 && P.ComboTimer != 0) B[ButtonWeaponLeft] = B[ButtonWeaponRight] = 0;
  }
  // Cleared after RunCharging has read it; StepSliding sets it again for the next frame.
  P.ChargeKeep = 0;
  if (CharacterMode == 1) RunSecondCharacterDashStart();
  // A held player, a player frozen by a boss, or a mode 1 attack hold skips the move-mode step and
  // keeps the current hit box.
  if (P.PlayerHold != 0 || P.FreezeState == 2 || (CharacterMode == 1 && P.DashCounter > 0)) return;
  // Counts consecutive slide frames, and resets to 0 outside a slide.
  P.SlideFrames = P.MoveMode == MoveModeSliding ? P.SlideFrames + 1 : 0;
  // The direction buttons may have changed since step 7 (the scripted
  // phases and the restored buttons), so they are read again.
  down = P.UpsideDown ? B[ButtonUp] : B[ButtonDown];
  // Only Down is read again; Up is not used by the move-mode step.
  StepMoveMode(down, dir);
  SetHitBox();
  if (CharacterMode == 1) RunSecondCharacterWallKick();
}

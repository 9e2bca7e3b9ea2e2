// The mirror boss (12600): with the second character the normal character
// itself is met as the boss of the last stage. It walks in through the
// room's door, walks, jumps, slides, charges and shoots like the player and
// sends its companion (12610, boss/mirror_boss_companion.cpp) at him.
// Brought down to 1 hit point it kneels, drops a pick-up (12620), refills and
// fights on with three weapons, recoloured for each. Its second defeat is the
// common stage-boss defeat (enemy/boss_endings.cpp).
//
// Slot fields it keeps: HistoryX[0] the shooting-pose timer, [1] the weapon
// change flag, [2] the weapon of the second phase, [3] crystals fired, [4]
// the aim of the aimed shot; HistoryY[0] the charge counter, [1] the first
// defeat flag, [2] the pause after an aimed shot; LingerFrames the charge
// aura's command; LingerCounter the companion's command; SubCounter the shot
// rhythm or the entrance step; HistoryIndex the jump flag; Parent the
// companion.
#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/mirror_boss.h"
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/contact.h"
#include "stage/life_cycle.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

static PlayerRecordData &P = PlayerRecord;

enum { MirrorKey = 12600 };

// ---- small helpers -------------------------------------------------------------------------

static bool Valid(int slot) { return slot >= 0 && slot < EnemyTableSize; }

// Voice file `file` of the boss's "001" set (file 31 sits in entry 29).
static void MirrorVoice(int slot, int file, float volume = -1.0f, int group = -1) {
  PlayEnemyVoice(slot, BossVoiceOfFile(MirrorKey, file), volume, group);
}

// The voice file of a voice-table entry: entries 0..28 hold files 1..29,
// entry 29 file 31.
static int FileOfEntry(int entry) { return entry == 29 ? 31 : entry + 1; }

static int CentreX(const EnemySlot &e) { return e.X + e.Width / 2; }
static int ViewCentreX(const EnemySlot &e) { return (int)(CentreX(e) + Camera.X); }
static double PlayerFeet() { return P.Y + P.BoxBottom; }
// The player's feet lie below the line 80 pixels above the boss's middle.
static bool FeetBelowHeadLine(const EnemySlot &e) { return PlayerFeet() > e.Y + e.Height / 2 - 80; }

// The picture index of a weapon: 0 plain, weapon 1 image 1, weapons 2 and 3
// images 3 and 4.
int MirrorPictureOfWeapon(int weapon) { return weapon > 1 ? weapon + 1 : weapon; }

// Puts the normal character's picture k over the player picture; an image
// that is missing leaves the picture as it is.
static void RebuildPicture(int k) {
  if (k < 0 || k > 9 || PlayerImages[k].Bytes == nullptr) return;
  ReplaceImageFromMemory(PlayerImages[k].Bytes, PlayerImages[k].Size, PlayerScreen, nullptr, 0, 1, 0);
}

static bool CompanionHovers(const EnemySlot &e) {
  return Valid(e.Parent) && EnemyTable[e.Parent].State == 1;
}

// Pose 0, blinking (frame 1) while the timer mod 110 is above 100.
static void StandPose(int slot) { SetEnemyPose(slot, 0, EnemyTable[slot].StateTimer % 110 > 100 ? 1 : 0); }

static void Stand(int slot) {
  EnemyTable[slot].SpeedX = 0;
  StandPose(slot);
}

static void WalkPose(int slot) {
  EnemyTable[slot].Pose = 1;
  AnimateEnemyPingPong(slot, 3, 8, 0);
}

// ---- set-up --------------------------------------------------------------------------------

static void SetUpMirrorBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = &PlayerScreen, .Width = 96, .Height = 96, .Box = {32, 64, 49, 95}, .HitPoints = 28,
                    .AttackPower = 8, .ReactionPresetA = 3, .NextState = 36});
  StartBossFight(slot, 1, 1, 0, 0.65, 1);
  SetEnemyEffectOffset(slot, 16, 32);
  if (BossRushRoom == 0) e.X = (int)(-Camera.X) - e.BoxRight - 32;
  e.Y += 33;
  SyncEnemyPos(slot);
  e.DeathMode = 3;
  if (EventCounter == 0) {
    P.ShotHeldInDoor = 1;  // no charge is let go before the fight
    FadeOutSound(-1, 0.02f);
    if (BossRushRoom == 0) e.Facing = 1;
    BossVoicePick = GetRandom(2) * 17 + 12;
    SetupBossEntrance(slot, 0, 0, 0, 0);
    e.Parent = SpawnChildEnemy(slot, 12610, 43, 36, 3);
    RebuildPicture(0);
  }
  e.LingerCounter = 1;
  for (int i = 0; i <= 4; i++) e.HistoryX[i] = 0;
  for (int i = 0; i <= 2; i++) e.HistoryY[i] = 0;
}

// ---- the entrance --------------------------------------------------------------------------

static void WaitForTheStandingPlayer(int slot) {  // state 36
  EnemySlot &e = EnemyTable[slot];
  if (P.MoveMode != MoveModeGround) return;
  P.Facing = 1;
  if (BossRushRoom == 0) {
    SetEnemyState(slot, 6);
    GamePhase = 2010;
    return;
  }
  e.StateTimer++;
  if (e.StateTimer >= 80) SetEnemyState(slot, 400);
}

static void LiftTheVeil(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  switch (e.SubCounter) {
    case 0:
      if (P.MoveMode != MoveModeGround) return;
      GamePhase = 2010;
      e.SubCounter = 1;
      return;
    case 1:
      if (P.MoveMode == MoveModeGround) e.SubCounter = 2;
      return;
    case 2:
      Darkness -= 0.01;
      ScrollFogLevel = Darkness;
      if (Darkness <= 0) {
        Darkness = 0;
        ScrollFogLevel = 0;
        e.SubCounter = 3;
      }
      return;
    default:
      e.StateTimer++;
      if (e.StateTimer >= 50) {
        SetEnemyState(slot, 3);
        e.SubCounter = 0;
      }
      return;
  }
}

static void WalkInBehindTheBars(int slot) {  // state 3
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 1 || t == 61) PlaySoundEffect(&SoundShutter, -1.0f, -1);
  if (t == 50) P.Facing = 0;
  // The bars are the room's doors: while DoorCounter is set they open and
  // shut by DoorStep with the boss in the room, wherever the player stands.
  if (t < 28) {
    DoorCounter = 1;
    DoorStep = t / 2 + 1;
  }
  if (t >= 28 && t <= 59) {
    WalkPose(slot);
    SetEnemySpeedX(slot, 3);
  } else {
    Stand(slot);
  }
  if (t >= 60) DoorStep = 14 - (t - 59) / 2;
  e.StateTimer++;
  if (e.StateTimer < 88) return;
  DoorCounter = 0;
  SetEnemyState(slot, 400);
  if (StoryMode == 1 && IntroTalkFlag == 1 && BossRushRoom == 0) {
    RequestTalk(6);
    IntroTalkFlag = 0;
  }
}

static int IntroVoiceLead() { return BossVoicePick == 12 ? 40 : 80; }

static void IntroPose(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  if (GetPendingTalk() != -1) return;
  int t = e.StateTimer;
  if (t < 20) {
    WalkPose(slot);
    SetEnemySpeedX(slot, 3);
  } else {
    Stand(slot);
  }
  if (t == 80 - IntroVoiceLead()) MirrorVoice(slot, FileOfEntry(BossVoicePick));
  if (t == 80) {
    SetEnemyState(slot, 1);
    GamePhase = 30;
    e.Carried = 1;
    e.Flying = 0;
    return;
  }
  e.StateTimer++;
}

static void RushEntrance(int slot) {  // states 800-802
  EnemySlot &e = EnemyTable[slot];
  RunBossEntrance(slot, e.State, 1, BossVoiceOfFile(MirrorKey, FileOfEntry(BossVoicePick)), IntroVoiceLead(), 120,
                  0, 1);
}

// ---- the first phase -----------------------------------------------------------------------

// Room for a slide to the right (centre left of view x `right`) or to the
// left (centre at or right of view x `left`).
static bool RoomTowards(const EnemySlot &e, int facing, int left, int right) {
  return facing == 1 ? ViewCentreX(e) < right : ViewCentreX(e) >= left;
}

static void Decide(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  StandPose(slot);
  FacePlayer(slot);
  double px = P.X + P.BoxLeft + (P.BoxRight - P.BoxLeft) / 2;
  double py = P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2;
  if (CalcDistance(BossBoxCentreX(slot), BossBoxCentreY(slot), px, py) > 200 && CompanionHovers(e)) {
    SetEnemyState(slot, 4);
    return;
  }
  int dx = GetPlayerDistanceX(slot);
  if (dx < 100 && RoomTowards(e, 1 - e.Facing, 100, 540)) {
    e.Facing = 1 - e.Facing;
    SetEnemyState(slot, 7);
    return;
  }
  if (dx < 50 && RoomTowards(e, e.Facing, 100, 540)) {
    SetEnemyState(slot, 7);
    return;
  }
  e.StateTimer++;
  if (e.StateTimer >= 20) {
    e.HistoryIndex = 0;
    SetEnemyState(slot, 5);
  }
}

static void SendTheCompanion(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    StopVoiceGroup(40);
    MirrorVoice(slot, 28);
    e.HistoryX[0] = 1;
  }
  if (t == 10) e.LingerCounter = 2;
  if (t == 11) e.LingerCounter = 1;
  e.StateTimer++;
  if (e.StateTimer >= 20) SetEnemyState(slot, 1);
}

// The walk of states 5 and 701: the stop, the jump, the landing and the
// shot rhythm. 1 when it ended the state (in `endState`).
static int WalkJumpAndLand(int slot, int endState) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.HistoryIndex == 0 && (e.SpeedX == 0 || (t % 10 == 0 && GetRandom(100) < 10))) {
    e.SpeedX = 0;
    SetEnemyState(slot, endState);
    return 1;
  }
  if (e.Airborne == 0) {
    if (e.HistoryIndex == 0 && PlayerFeet() < e.Y + e.BoxBottom && FeetBelowHeadLine(e)) {
      e.HistoryIndex = 1;
      SetEnemyPose(slot, 3, 0);
      e.SpeedY = -12;
      e.Airborne = 1;
      if (GetRandom(100) < 20) {
        int n = GetRandom(3);
        MirrorVoice(slot, 15 + n, 1.0f, 40);
      }
    } else if (e.HistoryIndex == 1) {
      e.SpeedX = 0;
      e.HistoryIndex = 0;
      SetEnemyPose(slot, 1, 0);
      SetEnemyState(slot, endState);
      return 1;
    } else {
      WalkPose(slot);
      if (e.SubCounter < 45) {
        e.SubCounter++;
        if (e.SubCounter % 15 == 0) e.HistoryX[0] = 1;
      }
    }
  } else if (e.SpeedY > -10 && e.SubCounter < 45) {
    if (e.SubCounter % 15 == 0 && GetRandom(100) < 80) e.HistoryX[0] = 1;
    e.SubCounter++;
  }
  return 0;
}

static void StartCharge(int slot, int param) {
  EnemySlot &e = EnemyTable[slot];
  e.HistoryY[0] = 1;
  e.LingerFrames = 1;
  SpawnEffect(504, 1, 0, 0, param);
}

static int ChargedShotVoice() {
  int r = GetRandom(100);
  if (r < 38) return 0;
  if (r < 76) return 1;
  if (r < 86) return 2;
  if (r < 96) return 3;
  return 4;
}

static void FireBuster(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.HistoryY[0] <= 0) {
    PlaySoundAtEnemy(&SoundShot, slot, -1.0f, -1);
    FireEnemyShot(slot, 2600, 24, 70);
    return;
  }
  if (e.HistoryY[0] >= 81 && GetRandom(100) < 50) {
    PlaySoundEffect(&SoundChargeShot, -1.0f, -1);
    FireEnemyShot(slot, 2602, 0, 0);
    e.HistoryY[0] = -100;
    e.LingerFrames = 2;
    StopVoiceGroup(40);
    MirrorVoice(slot, 10 + ChargedShotVoice());
    return;
  }
  e.HistoryX[0] = 0;
}

static void WalkAndShoot(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    SetEnemySpeedX(slot, 3);
    e.SubCounter = 0;
    if (e.HistoryY[0] == 0 && GetRandom(100) < 30) StartCharge(slot, slot);
  }
  if (WalkJumpAndLand(slot, 1)) return;
  e.StateTimer++;
  if (e.HistoryX[0] == 1) FireBuster(slot);
}

// States 7 and 702: weapon 1 fires its crystal on every frame of 702.
static void Slide(int slot, int endState) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.HistoryX[0] = 0;
    SetEnemySpeedX(slot, 6);
    SetEnemyPose(slot, 3, 2);
  }
  if (endState == 22 && e.HistoryX[2] == 1) {
    FireEnemyShot(slot, 2604, 0, 0);
    e.HistoryX[3]++;
  }
  if (t % 2 == 0) SpawnEffect(10, 1, e.X + e.Width / 2, e.Y + 90, e.Facing);
  e.StateTimer++;
  if (e.StateTimer >= 21 || e.SpeedX == 0) {
    SetEnemyState(slot, endState);
    SetEnemyPose(slot, 0, 0);
    e.SpeedX = 0;
  }
}

static void Victory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne != 0) return;
  e.SpeedX = 0;
  SetEnemyPose(slot, 0, e.StateTimer >= 99 ? 1 : 0);
  e.StateTimer++;
}

// ---- the first defeat and the refill ------------------------------------------------------

static void StartFirstDefeat(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.SpeedX = 0;
  if (e.SpeedY < 0) e.SpeedY = 0;
  e.HistoryY[1] = 1;
  e.LingerCounter = 9;
  SetEnemyState(slot, 21);
  e.HistoryY[0] = 0;
  e.LingerFrames = 2;
}

static void Kneel(int slot) {  // state 21
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 5, 2);
  if (e.Airborne != 0) return;
  e.SpeedX = 0;
  e.DeathMode = 0;
  e.NoContactDamage = 1;
  SetEnemyReactions(slot, 1);
  SetEnemyState(slot, 23);
  SpawnChildEnemy(slot, 12620, 52, 60, 4);
}

static void Refill(int slot) {  // state 700
  EnemySlot &e = EnemyTable[slot];
  if (e.HitPoints < 28) {
    if (e.StateTimer % 3 == 0) {
      PlaySoundEffect(&SoundLife, -1.0f, -1);
      e.HitPoints++;
    }
    e.StateTimer++;
    return;
  }
  SetEnemyState(slot, 22);
  e.NoContactDamage = 0;
  SetEnemyReactions(slot, 3);
  SetEnemyPose(slot, 0, 0);
}

// ---- the second phase ----------------------------------------------------------------------

static void ChooseWeapon(int slot, int weapon) {
  EnemySlot &e = EnemyTable[slot];
  if (e.HistoryX[2] == weapon) return;
  e.HistoryX[2] = (int16_t)weapon;
  e.HistoryX[1] = 1;
}

static void Choose(int slot) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  e.HistoryX[3] = 0;
  Stand(slot);
  FacePlayer(slot);
  int dx = GetPlayerDistanceX(slot);
  if (dx < 50 && RoomTowards(e, e.Facing, 80, 560)) {
    SetEnemyState(slot, 702);
    return;
  }
  if (FeetBelowHeadLine(e)) {
    ChooseWeapon(slot, 1);
    SetEnemyState(slot, 701);
  } else if (dx > 79) {
    ChooseWeapon(slot, 3);
    SetEnemyState(slot, 701);
  } else {
    ChooseWeapon(slot, 2);
    SetEnemyState(slot, 28);
  }
}

static void Pillar(int slot) {  // state 28
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) StartCharge(slot, slot + 1000);
  if (e.HistoryY[0] > 100) {
    PlaySoundAtEnemy(&SoundKlage, slot, -1.0f, -1);
    FireEnemyShot(slot, 2603, 48, 0);
    e.HistoryY[0] = -100;
    e.LingerFrames = 2;
    StopVoiceGroup(40);
    MirrorVoice(slot, 20);
  }
  e.StateTimer++;
  if (e.StateTimer >= 200) SetEnemyState(slot, 22);
}

static void FireAimedShot(int slot) {
  EnemySlot &e = EnemyTable[slot];
  PlaySoundEffect(&SoundLustatem, -1.0f, -1);
  FireEnemyShot(slot, 2606, 0, 0);
  e.HistoryY[2] = 12;
  if (GetRandom(100) < 20) MirrorVoice(slot, 21, 1.0f, 40);
  bool level = GetRandom(100) > 69;
  if (e.Facing == 1) e.HistoryX[4] = level ? 1 : 8;
  else e.HistoryX[4] = level ? 5 : 6;
}

static void WalkWithWeapon(int slot) {  // state 701
  EnemySlot &e = EnemyTable[slot];
  if (e.HistoryY[2] > 0) {
    e.HistoryY[2]--;
    SetEnemyPose(slot, 5, 1);
    e.SpeedX = 0;
    if (e.HistoryY[2] == 0) {
      SetEnemySpeedX(slot, 3);
      if (GetRandom(100) < 30) SetEnemyState(slot, 702);
    }
    return;
  }
  bool walks = true;
  if (e.StateTimer == 0) {
    SetEnemySpeedX(slot, 3);
    e.SubCounter = 0;
    if (GetRandom(100) < 40) {
      SetEnemyState(slot, 702);
      walks = false;
    }
  }
  if (walks && !WalkJumpAndLand(slot, 22)) {
    e.StateTimer++;
    if (e.HistoryX[2] == 3 && e.HistoryX[0] == 1) FireAimedShot(slot);
  }
  // Weapon 1's crystal goes out on every frame, the last one included.
  if (e.HistoryX[2] == 1) {
    FireEnemyShot(slot, 2604, 0, 0);
    e.HistoryX[3]++;
  }
}

// ---- every frame ---------------------------------------------------------------------------

static void RunMirrorState(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 36: WaitForTheStandingPlayer(slot); return;
    case 6: LiftTheVeil(slot); return;
    case 3: WalkInBehindTheBars(slot); return;
    case 400: IntroPose(slot); return;
    case 800: case 801: case 802: RushEntrance(slot); return;
    case 1: Decide(slot); return;
    case 4: SendTheCompanion(slot); return;
    case 5: WalkAndShoot(slot); return;
    case 7: Slide(slot, 1); return;
    case 8: Victory(slot); return;
    case 21: Kneel(slot); return;
    case 23:
      e.StateTimer++;
      if (e.StateTimer >= 100) SetEnemyState(slot, 700);
      return;
    case 700: Refill(slot); return;
    case 22: Choose(slot); return;
    case 28: Pillar(slot); return;
    case 701: WalkWithWeapon(slot); return;
    case 702: Slide(slot, 22); return;
    case 411:
      // Handed back by the defeat in story mode: the talk waits for the landing.
      if (e.Airborne == 0) {
        GamePhase = 99;
        e.DeathMode = 0;
      }
      return;
    default: return;
  }
}

static void ChangeWeaponPicture(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SpawnEffect(505, 1, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2, 10 * slot + e.Facing);
  e.HistoryX[1] = 0;
  RebuildPicture(MirrorPictureOfWeapon(e.HistoryX[2]));
}

static void ShootingPose(EnemySlot &e) {
  if (e.HistoryX[0] <= 0) return;
  e.HistoryX[0]++;
  if (e.HistoryX[0] > 18) {
    e.HistoryX[0] = 0;
    return;
  }
  if (e.Pose == 0) {
    e.Pose = 5;
    e.Frame = 1;
  } else if (e.Pose == 1) {
    e.Pose = 2;
  } else if (e.Pose == 3 && e.Frame == 0) {
    e.Frame = 1;
  }
}

static int CrouchOffset(const EnemySlot &e) {
  if (e.Pose == 3 && (e.Frame == 0 || e.Frame == 1)) return 4;
  if (e.Pose == 4) return 4;
  if (e.Pose == 5 && e.Frame != 1) return 4;
  return 0;
}

static int UpdateMirrorBossSlot(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    if (CharacterMode != 1) {
      e.FreeFlag = 2;
      return -1;
    }
    SetUpMirrorBoss(slot);
    return 0;
  }
  if (e.HistoryY[1] == 0 && e.HitPoints <= 1) StartFirstDefeat(slot);
  CheckBossFightStatus(slot);
  RunMirrorState(slot);
  if (e.HistoryY[0] != 0) e.HistoryY[0]++;
  if (e.HistoryX[1] != 0) ChangeWeaponPicture(slot);
  ShootingPose(e);
  e.DrawOffsetY = CrouchOffset(e);
  return 0;
}

int UpdateMirrorBoss(int slot, int type, int, int) {
  if (!Valid(slot)) return 0;
  switch (type) {
    case 12600: return UpdateMirrorBossSlot(slot);
    case 12610: return UpdateMirrorCompanion(slot);
    case 12620: return UpdateMirrorPickUp(slot);
    default: return 0;
  }
}

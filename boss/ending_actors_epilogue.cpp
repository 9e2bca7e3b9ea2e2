// The epilogue's actors: the director 13000, the dragon 13010, the rising
// text lines 13020-13024, 13030 and 13031, and the two companions waiting
// at the cliff (13051, 13055).
#include "boss/ending_actors.h"
#include "boss/event_actors.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/ambience.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// P is a reference to PlayerRecord; the rider is the player record, posed and moved by the
// director and the dragon.
static PlayerRecordData &P = PlayerRecord;

float EpilogueSkyPhase = 1.0f;
float EpilogueCloudAlpha = 1.0f;

// The director's LingerCounter acts as the dragon's order: 0 none, then 2, 5 and 22 from state 14;
// -1 when the director is gone.
static int OrderOfDirector(int slot) {
  int d = EndingParent(slot);
  return d < 0 ? -1 : EnemyTable[d].LingerCounter;
}

// ---- the director 13000 --------------------------------------------------------------------

static void PoseRider(int t) {
  // (frame, AnimFrame) pairs for state 9: frames 1 and 0 alternate at 20, 70, 100, 120, 170 and
  // 180; pose 0 comes at 20.
  static const int Frames[6][2] = {{20, 1}, {70, 0}, {100, 1}, {120, 0}, {170, 1}, {180, 0}};
  if (t == 20) P.Pose = 0;
  for (const auto &f : Frames) {
    if (f[0] == t) P.AnimFrame = f[1];
  }
}

// Ceiling for EpilogueSkyPhase by frame of state 13. From 1 at t 300, rising 0.002 a frame, the
// phase is about 1.6 at t 600, reaches 3 near t 1300, holds until 2100 and reaches 4 near t 2600.
static float SkyCap(int t) {
  if (t <= 600) return 2.0f;
  if (t <= 2100) return 3.0f;
  return 4.0f;
}

// AnimFrame 1 when t % 210 is 201 to 209, nine frames in every 210.
static void Blink(int t) { P.AnimFrame = t % 210 > 200 ? 1 : 0; }

static void StepEpilogueDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      SetupEventActor(slot, {});
      // LingerCounter 0 means no order yet, so the dragon waits in state 31.
      e.Hidden = 1;
      SpawnChildEnemy(slot, 13010, 0, 0, 4);
      P.Pose = 100;
      P.AnimFrame = 0;
      P.Facing = 0;
      e.LingerCounter = 0;
      break;
    case 1:
      // The white flash fades 0.005 a frame; the state ends once it is at or below 0.
      WhiteFlashC -= 0.005;
      if (WhiteFlashC <= 0) SetEnemyState(slot, 9);
      break;
    case 9:
      PoseRider(t);
      if (t > 200) {
        RequestTalk(10100);
        SetEnemyState(slot, 18);
      }
      break;
    case 18:
      if (IsTalkOver()) {
        SetBgmVolume(1);
        ToggleBgm();
        // StageFrameCounter restarts at 1; order 22 later overwrites it with the companions'
        // position.
        StageFrameCounter = 1;
        SetEnemyState(slot, 13);
      }
      break;
    case 13:
      Blink(t);
      SpawnEndingTextLine(slot, t);
      // The sky phase rises only after 300 frames, held under SkyCap; the state ends at t 3001,
      // after the last text line at 3000.
      if (t > 300) {
        EpilogueSkyPhase += 0.002;
        if (EpilogueSkyPhase > SkyCap(t)) EpilogueSkyPhase = SkyCap(t);
      }
      if (t > 3000) SetEnemyState(slot, 14);
      break;
    case 14:
      Blink(t);
      // Orders 2 at t 0, 5 at t 200 and 22 at t 375; state 15 has no case, so the director then
      // idles.
      if (t == 0) e.LingerCounter = 2;
      if (t == 200) e.LingerCounter = 5;
      if (t == 375) {
        e.LingerCounter = 22;
        P.AnimFrame = 0;
        SetEnemyState(slot, 15);
      }
      break;
    default: break;
  }
}

// ---- the dragon 13010 ----------------------------------------------------------------------

static void SetUpDragon(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e2000_2.bmp"), .Width = 320, .Height = 320,
                         .Box = {128, 188, 126, 222}, .NextState = 31});
  e.DrawOffsetX = 32;
  e.DrawOffsetY = -12;
  e.Facing = 0;
  SetEnemySpeedX(slot, 20);
  // Centred: screen x 320 - 160 and y 240 - 160, with screen = X + camera.
  e.X = (int)(320 - 160 - Camera.X);
  e.Y = (int)(240 - 160 - Camera.Y);
  SyncEnemyPos(slot);
  // LingerCounter 31 glues the rider to the dragon's back in Fly; state 18 sets it to 1 when the
  // rider jumps.
  e.LingerCounter = 31;
  AutoScrollSpeedX = 20;
  e.NoPhysics = 1;
  SpawnChildEnemy(slot, 2001, 0, 0, 3);
}

static void StepDragonOrders(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int order = OrderOfDirector(slot);
  // Order 2 raises SpeedX 0.01 a frame but never above -18; order 5 lowers it 0.1 a frame, never
  // below -30, e.g. -25 reaches -30 in 50 frames.
  if (order == 2) {
    e.SpeedX += 0.01;
    if (e.SpeedX > -18) e.SpeedX = -18;
  } else if (order == 5) {
    e.SpeedX -= 0.1;
    if (e.SpeedX < -30) e.SpeedX = -30;
  } else if (order == 22) {
    e.SpeedX = 0;
    // The companions take StageFrameCounter as their X base, so at this moment (screen = X +
    // camera) they stand about 920 and 460 pixels left of the screen, and the braking scroll of
    // state 22 moves them towards the view.
    StageFrameCounter = -(int)Camera.X - 970;
    SpawnChildEnemy(slot, 13051, 0, 0, 3);
    SpawnChildEnemy(slot, 13055, 0, 0, 3);
    SetEnemyState(slot, 22);
  }
}

static void StepDragonStates(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 31:
      // AutoScrollSpeedX takes -SpeedX truncated, e.g. SpeedX -20.5 gives 20.
      if (OrderOfDirector(slot) == 2) {
        SetEnemyState(slot, 2);
        AutoScrollSpeedX = (int)(-e.SpeedX);
      }
      break;
    case 2: StepDragonOrders(slot); break;
    case 22:
      // Alpha falls 0.01 a frame and the scroll follows it truncated, e.g. alpha 0.55 gives 11;
      // after about 100 frames both reach 0.
      EpilogueCloudAlpha -= 0.01;
      AutoScrollSpeedX = (int)(EpilogueCloudAlpha * 20);
      if (EpilogueCloudAlpha <= 0) {
        EpilogueCloudAlpha = 0;
        AutoScrollSpeedX = 0;
        SetEnemyState(slot, 18);
      }
      break;
    case 18:
      // SubCounter is advanced by Fly, so the jump waits past t 20 for a multiple of 24;
      // LingerCounter 1 frees the rider from the dragon's back.
      if (t > 20 && e.SubCounter % 24 == 0) {
        P.SpeedY = -P.JumpSpeed;
        P.Pose = 3;
        P.AnimFrame = 0;
        e.LingerCounter = 1;
        SetEnemyState(slot, 19);
      }
      break;
    case 19:
      // Gravity is added here, the position moves in Fly; at the jump's top PlayerHold is raised,
      // which stops Fly and halts both companions.
      P.SpeedY += P.Gravity;
      if (P.SpeedY > 0) {
        P.PlayerHold += 1;
        P.SpeedY = 0;
        e.SpeedY = 0;
        SetEnemyState(slot, 20);
      }
      break;
    case 20: P.PlayerHold += 1; break;
    default: break;
  }
}

// The flight: the bob, the wings, the rider on its back and the scroll.
static void Fly(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Bob: 0.5 for 20 SubCounter frames, then -0.5 for 20.
  e.SpeedY = (e.SubCounter / 20) % 2 == 0 ? 0.5 : -0.5;
  e.Pose = CalcPingPongFrame(3, 8, e.SubCounter);
  e.SubCounter += 1;
  e.PreciseX += e.SpeedX;
  e.X = (int)e.PreciseX;
  // While glued the rider sits at x + 112 with its feet on the box top, before its own SpeedY is
  // added.
  if (e.LingerCounter == 31) {
    P.X = e.X + 112;
    P.Y = e.Y + e.BoxTop - P.Height + 1;
  }
  P.Y += P.SpeedY;
  e.PreciseY += e.SpeedY;
  e.Y = (int)e.PreciseY;
  Camera.X += AutoScrollSpeedX;
}

static void StepDragon(int slot) {
  if (EnemyTable[slot].State == 0) {
    SetUpDragon(slot);
    return;
  }
  // States run before Fly, so a state that raises PlayerHold stops the flight and the scroll that
  // same frame.
  StepDragonStates(slot);
  if (P.PlayerHold == 0) Fly(slot);
}

// ---- the text lines ------------------------------------------------------------------------

// The strip keeps its centre at one screen x while the view scrolls.
static void CentreTextLine(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Centre 420 for the second character, else 320; redone every frame because the camera scrolls.
  int centre = CharacterMode == 1 ? 420 : 320;
  e.X = (int)(centre - e.Width / 2 - Camera.X);
  SyncEnemyX(slot);
}

static void SetUpTextLine(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  // 13020-13024 draw from SceneBackdrop, 13030 and 13031 from SceneSheet; type % 10 picks the row.
  int *picture = type < 13030 ? &SceneBackdrop : &SceneSheet;
  int width = 0, height = 0;
  EndingPictureSize(*picture, &width, &height);
  SetupEventActor(slot, {.FrameGraphic = picture, .Width = width, .Height = 32, .Box = {0, width, 0, 32}});
  e.DrawLayer = 20;
  SetEnemyPose(slot, type % 10, 0);
  SetEnemyBlend(slot, 1, 1, 0.0f);
  e.Facing = 0;
  e.SpeedX = 0;
  e.SpeedY = -0.5;
  // Starts at screen y 432, or 480 for the second character, rising 0.5 a frame.
  e.Y = (int)((CharacterMode == 1 ? 480 : 432) - Camera.Y);
  SyncEnemyPos(slot);
  CentreTextLine(slot);
  // The second character's lines start opaque in state 22 and skip the fades.
  if (CharacterMode == 1) {
    e.BlendParam = 1.0f;
    e.State = 22;
  }
}

static int StepTextLine(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 0) CentreTextLine(slot);
  switch (e.State) {
    case 0: SetUpTextLine(slot, type); break;
    case 1:
      // Fade in over 100 frames, hold with NoPhysics set until CountStateFrames(100), fade out
      // 0.01 a frame, removed once below 0.
      e.BlendParam += 0.01;
      if (e.BlendParam >= 1.0f) {
        e.BlendParam = 1.0f;
        e.NoPhysics = 1;
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      if (CountStateFrames(slot, 100)) {
        e.NoPhysics = 0;
        SetEnemyState(slot, 9);
      }
      break;
    case 9:
      e.BlendParam -= 0.01;
      if (e.BlendParam < 0) MarkEnemyForRemoval(slot);
      break;
    case 22:
      // Removed once its bottom edge is above the top of the screen.
      if (e.Y + e.Height + Camera.Y < 0) MarkEnemyForRemoval(slot);
      break;
    default: break;
  }
  return 0;
}

// ---- the companions at the cliff -----------------------------------------------------------

static void StepDragonCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e10500.bmp"), .Width = 96, .Height = 96,
                           .Box = {32, 64, 49, 95}, .NextState = 31});
    e.Facing = 1;
    e.X = StageFrameCounter + 50;
    e.Y = (int)(216 - 95 - Camera.Y);
    SyncEnemyPos(slot);
    SetEnemyPose(slot, 2, 0);
    e.SpeedX = 0;
    e.SpeedY = 0.25;
    return;
  }
  if (e.State != 31) return;
  AnimateEnemyPingPong(slot, 3, 4, 0);
  // When PlayerHold turns nonzero it stops in state 1, which has no case.
  if (P.PlayerHold != 0) {
    e.NoPhysics = 1;
    SetEnemyState(slot, 1);
  }
}

static void ShowFlame(int slot, int *picture, int blend) {
  EnemySlot &e = EnemyTable[slot];
  e.FrameGraphic = picture;
  e.BlendMode = blend;
}

static void StepFlameCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = &GfxWeapon11, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32},
                           .NextState = 4});
    SetEnemyBlend(slot, 1, 2, 1.0f);
    e.SpriteUnmirrored = 1;
    e.X = StageFrameCounter + 510;
    e.Y = (int)(145 - Camera.Y);
    SyncEnemyPos(slot);
    e.SpeedX = 0;
    return;
  }
  if (e.State != 4) return;
  if (GetRandom(100) < 15) SpawnEffect(401, 1, e.X + e.Width / 2, e.Y + e.Height / 2, 0);
  if (P.PlayerHold == 0) {
    // A bob of 0.125 that flips every 30 frames; the flame alternates GfxWeapon11 with blend 2 and
    // GfxWeapon11_2 with blend 1 every DrawInterval frames.
    e.SpeedY = (t / 30) % 2 == 0 ? 0.125 : -0.125;
    if (t % (2 * DrawInterval) < DrawInterval) ShowFlame(slot, &GfxWeapon11, 2);
    else ShowFlame(slot, &GfxWeapon11_2, 1);
  } else {
    e.NoPhysics = 1;
    ShowFlame(slot, &GfxWeapon11, 2);
    SetEnemyState(slot, 1);
  }
}

// Always returns 0; other types do nothing.
int UpdateEpilogueActors(int slot, int type) {
  if (type == 13000) StepEpilogueDirector(slot);
  else if (type == 13010) StepDragon(slot);
  else if ((type >= 13020 && type <= 13024) || type == 13030 || type == 13031) StepTextLine(slot, type);
  else if (type == 13051) StepFlameCompanion(slot);
  else if (type == 13055) StepDragonCompanion(slot);
  return 0;
}

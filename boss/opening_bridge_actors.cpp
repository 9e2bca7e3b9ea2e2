// The actors of the opening on the bridge: the director 16000, the player
// puppets 16010 and 17010, the castle entrance, the far dragon, the dragon,
// the lady and the pendant.
#include <cmath>

#include "boss/event_actors.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/character_mode.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// P is a short name for the single player record; the puppets and the director move and pose the
// player directly through it rather than through the player's own controls.
static PlayerRecordData &P = PlayerRecord;

// ---- shared with the room opening --------------------------------------------------

int ScreenToWorldX(double x) { return (int)(x - Camera.X); }
// Screen and world coordinates differ by the camera, since an actor's screen x is its X plus
// Camera.X (see the far dragon's exit test), so world = screen − camera, truncated to int; for
// example, with Camera.X = −100, screen x 640 becomes world 740.
int ScreenToWorldY(double y) { return (int)(y - Camera.Y); }

// Sets the position and then calls SyncEnemyPos, so that whatever the library keeps alongside X
// and Y matches the new place before the next frame.
void PlaceActor(int slot, int x, int y) {
  EnemySlot &e = EnemyTable[slot];
  e.X = x;
  e.Y = y;
  SyncEnemyPos(slot);
}

// Lowers the black overlay by step and clamps it at 0; with step 0.004, starting from 1, the
// picture is fully clear after 250 calls.
void FadeOverlayIn(double step) {
  FadeOverlayAlpha -= step;
  if (FadeOverlayAlpha < 0) FadeOverlayAlpha = 0;
}

// The companion of weapon 11 that walks with the player in the opening. With
// no free player-shot slot it stays away.
static void TakeCompanionShot(int owner) {
  // Claims the first slot whose FreeFlag is 1, makes it kind 14 owned by `owner`, and stops; later
  // slots are never touched.
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Kind = 14;
    s.Owner = owner;
    s.Timer = 0;
    s.Phase = 0;
    ResetPlayerShot(i);
    return;
  }
}

// ---- the player puppets --------------------------------------------------------------

static double PlayerCentreX() { return P.X + P.Width / 2; }

// Driven by the state timer t: a burst effect at the body's centre on frame 0, pose change on 8,
// frame steps on 12 and 16, then an upward speed of −16 that the puppet's movement step adds to
// P.Y each frame.
static void StartWarpOut(int slot, int t, int pose) {
  if (t == 0) SpawnEffect(7, 1, (int)PlayerCentreX(), (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2, 0);
  if (t == 8) P.Pose = pose, P.AnimFrame = 2;
  if (t == 12) P.AnimFrame = 1;
  if (t == 16) {
    P.AnimFrame = 0;
    PlaySoundAtEnemy(&SoundClearWarp, slot, -1.0f, -1);
    P.SpeedY = -16;
  }
}

// Resets SlideTimer so the dust trail in state 10 starts on an even count, then fires the three
// dash shots (kinds 197, 196, 195) from the player's corner.
static void StartDash(int slot) {
  P.SlideTimer = 0;
  PlaySoundEffect(&SoundDash, -1.0f, -1);
  SpawnPlayerDust();
  CreatePlayerShot(slot, 197, (int)P.X, (int)P.Y, P.Facing, 5);
  CreatePlayerShot(slot, 196, (int)P.X, (int)P.Y, P.Facing, 5);
  CreatePlayerShot(slot, 195, (int)P.X, (int)P.Y, P.Facing, 5);
}

static void PoseStill(int pose, int frame) {
  P.Pose = pose;
  P.AnimFrame = frame;
  P.SpeedX = 0;
}

// 16010 and 17010: the player follows the director's PuzzlePhase order.
int UpdatePlayerPuppet(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEventActor(slot, {});
    return 0;
  }
  bool room = type == 17010;
  int t = e.StateTimer;
  // s maps Facing to a direction: Facing 1 gives +1, Facing 0 gives −1; state 9 pushes the player
  // back with −s.
  int s = 2 * P.Facing - 1;
  switch (e.State) {
    case 1: PoseStill(0, 0); break;
    case 2:
      if (room) PoseStill(4, 1);
      break;
    case 5:
      P.SpeedX = s;
      P.Pose = 1;
      P.AnimFrame = CalcPingPongFrame(3, 12, t);
      break;
    case 9:
      if (t == 0) {
        if (room) PlaySoundAtEnemy(&SoundDamage, -1, -1.0f, -1);  // at the player
        SpawnPlayerPuff();
      }
      // In the room the blink counter keeps rising for as long as state 9 lasts.
      if (room) P.BlinkCounter += 1;
      P.Pose = room ? 6 : 5;
      P.AnimFrame = 2;
      P.SpeedX = -s;
      break;
    case 10:
      if (!room) break;
      P.SpeedX = s * P.MoveSpeed;  // the second character's dash speed
      P.Pose = 3;
      P.AnimFrame = 0;
      P.Dashing = 1;
      if (t == 0) StartDash(slot);
      // SlideTimer starts at 0 from StartDash, so the trail effect appears on every other frame of
      // the dash: 0, 2, 4 and so on.
      if (P.SlideTimer % 2 == 0) SpawnEffect(10, 1, (int)PlayerCentreX(), (int)P.Y + 90, P.Facing);
      P.SlideTimer += 1;
      break;
    case 11: StartWarpOut(slot, t, room ? 7 : 6); break;
    case 22:
      if (!room) break;
      PoseStill(100, 0);
      P.Dashing = 0;
      break;
    case 31:
      P.SpeedX = 3 * s;
      P.Pose = 1;
      P.AnimFrame = CalcPingPongFrame(3, 8, t);
      break;
    default: break;
  }
  P.X += P.SpeedX;
  P.Y += P.SpeedY;
  return 0;
}

// ---- director 16000 --------------------------------------------------------------------

static int DragonOf(const EnemySlot &director) {
  // The director's Parent holds the dragon's slot once state 310 spawns it; until then it is −1,
  // and any out-of-range value also reads as no dragon.
  int d = director.Parent;
  return d >= 0 && d < EnemyTableSize ? d : -1;
}

// LingerCounter 5 is what StepDragon writes when the dragon's bottom first reaches the screen's
// lower edge.
static bool DragonLanded(const EnemySlot &director) {
  int d = DragonOf(director);
  return d >= 0 && EnemyTable[d].LingerCounter == 5;
}

// Lets a scene step go on either when the talk has ended or when the talk raised the given flag
// early.
static bool OverOrFlag(int flag) { return IsTalkOver() || TalkFlags[flag] == 1; }

// The player stands with feet at y 321 and x 800; Parent is set to −1 so DragonOf reports no
// dragon before state 310.
static void SetUpBridgeDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {});
  P.X = 800;
  P.Y = 321 - P.Height;
  SpawnChildEnemy(slot, 16010, 0, 0, 4);
  TakeCompanionShot(slot);
  e.LingerCounter = 5;
  e.Parent = -1;
}

// Into the room: the view jumps to the player, the room's chips replace the
// bridge's and the lady appears.
static void EnterRoom(int slot) {
  EnemySlot &e = EnemyTable[slot];
  FadeOverlayAlpha = 1.0f;
  Camera.X = -(P.Width + P.X);
  BackgroundOriginX = (int)Camera.X;
  LoadGraphic("data/graphic/op/room_chip.bmp", &OpeningChipPicture);
  P.Y = 401 - P.Height - Camera.Y;
  for (BackgroundLayerRecord &layer : BackgroundLayer) layer.Picture = 0;
  e.LingerCounter = 31;
  SpawnChildEnemy(slot, 16050, 0, 0, 3);
  SetEnemyState(slot, 22);
}

void PlayBurn(int shake) {
  PlaySoundEffect(&SoundBurn, -1.0f, -1);
  ShakeTimer = shake;
}

// The bridge: the walk, the first talk and the run into the castle.
static void StepBridgeDirectorOutside(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 1:
      // State 1 clears the overlay while scrolling 3 pixels a frame until the player's centre is
      // left of screen x 320.
      FadeOverlayIn(0.004);
      AutoScrollSpeedX = 3;
      if (PlayerCentreOnScreen() < 320) {
        AutoScrollSpeedX = 1;
        RequestTalk(10011);
        SetBgmVolume(1);
        ToggleBgm();
        SpawnChildEnemy(slot, 16030, 0, 0, 4);
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      // Camera.X − AutoScrollSpeedX is the camera after this frame's scroll; the entrances are
      // spawned only when that lands on a multiple of 32, for example −63 − 1 = −64.
      if (t >= 200 && IsTalkOver() && (int)(Camera.X - AutoScrollSpeedX) % 32 == 0) {
        SpawnChildEnemy(slot, 16020, 0, 0, 4);
        SpawnChildEnemy(slot, 16021, 0, 0, 4);
        AutoScrollSpeedX = 2;
        SetEnemyState(slot, 5);
      }
      break;
    case 5:
      if (t == 100) e.LingerCounter = 31;
      if (t == 320) AutoScrollSpeedX = 0;
      // The walk into the castle ends only after scrolling has stopped at t 320 and the player's
      // centre is past screen x 544; state 36 then raises the overlay by 0.01 a frame, taking 100
      // frames from 0.
      if (AutoScrollSpeedX == 0 && PlayerCentreOnScreen() > 544) SetEnemyState(slot, 36);
      break;
    case 36:
      FadeOverlayAlpha += 0.01;
      if (FadeOverlayAlpha >= 1.0f) EnterRoom(slot);
      break;
    default: break;
  }
}

// The room, up to the dragon's arrival.
static void StepBridgeDirectorRoom(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 22:
      FadeOverlayAlpha -= 0.01;
      if (FadeOverlayAlpha <= 0) {
        FadeOverlayAlpha = 0;
        SetEnemyState(slot, 28);
      }
      break;
    case 28:
      if (PlayerCentreOnScreen() > 220) {
        e.LingerCounter = 1;
        RequestTalk(10012);
        SetEnemyState(slot, 31);
      }
      break;
    case 31:
      if (t >= 30 && OverOrFlag(0)) {
        // SubCounter 2 is the signal the lady reads to turn to face 0.
        e.SubCounter = 2;
        SetEnemyState(slot, 4);
      }
      break;
    case 4:
      if (t >= 100 && IsTalkOver()) {
        FadeOutSound(-1, 0.02f);
        SetEnemyState(slot, 310);
      }
      break;
    case 310:
      if (t == 0) PlayBurn(60);
      if (t > 100) {
        // The dragon's slot is kept in Parent, which DragonOf and DragonLanded read from then on.
        e.Parent = SpawnChildEnemy(slot, 16040, 0, 0, 4);
        SetEnemyState(slot, 6);
      }
      break;
    case 6:
      if (t == 60) e.LingerCounter = 9;
      if (t == 80) e.LingerCounter = 1;
      if (t == 100) {
        PlayBgm(53, -1, -1.0f);
        RequestTalk(10013);
        SetEnemyState(slot, 7);
      }
      break;
    default: break;
  }
}

// The dragon has come: the pendant, the lady's farewell and the warp out.
static void StepBridgeDirectorEnd(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 7:
      if (t == 30) e.LingerCounter = 31;
      if (t == 45) e.LingerCounter = 1;
      // Waits for the talk, the dragon's landing and at least 150 frames; LingerFrames 9 is what
      // tells the hovering dragon to drop the pendant and fly off.
      if (t >= 150 && OverOrFlag(2) && DragonLanded(e)) {
        e.LingerFrames = 9;
        SetEnemyState(slot, 18);
      }
      break;
    case 18:
      if (t == 50) P.Facing = 0, e.LingerCounter = 31;
      if (t == 60) e.LingerCounter = 1;
      if (t >= 100) {
        TalkFlags[51] = 1;
        if (OverOrFlag(3)) {
          e.SubCounter = 9;
          SetEnemyState(slot, 19);
          e.StateTimer = 1;  // this frame is state 19's first
        }
      }
      break;
    case 19:
      if (t >= 100 && OverOrFlag(4)) SetEnemyState(slot, 20);
      break;
    case 20:
      if (t == 0) e.LingerCounter = 31;
      if (t == 20) e.LingerCounter = 1;
      if (t == 50) {
        P.Facing = 1;
        SetEnemyState(slot, 13);
      }
      break;
    case 13:
      if (t == 0) e.LingerCounter = 31;
      // The comma joins both writes under t == 34.
      if (t == 34) e.LingerCounter = 1, TalkFlags[52] = 1;
      if (t >= 100 && OverOrFlag(5)) SetEnemyState(slot, 14);
      break;
    case 14:
      if (t == 0) PlayBurn(30);
      if (t == 50) PlayBurn(60), TalkFlags[53] = 1;
      if (t >= 150) {
        TalkFlags[54] = 1;
        // State 11 is not handled here; from the next frame UpdateBridgeDirector passes it to
        // StepDirectorWarpOut.
        if (IsTalkOver()) SetEnemyState(slot, 11);
      }
      break;
    default: break;
  }
}

// States 11 and 305, shared by both directors.
void StepDirectorWarpOut(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 11) {
    FadeOutSound(-1, 0.02f);
    e.LingerCounter = 11;
    SetEnemyState(slot, 305);
  } else if (e.State == 305 && e.StateTimer == 100) {
    SetScene(4);
  }
}

static int UpdateBridgeDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.State == 0) {
    SetUpBridgeDirector(slot);
  } else if (e.State == 11 || e.State == 305) {
    StepDirectorWarpOut(slot);
  } else {
    StepBridgeDirectorOutside(slot, t);
    StepBridgeDirectorRoom(slot, t);
    StepBridgeDirectorEnd(slot, t);
  }
  // The camera scrolls on every frame and in every state, so a non-zero AutoScrollSpeedX keeps
  // moving the view until a state sets it to 0.
  Camera.X -= AutoScrollSpeedX;
  return 0;
}

// ---- props and figures -------------------------------------------------------------------

int RemoveActor(int slot) {
  MarkEnemyForRemoval(slot);
  return -1;
}

// Type 16021 is the front half, drawn on layer 17 over the player; 16020 is drawn on layer 10.
// Both are 640 wide and start at screen x 640, just off the right edge, and leave once the
// director reaches state 22.
static int UpdateEntrance(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    bool front = type == 16021;
    int *picture = StagePicture(front ? "op/entrance_2.bmp" : "op/entrance_1.bmp");
    SetupEventActor(slot, {.FrameGraphic = picture, .Width = 640, .Height = 480});
    e.DrawLayer = front ? 17 : 10;
    PlaceActor(slot, ScreenToWorldX(640), ScreenToWorldY(0));
    return 0;
  }
  int director = ActorParent(slot);
  if (director >= 0 && EnemyTable[director].State == 22) return RemoveActor(slot);
  return 0;
}

// Enters from screen x −24 moving right at 3, bobbing ±0.1 with a sign change every 20 frames, and
// removes itself once its screen x passes 640.
static int UpdateFarDragon(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e2000_2.bmp"), .Width = 24, .Height = 24});
    SetEnemyBlendStretch(slot, 2, 1, 1, 320, 320);
    e.Facing = 1;
    e.DrawLayer = 9;
    PlaceActor(slot, ScreenToWorldX(-24), ScreenToWorldY(30));
    SetEnemySpeedX(slot, 3);
    return 0;
  }
  e.SpeedY = (e.StateTimer / 20) % 2 == 0 ? 0.1 : -0.1;
  e.Pose = CalcPingPongFrame(3, 8, e.StateTimer);  // the wings beat down the sheet's rows
  if (e.X + Camera.X > 640) return RemoveActor(slot);
  return 0;
}

// Starts a full height above the screen at screen x 392, drifting left at 1.5.
static void SetUpDragon(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e2000_2.bmp"), .Width = 320, .Height = 320,
                         .Box = {128, 188, 126, 222}, .NextState = 10});
  e.Facing = 0;
  PlaceActor(slot, ScreenToWorldX(552 - 160), ScreenToWorldY(-320));
  e.SpeedX = -1.5;
}

// bottom is the dragon's lower edge on screen. It falls with 0.5 gravity capped at 10 until bottom
// reaches 481, announces the landing with LingerCounter 5, rises at 6 until bottom is above 380,
// then hovers until the director sends it away; it is removed once fully above the screen.
static int StepDragon(int slot) {
  EnemySlot &e = EnemyTable[slot];
  double bottom = e.Y + e.Height + Camera.Y;
  switch (e.State) {
    case 10:
      e.SpeedY += 0.5;
      if (e.SpeedY > 10) e.SpeedY = 10;
      if (bottom >= 481) {
        e.SpeedY = 0;
        e.LingerCounter = 5;
        PlayVoice(&OpeningDragonVoice, -1.0f, -1);
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      e.SpeedY = -6;
      if (bottom < 380) {
        e.SpeedX = 0;
        SetEnemyState(slot, 1);
      }
      break;
    case 1: {
      e.SpeedY = (e.StateTimer / 20) % 2 == 0 ? 1 : -1;
      int director = ActorParent(slot);
      if (director >= 0 && EnemyTable[director].LingerFrames == 9) {
        // The pendant is spawned at offset (102, 188) from the dragon's corner.
        SpawnChildEnemy(slot, 16051, 102, 188, 3);
        SetEnemyState(slot, 9);
      }
      break;
    }
    case 9:
      SetEnemySpeedX(slot, 6);
      e.SpeedY -= 0.2;
      if (bottom < 0) return RemoveActor(slot);
      break;
    default: break;
  }
  return 0;
}

static int UpdateDragon(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetUpDragon(slot);
  } else if (StepDragon(slot) == -1) {
    return -1;
  }
  // The effect is spawned every frame except while hovering, where only every fifth count produces
  // it; the wing sound plays once per 32 counts.
  if (e.State != 1 || e.SubCounter % 5 == 0) SpawnEffect(403, 1, e.X + 51, e.Y + 95, 0);
  if (e.SubCounter % 32 == 8) PlaySoundAtEnemy(StageSound("wing.wav"), slot, -1.0f, -1);
  e.Pose = CalcPingPongFrame(3, 8, e.SubCounter);
  e.SubCounter++;
  return 0;
}

// shakeX and shakeY come from the dispatcher and are only applied while standing. The blink frame
// shows for counts 241 to 249 of every 250.
static int UpdateBridgeLady(int slot, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e12000_event.bmp"), .Width = 96, .Height = 96,
                           .Box = {32, 64, 49, 95}});
    SetEnemyEffectOffset(slot, 16, 32);
    e.Facing = 1;
    e.DrawLayer = 16;
    PlaceActor(slot, ScreenToWorldX(420 - 48), ScreenToWorldY(401 - 96));
    return 0;
  }
  int director = ActorParent(slot);
  int dragon = director >= 0 ? DragonOf(EnemyTable[director]) : -1;
  if (e.State == 1) {
    e.Frame = e.StateTimer % 250 > 240 ? 1 : 0;
    e.DrawOffsetX = shakeX;
    e.DrawOffsetY = shakeY;
    if (director >= 0 && EnemyTable[director].SubCounter == 2) e.Facing = 0;
    if (dragon >= 0 && EnemyTable[dragon].LingerCounter == 5) SetEnemyState(slot, 5);
  } else if (e.State == 5) {
    SetEnemyPose(slot, 0, 2);
    // The lady rides the dragon's slot, freed or not (its last position).
    if (dragon >= 0) PlaceActor(slot, EnemyTable[dragon].X + 70, EnemyTable[dragon].Y + 156);
  }
  return 0;
}

// ---- the pendant -----------------------------------------------------------------------
// LingerFrames counts its landings; LingerCounter is 1 on the frame after a
// landing (the speeds restart); SubCounter is its own frame count.

static void SpinPendant(EnemySlot &e) {
  // Spins forward by 1 per frame before the first landing and slowly backward after it; the wrap
  // keeps Angle between 0 and 2π.
  if (e.LingerFrames == 0) e.Angle += 1;
  else e.Angle -= 0.2;
  if (e.Angle > 2 * M_PI) e.Angle -= 2 * M_PI;
  else if (e.Angle < 0) e.Angle += 2 * M_PI;
}

static void BouncePendant(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SpinPendant(e);
  if (e.LingerCounter == 1) {
    e.LingerCounter = 0;
    // Each relaunch is scaled by 0.75 to the power of the landings so far: the fifth gives SpeedY
    // −5·0.237 = −1.19 and bounces again, while the sixth gives −0.89, which is above −1, so the
    // pendant rests and waits in state 9.
    double k = std::pow(0.75, e.LingerFrames);
    e.SpeedX = -1 * k;
    e.SpeedY = -5 * k;
    if (e.SpeedY > -1) {
      e.SpeedX = 0;
      e.SpeedY = 0;
      SetEnemyState(slot, 9);
      return;
    }
  } else {
    e.SpeedY += 0.23;
    if (e.SpeedY > 10) e.SpeedY = 10;
  }
  // The test uses the next frame's bottom, so the pendant snaps onto screen y 400 instead of
  // sinking into it; this check also runs on the frame of a relaunch.
  if (e.Y + e.Height + e.SpeedY + Camera.Y > 400) {
    e.Y = ScreenToWorldY(400 - e.Height);  // lands on the line: only its height is set, x keeps its fraction
    SyncEnemyY(slot);
    e.SpeedX = 0;
    e.SpeedY = 0;
    e.LingerFrames++;
    e.LingerCounter = 1;
    PlaySoundEffect(StageSound("pendant.wav"), -1.0f, -1);
  }
}

static int UpdatePendant(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = StagePicture("op/pendant.bmp"), .Width = 16, .Height = 16,
                           .Box = {5, 11, 5, 11}});
    SetEnemyBlend(slot, 3, 1, 1);
    e.DrawLayer = 17;
    e.SpeedX = -1;
    e.SubCounter = 0;
  } else if (e.State == 1) {
    BouncePendant(slot);
  } else if (e.State == 9 && PlayerCentreX() + 16 >= e.X + e.Width / 2) {
    PlaySoundEffect(StageSound("pendant.wav"), -1.0f, -1);
    return RemoveActor(slot);
  }
  // Every 30 counts a random check may spawn a sparkle at a random offset of up to 7 pixels inside
  // its 4-pixel margin.
  if (e.SubCounter % 30 == 0 && GetRandom(100) <= 49) {
    int oy = GetRandom(8);
    int ox = GetRandom(8);
    SpawnEffect(502, 1, e.X + 4 + ox, e.Y + 4 + oy, 0);
  }
  e.SubCounter++;
  return 0;
}

// ---- dispatch ----------------------------------------------------------------------------

int UpdateBridgeOpeningActors(int slot, int type, int shakeX, int shakeY) {
  // Types not listed, 17010 among them, do nothing here and report 0.
  switch (type) {
    case 16000: return UpdateBridgeDirector(slot);
    case 16010: return UpdatePlayerPuppet(slot, type);
    case 16020:
    case 16021: return UpdateEntrance(slot, type);
    case 16030: return UpdateFarDragon(slot);
    case 16040: return UpdateDragon(slot);
    case 16050: return UpdateBridgeLady(slot, shakeX, shakeY);
    case 16051: return UpdatePendant(slot);
    default: return 0;
  }
}

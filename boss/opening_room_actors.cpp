// The actors of the second character's opening, which starts in the
// candle-lit room and ends on the bridge: the director 17000, the knight, the
// watcher and the lady.
#include "boss/event_actors.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/music.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "stage/background_layers.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

// Runs the opening cutscene through one director actor, type 17000. At setup it spawns the lady
// and the watcher, and later the player puppet and the knight, then steps through numbered states
// across the room and the bridge. The director steers the scene only by writing its own
// LingerCounter, LingerFrames and SubCounter fields. Every value written to LingerFrames is a
// state UpdateRoomLady handles, and every value written to SubCounter is one UpdateKnight handles.
// Scrolling is set through AutoScrollSpeedX, which UpdateRoomDirector subtracts from Camera.X each
// frame.
static PlayerRecordData &P = PlayerRecord;

// ---- director 17000 ----------------------------------------------------------------------

// The candle pairs (c, y) of the room, mirrored about its middle.
static const int CandlePairs[9][2] = {{58, 308},  {80, 308},  {106, 308}, {128, 308}, {138, 268},
                                      {160, 268}, {186, 268}, {208, 268}, {282, 215}};
static const int CandleColumns[4] = {180, 287, 396, 504};

// Candles are type 5063 children of the director; y is given in room terms and made
// camera-relative here, and EnterBridge later finds them by that type.
static void SpawnCandle(int director, int x, int y) { SpawnEnemy(director, 5063, x, y - (int)Camera.Y, 0, 5); }

// Each of the nine pairs gives two candles mirrored across the room: c=58 gives x 698 and 1223,
// and every pair sums to 1921; both are then shifted by -1500. Camera.X is left at 1500, so the
// caller must set the camera afterwards.
static void SpawnCandles(int director) {
  Camera.X = 1500;
  for (const int *pair : CandlePairs) {
    SpawnCandle(director, pair[0] + 640 - 1500, pair[1]);
    SpawnCandle(director, 1281 - 1500 - pair[0], pair[1]);
  }
  // The four columns and x 1408 are single candles on row 246, with no mirrored twin.
  for (int c : CandleColumns) SpawnCandle(director, c - 1500, 246);
  SpawnCandle(director, 1408 - 1500, 246);
}

static void SetUpRoomDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {});
  SpawnChildEnemy(slot, 17050, 0, 0, 4);
  SpawnChildEnemy(slot, 17030, 0, 0, 4);
  e.LingerCounter = 1;
  P.Y = 401 - P.Height;
  e.LingerFrames = 2;
  e.Parent = -1;
  BackgroundOriginX = 1500;
  SpawnCandles(slot);
  // At speed -1 the view pans from -350, and state 1 stops it at -200, 150 frames later.
  Camera.X = -350;
  AutoScrollSpeedX = -1;
}

// The room: the lady's talk, her orb, the dash and the knight.
static void StepRoomDirectorRoom(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 1:
      if (Camera.X >= -200) AutoScrollSpeedX = 0;
      // Drops 0.004 a frame, so a full overlay clears in 250 frames; the first talk starts only
      // once it goes below zero.
      FadeOverlayAlpha -= 0.004;
      if (FadeOverlayAlpha < 0) {
        FadeOverlayAlpha = 0;
        RequestTalk(10011);
        SetEnemyState(slot, 411);
      }
      break;
    case 411:
      // Each write is a lady state: 28 fires her orb with lightning, 1 is her idle blink, 2 her
      // looping pose.
      if (t == 50) e.LingerFrames = 28;
      if (t == 100) e.LingerFrames = 1;
      if (t == 180) e.LingerFrames = 2, TalkFlags[50] = 1;
      if (t > 200) {
        SpawnChildEnemy(slot, 17010, 0, 0, 4);
        e.LingerCounter = 5;
        // The player goes one width left of x 0, and the pan speeds up to -2 until state 22 stops
        // it at Camera.X 0.
        P.X = -P.Width;
        AutoScrollSpeedX = -2;
        SetEnemyState(slot, 22);
        break;
      }
      HoldAt(slot, 49, 0);
      HoldAt(slot, 190, -1);
      break;
    case 22:
      if (Camera.X >= 0) AutoScrollSpeedX = 0;
      if (t == 140) e.LingerCounter = 1;
      if (t > 180) {
        // Clears any earlier hurt, so state 2's HurtFlag check reacts only to a hurt from here on.
        P.HurtFlag = 0;
        RequestTalk(10012);
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      if (t == 40) e.LingerFrames = 7;
      // LingerFrames is 7 for the single frame t 40; the lady's state 7 flips her facing on each
      // frame it runs.
      if (t == 41) e.LingerFrames = 1;
      if (t == 100) e.LingerFrames = 28;
      if (t == 140) e.LingerCounter = 1, TalkFlags[50] = 1;
      // The player blinks for exactly 40 frames, t 140 to 179.
      if (t >= 140 && t <= 179) P.BlinkCounter += 1;
      if (t == 180) P.BlinkCounter = 0;
      if (t == 150) e.LingerFrames = 1;
      // The flag is cleared so the same hurt is not counted again next frame.
      if (P.HurtFlag != 0) P.HurtFlag = 0, e.LingerCounter = 9;
      if (t > 200) {
        P.Facing = 1;
        e.LingerCounter = 10;
        SetEnemyState(slot, 5);
        break;
      }
      HoldAt(slot, 39, 0);
      HoldAt(slot, 99, 1);
      HoldAt(slot, 190, 2);
      break;
    case 5:
      if (CountStateFrames(slot, 38)) {
        e.LingerCounter = 1;
        e.LingerFrames = 1;
        SetEnemyState(slot, 4);
      }
      break;
    case 4:
      if (CountStateFrames(slot, 1)) {
        e.LingerCounter = 2;
        e.LingerFrames = 13;
        TalkFlags[51] = 1;
        SetEnemyState(slot, 13);
      }
      break;
    default: break;
  }
}

// The knight's arrival and the warp out of the room.
static void StepRoomDirectorKnight(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 13:
      if (t == 25) P.Dashing = 0;
      if (t > 100) {
        e.LingerCounter = 2;
        e.LingerFrames = 1;
        SetEnemyState(slot, 14);
      }
      break;
    case 14:
      if (t > 100) {
        SpawnChildEnemy(slot, 17020, 0, 0, 4);
        // SubCounter 31 is the knight's walk right at 3 a frame from off the left edge;
        // LingerFrames 411 is the lady's pose 1, frame 1.
        e.SubCounter = 31;
        e.LingerFrames = 411;
        SetEnemyState(slot, 15);
        break;
      }
      HoldAt(slot, 90, 3);
      break;
    case 15:
      // SubCounter 1 is the knight standing, 9 a leftward step with dust, 2 his other pose.
      if (t == 80 || t == 120 || t == 149) e.SubCounter = 1;
      if (t == 90) e.SubCounter = 9, TalkFlags[52] = 1;
      if (t == 140) e.SubCounter = 31;
      if (t == 150) e.SubCounter = 2, TalkFlags[53] = 1;
      if (t == 180) P.Facing = 0, e.LingerCounter = 1;
      if (t > 190) {
        e.LingerCounter = 11;
        SetEnemyState(slot, 16);
        break;
      }
      HoldAt(slot, 139, 4);
      HoldAt(slot, 179, 5);
      break;
    case 16:
      if (t == 60) TalkFlags[54] = 1;
      if (t == 100 || t == 180) e.SubCounter = 1;
      if (t == 120) e.SubCounter = 31;
      if (t > 180) {
        // State 501 in StepRoomDirectorBridge waits this talk out.
        RequestTalk(10013);
        SetEnemyState(slot, 501);
        break;
      }
      HoldAt(slot, 99, -1);
      break;
    default: break;
  }
}

// Out onto the bridge: the candles go out and the strips change.
static void EnterBridge(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The overlay is already at 1 when state 501 calls this, so the picture, layer and player
  // changes are made under full black.
  FadeOverlayAlpha = 1.0f;
  // 305 is the state on which both UpdateRoomLady and UpdateKnight remove their actor.
  e.LingerFrames = 305;
  e.SubCounter = 305;
  LoadGraphic("data/graphic/op/bridge_chip.bmp", &OpeningChipPicture);
  LoadGraphic("data/graphic/op/bridge_long.bmp", &OpeningFarPicture);
  BackgroundLayer[BackgroundFar].Parallax = 6.0f;
  BackgroundLayer[BackgroundFar].Width = 640;
  for (BackgroundLayerRecord &layer : BackgroundLayer) layer.Picture = 1;
  P.X = -400;
  P.Y = 321 - P.Height;
  P.SpeedY = 0;
  P.Facing = 0;
  e.LingerCounter = 5;
  FadeOutSound(-1, 0.02f);
  // Only live slots (FreeFlag 0) of type 5063 are flagged 2.
  for (EnemySlot &candle : EnemyTable) {
    if (candle.FreeFlag == 0 && candle.TypeId == 5063) candle.FreeFlag = 2;
  }
  SetEnemyState(slot, 502);
}

static void StepRoomDirectorBridge(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 501:
      if (!IsTalkOver()) break;
      // Rises 0.01 a frame, 100 frames from clear to opaque.
      FadeOverlayAlpha += 0.01;
      if (FadeOverlayAlpha >= 1.0f) EnterBridge(slot);
      break;
    case 502:
      if (t > 80) {
        PlayBgm(56, -1, -1.0f);
        SetEnemyState(slot, 300);
      }
      break;
    case 300:
      FadeOverlayIn(0.004);
      AutoScrollSpeedX = -3;
      if (PlayerCentreOnScreen() > 320) {
        AutoScrollSpeedX = -1;
        RequestTalk(10014);
        SetEnemyState(slot, 301);
      }
      break;
    case 301:
      if (t > 30 && (IsTalkOver() || TalkFlags[0] != 0)) SetEnemyState(slot, 302);
      break;
    case 302:
      if (t == 0) FadeOutSound(-1, 0.02f), PlayBurn(60);
      if (t == 20) e.LingerCounter = 1, AutoScrollSpeedX = 0;
      if (t == 60) e.LingerCounter = 22, TalkFlags[50] = 1;
      if (t == 100) PlayBurn(30);
      if (t == 150) PlayBurn(60);
      if (t == 180) TalkFlags[51] = 1;
      // The scene cannot end before t 199 and waits on while a talk runs; state 11 hands over to
      // StepDirectorWarpOut.
      if (t >= 199 && IsTalkOver()) {
        SetEnemyState(slot, 11);
        break;
      }
      HoldAt(slot, 99, 1);
      break;
    default: break;
  }
}

static int UpdateRoomDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // t is read once, so a state entered by an earlier step function (4 to 13, 16 to 501) runs its
  // first pass in the next one this same frame with the old timer value.
  int t = e.StateTimer;
  if (e.State == 0) {
    SetUpRoomDirector(slot);
  } else if (e.State == 11 || e.State == 305) {
    StepDirectorWarpOut(slot);
  } else {
    StepRoomDirectorRoom(slot, t);
    StepRoomDirectorKnight(slot, t);
    StepRoomDirectorBridge(slot, t);
  }
  // A negative speed raises Camera.X: at -2 it goes from -200 to 0 in 100 frames.
  Camera.X -= AutoScrollSpeedX;
  return 0;
}

// ---- the figures -----------------------------------------------------------------------

static void SetUpFigure(int slot, int *picture, int facing, int centreX) {
  SetupEventActor(slot, {.FrameGraphic = picture, .Width = 96, .Height = 96, .Box = {32, 64, 49, 95}});
  EnemyTable[slot].Facing = facing;
  PlaceActor(slot, ScreenToWorldX(centreX - 48), ScreenToWorldY(401 - 96));
}

static int UpdateKnight(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0: {
      int *picture = StagePicture("op/pendant.bmp");
      LoadGraphic("data/graphic/enemy/e10700.bmp", picture);
      SetUpFigure(slot, picture, 1, 0);
      // Moves the knight to one width left of the screen's left edge, keeping the floor Y.
      PlaceActor(slot, ScreenToWorldX(-e.Width), e.Y);
      e.Pose = 8;
      break;
    }
    case 1:
      e.SpeedX = 0;
      // Frame 0 for the first 100 frames of the state, frame 1 after.
      SetEnemyPose(slot, 0, t >= 100 ? 1 : 0);
      break;
    case 2: SetEnemyPose(slot, 0, 2); break;
    case 9:
      e.SpeedX = -1;
      if (t == 0) {
        SetEnemyPose(slot, 3, 0);
        // With facing 1 and width 96 the puff lands at X + 24.
        StartPlayerPuffAt(e.X + e.Width / 2 - 16 * e.Facing - 8, e.Y + 20, e.Facing);  // dust at its feet
      }
      break;
    case 31:
      e.SpeedX = 3;
      e.Pose = 1;
      AnimateEnemyPingPong(slot, 3, 8, 0);
      break;
    case 305: return RemoveActor(slot);
    default: break;
  }
  return 0;
}

// The watcher stands centred on x 620 and puts the player at its X with AnimFrame -1; a hurt
// player starts a 100-frame blink, then removal.
static int UpdateWatcher(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: {
      int *picture = StagePicture("op/e990.bmp");
      LoadGraphic("data/graphic/op/e990.bmp", picture);
      SetUpFigure(slot, picture, 0, 0);
      PlaceActor(slot, 620 - e.Width / 2, e.Y);
      P.AnimFrame = -1;
      P.X = e.X;
      break;
    }
    case 1:
      if (P.HurtFlag != 0) SetEnemyState(slot, 9);
      break;
    case 9:
      BlinkEnemy(slot, e.StateTimer, 4, 2);
      if (CountStateFrames(slot, 100)) return RemoveActor(slot);
      break;
    default: break;
  }
  return 0;
}

static int UpdateRoomLady(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      // The sound and shot picture loaded here are used by state 28.
      LoadSoundEffect("data/sound/lightning.wav", StageSound("lightning.wav"));
      LoadGraphic("data/graphic/shot/s2150.bmp", StagePicture("shot/s2150.bmp"));
      SetUpFigure(slot, StagePicture("enemy/e12000_event.bmp"), 1, 0);
      PlaceActor(slot, 420 - e.Width / 2, e.Y);  // where the view comes to rest, as the watcher
      SetEnemyEffectOffset(slot, 16, 32);
      e.DrawLayer = 16;
      break;
    case 1:
      e.Pose = 0;
      // Frame 1 shows for 9 of every 250 frames (t mod 250 from 241 to 249, e.g. t 245).
      e.Frame = t % 250 > 240 ? 1 : 0;
      break;
    case 2:
      e.Pose = 1;
      AnimateEnemyLoop(slot, 2, 16, 0);
      if (e.Frame == 1) e.Frame = 2;
      break;
    case 7: e.Facing = 1 - e.Facing; break;
    case 13:
      if (t % 40 == 0) {
        // Every 40 frames she and the player both move 6 right, keeping their distance.
        PlaceActor(slot, e.X + 6, e.Y);
        P.X += 6;
      }
      break;
    case 28:
      if (t == 0) {
        SetEnemyPose(slot, 1, 3);
        // Fired and sounded only on the state's first frame, from her centre.
        FireEnemyShot(slot, 2159, e.Width / 2, e.Height / 2);
        PlaySoundAtEnemy(StageSound("lightning.wav"), slot, -1.0f, -1);
      }
      break;
    case 411: SetEnemyPose(slot, 1, 1); break;
    case 305: return RemoveActor(slot);
    default: break;
  }
  return 0;
}

// Unknown types do nothing; the two trailing arguments are unused.
int UpdateRoomOpeningActors(int slot, int type, int, int) {
  switch (type) {
    case 17000: return UpdateRoomDirector(slot);
    case 17010: return UpdatePlayerPuppet(slot, type);
    case 17020: return UpdateKnight(slot);
    case 17030: return UpdateWatcher(slot);
    case 17050: return UpdateRoomLady(slot);
    default: return 0;
  }
}

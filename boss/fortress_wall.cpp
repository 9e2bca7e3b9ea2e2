// The fortress bosses' family function and the wall boss (11000): a wall
// that creeps in behind the forced scroll, knocks loose blocks (11010) away,
// talks when the scroll stops, fades in its eye and fights where it stands,
// spitting small creatures (11020); while it explodes it throws debris
// creatures (11030); an invisible solid copy (11050) blocks the player
// during the fight. The lift boss is in boss/fortress_lift.cpp, the glass
// boss in boss/glass_window.cpp, the scythe boss in boss/scythe_boss.cpp.
#include <cmath>

#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "boss/fortress_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/sound.h"
#include "frame/version.h"
#include "scene/talk.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/boss_event.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Sends each fortress type id to its update through UpdateFortressBosses and runs the wall's part
// of the family. The wall comes in from left of the view at 3 pixels a frame against a 2-pixel
// forced scroll, then pins itself to the view's left edge. Once the scroll stops it waits 80
// frames, talks if a talk is due, leaves a hidden solid copy in its place, fades in, and starts
// fighting when the phase reaches 50. Its eye is an enemy shot whose index the wall keeps in
// Parent, and each frame the wall copies the eye's box into its own second box.
static PlayerRecordData &P = PlayerRecord;

// The debris creatures' speed along their direction (EnemySlot.Angle).
static double DebrisSpeed[EnemyTableSize];

// ==== 11000: the wall ==============================================================

static void SetUpWall(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11000.bmp"), .Width = 256, .Height = 512,
                    .Box = {48, 208, -480, 960}, .HitPoints = 28, .AttackPower = 8, .NextState = 6, .SolidBlock = 1,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e11000_d.bmp")});
  e.CrushesPlayer = 1;
  e.NoContactDamage = 1;
  StartBossFightQuiet(slot, 1, 14, 1, 0.65, 1, 1);
  // The blend parameter starts at 0; state 3 raises it to 1 to fade the wall in.
  SetEnemyBlend(slot, 1, 1, 0.0f);
  SetEnemyReactionsB(slot, 1);
  // The wall starts with its whole 256-pixel width just left of the view.
  e.X = (int)(-Camera.X - 256);
  e.Y = -Camera.Y;
  SyncEnemyPos(slot);
  CameraLock = 1;
  AutoScrollSpeedX = 2;
  e.Facing = 1;
  e.DrawLayer = 11;
  // Parent keeps the eye shot's index, which FollowEye reads back.
  e.Parent = FireEnemyShot(slot, 1000, 0, 0);
  FireEnemyShot(slot, 1010, 0, 0);
  // LingerFrames works as a once-only flag for the sound fade in state 22.
  e.LingerFrames = 0;
}

// The talk waits for the player to stand; runs newer than 1.05a also wait
// for normal play.
static bool WallTalkMayStart() {
  if (P.MoveMode != MoveModeGround) return false;
  if (RunVersionCode > MakeVersionCode(1, 5, 'a') && P.PlayState != 0) return false;
  return true;
}

static void WallHoldsTheEdge(int slot) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  // Setting the speed to the gap from the view's left edge keeps the wall pinned there while the
  // scroll is still moving.
  e.SpeedX = -Camera.X - e.X;
  if (AutoScrollSpeedX != 0) return;
  if (e.LingerFrames == 0) {
    FadeOutSound(-1, 0.02f);
    e.LingerFrames = 1;
  }
  e.SpeedX = 0;
  e.StateTimer++;
  // The wall waits 80 frames after the scroll stops. When a talk is due it then retries every
  // frame until the talk may start.
  if (e.StateTimer < 80) return;
  if (StoryMode == 1 && IntroTalkFlag == 1) {
    if (!WallTalkMayStart()) return;
    RequestTalk(10);
    IntroTalkFlag = 0;
    P.BossKeepControl = 0;
    GamePhase = 20;
    P.Facing = 0;
  }
  P.BossEventActive = 1;
  SetEnemyState(slot, 400);
}

static void WallFights(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  if (WorldStopFlag == 1) return;
  // SubCounter sweeps from 60 to 230 and back at one step a frame, taking 170 frames each way;
  // HistoryIndex holds the direction.
  if (e.HistoryIndex == 0) {
    e.SubCounter++;
    if (e.SubCounter > 230) {
      e.SubCounter = 230;
      e.HistoryIndex = 1;
    }
  } else {
    e.SubCounter--;
    if (e.SubCounter < 60) {
      e.SubCounter = 60;
      e.HistoryIndex = 0;
    }
  }
  int period = e.PinchReached == 1 ? 30 : 60;
  // A spit creature comes out every 60 frames, or every 30 at the pinch, with offsets (SubCounter,
  // 150 - SubCounter / 15). For example, 230 gives (230, 135) and 60 gives (60, 146).
  if (e.StateTimer % period == 0) SpawnChildEnemy(slot, 11020, e.SubCounter, 150 - e.SubCounter / 15, 5);
  e.StateTimer++;
}

// The second box lies on the eye while the eye is a live kind-1000 shot.
static void FollowEye(EnemySlot &e) {
  int eye = e.Parent;
  // The unsigned cast also rejects negative indexes.
  if ((unsigned)eye >= (unsigned)EnemyShotTableSize) return;
  const ShotSlot &s = EnemyShotTable[eye];
  if (s.FreeFlag != 0 || s.Kind != 1000) return;
  // Box2 is relative to the wall, so the eye's world box is shifted by the wall's position.
  e.Box2Left = s.X + s.BoxLeft - e.X;
  e.Box2Right = s.X + s.BoxRight - e.X;
  e.Box2Top = s.Y + s.BoxTop - e.Y;
  e.Box2Bottom = s.Y + s.BoxBottom - e.Y;
}

static void UpdateWall(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 1) CheckBossFightStatus(slot);
  switch (e.State) {
    case 0: SetUpWall(slot); break;
    case 6:
      // Moving at 3 a frame, faster than the scroll's 2, the wall closes in until its left edge
      // reaches the view's left edge.
      if (e.X + Camera.X < 0) {
        SetEnemySpeedX(slot, 3);
      } else {
        SetEnemyState(slot, 22);
        e.SpeedX = -Camera.X - e.X;
      }
      break;
    case 22: WallHoldsTheEdge(slot); break;
    case 400:
      if (GetPendingTalk() != -1) break;
      P.BossKeepControl = 1;
      GamePhase = 30;
      SetEnemyState(slot, 3);
      // From here on the hidden solid copy blocks the player, and the wall itself is no longer
      // solid.
      SpawnChildEnemy(slot, 11050, 0, 0, 4);
      e.SolidBlock = 0;
      break;
    case 3:
      // The fade-in takes 50 frames. The fight starts only when the phase reaches 50, with the
      // sweep beginning at 100.
      e.BlendParam += 0.02;
      if (e.BlendParam > 1.0f) e.BlendParam = 1.0f;
      if (GamePhase == 50) {
        SetEnemyState(slot, 1);
        SetEnemyReactionsB(slot, 3);
        e.SubCounter = 100;
      }
      break;
    case 1: WallFights(slot); break;
    default: break;  // 8: the player was defeated
  }
  // FollowEye runs in every state, so the second box tracks the eye from setup on.
  FollowEye(e);
}

// ==== 11010: a loose block ============================================================

static void UpdateLooseBlock(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("mapchip/block_016.bmp"), .Width = 32, .Height = 32,
                      .Box = {0, 32, 0, 32}, .SolidBlock = 1});
    e.SpriteUnmirrored = 1;
    e.DrawLayer = 12;
    e.MovesInWorldStop = 1;
    e.NoDespawn = 1;
    return;
  }
  if (e.State != 1) return;
  for (int i = 0; i < EnemyTableSize; i++) {
    const EnemySlot &w = EnemyTable[i];
    // Any live wall whose box overlaps the block knocks it away in the wall's facing, at 6 across
    // and 12 up, and the block stops being solid.
    if (w.FreeFlag != 0 || w.TypeId != 11000 || TestEnemyOverlap(slot, i) != i) continue;
    SetEnemyState(slot, 2);
    e.Facing = w.Facing;
    SetEnemySpeedX(slot, 6);
    SetEnemySpeedY(slot, -12);
    e.Flying = 0;
    e.SolidBlock = 0;
    PlaySoundAtEnemy(StageSound("hurry.wav"), slot, -1.0f, -1);
  }
}

// ==== 11020, 11030: the spit and debris creatures ==========================================

static void SetDebrisVelocity(int slot) {
  EnemySlot &e = EnemyTable[slot];
  double v = DebrisSpeed[slot];
  e.SpeedX = (float)(v * FloatCos(e.Angle));
  e.SpeedY = (float)(v * FloatSin(e.Angle));
}

static void SetUpCreature(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e230.bmp"), .Width = 32, .Height = 32, .Box = {2, 30, 2, 30},
                    .Pose = 1});
  if (type != 11030) return;
  // Debris gets a random direction, a whole number of degrees from 0 to 359 turned into radians,
  // and a speed from 10 to 19.
  e.Angle = (float)(GetRandom(360) * (3.141592653589793 / 180));
  DebrisSpeed[slot] = 10 + GetRandom(10);
  SetDebrisVelocity(slot);
  e.DrawLayer = 16;
}

static void CreatureHatches(int slot, int type) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  e.AttackPower = 0;
  e.Pose = 1;
  SetEnemyReactions(slot, 1);
  // While hatching, the creature is harmless for 20 frames and shows frame timer / 5.
  e.Frame = e.StateTimer / 5;
  if (!CountStateFrames(slot, 20)) return;
  if (type == 11020) {
    SetEnemyState(slot, 2);
    e.Pose = 0;
    SetEnemyReactions(slot, 7);
    e.AttackPower = 3;
    AimAtPlayer(slot, 2, 0, 0);
  } else {
    SetEnemyState(slot, 4);
    e.Pose = 0;
    e.Frame = 0;
    // Debris reuses Parent to hold a random extra lifetime of 0-79 frames.
    e.Parent = GetRandom(80);
  }
}

static void UpdateCreature(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpCreature(slot, type); return;
    case 1: CreatureHatches(slot, type); break;
    case 2: {
      e.Frame = (e.StateTimer / 4) % 4;
      int wall = e.Parent;
      // A spit creature stops once the enemy in Parent has fewer than 1 hit point.
      if (IsEnemyIndex(wall) && EnemyTable[wall].HitPoints < 1) SetEnemyState(slot, 9);
      else e.StateTimer++;
      break;
    }
    case 4:
      // The debris lifetime counts only from phase 100 on, and ends once the timer passes Parent +
      // 20.
      if (GamePhase >= 100) e.StateTimer++;
      if (e.StateTimer > e.Parent + 20) SetEnemyState(slot, 9);
      break;
    case 9:
      // When it stops, the creature loses all speed and flight, then loops its four animation
      // frames.
      if (e.StateTimer == 0) {
        e.Flying = 0;
        DebrisSpeed[slot] = 0;
        e.SpeedX = e.SpeedY = 0;
      }
      e.Frame = (e.StateTimer / 4) % 4;
      e.StateTimer++;
      return;
    default: return;
  }
  if (type == 11030 && (e.State == 1 || e.State == 4)) {
    // Debris brakes by 0.5 a frame while hatching and waiting, so a speed of 19 reaches 0 after 38
    // frames.
    DebrisSpeed[slot] -= 0.5;
    if (DebrisSpeed[slot] < 0) DebrisSpeed[slot] = 0;
    SetDebrisVelocity(slot);
  }
}

// ==== 11050: the solid copy ================================================================

static void UpdateSolidCopy(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 0) return;
  int parent = e.Parent;
  // Without a valid parent the copy is a default solid block; otherwise it copies the parent's
  // position and boxes once, in state 0.
  if (!IsEnemyIndex(parent)) {
    SetupEnemy(slot, {.SolidBlock = 1});
    e.Hidden = 1;
    return;
  }
  const EnemySlot &w = EnemyTable[parent];
  e.X = w.X;
  e.Y = w.Y;
  SyncEnemyPos(slot);
  SetupEnemy(slot, {.Width = w.Width, .Height = w.Height, .Box = {w.BoxLeft, w.BoxRight, w.BoxTop, w.BoxBottom},
                    .SolidBlock = 1});
  e.Hidden = 1;
}

// ==== the family ===========================================================================

int UpdateFortressBosses(int slot, int, int shakeX, int shakeY) {
  int type = EnemyTable[slot].TypeId;
  switch (type) {  // the blocks in their order: wall, lift, scythe, then the glass boss
    case 11000: UpdateWall(slot); return 0;
    case 11010: UpdateLooseBlock(slot); return 0;
    case 11020:
    case 11030: UpdateCreature(slot, type); return 0;
    case 11050: UpdateSolidCopy(slot); return 0;
    case 11100: UpdateLiftBoss(slot); return 0;
    case 11110: UpdateFallingPillar(slot, shakeX, shakeY); return 0;
    case 11130: UpdateCrawler(slot); return 0;
    case 11200: UpdateScytheBoss(slot); return 0;
    case 11220: return UpdateScytheCompanion(slot);
    default: break;
  }
  // The glass boss's result, which is -1 when a piece removed itself, is passed back as is, just
  // like the scythe companion's.
  if ((type >= 11400 && type <= 11416) || type == 11420 || (type >= 21400 && type < 21500))
    return UpdateGlassBoss(slot, type);
  return 0;
}

// The ice boss's defeat scene: once the white-out of its defeat has cleared,
// the player's familiar flies out, a strike (2164) burns the boss away, a
// visitor (11390) opens the room, steps in, fires its orb (2159) and freezes
// the stage (chip sheet, far background, icy floor), and a second visitor
// (11391) scrolls the view back, hands over an item of kind 90 and ends the
// stage. In CharacterMode 1 the familiar stays home, the player keeps
// facing right and 11390 leaves through its states 22 and 13 instead.
#include "boss/ice_boss.h"

#include <cstdio>

#include "boss/boss_assets.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/player_shot.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

static void Sound(const char *name) { PlaySoundEffect(StageSound(name), -1.0f, -1); }

// Pans a sound as if it came from `dx` pixels right of the slot's centre.
static void SoundBeside(int slot, const char *name, int dx) {
  EnemySlot &e = EnemyTable[slot];
  // X is shifted only for the call and put back right after, so the pan follows the offset point
  // while the slot's position is unchanged once this returns.
  e.X += dx;
  PlaySoundAtEnemy(StageSound(name), slot, -1.0f, -1);
  e.X -= dx;
}

// The view's top-left map cell.
static int ViewRow() { return (-Camera.Y) / 32; }
// Camera.X is cast to int before the division: at Camera.X -650 the column is 650/32 = 20,
// truncated.
static int ViewColumn() { return (int)(-Camera.X) / 32; }

// Both callers pass 305. ClearCounter starts at 401 here, and the keeper's state 305 checks it
// again.
static void EndTheStage(int slot, int nextState) {
  P.PlayState = 4;
  P.BossEventActive = 0;
  P.ClearCounter = 401;
  SetEnemyState(slot, nextState);
}

// ==== the boss: states 13 to 16 and 300 ====================================================

bool IsIceDefeatSceneState(int state) {
  return state == 13 || state == 14 || state == 15 || state == 16 || state == 300;
}

static void LoadSceneAssets() {
  char path[64];
  LoadGraphic("data/graphic/enemy/e12000.bmp", StagePicture("enemy/e12000.bmp"));
  // Four frames of each of the two s2160 sets. Each name is built first as the StagePicture key
  // and then again with the data/graphic/ prefix as the file path.
  for (int i = 1; i <= 4; i++) {
    char name[32];
    snprintf(name, sizeof name, "shot/s2160a_%d.bmp", i);
    snprintf(path, sizeof path, "data/graphic/%s", name);
    LoadGraphic(path, StagePicture(name));
    snprintf(name, sizeof name, "shot/s2160b_%d.bmp", i);
    snprintf(path, sizeof path, "data/graphic/%s", name);
    LoadGraphic(path, StagePicture(name));
  }
  LoadGraphic("data/graphic/effect/ruze_erec_spark.bmp", StagePicture("effect/ruze_erec_spark.bmp"));
  LoadSoundEffect("data/sound/lightning.wav", StageSound("lightning.wav"));
  LoadGraphic("data/graphic/shot/s2150.bmp", StagePicture("shot/s2150.bmp"));
  // After this reload, voice 20 of the boss's set, played as BurnsAway starts, uses dezev_21.
  ReloadSound("data/voice/dezev_21.wav", BossVoiceOfFile(11300, 21));
  LoadGraphic("data/graphic/bg/bg342_2.bmp", &BackgroundLayer[BackgroundFar].Graphic);
  // Both layers' OriginX take the camera X at the moment of loading, as the far layer gets its new
  // picture.
  BackgroundLayer[BackgroundFar].OriginX = (int)Camera.X;
  BackgroundLayer[BackgroundMiddle].OriginX = (int)Camera.X;
  LoadGraphic("data/graphic/enemy/e12000_event.bmp", StagePicture("enemy/e12000_event.bmp"));
  // In CharacterMode 1 the keeper's picture, the freeze sound, the ice effects and the item
  // picture are skipped. In that mode FirstOrb leaves for state 22 at timer 69, before its count
  // of 100 can lead on to Freeze.
  if (CharacterMode == 1) return;
  LoadGraphic("data/graphic/enemy/e10200.bmp", StagePicture("enemy/e10200.bmp"));
  LoadSoundEffect("data/sound/freeze.wav", StageSound("freeze.wav"));
  LoadGraphic("data/graphic/effect/spark_ice.bmp", StagePicture("effect/spark_ice.bmp"));
  LoadGraphic("data/graphic/effect/short_ice.bmp", StagePicture("effect/short_ice.bmp"));
  LoadGraphic("data/graphic/system/item_lb.bmp", &GfxItemLb);
}

static void WhiteOutClears(int slot) {  // state 13
  P.WalkAnimCounter = 0;
  // The scene assets load only on the frame the flash drops below 0, which is then clamped. From a
  // value of 1.0 that takes about 100 frames.
  WhiteFlashC -= 0.01;
  if (WhiteFlashC >= 0) return;
  WhiteFlashC = 0;
  LoadSceneAssets();
  RequestTalk(1130);
  SetEnemyState(slot, 14);
}

// The first free player shot becomes the familiar (kind 14) beside the
// boss; with every slot taken there is none and the scene goes on. Its cry
// sounds either way.
static void SendTheFamiliar(int slot) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    if (s.FreeFlag != 1) continue;
    s.FreeFlag = 0;
    s.Kind = 14;
    s.Timer = 0;
    s.Phase = 0;
    s.Owner = slot;
    // The shot is reset only after its kind, timer, phase and owner are set. The break keeps it to
    // one slot.
    ResetPlayerShot(i);
    break;
  }
  PlaySoundAtEnemy(&SoundVidir, -1, -1.0f, -1);
}

static void FamiliarFliesOut(int slot) {  // state 14
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // One frame before the familiar goes, flag 50 is raised, and HoldForTalkFlag(0) can keep the
  // timer at 179 while a talk is pending. The steps at 180 wait for that talk.
  if (t == 179) {
    TalkFlags[50] = 1;
    HoldForTalkFlag(0);
  }
  if (t <= 199) {
    P.ShootPoseTimer = 1;
    if (CharacterMode == 1) P.LastAttackKind = 30;
  } else {
    P.ShootPoseTimer = 0;
  }
  // P.X grows by 4 on timers 0, 30, 60, 90 and 120, which is 20 pixels in all.
  if (t < 150 && t % 30 == 0) P.X += 4;
  if (t == 180) {
    if (CharacterMode != 1) SendTheFamiliar(slot);
    GamePhase = 2008;
  }
  if (t == 200) {
    if (CharacterMode != 1) P.Facing = 0;
    // The visitor waits in its state 6 until GamePhase is 2003, which BurnsAway sets when this
    // boss enters state 300.
    SpawnChildEnemy(slot, 11390, 0, 0, 4);
    SetEnemyState(slot, 15);
  }
}

static void StrikeFalls(int slot) {  // state 15
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // The same one-frame-early hold as in state 14, here with flag 51, so the strike at timer 10
  // waits for the talk.
  if (t == 9) {
    TalkFlags[51] = 1;
    HoldForTalkFlag(1);
  }
  if (t == 10) {
    GamePhase = 2000;
    FireEnemyShot(slot, 2164, 200, -80);
  }
  if (t == 15) {
    // The lightning comes five frames after the strike is fired, and the boss moves on to burning
    // in the same frame.
    SoundBeside(slot, "lightning.wav", 640);
    SetEnemyState(slot, 16);
  }
}

// Two flames at the boss's feet: o and d are drawn once for the frame, the
// height jitter once per flame. Past timer 363 R is negative; the draw of a
// range below 1 gives 0, and the negative flame size 2R is passed as it is
// (such a flame draws nothing).
static void BurningFlames(const EnemySlot &e, int t) {
  // From timer 200, R loses 1 every 4 frames. At t = 280, R = 40 - 80/4 = 20 and the draw range is
  // 21, so o = GetRandom(21) - 20.
  int R = t < 200 ? 40 : 40 - (t - 200) / 4;
  int r = t < 200 ? 81 : R + 1;
  int o = GetRandom(r) - R;
  int d = (o < 0 ? -o : o) / 2;
  // d is set to 1 because an o of 0 or ±1 halves to 0, and the jitter divides by d. Flames farther
  // from the centre jitter less: at o = -9, d is 4 and the jitter is (GetRandom(9) - 4)/4.
  if (d == 0) d = 1;
  for (int i = 0; i < 2; i++) {
    int jitter = (GetRandom(9) - 4) / d;
    // The flame size 2R is 80 until timer 200, then falls by 2 every 4 frames.
    SpawnEffect(59, 1, e.X + e.Width / 2 + o, e.Y + e.Height + jitter, 2 * R);
  }
}

static void FadeTheColours(EnemySlot &e, int t) {
  // Green and blue fall together by 0.08 a frame over the first 100 frames, and red by 0.05 over
  // the next 100. From 1.0, green reaches 0 after 13 frames and red after 20.
  if (t < 100) {
    e.TintG -= 0.08;
    if (e.TintG < 0) e.TintG = 0;
    e.TintB = e.TintG;
  } else if (t < 200) {
    e.TintR -= 0.05;
    if (e.TintR < 0) e.TintR = 0;
  }
}

static void BurnsAway(int slot) {  // state 16
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.TintOn = 1;
    PlayIceVoice(slot, 20);
    ShakeFlag = 1;
  }
  if (t == 200) TalkFlags[52] = 1;
  if (t < 200) {
    // Over timers 0 to 199 this gives 40 flash requests and 20 burn sounds.
    if (t % 5 == 0) ScreenFlashRequest = 1;
    if (t % 10 == 0) PlaySoundEffect(&SoundBurn, -1.0f, -1);
  }
  BurningFlames(e, t);
  FadeTheColours(e, t);
  // The player turns to Facing 1 once the timer passes 29, or 19 in CharacterMode 1, but only if
  // the phase is 2001.
  if (GamePhase == 2001 && t > (CharacterMode == 1 ? 19 : 29)) {
    GamePhase = 2002;
    P.Facing = 1;
  }
  if (t < 200) return;
  // The fade starts at timer 200, at 0.02 a frame. From 1.0 it passes 0 after 51 frames, which
  // also ends the shake.
  e.BlendParam -= 0.02;
  if (e.BlendParam >= 0) return;
  e.BlendParam = 0;
  ShakeFlag = 0;
  // Once faded, the boss clamps BlendParam to 0 each frame until the phase is 2002 and no talk is
  // pending. Then phase 2003 releases the visitor waiting in its state 6.
  if (GamePhase == 2002 && GetPendingTalk() == -1) {
    GamePhase = 2003;
    SetEnemyState(slot, 300);
  }
}

void RunIceDefeatScene(int slot) {
  switch (EnemyTable[slot].State) {
    case 13: WhiteOutClears(slot); break;
    case 14: FamiliarFliesOut(slot); break;
    case 15: StrikeFalls(slot); break;
    case 16: BurnsAway(slot); break;
    default: break;  // 300: the boss is done
  }
}

// ==== 11390: the visitor who freezes the stage ===========================================

static void SetUpVisitor(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12000.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .Pose = 3, .NextState = 6});
  // Coordinates are the camera offset subtracted from 768 and 208, so the visitor starts 768
  // pixels right of the view's left edge and 208 below its top.
  e.X = (int)(768 - Camera.X);
  e.Y = 208 - Camera.Y;
  SyncEnemyPos(slot);
  e.NoDespawn = 1;
  e.UpdateGroup = 5;
}

static void OpenTheRightWall(int slot) {  // state 36
  EnemySlot &e = EnemyTable[slot];
  int row0 = ViewRow(), column0 = ViewColumn();
  // Zeroes the attribute of 14 cells at the view's right edge: rows -1 to 11 of view column 20,
  // and row -1 of column 19. With the view at row 10 and column 40, rows 9 to 21 of map column 60
  // are cleared.
  SetAttributeCell(row0 - 1, column0 + 19, 0);
  for (int r = -1; r <= 11; r++) SetAttributeCell(row0 + r, column0 + 20, 0);
  CameraLock = 1;
  AutoScrollSpeedX = 6;
  PlayBgm(53, -1, -1.0f);
  SetEnemyState(slot, 5);
  e.SpeedY = 0.5;
  GamePhase = 2003;
}

static void VisitorDescends(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  // At timer 20, or 26 in CharacterMode 1, the phase drops back to 2002 and talk 1131 is requested
  // while the visitor is still descending.
  if (e.StateTimer == (CharacterMode == 1 ? 26 : 20)) {
    GamePhase = 2002;
    RequestTalk(1131);
  }
  AnimateEnemyLoop(slot, 2, 4, 0);
  // The visitor keeps animating while SpeedY is nonzero. This state's code never zeroes SpeedY
  // itself, and once it reads 0 the visitor stands and waits in state 310.
  if (e.SpeedY != 0) return;
  SetEnemyPose(slot, 0, 0);
  SetEnemyState(slot, 310);
}

static void FireTheOrb(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetEnemyPose(slot, 1, 3);
  // The orb starts at the visitor's centre, 48 and 48 for its 96-by-96 frame.
  FireEnemyShot(slot, 2159, e.Width / 2, e.Height / 2);
}

static void FirstOrb(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 49) {
    TalkFlags[50] = 1;
    HoldForTalkFlag(0);
  }
  if (t == 50) {
    FireTheOrb(slot);
    PlaySoundAtEnemy(StageSound("lightning.wav"), slot, -1.0f, -1);
  }
  if (CharacterMode == 1 && t == 69) {
    GamePhase = 2009;
    SetEnemyState(slot, 22);
    return;
  }
  // While a talk hold is set for this frame, nothing is counted, so the 100 frames only run after
  // the talk's flag is set.
  if (IceTimerHeld) return;
  if (CountStateFrames(slot, 100)) {
    SetEnemyPose(slot, 1, 0);
    SetEnemyState(slot, 19);
  }
}

static void SecondOrb(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 49) {
    TalkFlags[51] = 1;
    HoldForTalkFlag(1);
  }
  if (t == 50) {
    FireTheOrb(slot);
    Sound("lightning.wav");
    FadeOutSound(-1, 0.02f);
  }
  // After 69 counted frames, with the same talk hold as FirstOrb, the visitor moves on to Freeze.
  if (!IceTimerHeld && CountStateFrames(slot, 69)) SetEnemyState(slot, 1);
}

static void Freeze(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    IceFloorOn = 1;
    static const int Crystals[6][2] = {{100, 0}, {70, 1}, {30, 2}, {50, 3}, {30, 4}, {20, 5}};
    // Spawns effect 106 six times, passing the first number of each pair as its second argument
    // and 0 to 5 as its last.
    for (const auto &c : Crystals) SpawnEffect(106, c[0], 0, 0, c[1]);
    ScreenFlashRequest = 1;
    Sound("freeze.wav");
    GamePhase = 2004;
  }
  if (t == 2) {
    // Two frames after the flash, the far background and the chip sheet switch to their frozen
    // pictures.
    LoadGraphic("data/graphic/bg/bg342_freeze.bmp", &BackgroundLayer[BackgroundFar].Graphic);
    LoadGraphic("data/graphic/mapchip/mapchip013_freeze.bmp", &ChipSheetImage);
  }
  if (t == 20) SetEnemyPose(slot, 0, 0);
  if (t == 39) {
    TalkFlags[52] = 1;
    HoldForTalkFlag(2);
  }
  if (t == 80) {
    TalkFlags[53] = 1;
    // The keeper appears at timer 80 and waits in its state 1 for the phase that VisitorWarpsOut
    // sets.
    SpawnChildEnemy(slot, 11391, 0, 0, 4);
    PlayBgm(31, -1, -1.0f);
  }
  // HoldForTalkFlag(-1) holds while any talk is pending, whatever the flags.
  if (t == 149) {
    TalkFlags[54] = 1;
    HoldForTalkFlag(-1);
  }
  if (!IceTimerHeld && CountStateFrames(slot, 150)) SetEnemyState(slot, 9);
}

// States 9 and 13: the visitor warps out upwards.
static void VisitorWarpsOut(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    SpawnEffect(7, 1, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2, 0);
    e.FrameGraphic = StagePicture("enemy/e12000_event.bmp");
    SetEnemyPose(slot, 2, 2);
  }
  // The event sheet shows frame 1 on timers 2 to 5, then frame 0, and the visitor rises at 16 per
  // frame from timer 10.
  if (t == 2) e.Frame = 1;
  if (t == 6) e.Frame = 0;
  if (t == 10) {
    PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
    e.SpeedY = -16;
  }
  // Waits until the visitor's bottom edge is above the view's top. With Camera.Y -200 and a Height
  // of 96, that means e.Y below 104.
  if (e.Y + e.Height + Camera.Y >= 0) return;
  // After Freeze, phase 2005 moves the keeper from its state 1 to state 9. The CharacterMode 1
  // path through state 13 goes to 14 instead, which ends the stage after 50 counted frames.
  if (e.State == 9) {
    GamePhase = 2005;
    SetEnemyState(slot, 305);
  } else {
    SetEnemyState(slot, 14);
  }
}

static void VisitorLingers(int slot) {  // state 22 (CharacterMode 1)
  EnemySlot &e = EnemyTable[slot];
  // Any pending talk holds this state's timer, with no flag to check.
  if (GetPendingTalk() != -1) {
    IceTimerHeld = true;
    return;
  }
  if (e.StateTimer == 50) GamePhase = 2010;
  if (CountStateFrames(slot, 80)) {
    SetEnemyState(slot, 13);
    FadeOutSound(-1, 0.02f);
  }
}

void UpdateIceVisitor(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpVisitor(slot); break;
    case 6:
      if (GamePhase == 2003) SetEnemyState(slot, 36);
      break;
    case 36: OpenTheRightWall(slot); break;
    case 5: VisitorDescends(slot); break;
    case 310:
      // Waits while talk 1130 from the white-out is still pending, then requests 1131 and starts
      // the first orb.
      if (GetPendingTalk() != 1130) {
        RequestTalk(1131);
        SetEnemyState(slot, 7);
      }
      break;
    case 7: FirstOrb(slot); break;
    case 19:
      AnimateEnemyLoop(slot, 2, 16, 0);
      // Frame 1 of the loop is turned into 2, so that frame never shows in this state.
      if (e.Frame == 1) e.Frame = 2;
      if (CountStateFrames(slot, 100)) {
        SetEnemyPose(slot, 0, 0);
        SetEnemyState(slot, 2);
      }
      break;
    case 2: SecondOrb(slot); break;
    case 1: Freeze(slot); break;
    case 9:
    case 13: VisitorWarpsOut(slot); break;
    case 14:
      if (CountStateFrames(slot, 50)) EndTheStage(slot, 305);
      break;
    case 22: VisitorLingers(slot); break;
    default: break;  // 305: parked
  }
}

// ==== 11391: the visitor who hands over the item ==========================================

static void SetUpKeeper(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e10200.bmp"), .Width = 96, .Height = 96,
                    .Box = {32, 64, 49, 95}, .HitPoints = 28, .Carried = 1, .NextState = 6});
  // The keeper is placed 128 pixels right of the view's left edge with its bottom at 401 in the
  // view, and it stays hidden until its state 6.
  e.X = (int)(128 - Camera.X);
  e.Y = 401 - 96 - Camera.Y;
  SyncEnemyPos(slot);
  e.Facing = 1;
  e.NoDespawn = 1;
  e.Hidden = 1;
}

static void KeeperAppears(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  e.Hidden = 0;
  // k cycles through 0 to 4, changing every 3 frames. k 0 to 2 gives pose 7 frames 2 to 0, and k 3
  // to 4 gives pose 6 frames 1 to 0. For example, timer 10 gives k 3, which is pose 6 frame 1.
  int k = (e.StateTimer / 3) % 5;
  if (k < 3) SetEnemyPose(slot, 7, 2 - k);
  else SetEnemyPose(slot, 6, 4 - k);
  if (CountStateFrames(slot, 14)) {
    SetEnemyState(slot, 1);
    SetEnemyPose(slot, 0, 0);
  }
}

static void KeeperTurnsBack(int slot) {  // state 9
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    // One attribute cell is set to -1: one row above the view and seven columns left of it. The
    // view then scrolls left at 3.
    SetAttributeCell(ViewRow() - 1, ViewColumn() - 7, -1);
    CameraLock = 1;
    AutoScrollSpeedX = -3;
    e.Facing = 0;
    FadeOutSound(-1, 0.02f);
  }
  // After 100 counted frames the music changes and talk 1132 starts the item hand-over.
  if (!CountStateFrames(slot, 100)) return;
  PlayBgm(54, -1, -1.0f);
  SetEnemyState(slot, 13);
  RequestTalk(1132);
}

// HistoryX[0] is 1 once the item has been handed over: with no free item
// slot at 50 the hand-over is tried again on each later frame of the state.
static void KeeperTalks(int slot) {  // state 13
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 49) {
    TalkFlags[50] = 1;
    HoldForTalkFlag(0);
  }
  if (t >= 50 && e.HistoryX[0] == 0 && PlaceItemAtSlot(slot, 90)) e.HistoryX[0] = 1;
  if (t == 99) {
    TalkFlags[51] = 1;
    HoldForTalkFlag(1);
  }
  if (t == 100) GamePhase = 2003;
  if (GamePhase == 2006) SetEnemyState(slot, 14);
}

static void KeeperThanks(int slot) {  // state 14
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 19) {
    TalkFlags[52] = 1;
    HoldForTalkFlag(2);
  }
  // The phase goes to 2003 at timer 40 and to 2006 at timer 54, and the keeper leaves after 100
  // counted frames unless a talk hold is set.
  if (t == 20) SetEnemyPose(slot, 0, 1);
  if (t == 40) GamePhase = 2003;
  if (t == 54) GamePhase = 2006;
  if (!IceTimerHeld && CountStateFrames(slot, 100)) SetEnemyState(slot, 15);
}

static void KeeperBlinks(EnemySlot &e) {
  // Frame 1 shows for counts 141 to 149 of every 150, which is 9 frames per cycle. A SubCounter of
  // 290 gives frame 0, and 291 gives frame 1.
  e.Frame = e.SubCounter % 150 > 140 ? 1 : 0;
  e.SubCounter++;
}

void UpdateIceKeeper(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Runs before the switch for states 9 and above, including the parked states 304 and 305.
  if (e.State >= 9) KeeperBlinks(e);
  switch (e.State) {
    case 0: SetUpKeeper(slot); break;
    case 6: KeeperAppears(slot); break;
    case 1:
      if (GamePhase == 2005) SetEnemyState(slot, 9);
      break;
    case 9: KeeperTurnsBack(slot); break;
    case 13: KeeperTalks(slot); break;
    case 14: KeeperThanks(slot); break;
    case 15:
      FadeOutSound(-1, 0.02f);
      // State 304 then waits 50 counted frames before ending the stage.
      GamePhase = 2007;
      SetEnemyState(slot, 304);
      break;
    case 304:
      if (CountStateFrames(slot, 50)) EndTheStage(slot, 305);
      break;
    case 305:
      if (GetPendingTalk() != -1 && P.ClearCounter > 598) {
        P.ClearCounter -= 1;
        TalkFlags[53] = 1;
      }
      break;
    default: break;
  }
}

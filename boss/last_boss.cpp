// The last boss (12500): met once in a talk, it flies ahead, waits at the end
// of a forced scroll and then fights by vanishing and reappearing at random
// points of the view with spirals, sweeping beams, screen-edge beams and a
// converging ring. At its pinch it changes into a winged form (the wings are
// 12510) that plants light nodes at its appearances for a network attack.
// Beaten, it rises out of the view, comes down in the middle, kneels, talks,
// lets its circlet (12520) fall and the screen turns white into the castle
// collapse (scene 20).
#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/stage_bosses.h"
#include "enemy/aux_objects.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

int FinalDeathFramesC = 0;

static PlayerRecordData &P = PlayerRecord;

enum : int { CastleCollapseScene = 20 };

// ---- small helpers ----------------------------------------------------------------------

static int *FirstFormPicture() { return StagePicture("enemy/e12500.bmp"); }
static bool FirstForm(const EnemySlot &e) { return e.FrameGraphic == FirstFormPicture(); }

// Voice file `file` of the "ruze" set.
static void Voice(int slot, int file) { PlayEnemyVoice(slot, BossVoiceOfFile(12500, file), -1.0f, -1); }

// The attack voice: 9 when the first draw is below `chance`, else one of
// first..first+2 (the second draw only then).
static void AttackVoice(int slot, int chance, int first) {
  // A draw below `chance` picks voice 9 and makes no second draw; otherwise a second draw of 0..2
  // is added to `first`. For example, with chance 20 and first 18, a draw of 7 gives voice 9, and
  // a draw of 50 followed by 2 gives voice 20.
  if (GetRandom(100) < chance) {
    Voice(slot, 9);
  } else {
    int pick = GetRandom(3);
    Voice(slot, first + pick);
  }
}

// Only the top is clamped, at 1.0; no lower bound is applied. Victory also uses it to fade
// BlendParam in.
static void RaiseTint(float &tint, double step) {
  tint += step;
  if (tint > 1.0f) tint = 1.0f;
}

// The attacks' tint: red comes back and blue follows it.
static void RestoreTint(EnemySlot &e) {
  // Green is left alone, so after the second form's 0.5/1/0.5 tint, red climbs back to 1 in 20
  // frames (0.5 / 0.025) and blue copies it.
  RaiseTint(e.TintR, 0.025);
  e.TintB = e.TintR;
}

// Undoes what Vanish sets on its first frame (reaction preset 1, no contact damage, attack power
// 0).
static void BecomeHittable(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetEnemyReactions(slot, 3);
  e.NoContactDamage = 0;
  e.AttackPower = 8;
}

static int PlayerCentreX() { return (int)(P.X + P.Width / 2); }

// Fourteen calls, one per flower picture, each spawning `count` flowers.
static void SpawnFlowers(int slot, int count) {
  // The last argument packs the owner and the picture index together: slot 3 gives 300..313.
  for (int i = 0; i < 14; i++) SpawnEffect(46, count, 0, 0, 100 * slot + i);
}

// Keeps a planted node's effect slot (1000 when the table was full; it is
// only stored, never used as an index here).
static void KeepNode(EnemySlot &e, int effect) {
  // The store is bounded to 0..719, but the count always rises. HistoryIndex therefore also serves
  // as the number of nodes planted, which Jump, ReappearFirstFrame and ChooseAttack compare
  // against 2 and 3.
  if (e.HistoryIndex >= 0 && e.HistoryIndex < 720) e.HistoryX[e.HistoryIndex] = (int16_t)effect;
  e.HistoryIndex++;
}

// ---- set-up, story meeting and forced scroll ----------------------------------------------

static void SetUpLastBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // NextState 6 makes the forced-scroll lead the first fight-side state. With 28 hit points,
  // UpdateBoss marks the pinch backdrop at 14 or below.
  SetupEnemy(slot, {.FrameGraphic = FirstFormPicture(), .Width = 96, .Height = 96, .Box = {8, 88, 32, 92},
                    .HitPoints = 28, .AttackPower = 8, .ReactionPresetA = 3, .Pose = 1, .NextState = 6,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e12500_d.bmp")});
  StartBossFightQuiet(slot, 1, 14, 0, 0.65, 1, 0);
  SetEnemyBlend(slot, 1, 1, 1.0f);
  e.Persistent = 1;
  GamePhase = 10;
  // With the meeting, state 405 starts the talk. Otherwise the boss is set 960 pixels to the
  // right, with its bottom edge at the top of the view.
  bool meeting = StoryMode == 1 && IntroTalkFlag == 1;
  if (meeting) {
    SetEnemyState(slot, 405);
  } else {
    e.X += 960;
    e.Y = -(e.Height + Camera.Y);
    SyncEnemyPos(slot);
  }
  e.LingerCounter = 0;
  e.HistoryIndex = 0;
  // HistoryY[0] is the chained-jump flag that ChangeForm sets, and HistoryIndex is the node count;
  // both start at zero for a new fight.
  for (int k = 0; k < 4; k++) e.HistoryX[k] = 0;
  e.HistoryY[0] = 0;
  e.HistoryY[1] = 0;
  // These steps run only when EventCounter is 0. They include resetting the death-frame counter
  // the taunt waits on.
  if (EventCounter == 0) {
    FinalDeathFramesC = 0;
    BossVoicePick = GetRandom(3);
    if (!meeting) {
      // With the meeting, the music starts in FlyAway once the talk is over instead.
      PlayBgm(35, -1, 0.0f);
      ToggleBgm();
    }
    LoadGraphic("data/graphic/bg/bg_ruze_1.bmp", &BackgroundLayer[BackgroundFar].NeighbourGraphic);
  }
  e.SubCounter = 0;
  e.TintOn = 1;
  e.TintR = e.TintG = e.TintB = 1.0f;
}

static void Hover(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The speed flips every 40 frames, so 40 × 0.25 moves the boss 10 pixels down and back within
  // each 80-frame cycle.
  e.SpeedY = e.StateTimer % 80 < 40 ? 0.25 : -0.25;
  AnimateEnemyLoop(slot, 4, 8, 0);
  e.StateTimer++;
}

static void MeetThePlayer(int slot) {  // 405
  EnemySlot &e = EnemyTable[slot];
  Hover(slot);
  // Waits for the player to stand on the ground. The talk is requested only if its flag is still
  // set, but the state moves on either way.
  if (P.MoveMode != MoveModeGround) return;
  if (StoryMode == 1 && IntroTalkFlag == 1) {
    P.Facing = 1;
    RequestTalk(17);
    IntroTalkFlag = 0;
  }
  e.State = 406;
}

static void TalkWithThePlayer(int slot) {  // 406
  EnemySlot &e = EnemyTable[slot];
  Hover(slot);
  if (GetPendingTalk() == -1) {
    e.State = 407;
    e.SpeedY = 0;
  }
}

static void FlyAway(int slot) {  // 407
  EnemySlot &e = EnemyTable[slot];
  // The speed grows every frame until the boss is off screen. It then waits above the view 30
  // cells right of its spawn column (32 pixels per cell) in state 6.
  e.SpeedX += 0.2;
  e.SpeedY -= 0.1;
  AnimateEnemyLoop(slot, 4, 8, 0);
  if (IsEnemyOffScreen(slot) != 1) return;
  e.SpeedX = e.SpeedY = 0;
  e.X = (GetSpawnCellColumn(slot) + 30) * 32;
  e.Y = -(e.Height + Camera.Y);
  SyncEnemyPos(slot);
  SetEnemyState(slot, 6);
  PlayBgm(35, -1, 0.0f);
  ToggleBgm();
}

static void StartForcedScroll(int slot) {
  CameraLock = 1;
  AutoScrollPausesInWorldStop = 0;
  AutoScrollSpeedY = 0;
  AutoScrollSpeedX = 4;
  SpawnFlowers(slot, 2);
}

static void LeadTheScroll(int slot) {  // 6
  EnemySlot &e = EnemyTable[slot];
  // PlayerCentreX() + Camera.X is the player's x in the view. SubCounter makes the volume change
  // happen only once.
  if (e.SubCounter == 0 && PlayerCentreX() + Camera.X > 200) {
    e.SubCounter = 1;
    SetBgmVolume(-1.0f);
    ToggleBgm();
  }
  if (P.MoveMode != MoveModeGround) return;
  int t = e.StateTimer;
  // The timer stays at 0, with no increment, until the camera has left the boss's spawn scroll.
  // Only then does the timeline below start at 1.
  if (t == 0) {
    if (Camera.X != e.SpawnScrollX) e.StateTimer = 1;
    GamePhase = 25;
    return;
  }
  if (t == 1) StartForcedScroll(slot);
  // From 210 the boss sinks at 1.5 per frame until the speed is zeroed past 350, about 140 frames
  // or 210 pixels.
  if (t == 210) e.SpeedY = 1.5;
  if (t == 230) SpawnFlowers(slot, 1);
  AnimateEnemyLoop(slot, 4, 8, 0);
  if (t > 350) e.SpeedY = 0;
  // The state ends only once the timer is past 350 and AutoScrollSpeedX has become 0.
  if (t <= 350 || AutoScrollSpeedX != 0) {
    // The map chips and the middle picture fade out as the view rises.
    ChipFade -= 0.005;
    if (ChipFade < 0) ChipFade = 0;
    if (AutoScrollSpeedX != 0) GamePhase = 25;
    e.StateTimer++;
    return;
  }
  // ChipFade is forced to 0 because the fade may not have reached zero when the scroll stopped.
  ChipFade = 0;
  BackgroundLayer[BackgroundMiddle].Picture = 0;
  SetEnemyState(slot, 400);
  e.SubCounter = 0;
}

// ---- intro and hand-over ----------------------------------------------------------------

static void Intro(int slot) {  // 400
  EnemySlot &e = EnemyTable[slot];
  // The first frame picks voice 12, 13 or 14 by BossVoicePick and starts the shaft at speed 0.
  // AfterTheState then adds 0.003 per frame, which reaches the 1.5 cap after 500 frames.
  if (e.StateTimer == 0) {
    StopAllSounds(0);
    Voice(slot, 12 + BossVoicePick);
    ShaftScrollSpeed = 0;
    ShaftScrollOn = 1;
    LoadGraphic("data/graphic/bg/bg389.bmp", &BackgroundLayer[BackgroundFar].Graphic);
  }
  AnimateEnemyLoop(slot, 4, 8, 0);
  if (CountStateFrames(slot, 140)) SetEnemyState(slot, 401);
}

static void HandOver(int slot) {  // 401
  EnemySlot &e = EnemyTable[slot];
  AnimateEnemyLoop(slot, 4, 8, 0);
  // The hand-over frame is 0 for CharacterMode 1 and 60 otherwise. BossHoldSwitch lets it fire
  // only once until GamePhase reaches 50.
  int handOverFrame = CharacterMode == 1 ? 0 : 60;
  if (CharacterMode != 1 && e.StateTimer == 20) PlayVoice(&PlayerVoices[29], -1.0f, -1);
  if (e.StateTimer == handOverFrame && BossHoldSwitch == 1) {
    GamePhase = 30;
    // Spiral reads this flag on its first frame to call SetBgmVolume once.
    e.HistoryY[2] = 1;
    BossHoldSwitch = 0;
  }
  e.StateTimer++;
  if (GamePhase == 50) {
    SetEnemyState(slot, 18);
    BossHoldSwitch = 1;
  }
}

// ---- the fight cycle ----------------------------------------------------------------------

static void Vanish(int slot) {  // 10
  EnemySlot &e = EnemyTable[slot];
  // The first frame makes the boss harmless and untouchable. Red and green then sink to 0.5 while
  // blue is kept.
  if (e.StateTimer == 0) {
    SetEnemyReactions(slot, 1);
    e.NoContactDamage = 1;
    e.AttackPower = 0;
  }
  e.TintR -= 0.025;
  if (e.TintR < 0.5f) e.TintR = 0.5f;
  e.TintG = e.TintR;
  bool slow = FinalBackdropState == 22 || FinalBackdropState == 28;
  // From 1.0, the fade lasts 25 frames at 0.04, or 100 frames at 0.01 while FinalBackdropState is
  // 22 or 28 (Network sets 28).
  e.BlendParam -= slow ? 0.01 : 0.04;
  if (e.BlendParam <= 0) {
    e.BlendParam = 0;
    e.Hidden = 1;
    e.Pose = 0;
    SetEnemyState(slot, 1);
    return;
  }
  e.StateTimer++;
}

static void FireRing(int slot) {
  EnemySlot &e = EnemyTable[slot];
  for (int i = 0; i < 8; i++) FireEnemyShot(slot, 2190 + i, e.Width / 2, e.Height / 2 + 16);
}

static void Jump(int slot) {  // 1
  EnemySlot &e = EnemyTable[slot];
  bool first = FirstForm(e);
  // The first form at its pinch goes to ChangeForm instead of jumping.
  if (first && e.PinchReached == 1) {
    SetEnemyState(slot, 21);
    return;
  }
  // The second form with three or more nodes waits here while FinalBackdropState is 5, without
  // reaching the timer check.
  if (e.HistoryIndex > 2 && FinalBackdropState == 5) return;
  bool chain = e.HistoryY[0] == 1;
  // A chained jump moves at timer 10 and reappears just after it. A normal jump moves at 30 and
  // reappears past 90 (first form) or 70 (second form).
  int t = chain ? 10 : 30;
  if (e.StateTimer == t) {
    // The point is random within the 640 by 480 view, then turned into world coordinates. Width is
    // used for both axes; with Width 96, x and y fall in 0..543 and 0..383.
    e.X = GetRandom(640 - e.Width) - (int)Camera.X;
    e.Y = GetRandom(480 - e.Width) - Camera.Y;
    SyncEnemyPos(slot);
    // The first form fires its ring from the new point while still hidden. The second form flags a
    // normal jump in HistoryY[1], which ReappearFirstFrame clears.
    if (first) FireRing(slot);
    else if (!chain) e.HistoryY[1] = 1;
  }
  // The timer counts; the reappearance once it exceeds 90, 70 or T.
  if (CountStateFramesBeyond(slot, chain ? t : (first ? 90 : 70))) SetEnemyState(slot, 11);
}

// Only the node's effect slot is kept; the circle effect's slot is not.
static void PlantNodeAt(int slot, int x, int y, int circle, int node) {
  EnemySlot &e = EnemyTable[slot];
  SpawnEffect(circle, 1, x, y, slot);
  KeepNode(e, SpawnEffect(node, 1, x, y, slot));
}

static void ReappearFirstFrame(int slot) {
  EnemySlot &e = EnemyTable[slot];
  bool first = FirstForm(e);
  bool chain = e.HistoryY[0] == 1;
  FacePlayer(slot);
  if (!first) {
    int x = e.X + e.Width / 2;
    int y = e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2 - 16;
    // A chained reappearance plants effects 300/301 and makes no wing sound; a normal one plants
    // 51/52.
    PlantNodeAt(slot, x, y, chain ? 300 : 51, chain ? 301 : 52);
    SetEnemyPose(slot, 3, 0);
    if (e.HistoryY[1] == 1) e.HistoryY[1] = 0;
    if (!chain) PlaySoundAtEnemy(StageSound("ruze_wing.wav"), slot, -1.0f, -1);
  }
  // Here BlendParam is already 1, so Reappear's first step clamps it and goes straight to
  // ChooseAttack, with the boss still hidden and never made hittable.
  if (chain || e.HistoryIndex > 3) {
    e.Hidden = 1;
    e.BlendParam = 1.0f;
  } else {
    e.Hidden = 0;
  }
  if (first) {
    // The second form comes back green (0.5, 1, 0.5); RestoreTint lifts red and blue again during
    // the attack.
    e.TintR = e.TintG = e.TintB = 1.0f;
  } else {
    e.TintR = 0.5f;
    e.TintG = 1.0f;
    e.TintB = 0.5f;
  }
}

static void ChooseAttack(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // After ChangeForm, the three chained reappearances plant nodes 1 to 3, and the third clears the
  // chain. The next reappearance plants node 4 and, being above 3, goes to Network.
  if (e.HistoryIndex > 3) {
    SetEnemyState(slot, 20);
    return;
  }
  if (e.HistoryY[0] == 1) {
    SetEnemyState(slot, 10);
    if (e.HistoryIndex > 2) e.HistoryY[0] = 0;
    return;
  }
  int r = GetRandom(100);
  // The first form picks the spiral or the beams at 50% each. The second form picks the spiral for
  // 0..32, the beams for 33..65 and the edge beams for 66..99.
  if (FirstForm(e)) SetEnemyState(slot, r < 50 ? 18 : 19);
  else SetEnemyState(slot, r < 33 ? 18 : (r < 66 ? 19 : 37));
}

static void Reappear(int slot) {  // 11
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) ReappearFirstFrame(slot);
  if (!FirstForm(e)) AnimateEnemyLoop(slot, 2, 4, 0);
  e.BlendParam += 0.04;
  e.StateTimer++;
  if (e.BlendParam < 1.0f) return;
  e.BlendParam = 1.0f;
  // A hidden reappearance stays harmless and untouchable until Vanish runs again.
  if (!e.Hidden) BecomeHittable(slot);
  ChooseAttack(slot);
}

static void AnimateAttack(int slot, int secondFormBase) {
  if (FirstForm(EnemyTable[slot])) AnimateEnemyLoop(slot, 4, 8, 0);
  else AnimateEnemyLoop(slot, 2, 4, secondFormBase);
}

static void EndAttack(int slot) {
  RestoreTint(EnemyTable[slot]);
  // Every attack returns to Vanish after 80 counted frames, restoring the tint on each of them.
  if (CountStateFrames(slot, 80)) SetEnemyState(slot, 10);
}

static void Spiral(int slot) {  // 18
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    if (e.HistoryY[2] == 1) {
      SetBgmVolume(-1.0f);
      e.HistoryY[2] = 0;
    }
    PlaySoundAtEnemy(StageSound("ruze_spark.wav"), slot, -1.0f, -1);
    // Eight shots, kinds 2150 to 2157, are fired from the middle of the picture.
    for (int i = 0; i < 8; i++) FireEnemyShot(slot, 2150 + i, e.Width / 2, e.Height / 2);
    bool first = FirstForm(e);
    if (!first) SetEnemyPose(slot, 4, 2);
    // The first form uses voice 9 at 20% or else 18..20; the second form uses voice 9 at 10% or
    // else 33..35.
    if (first) AttackVoice(slot, 20, 18);
    else AttackVoice(slot, 10, 33);
  }
  AnimateAttack(slot, 2);
  EndAttack(slot);
}

static void SweepingBeams(int slot) {  // 19
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 20) {
    bool first = FirstForm(e);
    FacePlayer(slot);
    PlaySoundAtEnemy(StageSound("lightning.wav"), slot, -1.0f, -1);
    FireEnemyShot(slot, 2160, e.Width / 2, e.Height / 2);
    // The first form fires the single beam 2160; the second form adds 2161 to 2163, for four
    // beams.
    if (!first)
      for (int kind = 2161; kind <= 2163; kind++) FireEnemyShot(slot, kind, e.Width / 2, e.Height / 2);
    SetEnemyPose(slot, 4, 0);
    if (first) AttackVoice(slot, 20, 21);
    else AttackVoice(slot, 10, 36);
  }
  AnimateAttack(slot, 0);
  EndAttack(slot);
}

static void EdgeBeams(int slot) {  // 37
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    int pick = GetRandom(3);
    Voice(slot, 42 + pick);
  }
  if (e.StateTimer == 20) {
    FacePlayer(slot);
    PlaySoundEffect(StageSound("lightning.wav"), -1.0f, -1);
    // Ten shots, kinds 2180 to 2189, are fired with a zero offset. The sound is not placed at the
    // boss.
    for (int i = 0; i < 10; i++) FireEnemyShot(slot, 2180 + i, 0, 0);
    SetEnemyPose(slot, 4, 0);
  }
  AnimateEnemyLoop(slot, 2, 4, 0);
  EndAttack(slot);
}

static void Network(int slot) {  // 20
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    int pick = GetRandom(3);
    Voice(slot, 39 + pick);
    ShaftScrollOffset = 0;
    ShaftScrollSpeed = 0;
    // Setting backdrop state 28 slows the next Vanish fade to 0.01 per frame.
    FinalBackdropState = 28;
    SceneCounter = 0;
    e.BlendParam = 0;
    e.Hidden = 0;
  }
  // Network follows a hidden reappearance, so NoContactDamage is still 1. The boss fades in over
  // 25 frames and only then becomes hittable.
  if (e.NoContactDamage == 1) {
    e.BlendParam += 0.04;
    if (e.BlendParam >= 1.0f) {
      e.BlendParam = 1.0f;
      BecomeHittable(slot);
    }
  }
  // The poses run as a loop until 88, then pose 5 frame 0 for 88–91 and frame 1 for 92–95, then
  // the loop from base 2.
  if (t < 88) AnimateEnemyLoop(slot, 2, 4, 0);
  else if (t < 92) SetEnemyPose(slot, 5, 0);
  else if (t < 96) SetEnemyPose(slot, 5, 1);
  else AnimateEnemyLoop(slot, 2, 4, 2);
  if (t == 100) {
    FireEnemyShot(slot, 2170, e.Width / 2, e.Height / 2);
    // The node count restarts at zero, so the next cycles plant a fresh set of four before another
    // Network.
    e.HistoryIndex = 0;
  }
  RestoreTint(e);
  // The link at timer 100 belongs to the state: it ends once its timer has
  // counted past 100.
  if (CountStateFramesBeyond(slot, 100)) SetEnemyState(slot, 10);
}

static void ChangeForm(int slot) {  // 21
  EnemySlot &e = EnemyTable[slot];
  SpawnFlowers(slot, 3);
  // The hit points carry over from the first form. The wings (12510) become this slot's child.
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12000.bmp"), .Width = 96, .Height = 96, .Box = {16, 80, 0, 64},
                    .HitPoints = e.HitPoints, .AttackPower = 8, .Pose = 3, .DrawFlashSheet = 1,
                    .FlashGraphic = StagePicture("enemy/e12000_d.bmp")});
  e.DrawOffsetY = -32;
  SpawnChildEnemy(slot, 12510, 0, 0, 4);
  SetEnemyState(slot, 1);
  e.HistoryY[0] = 1;
  // The boss is placed one pixel past the right and bottom edges of the 640 by 480 view, still
  // hidden. The chained Jump moves it at timer 10.
  e.X = 641 - (int)Camera.X;
  e.Y = 481 - Camera.Y;
  SyncEnemyPos(slot);
}

// ---- victory, defeat and farewell -----------------------------------------------------------

static void Victory(int slot) {  // 8
  EnemySlot &e = EnemyTable[slot];
  bool first = FirstForm(e);
  if (first) {
    e.Pose = 1;
    AnimateEnemyLoop(slot, 4, 8, 0);
  } else {
    SetEnemyPose(slot, 6, 0);
  }
  // Only a boss caught mid-fade fades back in. On the first frame it shows itself, and the second
  // form plants a node at its body's centre.
  if (e.BlendParam < 1.0f) {
    if (e.StateTimer == 0) {
      e.Hidden = 0;
      FacePlayer(slot);
      if (!first) PlantNodeAt(slot, e.X + e.Width / 2, e.Y + e.BoxTop + (e.BoxBottom - e.BoxTop) / 2, 51, 52);
    }
    RaiseTint(e.BlendParam, 0.04);
  }
  RaiseTint(e.TintR, 0.025);
  RaiseTint(e.TintG, 0.025);
  RaiseTint(e.TintB, 0.025);
  e.StateTimer++;
}

static void PlaceAboveTheView(EnemySlot &e, int slot) {
  // The boss's centre goes to view x 480, with its bottom at the top of the view. Descend rests
  // the boss on BoxBottom 95, and HistoryY[10] marks it as placed.
  e.X = (int)(-Camera.X) - e.Width / 2 + 480;
  e.Y = -(e.Height + Camera.Y);
  SyncEnemyPos(slot);
  e.SpeedY = 0;
  e.Facing = 0;
  e.DrawOffsetX = e.DrawOffsetY = 0;
  e.BoxBottom = 95;
  e.HistoryY[10] = 1;
}

static void Rise(int slot) {  // 9
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    e.SpeedY = -10;
    e.HistoryY[1] = 2;
    e.HistoryY[10] = 0;
    e.HistoryY[11] = 0;
  }
  RaiseTint(e.TintR, 0.025);
  RaiseTint(e.TintG, 0.025);
  RaiseTint(e.TintB, 0.025);
  e.StateTimer++;
  // Once the boss has risen fully out of the view, it is moved above the view once.
  if (e.HistoryY[10] == 0 && e.Y + e.Height + Camera.Y < 0) PlaceAboveTheView(e, slot);
  if (e.HistoryY[11] == 0) {
    int cx = PlayerCentreX();
    // The player must stand on the ground with its centre in view x 160..162, a three-pixel
    // window. GamePhase stays 2020 until the player is there.
    if (P.Airborne == 0 && cx >= 160 - Camera.X && cx < 163 - Camera.X) {
      P.Facing = 1;
      e.HistoryY[11] = 1;
      GamePhase = 20;
    } else {
      GamePhase = 2020;
    }
  }
  // The descent waits for both the placing and the player.
  if (e.HistoryY[10] == 1 && e.HistoryY[11] == 1) SetEnemyState(slot, 13);
}

static void Descend(int slot) {  // 13
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    LoadGraphic("data/graphic/enemy/e12500_circlet.bmp", StagePicture("enemy/e12500_circlet.bmp"));
    e.SpeedY = 10;
  }
  e.StateTimer++;
  // The boss falls at 10 per frame until its box bottom would pass view y 336. It is then snapped
  // there; with BoxBottom 95, Y in the view becomes 241.
  if (e.Y + e.BoxBottom + Camera.Y + e.SpeedY > 336) {
    e.SpeedY = 0;
    e.Y = 336 - e.BoxBottom - Camera.Y;
    SyncEnemyY(slot);
    SetEnemyPose(slot, 7, 0);
    SetEnemyState(slot, 14);
    PlayBgm(48, 0, -1.0f);
  }
}

static void Kneel(int slot) {  // 14
  EnemySlot &e = EnemyTable[slot];
  AnimateEnemyLoop(slot, 2, 12, 0);
  // Frame 1 is skipped, and the state ends after 500 frames only while frame 2 is shown.
  if (e.Frame == 1) e.Frame = 2;
  if (CountStateFrames(slot, 500) && e.Frame == 2) SetEnemyState(slot, 15);
}

static void Whiteout() {
  WhiteFlashC += 0.02;
  // At 0.02 per frame, the screen goes from clear to white in 50 frames before scene 20.
  if (WhiteFlashC < 1.0f) return;
  WhiteFlashC = 1.0f;
  SetScene(CastleCollapseScene);
}

static void FarewellPlayerPose(int t) {
  if (CharacterMode != 1) {
    // The normal character holds its shooting pose until 100; the second character holds it only
    // for frames 80..99.
    if (t < 100) P.ShootPoseTimer = 1;
  } else if (t >= 80 && t < 100) {
    P.LastAttackKind = 30;  // the second character's held pose
    P.ShootPoseTimer = 1;
  }
}

static void Farewell(int slot, int shakeX, int shakeY) {  // 15
  EnemySlot &e = EnemyTable[slot];
  e.DrawOffsetX = shakeX;
  e.DrawOffsetY = shakeY;
  int t = e.StateTimer;
  if (t == 0) {
    LoadSoundEffect("data/sound/bom_last.wav", StageSound("bom_last.wav"));
    LoadSoundEffect("data/sound/bell.wav", StageSound("bell.wav"));
    GamePhase = 2003;
  }
  FarewellPlayerPose(t);
  if (t == 80) {
    GamePhase = 20;
    RequestTalk(1170);
  }
  // While talk 1170 is pending, the timer stays at 81, so every later step waits for the talk.
  bool held = t == 81 && GetPendingTalk() != -1;
  if (t == 100) e.Frame = 1;
  if (t == 140) SetEnemyPose(slot, 6, 2);
  if (t == 160) {
    e.Frame = 3;
    // The circlet child (12520) appears at offset 29,44, using the picture Descend loaded.
    SpawnChildEnemy(slot, 12520, 29, 44, 4);
    e.HistoryY[1] = 3;
    PlaySoundAtEnemy(StageSound("bell.wav"), slot, -1.0f, -1);
  }
  if (t == 240) {
    FinalBackdropState = 13;
    FinalBackdropZoom = 1.0f;
  }
  if (t == 360 && CharacterMode == 1) {
    P.PlayState = 4;
    P.BossEventActive = 0;
    P.ClearCounter = 401;
  }
  // Whiteout starts at 390, so scene 20 follows about 50 frames later.
  if (t >= 390) Whiteout();
  if (!held) e.StateTimer++;
}

// ---- the boss's frame -----------------------------------------------------------------------

static void RunBossState(int slot, int shakeX, int shakeY) {
  // Any state not listed does nothing here.
  switch (EnemyTable[slot].State) {
    case 0: SetUpLastBoss(slot); break;
    case 405: MeetThePlayer(slot); break;
    case 406: TalkWithThePlayer(slot); break;
    case 407: FlyAway(slot); break;
    case 6: LeadTheScroll(slot); break;
    case 400: Intro(slot); break;
    case 401: HandOver(slot); break;
    case 10: Vanish(slot); break;
    case 1: Jump(slot); break;
    case 11: Reappear(slot); break;
    case 18: Spiral(slot); break;
    case 19: SweepingBeams(slot); break;
    case 37: EdgeBeams(slot); break;
    case 20: Network(slot); break;
    case 21: ChangeForm(slot); break;
    case 8: Victory(slot); break;
    case 9: Rise(slot); break;
    case 13: Descend(slot); break;
    case 14: Kneel(slot); break;
    case 15: Farewell(slot, shakeX, shakeY); break;
    default: break;
  }
}

static void Taunt(int slot) {
  EnemySlot &e = EnemyTable[slot];
  bool first = FirstForm(e);
  // VoiceMute is lifted only for this one voice, after voice group 20 is stopped. The first form
  // uses voices 15..17 and the second form 24..26.
  e.VoiceMute = 0;
  StopVoiceGroup(20);
  int pick = GetRandom(3);
  Voice(slot, (first ? 15 : 24) + pick);
  e.VoiceMute = 1;
}

// The closing steps of a living boss: the background speeds up before the
// pinch, the winged form bobs, and the taunt after the player's death.
static void AfterTheState(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // None of this runs once the boss has no hit points left.
  if (e.HitPoints <= 0) return;
  // The shaft keeps speeding up until FinalBackdropFlag marks the pinch.
  if (e.State != 0 && e.State != 6 && FinalBackdropFlag == 0) {
    ShaftScrollSpeed += 0.003;
    if (ShaftScrollSpeed > 1.5) ShaftScrollSpeed = 1.5;
  }
  if (e.State != 0 && !FirstForm(e)) {
    // The winged form bobs 7.5 pixels each way every 30 frames while visible. Hiding restarts the
    // count.
    if (e.Hidden) {
      e.SubCounter = 0;
      e.SpeedY = 0;
    } else {
      e.SpeedY = e.SubCounter % 60 < 30 ? -0.25 : 0.25;
      e.SubCounter++;
    }
  }
  // The counter only rises, so the taunt plays once, 40 frames after the player's death.
  if (FinalDeathFramesC == 40) Taunt(slot);
}

static void UpdateBoss(int slot, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  // The flag is set once the hit points reach 1..14 out of 28. The set-up frame (state 0) is
  // excluded.
  if (FinalBackdropFlag == 0 && e.State != 0 && e.HitPoints >= 1 && e.HitPoints <= 14) FinalBackdropFlag = 1;
  CheckBossFightStatus(slot);
  if (P.Life <= 0) FinalDeathFramesC++;
  RunBossState(slot, shakeX, shakeY);
  AfterTheState(slot);
}

// ---- wings 12510 ---------------------------------------------------------------------------

static void SetUpWings(int slot) {
  // The wings start stretched at blend 0 and tinted black, then FollowTheBoss brightens them.
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12500_wing.bmp"), .Width = 192, .Height = 192,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e12500_wing_d.bmp")});
  e.FlashOnHit = 1;
  SetEnemyBlendStretch(slot, 2, 1, 0.0f, 192, 192);
  e.Angle = 0.8f;  // a brightness factor here, not a rotation
  e.DrawLayer = 14;
  e.NoDespawn = 1;
  e.DrawOffsetX = 14;
  e.DrawOffsetY = -24;
  SetEnemyTint(slot, 1, 0, 0, 0);
  e.MovesInWorldStop = 1;
}

// From black through green to white, growing with the green.
static void BrightenWings(EnemySlot &e) {
  // Green rises 0.07 per frame and passes 1 after 15 frames. Red then rises 0.03 per frame and
  // reaches 1 in 34 more frames, with blue copying it.
  if (e.TintG < 1.0f) {
    e.TintG += 0.07;
  } else {
    e.TintG = 1.0f;
    RaiseTint(e.TintR, 0.03);
    e.TintB = e.TintR;
  }
  // The size and offsets scale with green: at 0.5 the wings are 96 pixels, with offsets 7 and -12.
  e.Width = e.Height = (int)(e.TintG * 192);
  e.DrawOffsetX = (int)(e.TintG * 14);
  e.DrawOffsetY = (int)(e.TintG * -24);
}

static void FollowTheBoss(int slot, const EnemySlot &p) {
  EnemySlot &e = EnemyTable[slot];
  e.Hidden = p.Hidden;
  if (e.Hidden) {
    // On the first hidden frame, the wings reset to black with factor 1 and timer 0, so every
    // reappearance brightens them again.
    if (e.StateTimer != 0) {
      e.Angle = 1.0f;
      e.StateTimer = 0;
      SetEnemyTint(slot, 1, 0, 0, 0);
    }
  } else {
    // The factor swings by 0.05 per frame, down for 5 frames and up for 5.
    e.Angle += e.StateTimer % 10 < 5 ? -0.05 : 0.05;
  }
  // While the boss vanishes, red and green follow its fade.
  if (p.State == 10) {
    e.TintR = e.TintG = p.BlendParam * e.Angle;
  } else {
    BrightenWings(e);
  }
  e.Facing = p.Facing;
  // The wings are drawn at 0.8 of the boss's blend times the swing factor. They are centred on the
  // boss's body box.
  e.BlendParam = p.BlendParam * e.Angle * 0.8;
  e.HitFlash = p.HitFlash - 1;
  e.X = p.X + p.Width / 2 - e.Width / 2;
  e.Y = p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2 - e.Height / 2;
  SyncEnemyPos(slot);
  e.StateTimer++;
}

static void UpdateWings(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) SetUpWings(slot);
  // Wings without a valid parent are freed at once.
  if (e.Parent < 0 || e.Parent >= EnemyTableSize) {  // no boss to follow
    e.FreeFlag = 2;
    return;
  }
  const EnemySlot &p = EnemyTable[e.Parent];
  // After the boss is beaten, the wings sink at 1 per frame and are freed when the blend reaches
  // 0. From 1.0, this takes 100 frames.
  if (e.State == 9) {
    e.SpeedY = 1.0;
    e.BlendParam -= 0.01;
    if (e.BlendParam <= 0) e.FreeFlag = 2;
  }
  if (p.HitPoints <= 0) {
    if (e.State != 9) SetEnemyState(slot, 9);
  } else {
    FollowTheBoss(slot, p);
  }
  // The wings are freed as soon as the boss's slot is.
  if (p.FreeFlag != 0) e.FreeFlag = 2;
}

// ---- circlet 12520 -------------------------------------------------------------------------

static void UpdateCirclet(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The first frame only sets the circlet up; only state 1 moves it.
  if (e.State == 0) {
    SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e12500_circlet.bmp"), .Width = 32, .Height = 32});
    SetEnemyBlend(slot, 1, 1, 1.0f);
    e.DrawLayer = 16;
    e.NoDespawn = 1;
    e.TintOn = 1;
    return;
  }
  if (e.State != 1) return;
  e.SpeedY = 0.5;
  // Blue and green fall together by 0.01 per frame, clamped at 0.
  e.TintB -= 0.01;
  if (e.TintB < 0) e.TintB = 0;
  e.TintG = e.TintB;
  // Every 10th frame has a 50% chance of a sparkle at x 4..27 and y 0..15 from the circlet's
  // corner.
  if (e.StateTimer % 10 == 0 && GetRandom(100) < 50) {
    int dy = GetRandom(16);
    int dx = GetRandom(24);
    SpawnEffect(500, 1, e.X + 4 + dx, e.Y + dy, 0);
  }
  e.StateTimer++;
}

int UpdateLastBoss(int slot, int type, int shakeX, int shakeY) {
  // Slots outside the table and other types are ignored; the result is always 0.
  if (slot < 0 || slot >= EnemyTableSize) return 0;
  if (type == 12500) UpdateBoss(slot, shakeX, shakeY);
  else if (type == 12510) UpdateWings(slot);
  else if (type == 12520) UpdateCirclet(slot);
  return 0;
}

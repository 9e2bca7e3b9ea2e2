// The staff roll's actors: the directors 14000 (normal roll) and 14600
// (second character), the backgrounds, the eight boss turns, the credit
// lines, the title and the closing letters built by 14800.
#include <algorithm>

#include "boss/ending_actors.h"
#include "boss/event_actors.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// P is a reference to PlayerRecord; in this file only the closing actor writes to it.
static PlayerRecordData &P = PlayerRecord;

// Actors take pointers to these entries, not their values.
int RollBossPicture[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int RollBossText[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int RollBackground[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

// The handle of picture number n (9 down to 2) of a numbered set.
static int *Numbered(int *set, int n) { return n >= 2 && n <= 9 ? &set[9 - n] : nullptr; }

static void Remove(int slot) { MarkEnemyForRemoval(slot); }

// Screen coordinates in; the slot stores screen minus camera.
static void SetUpRollActor(int slot, int *picture, int width, int height, int screenX, int screenY, float alpha,
                           int layer) {
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.FrameGraphic = picture, .Width = width, .Height = height});
  SetEnemyBlend(slot, 1, 1, alpha);
  e.DrawLayer = layer;
  e.X = (int)(screenX - Camera.X);
  e.Y = (int)(screenY - Camera.Y);
  SyncEnemyPos(slot);
}

// Clamps at 1 and returns true on the frame it reaches 1 and on every later call, since a full
// alpha plus step stays at or above 1.
static bool FadeIn(EnemySlot &e, double step) {
  e.BlendParam += step;
  if (e.BlendParam < 1.0f) return false;
  e.BlendParam = 1.0f;
  return true;
}

// Clamps at 0 and returns true from the frame it reaches 0 on.
static bool FadeOut(EnemySlot &e, double step) {
  e.BlendParam -= step;
  if (e.BlendParam > 0) return false;
  e.BlendParam = 0;
  return true;
}

static const EnemySlot *DirectorOf(int slot) {
  int d = EndingParent(slot);
  return d < 0 ? nullptr : &EnemyTable[d];
}

// The roll director sets LingerFrames to 9 at frame 250 of each 300-frame turn and back to 1 the
// next frame, so this is true for that one frame.
static bool TurnEnds(int slot) {
  const EnemySlot *d = DirectorOf(slot);
  return d != nullptr && d->LingerFrames == 9;
}

// ---- the directors -------------------------------------------------------------------------

static void SpawnAt(int slot, int t, int frame, int type, int group) {
  if (t == frame) SpawnChildEnemy(slot, type, 0, 0, group);
}

// A credit section: the heading at 40, count lines from first at 120 + 40i.
static void CreditSection(int slot, int t, int heading, int first, int count, int length, int next) {
  SpawnAt(slot, t, 40, heading, 3);
  for (int i = 0; i < count; i++) SpawnAt(slot, t, 120 + 40 * i, first + i, 3);
  if (t > length) SetEnemyState(slot, next);
}

// A turn is 300 frames (u); SubCounter r counts turns 0 to 7; LingerCounter orders the
// cross-fading background: 2 at the start of each 600 frames, 1 halfway.
static void StepBossTurns(int slot, int t) {
  EnemySlot &e = EnemyTable[slot];
  if (t % 600 == 0) e.LingerCounter = 2;
  if (t % 600 == 300) e.LingerCounter = 1;
  int r = e.SubCounter, u = t % 300;
  if (r < 8) {
    if (u == 50) {
      // Turn r spawns the picture 14309 - r and the boss 14319 - r: turn 0 is number 9, turn 7
      // number 2.
      SpawnChildEnemy(slot, 14309 - r, 0, 0, 4);
      SpawnChildEnemy(slot, 14319 - r, 0, 0, 4);
    }
    static const int FirstTurn[4] = {100, 130, 140, 170};
    static const int OtherTurns[3] = {100, 130, 160};
    // Turn 0 has four text lines, 14590 to 14593 at 100, 130, 140, 170; the others three, e.g.
    // turn 1 has 14580 to 14582 at 100, 130, 160.
    int lines = r == 0 ? 4 : 3;
    for (int i = 0; i < lines; i++) {
      if (u == (r == 0 ? FirstTurn[i] : OtherTurns[i])) SpawnChildEnemy(slot, 14590 - 10 * r + i, 0, 0, 3);
    }
  }
  // The one-frame end signal TurnEnds reads; at 251 the turn count advances.
  if (u == 250) e.LingerFrames = 9;
  if (u == 251) {
    e.LingerFrames = 1;
    e.SubCounter += 1;
  }
  // Eight 300-frame turns fill 2400 frames; at t 2400 r is 8, so nothing spawns, and the credits
  // follow.
  if (t > 2400) SetEnemyState(slot, 7);
}

static void StepRollDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      SetupEventActor(slot, {.NextState = 3});
      e.Hidden = 1;
      // 14002 spawns its own partner 14001; 14003 is the boss backdrop.
      SpawnChildEnemy(slot, 14002, 0, 0, 4);
      SpawnChildEnemy(slot, 14003, 0, 0, 4);
      e.LingerCounter = 2;
      e.LingerFrames = 0;
      e.SubCounter = 0;
      break;
    case 3:
      // The title 14320 at 20; the turns begin after 120 frames.
      SpawnAt(slot, t, 20, 14320, 4);
      if (t > 120) SetEnemyState(slot, 1);
      break;
    case 1: StepBossTurns(slot, t); break;
    case 7:
      // The backgrounds see state 7 and fade out; credits start once CountStateFrames(20) is true.
      if (CountStateFrames(slot, 20)) SetEnemyState(slot, 4);
      break;
    // Credit sections chain 4, 18, 19, 20, 28; e.g. state 20 has 15 lines, the last at 680, and
    // leaves at 801.
    case 4: CreditSection(slot, t, 14010, 14160, 13, 720, 18); break;
    case 18: CreditSection(slot, t, 14011, 14020, 7, 480, 19); break;
    case 19: CreditSection(slot, t, 14012, 14040, 7, 480, 20); break;
    case 20: CreditSection(slot, t, 14013, 14060, 15, 800, 28); break;
    case 28: CreditSection(slot, t, 14014, 14080, 12, 680, 29); break;
    case 29:
      SpawnAt(slot, t, 0, 14150, 3);
      SpawnAt(slot, t, 120, 14151, 3);
      if (t > 120) SetEnemyState(slot, 22);
      break;
    case 22:
      // After 500 frames the sound fades and the closing letters start; state 9 has no case.
      if (CountStateFrames(slot, 500)) {
        FadeOutSound(-1, 0.004f);
        SpawnChildEnemy(slot, 14800, 0, 0, 4);
        SetEnemyState(slot, 9);
      }
      break;
    default: break;
  }
}

// A section of the second character's roll: at 50 the heading and the first
// picture, the further pictures at 650 and 1250.
static void PictureSection(int slot, int t, int heading, int first, int pictures, int length, int next) {
  SpawnAt(slot, t, 50, heading, 3);
  // Picture i at 50 + 600i; e.g. state 28 spawns 14660, 14661, 14662 at 50, 650, 1250 and leaves
  // after 1800.
  for (int i = 0; i < pictures; i++) SpawnAt(slot, t, 50 + 600 * i, first + i, 3);
  if (t > length) SetEnemyState(slot, next);
}

static void StepSecondRollDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      SetupEventActor(slot, {.NextState = 3});
      e.Hidden = 1;
      // The title 14601 stays until this director leaves state 3, after 600 frames.
      SpawnChildEnemy(slot, 14700, 0, 0, 4);
      break;
    case 3:
      SpawnAt(slot, t, 20, 14601, 4);
      if (t > 600) SetEnemyState(slot, 4);
      break;
    case 4: PictureSection(slot, t, 14610, 14620, 2, 1200, 18); break;
    case 18: PictureSection(slot, t, 14611, 14630, 1, 600, 19); break;
    case 19: PictureSection(slot, t, 14612, 14640, 1, 600, 20); break;
    case 20: PictureSection(slot, t, 14613, 14650, 2, 1200, 28); break;
    case 28: PictureSection(slot, t, 14614, 14660, 3, 1800, 22); break;
    case 22:
      // After 100 frames the closing letters start; state 9 has no case.
      if (CountStateFrames(slot, 100)) {
        SpawnChildEnemy(slot, 14800, 0, 0, 4);
        SetEnemyState(slot, 9);
      }
      break;
    default: break;
  }
}

static void StepClosingActor(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      SetupEventActor(slot, {});
      e.Hidden = 1;
      break;
    case 1:
      // One letter every 5 frames: t 5 gives 14200, t 45 gives 14208; 14209 and 14210 follow at 60
      // and 65.
      if (t % 5 == 0 && t >= 5 && t <= 45) SpawnChildEnemy(slot, 14200 + t / 5 - 1, 0, 0, 3);
      SpawnAt(slot, t, 60, 14209, 3);
      SpawnAt(slot, t, 65, 14210, 3);
      if (t > 80) SetEnemyState(slot, 13);
      break;
    case 13:
      // The second row, 14220 to 14228, one every 10 frames from t 10 to 90.
      if (t % 10 == 0 && t >= 10 && t <= 90) SpawnChildEnemy(slot, 14220 + t / 10 - 1, 0, 0, 3);
      if (t > 120) SetEnemyState(slot, 14);
      break;
    case 14:
      // State 15 has no case, so the closing actor then idles.
      P.PlayerHold = 1;
      SetEnemyState(slot, 15);
      break;
    default: break;
  }
}

// ---- the backgrounds -----------------------------------------------------------------------

// Fading out once the director has reached its credits (state 7 on).
static bool BackgroundLeaves(int slot, int director) {
  EnemySlot &e = EnemyTable[slot];
  // The state test makes the switch happen once; from state 9 alpha falls 0.01 a frame and the
  // slot goes after about 100 frames. True while leaving, so callers skip their own work.
  if (e.State != 9 && director >= 0 && EnemyTable[director].State == 7) SetEnemyState(slot, 9);
  if (e.State != 9) return false;
  if (FadeOut(e, 0.01)) Remove(slot);
  return true;
}

// The partner 14001 kept in LingerCounter, or -1 when it is not in use.
static int Partner(const EnemySlot &e) {
  // LingerCounter holds the slot SpawnChildEnemy returned for 14001; the type test rejects a slot
  // since freed and reused by another actor.
  int p = e.LingerCounter;
  if (p < 0 || p >= EnemyTableSize || EnemyTable[p].FreeFlag != 0 || EnemyTable[p].TypeId != 14001) return -1;
  return p;
}

// A completed fade puts the next picture: on 14002 itself after a fall, on
// its partner after a rise. Step 6 and later put none.
static void CompleteFade(int slot, bool fell) {
  EnemySlot &e = EnemyTable[slot];
  // Steps 0 to 5 put RollBackground[2] to [7]. With 14002 showing [0] over 14001's [1], the first
  // fall hides [0] and loads [2] into 14002; the rise shows [2] and loads [3] into the partner,
  // which the next fall reveals, and so on.
  int step = e.SubCounter;
  e.SubCounter += 1;
  if (step > 5) return;
  int *picture = &RollBackground[step + 2];
  if (fell) {
    e.FrameGraphic = picture;
  } else {
    int p = Partner(e);
    if (p >= 0) EnemyTable[p].FrameGraphic = picture;
  }
}

static void StepCrossFade(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int d = EndingParent(slot);
  // d < 0 is tested after BackgroundLeaves, which handles a missing director itself.
  if (BackgroundLeaves(slot, d) || d < 0) return;
  int order = EnemyTable[d].LingerCounter;
  // The alpha guards make each fade complete once: order 2 fades in only below 1, order 1 fades
  // out only above 0, 0.01 a frame, 100 frames each.
  if (order == 2 && e.BlendParam < 1.0f && FadeIn(e, 0.01)) CompleteFade(slot, false);
  if (order == 1 && e.BlendParam > 0 && FadeOut(e, 0.01)) CompleteFade(slot, true);
}

static void StepBackground(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    if (type == 14002) {
      SetUpRollActor(slot, &RollBackground[0], 640, 480, 0, 0, 1.0f, 12);
      e.LingerCounter = SpawnChildEnemy(slot, 14001, 0, 0, 3);
      e.SubCounter = 0;
    } else if (type == 14001) {
      SetUpRollActor(slot, &RollBackground[1], 640, 480, 0, 0, 1.0f, 11);
    } else {
      SetUpRollActor(slot, StagePicture("ed/boss_bg.bmp"), 640, 480, 0, 0, 1.0f, 13);
    }
    return;
  }
  if (type == 14002) StepCrossFade(slot);
  else BackgroundLeaves(slot, type == 14001 ? EndingDirector(slot) : EndingParent(slot));
}

// ---- the boss turns ------------------------------------------------------------------------

static void StepBossPicture(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: {
      // k is 2 to 9 for 14302 to 14309; odd types enter from screen x 640 facing 0, even ones from
      // -512 facing 1.
      int k = type % 10;
      bool fromRight = type % 2 == 1;
      SetUpRollActor(slot, Numbered(RollBossPicture, k), 512, 512, fromRight ? 640 : -512, -32, 0.0f, 16);
      e.SpriteUnmirrored = 1;
      e.Facing = fromRight ? 0 : 1;
      SetEnemySpeedX(slot, 20);
      break;
    }
    case 1:
      FadeIn(e, 0.03);
      if (TurnEnds(slot)) {
        SetEnemyState(slot, 9);
        break;
      }
      // Facing 1 stops when its right edge reaches screen x 790, facing 0 when its left edge
      // reaches -150; until then state 1 goes on.
      if (e.Facing == 1 && e.X + Camera.X + e.Width >= 790) {
        e.X = (int)(790 - e.Width - Camera.X);
      } else if (e.Facing == 0 && e.X + Camera.X <= -150) {
        e.X = (int)(-150 - Camera.X);
      } else {
        break;
      }
      SyncEnemyPos(slot);
      e.NoPhysics = 1;
      SetEnemyState(slot, 2);
      break;
    case 2:
      if (TurnEnds(slot)) {
        e.NoPhysics = 0;
        SetEnemyState(slot, 9);
      }
      break;
    case 9:
      FadeOut(e, 0.05);
      // Fades by 0.05 but is removed only when IsEnemyOffScreen reports it gone.
      if (IsEnemyOffScreen(slot)) Remove(slot);
      break;
    default: break;
  }
}

static void BossPoses(int slot, int type, int t) {
  EnemySlot &e = EnemyTable[slot];
  struct Key {
    int Type, Frame, Pose, Cell;
  };
  // Per type, (frame, pose, cell) keys applied on exact frames of state 22.
  static const Key Keys[] = {
      {14313, 20, 1, 0}, {14313, 30, 1, 1}, {14313, 34, 1, 2}, {14313, 50, 2, 2}, {14313, 54, 2, 1},
      {14313, 58, 2, 0}, {14314, 60, 4, 4}, {14314, 64, 3, 4}, {14315, 20, 1, 0}, {14315, 40, 1, 1},
      {14315, 44, 0, 1}, {14316, 20, 2, 0}, {14316, 24, 2, 1}, {14316, 28, 2, 2}, {14316, 35, 0, 1},
      {14317, 20, 4, 0}, {14317, 30, 4, 1}, {14317, 34, 4, 2}, {14318, 20, 4, 0}, {14318, 100, 2, 2},
      {14319, 20, 3, 0}, {14319, 30, 3, 1}, {14319, 34, 3, 2},
  };
  for (const Key &k : Keys) {
    if (k.Type == type && k.Frame == t) SetEnemyPose(slot, k.Pose, k.Cell);
  }
  // Spans besides the keys: 14312 loops frames 20 to 99 then holds frame 3; 14314 steps frames 0
  // to 3 every 5 frames over 20 to 39 with an effect arc each frame; 14316 an arc over 20 to 31;
  // 14318 loops 20 to 99.
  if (type == 14312) {
    if (t >= 20 && t <= 99) AnimateEnemyLoop(slot, 2, 6, 1);
    if (t == 100) e.Frame = 3;
  } else if (type == 14314 && t >= 20 && t <= 39) {
    e.Frame = (t - 20) / 5 % 4;
    SpawnEffectArc(slot, t - 20, 2, 34, 1 - e.Facing);
  } else if (type == 14316 && t >= 20 && t <= 31) {
    SpawnEffectArc(slot, t - 80, 0, 11, -1);
  } else if (type == 14318 && t >= 20 && t <= 99) {
    AnimateEnemyLoop(slot, 2, 8, 0);
  }
}

static void PlaceThirdBoss(EnemySlot &e) {
  // Draw offsets (-8, 27) for pose 3 or pose 4 frames 0 and 4; otherwise y 19, with x -4 only for
  // pose 0 frame 1.
  if (e.Pose == 3 || (e.Pose == 4 && (e.Frame == 0 || e.Frame == 4))) {
    e.DrawOffsetX = -8;
    e.DrawOffsetY = 27;
  } else {
    e.DrawOffsetX = e.Pose == 0 && e.Frame == 1 ? -4 : 0;
    e.DrawOffsetY = 19;
  }
}

// All three channels move together from TintR and clamp; true on reaching 1 going up or 0 going
// down, e.g. 0.05 from 0 takes 20 frames.
static bool StepTint(EnemySlot &e, double step) {
  float v = e.TintR + step;
  bool done = step > 0 ? v >= 1.0f : v <= 0;
  if (done) v = step > 0 ? 1.0f : 0.0f;
  e.TintR = e.TintG = e.TintB = v;
  return done;
}

static void StepRollBoss(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    static const char *const Sprites[8] = {"enemy/e10200.bmp", "enemy/e10300.bmp", "enemy/e10400.bmp",
                                           "enemy/e10500.bmp", "enemy/e10600.bmp", "enemy/e10700.bmp",
                                           "enemy/e10800.bmp", "enemy/e10900.bmp"};
    bool left = type % 2 == 1;
    // Sprite by type - 14312, 14312 taking e10200 up to 14319 with e10900; odd types stand at
    // screen x 524 facing 0, even ones at 20 facing 1.
    SetUpRollActor(slot, StagePicture(Sprites[type - 14312]), 96, 96, left ? 620 - 96 : 20, 180, 0.0f, 15);
    e.BoxLeft = 32, e.BoxRight = 64, e.BoxTop = 49, e.BoxBottom = 95;
    e.Facing = left ? 0 : 1;
    // 14314 starts in pose 3 with its own box and the offsets PlaceThirdBoss gives pose 3.
    if (type == 14314) {
      SetEnemyPose(slot, 3, 0);
      e.BoxTop = 30, e.BoxBottom = 76;
      e.DrawOffsetX = -8, e.DrawOffsetY = 27;
    }
    SetEnemyTint(slot, 1, 0, 0, 0);
    return;
  }
  // The turn end interrupts fade-in, tint or poses; then the tint returns to 0 over 20 frames and
  // a fade of 0.05 a frame ends in removal.
  if ((e.State == 1 || e.State == 2 || e.State == 22) && TurnEnds(slot)) {
    SetEnemyState(slot, 9);
    return;
  }
  int t = e.StateTimer;
  switch (e.State) {
    case 1:
      // Fade in 20 frames, tint up 20 frames, then poses from state 22's frame 0.
      if (FadeIn(e, 0.05)) SetEnemyState(slot, 2);
      break;
    case 2:
      if (StepTint(e, 0.05)) SetEnemyState(slot, 22);
      break;
    case 22:
      BossPoses(slot, type, t);
      if (type == 14314) PlaceThirdBoss(e);
      break;
    case 9:
      if (StepTint(e, -0.05)) SetEnemyState(slot, 13);
      break;
    case 13:
      if (FadeOut(e, 0.05)) Remove(slot);
      break;
    default: break;
  }
}

static int BossTextY(int d, int band) {
  static const int Nine[4] = {180, 220, 236, 276};
  // Number 9 has its own four y values; the others use 188 + 40 per band, e.g. band 2 at 268.
  if (d == 9 && band < 4) return Nine[band];
  return 188 + 40 * band;
}

static void StepBossText(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    // d is the tens digit, the boss number, and band the ones digit 0 to 3; e.g. 14581 is number
    // 8, band 1, at x 130, y 228; odd numbers stand at x 330.
    int d = (type / 10) % 10, band = type % 10;
    int x = (type / 10) % 2 == 0 ? 130 : 586 - 256;
    SetUpRollActor(slot, Numbered(RollBossText, d), 256, 24, x, BossTextY(d, band), 0.0f, 20);
    SetEnemyPose(slot, band, 0);
    return;
  }
  // The turn end sends fading-in or shown text to fade out at 0.04 a frame, 25 frames.
  if ((e.State == 1 || e.State == 2) && TurnEnds(slot)) {
    SetEnemyState(slot, 9);
    return;
  }
  if (e.State == 1 && FadeIn(e, 0.04)) SetEnemyState(slot, 2);
  if (e.State == 9 && FadeOut(e, 0.04)) Remove(slot);
}

// ---- the title, the credit lines and the letters -------------------------------------------

static void StepTitle(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: {
      SetUpRollActor(slot, StagePicture("ed/staff.bmp"), 256, 32, 320 - 128, 240 - 16, 0.0f, 20);
      int d = EndingParent(slot);
      // Keeps the director's state at set-up: 14601 leaves when that state changes, 14320 when
      // CountStateFrames(50) is true once fully shown; fades take 50 frames each way.
      e.LingerCounter = d >= 0 ? EnemyTable[d].State : -1;
      break;
    }
    case 1:
      if (FadeIn(e, 0.02)) SetEnemyState(slot, 2);
      break;
    case 2: {
      bool leave = type != 14601 && CountStateFrames(slot, 50);
      if (type == 14601) {
        int d = EndingParent(slot);
        leave = d < 0 || EnemyTable[d].State != e.LingerCounter;
      }
      if (leave) SetEnemyState(slot, 9);
      break;
    }
    case 9:
      if (FadeOut(e, 0.02)) Remove(slot);
      break;
    default: break;
  }
}

struct CreditBand {
  int First, Count;
  const char *Picture;
};
// Each band covers types First to First + Count - 1, one pose per row; the ranges are disjoint, so
// a type matches at most one band.
static const CreditBand CreditBands[] = {
    {14010, 5, "ed/text_st.bmp"},     {14020, 7, "ed/name_graphic.bmp"}, {14040, 7, "ed/name_sound.bmp"},
    {14060, 15, "ed/name_music.bmp"}, {14080, 12, "ed/name_st.bmp"},     {14150, 2, "ed/name_you.bmp"},
    {14160, 13, "ed/name_cast.bmp"},
};

static void StepCreditLine(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    for (const CreditBand &b : CreditBands) {
      if (type < b.First || type >= b.First + b.Count) continue;
      int *picture = StagePicture(b.Picture);
      int width = 0, height = 0;
      EndingPictureSize(*picture, &width, &height);
      // Width from the picture (0 if it did not load), centred at x 320, starting at screen y 480
      // and rising one pixel a frame.
      SetUpRollActor(slot, picture, width, 32, 320 - width / 2, 480, 0.0f, 20);
      SetEnemyPose(slot, type - b.First, 0);
      e.SpeedY = -1;
    }
    return;
  }
  int top = (int)(e.Y + Camera.Y), h = e.Height;
  // Alpha follows position: top 430 gives (480 - 430) / 100 = 0.5 while entering the bottom 100
  // pixels; above 381 it is the bottom edge over 100, e.g. top 18 with height 32 gives 0.5.
  if (top < 381) e.BlendParam = std::min(1.0f, (float)(top + h) / 100.0f);
  else e.BlendParam = (float)(480 - top) / 100.0f;
  if (top + h < 0) Remove(slot);
}

static void StepLetter(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    // row is 0 for 14200-14210 and 1 for 14220-14228; column is type % 20, e.g. 14210 gives 10,
    // 14225 gives 5.
    int row = ((type / 10) % 10) / 2, column = type % 20;
    // x runs 14 per column from 220, with 14209 and 14210 14 further and row 1 21 further: 14210
    // stands at 140 + 220 + 14 = 374; y is 210 or 242.
    int x = 14 * column + 320 - 84 - 16;
    if (type == 14209 || type == 14210) x += 14;
    if (row == 1) x += 21;
    int y = 32 * row + 210;
    SetUpRollActor(slot, StagePicture("ed/presented.bmp"), 32, 32, x, y, 0.0f, 20);
    SetEnemyPose(slot, row, column);
    int dy = GetRandom(8);
    int dx = GetRandom(16);
    SpawnEffect(620, 1, e.X + 16 + dx - 8, e.Y + dy + 4, 1);
    return;
  }
  // Letters only fade in; nothing here removes them.
  FadeIn(e, 0.05);
}

// ---- the second character's roll -----------------------------------------------------------

static double RollWindowOffset = 0;
static const double RollWindowStep = 0.3385123966942149;

static void StepScrollingBackground(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0:
      SetUpRollActor(slot, StagePicture("ed/bg_g.bmp"), 640, 480, 0, 480, 1.0f, 10);
      e.NoPhysics = 1;
      // RollWindowOffset is shared by the file, so it is reset each time 14700 is set up.
      RollWindowOffset = 0;
      break;
    case 1:
      // State 1 raises the picture from screen y 480 until its top reaches 0, snapped there; state
      // 2 then runs ExtraOffsetY up by the same step until past 1567, clamped to 1568, and stops
      // in state 9.
      e.PreciseY -= RollWindowStep;
      if (e.PreciseY + Camera.Y <= 0) {
        e.PreciseY = -Camera.Y;
        SetEnemyState(slot, 2);
      }
      e.Y = (int)e.PreciseY;
      break;
    case 2:
      RollWindowOffset += RollWindowStep;
      if (RollWindowOffset > 1567) {
        RollWindowOffset = 1568;
        SetEnemyState(slot, 9);
      }
      e.ExtraOffsetY = (int)RollWindowOffset;
      break;
    default: break;
  }
}

static const char *const SectionPictures[9] = {
    "ed/name_cast_1_g.bmp", "ed/name_cast_2_g.bmp", "ed/name_graphic_g.bmp", "ed/name_sound_g.bmp",
    "ed/name_music_1_g.bmp", "ed/name_music_2_g.bmp", "ed/name_st_g.bmp", "ed/name_and_g.bmp",
    "ed/name_you_g.bmp",
};

// The index in SectionPictures of a picture type, and of the first picture
// of its section.
static int SectionPictureIndex(int type) {
  // Types in the order of SectionPictures; any other type gives -1, which the dispatcher relies
  // on.
  static const int Types[9] = {14620, 14621, 14630, 14640, 14650, 14651, 14660, 14661, 14662};
  for (int i = 0; i < 9; i++) {
    if (Types[i] == type) return i;
  }
  return -1;
}

static int SectionHeight(int index) {
  int width = 0, height = 0;
  EndingPictureSize(*StagePicture(SectionPictures[index]), &width, &height);
  return height;
}

static void StepHeading(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  // Each heading 14610-14614 mapped to the index of its section's first picture.
  static const int Sections[5] = {0, 2, 3, 4, 6};
  if (e.State == 0) {
    int h = SectionHeight(Sections[type - 14610]);
    // The heading's top is at 208 - h/2 and the section picture's at 264 - h/2, 56 pixels lower:
    // for h 200, 108 and 164.
    SetUpRollActor(slot, StagePicture("ed/text_st_g.bmp"), 512, 32, 64, 208 - h / 2, 0.0f, 15);
    SetEnemyPose(slot, type % 10, 0);
    int d = EndingParent(slot);
    e.LingerCounter = d >= 0 ? EnemyTable[d].State : -1;
    return;
  }
  int d = EndingParent(slot);
  // Leaves when the director moves on from the state it was spawned in, fading out over 50 frames.
  if (e.State == 1 && (d < 0 || EnemyTable[d].State != e.LingerCounter)) SetEnemyState(slot, 9);
  if (e.State == 1) FadeIn(e, 0.02);
  if (e.State == 9 && FadeOut(e, 0.02)) Remove(slot);
}

static void StepSectionPicture(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  int index = SectionPictureIndex(type);
  if (e.State == 0) {
    int *picture = StagePicture(SectionPictures[index]);
    int width = 0, height = 0;
    EndingPictureSize(*picture, &width, &height);
    // The second pictures of the cast and the music stand at their first's height.
    int first = (type == 14621 || type == 14651) ? index - 1 : index;
    int h = SectionHeight(first);
    SetUpRollActor(slot, picture, width, height, 320 - width / 2, 264 - h / 2, 0.0f, 15);
    return;
  }
  // Fade in 0.02 a frame, 50 frames; hold until CountStateFrames(500); fade out over 50 frames,
  // then removal.
  if (e.State == 1 && FadeIn(e, 0.02)) SetEnemyState(slot, 2);
  else if (e.State == 2 && CountStateFrames(slot, 500)) SetEnemyState(slot, 9);
  else if (e.State == 9 && FadeOut(e, 0.02)) Remove(slot);
}

// ---- dispatch ------------------------------------------------------------------------------

static bool IsCreditLine(int type) {
  for (const CreditBand &b : CreditBands) {
    if (type >= b.First && type < b.First + b.Count) return true;
  }
  return false;
}

int UpdateStaffRollActors(int slot, int type) {
  // Exact types and ranges are checked before the table lookups; unmatched types do nothing and
  // every type returns 0.
  if (type == 14000) StepRollDirector(slot);
  else if (type == 14600) StepSecondRollDirector(slot);
  else if (type == 14800) StepClosingActor(slot);
  else if (type >= 14001 && type <= 14003) StepBackground(slot, type);
  else if (type >= 14302 && type <= 14309) StepBossPicture(slot, type);
  else if (type >= 14312 && type <= 14319) StepRollBoss(slot, type);
  else if (type >= 14520 && type <= 14593 && type % 10 <= 3) StepBossText(slot, type);
  else if (type == 14320 || type == 14601) StepTitle(slot, type);
  else if (type >= 14200 && type <= 14228) StepLetter(slot, type);
  else if (type == 14700) StepScrollingBackground(slot);
  else if (type >= 14610 && type <= 14614) StepHeading(slot, type);
  else if (SectionPictureIndex(type) >= 0) StepSectionPicture(slot, type);
  else if (IsCreditLine(type)) StepCreditLine(slot, type);
  return 0;
}

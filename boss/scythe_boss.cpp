// The scythe boss (11200): first a spinning scythe that sweeps the room in
// wide swings and throws shots; at its pinch it flies out and comes back as
// a tall figure that hops about, answers every press or release of the shot
// button with a counter swing, summons a pulling ghost and a falling blade,
// and leaps away when hit. Its glowing companion (11220) rises behind it at
// the start and leaves at the pinch.
#include <climits>

#include "boss/fortress_bosses.h"
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/angle.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Spin rate of the scythe form, shared by the states and SpinTheScythe. Each frame the angle drops
// by half of it, and the swing sound's period is 10 divided by it. Set-up zeroes it. State 400
// drives it down to -0.7, state 401 up to 0.7 (or 1.0 in phase 40), and state 3 up to 1.0.
double ScytheSpin = 0;
// Frames counted while the player's Life is below 1. It is reset only at set-up, so it reaches 60
// once and the taunt plays once.
int PlayerDeathFrames = 0;

static PlayerRecordData &P = PlayerRecord;

// Voice number n (1..25) of the set at 0.4; silent while the slot is muted.
static void Voice(int slot, int n) {
  // Taunt leaves this set, which makes every later call silent.
  if (EnemyTable[slot].VoiceMute) return;
  if (n < 1 || n > 25) return;
  // n maps to entry n-1. For example, 1 + BossVoicePick with a pick of 0..2 gives entries 0..2.
  PlayEnemyVoice(slot, &BossVoicesZuva[n - 1], 0.4f, -1);
}

static int PlayerCentreX() { return (int)(P.X + P.Width / 2); }
static int BossCentreX(const EnemySlot &e) { return e.X + e.Width / 2; }
static bool ShotButtonChanged() {
  // True only on the frame the shot button goes down or up, not while it is held.
  return FrameButtons[ButtonShot] == ButtonStatePressed || FrameButtons[ButtonShot] == ButtonStateReleased;
}
// Uses the same bottom-plus-Camera.Y test the companion uses for leaving the view, with an extra
// 18-pixel margin.
static bool AboveViewLine(const EnemySlot &e) { return e.Y + e.Height + Camera.Y < -18; }

// ---- set-up and entrance -----------------------------------------------------------------

static void SetUpScythe(int slot) {
  EnemySlot &e = EnemyTable[slot];
  ScytheSpin = 0;
  // State 36 is next, and it waits for the player to stand on the ground.
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11210.bmp"), .Width = 192, .Height = 192,
                    .Box = {80, 176, 80, 176}, .HitPoints = 28, .AttackPower = 6, .ReactionPresetA = 3, .NextState = 36,
                    .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e11210_d.bmp")});
  SetEnemyBlendStretch(slot, 4, 1, 1.0f, 256, 256);
  e.Angle = 2.0f;
  e.Persistent = 1;
  e.DrawLayer = 10;
  StartBossFightQuiet(slot, 1, 14, 1, 0.65, 1, 0);
  GamePhase = 10;
  // HistoryIndex later counts ghost summons in FigureWalks, so it must start at 0.
  e.HistoryIndex = 0;
  // The voice pick and the sound fade happen only while EventCounter is 0.
  if (EventCounter == 0) {
    BossVoicePick = GetRandom(3);
    FadeOutSound(-1, 0.02f);
  }
  // The spawn point becomes the home that state 400 flies back to. The 96-left, 32-down offset
  // below is what that flight undoes.
  e.SpawnScrollX = e.X;
  e.SpawnScrollY = e.Y;
  PlayerDeathFrames = 0;
  e.X -= 96;
  e.Y += 32;
  SyncEnemyPos(slot);
}

static void AfterTheTalk(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Cleared so that state 36 does not request the intro talk again.
  IntroTalkFlag = 0;
  PlayBgm(32, -1, 0.0f);
  ToggleBgm();
  // The companion reads this slot's PinchReached through its Parent, so it leaves when the pinch
  // comes.
  SpawnChildEnemy(slot, 11220, 0, 0, 5);
  PlaySoundAtEnemy(StageSound("scythe_shock.wav"), slot, -1.0f, -1);
  for (int i = 0; i < 15; i++) {
    int param = GetRandom(4);
    SpawnEffect(610, 1, e.X + 62, e.Y + 158, param);
  }
  // n takes 0, 16, 32, 48, 64, which gives five dust effects across the blade.
  for (int n = 0; n <= 64; n += 16) {
    int param = GetRandom(2);
    int dy = GetRandom(9);
    SpawnEffect(1102, 1, e.X + 30 + n, e.Y + 154 + dy, param);
  }
}

static void ScytheComesHome(int slot) {  // state 400
  EnemySlot &e = EnemyTable[slot];
  // Nothing runs, the timer included, until the talk is over, so AfterTheTalk fires on the first
  // free frame.
  if (GetPendingTalk() != -1) return;
  if (e.StateTimer == 0) AfterTheTalk(slot);
  e.StateTimer++;
  ScytheSpin -= 0.02;
  if (ScytheSpin < -0.7) ScytheSpin = -0.7;
  // Aims at the home centre (spawn + 96, half of 192) at a speed of -3 × spin. On the first frame
  // the spin is -0.02, so the speed is 0.06. Once the spin is clamped at -0.7 the speed is 2.1.
  AimAtPoint(slot, -3 * ScytheSpin, e.SpawnScrollX + 96, e.SpawnScrollY + 96, 0);
  // Snaps home as soon as the next step would carry X past the spawn x.
  if (e.SpawnScrollX < e.X + e.SpeedX) {
    e.SpeedX = e.SpeedY = 0;
    e.X = e.SpawnScrollX;
    e.Y = e.SpawnScrollY;
    SyncEnemyPos(slot);
    SetEnemyState(slot, 401);
  }
}

static void ScytheWaitsForTheGauge(int slot) {  // state 401
  EnemySlot &e = EnemyTable[slot];
  // The voice plays at timer 90 for pick 0 and at timer 50 otherwise, so it always finishes near
  // timer 150.
  int d = BossVoicePick == 0 ? 60 : 100;
  if (e.StateTimer == 150 - d) {
    StopAllSounds(0);
    Voice(slot, 1 + BossVoicePick);
  }
  e.StateTimer++;
  if (BossHoldSwitch == 1 && e.StateTimer > 300) {
    if (CharacterMode == 1) PlayVoice(&PlayerVoices[28], -1.0f, -1);
    GamePhase = 30;
    // Seeds both swing counters at 1, so the first Swing call resets the speeds to -limit.
    e.HistoryX[0] = 1;
    e.HistoryY[0] = 1;
    e.DrawLayer = 15;
    BossHoldSwitch = 0;
  }
  if (GamePhase != 40) {
    ScytheSpin += 0.02;
    if (ScytheSpin > 0.7) ScytheSpin = 0.7;
    if (GamePhase == 50) {
      // BossHoldSwitch is set again on entering state 3.
      SetEnemyState(slot, 3);
      BossHoldSwitch = 1;
    }
  } else {
    ScytheSpin += 0.01;
    if (ScytheSpin > 1.0) ScytheSpin = 1.0;
  }
}

// ---- small form ------------------------------------------------------------------------------

// One axis of the swing: counter h > 0 accelerates from -limit, h <= 0 from +limit.
static void Swing(double &speed, int16_t &h, double limit, double step) {
  // While h is positive the speed climbs by step each frame. It starts from -limit when h is 1,
  // and flips h to -1 once the speed passes +limit; the negative branch mirrors this. With limit
  // 13.5 and step 0.325, a sweep takes 84 frames. With limit 10 and step 0.65 it takes 31, so the
  // vertical swing runs faster than the horizontal one.
  if (h > 0) {
    if (h == 1) speed = -limit;
    speed += step;
    h++;
    if (speed > limit) h = -1;
  } else {
    if (h == -1) speed = limit;
    speed -= step;
    h--;
    if (speed < -limit) h = 1;
  }
}

static void ScytheSwings(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  // The pinch is checked before any attack, so the frame that reaches it fires nothing.
  if (e.PinchReached == 1) {
    SetEnemyReactions(slot, 1);
    SetEnemyState(slot, 23);
    e.NoContactDamage = 1;
    return;
  }
  int t = e.StateTimer;
  // t % 120 is 0 or 40 here: two 25% chances to throw in every 120 frames, none in the second
  // half.
  if (t % 120 < 60 && t % 40 == 0 && GetRandom(100) < 25) {
    Voice(slot, 12 + GetRandom(3));
    FireEnemyShot(slot, 1201, 96, 96);
  }
  e.StateTimer++;
  Swing(e.SpeedX, e.HistoryX[0], 13.5, 0.325);
  Swing(e.SpeedY, e.HistoryY[0], 10, 0.65);
}

static void ScytheLeaves(int slot) {  // state 23
  EnemySlot &e = EnemyTable[slot];
  e.SpeedX = 0;
  e.SpeedY = -8;
  // Rises at 8 a frame, and counts its timer only once it is above the view line.
  if (!AboveViewLine(e)) return;
  e.SpeedY = 0;
  e.StateTimer++;
  if (e.StateTimer >= 20) {
    SetEnemyReactions(slot, 3);
    SetEnemyState(slot, 21);
    // Falls back at 18 a frame. State 21 then rebuilds the slot as the tall figure.
    e.SpeedY = 18;
    e.NoContactDamage = 0;
    BossHurtVoiceUsed = 0;
  }
}

// The spinning form's copies, rotation and swing sound.
static void SpinTheScythe(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The graphic test stops all spinning once state 21 swaps in the figure's sheet.
  if (e.FrameGraphic != StagePicture("enemy/e11210.bmp") || ScytheSpin == 0) return;
  FireEnemyShot(slot, 1250, 0, 0);
  e.Angle -= ScytheSpin * 0.5;
  WrapAngleOnce(e.Angle);
  if (e.State == 401 || e.PinchReached == 1) return;
  // For example, a spin of 1.0 gives a period of 10, so the sound plays at timers 5, 15, 25 and so
  // on. A spin of 0.7 gives 14.
  double quotient = 10 / ScytheSpin;
  // A spin very near zero would give a quotient that int cannot hold. Such frames play nothing,
  // and a period of 0 is also skipped before the modulo.
  if (quotient >= (double)INT_MAX + 1.0 || quotient <= (double)INT_MIN - 1.0) return;
  int period = (int)quotient;
  if (period == 0 || (e.StateTimer + 5) % period != 0) return;
  PlaySoundAtEnemy(StageSound("scythe_swing.wav"), slot, e.State == 400 ? 1.0f : 0.2f, -1);
}

// ---- large form ------------------------------------------------------------------------------

static void FigureDropsIn(int slot) {  // state 21
  EnemySlot &e = EnemyTable[slot];
  // Carries over the hit points so the damage dealt to the scythe counts. Airborne is set below so
  // that state 24 waits for the landing.
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11200.bmp"), .Width = 256, .Height = 352,
                    .Box = {104, 143, 175, 252}, .HitPoints = e.HitPoints, .Carried = 1, .Flying = 0, .AttackPower = 6,
                    .ReactionPresetA = 3, .Pose = 2, .Frame = 2, .NextState = 24, .DrawFlashSheet = 1,
                    .FlashGraphic = StagePicture("enemy/e11200_d.bmp")});
  SetEnemyBlend(slot, 0, 0, 1.0f);
  // Clamps the landing centre to 200..440. For example, a player centre of 100 gives 200, and X
  // then sits half the 256 width left of it.
  int centre = (int)(PlayerCentreX() + Camera.X);
  if (centre < 200) centre = 200;
  if (centre > 440) centre = 440;
  e.X = (int)(centre - Camera.X) - e.Width / 2;
  e.PreciseX = e.X;
  e.Airborne = 1;
  e.SubCounter = 0;
  SetEnemyState(slot, 24);
}

static void CounterSwingNow(int slot) {
  FacePlayer(slot);
  SetEnemyState(slot, 2);
}

static void FigureLands(int slot) {  // state 24
  EnemySlot &e = EnemyTable[slot];
  // The landing pose and the counter-swing check wait until the figure touches down.
  if (e.Airborne != 0) return;
  e.Pose = 4;
  if (CountStateFramesBeyond(slot, 10)) {
    SetEnemyState(slot, 22);
    e.Pose = 0;
    e.Frame = 0;
  }
  // Runs after the switch to 22, so a press or release on that frame still wins with state 2.
  if (ShotButtonChanged()) CounterSwingNow(slot);
}

static void FigureHops(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // SubCounter counts a hop. From -1 the figure moves at -6 for four calls, and the fourth zeroes
  // the speed. Parent is reused as the side the figure rests toward (frame 2 if positive, 0
  // otherwise).
  if (e.SubCounter < 0) {
    SetEnemySpeedX(slot, -6);
    e.SubCounter--;
    if (e.SubCounter < -4) {
      e.SpeedX = 0;
      e.SubCounter = 0;
      e.Frame = 2;
      e.Parent = -1;
    } else {
      e.Frame = 1;
    }
  } else if (e.SubCounter > 0) {
    SetEnemySpeedX(slot, 6);
    e.SubCounter++;
    if (e.SubCounter > 4) {
      e.SpeedX = 0;
      e.SubCounter = 0;
      e.Frame = 0;
      e.Parent = 1;
    } else {
      e.Frame = 1;
    }
  } else {
    // The timer advances only between hops, so FigureWalks' 20- and 60-frame checks fall in rest
    // frames.
    e.StateTimer++;
    if (e.StateTimer % 8 == 0) {
      int target = e.Parent > 0 ? 2 : 0;
      if (e.Frame < target) e.Frame++;
      else if (e.Frame > target) e.Frame--;
    }
  }
}

static void FigureWalks(int slot) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  if (e.HitFlash == 1) {
    SetEnemyReactions(slot, 1);
    SetEnemyState(slot, 7);
    return;
  }
  if (e.StateTimer % 60 == 4) {
    // A ghost summon raises HistoryIndex, so the next 60-frame check cannot summon again. A summon
    // happens 60% of the time otherwise.
    if (e.HistoryIndex <= 0 && GetRandom(100) >= 40) {
      FacePlayer(slot);
      SetEnemyReactions(slot, 0);
      SetEnemyState(slot, 4);
      e.HistoryIndex++;
      return;
    }
    e.HistoryIndex = 0;
  }
  if (e.StateTimer % 20 == 0) {
    FacePlayer(slot);
    // d is the horizontal offset, negated for Facing 0. If d is 220 or more, SubCounter 1 hops at
    // +6; otherwise -1 hops at -6. For example, an offset of -250 with Facing 0 gives d = 250 and
    // a +6 hop.
    int d = PlayerCentreX() - BossCentreX(e);
    if (e.Facing == 0) d = -d;
    // Without this step the timer, which hops don't advance, would stay on a multiple of 20 and
    // restart the hop every frame.
    e.StateTimer++;
    e.SubCounter = d >= 220 ? 1 : -1;
  }
  FigureHops(slot);
  if (ShotButtonChanged()) {
    e.SubCounter = 0;
    e.SpeedX = 0;
    CounterSwingNow(slot);
  }
}

static void FigureCounterSwings(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  // Being hit during the swing (flash 1 or 2) makes the figure leap away instead.
  if (e.HitFlash == 1 || e.HitFlash == 2) {
    SetEnemyReactions(slot, 1);
    SetEnemyState(slot, 7);
    return;
  }
  if (e.StateTimer == 0) {
    e.Pose = 3;
    e.Frame = 0;
    PlaySoundEffect(&SoundS002, -1.0f, -1);
    FireEnemyShot(slot, 1230, 115, 210);
    FireEnemyShot(slot, 1220, 0, 200);
    Voice(slot, 15 + GetRandom(3));
  }
  if (CountStateFramesBeyond(slot, 20)) {
    SetEnemyState(slot, 22);
    e.Pose = 0;
    e.Frame = 0;
  }
}

static void FigureSummonsTheGhost(int slot) {  // state 4
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    if (!e.VoiceMute) StopVoiceGroup(12);
    // A fresh pick pairs the voices: 18, 20 or 22 here, with 19, 21 or 23 in state 18.
    BossVoicePick = GetRandom(3);
    Voice(slot, 18 + 2 * BossVoicePick);
  }
  if (t <= 17) {
    e.Pose = 1;
    AnimateEnemyLoop(slot, 3, 6, 0);
    if (t == 12) FireEnemyShot(slot, 1240, 81, 262);
  } else {
    e.Pose = 2;
    AnimateEnemyLoop(slot, 2, 4, 0);
    if (t == 18) FireEnemyShot(slot, 1245, 158, 141);
  }
  // Pushes the player at 4 each frame for the whole state while PlayState is 0. The sign comes
  // from the player's side of the boss centre.
  if (P.PlayState == 0) {
    int centre = BossCentreX(e);
    SpawnFloorDust(centre);
    P.PushedFlag = 1;
    PushPlayerHorizontally(ApplyFacingSign(4.0, PlayerCentreX() < centre ? 1 : 0), 0, 0, 0);
  }
  if (t % 8 == 0) {
    PlaySoundEffect(StageSound("zuva_ghost.wav"), -1.0f, -1);
    // The ghost shots land at random from BoxRight - 80 to BoxRight + 79.
    int dx = GetRandom(160) + e.BoxRight - 80;
    FireEnemyShot(slot, 1222, dx, 0);
  }
  if (CountStateFrames(slot, 120)) SetEnemyState(slot, 18);
}

static void FigureRaisesTheBlade(int slot) {  // state 18
  EnemySlot &e = EnemyTable[slot];
  AnimateEnemyLoop(slot, 2, 4, 0);
  if (!CountStateFrames(slot, 10)) return;
  SetEnemyState(slot, 19);
  // Shot 1210 goes out here. State 19 then fires 1241 at timer 165 and returns to walking at 180.
  e.Hidden = 0;
  FireEnemyShot(slot, 1210, 0, 0);
  SetEnemyReactions(slot, 3);
  e.Pose = 2;
  e.Frame = 0;
  if (!e.VoiceMute) {
    StopVoiceGroup(12);
    Voice(slot, 19 + 2 * BossVoicePick);
  }
}

static void FigureLeaps(int slot) {  // state 7
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.Pose = 4;
    e.SpeedX = 0;
  }
  if (t == 10) {
    e.Pose = 2;
    e.Frame = 2;
    e.SpeedX = 0;
    e.Flying = 1;
    e.SpeedY = -16;
  }
  // The figure only returns to state 21 once it has risen above the view and the timer has passed
  // 21. It then drops at 18 at a new x near the player.
  if (AboveViewLine(e)) {
    e.SpeedY = 0;
    if (t > 21) {
      SetEnemyReactions(slot, 3);
      SetEnemyState(slot, 21);
      e.SpeedY = 18;
      e.Flying = 0;
      return;
    }
  }
  e.StateTimer++;
}

// ---- the boss ---------------------------------------------------------------------------------

static void Taunt(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Unmutes just long enough for one voice (4 or 5, or 6 or 7 after the pinch), then mutes the
  // slot for good.
  e.VoiceMute = 0;
  StopVoiceGroup(12);
  int first = e.PinchReached ? 6 : 4;
  Voice(slot, first + GetRandom(2));
  e.VoiceMute = 1;
}

static void RunScytheState(int slot) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpScythe(slot); return;
    case 36:
      // Waits with the timer untouched until the player is on the ground.
      if (P.MoveMode != MoveModeGround) break;
      P.Facing = 1;
      if (StoryMode == 1 && IntroTalkFlag == 1) RequestTalk(12);
      SetEnemyState(slot, 400);
      break;
    case 400: ScytheComesHome(slot); break;
    case 401: ScytheWaitsForTheGauge(slot); break;
    case 3:
      // Speeds up by 0.65 a frame to the left for 27 frames, then starts the swings at full spin.
      e.SpeedX -= 0.65;
      e.SpeedY = 0.5;
      ScytheSpin += 0.02;
      if (ScytheSpin > 1.0) ScytheSpin = 1.0;
      if (CountStateFrames(slot, 27)) {
        e.SpeedX = e.SpeedY = 0;
        SetEnemyState(slot, 1);
        ScytheSpin = 1.0;
      }
      break;
    case 1: ScytheSwings(slot); break;
    case 23: ScytheLeaves(slot); break;
    case 21: FigureDropsIn(slot); break;
    case 24: FigureLands(slot); break;
    case 22: FigureWalks(slot); break;
    case 2: FigureCounterSwings(slot); break;
    case 4: FigureSummonsTheGhost(slot); break;
    case 18: FigureRaisesTheBlade(slot); break;
    case 19:
      AnimateEnemyLoop(slot, 2, 4, 0);
      if (e.StateTimer == 165) FireEnemyShot(slot, 1241, 81, 262);
      if (CountStateFrames(slot, 180)) {
        SetEnemyState(slot, 22);
        e.Pose = 0;
      }
      break;
    case 7: FigureLeaps(slot); break;
    case 8:
      if (e.StateTimer == 0) {
        e.Hidden = 0;
        e.SpeedX = e.SpeedY = 0;
      }
      e.StateTimer++;
      break;
    default: break;
  }
  // Runs after every state, including set-up, but acts only while the scythe sheet is shown and
  // the spin is nonzero.
  SpinTheScythe(slot);
}

void UpdateScytheBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The fight status and the pinch threshold are checked only in the swinging and walking states.
  if (e.State == 1 || e.State == 22) {
    CheckBossFightStatus(slot);
    if (e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
  }
  if (P.Life < 1) {
    PlayerDeathFrames++;
    if (PlayerDeathFrames == 60) Taunt(slot);
  }
  RunScytheState(slot);
}

// ==== 11220: the companion ================================================================

int UpdateScytheCompanion(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Checks State != 0 so set-up has run first, and State != 22 so the leaving state is not
  // restarted every frame.
  if (e.State != 0 && IsEnemyIndex(e.Parent) && EnemyTable[e.Parent].PinchReached == 1 && e.State != 22)
    SetEnemyState(slot, 22);
  switch (e.State) {
    case 0:
      SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11200_long.bmp"), .Width = 98, .Height = 98,
                        .NextState = 6});
      // 49 is half of the 98 width, which centres the companion at x 330. The rest height is kept
      // in HistoryIndex, and the companion rises to it at 1.5 a frame from y 368.
      e.X = (int)(330 - 49 - Camera.X);
      e.HistoryIndex = (int16_t)(184 - 49 - Camera.Y);
      e.Y = 368 - Camera.Y;
      SyncEnemyPos(slot);
      SetEnemyBlendStretch(slot, 2, 1, 0.0f, 98, 98);
      e.DrawLayer = 9;
      e.MovesInWorldStop = 1;
      break;
    case 6:
      e.SpeedY = -1.5;
      if (e.Y - 1.5 < e.HistoryIndex) {
        e.Y = e.HistoryIndex;
        e.PreciseY = e.Y;
        SetEnemyState(slot, 1);
      }
      break;
    case 1:
      // A bob of 0.25 that flips every 40 frames.
      e.SpeedY = e.StateTimer % 80 < 40 ? 0.25 : -0.25;
      e.StateTimer++;
      break;
    case 22:
      e.SpeedY = -6;
      if (e.Y + e.Height + Camera.Y < 0) {
        // Returns -1 once the companion is wholly above the view.
        e.FreeFlag = 2;
        return -1;
      }
      break;
    default: break;
  }
  // Fades in by 0.01 a frame to 0.6, which takes 60 frames.
  e.BlendParam += 0.01;
  if (e.BlendParam > 0.6) e.BlendParam = 0.6f;
  e.Frame = CalcLoopFrame(4, 6, e.SubCounter);
  e.SubCounter++;
  return 0;
}

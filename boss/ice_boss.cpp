// The ice boss (11300): first seen far off, drifting with the far background
// layer while the hall's candles light; once the player has walked far
// enough the view scrolls on to its room. Its first form warps about,
// breathes fire and dashes invisibly through the player leaving six bats
// (11310-11315); at its pinch it sinks into the floor, the room changes into
// its own background under a veil, and it rises as a 420-pixel figure that
// breathes fire and leaps with shock waves. The defeat scene and its two
// visitors are in boss/ice_boss_scene.cpp.
#include "boss/ice_boss.h"

#include "boss/boss_assets.h"
#include "boss/stage_bosses.h"
#include "enemy/boss_fight.h"
#include "enemy/damage_reactions.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_library.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Counts the frames in which the player's Life is below 1; it is reset on set-up. TauntTheFallen
// speaks when it reaches 80.
int IceBossDeathFrames = 0;
// Cleared before each state update. A handler that sets it keeps the state timer from advancing
// that frame.
bool IceTimerHeld = false;

static PlayerRecordData &P = PlayerRecord;

void PlayIceVoice(int slot, int n) {
  // Voice n of boss 11300. When none is found, nothing is played.
  int *voice = BossVoiceOfFile(11300, n);
  if (voice != nullptr) PlayEnemyVoice(slot, voice, -1.0f, -1);
}

void HoldForTalkFlag(int flag) {
  // The timer is held only while a talk is pending. With a flag of 0 or more, the hold also needs
  // that TalkFlags entry to still be zero; a negative flag holds for any pending talk.
  if (GetPendingTalk() == -1) return;
  if (flag >= 0 && TalkFlags[flag] != 0) return;
  IceTimerHeld = true;
}

static int *FirstFormPicture() { return StagePicture("enemy/e11300.bmp"); }
static void WarpSound() { PlaySoundEffect(StageSound("dezev_warp.wav"), -1.0f, -1); }

// The far layer's divisor, as the candles of the hall read it; 0 counts as 1.
static float FarLayerDivisor() {
  // The zero guard keeps Approach from dividing by zero.
  float d = BackgroundLayer[BackgroundFar].Parallax;
  return d == 0 ? 1.0f : d;
}

static int BoxCentreX(const EnemySlot &e) {
  EnemyBox b = EffectiveMainBox(e);
  return e.X + b.Left + (b.Right - b.Left) / 2;
}

static void RaiseBlend(EnemySlot &e) {
  e.BlendParam += 0.05;
  if (e.BlendParam > 1.0f) e.BlendParam = 1.0f;
}

// ---- set-up and approach ------------------------------------------------------------------

static void SpawnCandle(int slot, int type, double x, int y) {
  SpawnEnemy(slot, type, (int)x, y, 0, 5);
}

static void SpawnHallCandles(int slot) {
  // The nine 5060 candles are placed twice. One set is shifted 640 right; the other is mirrored as
  // 1281 - x, so (58, 308) gives x 698 and x 1223. Four 5061 candles and one 5062 sit at y 246.
  static const int Row5060[9][2] = {{58, 308},  {80, 308},  {106, 308}, {128, 308}, {138, 268},
                                    {160, 268}, {186, 268}, {208, 268}, {282, 215}};
  static const int Row5061[4] = {180, 287, 396, 504};
  for (const auto &p : Row5060) SpawnCandle(slot, 5060, p[0] - Camera.X + 640, p[1] - Camera.Y);
  for (const auto &p : Row5060) SpawnCandle(slot, 5060, 1281 - Camera.X - p[0], p[1] - Camera.Y);
  for (int x : Row5061) SpawnCandle(slot, 5061, x - Camera.X, 246 - Camera.Y);
  SpawnCandle(slot, 5062, 1408 - Camera.X, 246 - Camera.Y);
}

static void SetUpIceBoss(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The first form is 96 × 96 with 28 hit points, and the approach (state 36) follows set-up.
  SetupEnemy(slot, {.FrameGraphic = FirstFormPicture(), .Width = 96, .Height = 96, .Box = {28, 68, 28, 95},
                    .HitPoints = 28, .Carried = 1, .Flying = 0, .AttackPower = 8, .Pose = 2, .NextState = 36});
  SetEnemyBlend(slot, 1, 1, 1.0f);
  StartBossFightQuiet(slot, 1, 14, 1, 0.65, 1, 0);
  e.DrawFlashSheet = 0;
  SetEnemyEffectOffset(slot, 16, 32);
  e.X += 640;
  e.Y -= 16;
  e.LingerCounter = 0;
  IceBossDeathFrames = 0;
  // Touching the boss does no harm until Stand turns contact damage on.
  e.NoContactDamage = 1;
  SyncEnemyPos(slot);
  e.DrawLayer = 12;
  StageMusicHold = 1;
  // Only the first encounter (EventCounter 0) stores the camera, turns physics off and lights the
  // candles.
  if (EventCounter != 0) return;
  e.UpdateGroup = 3;
  BossVoicePick = GetRandom(3);
  int c = (int)Camera.X;
  // The camera X at set-up is kept in a 16-bit history entry and added to PreciseX for the
  // parallax in Approach.
  e.HistoryX[0] = (int16_t)c;
  e.PreciseX += c;
  e.NoPhysics = 1;
  SpawnHallCandles(slot);
}

static void ScrollStopped(int slot) {
  EnemySlot &e = EnemyTable[slot];
  P.PlayerHold = 1;
  P.Facing = 1;
  if (StoryMode == 1 && IntroTalkFlag == 1) {
    RequestTalk(13);
    IntroTalkFlag = 0;
  }
  SetEnemyState(slot, 310);
  e.UpdateGroup = 5;
  GamePhase = 10;
}

static void Approach(int slot) {  // state 36
  EnemySlot &e = EnemyTable[slot];
  int c = (int)Camera.X;
  // X = PreciseX - c - (start - c) / d, so X moves by (1/d - 1) of each camera change. With d = 1
  // it stays put; with d = 2 a 10-pixel camera change moves it 5 pixels the opposite way, as the
  // far layer does.
  e.X = (int)((e.PreciseX - c) - (e.HistoryX[0] - c) / FarLayerDivisor());
  // The camera locked with its scroll run out means the room has been reached.
  if (CameraLock == 1 && AutoScrollSpeedX == 0) {
    ScrollStopped(slot);
    return;
  }
  // The scroll starts once the stored camera X plus the player's X passes 1296.
  if (!(e.HistoryX[0] + P.X > 1296)) return;
  CameraLock = 1;
  AutoScrollSpeedX = 6;
  // A sliding player is stopped first. Facing and the locks are applied only once the player is on
  // the ground, and the test is simply repeated on later frames until then.
  if (P.MoveMode == MoveModeSliding) StopPlayerSlide();
  if (P.MoveMode != MoveModeGround) return;
  P.Facing = 1;
  P.PlayerHold = 1;
  P.InputLocked = 1;
}

static void IntroPose(int slot) {  // state 6
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  // d is 50, 100 or 150 for picks 0-2, so the voice plays at frame 100, 50 or 0.
  int d = 50 + 50 * BossVoicePick;
  if (t == 150 - d) {
    FadeOutSound(-1, 0.02f);
    StopAllSounds(0);
    PlayIceVoice(slot, 1 + BossVoicePick);
  }
  // Pose 2 runs one frame every 8 frames, and pose 0 takes over past frame 4 (t = 40).
  if (e.Pose == 2) {
    e.Frame = t / 8;
    if (e.Frame > 4) SetEnemyPose(slot, 0, 0);
  }
  // After 180 frames the fight begins with the first vanish.
  if (CountStateFrames(slot, 180)) {
    GamePhase = 30;
    SetEnemyState(slot, 3);
  }
}

// ---- first form ---------------------------------------------------------------------------

// States 3 and 10: the picture fades out; 1 once it is gone.
static bool FadeAway(int slot) {
  // The picture fades by 0.05 a frame. On frame 31 it is made fully clear and hidden, and true is
  // returned once.
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 2) SetEnemyPose(slot, 0, 2);
  if (e.BlendParam > 0) e.BlendParam -= 0.05;
  if (!CountStateFrames(slot, 31)) return false;
  e.BlendParam = 0;
  e.Hidden = 1;
  return true;
}

static void Vanish(int slot) {  // state 3
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    WarpSound();
    // The warp effect is centred on the 96-pixel-wide first form.
    SpawnEffect(602, 1, e.X + 48, 0, 16080);
  }
  if (!FadeAway(slot)) return;
  // Physics, off since set-up, is switched on from the first vanish.
  e.NoPhysics = 0;
  SetEnemyState(slot, 5);
}

static void Away(int slot) {  // state 5
  EnemySlot &e = EnemyTable[slot];
  if (!CountStateFrames(slot, 100)) return;
  // The boss reappears at a random X that keeps its width inside the 640-pixel view.
  e.X = (int)(GetRandom(640 - e.Width) - Camera.X);
  SyncEnemyX(slot);
  FacePlayer(slot);
  SetEnemyState(slot, 11);
  WarpSound();
  SpawnEffect(603, 1, e.X + e.Width / 2, 0, 0);
}

static void Appear(int slot) {  // state 11
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t == 0) {
    e.BlendParam = 0;
    e.Hidden = 0;
  }
  // Twenty steps of 0.05 bring the blend from 0 to 1. Frame 60 then sets it exactly, so no
  // rounding is left.
  if (t >= 40 && t <= 59) e.BlendParam += 0.05;
  if (t == 60) e.BlendParam = 1.0f;
  if (t >= 76) SetEnemyPose(slot, 0, 1);
  if (CountStateFrames(slot, 80)) SetEnemyState(slot, 1);
}

static void Stand(int slot) {  // state 1
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer == 0) {
    // The first stand enables contact damage and hit reactions.
    e.NoContactDamage = 0;
    SetEnemyReactions(slot, 3);
    e.Hidden = 0;
    SetEnemyPose(slot, 0, 0);
  }
  // The pinch is checked before the random teleport, so a pinched boss always sinks.
  if (e.PinchReached) {
    SetEnemyState(slot, 25);
    return;
  }
  // On the first frame there is a 20% chance to teleport instead of breathing fire 20 frames
  // later.
  if (e.StateTimer == 0 && GetRandom(100) < 20) {
    e.NoContactDamage = 1;
    SetEnemyReactions(slot, 1);
    SetEnemyPose(slot, 0, 1);
    SetEnemyState(slot, 10);
    return;
  }
  if (e.StateTimer == 20) SetEnemyState(slot, 2);
}

static void BreatheFire(int slot) {  // state 2
  EnemySlot &e = EnemyTable[slot];
  if (e.PinchReached) {
    SetEnemyState(slot, 25);
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    FacePlayer(slot);
    FireEnemyShot(slot, 1300, 64, 0);
    PlaySoundEffect(&SoundBurn, -1.0f, -1);
    PlayIceVoice(slot, 9 + GetRandom(5));
  }
  if (t <= 11) {
    e.Pose = 1;
    AnimateEnemyLoop(slot, 3, 4, 0);
  } else if (t <= 35) {
    AnimateEnemyLoop(slot, 2, 4, 3);
  } else if (t <= 47) {
    AnimateEnemyReverse(slot, 3, 4, 0);
  } else {
    SetEnemyPose(slot, 1, 0);
  }
  // A hit flash above 30 during the breath turns it into the bat counter; otherwise the boss
  // stands again after 60 frames.
  if (e.HitFlash > 30) SetEnemyState(slot, 30);
  else if (CountStateFrames(slot, 60)) SetEnemyState(slot, 1);
}

static void TeleportAway(int slot) {  // state 10
  EnemySlot &e = EnemyTable[slot];
  if (e.PinchReached) {
    SetEnemyState(slot, 25);
    return;
  }
  if (e.StateTimer == 0) {
    WarpSound();
    SpawnEffect(602, 1, e.X + e.Width / 2, 0, 0);
    PlayIceVoice(slot, 14 + GetRandom(3));
  }
  // After the fade the teleport continues through Away, as the first vanish does.
  if (FadeAway(slot)) SetEnemyState(slot, 5);
}

static void Blink(int slot) {
  BlinkEnemy(slot, EnemyTable[slot].StateTimer, 2 * DrawInterval, DrawInterval);
}

static void Counter(int slot) {  // state 30
  EnemySlot &e = EnemyTable[slot];
  // The pinch is re-tested here because this state follows a hit.
  if (e.HitPoints <= e.PinchHitPoints) e.PinchReached = 1;
  if (e.PinchReached) {
    SetEnemyState(slot, 25);
    return;
  }
  int t = e.StateTimer;
  if (t == 0) {
    FacePlayer(slot);
    SetEnemyReactions(slot, 1);
    SetEnemyPose(slot, 0, 1);
    if (GetRandom(100) < 60) {
      StopVoiceGroup(13);
      PlayIceVoice(slot, 17 + GetRandom(3));
    }
  }
  if (t == 8) SetEnemyPose(slot, 0, 2);
  // On frames 0-5 one bat is spawned each frame, types 11310 to 11315, near the boss's middle.
  if (t <= 5) SpawnChildEnemy(slot, 11310 + t, e.Width / 2, e.Height / 2 + 16, 5);
  Blink(slot);
  // After 41 frames the boss turns invisible and harmless and dashes at speed 10.
  if (!CountStateFrames(slot, 41)) return;
  e.Hidden = 1;
  SetEnemyState(slot, 31);
  SetEnemySpeedX(slot, 10);
  PlaySoundEffect(StageSound("s004.wav"), -1.0f, -1);
  e.NoContactDamage = 1;
}

static void InvisibleDash(int slot) {  // state 31
  EnemySlot &e = EnemyTable[slot];
  // past is how far the boss's centre lies beyond the player's centre in its facing. With facing
  // 1, boss centre 300 and player centre 280, past is 20; that is over 16, so the dash ends.
  int past = e.X + e.Width / 2 - ((int)P.X + P.Width / 2);
  if (e.Facing == 0) past = -past;
  if (past <= 16) return;
  e.Hidden = 0;
  SetEnemyState(slot, 32);
  e.SpeedX = 0;
  e.NoContactDamage = 0;
}

static void AfterTheDash(int slot) {  // state 32
  EnemySlot &e = EnemyTable[slot];
  // Bats in state 5 see this state and fly back to the boss.
  Blink(slot);
  if (e.StateTimer == 31) SetEnemyPose(slot, 0, 1);
  if (CountStateFrames(slot, 40)) SetEnemyState(slot, 1);
}

static void Victory(int slot) {  // state 8
  EnemySlot &e = EnemyTable[slot];
  RaiseBlend(e);
  if (e.StateTimer == 0) {
    SetEnemyPose(slot, 0, 0);
    e.Hidden = 0;
  }
}

// ---- pinch and second form ----------------------------------------------------------------

static void Sink(int slot) {  // state 25
  EnemySlot &e = EnemyTable[slot];
  // Sinking also raises the blend, so a boss caught mid-fade is shown fully.
  RaiseBlend(e);
  int t = e.StateTimer;
  if (t == 0) {
    // On the first frame physics is switched off, the boss is shown, and it is given a voice from
    // 7-8.
    SetEnemyPoseOffset(slot, 0, 0, 0, 3 * e.Height);
    SpawnEffect(33, 1, BoxCentreX(e), e.Y + e.BoxBottom + 2, 108);
    SetEnemyReactions(slot, 1);
    PlayIceVoice(slot, 7 + GetRandom(2));
    e.NoContactDamage = 0;
    e.Hidden = 0;
    e.NoPhysics = 1;
  }
  if (e.Frame < 3) e.Frame = t / 8;
  if (t < 20) return;
  // From frame 20 the height drops by 1 a frame, 96 frames for the first form, while the boss
  // moves 1 down and shakes 1 pixel sideways every two frames. The move still runs on the frame it
  // reaches state 26.
  e.Height -= 1;
  if (e.Height == 0) {
    SetEnemyState(slot, 26);
    e.ExtraOffsetX = e.ExtraOffsetY = 0;
  }
  e.Y += 1;
  e.X += t % 4 < 2 ? 1 : -1;
  SyncEnemyPos(slot);
}

static void UnderTheFloor(int slot) {  // state 26
  EnemySlot &e = EnemyTable[slot];
  if (!CountStateFrames(slot, 60)) return;
  // The second form keeps the remaining hit points and is 420 wide. Rise grows its height and box
  // bottom from here.
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11350_2.bmp"), .Width = 420, .Box = {90, 330, 80, 0},
                    .HitPoints = e.HitPoints, .Carried = 1, .Flying = 0, .AttackPower = 8, .ReactionPresetA = 0,
                    .NextState = 27, .DrawFlashSheet = 1, .FlashGraphic = StagePicture("enemy/e11350_d.bmp")});
  int left = (int)(-Camera.X);
  // Values 50-99 pick the view's right edge and 0-49 the left, an even split.
  e.X = GetRandom(100) > 49 ? left + 640 - e.Width : left;
  SyncEnemyX(slot);
  FacePlayer(slot);
  SetEnemyState(slot, 27);
  BossHurtVoiceUsed = 0;
}

static void RaiseTheVeil() {
  // While no tunnel is on, Darkness climbs 0.02 a frame. At 1, after 50 frames, the tunnel is
  // switched on and Darkness returns to 0.
  if (TunnelOn != 0) return;
  Darkness += 0.02;
  if (Darkness < 1.0f) return;
  TunnelLevel = 0;
  TunnelOn = 1;
  Darkness = 0;
}

static void Rise(int slot) {  // state 27
  EnemySlot &e = EnemyTable[slot];
  RaiseTheVeil();
  int t = e.StateTimer;
  if (t == 0) {
    e.ExtraOffsetX = e.ExtraOffsetY = 0;
    SpawnEffect(33, 1, BoxCentreX(e), e.Y, 1420);
  }
  if (t < 30) return;
  // From frame 30 the figure climbs 3 pixels a frame, growing Height and BoxBottom to match, and
  // shakes 2 pixels. It stops at 420 tall, with a box bottom of 404, and physics back on.
  e.DrawOffsetX += t % 4 < 2 ? 2 : -2;
  e.Y -= 3;
  e.Height += 3;
  e.BoxBottom += 3;
  SyncEnemyPos(slot);
  if (e.Height < 420) return;
  e.Height = 420;
  e.BoxBottom = 404;
  e.DrawOffsetX = 0;
  SetEnemyState(slot, 34);
  SetEnemyPose(slot, 0, 1);
  PlaySoundEffect(StageSound("dezev_cry.wav"), -1.0f, -1);
  e.NoPhysics = 0;
}

static void Risen(int slot) {  // state 34
  EnemySlot &e = EnemyTable[slot];
  // Waits until the figure lands, then breathes and fires with the standing picture.
  if (e.Airborne != 0) return;
  SetEnemyState(slot, 22);
  FacePlayer(slot);
  SetEnemyPose(slot, 1, 1);
  e.DrawOffsetX = 0;
  e.SubCounter = 0;
  e.FrameGraphic = StagePicture("enemy/e11350.bmp");
  SetEnemyReactions(slot, 3);
}

// The standing figure's breathing frames (pose 0).
static void Breathe(EnemySlot &e) {
  // Breathing frames run only in pose 0, and SubCounter drives the ping-pong.
  if (e.Pose != 0) return;
  e.Frame = CalcPingPongFrame(3, 10, e.SubCounter);
  e.SubCounter++;
}

static void FigureStands(int slot, int shakeX, int shakeY) {  // state 22
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t < 24) {
    // For 24 frames the passed shake is drawn 1.5 times larger, rounded; a shake of 3 gives 5.
    e.DrawOffsetX = (int)(1.5 * shakeX + 0.5);
    e.DrawOffsetY = (int)(1.5 * shakeY + 0.5);
  }
  if (t == 20) SetEnemyPose(slot, 1, 0);
  if (t == 24) {
    SetEnemyPose(slot, 0, 0);
    e.DrawOffsetX = e.DrawOffsetY = 0;
  }
  Breathe(e);
  // After 29 frames the figure starts firing.
  if (CountStateFrames(slot, 29)) SetEnemyState(slot, 28);
}

static void MouthFlames(int slot) {
  EnemySlot &e = EnemyTable[slot];
  for (int i = 0; i < 2; i++) {
    int dy = GetRandom(32);
    int dx = GetRandom(32);
    // Two flames fall in a random 32-pixel square at the mouth. The mouth is at X + 94 facing 0,
    // and at X + 294 facing 1 for the 420-wide figure.
    SpawnEffect(59, 1, e.X + 94 + (e.Width - 220) * e.Facing + dx, e.Y + 184 + dy, 48);
  }
}

static void FigureFires(int slot) {  // state 28
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  Breathe(e);
  // Flames show in the first 16 frames of every 40.
  if (t % 40 < 16) MouthFlames(slot);
  if (t % 40 != 0) return;
  PlaySoundEffect(StageSound("dezev_fire.wav"), -1.0f, -1);
  // Shots go out at frames 0, 40 and 80. After the third, LingerCounter is reset and the figure
  // leaps.
  FireEnemyShot(slot, 1310, 110, 160);
  e.LingerCounter += 1;
  if (e.LingerCounter < 3) return;
  e.LingerCounter = 0;
  SetEnemyState(slot, 29);
}

static void FigureLeaps(int slot) {  // state 29
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t <= 15) {
    Breathe(e);
    if (t % 40 < 16) MouthFlames(slot);
  }
  if (t == 16) SetEnemyPose(slot, 1, 0);
  if (t == 20) SetEnemyPose(slot, 1, 1);
  if (t == 40) {
    PlaySoundEffect(StageSound("j001.wav"), -1.0f, -1);
    PlaySoundEffect(StageSound("dezev_cry.wav"), -1.0f, -1);
    e.SpeedY = -18;
    FacePlayer(slot);
    // The figure jumps at -18 and moves at speed 6 when the player is 250 or more away, 4 when
    // closer. This frame returns early, so no shock wave comes on the take-off frame.
    SetEnemySpeedX(slot, GetPlayerDistanceX(slot) >= 250 ? 6 : 4);
    e.Airborne = 1;
    SetEnemyPose(slot, 1, 2);
    e.DrawOffsetY = 40;
    return;
  }
  // The shock waves fire once the upward speed has fallen to within one gravity step, near the
  // jump's top. 1301 goes both ways, with 1302 after it.
  if (t < 40 || e.SpeedY < -e.Gravity) return;
  FireEnemyShot(slot, 1301, e.Width / 2, 160);
  FireEnemyShotDir(slot, 1301, e.Width / 2, 160, 1 - e.Facing);
  FireEnemyShot(slot, 1302, e.Width / 2, 160);
  PlaySoundEffect(&SoundBurn, -1.0f, -1);
  SetEnemyState(slot, 24);
}

static void FigureLands(int slot) {  // state 24
  EnemySlot &e = EnemyTable[slot];
  if (e.Airborne != 0) return;
  e.SpeedX = 0;
  PlaySoundEffect(StageSound("dezev_ground.wav"), -1.0f, -1);
  // The player is held 60 frames only when their box bottom is level with the figure's, on the
  // same floor.
  if ((int)P.Y + P.BoxBottom == e.Y + e.BoxBottom) P.HoldTimer = 60;
  ShakeTimer = 60;
  SetEnemyState(slot, 22);
  FacePlayer(slot);
  SetEnemyPose(slot, 1, 1);
  e.SubCounter = 0;
  e.DrawOffsetY = 0;
}

// ---- the boss's frame ---------------------------------------------------------------------

static void RunIceBossState(int slot, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  switch (e.State) {
    case 0: SetUpIceBoss(slot); break;
    case 36: Approach(slot); break;
    case 310:
      // The player is held until the talk is over, then the intro starts.
      if (GetPendingTalk() == -1) SetEnemyState(slot, 6);
      else P.PlayerHold = 1;
      break;
    case 6: IntroPose(slot); break;
    case 3: Vanish(slot); break;
    case 5: Away(slot); break;
    case 11: Appear(slot); break;
    case 1: Stand(slot); break;
    case 2: BreatheFire(slot); break;
    case 10: TeleportAway(slot); break;
    case 30: Counter(slot); break;
    case 31: InvisibleDash(slot); break;
    case 32: AfterTheDash(slot); break;
    case 8: Victory(slot); break;
    case 25: Sink(slot); break;
    case 26: UnderTheFloor(slot); break;
    case 27: Rise(slot); break;
    case 34: Risen(slot); break;
    case 22: FigureStands(slot, shakeX, shakeY); break;
    case 28: FigureFires(slot); break;
    case 29: FigureLeaps(slot); break;
    case 24: FigureLands(slot); break;
    default:
      // Any other state that belongs to the defeat scene is run there.
      if (IsIceDefeatSceneState(e.State)) RunIceDefeatScene(slot);
      break;
  }
}

// The first form's picture is drawn 13 pixels further right in its warp frames.
static void ShiftWarpFrames(EnemySlot &e) {
  // The second form returns early, so its own shake offsets are kept.
  if (e.FrameGraphic != FirstFormPicture()) return;
  e.DrawOffsetX = (e.Pose == 3 || (e.Pose == 2 && e.Frame >= 2)) ? 13 : 0;
}

static void TauntTheFallen(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // Speaks once, on the 80th frame after the player falls, and only before the pinch. VoiceMute is
  // lifted for this voice and set again after it.
  if (IceBossDeathFrames != 80 || e.PinchReached != 0) return;
  e.VoiceMute = 0;
  StopVoiceGroup(13);
  PlayIceVoice(slot, 4 + GetRandom(3));
  e.VoiceMute = 1;
}

static void UpdateIceBossBody(int slot, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  // Boss fight status is checked only in states 1, 2 and 10.
  if (e.State == 1 || e.State == 2 || e.State == 10) CheckBossFightStatus(slot);
  if (P.Life < 1) IceBossDeathFrames++;
  int state = e.State, timer = e.StateTimer;
  IceTimerHeld = false;
  RunIceBossState(slot, shakeX, shakeY);
  ShiftWarpFrames(e);
  TauntTheFallen(slot);
  if (IceTimerHeld || state == 0) return;
  // The timer advances only when the handler changed neither state nor timer and did not hold. The
  // set-up frame is skipped as well, so handlers that switch state keep their fresh timer that
  // frame.
  if (e.State == state && e.StateTimer == timer) e.StateTimer++;
}

// ==== bats (11310-11319) ===================================================================

static float BatAngle(int type) {
  // Each bat's starting direction comes from its type id; 11310 and any type not listed fly at
  // angle 0.
  const float Pi = 3.14159265358979f;
  switch (type) {
    case 11311: return Pi / 4;
    case 11312: return 2 * Pi / 3;
    case 11313: return 3 * Pi / 2;
    case 11314: return 2 * Pi / 5;
    case 11315: return 4 * Pi / 5;
    default: return 0;
  }
}

static void SetUpBat(int slot) {
  EnemySlot &e = EnemyTable[slot];
  SetupEnemy(slot, {.FrameGraphic = StagePicture("enemy/e11310.bmp"), .Width = 64, .Height = 64,
                    .Box = {16, 48, 16, 48}, .Carried = 1, .AttackPower = 8});
  CentreEnemyOnPosition(slot);
  // Bats start unseen (blend 0) and harmless.
  SetEnemyBlend(slot, 1, 1, 0.0f);
  e.Angle = BatAngle(e.TypeId);
  e.NoContactDamage = 1;
  e.MovesInWorldStop = 1;
}

static bool ParentInState(const EnemySlot &e, int state) {
  // A parent slot that is no enemy index keeps the bat waiting in state 5.
  return IsEnemyIndex(e.Parent) && EnemyTable[e.Parent].State == state;
}

// -1 when the bat has faded out and flagged its slot.
static int RunBatState(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0: SetUpBat(slot); return 0;
    // In state 1 the bat fades in at 0.05 a frame and drifts along its angle at speed 1 until
    // frame 30. At frame 41 it shoots off at speed 10 and can now hurt the player.
    case 1:
      RaiseBlend(e);
      if (t == 0) SetEnemyVelocityAngle(slot, e.Angle, 1);
      if (t == 30) StopEnemy(slot);
      if (!CountStateFrames(slot, 41)) return 0;
      SetEnemyState(slot, 5);
      SetEnemySpeedX(slot, 10);
      e.SpeedY = 0;
      SetEnemyReactions(slot, 0);
      e.NoContactDamage = 0;
      return 0;
    case 5:
      // The bat waits until the boss reaches its after-dash state 32, then turns harmless.
      if (!ParentInState(e, 32)) return 0;
      SetEnemyState(slot, 32);
      SetEnemyReactions(slot, 1);
      e.NoContactDamage = 1;
      return 0;
    case 32:
      // The bat flies towards the boss at speed 2. After 22 frames it fades by 0.05 a frame and
      // frees itself when the blend reaches 0.
      AimAtEnemy(slot, e.Parent, 2);
      if (t < 22) return 0;
      e.BlendParam -= 0.05;
      if (e.BlendParam > 0) return 0;
      e.FreeFlag = 2;
      return -1;
    default: return 0;
  }
}

static int UpdateIceBat(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int state = e.State, timer = e.StateTimer;
  if (RunBatState(slot) == -1) return -1;
  // The wing frames loop every frame in every state.
  e.Frame = CalcLoopFrame(2, 6, e.SubCounter);
  e.SubCounter++;
  // The same timer rule as the boss, applied to bats.
  if (state != 0 && e.State == state && e.StateTimer == timer) e.StateTimer++;
  return 0;
}

// ==== the family ===========================================================================

static void RunCountedVisitor(int slot, void (*block)(int)) {
  EnemySlot &e = EnemyTable[slot];
  int state = e.State, timer = e.StateTimer;
  IceTimerHeld = false;
  block(slot);
  // Follows the boss's timer rule, but also skips a slot flagged for freeing.
  if (e.FreeFlag != 0 || IceTimerHeld || state == 0) return;
  if (e.State == state && e.StateTimer == timer) e.StateTimer++;
}

int UpdateIceBoss(int slot, int, int shakeX, int shakeY) {
  // A slot that is no enemy index is ignored, returning 0. Only bats can return -1.
  if (!IsEnemyIndex(slot)) return 0;
  int type = EnemyTable[slot].TypeId;
  if (type == 11300) {
    UpdateIceBossBody(slot, shakeX, shakeY);
  } else if (type == 11390) {
    RunCountedVisitor(slot, UpdateIceVisitor);
  } else if (type == 11391) {
    RunCountedVisitor(slot, UpdateIceKeeper);
  } else if (type >= 11310 && type <= 11319) {
    return UpdateIceBat(slot);
  }
  return 0;
}

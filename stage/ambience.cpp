// The stage ambience, stepped once a frame in a fixed order.
#include "stage/ambience.h"

#include "enemy/aux_objects.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "shots/effect.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "stage/visual_effects.h"

// Advances the stage's per-frame ambience in one call, UpdateStageAmbience, which runs the private
// steps below in a fixed order. Most steps check WorldStopFlag, directly or through WorldRuns, so
// scrolling, rain fall, thunder and the flash fades hold while the world is stopped. For the
// scroll counters, a GamePhase above 0 overrides the stop. The particle steps share
// ParticleCameraX/Y and move each drop by the camera's motion since the last step. The
// final-backdrop state machine here only sets states and speeds; the shaft offset itself advances
// when the far background layer is drawn.
const int ParticleLayerCount[3] = {40, 21, 11};
ParticleRecord RainDrops[3][ParticleLayerSize] = {};
ParticleRecord FallingParticles[3][ParticleLayerSize] = {};
double ParticleCameraX = 0, ParticleCameraY = 0;
uint8_t ShakeFlag = 0;
int32_t ShakeTimer = 0;
int32_t ShakeAmplitude = 0;
int32_t CloudScroll = 0, FogScroll = 0, BackdropScrollCounter = 0;
float RiverScroll = 0;
int32_t CountdownMusicState = 0;
uint8_t FinalBackdropFlag = 0, FinalBackdropSwap = 0;
int FinalBackdropState = 0;
float FinalBackdropZoom = 0;
double ShaftScrollOffset = 0, ShaftScrollSpeed = 0;
uint8_t LightningStrike = 0;
int32_t LightningBolt[5] = {};
float WhiteFlashA = 0, WhiteFlashB = 0, WhiteFlashC = 0, HeatHazeLevel = 0;
uint8_t WhiteFlashBStart = 0;
int32_t GaugeTickTimer = 0;
float ScrollFogLevel = 0;

static PlayerRecordData &P = PlayerRecord;

static bool WorldRuns() { return WorldStopFlag == 0 || GamePhase > 0; }

// A timer at 0 or below leaves ShakeFlag untouched, so a flag set elsewhere without a timer keeps
// shaking; a running timer holds the flag at 1 and clears it on the frame the timer reaches 0.
static void StepShake() {
  if (ShakeTimer <= 0) return;
  ShakeTimer--;
  ShakeFlag = ShakeTimer > 0 ? 1 : 0;
}

static void StepScrollCounters() {
  bool runs = WorldRuns();
  // Cloud and fog counters wrap to 0 once they pass 640, one screen width.
  if (CloudLayerOn == 1 && BackgroundStretchOn == 0 && runs) {
    CloudScroll++;
    if (CloudScroll > 640) CloudScroll = 0;
  }
  if (LowerWave[0] == 1 || LowerWave[1] == 1) {
    if (runs) RiverScroll += 1.0f;
    // During a left scroll (state 7) the river moves back 12.8 a frame, and during a right scroll
    // (state 8) it moves forward, even while the world is stopped.
    if (P.PlayState == 7) RiverScroll -= 12.8f;
    if (P.PlayState == 8) RiverScroll += 12.8f;
  }
  if ((BackdropScroll[0] == 1 || BackdropScroll[1] == 1) && runs) {
    BackdropScrollCounter++;
    // Restarts the counter at 0 if it ever wraps negative after a very long stay.
    if (BackdropScrollCounter < 0) BackdropScrollCounter = 0;
  }
  if (FogOverlayOn == 1 && runs) {
    FogScroll++;
    if (FogScroll > 640) FogScroll = 0;
  }
  if (RedFogOverlayOn == 1 && runs) {
    // The red fog scrolls the other way, two a frame, wrapping up by 640; with both fogs on, the
    // net step is one back.
    FogScroll -= 2;
    if (FogScroll < 0) FogScroll += 640;
  }
}

// The camera's sideways share of each layer: none far, a third, all near.
static double LayerCameraShare(int layer) {
  double dx = Camera.X - ParticleCameraX;
  if (layer == 0) return 0;
  return layer == 1 ? dx / 3 : dx;
}

// Sends a drop that left the screen to the opposite edge. Leaving sideways wraps x by 640 and
// gives a new random y. Leaving the top wraps y down by 480, and leaving the bottom puts the drop
// just above the top at -h; both give a new random x. Drift and fall are rerolled each time. The
// fall base is 6 per layer depth, so layer 2 starts at 18, and heavy rain doubles the whole fall.
static void ReplaceRainDrop(ParticleRecord &d, int layer, int h) {
  if (d.X + 12 < 0 || d.X >= 640) {
    d.Y = (float)GetRandom(480);
    if (d.X + 12 < 0) d.X += 640;
    else if (d.X >= 640) d.X -= 640;
  }
  if (d.Y + h < 0 || d.Y >= 480) {
    d.X = (float)GetRandom(640);
    if (d.Y + h < 0) d.Y += 480;
    else if (d.Y >= 480) d.Y = (float)-h;
  }
  d.Drift = (float)(GetRandom(5) * 0.05 + 0.5);
  double fall = GetRandom(30) * 0.1 + 6 * (layer + 1);
  if (HeavyRainFlag == 1) fall *= 2;
  d.Fall = (float)fall;
}

static void StepRain() {
  if (RainOn != 1) return;
  // Drop height grows with layer depth and doubles in heavy rain: layer 0 is 32, layer 2 in heavy
  // rain is 3 * 2 * 32 = 192.
  int k = HeavyRainFlag == 1 ? 2 : 1;
  double dy = Camera.Y - ParticleCameraY;
  for (int i = 0; i < 3; i++) {
    int h = (i + 1) * k * 32;
    double e = LayerCameraShare(i);
    for (int j = 0; j < ParticleLayerCount[i]; j++) {
      ParticleRecord &d = RainDrops[i][j];
      // While the world runs, a drop moves left by Drift minus its layer's share of the camera's
      // sideways move, and falls by Fall plus the full vertical camera move. While stopped, it
      // only follows the camera, fully on every layer.
      if (WorldStopFlag == 0) {
        d.X = (float)(d.X - (d.Drift - e));
        d.Y = (float)(d.Y + dy + d.Fall);
      } else {
        d.X = (float)(d.X + (Camera.X - ParticleCameraX));
        d.Y = (float)(d.Y + dy);
      }
      if (d.X + 12 < 0 || d.X > 640 || d.Y + h < 0 || d.Y > 480) ReplaceRainDrop(d, i, h);
    }
  }
  // Saving the camera here makes the next step's dx and dy the motion of one frame.
  ParticleCameraX = Camera.X;
  ParticleCameraY = Camera.Y;
}

static void ReplaceFallingParticle(ParticleRecord &d, int layer) {
  int h = 32 * (layer + 1);
  if (d.X + 32 < 0) d.X += 640;
  else if (d.X > 640) d.X -= 640;
  if (d.Y + h < 0) d.Y += 480;
  else if (d.Y > 480) d.Y = (float)-h;
  // Unlike rain, a wrapped particle keeps its other coordinate. Drift is rerolled as a negative
  // value, so subtracting it moves particles right, and Fall is three times a rain drop's
  // unboosted fall.
  d.Drift = (float)((GetRandom(50) * 0.1 + 0.5) * -6);
  d.Fall = (float)((GetRandom(30) * 0.1 + 6 * (layer + 1)) * 3);
}

static void StepFallingParticles() {
  if (FallingParticlesOn != 1) return;
  double dy = Camera.Y - ParticleCameraY;
  for (int i = 0; i < 3; i++) {
    double e = LayerCameraShare(i);
    for (int j = 0; j < ParticleLayerCount[i]; j++) {
      ParticleRecord &d = FallingParticles[i][j];
      // BossParticlesOn flips the drift so particles go left; unlike rain, these particles keep
      // moving while the world is stopped.
      float drift = BossParticlesOn == 1 ? -d.Drift : d.Drift;
      d.X = (float)(d.X - (drift - e));
      d.Y = (float)(d.Y + dy + d.Fall);
      if (d.X + 32 < 0 || d.X > 640 || d.Y + 32 * (i + 1) < 0 || d.Y > 480) ReplaceFallingParticle(d, i);
    }
  }
  ParticleCameraX = Camera.X;
  ParticleCameraY = Camera.Y;
}

static bool BossAndPlayerAlive() {
  return IsBossPresent() && EnemyTable[BossSlotIndex].HitPoints > 0 && P.Life > 0;
}

// Stops the timer at -1 so the grid is not stepped again; the added life comes with life set to 0
// in the same step.
static void FinishCoverGrid() {
  CoverGridTimer = -1;
  if (IsBossPresent()) EnemyTable[BossSlotIndex].HitPoints = 0;
  P.Lives++;
  GamePhase = 98;
  P.Life = 0;
  P.Invincible = 0;
}

// The timer runs in three ranges. Below 0, it keeps counting down while boss and player live. From
// 0 to 299, it counts up, with a clock sound at 0, 70 and 140. From 300 on, it feeds StepCoverGrid
// the frames since 300; when that returns 216 the sequence finishes, otherwise the timer advances
// only while boss and player live.
static void StepCoverGridTimer() {
  if (CoverGridOn != 1) return;
  int t = CoverGridTimer;
  if (t < 0) {
    if (BossAndPlayerAlive()) CoverGridTimer--;
  } else if (t < 300) {
    if (t < 210 && t % 70 == 0) PlaySoundEffect(StageSound("time.wav"), -1.0f, -1);
    CoverGridTimer++;
  } else if (StepCoverGrid(t - 300) == 216) {
    FinishCoverGrid();
  } else if (BossAndPlayerAlive()) {
    CoverGridTimer++;
  }
  // Each closed cell animates for its first 16 frames as age % (2 * DrawInterval), then holds
  // frame 0; open cells are left alone.
  for (CoverGridCell &cell : CoverGrid) {
    if (cell.Open != 0) continue;
    if (cell.Age > 15) {
      cell.Frame = 0;
    } else {
      cell.Frame = cell.Age % (2 * DrawInterval);
      cell.Age++;
    }
  }
}

// A negative value requests a fade: it starts at 0.02 and rises 0.02 a frame until it reaches 1,
// about 50 frames, then drops back to 0. Stage 15 never steps it here.
static void StepCrossfade() {
  if (StageNumber == 15) return;
  if (BackgroundCrossfade < 0) {
    BackgroundCrossfade = 0.02f;
  } else if (BackgroundCrossfade > 0) {
    BackgroundCrossfade += 0.02;
    if (BackgroundCrossfade >= 1) BackgroundCrossfade = 0;
  }
}

static void SetMusicRate(int hz) {
  if (BgmHandle >= 0) SetSoundPlaybackRate(hz, BgmHandle);
}

// Runs only in normal play. With scoring active, the count drops by one every 23 animation frames.
// At 99 the music stops and the time-up sound plays; at 93 the music resumes faster. The state
// checks make each change happen once, though each value lasts 23 frames. The player loses all
// life on the frame the count reaches 0, unless invincible.
static void StepCountdown() {
  if (P.PlayState != 0) return;
  if (ScoreActive == 1) {
    // An expired count returns before any music handling, so the music state stays as it is until
    // scoring stops.
    if (CountdownValue <= 0) return;
    bool counted = AnimClock % 23 == 0;
    if (counted) CountdownValue--;
    if (CountdownMusicState == 0 && CountdownValue == 99) {
      CountdownMusicState = 1;
      ToggleBgm();
      PlaySoundEffect(StageSound("time_up.wav"), -1.0f, -1);
    } else if (CountdownMusicState == 1 && CountdownValue == 93) {
      CountdownMusicState = 9;
      ToggleBgm();
      SetMusicRate(66150);
    }
    if (counted && CountdownValue == 0 && P.Invincible == 0) P.Life = 0;
    return;
  }
  // Once scoring stops, any music change the countdown made is undone before the state returns to
  // 0.
  if (CountdownMusicState == 1) {
    ToggleBgm();
    StopSoundEffect(StageSound("time_up.wav"));
  } else if (CountdownMusicState == 9) {
    SetMusicRate(-1);
  }
  CountdownMusicState = 0;
}

// From rest, the speed reaches its cap of 12 a frame after 100 steps.
static void AccelerateShaft() {
  ShaftScrollSpeed += 0.12;
  if (ShaftScrollSpeed > 12) ShaftScrollSpeed = 12;
}

// While WhiteFlashC is below 1, an explosion with sound bursts at a random screen spot every 6
// frames. Every frame the zoom grows by 0.05, and the shake and the player's hold are renewed to
// 10 frames, so they last as long as the collapse.
static void StepCollapse() {
  if (WhiteFlashC < 1 && AnimClock % 6 == 0) {
    int x = GetRandom(640) - 32 - (int)Camera.X;
    int y = GetRandom(480) - 32 - Camera.Y;
    PlaySoundEffect(StageSound("bom_last.wav"), -1.0f, -1);
    int count = GetRandom(50) + 25;
    SpawnEffect(1, count, x, y, 0);
  }
  FinalBackdropZoom += 0.05;
  ShakeTimer = 10;
  P.HoldTimer = 10;
  ShakeAmplitude = 1;
  P.LastDrawnFrame = 2;
  P.LastDrawnPose = 5;
}

// The shaft sequence goes 0, 1, 18, 5, 9. Each move comes when the offset passes one picture
// height of 480, and the offset is then wrapped back by 480. The speed rises in states 1 and 18,
// then falls to a floor of 0.75 in state 5 until the last wrap stops the shaft. State 28 zooms in
// by 0.01 a frame, holds full zoom for over 100 frames on SceneCounter, then state 22 zooms out
// back to 9.
static void StepFinalBackdrop() {
  if (FinalBackdropFlag != 1) return;
  int o = (int)ShaftScrollOffset;
  switch (FinalBackdropState) {
    case 0:
      FinalBackdropState = 1;
      ShaftScrollOffset = o % 480;
      FinalBackdropSwap = 0;
      break;
    case 1:
      if (o >= 480) {
        FinalBackdropState = 18;
        ShaftScrollOffset = o % 480;
      }
      AccelerateShaft();
      break;
    case 18:
      if (o >= 480) {
        FinalBackdropState = 5;
        // From here on, the far picture shows the final backdrop.
        FinalBackdropSwap = 1;
        ShaftScrollOffset = o % 480;
      }
      AccelerateShaft();
      break;
    case 5:
      if (o >= 480) {
        FinalBackdropState = 9;
        ShaftScrollOffset = 0;
        ShaftScrollSpeed = 0;
      } else {
        ShaftScrollSpeed -= 0.165;
        if (ShaftScrollSpeed < 0.75) ShaftScrollSpeed = 0.75;
      }
      break;
    case 13: StepCollapse(); break;
    case 22:
    case 29:
      FinalBackdropZoom -= 0.01;
      if (FinalBackdropZoom <= 0) {
        FinalBackdropZoom = 0;
        FinalBackdropState = 9;
      }
      break;
    case 28:
      FinalBackdropZoom += 0.01;
      if (FinalBackdropZoom >= 1) {
        FinalBackdropZoom = 1;
        SceneCounter++;
        if (SceneCounter > 100) {
          SceneCounter = 0;
          FinalBackdropState = 22;
        }
      }
      break;
    default: break;
  }
}

// Width is 32 plus a random part and height is base plus a random part; the x range shrinks by the
// width, keeping the bolt within 640.
static void StrikeLightning(int base) {
  LightningStrike = 1;
  LightningBolt[4] = GetRandom(2);
  int w = GetRandom(16) + 32;
  LightningBolt[2] = w;
  LightningBolt[3] = GetRandom(96) + base;
  LightningBolt[0] = GetRandom(640 - w);
  LightningBolt[1] = GetRandom(64);
}

// ThunderTimer is only read here. On stage 13 the cycle is 800 frames, or 400 when DarknessMode is
// not 0. On that stage the sound plays at 0.5 volume when DarknessMode is not negative. Elsewhere
// the cycle is 1000 frames at default volume. The first sound comes 40 frames before the first
// strike on stage 13, and 10 frames before it elsewhere.
static void StepThunder() {
  if (ThunderOn != 1 || WorldStopFlag != 0) return;
  int t = ThunderTimer;
  int *sound = StageSound("thunder.wav");
  if (StageNumber == 13) {
    float v = DarknessMode >= 0 ? 0.5f : 1.0f;
    if (DarknessMode == 0) {
      int m = t % 800;
      if (m == 160 || m == 570) PlaySoundEffect(sound, v, -1);
      if (m == 200 || m == 570 || m == 600) StrikeLightning(380);
    } else {
      int m = t % 400;
      if (m == 160 || m == 350) PlaySoundEffect(sound, v, -1);
      if (m == 200 || m == 350 || m == 380) StrikeLightning(380);
    }
    return;
  }
  int m = t % 1000;
  if (m == 160 || m == 680) PlaySoundEffect(sound, -1.0f, -1);
  if (m == 200 || m == 690 || m == 700) StrikeLightning(96);
}

static void LowerLightning() { LightningLevel -= DarknessMode < 0 ? 0.05 : 0.04; }

// A strike sets the flash to full and, while the world runs, starts fading it the same frame. It
// fades 0.05 a frame in negative darkness modes (20 frames) and 0.04 otherwise (25 frames), and
// holds while the world is stopped.
static void StepLightning() {
  if (LightningStrike == 1) {
    LightningStrike = 0;
    LightningLevel = 1;
    if (WorldStopFlag == 0) LowerLightning();
  } else if (LightningLevel > 0 && WorldStopFlag == 0) {
    LowerLightning();
  }
}

// The dark tint moves 0.04 a frame toward 1 while lights show in darkness, and back toward 0
// otherwise. The second white flash fades like lightning. Fire band and heat haze only rise here,
// 0.005 a frame, reaching 1 after 200 frames.
static void StepTints() {
  if (LightsInDark == 1 && DarknessMode >= 0) {
    DarkTint += 0.04;
    if (DarkTint > 1) DarkTint = 1;
  } else if (DarkTint > 0) {
    DarkTint -= 0.04;
    if (DarkTint < 0) DarkTint = 0;
  }
  if (WhiteFlashBStart == 1) {
    WhiteFlashBStart = 0;
    WhiteFlashB = 1;
    if (WorldStopFlag == 0) WhiteFlashB -= 0.05;
  } else if (WhiteFlashB > 0 && WorldStopFlag == 0) {
    WhiteFlashB -= 0.05;
  }
  if (FireBandOn == 1) {
    FireBandLevel += 0.005;
    if (FireBandLevel > 1) FireBandLevel = 1;
  }
  if (HeatHaze[0] == 1 || HeatHaze[1] == 1) {
    HeatHazeLevel += 0.005;
    if (HeatHazeLevel > 1) HeatHazeLevel = 1;
  }
}

// RippleState s spawns kind 102 with arguments s*100+1, +2 and +3 every 20, 30 and 100 frames;
// state 1 also adds argument 100 every other frame. All spawn at the negated camera position.
static void StepRipples() {
  int s = RippleState;
  if (s == 0 || WorldStopFlag != 0) return;
  int px = (int)(-Camera.X), py = -Camera.Y;
  if (s == 1 && AnimClock % 2 == 0) SpawnEffect(102, 1, px, py, 100);
  if (AnimClock % 20 == 0) SpawnEffect(102, 1, px, py, s * 100 + 1);
  if (AnimClock % 30 == 0) SpawnEffect(102, 1, px, py, s * 100 + 2);
  if (AnimClock % 100 == 0) SpawnEffect(102, 1, px, py, s * 100 + 3);
}

// A FreezeState of 2 holds every pose counter. The shoot pose lasts 18 frames; in character mode 1
// it lasts 20, or 24 after attack kind 40. The landing flag counts 1 to 3 and then clears.
static void StepPlayerCounters() {
  if (P.FreezeState == 2) return;
  if (P.WalkAnimCounter > 80000) P.WalkAnimCounter = 10;
  if (P.ShootPoseTimer > 0) {
    P.ShootPoseTimer++;
    int limit = CharacterMode != 1 ? 18 : (P.LastAttackKind == 40 ? 24 : 20);
    if (P.ShootPoseTimer > limit) P.ShootPoseTimer = 0;
  }
  if (P.JustLanded > 0) {
    P.JustLanded++;
    if (P.JustLanded > 3) P.JustLanded = 0;
  }
}

static void StartTheFight() {
  BossGaugeTicks = 0;
  PlaySoundEffect(&SoundLife, -1.0f, -1);
  GamePhase = 50;
  P.BossEventActive = 0;
  P.PlayState = 0;
  P.ShotHeldInDoor = 0;
  P.Invincible = 0;
  P.ChargeHeldWhileHurt = 0;
}

// 1 when the rest of the ambience (but the phase-14 step) is skipped.
static int StepGaugeFill() {
  // Fills the boss gauge in phase 40. The first frame plays a tick and sets one tick, then every
  // third frame adds one with a sound. The count passes 28 after 28 more ticks, about 84 frames,
  // and the fight then starts in phase 50. At tick 10 the voice plays only on stage 2 outside
  // character mode 1.
  if (GamePhase != 40) return 0;
  if (BossGaugeTicks == 0) {
    GaugeTickTimer = 0;
    PlaySoundEffect(&SoundLife, -1.0f, -1);
    BossGaugeTicks = 1;
  }
  if (GaugeTickTimer < 2) {
    GaugeTickTimer++;
  } else {
    GaugeTickTimer = 0;
    PlaySoundEffect(&SoundLife, -1.0f, -1);
    BossGaugeTicks++;
    if (BossGaugeTicks == 10) {
      if (StageNumber != 2 || CharacterMode == 1) return 1;
      PlayVoice(&PlayerVoices[29], -1.0f, -1);
    }
  }
  if (BossGaugeTicks <= 28) return 0;
  StartTheFight();
  // A boss-rush room keeps its music. Elsewhere, boss music 30 starts for a present boss below
  // stage 10, unless its type is 10210 or 12600.
  if (BossRushRoom != 0) return 1;
  int type = IsBossPresent() ? EnemyTable[BossSlotIndex].TypeId : -1;
  if (IsBossPresent() && type != 10210 && type != 12600 && StageNumber < 10) PlayBgm(30, -1, -1.0f);
  return 0;
}

// The steps always run in this order, and phase 14 moves to 20 at the end of every call.
void UpdateStageAmbience() {
  StepShake();
  StepScrollCounters();
  StepRain();
  StepFallingParticles();
  StepCoverGridTimer();
  StepCrossfade();
  StepCountdown();
  StepFinalBackdrop();
  StepThunder();
  StepLightning();
  StepTints();
  StepRipples();
  StepPlayerCounters();
  StepGaugeFill();
  if (GamePhase == 14) GamePhase = 20;
}

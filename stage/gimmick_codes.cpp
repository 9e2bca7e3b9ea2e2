// The gimmick codes of the map's event layers (and the few that other code
// raises directly to switch the rain).
#include "enemy/enemy_slot.h"
#include "frame/music.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/movement.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Set while the player overlaps a 200/201 cell, so its sound plays only on entry. Any 200/201 cell
// handled without overlap clears it again.
uint8_t CellSoundLatch = 0;

static PlayerRecordData &P = PlayerRecord;

static void CellSound(int code, int c, int r) {
  if (TestPlayerOverlap(c, r, c + 32, r + 32) == 1) {
    // Code 200 plays error.wav and code 201 plays wind.wav.
    if (CellSoundLatch == 0) PlaySoundEffect(StageSound(code == 200 ? "error.wav" : "wind.wav"), -1.0f, -1);
    CellSoundLatch = 1;
  } else {
    CellSoundLatch = 0;
  }
}

// True when the 32-pixel cell at world pixel (c, r) is at least partly inside the 640x480 view.
static bool CellOnScreen(int c, int r) {
  return c + 32 + Camera.X > 0 && c + Camera.X <= 640 && r + Camera.Y + 32 > 0 && r + Camera.Y <= 480;
}

static void FlipCell(int code, int column, int row) {
  int c = column * 32, r = row * 32;
  // Code 300 turns an upright player upside down, and code 301 turns an upside-down player back.
  // Either needs the cell on screen and the player on its centre.
  bool wanted = (code == 300 && P.UpsideDown == 0) || (code == 301 && P.UpsideDown == 1);
  if (wanted && CellOnScreen(c, r) && TestPlayerOnCellCentre(column, row) == 1) {
    SetPlayerUpsideDown(code == 300 ? 1 : 0, 0);
  }
  // SwitchLatch2 allows only one touch effect. Nothing here clears it, so it stays set once a
  // touch has been seen.
  if (P.SwitchLatch2 != 0) return;
  int x = (int)P.X, y = (int)P.Y;
  // The touch zone is the cell's inner 16x16 square, from c+8 to c+24.
  if (!TestRectsOverlap(x + P.BoxLeft, y + P.BoxTop, x + P.BoxRight, y + P.BoxBottom, c + 8, r + 8, c + 24, r + 24))
    return;
  P.SwitchLatch2 = 1;
  int g = GetRandom(16);
  // The effect x is the player's centre minus 8, plus a random offset. The check comes after any
  // flip above, so an upside-down player gets effect 53 at the box bottom and an upright one gets
  // effect 19 at the box top.
  int sx = g + P.Width / 2 + x - 8;
  if (P.UpsideDown == 1) SpawnEffect(53, 10, sx, y + P.BoxBottom, P.Facing + 10);
  else SpawnEffect(19, 10, sx, y + P.BoxTop, P.Facing + 10);
}

static void SeedRain() {
  // The camera is stored so that the drops can be moved relative to it later. Each deeper layer
  // falls faster, with a base of 6, 12 and 18 plus a random tenth-step.
  ParticleCameraX = Camera.X;
  ParticleCameraY = Camera.Y;
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < ParticleLayerCount[i]; j++) {
      ParticleRecord &d = RainDrops[i][j];
      d.X = (float)GetRandom(640);
      d.Y = (float)GetRandom(480);
      d.Drift = (float)(GetRandom(5) * 0.05 + 0.5);
      d.Fall = (float)(GetRandom(30) * 0.1 + 6 * (i + 1));
    }
  }
}

static void Darken() {
  // Darkness follows the player's screen x over 500, so screen x 250 gives 0.5. It only ever
  // rises, stops just below 1, and is not touched while an event runs.
  if (EventCounter != 0) return;
  float v = (float)(P.X + Camera.X) / 500.0f;
  if (Darkness < v) {
    Darkness = v;
    if (Darkness > 0.999999f) Darkness = 0.999999f;
    ScrollFogLevel = Darkness;
  }
}

static void OpenCurtain() {
  BackgroundLayerRecord &front = BackgroundLayer[BackgroundFront];
  // The front layer's picture and neighbours are removed only once, because a cleared picture
  // makes later calls return.
  if (EventCounter != 0 || front.Picture == 0) return;
  front.Picture = 0;
  for (int &n : front.NeighbourPictures) n = 0;
  CurtainGap = 5;
}

static void StartFire() {
  // The haze, the sounds and the flash start only on the first call. The fire loop starts at
  // volume 0.01 and is handed to StartEffectFade, and no sound plays while WorldStopFlag is set.
  if (HeatHaze[0] == 0) {
    HeatHazeLevel = 0;
    HeatHaze[0] = 1;
    if (WorldStopFlag == 0) {
      int *fire = StageSound("fire_loop.wav");
      PlaySoundEffectLoop(fire, 0.01f, *fire);
      StartEffectFade(0.4f, 0.02f, fire);
      PlaySoundEffect(&SoundBurn, -1.0f, -1);
    }
    WhiteFlashBStart = 1;
  }
  if (FireBandOn == 0) {
    FireBandLevel = 0;
    FireBandOn = 1;
  }
}

static void EnterRushRoom() {
  // The rush-room flag is set on every call, even during an event. The 512-pixel shift of camera
  // and player comes only once every boss-defeated flag equals 1.
  BossRushRoom = 1;
  if (EventCounter != 0) return;
  for (uint8_t flag : BossDefeatedFlag)
    if (flag != 1) return;
  Camera.Y -= 512;
  P.Y += 512.0;
  LoadBackgroundsForCell(0, 1);
}

void HandleGimmickCode(int code, int, int column, int row) {
  // The second parameter is not read. Codes 200/201 and 300/301 act before the switch.
  int c = column * 32, r = row * 32;
  if (code == 200 || code == 201) CellSound(code, c, r);
  if ((code == 300 || code == 301) && P.Life > 0) FlipCell(code, column, row);
  // The centre test for 400, 401 and 500 is the single pixel at (c+15, r+15).
  bool centre = (code == 400 || code == 401 || code == 500) && TestPlayerOverlap(c + 15, r + 15, c + 16, r + 16) == 1;
  switch (code) {
    case 101:
      // Rain turns on only after code 150 has started the ambient loop.
      if (AmbientLoopPlaying == 1) RainOn = 1;
      break;
    case 102: RainOn = 0; break;
    case 107: Darken(); break;
    case 108: OpenCurtain(); break;
    case 150:
      // Drops are seeded only on the call that starts the loop, not on repeats.
      if (AmbientLoopPlaying == 0) SeedRain();
      AmbientLoopPlaying = 1;
      break;
    case 400:
      if (P.UpsideDown == 0 && centre) P.CameraRecentreX = 1;
      break;
    case 401:
      if (centre) P.CameraRecentreY = 1;
      break;
    case 500:
      if (centre) StartFire();
      break;
    case 1000:
      // The music stops only while the player's PlayState is 2.
      if (P.PlayState == 2) StopBgm();
      break;
    case 1001:
      if (EventCounter > 0) FadeOutSound(-1, 0.02f);
      break;
    case 1002: EnterRushRoom(); break;
    case 1010: P.VerticalFollowFlag = 0; break;
    default: break;
  }
}

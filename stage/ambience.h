// The stage's ambience: scroll counters of the overlay pictures, the rain and
// the falling particles, thunder and lightning, the full-screen fades, the
// cover grid's timer, the countdown and its music, the final backdrop, the
// ripples, the player's pose counters and the boss gauge fill. One call per
// stage-play (or weapon-get) frame, after the frame is drawn.
#pragma once
#include <cstdint>

// A rain drop or falling particle: screen pixels; drift is subtracted from
// x and fall added to y each frame.
struct ParticleRecord {
  float X, Y, Drift, Fall;
};
enum : int { ParticleLayerSize = 40 };
// Records used per layer: 40, 21, 11.
extern const int ParticleLayerCount[3];
extern ParticleRecord RainDrops[3][ParticleLayerSize];
extern ParticleRecord FallingParticles[3][ParticleLayerSize];
extern double ParticleCameraX, ParticleCameraY;  // the camera at the last particle step

extern uint8_t ShakeFlag;       // 1 = shake every frame until cleared
extern int32_t ShakeTimer;      // frames of timed shake
extern int32_t ShakeAmplitude;  // half-width in pixels; 0 means 2
extern int32_t CloudScroll, FogScroll, BackdropScrollCounter;
extern float RiverScroll;
extern int32_t CountdownMusicState;  // 0 normal, 1 music stopped for time-up, 9 music at 1.5 times its rate
extern uint8_t FinalBackdropFlag, FinalBackdropSwap;
extern int FinalBackdropState;
extern float FinalBackdropZoom;
extern double ShaftScrollOffset, ShaftScrollSpeed;
extern uint8_t LightningStrike;
extern int32_t LightningBolt[5];  // x, y, width, height, frame
extern float WhiteFlashA, WhiteFlashB, WhiteFlashC, HeatHazeLevel;
extern uint8_t WhiteFlashBStart;
extern int32_t GaugeTickTimer;
extern float ScrollFogLevel;

void UpdateStageAmbience();

// The three background layers of the play screen (far, middle, front) and
// the screen's visual events: which picture each layer shows, how fast it
// scrolls, and the weather, water, fog, light and prop events that the far
// layer's background code switches on. The codes sit in the three event
// layers of the map, in the cell where a screen starts.
#pragma once
#include <cstdint>

struct BackgroundLayerRecord {
  int Picture;               // picture number shown (0 none)
  int NeighbourPictures[4];  // the screens to the left, right, above and below
  int Graphic;               // graphic handle variable of the current picture
  int NeighbourGraphic;      // a preloaded neighbour or alternative picture
  float Parallax;            // scroll factor
  int AlignRight;            // alignment digit of the code
  int OriginX, OriginY;      // camera position at which the picture is anchored
  int Width, Height;         // size of Graphic (0 when it failed to load)
  int NeighbourWidth, NeighbourHeight;
};
enum : int { BackgroundFar = 0, BackgroundMiddle = 1, BackgroundFront = 2 };
extern BackgroundLayerRecord BackgroundLayer[3];

// The start-of-stage camera from which the background position counts.
extern int32_t BackgroundOriginX, BackgroundOriginY;

// Visual event state; the [2] pairs hold [current screen, neighbour screen].
extern uint8_t NeighbourAllWater;
extern uint8_t GentleWave[2], LowerWave[2], BackdropScroll[2], RippleBand[2], ReflectionWave[2], HeatHaze[2],
    SpecialLayerOn[2];
extern int BackgroundShift[2];
extern uint8_t CloudBandTop[2], CloudBandBottom[2];
extern uint8_t ScrollFogOn;
extern uint8_t FarVerticalOffsetOn;
extern int FarVerticalOffset, FarNeighbourVerticalOffset;
extern float LightningLevel, DarkTint;
extern uint8_t LightsInDark;
extern int DarknessMode;  // -1 no darkness mode
extern uint8_t HeavyRainFlag;
extern int RainExclusion, RainWindowMode;
extern uint8_t RainOnlyInWindow, RainOn;
extern uint8_t FireBandOn;
extern float FireBandLevel;
extern uint8_t LightRingOn;
extern int LightRingFade, LightRingAnchorX;
extern uint8_t CloudLayerOn;
extern uint8_t HighCloudOn;
extern int HighCloudY;
extern uint8_t CountdownWindowOn;
extern int CountdownValue;
extern int RippleState;  // 0, 1, 2: the ripple band, and the drifting sparks' group
extern float ChipFade, BloodWaterLevel, BackgroundCrossfade;
// The groups of the weather that the events start, 0 for none: the snow
// (its flakes keep wrapping while their group is the current one; on stage 2
// the laser segments stay while it snows), the bats and the ghosts (9 fades
// the ghosts out).
extern int AmbientBurstKind, AmbientDriftKind, BackgroundEventState;
// The screen's props placed; while A is set, torch flames live on off screen.
extern uint8_t PropsPlacedA, PropsPlacedB;
extern uint8_t WaveEventLock;
extern uint8_t AmbientLoopPlaying;
// The ambient loop sound: the rain loop that chip sheet 7 loads
// ("rain_loop.wav"), the one variable that its events, the rain boss's pinch
// and the time stop play, fade, stop and toggle.
int *AmbientLoopSound();

// type 0: the camera's cell; 1..4: the screen to the left, right, above,
// below. reload 1 loads the current pictures from their files, 0 takes the
// preloaded neighbour graphics.
void LoadBackgroundsForCell(int type, int reload);
// The picture number of a code (-1 layer off, 0 keep); sets parallax and
// alignment and, for the far layer, runs the code's visual event.
int DecodeBackgroundCode(int code, int type, int layer);
void RecalculateParallax();
void SyncNeighbourPictures(int layer);
void SyncAllNeighbourPictures();
void ResetFarVerticalOffsets();
int GetSecondCharacterPicture(int picture);
void SpawnAmbientBurst(int type, int kind, int effectKind);
void SpawnAmbientDrift(int type, int kind);
void SetAmbientStreaks(int type, int kind);
// "data/graphic/bg/bg%03d.bmp" (or its "_g" form) of a picture number.
void BackgroundPicturePath(int picture, char *out, int size);

// The shared stage-play globals and their start values.
#include "stage/stage_globals.h"

// ---- background layers -------------------------------------------------------
uint8_t ThunderOn = 0;
int32_t ThunderTimer = 0;
int32_t SpecialLayerOriginX = 0, SpecialLayerOriginY = 0;

// ---- voices, the ready banner and the camera ---------------------------------
int ReadySlideCounter = 0;
uint8_t ReadyLongSlide = 0;
uint8_t ScreenFlashRequest = 0;
int VoiceHoldSlot = -1;
uint32_t VoiceHoldStartMs = 0, VoiceHoldLengthMs = 0;
uint8_t BossHurtVoiceUsed = 0;
uint8_t StageMusicHold = 0;

// ---- stage overlays, visual effects and ambience used by the play screen ----
uint8_t IceFloorOn = 0, RedFogOverlayOn = 0, FogOverlayOn = 0, BackgroundStretchOn = 0;
uint8_t ShaftScrollOn = 0;
int ElevatorState = 0;
uint8_t TunnelOn = 0;
int CurtainGap = 0;
float FadeOverlayAlpha = 0;

// The play screen's front composition, the boss pinch moment, the "ready"
// banner, the screen flash, the fade overlay and the stage-run fades. Runs its
// logic on every frame, drawn or skipped.
#include "stage/game_screen.h"

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "frame/transition.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/chip_draw.h"
#include "stage/entity_draw.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/player_sprite.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// -1 means no banner picture is loaded; DrawReadyFade unloads it through this variable and the
// fade completes.
int ReadyPicture = -1;
int ReadyPictureWidth = 0, ReadyPictureHeight = 0;
float ReadyFadeLevel = 0;
// Every field that DrawReadyFade uses is rewritten on each fade frame, so only the initial Enabled
// and the fields left untouched matter before the first fade.
WaveParams ReadyWave = {0, 0, 0, 1.0f, 1, 0, -1, -1, 0, 0};


static PlayerRecordData &P = PlayerRecord;

// True for the first half of each 2×DrawInterval frames. Example: DrawInterval 2 gives true when
// the counter % 4 is 0 or 1. Gauges and items use it to blink.
int IsBlinkFrame() { return StageFrameCounter % (2 * DrawInterval) < DrawInterval; }

// ---- boss pinch ----------------------------------------------------------------------

struct PinchVoiceRule {
  // Group is the voice group stopped before the pinch voice. Choices is how many consecutive
  // entries, starting at Entry, may be picked.
  int TypeId, Group, Choices;
  int *Voices;  // the boss's voice set, null when its pinch voices are not known
  int Entry;    // the entry of the first pinch voice
};

// Each stage boss's pinch voices are the files its other voices skip: 002_05
// for the warp boss, 003_11 and 003_12 for the bomb boss, and so on; the last
// boss says one of ruze_27 to ruze_29, the double 001_06, and the scythe
// boss zuva_10 or zuva_11 (its defeat says 08 and 09).
static const PinchVoiceRule PinchVoices[] = {
    {10200, 2, 1, BossVoices002, 4},   {10300, 3, 2, BossVoices003, 10},  {10400, 4, 2, BossVoices004, 11},
    {10500, 5, 2, BossVoices005, 9},   {10600, 6, 2, BossVoices006, 10},  {10700, 7, 2, BossVoices007, 11},
    {10800, 8, 2, BossVoices008, 15},  {10900, 9, 2, BossVoices009, 10},  {11200, 12, 2, BossVoicesZuva, 9},
    {12500, 20, 3, BossVoicesRuze, 26}, {12600, 40, 1, BossVoices001, 5},
};

// The first rule with the type id decides. The result is null for an unknown type, an unknown
// voice set or a choice out of range. Example: 10300 with choice 1 gives BossVoices003[11].
int *PinchVoiceVariable(int typeId, int choice) {
  for (const PinchVoiceRule &r : PinchVoices) {
    if (r.TypeId != typeId) continue;
    if (r.Voices == nullptr || choice < 0 || choice >= r.Choices) return nullptr;
    return &r.Voices[r.Entry + choice];
  }
  return nullptr;
}

static void PlayPinchVoice(int slot) {
  EnemySlot &boss = EnemyTable[slot];
  const PinchVoiceRule *rule = nullptr;
  // The loop keeps the last match; with the table's distinct ids that is the only one.
  for (const PinchVoiceRule &r : PinchVoices) {
    if (r.TypeId == boss.TypeId) rule = &r;
  }
  if (rule == nullptr) return;
  StopVoiceGroup(rule->Group);
  if (boss.TypeId == 10200) PlaySoundEffect(StageSound("freeze.wav"), -1.0f, -1);
  int choice = rule->Choices > 1 ? GetRandom(rule->Choices) : 0;
  int *voice = PinchVoiceVariable(boss.TypeId, choice);
  // VoiceMute is 0 only around the pinch voice and left at 1 afterwards.
  boss.VoiceMute = 0;
  if (voice != nullptr) PlayEnemyVoice(slot, voice, -1.0f, -1);
  boss.VoiceMute = 1;
  // The hold is timed from now for the voice's length, or for 0 ms when no voice was found, and is
  // tied to this boss slot.
  VoiceHoldStartMs = GetTimeMs();
  VoiceHoldLengthMs = voice != nullptr ? (uint32_t)GetSoundLengthMs(*voice) : 0;
  VoiceHoldSlot = slot;
}

static void OpenCoverGrid() {
  CoverGridOn = 1;
  CoverGridTimer = 0;
  // Every cell is reset to open with age and frame 0, so the grid always starts from the same
  // state.
  for (CoverGridCell &cell : CoverGrid) {
    cell.Open = 1;
    cell.Age = 0;
    cell.Frame = 0;
  }
}

// Each boss type changes its own stage effects; types not listed change nothing.
static void ChangePinchVisuals(int typeId) {
  switch (typeId) {
    case 10200: {
      static const int Counts[6] = {100, 70, 30, 50, 30, 20};
      HeatHaze[0] = 0;
      FireBandOn = 0;
      IceFloorOn = 1;
      // Six calls to effect 106, one per index 0 to 5, each with its own count from the table.
      for (int i = 0; i < 6; i++) SpawnEffect(106, Counts[i], 0, 0, i);
      break;
    }
    case 10300: OpenCoverGrid(); break;
    case 10500:
      BackgroundStretchOn = 1;
      ShakeFlag = 1;
      break;
    case 10600:
    case 12600:
      RedFogOverlayOn = 1;
      FogOverlayOn = 0;
      break;
    case 10700:
      HandleGimmickCode(101, 0, 0, 0);
      LightningLevel = 0;
      ThunderOn = 1;
      PlaySoundEffectLoop(AmbientLoopSound(), 0.01f, -1);
      StartEffectFade(0.6f, 0.01f, AmbientLoopSound());
      HeavyRainFlag = 1;
      // The thunder countdown starts at 679 when the storm begins.
      ThunderTimer = 679;
      break;
    case 10800:
    case 10900: BackgroundCrossfade = -1.0f; break;
    case 11100:
      ShaftScrollSpeed = 0.0f;
      ShaftScrollOn = 1;
      ShakeFlag = 1;
      ShakeAmplitude = 5;
      PlaySoundEffect(StageSound("eleveter.wav"), -1.0f, -1);
      ElevatorState = 1;
      break;
    case 11200:
      BackgroundCrossfade = -1.0f;
      SetAmbientStreaks(-1, 1);
      break;
    default: break;
  }
}

void RunBossPinch() {
  if (BossFightFlag != 1 || !IsBossPresent()) return;
  if (BossSlotIndex < 0 || BossSlotIndex >= EnemyTableSize) return;
  int slot = BossSlotIndex;
  EnemySlot &boss = EnemyTable[slot];
  // A pinch value of -1 means no pinch. Otherwise the pinch fires once hit points fall to it or
  // below. Example: pinch 50, hit points 48 fires.
  if (boss.PinchHitPoints == -1 || boss.HitPoints > boss.PinchHitPoints) return;
  // Clearing the fight flag makes the pinch a one-time event, since the first test above then
  // fails.
  BossFightFlag = 0;
  // The flash is drawn later this same frame by DrawScreenFlash, which runs after RunBossPinch.
  ScreenFlashRequest = 1;
  SpawnEffect(13, 1, boss.X + boss.Width / 2, boss.Y + boss.BoxTop + (boss.BoxBottom - boss.BoxTop) / 2, 0);
  PlayPinchVoice(slot);
  // On stage 16 the boss still flashes and speaks, but the stage effects stay unchanged.
  if (StageNumber != 16) ChangePinchVisuals(boss.TypeId);
}

// ---- the ready banner -------------------------------------------------------------------

static void DrawReadyFade() {
  float f = ReadyFadeLevel;
  int w = ReadyPictureWidth, h = ReadyPictureHeight;
  ReadyWave.Enabled = 1;
  // The level drops by 0.02 per call, so the fade lasts 50 calls. Meanwhile the wave grows as the
  // banner fades; at f = 0.5 the amplitude is 10 and the frequency 20.
  ReadyWave.BaseAmplitude = (int)(20 * (1 - f));
  ReadyWave.ExtraAmplitude = 0;
  ReadyWave.Frequency = 40 * (1 - f);
  ReadyWave.StripHeight = 1;
  ReadyWave.Speed = 200;
  ReadyWave.FirstRow = -1;
  ReadyWave.LastRow = -1;
  ReadyWave.Alternate = 0;
  SetBlend(1, f);
  DrawWaveGraphic(320 - w / 2, 240 - h / 2, ReadyPicture, 0, 0, w, h, 1, 0, 0, &ReadyWave);
  ResetBlend();
  ReadyFadeLevel -= 0.02;
  // At the end the picture is unloaded and the slide counter zeroed, which stops the counter
  // increment in DrawReadyBanner.
  if (ReadyFadeLevel <= 0) {
    ReadyFadeLevel = 0;
    UnloadGraphic(&ReadyPicture);
    ReadySlideCounter = 0;
  }
}

void DrawReadyBanner() {
  // Once started, the counter advances by one on every call, including calls after the slide while
  // the fade runs.
  if (ReadySlideCounter > 0) ReadySlideCounter++;
  int n = ReadySlideCounter;
  int w = ReadyPictureWidth, h = ReadyPictureHeight;
  int last = ReadyLongSlide == 1 ? 99 : 49;
  if (P.PlayState == 2 && n >= 1 && n <= last) {
    // The top half enters from the right at 960 - w/2 - s and the bottom half from the left at s -
    // 320 - w/2. Both meet at 320 - w/2 when s reaches 640, at n = 20.
    int s = 32 * n < 640 ? 32 * n : 640;
    DrawGraphicRect(960 - w / 2 - s, 240 - h / 2, ReadyPicture, 0, 0, w, h / 2, 1, 0, 0);
    DrawGraphicRect(s - 320 - w / 2, 240, ReadyPicture, 0, h / 2, w, h, 1, 0, 0);
    if (ReadyLongSlide == 0) {
      // For the short slide, an additive copy starts at n = 26. Its alpha t = (n - 25)×32 is
      // capped at 255, held until t reaches 600, then falls as 855 - t. At the last frame, n = 49,
      // t is 768 and the alpha is 87.
      int t = (n - 25) * 32;
      if (t > 0) {
        int a = t < 600 ? (t < 255 ? t : 255) : (855 - t > 0 ? 855 - t : 0);
        SetBlendRaw(2, a);
        DrawGraphicRect(320 - w / 2, 240 - h / 2, ReadyPicture, 0, 0, w, h, 1, 0, 0);
        SetBlendRaw(0, 255);
      }
    }
    // The fade is held at 0 while sliding. On the last slide frame it is set to 1 and the fade's
    // first frame is drawn straight away.
    ReadyFadeLevel = 0;
    if (n != last) return;
    ReadyFadeLevel = 1;
  }
  if (ReadyFadeLevel > 0) DrawReadyFade();
}

// ---- flash, fade overlay and stage-run fades -----------------------------------------------

static void DrawScreenFlash() {
  // When a frame's drawing is skipped, the request stays pending until the next drawn frame.
  if (ScreenFlashRequest != 1 || DrawSkipFlag > 0) return;
  // The flash is blue on stage 1 or in phase 2004, red in phase 20 of stage 15, and white
  // otherwise.
  if (StageNumber == 1 || GamePhase == 2004) FillScreen(0, 0, 255);
  else if (StageNumber == 15 && GamePhase == 20) FillScreen(255, 0, 0);
  else FillScreen(255, 255, 255);
  ScreenFlashRequest = 0;
}

static void DrawFadeOverlay() {
  if (FadeOverlayAlpha <= 0) return;
  SetBlend(1, FadeOverlayAlpha);
  DrawGraphicFlipped(0, 0, GfxFade, 640, 480, 0, 0, 0);
  ResetBlend();
}

// 1 when a transition was abandoned.
static int RunStageRunFades() {
  // States 1, 3 and 5 each run their transition and, unless it reports it was abandoned, move on
  // to 2, 4 and 2. Other states do nothing.
  if (StageRunState == 1) {
    // Stages below 2 use transition 1 with 5; later stages use transition 3 with 40.
    int abandoned = StageNumber < 2 ? ScreenTransition(1, 5) : ScreenTransition(3, 40);
    if (abandoned == 1) return 1;
    StageRunState = 2;
  } else if (StageRunState == 3) {
    if (ScreenTransition(0, 5) == 1) return 1;
    StageRunState = 4;
  } else if (StageRunState == 5) {
    if (ScreenTransition(1, 5) == 1) return 1;
    StageRunState = 2;
  }
  return 0;
}

// ---- composition --------------------------------------------------------------------------

static void DrawPlayerShotsOfKey(int key) {
  for (int i = 0; i < PlayerShotTableSize; i++) {
    if (PlayerShotTable[i].DrawLayer == key) DrawPlayerShot(i);
  }
}

static void DrawEnemyShotsOfKey(int key) {
  for (int i = 0; i < EnemyShotTableSize; i++) {
    if (EnemyShotTable[i].DrawLayer == key) DrawEnemyShot(i);
  }
}

// Steps 4 to 7: what lies behind the player.
static void DrawBehindPlayer() {
  // Items and the shot layers are left out while an event runs. Enemies go through
  // DrawEnemyLayers, which applies its own event filter.
  if (EventCounter == 0) DrawItems();
  DrawEnemyLayers(1);
  if (EventCounter == 0) {
    if (CharacterMode == 1) DrawPlayerShotsOfKey(12);
    DrawEnemyShotsOfKey(14);
  }
  DrawHazardsOnLayer(15);
  DrawEnemyLayers(0);
  if (EventCounter == 0) {
    DrawEnemyShotsOfKey(15);
    DrawEnemyShotsOfKey(16);
  }
}

int DrawGameScreen(int dx, int dy) {
  // Covered gauges are drawn here, behind the play objects. They are drawn again on top, near the
  // end, on blink frames only, so they flicker over whatever covers them.
  int lifeCovered = IsLifeGaugeCovered();
  int weaponCovered = IsWeaponGaugeCovered();
  int bossShown = GamePhase >= 30 && GamePhase <= 97;
  int bossCovered = bossShown ? IsBossGaugeCovered() : 0;
  if (lifeCovered) DrawLifeGauge();
  if (weaponCovered) DrawWeaponGauge();
  if (bossShown && bossCovered) DrawBossGauge();
  DrawEffectsOnLayer(14);
  // This early return also skips the boss pinch, the banner, the flash, the fade overlay and the
  // stage-run fades on that frame.
  if (P.PlayState == 2 && PlayStateTimer == 0) return 0;
  if (P.PlayState != 2 || BossRushRoom == 1) DrawBehindPlayer();
  DrawPlayer(dx, dy);
  int blink = IsBlinkFrame();
  // Outside play state 2, items were drawn behind the player and are drawn again in front on blink
  // frames.
  if (P.PlayState != 2 && EventCounter == 0 && blink) DrawItems();
  if (P.PlayState == 0) DrawPlayerSmallEffects();
  DrawEffectsOnLayer(15);
  DrawHazardsOnLayer(16);
  DrawEnemiesOnLayer(16);
  // Front layers follow in order: map chips, full-screen objects on key 16, top enemies and shots,
  // the charge glow, animated chips, then the front background.
  DrawChipLayers(1, dx, dy);
  DrawFullScreenLayer(16, dx, dy);
  DrawTopLayers();
  DrawChargeGlow();
  DrawAnimatedChips(3, dx, dy);
  DrawBackground(1, dx, dy);
  DrawEnemiesOnLayer(17);
  DrawEnemyShotsOfKey(17);
  DrawEffectsOnLayer(16);
  DrawEffectsOnLayer(17);
  if (!lifeCovered || blink) DrawLifeGauge();
  if (!weaponCovered || blink) DrawWeaponGauge();
  if (bossShown && (!bossCovered || blink)) DrawBossGauge();
  // The pinch test runs after the gauges, so the flash it requests still lands on this frame.
  RunBossPinch();
  if (TalkActiveFlag == 1) DrawTalkWindow();
  DrawReadyBanner();
  DrawScreenFlash();
  DrawFadeOverlay();
  // A return of 1 passes an abandoned stage-run transition up to the caller.
  if (RunStageRunFades() == 1) return 1;
  return 0;
}

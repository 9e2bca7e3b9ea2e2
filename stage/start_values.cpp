// The values a stage start gives back: the slot tables as the program starts
// with them, the player record and the weapons but for what the run carries,
// and the module globals that no reset of a stage sets.
#include "stage/start_values.h"

#include <cstddef>
#include <cstring>

#include "boss/final_bosses.h"
#include "boss/fortress_bosses.h"
#include "boss/ice_boss.h"
#include "boss/mirror_boss.h"
#include "boss/parts_boss.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/game_screen.h"
#include "stage/item.h"
#include "stage/life_cycle.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/second_character_moves.h"
#include "stage/stage_frame.h"
#include "stage/stage_globals.h"
#include "stage/visual_effects.h"

// Every slot of a table becomes the slot the program starts with. The start
// slot has static storage, so every byte of it is zero (padding included),
// as every byte of the tables is when the program starts.
template <class Slot, int Count>
static void RestoreTable(Slot (&table)[Count]) {
  static const Slot start{};
  for (Slot &slot : table) std::memcpy(&slot, &start, sizeof slot);
}

static void RestoreSlotTables() {
  RestoreTable(EnemyTable);
  RestoreTable(PlayerShotTable);
  RestoreTable(EnemyShotTable);
  RestoreTable(HazardTable);
  RestoreTable(EffectTable);
  RestoreTable(ItemTable);
}

// The run carries the lives and tanks from stage to stage (a replay block
// stores them), and the character's constants stay until the character
// changes; everything else of the player starts afresh.
static void RestorePlayerRecord() {
  const PlayerRecordData kept = PlayerRecord;
  PlayerRecord = PlayerRecordAtStart;
  PlayerRecordData &p = PlayerRecord;
  p.Lives = kept.Lives;
  p.Tanks = kept.Tanks;
  p.WalkSpeed = kept.WalkSpeed;
  p.ClimbSpeed = kept.ClimbSpeed;
  p.JumpSpeed = kept.JumpSpeed;
  p.Gravity = kept.Gravity;
  p.WaterGravity = kept.WaterGravity;
  p.MoveSpeed = kept.MoveSpeed;
}

// Energies and ownership are the run's (a replay block stores them); the
// limits, costs and charge frames go back to the weapons' own (play changes
// the familiar weapon's shot limit).
static void RestoreWeaponValues() {
  double energy[WeaponCount];
  uint8_t owned[WeaponCount];
  for (int w = 0; w < WeaponCount; w++) {
    energy[w] = WeaponTable[w].Energy;
    owned[w] = WeaponTable[w].Owned;
  }
  ResetWeaponTable();
  for (int w = 0; w < WeaponCount; w++) {
    WeaponTable[w].Energy = energy[w];
    WeaponTable[w].Owned = owned[w];
  }
}

// The module globals that play changes and that no reset of a stage sets:
// each goes back to the value it is declared with. Their start values are
// copied once, before the program's main function runs, so the declarations
// stay the only place that names them. (Only globals whose declared value is
// a constant belong here: those are in place before any code runs.)
struct StartValue {
  void *Address;
  size_t Size;
};

static constexpr StartValue KeptGlobals[] = {
    // The stage frame: the veil, the frame's own flags and the charge kept
    // through a screen scroll.
    {&Darkness, sizeof Darkness},
    {&FadeVeilOn, sizeof FadeVeilOn},
    {&FadeVeilClosing, sizeof FadeVeilClosing},
    {&StartBlocked, sizeof StartBlocked},
    {&SuspendedCharge, sizeof SuspendedCharge},
    {&SavedButtons, sizeof SavedButtons},
    // The life cycle and the boss event.
    {&DoorInView, sizeof DoorInView},
    {&IntroFade, sizeof IntroFade},
    {&BossIntroCounter, sizeof BossIntroCounter},
    {&BossDefeatCounter, sizeof BossDefeatCounter},
    {&DashRequest, sizeof DashRequest},
    // The ambience: rain and falling particles, the countdown, the gauge
    // ticks, lightning, fog and heat haze, the cover grid and the curtain.
    {&RainDrops, sizeof RainDrops},
    {&FallingParticles, sizeof FallingParticles},
    {&ParticleCameraX, sizeof ParticleCameraX},
    {&ParticleCameraY, sizeof ParticleCameraY},
    {&CountdownMusicState, sizeof CountdownMusicState},
    {&CountdownValue, sizeof CountdownValue},
    {&GaugeTickTimer, sizeof GaugeTickTimer},
    {&LightningBolt, sizeof LightningBolt},
    {&HeatHazeLevel, sizeof HeatHazeLevel},
    {&ScrollFogLevel, sizeof ScrollFogLevel},
    {&ScrollFogOn, sizeof ScrollFogOn},
    {&CloudLayerOn, sizeof CloudLayerOn},
    {&HighCloudY, sizeof HighCloudY},
    {&LightRingFade, sizeof LightRingFade},
    {&LightRingAnchorX, sizeof LightRingAnchorX},
    {&RainExclusion, sizeof RainExclusion},
    {&RainWindowMode, sizeof RainWindowMode},
    {&RainOnlyInWindow, sizeof RainOnlyInWindow},
    {&WaveEventLock, sizeof WaveEventLock},
    {&CoverGrid, sizeof CoverGrid},
    {&CoverGridSteps, sizeof CoverGridSteps},
    {&CurtainGap, sizeof CurtainGap},
    {&PlayerDust, sizeof PlayerDust},
    {&PlayerPuff, sizeof PlayerPuff},
    {&PlayerBubble, sizeof PlayerBubble},
    {&HeatHazeCameraRecorded, sizeof HeatHazeCameraRecorded},
    {&HeatHazeCameraX, sizeof HeatHazeCameraX},
    {&HighCloudLastBgy, sizeof HighCloudLastBgy},
    {&ReadyFadeLevel, sizeof ReadyFadeLevel},
    {&StageStartScreenFlag, sizeof StageStartScreenFlag},
    // The bosses' own state between frames.
    {&BossVoicePick, sizeof BossVoicePick},
    {&BossTimerHeld, sizeof BossTimerHeld},
    {&WarpHighFlag, sizeof WarpHighFlag},
    {&BackstepCount, sizeof BackstepCount},
    {&SlashComboFlag, sizeof SlashComboFlag},
    {&CompanionSpeed, sizeof CompanionSpeed},
    {&IceBossDeathFrames, sizeof IceBossDeathFrames},
    {&IceTimerHeld, sizeof IceTimerHeld},
    {&LiftBossFallSpeed, sizeof LiftBossFallSpeed},
    {&LiftBossStepDistance, sizeof LiftBossStepDistance},
    {&PlayerDeathFrames, sizeof PlayerDeathFrames},
    {&ScytheSpin, sizeof ScytheSpin},
    {&PartsBobWave1, sizeof PartsBobWave1},
    {&PartsBobWave2, sizeof PartsBobWave2},
    {&PartsBobWave3, sizeof PartsBobWave3},
    {&FinalDeathFramesA, sizeof FinalDeathFramesA},
    {&FinalDeathFramesB, sizeof FinalDeathFramesB},
    {&FinalDeathFramesC, sizeof FinalDeathFramesC},
};

static constexpr size_t KeptBytes() {
  size_t total = 0;
  for (const StartValue &v : KeptGlobals) total += v.Size;
  return total;
}

static unsigned char KeptStartBytes[KeptBytes()];

static int CopyStartValues() {
  unsigned char *at = KeptStartBytes;
  for (const StartValue &v : KeptGlobals) {
    std::memcpy(at, v.Address, v.Size);
    at += v.Size;
  }
  return 1;
}
static const int StartValuesCopied = CopyStartValues();

static void RestoreKeptGlobals() {
  const unsigned char *at = KeptStartBytes;
  for (const StartValue &v : KeptGlobals) {
    std::memcpy(v.Address, at, v.Size);
    at += v.Size;
  }
}

void RestoreStartValues() {
  RestoreSlotTables();
  RestorePlayerRecord();
  RestoreWeaponValues();
  RestoreKeptGlobals();
}

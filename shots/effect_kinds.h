// The effect kinds' blocks, one function per kind or group of kinds; each
// returns 0, or -1 when it removed the effect and the frame ends for it.
#pragma once

// Hits, deaths and break-ups.
int RunExplosionEffect(int effect);       // 1
int RunFlashEffect(int effect);           // 7
// The change light: a 16x16 picture centred on the spawn point, drawn
// additively in 64x64 cells, unmirrored, kept through events and boss stops.
void SetUpChangeLight(int effect);
// The flash (7, and the boss flash with growth 10): a change light that
// spins, grows `growth` a frame for 10 frames and shrinks for 10, fading.
int RunGrowingFlash(int effect, int growth);
int RunDeathRingEffect(int effect);       // 12
int RunFeetDustEffect(int effect);        // 15
int RunEnemyFragmentEffect(int effect);   // 17, 18
int RunSmashEffect(int effect);           // 25
int RunHitSparkEffect(int effect);        // 26
int RunConvergingSparkEffect(int effect); // 27
int RunArmourFragmentEffect(int effect);  // 32
int RunBlockFragmentEffect(int effect);   // 38
int RunBlockPieceEffect(int effect);      // 610
int RunSlashSparkEffect(int effect);      // 1002

// Wind, water and movement.
int RunFloorWindEffect(int effect);       // 2, 74
int RunDustTrailEffect(int effect);       // 10
int RunBossWindEffect(int effect);        // 20
int RunGimmickPuffEffect(int effect);     // 83
int RunDriftingWindEffect(int effect);    // 503
int RunLandingPuffEffect(int effect);     // 1000
int RunSlideDustEffect(int effect);       // 1001
int RunWeaponChangeEffect(int effect);    // 5
int RunDropletEffect(int effect);         // 19, 53
int RunSplashEffect(int effect);          // 35, 36, 501
int RunDripEffect(int effect);            // 37
int RunBubbleEffect(int effect);          // 100
int RunSinkingColumnEffect(int effect);   // 101

// Weapons and shots.
int RunMuzzleSparkEffect(int effect);     // 24
int RunChargeFlareEffect(int effect);     // 3
int RunChargeSparkleEffect(int effect);   // 4, 6
int RunBurstSparkEffect(int effect);      // 21, 22
int RunClosingRingEffect(int effect);     // 23
int RunStarSparkleEffect(int effect);     // 8, 401
int RunTimeStopFlashEffect(int effect);   // 70
int RunFeatherEffect(int effect);         // 29
int RunAfterimageEffect(int effect);      // 30
int RunSwingEffect(int effect);           // 1090-1094
int RunChargedSlashEffect(int effect);    // 1100
int RunSlashDirtEffect(int effect);       // 1101
int RunSlashWindEffect(int effect);       // 1102
int RunSparkEffect(int effect);           // 71

// Ambience of backgrounds and stage objects.
int RunFlameEffect(int effect);           // 57, 59, 60, 63-66, 68, 69
int RunDriftingSparkEffect(int effect);   // 102
int RunGlowBandEffect(int effect);        // 103, 104
int RunSnowEffect(int effect);            // 107
int RunBatEffect(int effect);             // 109
int RunGhostEffect(int effect);           // 110

// Kinds of the bosses, event actors and intro screens (shots/boss_kinds.cpp):
// A-side and B-side kinds. Each test is true for the kinds it holds.
bool IsBossEffectKindA(int kind);
bool IsBossEffectKindB(int kind);
int RunBossEffectA(int effect);
int RunBossEffectB(int effect);

// The player's sprite (cell chosen from the movement state every frame,
// drawn or not), the charge glow and damage spark, the three gauges and the
// tests that decide whether something covers a gauge.
#pragma once
#include <cstdint>

#include "frame/character_mode.h"  // PoseDropOffset

extern int32_t BossGaugeTicks;  // boss gauge fill shown while GamePhase is 40

void DrawPlayer(int dx, int dy);
// The second character's per-pose offsets of a cell, and the record of a cell
// into the after-image shots (kinds 195..198), for scenes that pose the player.
void GetSecondCharacterCellOffsets(int row, int column, int *offsetX, int *offsetY);
void RecordPlayerAfterImages(int row, int column, int offsetX, int offsetY);
void DrawChargeGlow();
void DrawLifeGauge();
void DrawWeaponGauge();
void DrawBossGauge();
int IsGaugeAreaCovered(int left, int top, int right, int bottom);
int IsLifeGaugeCovered();
int IsWeaponGaugeCovered();
int IsBossGaugeCovered();

// Drawers of the object tables by draw layer: enemies, player and enemy
// shots, effects, hazards and items, plus the full-screen objects. Records
// off the screen are rejected before any drawing call.
#pragma once

struct EffectSlot;
struct HazardSlot;

// The on-screen tests: shots, enemies and items; effects; hazards.
bool IsRecordOnScreen(int x, int y, int width, int height);
bool IsEffectOnScreen(const EffectSlot &effect);
bool IsHazardOnScreen(const HazardSlot &hazard);

void DrawEnemy(int slot);
void DrawEnemiesOnLayer(int key);
void DrawEnemyLayers(int front);  // 1: keys 13 then 14; else key 15
void DrawEnemiesOnTopLayer();
void DrawPlayerShot(int index);
void DrawEnemyShot(int index);
void DrawPlayerShotsOnTopLayers();
void DrawTopLayers();
void DrawObjectLayer(int key);
void DrawEffectsOnLayer(int key);
void DrawEffect(int index, int graphic, int frame, int mirror, int upsideDown);
void DrawHazard(int index);
void DrawHazardsOnLayer(int key);
void DrawItems();
int DrawFullScreenLayer(int key, int dx, int dy);
void DrawPlayerShotSprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown);
void DrawEnemySprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown);
void DrawEnemyShotSprite(int index, int offsetX, int graphic, int frame, int row, int mirror, int upsideDown);

// The per-frame update of the effect table.
#include "shots/effect_update.h"

#include "shots/effect.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

void UpdateEffect(int effect) {
  EffectSlot &e = EffectTable[effect];
  if (e.Phase != 0) {
    // From the second frame on, any active event frees every effect that does not set
    // SurvivesEvent.
    if (EventCounter > 0 && e.SurvivesEvent == 0) {
      e.FreeFlag = 2;
      return;
    }
    if (PlayerRecord.FreezeState == 2 && e.FreezeInBossStop) return;
    if (WorldStopFlag == 1 && e.FreezeInWorldStop) return;
  } else {
    // The reset runs in the same frame as the first behaviour call, so the set-up takes effect at
    // once.
    ResetEffect(effect);
  }
  // A result of -1 means the block removed the effect, so gravity and movement are skipped.
  if (RunEffectBehaviourA(effect) == -1) return;
  if (RunEffectBehaviourB(effect) == -1) return;
  if (!e.NoGravity) {
    // Each frame adds 0.65 of downward speed, capped at 18.
    e.SpeedY += 0.65;
    if (e.SpeedY > 18.0) e.SpeedY = 18.0;
  }
  if (!e.NoMove) {
    e.PreciseX += e.SpeedX;
    e.PreciseY += e.SpeedY;
    e.X = (int)e.PreciseX;
    e.Y = (int)e.PreciseY;
  }
}

void UpdateEffects() {
  for (int i = 0; i < EffectTableSize; i++) {
    if (EffectTable[i].FreeFlag == 0) UpdateEffect(i);
  }
}

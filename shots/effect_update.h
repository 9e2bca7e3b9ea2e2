// The per-frame update of the effect table and the dispatch of the effect
// kinds to their behaviours.
#pragma once

// One frame of one live effect: the event and freeze rules (after its first
// frame), the reset in its first frame, behaviours A then B, gravity and
// movement.
void UpdateEffect(int effect);
// UpdateEffect for every live slot, in slot order.
void UpdateEffects();

// Each runs the block of the slot's kind when it owns that kind: 0, or -1
// when the block removed the effect and the frame ends for it.
int RunEffectBehaviourA(int effect);
int RunEffectBehaviourB(int effect);

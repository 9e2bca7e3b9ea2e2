// The per-frame update of the item table's slots.
#pragma once

// One frame of the item in slot; the slot's Kind decides (kind is the
// stage frame's copy of it and is not read).
void UpdateItem(int slot, int kind);
// 1 for the refill kinds (the stage item and the four capsules).
int IsRefillItemKind(int kind);

// The item table.
#include "stage/item.h"

ItemSlot ItemTable[ItemTableSize] = {};
int32_t RefillPause = 0;

// The map chips of the play screen: the back and front chip layers with
// their animated families, the door and floor-shutter cells, and the overlay
// chips in front of the player.
#pragma once
#include <cstdint>

// DoorInView (1 when a door cell was in view this frame): stage/life_cycle.h

// pass 0: back and front chips and the doors (back pass); 1: overlay chips.
void DrawChipLayers(int pass, int dx, int dy);
// pass 0 back, 1 front, 2 overlay families; 3 the water surface chips.
void DrawAnimatedChips(int pass, int dx, int dy);

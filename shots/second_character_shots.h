// The second character's swings (kinds 20-90), their second boxes
// (120-190) and the dash's after-images (195-197); the extra character's
// flame stream. Each returns 0, or -1 when it removed the shot.
#pragma once

int RunSwing(int slot);
int RunSecondBox(int slot);
int RunAfterImage(int slot);
int RunExtraCharacterShot(int slot);

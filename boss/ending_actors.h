// The actors of the ending: the castle's fall (15000-15060), the dragon
// flight of the epilogue (13000-13055) and the staff roll (14000-14800).
// They run as enemy slots through UpdateEventActors; the ending scenes
// (scene/ending_scenes.cpp) load their pictures and draw them.
#pragma once

// The epilogue's sky: the integer part picks the pair of skies, the fraction
// blends it into the next. 1 when the epilogue starts.
extern float EpilogueSkyPhase;
// The epilogue's cloud alpha (1 at the start); the dragon's braking also
// scales the scroll by it.
extern float EpilogueCloudAlpha;

// The castle scene's own pictures (so that the text pictures loaded into
// SceneBackdrop and SceneSheet cannot replace them).
extern int CastleBackdropPicture, CastlePicture, RuinPicture, CastleCliffPicture;
// The staff roll's numbered sets, index 0 for number 9 down to 7 for 2: the
// boss pictures, their text lines and the backgrounds.
extern int RollBossPicture[8], RollBossText[8], RollBackground[8];

// The blocks (boss/ending_actors_castle.cpp, boss/ending_actors_epilogue.cpp,
// boss/ending_actors_roll.cpp), each returning what UpdateEventActors returns.
int UpdateCastleCollapseActors(int slot, int type);  // 15000-15060
int UpdateEpilogueActors(int slot, int type);        // 13000-13055
int UpdateStaffRollActors(int slot, int type);       // 14000-14800

// Shared by the blocks.
// The director of a child: its parent, or -1 when that is not a slot in use.
int EndingParent(int slot);
// The grandparent (the director of a grandchild), or -1.
int EndingDirector(int slot);
// Width and height of a picture; both 0 when it did not load.
void EndingPictureSize(int picture, int *width, int *height);
// A 32-pixel text line of the epilogue, spawned by the epilogue director
// and, for the second character, by the castle director.
void SpawnEndingTextLine(int slot, int t);
// The castle pieces' placement: one eighth of the camera's change since
// their set-up, against it.
int ParallaxX(double preciseX, int spawnScrollX, double cameraX);

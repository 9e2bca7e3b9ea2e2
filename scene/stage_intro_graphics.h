// The pictures of the boss intro and of the castle map, and the boss
// pictures of the stage that they load ahead. Boss sprites and effect
// pictures go into the stage's named picture variables (StagePicture), so
// that the stage finds them loaded.
#pragma once

extern int IntroBand;              // the boss intro's scrolling band
extern int CastleMapLine, CastleMapPoint, CastleMapThunder;
extern int CastleThunderSound;

// Below 2 nothing; 2..9 the shadow and the intro pictures of StageNumber;
// 10 and above the castle pictures and the boss pictures of StageNumber.
void LoadStageIntroGraphics(int stage);
// Frees what LoadStageIntroGraphics loaded, except the boss pictures.
void FreeStageIntroGraphics(int stage);

// The stage's boss sprite variable for the intro figure (stages 2..9), or
// nullptr for any other stage.
int *GetIntroBossSprite();
// The variables of the shadow and of the sparkles (stars or crosses).
int *IntroShadowPicture();
int *IntroSparklePicture();

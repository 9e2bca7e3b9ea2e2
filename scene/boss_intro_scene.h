// The boss intro (scene 13): the stage's boss drops onto its shadow, poses,
// and its name plate slides in over a scrolling band; then the stage starts.
#pragma once

extern int IntroCounter;        // frames since entry
extern int IntroPhase;          // 0 falling, 1..8 landing, 9 and above posing
extern float IntroBandScroll;
extern float IntroNameReveal;

// The height the figure lands on, and its falling pose and frame, for the
// current StageNumber.
int GetIntroLandingY();
void GetIntroFallPose(int *pose, int *frame);

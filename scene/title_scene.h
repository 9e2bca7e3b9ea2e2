// The title scene (scene 9): the main menu, the two mode menus, the logo with
// its rising petals, and the start of a run.
#pragma once
#include <cstdint>

struct TitlePetal {
  int X, Y;
  int RiseSpeed;
  int Spin;
  float Angle;
};
enum : int { TitleFlowerCount = 14, TitlePetalsPerFlower = 3, TitlePetalCount = 42 };

extern int TitleIntroCounter;
extern int TitleMenuLevel;     // 0 main menu, 1 and 2 the mode menus of main rows 0 and 1
extern int TitleCursor;
extern int TitleAction;
extern uint8_t TitleExitFlag;
extern float TitleItemAlpha[6];
extern int TitleSlide;         // 0 still, 2 / -2 old list leaving, -1 / 1 new list arriving
extern float TitleSlideAlpha;
extern float TitleChosenAlpha;
extern int TitlePreviousLevel;
extern int TitleRiseCounter;
extern int TitleBlinkCounter;
extern float TitleLogoAlpha;
extern float TitleHelpAlpha;
extern TitlePetal TitlePetals[TitlePetalCount];  // petal 3d + k belongs to flower d

// Title pictures (scene-scoped).
extern int TitleLogoUnder, TitleLogoAdd, TitleLogo, TitleMenuSheet, TitleModeSheet;
extern int TitleFlowers[TitleFlowerCount];

// Menu row `row` of the main-menu sheet (0) or the mode-menu sheet (1).
void DrawTitleItem(int row, float alpha, int sheet, float angle, int dx, int dy);
// The help line's text of the cursor row (Shift-JIS).
const char *GetTitleHelpText(int level, int row);

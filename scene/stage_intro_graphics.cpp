/*
 * Loads and frees the pictures shown before a stage: the shadow, sprite, backdrop, name plate and
 * band of a boss intro for stages 2..9, and the castle map pictures above that. Boss sprites and
 * effects go into the stage's named picture variables through StagePicture, keyed by file name, so
 * the stage later finds them loaded. The intro's own pictures go into the shared SceneBackdrop and
 * SceneSheet. The table lookups and the character-mode substitution read the global StageNumber,
 * not the stage argument, so StageNumber must already be set.
 */
#include "scene/stage_intro_graphics.h"

#include <cstdio>
#include <cstring>

#include "frame/character_mode.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "stage/stage_load.h"

int IntroBand = -1;
int CastleMapLine = -1, CastleMapPoint = -1, CastleMapThunder = -1;
int CastleThunderSound = -1;

// Per boss stage 2..9: the boss sprite (a name under "data/graphic/"), the
// backdrop, the name plate, the band and up to two extra pictures.
struct IntroPictureSet {
  const char *Sprite;
  const char *Backdrop;
  const char *NamePlate;
  const char *Band;
  const char *Extras[2];
};
// Indexed by StageNumber - 2, so entry 0 is stage 2 and entry 7 is stage 9; stage 4, the third
// row, is the only one with two extras.
static const IntroPictureSet IntroPictures[8] = {
    {"enemy/e10200.bmp", "decision/decision002.bmp", "decision/dec002.bmp", "bg/bg029.bmp", {}},
    {"enemy/e10300.bmp", "decision/decision003.bmp", "decision/dec003.bmp", "bg/bg030.bmp", {}},
    {"enemy/e10400.bmp", "decision/decision004.bmp", "decision/dec004.bmp", "bg/bg141.bmp",
     {"effect/trau_effect.bmp", "enemy/e10450.bmp"}},
    {"enemy/e10500.bmp", "decision/decision005.bmp", "decision/dec005.bmp", "bg/bg851.bmp", {"effect/note.bmp"}},
    {"enemy/e10600.bmp", "decision/decision006.bmp", "decision/dec006.bmp", "bg/bg069.bmp",
     {"effect/dudiri_effect.bmp"}},
    {"enemy/e10700.bmp", "decision/decision007.bmp", "decision/dec007.bmp", "bg/bg079.bmp", {}},
    {"enemy/e10800.bmp", "decision/decision008.bmp", "decision/dec008.bmp", "bg/bg082.bmp", {}},
    {"enemy/e10900.bmp", "decision/decision009.bmp", "decision/dec009.bmp", "bg/bg091.bmp", {}},
};

// Boss pictures loaded ahead for the castle stages 10..17 (names under
// "data/graphic/"; "%02d" entries are loaded for 1..8).
static const char *const CastleBossPictures[8][17] = {
    {"enemy/e11000_wall.bmp"},
    {"enemy/glass%02d.bmp", "enemy/glass%02d_d.bmp", "bg/bg429.bmp", "effect/glass_black.bmp",
     "effect/glass_light.bmp"},
    {"enemy/e11200.bmp", "enemy/e11200_d.bmp", "shot/s1200.bmp", "shot/s1210.bmp", "shot/s1220.bmp",
     "shot/s1222.bmp", "effect/saver_light.bmp", "effect/ghost.bmp", "effect/ghost2.bmp", "enemy/e11220.bmp",
     "enemy/e11230.bmp", "effect/vadaror_effect.bmp"},
    {"bg/bg_dezev_1.bmp", "enemy/e11300.bmp", "enemy/e11350.bmp", "enemy/e11350_d.bmp", "enemy/e11350_2.bmp"},
    {"enemy/e11100.bmp", "enemy/e11100_d.bmp"},
    {"enemy/e11500.bmp", "enemy/e11500_d.bmp", "enemy/e11500_hand.bmp", "enemy/e11500_hand_d.bmp",
     "enemy/e11500_leg.bmp", "enemy/e11500_leg_d.bmp", "enemy/e11500_body.bmp"},
    {"enemy/e12000.bmp", "enemy/e12000_d.bmp", "enemy/e12110.bmp", "enemy/e12110_d.bmp", "enemy/e12120.bmp",
     "enemy/e12120_d.bmp"},
    {"enemy/e12000.bmp", "enemy/e12000_d.bmp", "bg/bg_ruze_2.bmp", "bg/bg_ruze_2_over.bmp", "bg/bg_ruze_3.bmp",
     "bg/bg_ruze_3_del.bmp", "enemy/e12500.bmp", "enemy/e12500_d.bmp", "shot/s2150.bmp", "shot/s2170.bmp",
     "enemy/e12500_wing.bmp", "enemy/e12500_wing_d.bmp", "effect/ruze_erec_circle.bmp",
     "effect/ruze_shot_circle.bmp", "effect/ruze_laser_circle_1.bmp", "effect/ruze_laser_circle_2.bmp"},
};

// snprintf truncates any path longer than the 128-byte buffer.
static void LoadGraphicFile(const char *name, int *variable) {
  char path[128];
  std::snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, variable);
}

// A boss picture into the stage's variable of its own name.
static void LoadStagePictureAhead(const char *name) { LoadGraphicFile(name, StagePicture(name)); }

// Each returns the stage's variable for a fixed file name, so the intro and the stage use one
// handle per picture.
int *IntroShadowPicture() { return StagePicture("effect/dezev_shadow.bmp"); }
int *IntroSparklePicture() { return StagePicture("effect/star.bmp"); }

// On stage 6 in character mode 1 this returns the substitute picture, because
// LoadBossIntroPictures loads it under the usual sprite's key.
int *GetIntroBossSprite() {
  if (StageNumber < 2 || StageNumber > 9) return nullptr;
  return StagePicture(IntroPictures[StageNumber - 2].Sprite);
}

static void LoadBossIntroPictures() {
  if (StageNumber < 2 || StageNumber > 9) return;
  const IntroPictureSet &set = IntroPictures[StageNumber - 2];
  // The shadow is loaded from decision/shadow.bmp into the variable keyed by dezev_shadow.bmp.
  LoadGraphic("data/graphic/decision/shadow.bmp", IntroShadowPicture());
  bool second = CharacterMode == 1 && StageNumber == 6;
  // The second character meets another boss on stage 6: its sprite and name
  // plate stand in for the usual ones.
  LoadGraphicFile(second ? "decision/unbekannt.bmp" : set.Sprite, StagePicture(set.Sprite));
  LoadGraphicFile(set.Backdrop, &SceneBackdrop);
  LoadGraphicFile(second ? "decision/dec001.bmp" : set.NamePlate, &SceneSheet);
  LoadGraphicFile(set.Band, &IntroBand);
  // With the substitute boss all extras are skipped, so stage 6's dudiri_effect.bmp is not loaded
  // for the second character.
  for (const char *extra : set.Extras) {
    if (extra != nullptr && !second) LoadStagePictureAhead(extra);
  }
}

static void LoadCastlePictures() {
  // Stages below 14 use the first castle's map set and 14 and above the second; only stage 10 adds
  // the thunder picture and sound.
  if (StageNumber < 14) {
    LoadGraphic("data/graphic/map/duvezeda_map.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/map/duvezeda_map2.bmp", &SceneSheet);
    LoadGraphic("data/graphic/map/duvezeda_line.bmp", &CastleMapLine);
    LoadGraphic("data/graphic/map/duvezeda_point.bmp", &CastleMapPoint);
    if (StageNumber == 10) {
      LoadGraphic("data/graphic/map/duvezeda_thunder.bmp", &CastleMapThunder);
      LoadPlainSound(&CastleThunderSound);
    }
  } else {
    LoadGraphic("data/graphic/map/ruze_map.bmp", &SceneBackdrop);
    LoadGraphic("data/graphic/map/ruze_map2.bmp", &SceneSheet);
    LoadGraphic("data/graphic/map/ruze_line.bmp", &CastleMapLine);
    LoadGraphic("data/graphic/map/ruze_point.bmp", &CastleMapPoint);
  }
  // A stage above 17 still gets its map pictures but nothing from the boss table.
  if (StageNumber < 10 || StageNumber > 17) return;
  // Row StageNumber - 10; the loop stops at the first null entry or after 17 entries.
  for (const char *name : CastleBossPictures[StageNumber - 10]) {
    if (name == nullptr) break;
    if (std::strstr(name, "%02d") == nullptr) {
      LoadStagePictureAhead(name);
      continue;
    }
    // A pattern entry expands to eight files, e.g. on stage 11 glass%02d.bmp gives glass01.bmp to
    // glass08.bmp, each under its own expanded name.
    for (int i = 1; i <= 8; i++) {
      char numbered[64];
      std::snprintf(numbered, sizeof numbered, name, i);
      LoadStagePictureAhead(numbered);
    }
  }
}

void LoadStageIntroGraphics(int stage) {
  if (stage < 2) return;
  if (stage <= 9) {
    LoadBossIntroPictures();
  } else {
    LoadCastlePictures();
  }
}

// Boss pictures loaded ahead stay for the stage; the thunder check reads StageNumber, not the
// argument.
void FreeStageIntroGraphics(int stage) {
  if (stage < 2) return;
  if (stage <= 9) {
    UnloadGraphic(IntroShadowPicture());
    UnloadGraphic(&SceneBackdrop);
    UnloadGraphic(&SceneSheet);
    UnloadGraphic(&IntroBand);
    UnloadGraphic(IntroSparklePicture());
    return;
  }
  UnloadGraphic(&SceneBackdrop);
  UnloadGraphic(&SceneSheet);
  UnloadGraphic(&CastleMapLine);
  UnloadGraphic(&CastleMapPoint);
  if (StageNumber == 10) {
    UnloadGraphic(&CastleMapThunder);
    ReleaseSoundEffect(&CastleThunderSound);
  }
}

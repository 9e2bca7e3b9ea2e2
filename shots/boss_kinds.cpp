// The dispatch of the boss shot kinds to the stage, fortress and final
// bosses' shots (boss_shots_*.cpp), and of the boss effect kinds to the
// bosses', actors' and intro screens' effects (effect_kinds_boss.cpp) and
// the final bosses' effects (effect_kinds_final.cpp).
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"

// ---- boss shots ------------------------------------------------------------------

int UpdateWarpBossShots(int shot, int kind, int *result);  // shots/boss_shots_warp.cpp
int UpdateBombBossShots(int shot, int kind, int *result);  // shots/boss_shots_bomb.cpp
int UpdateDashBossShots(int shot, int kind, int *result);  // shots/boss_shots_dash.cpp
int UpdateCurtainBossShots(int shot, int kind, int *result);  // shots/boss_shots_curtain.cpp
int UpdateSwordBossShots(int shot, int kind, int *result);    // shots/boss_shots_sword.cpp
int UpdateKnifeBossShots(int shot, int kind, int *result);    // shots/boss_shots_knife.cpp
int UpdateWindBossShots(int shot, int kind, int *result);     // shots/boss_shots_wind.cpp
int UpdateInkBossShots(int shot, int kind, int *result);      // shots/boss_shots_ink.cpp
int UpdateDoubleShots(int shot, int kind, int *result);       // shots/boss_shots_double.cpp

// The stage bosses' shot kinds 200-911 and the final-stage double's
// 2600-2606; any other kind falls through with 0.
int UpdateBossShotsA(int shot, int, int, int, bool *owned) {
  ShotSlot &s = EnemyShotTable[shot];
  int result = 0;
  bool mine = UpdateWarpBossShots(shot, s.Kind, &result) || UpdateBombBossShots(shot, s.Kind, &result) ||
              UpdateDashBossShots(shot, s.Kind, &result) || UpdateCurtainBossShots(shot, s.Kind, &result) ||
              UpdateSwordBossShots(shot, s.Kind, &result) || UpdateKnifeBossShots(shot, s.Kind, &result) ||
              UpdateWindBossShots(shot, s.Kind, &result) || UpdateInkBossShots(shot, s.Kind, &result) ||
              UpdateDoubleShots(shot, s.Kind, &result);
  if (mine && owned != nullptr) *owned = true;
  return result;
}

int UpdateWallBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress.cpp
int UpdateLiftBossShots(int shot, int kind, int offsetX, int offsetY, int *result);  // boss_shots_fortress_lift.cpp
int UpdateGlassBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress_glass.cpp
int UpdateScytheBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress_scythe.cpp
int UpdateFinalBossShots(int shot, int kind, int *result);   // shots/boss_shots_final.cpp
int UpdateIceAndPartsBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress_ice.cpp

// The fortress bosses' kinds (1000-1500): the wall boss's 1000-1010, the
// lift boss's 1100-1122, the scythe boss's 1201-1260, the ice boss's
// 1300-1310, the glass boss's 1400-1401 and the parts boss's 1500; the final
// bosses' and the event orb's kinds (2100-2197). Other kinds fall through
// with 0.
int UpdateBossShotsB(int shot, int, int offsetX, int offsetY, bool *owned) {
  ShotSlot &s = EnemyShotTable[shot];
  int result = 0;
  bool mine = false;
  if (s.Kind >= 1000 && s.Kind <= 1500) {
    mine = UpdateWallBossShots(shot, s.Kind, &result) ||
           UpdateLiftBossShots(shot, s.Kind, offsetX, offsetY, &result) ||
           UpdateGlassBossShots(shot, s.Kind, &result) || UpdateScytheBossShots(shot, s.Kind, &result) ||
           UpdateIceAndPartsBossShots(shot, s.Kind, &result);
  } else if (s.Kind >= 2100 && s.Kind <= 2197) {
    mine = UpdateFinalBossShots(shot, s.Kind, &result);
  }
  if (mine && owned != nullptr) *owned = true;
  return result;
}

// ---- effects ----------------------------------------------------------------------

// The A-side kinds of the stage, fortress and ice bosses, event actors and
// intro screens (81, 82, 106, 310, 402, 403, 620) and of the final bosses (505).
bool IsBossEffectKindA(int kind) {
  switch (kind) {
    case 81: case 82: case 106: case 310: case 402: case 403: case 505: case 620:
      return true;
    default:
      return false;
  }
}

// The B-side kinds: 11, 13, 14, 16, 28, 33, 34, 39, 54-56, 73, 80, 502,
// 600-603 (bosses, actors, intro screens) and 41-52, 200-202, 300, 301, 500,
// 504 (final bosses).
bool IsBossEffectKindB(int kind) {
  if (kind >= 41 && kind <= 52) return true;
  if (kind >= 54 && kind <= 56) return true;
  if (kind >= 200 && kind <= 202) return true;
  if (kind >= 600 && kind <= 603) return true;
  switch (kind) {
    case 11: case 13: case 14: case 16: case 28: case 33: case 34: case 39: case 73: case 80:
    case 300: case 301: case 500: case 502: case 504:
      return true;
    default:
      return false;
  }
}

int RunBossEffectKind(int effect, int *result);   // shots/effect_kinds_boss.cpp
int RunFinalEffectKind(int effect, int *result);  // shots/effect_kinds_final.cpp

// The final bosses' kinds (41-52 but 71, 200-202, 300, 301, 500, 504, 505).
static bool IsFinalEffectKind(int kind) {
  return (kind >= 41 && kind <= 52) || (kind >= 200 && kind <= 202) || kind == 300 || kind == 301 ||
         kind == 500 || kind == 504 || kind == 505;
}

static int RunBossOrFinalEffect(int effect) {
  int result = 0;
  if (IsFinalEffectKind(EffectTable[effect].Kind)) RunFinalEffectKind(effect, &result);
  else RunBossEffectKind(effect, &result);
  return result;
}
int RunBossEffectA(int effect) { return RunBossOrFinalEffect(effect); }
int RunBossEffectB(int effect) { return RunBossOrFinalEffect(effect); }

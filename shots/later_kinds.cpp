// The boss shot functions and the later effect kinds' dispatch: the warp
// boss's shots (boss_shots_warp.cpp), the bosses', actors' and intro
// screens' effects (effect_kinds_boss.cpp) and the final bosses' effects
// (effect_kinds_final.cpp) are written, and so are the fortress and final
// bosses' shots; the other boss shot kinds stand in:
// they end in their first update (FreeFlag 2, -1). Each boss's code replaces
// its kinds here.
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/shot_slot.h"
#include "shots/shot_update.h"

// ---- boss shots ------------------------------------------------------------------

int UpdateWarpBossShots(int shot, int kind, int *result);  // shots/boss_shots_warp.cpp

// The stage bosses' shot kinds: the warp boss's 200-283 are written; the
// rest (284-911 and 2600-2606) stand in until their bosses are.
int UpdateBossShotsA(int shot, int, int, int) {
  ShotSlot &s = EnemyShotTable[shot];
  int result = 0;
  if (UpdateWarpBossShots(shot, s.Kind, &result)) return result;
  if (!((s.Kind >= 200 && s.Kind <= 911) || (s.Kind >= 2600 && s.Kind <= 2606))) return 0;
  s.FreeFlag = 2;
  return -1;
}

int UpdateWallBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress.cpp
int UpdateLiftBossShots(int shot, int kind, int offsetX, int offsetY, int *result);  // boss_shots_fortress_lift.cpp
int UpdateGlassBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress_glass.cpp
int UpdateScytheBossShots(int shot, int kind, int *result);  // shots/boss_shots_fortress_scythe.cpp
int UpdateFinalBossShots(int shot, int kind, int *result);   // shots/boss_shots_final.cpp

// The fortress bosses' kinds (1000-1500): the wall boss's 1000-1010, the
// lift boss's 1100-1122, the scythe boss's 1201-1260 and the glass boss's
// 1400-1401; the final bosses' and the event orb's kinds (2100-2197). The
// rest of 1000-1500 stands in (all but the silhouette 1099); other kinds
// fall through with 0.
int UpdateBossShotsB(int shot, int, int offsetX, int offsetY) {
  ShotSlot &s = EnemyShotTable[shot];
  int result = 0;
  if (s.Kind >= 1000 && s.Kind <= 1500) {
    if (UpdateWallBossShots(shot, s.Kind, &result)) return result;
    if (UpdateLiftBossShots(shot, s.Kind, offsetX, offsetY, &result)) return result;
    if (UpdateGlassBossShots(shot, s.Kind, &result)) return result;
    if (UpdateScytheBossShots(shot, s.Kind, &result)) return result;
  }
  if (s.Kind >= 2100 && s.Kind <= 2197 && UpdateFinalBossShots(shot, s.Kind, &result)) return result;
  if (!(s.Kind >= 1000 && s.Kind <= 1500 && s.Kind != 1099)) return 0;
  if (s.Kind == 1202 || s.Kind == 1203) return 0;  // the edge shooters' shots have no behaviour
  s.FreeFlag = 2;
  return -1;
}

// ---- effects ----------------------------------------------------------------------

// The A-side kinds of the stage, fortress and ice bosses, event actors and
// intro screens (81, 82, 106, 310, 402, 403, 620) and of the final bosses (505).
bool IsLaterEffectKindA(int kind) {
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
bool IsLaterEffectKindB(int kind) {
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

static int EndStandInEffect(int effect) {
  EffectTable[effect].FreeFlag = 2;
  return -1;
}

int RunBossEffectKind(int effect, int *result);   // shots/effect_kinds_boss.cpp
int RunFinalEffectKind(int effect, int *result);  // shots/effect_kinds_final.cpp

// The final bosses' kinds (41-52 but 71, 200-202, 300, 301, 500, 504, 505).
static bool IsFinalEffectKind(int kind) {
  return (kind >= 41 && kind <= 52) || (kind >= 200 && kind <= 202) || kind == 300 || kind == 301 ||
         kind == 500 || kind == 504 || kind == 505;
}

int RunLaterEffectKindA(int effect) {
  int result = 0;
  if (IsFinalEffectKind(EffectTable[effect].Kind) && RunFinalEffectKind(effect, &result)) return result;
  if (RunBossEffectKind(effect, &result)) return result;
  return EndStandInEffect(effect);
}
int RunLaterEffectKindB(int effect) {
  int result = 0;
  if (IsFinalEffectKind(EffectTable[effect].Kind) && RunFinalEffectKind(effect, &result)) return result;
  if (RunBossEffectKind(effect, &result)) return result;
  return EndStandInEffect(effect);
}

// The dispatch of every effect kind to its block. Behaviour A runs first,
// then B; each kind belongs to exactly one of them. A kind that no block
// owns is removed in its first frame, so that it cannot hold a slot for ever.
#include "shots/effect.h"
#include "shots/effect_kinds.h"
#include "shots/effect_update.h"

// Returns what the kind's block returns, and 0 for a kind that neither this switch nor
// IsBossEffectKindA takes. Such a slot is left untouched here, so whether it is removed is decided
// in RunEffectBehaviourB.
int RunEffectBehaviourA(int effect) {
  int kind = EffectTable[effect].Kind;
  switch (kind) {
    case 1: return RunExplosionEffect(effect);
    case 2:
    case 74: return RunFloorWindEffect(effect);
    case 3: return RunChargeFlareEffect(effect);
    case 4: return RunChargeSparkleEffect(effect);
    case 5: return RunWeaponChangeEffect(effect);
    case 7: return RunFlashEffect(effect);
    case 8:
    case 401: return RunStarSparkleEffect(effect);
    case 10: return RunDustTrailEffect(effect);
    case 12: return RunDeathRingEffect(effect);
    case 15: return RunFeetDustEffect(effect);
    case 17:
    case 18: return RunEnemyFragmentEffect(effect);
    case 19:
    case 53: return RunDropletEffect(effect);
    case 20: return RunBossWindEffect(effect);
    case 24: return RunMuzzleSparkEffect(effect);
    case 26: return RunHitSparkEffect(effect);
    case 27: return RunConvergingSparkEffect(effect);
    case 29: return RunFeatherEffect(effect);
    case 30: return RunAfterimageEffect(effect);
    case 32: return RunArmourFragmentEffect(effect);
    case 35:
    case 36:
    case 501: return RunSplashEffect(effect);
    case 37: return RunDripEffect(effect);
    case 38: return RunBlockFragmentEffect(effect);
    case 57:
    case 59:
    case 60:
    case 63:
    case 64:
    case 65:
    case 66:
    case 68:
    case 69: return RunFlameEffect(effect);
    case 70: return RunTimeStopFlashEffect(effect);
    case 71: return RunSparkEffect(effect);
    case 83: return RunGimmickPuffEffect(effect);
    case 100: return RunBubbleEffect(effect);
    case 101: return RunSinkingColumnEffect(effect);
    case 102: return RunDriftingSparkEffect(effect);
    case 103:
    case 104: return RunGlowBandEffect(effect);
    case 107: return RunSnowEffect(effect);
    case 109: return RunBatEffect(effect);
    case 110: return RunGhostEffect(effect);
    case 503: return RunDriftingWindEffect(effect);
    case 610: return RunBlockPieceEffect(effect);
    case 1000: return RunLandingPuffEffect(effect);
    case 1001: return RunSlideDustEffect(effect);
    case 1002: return RunSlashSparkEffect(effect);
    case 1090:
    case 1091:
    case 1092:
    case 1093:
    case 1094: return RunSwingEffect(effect);
    case 1100: return RunChargedSlashEffect(effect);
    case 1101: return RunSlashDirtEffect(effect);
    case 1102: return RunSlashWindEffect(effect);
    default: return IsBossEffectKindA(kind) ? RunBossEffectA(effect) : 0;
  }
}

// Must name exactly the kinds that RunEffectBehaviourA dispatches. A kind added to that switch but
// not here would run its block in A and then be flagged for removal by B in the same frame.
static bool IsOwnedByA(int kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 10: case 12: case 15: case 17: case 18:
    case 19: case 20: case 24: case 26: case 27: case 29: case 30: case 32: case 35: case 36: case 37:
    case 38: case 53: case 57: case 59: case 60: case 63: case 64: case 65: case 66: case 68: case 69:
    case 70: case 71: case 74: case 83: case 100: case 101: case 102: case 103: case 104: case 107:
    case 109: case 110: case 401: case 501: case 503: case 610: case 1000: case 1001: case 1002:
    case 1090: case 1091: case 1092: case 1093: case 1094: case 1100: case 1101: case 1102:
      return true;
    default: return IsBossEffectKindA(kind);
  }
}

// Takes its four listed kinds and the B-side boss kinds. Kind 6 reaches the same block that A uses
// for kind 4.
int RunEffectBehaviourB(int effect) {
  EffectSlot &e = EffectTable[effect];
  switch (e.Kind) {
    case 6: return RunChargeSparkleEffect(effect);
    case 21:
    case 22: return RunBurstSparkEffect(effect);
    case 23: return RunClosingRingEffect(effect);
    case 25: return RunSmashEffect(effect);
    default:
      if (IsBossEffectKindB(e.Kind)) return RunBossEffectB(effect);
      // A kind that A already ran returns 0 here, so B leaves its slot alone.
      if (IsOwnedByA(e.Kind)) return 0;
      // Reached only for a kind that neither switch names and neither boss test holds. The slot is
      // flagged at once and -1 ends its frame.
      e.FreeFlag = 2;
      return -1;
  }
}

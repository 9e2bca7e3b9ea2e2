// Player-shot hits on an enemy slot: which shot may hit, which box it meets,
// the damage by the slot's reactions, sparks, deflection, boss hurt voices
// and the shot's removal.
#include <cmath>

#include "enemy/damage_reactions.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_update.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_load.h"

// Offsets from the shot's origin. The effective box is these after mirroring and flipping.
struct ShotBox {
  int Left, Right, Top, Bottom;
};

// The shot's box mirrored by its own direction and flipped when the
// player-shot slot with the enemy's index is upside down.
static ShotBox EffectiveShotBox(const ShotSlot &s, int enemySlot) {
  // Mirroring reflects the box within the sprite width. For example, Width 32, BoxLeft 4 and
  // BoxRight 20 become Left 12 and Right 28.
  ShotBox b = {s.BoxLeft, s.BoxRight, s.BoxTop, s.BoxBottom};
  if (s.Direction == 1 && !s.BoxesUnmirrored) {
    b.Left = s.Width - s.BoxRight;
    b.Right = s.Width - s.BoxLeft;
  }
  if (PlayerShotTable[enemySlot].Orientation == 2) {
    b.Top = s.Height - s.BoxBottom;
    b.Bottom = s.Height - s.BoxTop;
  }
  return b;
}

// Shifts the shot box by (x, y) and tests it against the absolute rectangle l, t, r, bo.
static bool ShotOverlaps(const ShotBox &b, int x, int y, int l, int t, int r, int bo) {
  return TestRectsOverlap(x + b.Left, y + b.Top, x + b.Right, y + b.Bottom, l, t, r, bo);
}

// A non-piercing or hit-once shot is skipped when it hit this slot last, or when the last hitter
// shares its nonzero HitGroup. The index is range-checked before the table is read. Piercing 1
// shots hit only on frames where Timer is a multiple of 8. Any other piercing value always passes.
static bool SkippedByRepeatRules(const EnemySlot &e, const ShotSlot &s, int shot) {
  if (!s.Piercing || s.HitOnce) {
    if (e.LastHitShot == shot) return true;
    if (s.HitGroup != 0 && e.LastHitShot >= 0 && e.LastHitShot < PlayerShotTableSize &&
        PlayerShotTable[e.LastHitShot].HitGroup == s.HitGroup) {
      return true;
    }
    return false;
  }
  return s.Piercing == 1 && s.Timer % 8 != 0;
}

// Chooses the box the shot meets (main is the slot's effective main box);
// returns its reaction value.
static int ChooseBox(const EnemySlot &e, const ShotSlot &s, const ShotBox &sb, int k, const EnemyBox &main,
                     EnemyBox *target) {
  *target = main;
  // A B reaction of -1000 means this kind never meets a second box, so the main box and the A
  // reaction apply.
  if (e.ReactionsB[k] == -1000) return e.ReactionsA[k];
  // An A reaction of 2000 tests second box 1 at its real horizontal extent. A miss keeps the main
  // box and returns the A value itself.
  if (e.ReactionsA[k] == 2000) {
    EnemyBox b2 = EffectiveSecondBox(e, 1);
    if (ShotOverlaps(sb, s.X, s.Y, e.X + b2.Left, e.Y + b2.Top, e.X + b2.Right, e.Y + b2.Bottom)) {
      *target = b2;
      return e.ReactionsB[k];
    }
    return e.ReactionsA[k];
  }
  // Otherwise the band spans the whole map width (0 to 32 per map column), so only the rows
  // Box2Top..Box2Bottom decide whether second box 0 is met.
  if (ShotOverlaps(sb, s.X, s.Y, 0, e.Y + e.Box2Top, 32 * StageMap.Width, e.Y + e.Box2Bottom)) {
    *target = EffectiveSecondBox(e, 0);
    return e.ReactionsB[k];
  }
  return e.ReactionsA[k];
}

// The positions along the shot's path this frame, furthest back first. The
// rows do not change along the path, so a shot beside the box in height
// misses at every position.
static bool SweepHits(const EnemySlot &e, const ShotSlot &s, const ShotBox &sb, const EnemyBox &t) {
  int top = s.Y + sb.Top, bottom = s.Y + sb.Bottom;
  // One strict row-overlap test decides for the whole path, because the rows stay the same at
  // every position.
  if (!(top < e.Y + t.Bottom && e.Y + t.Top < bottom)) return false;
  // SpeedX is truncated toward zero and at least one position is tried. SpeedX 5.7 gives 5
  // positions; 0.4 gives 1.
  int n = std::abs((int)s.SpeedX);
  if (n < 1) n = 1;
  // With Direction 0, n 5 tests s.X+4, s.X+3 … s.X. With Direction 1 it tests s.X-4 … s.X.
  int step = 1 - 2 * s.Direction;
  int l2 = e.X + t.Left, r2 = e.X + t.Right;
  for (int i = n - 1; i >= 0; i--) {
    int x = s.X + step * i;
    if (x + sb.Left < r2 && l2 < x + sb.Right) return true;
  }
  return false;
}

static void SpawnHitSpark(const EnemySlot &e, const ShotSlot &s, const ShotBox &sb, int damaging) {
  EnemyBox m = EffectiveMainBox(e);
  // A damaging hit keeps the spark within 6 pixels of the main box; a deflection allows 12.
  int margin = damaging ? 6 : 12;
  int h = (sb.Right - sb.Left) / 2;
  // With Left 4 and Right 20, h is 8. The spark sits at s.X+8 for Direction 0 and s.X+20 for
  // Direction 1.
  int sparkX = s.X + h + s.Direction * (sb.Left + h);
  // A spark further than the margin from the box horizontally is moved to the box's horizontal
  // centre. Vertically it is clamped to the nearer box edge instead.
  if (sparkX + margin < e.X + m.Left || sparkX - margin > e.X + m.Right) sparkX = e.X + m.Left + (m.Right - m.Left) / 2;
  int sparkY = s.Y + sb.Top + (sb.Bottom - sb.Top) / 2;
  if (sparkY + margin < e.Y + m.Top) sparkY = e.Y + m.Top;
  else if (sparkY - margin > e.Y + m.Bottom) sparkY = e.Y + m.Bottom;
  // Character mode 1 uses its own effect. Otherwise the deflect spark's last argument is 11 for
  // Direction 0 and 10 for Direction 1.
  if (CharacterMode == 1) SpawnEffect(1002, 1, sparkX, sparkY, 0);
  else if (damaging) SpawnEffect(26, 20, sparkX, sparkY, s.Direction);
  else SpawnEffect(26, 3, sparkX, sparkY, 10 + (1 - s.Direction));
}

static void Deflect(int slot, ShotSlot &s) {
  EnemySlot &e = EnemyTable[slot];
  if (e.HitPoints == 1000) e.HitPoints = 1001;
  // Every zero-damage hit plays the no-damage sound. A piercing 1 shot then keeps its course.
  PlaySoundAtEnemy(&SoundNoDamage, slot, -1.0f, -1);
  if (s.Piercing == 1) return;
  // With no horizontal speed, the vertical speed is used, negated for Direction 1.
  if (s.SpeedX == 0) s.SpeedX = (1 - s.Direction) * s.SpeedY - s.Direction * s.SpeedY;
  // The shot is sent upward at the horizontal speed's magnitude. It moves toward positive x for
  // Direction 0 and negative x for Direction 1.
  s.SpeedY = -std::fabs(s.SpeedX);
  s.SpeedX = s.Direction == 0 ? std::fabs(s.SpeedX) : -std::fabs(s.SpeedX);
  // Variant 1 makes the scan in TakePlayerShotHits skip this shot from now on.
  s.Variant = 1;
  // Kind 10 takes a 32 by 32 size with a box inset 4 pixels on each side.
  if (s.Kind == 10) {
    s.Width = 32;
    s.Height = 32;
    s.BoxLeft = 4;
    s.BoxRight = 28;
    s.BoxTop = 4;
    s.BoxBottom = 28;
  }
}

static void PlayCrashSound(int slot, int type) {
  const char *name = nullptr;
  // Only these types have a crash sound; every other type plays none.
  if (type == 240 || type == 470) name = "mecha_crash.wav";
  else if (type == 250 || type == 280 || type == 390 || type == 480) name = "skull_crash.wav";
  else if (type == 410) name = "bubble_crash.wav";
  if (name != nullptr) PlaySoundAtEnemy(StageSound(name), slot, -1.0f, -1);
}

// The hurt voice of a boss type: its group and voice variable (null: none).
static int *BossHurtVoice(const EnemySlot &e, int *group) {
  // 11200 and 11300 pick by PinchReached. 12500 picks one of two voices at random and 12600 one of
  // five.
  switch (e.TypeId) {
    case 10300: *group = 3; return &BossVoices003[21];
    case 10400: *group = 4; return &BossVoices004[24];
    case 10500: *group = 5; return &BossVoices005[21];
    case 10600: *group = 6; return &BossVoices006[21];
    case 10700: *group = 7; return &BossVoices007[22];
    case 10800: *group = 8; return &BossVoices008[29];
    case 10900: *group = 9; return &BossVoices009[21];
    case 11200: *group = 12; return &BossVoicesZuva[e.PinchReached ? 24 : 23];
    case 11300: *group = 13; return e.PinchReached ? StageSound("dezev_cry.wav") : &BossVoicesDezev[19];
    case 12500: *group = 20; return &BossVoicesRuze[44 + GetRandom(2)];
    case 12600: *group = 40; return &BossVoices001[GetRandom(5)];
    default: return nullptr;
  }
}

static void PlayBossHurtVoice(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int group = 0;
  int *voice = BossHurtVoice(e, &group);
  if (voice != nullptr) {
    // The group is stopped first, so a hurt voice never overlaps an earlier voice of the same
    // boss. VoiceMute is cleared only for the play call.
    StopVoiceGroup(group);
    e.VoiceMute = 0;
    // The risen ice boss's cry is told apart by comparing its address with the stage sound's.
    if (voice == StageSound("dezev_cry.wav")) PlaySoundEffect(voice, -1.0f, -1);  // the risen ice boss cries
    else PlayEnemyVoice(slot, voice, -1.0f, -1);
    e.VoiceMute = 1;
    // The hold record keeps the start time, the voice's length and the slot.
    VoiceHoldStartMs = GetTimeMs();
    VoiceHoldLengthMs = (uint32_t)GetSoundLengthMs(*voice);
    VoiceHoldSlot = slot;
  }
  // The flag is set even for boss types without a voice. 12600 never sets it, so it can voice on
  // every qualifying hit.
  if (e.TypeId != 12600) BossHurtVoiceUsed = 1;
}

static void TakeDamage(int slot, ShotSlot &s, int k, int d, float multiplier) {
  EnemySlot &e = EnemyTable[slot];
  // Worked out before the damage is subtracted, so the sounds and the voice know whether this hit
  // kills.
  bool kills = e.HitPoints - d <= 0;
  if (!(e.BossFlag && kills)) PlayEnemyHitSound(slot);
  if (kills && !e.BossFlag) PlayCrashSound(slot, e.TypeId);
  // A boss voices only on a non-killing hit, only once, never for kinds 0, 99 or 100, and only for
  // damage above 3 or a multiplier above 1.
  if (e.BossFlag && !kills && !BossHurtVoiceUsed && k != 0 && k != 99 && k != 100 && (d > 3 || multiplier > 1.0f)) {
    PlayBossHurtVoice(slot);
  }
  // A flash already running is not restarted. Slots without flash blink for 5 frames only while
  // their hit points are below 999.
  if (e.HitFlash == 0) {
    if (e.FlashOnHit) e.HitFlash = 1;
    else if (e.HitPoints < 999) e.BlinkTimer = 5;
  }
  e.HitPoints -= d;
  // A kind 11 hit costs weapon 11 two energy, never below zero. It drops the shot's owner and
  // plays one of four familiar voices (indices 2 to 5).
  if (k == 11) {
    WeaponRecord &w = WeaponTable[11];
    w.Energy -= 2;
    if (w.Energy < 0) w.Energy = 0;
    s.Owner = -1;
    PlayVoice(&FamiliarVoices[2 + GetRandom(4)], -1.0f, 30);
  }
  // A non-piercing shot goes when the slot survives at zero or more, or when a boss is brought to
  // zero or below. A non-piercing shot that takes a non-boss below zero stays. A NoDeflect shot
  // always goes.
  bool removed = (e.HitPoints >= 0 && !s.Piercing) || s.NoDeflect || (e.BossFlag && e.HitPoints <= 0 && !s.Piercing);
  if (removed) s.FreeFlag = 2;
}

void TakePlayerShotHits(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // The main box is worked out once for the whole scan.
  const EnemyBox main = EffectiveMainBox(e);
  for (int i = 0; i < PlayerShotTableSize; i++) {
    ShotSlot &s = PlayerShotTable[i];
    // Free shots, deflected shots (Variant nonzero) and harmless shots are passed over.
    if (s.FreeFlag != 0 || s.Variant != 0 || s.Damage <= 0) continue;
    if (SkippedByRepeatRules(e, s, i)) continue;
    int k = s.Kind;
    // Kinds outside 0 to 199 are passed over.
    if (k < 0 || k > 199) continue;
    ShotBox sb = EffectiveShotBox(s, slot);
    EnemyBox target;
    int v = ChooseBox(e, s, sb, k, main, &target);
    // A reaction of -1000 means this kind cannot touch the slot at all.
    if (v == -1000 || !SweepHits(e, s, sb, target)) continue;
    // Only grouped shots are recorded. An ungrouped shot leaves -1, which never matches a shot
    // index in the repeat rules.
    e.LastHitShot = s.HitGroup != 0 ? i : -1;
    // A shot centred on the side the slot faces (ties included) gets reaction 1000. The returned
    // damage is what decides what happens next.
    if (e.FrontGuard && !s.BoxesUnmirrored) {
      int shotCentre = s.X + s.Width / 2, centre = e.X + e.Width / 2;
      if ((e.Facing == 0 && shotCentre <= centre) || (e.Facing == 1 && shotCentre >= centre)) v = 1000;
    }
    float multiplier = GetShotMultiplier(slot, k);
    int d = CalcShotDamage(s.Damage, v, multiplier);
    // A NoDeflect shot that does no damage is ignored entirely: no spark and no deflection.
    if (d <= 0 && s.NoDeflect) continue;
    // A spark appears only while the slot outlives this hit.
    if (e.HitPoints - d > 0) SpawnHitSpark(e, s, sb, d > 0);
    // A deflected shot does not end the scan, so later shots are still checked this frame.
    if (d <= 0) {
      Deflect(slot, s);
      continue;
    }
    TakeDamage(slot, s, k, d, multiplier);
    // The first damaging shot ends the scan, so a slot takes at most one damaging hit per frame.
    return;
  }
}

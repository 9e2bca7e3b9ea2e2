#include "support/slot_digest.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/registry.h"

#include "enemy/enemy_slot.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/item.h"
#include "stage/player.h"

bool operator==(const StateDigest &a, const StateDigest &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The bytes of a record that hold a field and no pointer, as a mask of words
// (every record here is a whole number of words): a record full of ones
// with its padding cleared (the compilers we build with have the built-in:
// GCC 11 and later, Clang 17 and later) and its pointers zeroed.
template <class T>
static std::vector<uint64_t> FieldMask(void (*clearPointers)(T &)) {
  static_assert(sizeof(T) % 8 == 0, "records are whole words");
  T ones;
  std::memset(&ones, 0xFF, sizeof ones);
#if defined(__has_builtin)
#if __has_builtin(__builtin_clear_padding)
  __builtin_clear_padding(&ones);
#endif
#endif
  if (clearPointers != nullptr) clearPointers(ones);
  std::vector<uint64_t> mask(sizeof(T) / 8);
  std::memcpy(mask.data(), &ones, sizeof ones);
  return mask;
}

// The pointer fields all name a picture's handle variable. A variable the
// graphic registry holds counts by the path loaded into it (the stage's named
// variables are handed out in the order names are first asked for, which
// differs between processes); any other by its distance from the enemy
// table, the same in every process of the same program.
struct PictureNames {
  // (variable, path digest) of every registered picture, sorted; kept
  // between digests so that no pass allocates.
  std::vector<std::pair<uintptr_t, uint64_t>> &Paths;
  PictureNames() : Paths(Table()) {
    Paths.clear();
    for (int i = 0; i < RegistrySize; i++) {
      for (int scope = 0; scope < 2; scope++) {
        const GraphicRegistrySlot &slot = GraphicRegistry[i][scope];
        if (slot.Variable == nullptr) continue;
        uint64_t h = 0xcbf29ce484222325ull;
        for (const char *c = slot.Path; *c != 0 && c < slot.Path + RegistryPathSize; c++)
          h = (h ^ (unsigned char)*c) * 0x100000001b3ull;
        Paths.push_back({reinterpret_cast<uintptr_t>(slot.Variable), h | 1});
      }
    }
    std::sort(Paths.begin(), Paths.end());
  }
  static std::vector<std::pair<uintptr_t, uint64_t>> &Table() {
    static std::vector<std::pair<uintptr_t, uint64_t>> table;
    table.reserve(2 * RegistrySize);
    return table;
  }
  uint64_t Of(const void *pointer) const {
    if (pointer == nullptr) return 0;
    uintptr_t key = reinterpret_cast<uintptr_t>(pointer);
    auto found = std::lower_bound(Paths.begin(), Paths.end(), std::make_pair(key, (uint64_t)0));
    if (found != Paths.end() && found->first == key) return found->second;
    return (uint64_t)(key - reinterpret_cast<uintptr_t>(&EnemyTable)) << 1;
  }
};

// Eight independent lanes, so that tables of megabytes digest quickly. The
// word loop reads whole tables of plain records, padding included (masked
// out), so the address checks of a sanitizer build are left out of it: they
// would only make every pass of a replay test several times slower.
struct Digester {
  uint64_t Lane[8] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull,
                      0x452821e638d01377ull, 0xbe5466cf34e90c6cull, 0xc0ac29b7c97c50ddull, 0x3f84d5b5b5470917ull};
  typedef uint64_t __attribute__((may_alias)) Word;  // records here are aligned to 8 bytes
  __attribute__((no_sanitize("address", "undefined"))) void Words(const void *data, const uint64_t *mask,
                                                                  size_t count) {
    const Word *w = static_cast<const Word *>(data);
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
      for (int k = 0; k < 8; k++) Lane[k] = (Lane[k] ^ (w[i + k] & mask[i + k])) * 0x9e3779b97f4a7c15ull + (uint64_t)k;
    for (; i < count; i++) Lane[i % 8] = (Lane[i % 8] ^ (w[i] & mask[i])) * 0x9e3779b97f4a7c15ull + 11;
  }
  void Value(uint64_t v) {
    Lane[1] = (Lane[1] ^ v) * 0xc2b2ae3d27d4eb4full;
    Lane[1] ^= Lane[1] >> 31;
  }
  uint64_t Result() const {
    uint64_t h = 0;
    for (uint64_t lane : Lane) {
      h = (h ^ lane ^ (lane >> 29)) * 0x100000001b3ull;
      h ^= h >> 32;
    }
    return h;
  }
};

static void ClearEnemyPointers(EnemySlot &e) {
  std::memset(&e.FrameGraphic, 0, sizeof e.FrameGraphic);
  std::memset(&e.FlashGraphic, 0, sizeof e.FlashGraphic);
}
static void ClearShotPointers(ShotSlot &s) { std::memset(&s.SpriteTable, 0, sizeof s.SpriteTable); }
static void ClearHazardPointers(HazardSlot &h) { std::memset(&h.Graphic, 0, sizeof h.Graphic); }
static void ClearEffectPointers(EffectSlot &e) { std::memset(&e.Graphic, 0, sizeof e.Graphic); }
static void ClearItemPointers(ItemSlot &i) { std::memset(&i.Picture, 0, sizeof i.Picture); }

static void Pointers(Digester &d, const PictureNames &n, const EnemySlot &e) {
  d.Value(n.Of(e.FrameGraphic));
  d.Value(n.Of(e.FlashGraphic));
}
static void Pointers(Digester &d, const PictureNames &n, const ShotSlot &s) { d.Value(n.Of(s.SpriteTable)); }
static void Pointers(Digester &d, const PictureNames &n, const HazardSlot &h) { d.Value(n.Of(h.Graphic)); }
static void Pointers(Digester &d, const PictureNames &n, const EffectSlot &e) { d.Value(n.Of(e.Graphic)); }
static void Pointers(Digester &d, const PictureNames &n, const ItemSlot &i) { d.Value(n.Of(i.Picture)); }

template <class Slot, int Count>
static uint64_t DigestTable(const Slot (&table)[Count], const std::vector<uint64_t> &mask, const PictureNames &n) {
  Digester d;
  for (int i = 0; i < Count; i++) {
    d.Value((uint64_t)i);
    d.Words(&table[i], mask.data(), mask.size());
    Pointers(d, n, table[i]);
  }
  return d.Result();
}

template <class T>
static uint64_t DigestRecord(const T &record, const std::vector<uint64_t> &mask) {
  Digester d;
  d.Words(&record, mask.data(), mask.size());
  return d.Result();
}

StateDigest DigestGameState() {
  static const std::vector<uint64_t> enemyMask = FieldMask<EnemySlot>(ClearEnemyPointers);
  static const std::vector<uint64_t> shotMask = FieldMask<ShotSlot>(ClearShotPointers);
  static const std::vector<uint64_t> hazardMask = FieldMask<HazardSlot>(ClearHazardPointers);
  static const std::vector<uint64_t> effectMask = FieldMask<EffectSlot>(ClearEffectPointers);
  static const std::vector<uint64_t> itemMask = FieldMask<ItemSlot>(ClearItemPointers);
  static const std::vector<uint64_t> playerMask = FieldMask<PlayerRecordData>(nullptr);
  static const std::vector<uint64_t> cameraMask = FieldMask<CameraRecord>(nullptr);
  const PictureNames names;
  StateDigest d;
  d.Player = DigestRecord(PlayerRecord, playerMask);
  d.Camera = DigestRecord(Camera, cameraMask);
  d.Enemies = DigestTable(EnemyTable, enemyMask, names);
  d.PlayerShots = DigestTable(PlayerShotTable, shotMask, names);
  d.EnemyShots = DigestTable(EnemyShotTable, shotMask, names);
  d.Hazards = DigestTable(HazardTable, hazardMask, names);
  d.Effects = DigestTable(EffectTable, effectMask, names);
  d.Items = DigestTable(ItemTable, itemMask, names);
  return d;
}

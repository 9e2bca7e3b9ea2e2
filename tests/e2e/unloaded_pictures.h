// The per-pass look at what the live objects of stage play draw, shared by
// the played picture check and the soak.
#pragma once
#include <set>
#include <string>

#include "enemy/enemy_slot.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"

// What the live objects hold to draw that no load of the stage reached: every
// enemy, shot and effect in use and not hidden whose picture is not in the
// graphic registry, by its type or kind. (The log names only a picture that
// no load ever reached since start-up: one that an earlier stage loaded and
// unloaded keeps its old handle and draws nothing without a line; this sees
// those too.)
// Also the enemy types, enemy-shot kinds and effect kinds that were live, to
// tell that the stage's objects acted.
inline std::set<std::string> UnloadedPictures;
inline std::set<int> LiveTypes, LiveShotKinds, LiveEffectKinds;

inline void NoteUnloadedPictures() {
  for (const EnemySlot &e : EnemyTable) {
    if (e.FreeFlag != 0) continue;
    LiveTypes.insert(e.TypeId);
    if (e.Hidden == 0 && e.FrameGraphic != nullptr && !IsGraphicRegistered(e.FrameGraphic))
      UnloadedPictures.insert("enemy " + std::to_string(e.TypeId));
  }
  for (const ShotSlot &s : EnemyShotTable) {
    if (s.FreeFlag != 0) continue;
    LiveShotKinds.insert(s.Kind);
    if (s.Hidden == 0 && s.SpriteTable != nullptr && !IsGraphicRegistered(s.SpriteTable))
      UnloadedPictures.insert("enemy shot " + std::to_string(s.Kind));
  }
  for (const ShotSlot &s : PlayerShotTable)
    if (s.FreeFlag == 0 && s.Hidden == 0 && s.SpriteTable != nullptr && !IsGraphicRegistered(s.SpriteTable))
      UnloadedPictures.insert("player shot " + std::to_string(s.Kind));
  for (const EffectSlot &f : EffectTable) {
    if (f.FreeFlag != 0) continue;
    LiveEffectKinds.insert(f.Kind);
    if (f.Hidden == 0 && f.Graphic != nullptr && !IsGraphicRegistered(f.Graphic))
      UnloadedPictures.insert("effect " + std::to_string(f.Kind));
  }
}

inline std::string Joined(const std::set<std::string> &lines) {
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

// Where a sound effect was heard: a recorder over one sound's handle that
// tells, frame by frame, whether the game played it and with which pan.
//
// Before a frame the recorder sets the handle's pan to a mark no play gives
// (the far right, SOUND_PAN_MAX: a sound at a place is panned by screen
// pixels, a centred one by 0); after the frame a pan other than the mark is
// the pan of the frame's play. Nothing else of the sound changes, so the
// game hears and blocks exactly as it would.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "tools/sound_fixtures.h"

// A short sound "data/sound/<name>" (0.1 s) for the game to load as its own.
inline void WriteSoundFixture(const std::string &name) {
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/" + name, 22050, 1, 16, MakeLevelSamples(2205, 0.1f));
}

class SoundPanRecorder {
 public:
  // The sound's variable (its handle is read at every frame, so a sound
  // loaded later is followed too).
  explicit SoundPanRecorder(int *variable) : variable_(variable) {}

  // Call before a frame.
  void Arm() const { SetSoundPan(SOUND_PAN_MAX, *variable_); }

  // Call after the frame: true when the sound was played in it, its pan in *pan.
  bool Played(int *pan) const {
    if (IsSoundHandlePlaying(*variable_) == -1) return false;  // no such sound
    int now = GetSoundPan(*variable_);
    if (now == SOUND_PAN_MAX) return false;
    *pan = now;
    return true;
  }

 private:
  int *variable_;
};

// One play as heard: the frame (counted from 1) and the pan.
struct HeardPlay {
  int Frame, Pan;
  bool operator==(const HeardPlay &o) const { return Frame == o.Frame && Pan == o.Pan; }
};
inline std::ostream &operator<<(std::ostream &out, const HeardPlay &p) {
  return out << "{frame " << p.Frame << ", pan " << p.Pan << "}";
}

// Runs `frames` frames through `step(frame)` (frame counted from 1) and
// returns every play of the sound in them.
template <class Step> std::vector<HeardPlay> RecordPlays(int *variable, int frames, Step step) {
  SoundPanRecorder recorder(variable);
  std::vector<HeardPlay> plays;
  for (int frame = 1; frame <= frames; frame++) {
    recorder.Arm();
    step(frame);
    int pan;
    if (recorder.Played(&pan)) plays.push_back({frame, pan});
  }
  return plays;
}

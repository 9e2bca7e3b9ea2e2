// Sound handles and the mixer. The game's calls change the handle records on
// the calling thread and post commands; the mixer (SDL's audio thread, or a
// test through MixSoundForTests) takes the commands at the start of each
// mix and reports back through atomics.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_internal.h"

namespace {

// The handle keeps the slot index in its low 12 bits (masked with 0xFFF), so exactly 4096 slots
// can be addressed.
constexpr int kMaxSounds = 4096;
constexpr int kOutputRate = 44100;
// Handle layout: bit 30 is this tag, bits 12 to 25 hold the low 14 bits of the slot's generation,
// bits 0 to 11 the slot index. For example, index 5 at generation 3 gives 0x40003005.
constexpr int kHandleTag = 0x40000000;

enum CommandType { CMD_ATTACH, CMD_DETACH, CMD_PLAY, CMD_STOP, CMD_GAINS, CMD_RATE, CMD_LOOP_START };

// One message from the game's side to the mixer. Only the fields that its type reads in
// ApplyCommand matter; the rest keep their defaults.
struct Command {
  Command(CommandType type, int index) : Type(type), Index(index) {}
  CommandType Type;
  int Index;
  int PlayType = 0;
  int FromStart = 0;
  uint32_t Seq = 0;
  float GainLeft = 1, GainRight = 1;
  double Step = 1;
  int64_t Frames = 0;
  std::shared_ptr<SoundPcm> Pcm;
  std::shared_ptr<SoundStream> Stream;
  std::shared_ptr<StreamRing> Ring;
};

// What the game's side keeps per handle.
struct SoundRecord {
  bool Used = false;
  // Bumped each time the slot is reused, so a handle made for an earlier sound in this slot no
  // longer matches in FindRecord.
  uint32_t Generation = 0;
  std::shared_ptr<SoundPcm> Pcm;
  std::shared_ptr<SoundStream> Stream;
  int Channels = 0, Rate = 0;
  int64_t Frames = 0;
  int Volume = 255;
  int Pan = 0;
  // -1 means play at the file's own Rate; any positive value is a rate set by the game.
  int RateHz = -1;
  int64_t LoopStartFrames = 0;
  bool Playing = false;
  // Counts plays of this slot. The mixer reports the end of a play by publishing that play's
  // number in Out[index].EndedSeq.
  uint32_t PlaySeq = 0;
  // Whether a stream ring has been started for this handle, and whether it was made looped. A
  // change of loop mode needs a new ring.
  bool RingLooped = false;
  bool HasRing = false;
};

struct Frame {
  float Left = 0, Right = 0;
  // Frame index within the source, used for the published position and for loop counting.
  int64_t Pos = 0;
};

enum PullResult { PULL_OK, PULL_END, PULL_STARVED };

// What the mixer keeps per handle.
struct Channel {
  std::shared_ptr<SoundPcm> Pcm;
  std::shared_ptr<SoundStream> Stream;
  std::shared_ptr<StreamRing> Ring;
  bool HaveBlock = false;
  int BlockOffset = 0;
  bool Playing = false;
  bool Looped = false;
  int64_t LoopStart = 0;
  uint32_t Seq = 0;
  float GainLeft = 1, GainRight = 1;
  double Step = 1;
  Frame Cur, Next;
  // Starting at 2.0 makes the first mix pull twice: once so that Cur holds the first frame and
  // once so that Next holds the second, before anything is interpolated.
  double Frac = 2.0;
  // Next is a silent frame one past the last; when the interpolation reaches it, the play
  // finishes.
  bool NextIsEnd = false;
  int64_t WavPos = 0;
  // Position of the last frame pulled. A later frame with a smaller position means the source
  // wrapped, which counts one loop.
  int64_t LastPulled = -1;
};

// Written only by the mixer and read by the game's side without a lock, one record per slot.
struct Published {
  std::atomic<uint32_t> EndedSeq{0};
  std::atomic<int64_t> Position{0};
  std::atomic<float> GainLeft{0}, GainRight{0};
  std::atomic<int> LoopCount{0};
};

struct Mixer {
  // Game side.
  SoundRecord Records[kMaxSounds];
  int LoadMode = 0;
  std::atomic<bool> Manual{false};
  SDL_AudioDeviceID Device = 0;
  std::atomic<bool> DeviceOpen{false};
  bool OpenFailed = false;
  bool SilentMixerStarted = false;
  // Shared.
  std::mutex QueueLock;
  std::vector<Command> Queue;
  Published Out[kMaxSounds];
  // Mixer side.
  std::mutex MixLock;
  Channel Channels[kMaxSounds];
  std::vector<Command> Taken;
};

// Never destroyed: the audio thread may still run while the process ends.
Mixer &M() {
  static Mixer *mixer = new Mixer;
  return *mixer;
}

// ---- handles --------------------------------------------------------------------
int MakeHandle(int index, uint32_t generation) {
  // The index is OR-ed in unmasked, so callers pass 0..4095. The generation is cut to 14 bits, so
  // it repeats after 16384 reuses of a slot.
  return kHandleTag | int((generation & 0x3FFF) << 12) | index;
}

SoundRecord *FindRecord(int handle, int *indexOut = nullptr) {
  // Bits 26 to 30 must be exactly the tag (bit 30 set, bits 26 to 29 clear); anything else,
  // including -1, is not a handle.
  if (handle == -1 || (handle & 0x7C000000) != kHandleTag) return nullptr;
  int index = handle & 0xFFF;
  SoundRecord &record = M().Records[index];
  // Rebuilding the handle from the slot's current generation rejects handles to a deleted or
  // reused slot.
  if (!record.Used || MakeHandle(index, record.Generation) != handle) return nullptr;
  if (indexOut) *indexOut = index;
  return &record;
}

void Post(Command &&command) {
  Mixer &mixer = M();
  std::lock_guard<std::mutex> hold(mixer.QueueLock);
  mixer.Queue.push_back(std::move(command));
}

// ---- gains and rates --------------------------------------------------------------
float VolumeGain(int volume) {
  // Volume is squared for a gentler curve at the low end. For example, 128 gives (128/255)² ≈
  // 0.252.
  float v = float(std::clamp(volume, 0, 255)) / 255.0f;
  return v * v;
}

// Pan is in hundredths of a decibel: 10^(-h/2000) equals 10^(-(h/100)/20). For example, 600 gives
// -6 dB ≈ 0.501. Zero or less gives no cut, and SOUND_PAN_MAX or more gives silence.
float PanAttenuation(int hundredthsDb) {
  if (hundredthsDb <= 0) return 1.0f;
  if (hundredthsDb >= SOUND_PAN_MAX) return 0.0f;
  return float(std::pow(10.0, -double(hundredthsDb) / 2000.0));
}

void PostGains(int index, const SoundRecord &record) {
  Command command{CMD_GAINS, index};
  float gain = VolumeGain(record.Volume);
  // A positive pan cuts the left side and leaves the right at full, because the right side gets
  // the negated pan, which returns 1.
  command.GainLeft = gain * PanAttenuation(record.Pan);
  command.GainRight = gain * PanAttenuation(-record.Pan);
  Post(std::move(command));
}

void PostRate(int index, const SoundRecord &record) {
  Command command{CMD_RATE, index};
  int rate = record.RateHz > 0 ? record.RateHz : record.Rate;
  // Step is the number of source frames per output frame. For example, 22050 Hz gives 0.5, so each
  // output frame moves half a source frame.
  command.Step = double(rate) / double(kOutputRate);
  Post(std::move(command));
}

// ---- the mixer ---------------------------------------------------------------------
Frame FrameAt(const int16_t *samples, int channels, int64_t index) {
  Frame frame;
  const int16_t *p = samples + index * channels;
  frame.Left = float(p[0]) / 32768.0f;
  // Samples are interleaved, so frame index times channels finds the frame. A mono sample is
  // copied to both sides.
  frame.Right = channels > 1 ? float(p[1]) / 32768.0f : frame.Left;
  frame.Pos = index;
  return frame;
}

PullResult PullPcm(Channel &ch, Frame &out) {
  const SoundPcm &pcm = *ch.Pcm;
  if (ch.WavPos >= pcm.Frames) {
    if (!ch.Looped) return PULL_END;
    // A loop start at or past the end falls back to frame 0.
    ch.WavPos = ch.LoopStart < pcm.Frames ? ch.LoopStart : 0;
  }
  out = FrameAt(pcm.Samples.data(), pcm.Channels, ch.WavPos);
  ch.WavPos += 1;
  return PULL_OK;
}

PullResult PullStream(Channel &ch, Frame &out) {
  SoundStream &stream = *ch.Stream;
  // With no ring installed, the stream plays as if already ended.
  if (!ch.Ring) return PULL_END;
  StreamRing &ring = *ch.Ring;
  for (;;) {
    if (!ch.HaveBlock) {
      std::lock_guard<std::mutex> hold(stream.RingLock);
      // Only the Ready flag is checked under the lock. Once a block is Ready, the decoder does not
      // write it until the mixer hands it back below, so it is read without the lock.
      if (!ring.Blocks[ring.ReadIndex].Ready) return PULL_STARVED;
      ch.HaveBlock = true;
      ch.BlockOffset = 0;
    }
    StreamBlock &block = ring.Blocks[ring.ReadIndex];
    if (ch.BlockOffset < block.Frames) {
      out = FrameAt(block.Samples.data(), stream.Channels, ch.BlockOffset);
      // Positions are file frames from the block's StartFrame, so a looping ring shows a drop in
      // position when it wraps to its loop start.
      out.Pos = block.StartFrame + ch.BlockOffset;
      ch.BlockOffset += 1;
      return PULL_OK;
    }
    // The end block is not handed back, so every later pull on this ring keeps returning PULL_END.
    if (block.EndOfStream) return PULL_END;
    {
      std::lock_guard<std::mutex> hold(stream.RingLock);
      block.Ready = false;
      ring.ReadIndex = (ring.ReadIndex + 1) % int(ring.Blocks.size());
    }
    ch.HaveBlock = false;
    // The freed block can now be refilled. The loop then tries the next block, which may return
    // PULL_STARVED.
    WakeStreamDecoder();
  }
}

PullResult Pull(Channel &ch, Frame &out) {
  // A PCM sound takes precedence; a channel with neither a PCM sound nor a stream reads as ended.
  PullResult result = ch.Pcm ? PullPcm(ch, out) : ch.Stream ? PullStream(ch, out) : PULL_END;
  return result;
}

// Clears the interpolation and read state so that the next mix pulls afresh from frame 0, or from
// the start of the current ring. Gains, step, sequence and ring are kept.
void RestartChannel(Channel &ch) {
  ch.Cur = Frame{};
  ch.Next = Frame{};
  ch.Frac = 2.0;
  ch.NextIsEnd = false;
  ch.WavPos = 0;
  ch.LastPulled = -1;
  ch.HaveBlock = false;
  ch.BlockOffset = 0;
}

void FinishChannel(int index, Channel &ch) {
  ch.Playing = false;
  RestartChannel(ch);
  M().Out[index].Position = 0;
  // Publishing this play's number is what IsRecordPlaying compares with the record's PlaySeq.
  M().Out[index].EndedSeq = ch.Seq;
}

// Mixes one channel into out; stops early when a stream starves (the
// position then waits for the decoder instead of skipping).
void MixChannel(int index, Channel &ch, float *out, int frames) {
  Published &pub = M().Out[index];
  for (int i = 0; i < frames; ++i) {
    // Each source frame crossed moves the Next frame into Cur. For example, with Step 0.5, a pull
    // happens on every second output frame.
    while (ch.Frac >= 1.0) {
      if (ch.NextIsEnd) {
        FinishChannel(index, ch);
        return;
      }
      Frame frame;
      PullResult result = Pull(ch, frame);
      // On starvation the rest of the buffer gets nothing from this channel and Position is left
      // as it was, so the play resumes where it stopped once the decoder catches up.
      if (result == PULL_STARVED) return;
      ch.Cur = ch.Next;
      ch.Frac -= 1.0;
      if (result == PULL_END) {
        ch.NextIsEnd = true;
        // After the last real frame, output fades to silence over one source frame before the
        // channel finishes.
        ch.Next = Frame{0, 0, ch.Cur.Pos + 1};
      } else {
        if (frame.Pos < ch.LastPulled) pub.LoopCount.fetch_add(1);
        ch.LastPulled = frame.Pos;
        ch.Next = frame;
      }
    }
    float t = float(ch.Frac);
    // Linear interpolation between Cur and Next at t = Frac, added onto the other channels'
    // output.
    out[i * 2] += (ch.Cur.Left + (ch.Next.Left - ch.Cur.Left) * t) * ch.GainLeft;
    out[i * 2 + 1] += (ch.Cur.Right + (ch.Next.Right - ch.Cur.Right) * t) * ch.GainRight;
    ch.Frac += ch.Step;
  }
  pub.Position = ch.Cur.Pos;
}

void ApplyCommand(Command &command) {
  Mixer &mixer = M();
  Channel &ch = mixer.Channels[command.Index];
  Published &pub = mixer.Out[command.Index];
  switch (command.Type) {
    case CMD_ATTACH:
      // The whole channel is reset, dropping any ring or position from the slot's previous sound.
      ch = Channel{};
      ch.Pcm = std::move(command.Pcm);
      ch.Stream = std::move(command.Stream);
      ch.Step = command.Step;
      ch.GainLeft = command.GainLeft;
      ch.GainRight = command.GainRight;
      pub.Position = 0;
      pub.LoopCount = 0;
      pub.GainLeft = ch.GainLeft;
      pub.GainRight = ch.GainRight;
      break;
    case CMD_DETACH:
      // Dropping the channel releases the mixer's references to the sound's data.
      ch = Channel{};
      break;
    case CMD_PLAY:
      ch.Seq = command.Seq;
      ch.Looped = command.PlayType == SOUND_PLAY_LOOP;
      ch.LoopStart = command.Frames;
      // A play that keeps its ring carries none, so the installed ring is left in place.
      if (command.Ring) ch.Ring = std::move(command.Ring);
      if (command.FromStart) {
        RestartChannel(ch);
        pub.Position = 0;
      }
      ch.Playing = true;
      break;
    case CMD_STOP:
      ch.Playing = false;
      break;
    case CMD_GAINS:
      ch.GainLeft = command.GainLeft;
      ch.GainRight = command.GainRight;
      pub.GainLeft = ch.GainLeft;
      pub.GainRight = ch.GainRight;
      break;
    case CMD_RATE:
      ch.Step = command.Step;
      break;
    case CMD_LOOP_START:
      ch.LoopStart = command.Frames;
      break;
  }
}

void Mix(float *out, int frames) {
  Mixer &mixer = M();
  // MixLock keeps the audio callback, the silent thread and the test calls from mixing at the same
  // time.
  std::lock_guard<std::mutex> mixHold(mixer.MixLock);
  {
    std::lock_guard<std::mutex> hold(mixer.QueueLock);
    // Swapping out the queue holds QueueLock only briefly, so posting never waits for a mix.
    // Commands take effect before this buffer is mixed.
    mixer.Taken.swap(mixer.Queue);
  }
  for (Command &command : mixer.Taken) ApplyCommand(command);
  mixer.Taken.clear();
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  for (int i = 0; i < kMaxSounds; ++i) {
    Channel &ch = mixer.Channels[i];
    if (ch.Playing) MixChannel(i, ch, out, frames);
  }
  // The sum of all channels is clamped to the float range the device takes.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioCallback(void *, Uint8 *stream, int length) {
  // length is in bytes, and a stereo float frame is 8 bytes. For example, 4096 bytes gives 512
  // frames.
  Mix(reinterpret_cast<float *>(stream), length / int(sizeof(float) * 2));
}

// Without an audio device the mixer still runs, on a thread of its own at
// the output rate, so that sounds start, end and loop as they would.
void RunSilentMixer() {
  Mixer &mixer = M();
  std::vector<float> scratch(2048 * 2);
  Uint32 last = SDL_GetTicks();
  double owed = 0;
  for (;;) {
    SDL_Delay(10);
    Uint32 now = SDL_GetTicks();
    // Frames owed at 44100 Hz; 10 ms owes 441. Unsigned subtraction keeps the difference right
    // across a wrap of the tick count.
    owed += double(now - last) * kOutputRate / 1000.0;
    last = now;
    if (mixer.Manual.load() || mixer.DeviceOpen.load()) {
      // While a device or the test hooks do the mixing, owed time is dropped so that it is not
      // made up later in a burst.
      owed = 0;
      continue;
    }
    while (owed >= 1.0) {
      // Pieces are capped at 2048 frames to fit the scratch buffer.
      int frames = int(std::min(owed, 2048.0));
      Mix(scratch.data(), frames);
      owed -= frames;
    }
  }
}

void OpenDevice() {
  Mixer &mixer = M();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  SDL_AudioSpec have{};
  // No changes are allowed, so SDL converts to the requested float stereo at 44100 and have is not
  // needed.
  mixer.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  // In manual test mode the device stays paused and MixSoundForTests drives the mixer.
  if (mixer.Device != 0 && !mixer.Manual) SDL_PauseAudioDevice(mixer.Device, 0);
}

void EnsureDevice() {
  Mixer &mixer = M();
  // A device closed under us (SDL shut down and started again) is opened anew.
  if (mixer.Device != 0 && SDL_WasInit(SDL_INIT_AUDIO) != 0 &&
      SDL_GetAudioDeviceStatus(mixer.Device) != SDL_AUDIO_STOPPED)
    return;
  mixer.Device = 0;
  // After one failed open the silent mixer stands in; ShutdownSoundDevice clears OpenFailed so
  // that a later load tries again.
  if (!mixer.OpenFailed) OpenDevice();
  mixer.DeviceOpen = mixer.Device != 0;
  if (mixer.Device != 0) return;
  mixer.OpenFailed = true;  // not tried again: a failing open can be slow
  if (!mixer.SilentMixerStarted) {
    mixer.SilentMixerStarted = true;
    std::thread(RunSilentMixer).detach();
  }
}

int AddRecord(std::shared_ptr<SoundPcm> pcm, std::shared_ptr<SoundStream> stream) {
  Mixer &mixer = M();
  EnsureDevice();
  // The first free slot is taken, so handles reuse low indices first.
  for (int index = 0; index < kMaxSounds; ++index) {
    SoundRecord &record = mixer.Records[index];
    if (record.Used) continue;
    uint32_t generation = record.Generation + 1;
    uint32_t playSeq = record.PlaySeq;
    record = SoundRecord{};
    record.Used = true;
    record.Generation = generation;
    record.PlaySeq = playSeq + 1;  // a stale ended mark never matches
    record.Channels = pcm ? pcm->Channels : stream->Channels;
    record.Rate = pcm ? pcm->Rate : stream->Rate;
    record.Frames = pcm ? pcm->Frames : stream->Frames;
    record.Pcm = pcm;
    record.Stream = stream;
    Command command{CMD_ATTACH, index};
    command.Pcm = std::move(pcm);
    command.Stream = std::move(stream);
    command.Step = double(record.Rate) / double(kOutputRate);
    Post(std::move(command));
    return MakeHandle(index, generation);
  }
  // With every slot in use the sound is refused, and a stream opened for it is closed.
  if (stream) CloseSoundStream(stream);
  return -1;
}

bool IsRecordPlaying(int index, const SoundRecord &record) {
  // The game's side thinks it is playing, and the mixer has not yet reported the end of this
  // particular play.
  return record.Playing && M().Out[index].EndedSeq.load() != record.PlaySeq;
}

}  // namespace

// ---- loading -------------------------------------------------------------------------
int SetSoundLoadMode(int mode) {
  M().LoadMode = mode;
  return 0;
}

// The third argument is not used.
int LoadSoundFileBuffered(const char *path, int bufferCount, int) {
  std::vector<uint8_t> bytes;
  if (!ReadSoundFileBytes(path, bytes)) return -1;
  // Ogg Vorbis streams in load mode 2; anything else is decoded whole.
  if (M().LoadMode == 2 && bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    auto stream = OpenSoundStream(std::move(bytes), bufferCount);
    if (stream) return AddRecord(nullptr, std::move(stream));
    return -1;
  }
  auto pcm = DecodeSoundWhole(bytes);
  if (!pcm) return -1;
  return AddRecord(std::move(pcm), nullptr);
}

int LoadSoundFile(const char *path, int bufferCount) { return LoadSoundFileBuffered(path, bufferCount, -1); }

int DeleteSound(int handle, int) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  // The record's references are dropped now; the mixer keeps its own until the detach is applied
  // at its next mix.
  if (record->Stream) CloseSoundStream(record->Stream);
  record->Used = false;
  record->Pcm.reset();
  record->Stream.reset();
  Post(Command(CMD_DETACH, index));
  return 0;
}

int DeleteAllSounds() {
  Mixer &mixer = M();
  for (int index = 0; index < kMaxSounds; ++index)
    if (mixer.Records[index].Used) DeleteSound(MakeHandle(index, mixer.Records[index].Generation), 0);
  return 0;
}

// ---- playing -------------------------------------------------------------------------
int PlaySoundHandle(int handle, int playType, int fromStart) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  bool looped = playType == SOUND_PLAY_LOOP;
  // Computed before PlaySeq is bumped below: the mixer has reported the end of the current play.
  bool finished = !IsRecordPlaying(index, *record) && M().Out[index].EndedSeq.load() == record->PlaySeq;
  if (finished) fromStart = 1;  // a play that ran to its end starts over
  Command command{CMD_PLAY, index};
  command.PlayType = looped ? SOUND_PLAY_LOOP : SOUND_PLAY_ONCE;
  command.FromStart = fromStart ? 1 : 0;
  command.Frames = record->LoopStartFrames;
  if (record->Stream) {
    // A stream needs a new ring when starting over, when it has never played, or when its loop
    // mode changes. Otherwise, a stopped stream resumes on its existing ring.
    bool newRing = fromStart || !record->HasRing || record->RingLooped != looped;
    if (newRing) {
      // Resuming without a restart starts the new ring at the last published position.
      int64_t from = fromStart ? 0 : M().Out[index].Position.load();
      command.Ring = StartStreamRing(record->Stream, from, looped, record->LoopStartFrames);
      // The channel must drop its old block state to read the new ring from its first block.
      command.FromStart = 1;
      record->HasRing = true;
      record->RingLooped = looped;
    }
  }
  // The new number makes any ended mark from an earlier play stale.
  record->PlaySeq += 1;
  command.Seq = record->PlaySeq;
  record->Playing = true;
  Post(std::move(command));
  return 0;
}

int StopSoundHandle(int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  // The channel keeps its position, so a later play without fromStart continues from there.
  record->Playing = false;
  Post(Command(CMD_STOP, index));
  return 0;
}

int IsSoundHandlePlaying(int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  return IsRecordPlaying(index, *record) ? 1 : 0;
}

// ---- settings ------------------------------------------------------------------------
int SetSoundVolume255(int volume, int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  record->Volume = std::clamp(volume, 0, 255);
  PostGains(index, *record);
  return 0;
}

int GetSoundVolume255(int handle) {
  SoundRecord *record = FindRecord(handle);
  return record ? record->Volume : -1;
}

int SetSoundPan(int pan, int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  record->Pan = std::clamp(pan, -int(SOUND_PAN_MAX), int(SOUND_PAN_MAX));
  PostGains(index, *record);
  return 0;
}

int GetSoundPan(int handle) {
  SoundRecord *record = FindRecord(handle);
  return record ? record->Pan : -1;
}

int SetSoundPlaybackRate(int hz, int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  // Zero or a negative value goes back to the file's own rate.
  record->RateHz = hz > 0 ? hz : -1;
  PostRate(index, *record);
  return 0;
}

int GetSoundPlaybackRate(int handle) {
  SoundRecord *record = FindRecord(handle);
  if (!record) return -1;
  return record->RateHz > 0 ? record->RateHz : record->Rate;
}

int SetSoundLoopStartMs(int ms, int handle) {
  int index;
  SoundRecord *record = FindRecord(handle, &index);
  if (!record) return -1;
  // For example, 1500 ms at 44100 Hz gives 66150 frames. A start at or past the end becomes 0.
  int64_t frames = int64_t(std::max(ms, 0)) * record->Rate / 1000;
  if (record->Frames > 0 && frames >= record->Frames) frames = 0;
  record->LoopStartFrames = frames;
  Command command{CMD_LOOP_START, index};
  command.Frames = frames;
  Post(std::move(command));
  return 0;
}

int GetSoundLengthMs(int handle) {
  SoundRecord *record = FindRecord(handle);
  if (!record || record->Rate <= 0 || record->Frames < 0) return -1;
  // Truncates. For example, 100000 frames at 44100 Hz gives 2267 ms.
  return int(record->Frames * 1000 / record->Rate);
}

int GetSoundFrequency(int handle) {
  SoundRecord *record = FindRecord(handle);
  return record ? record->Rate : -1;
}

int ShutdownSoundDevice() {
  Mixer &mixer = M();
  DeleteAllSounds();
  if (mixer.Device != 0) SDL_CloseAudioDevice(mixer.Device);
  mixer.Device = 0;
  mixer.DeviceOpen = false;
  mixer.OpenFailed = false;
  float scratch[2];
  // Mixing zero frames on this thread applies the posted detaches at once, even with the device
  // closed.
  Mix(scratch, 0);  // apply the detaches
  return 0;
}

// ---- test hooks ----------------------------------------------------------------------
int SetSoundManualMixForTests(int manual) {
  Mixer &mixer = M();
  mixer.Manual = manual != 0;
  // The silent mixer also stands idle while Manual is set.
  if (mixer.Device != 0) SDL_PauseAudioDevice(mixer.Device, mixer.Manual ? 1 : 0);
  return 0;
}

int MixSoundForTests(int frames, float *out) {
  std::vector<float> scratch;
  if (out == nullptr) {
    scratch.resize(size_t(std::max(frames, 1)) * 2);
    out = scratch.data();
  }
  if (frames <= 0) {
    // Zero frames still takes and applies the posted commands.
    Mix(out, 0);  // only takes the posted commands
    return 0;
  }
  // Mix in device-sized pieces, letting the stream decoder keep up as the
  // audio thread's own pace would.
  while (frames > 0) {
    int piece = std::min(frames, 1024);
    Mix(out, piece);
    out += piece * 2;
    frames -= piece;
    // Between pieces, waits for the decoder as needed, so that the test does not starve a stream
    // the way a faster-than-real-time mix would.
    if (frames > 0 && !AreStreamsFilled()) WaitSoundStreamsForTests();
  }
  return 0;
}

int GetSoundOutputRateForTests() { return kOutputRate; }

int WaitSoundStreamsForTests() {
  WakeStreamDecoder();
  // Polls every millisecond for about a second at most; -1 if the streams are still not filled
  // then.
  for (int waited = 0; waited < 1000 && !AreStreamsFilled(); ++waited) SDL_Delay(1);
  return AreStreamsFilled() ? 0 : -1;
}

int64_t GetSoundPositionFramesForTests(int handle) {
  int index;
  if (!FindRecord(handle, &index)) return -1;
  return M().Out[index].Position.load();
}

int GetSoundGainsForTests(int handle, float *left, float *right) {
  int index;
  if (!FindRecord(handle, &index)) return -1;
  if (left) *left = M().Out[index].GainLeft.load();
  if (right) *right = M().Out[index].GainRight.load();
  return 0;
}

int GetSoundLoopCountForTests(int handle) {
  int index;
  if (!FindRecord(handle, &index)) return -1;
  return M().Out[index].LoopCount.load();
}

int GetSoundFrameCountForTests(int handle) {
  SoundRecord *record = FindRecord(handle);
  return record ? int(record->Frames) : -1;
}

int GetLoadedSoundCountForTests() {
  int count = 0;
  for (const SoundRecord &record : M().Records) count += record.Used ? 1 : 0;
  return count;
}

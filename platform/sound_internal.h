// Sound internals shared by the loader, the stream decoder and the mixer.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <vorbis/vorbisfile.h>

// A sound decoded whole: 16-bit samples, 1 or 2 channels interleaved, at the
// file's own rate.
struct SoundPcm {
  std::vector<int16_t> Samples;
  int Channels = 0;
  int Rate = 0;
  int64_t Frames = 0;
};

// One decoded block of a stream. Frames inside a block are consecutive file
// frames from StartFrame on.
struct StreamBlock {
  std::vector<int16_t> Samples;
  int Frames = 0;
  int64_t StartFrame = 0;
  bool Ready = false;       // decoded, not yet used up by the mixer
  bool EndOfStream = false; // the play ends after this block
};

// The decode-ahead ring of one play of a stream. A new ring is made whenever
// the play starts over (from the start, or at a new position), so the mixer
// never reads a block that is being rewritten. The decoder writes blocks that
// are not Ready; the mixer reads Ready blocks in order and hands them back.
struct StreamRing {
  std::vector<StreamBlock> Blocks;
  int ReadIndex = 0;          // mixer's next block
  int WriteIndex = 0;         // decoder's next block
  int64_t NextDecodeFrame = 0;
  bool Looped = false;
  int64_t LoopStartFrame = 0;
  bool DecodeEnded = false;   // a once-play has decoded its last block
};

// A streamed Ogg Vorbis file. The compressed bytes are read whole through
// the data-file operations on the loading call (those are main-thread
// operations); vorbisfile decodes them through callbacks on the decoder
// thread, a few blocks ahead of the mixer.
struct SoundStream {
  std::vector<uint8_t> FileBytes;
  size_t ReadPos = 0;
  OggVorbis_File File{};
  bool FileOpen = false;
  int64_t FilePos = 0;        // next frame vorbisfile will return
  int Channels = 0;
  int Rate = 0;
  int64_t Frames = 0;
  int BlockCount = 3;
  std::mutex DecodeLock;      // File, ReadPos, FilePos
  std::mutex RingLock;        // Ring pointer and every ring's indices and flags
  std::shared_ptr<StreamRing> Ring;
  std::atomic<bool> Closed{false};
};

enum { STREAM_BLOCK_FRAMES = 8192 };

// Reads a whole data file; false when it cannot be opened or read.
bool ReadSoundFileBytes(const char *path, std::vector<uint8_t> &out);
// Decodes WAV (SDL's loader) or Ogg Vorbis bytes whole; nullptr on failure.
std::shared_ptr<SoundPcm> DecodeSoundWhole(const std::vector<uint8_t> &bytes);
// Opens an Ogg Vorbis stream over the bytes; nullptr on failure.
std::shared_ptr<SoundStream> OpenSoundStream(std::vector<uint8_t> &&bytes, int blockCount);
void CloseSoundStream(const std::shared_ptr<SoundStream> &stream);
// Makes a new ring for a play from the given frame, decodes it full on the
// calling thread and installs it as the stream's current ring.
std::shared_ptr<StreamRing> StartStreamRing(const std::shared_ptr<SoundStream> &stream, int64_t fromFrame,
                                            bool looped, int64_t loopStartFrame);
// Decoder thread: keeps every open stream's current ring full.
void WakeStreamDecoder();
bool AreStreamsFilled();

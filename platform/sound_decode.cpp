// Sound decoding: WAV through SDL's loader, Ogg Vorbis through vorbisfile
// (whole, or streamed a few blocks ahead of the mixer by a decoder thread).
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "archive/data_file.h"
#include "platform/sound_internal.h"

// Reads the whole file into out, refusing a negative size or one above 1 GiB. A short read keeps
// the bytes that arrived; a file that yields nothing returns false.
bool ReadSoundFileBytes(const char *path, std::vector<uint8_t> &out) {
  out.clear();
  if (path == nullptr) return false;
  int64_t size = GetDataFileSize(path);
  if (size < 0 || size > (int64_t(1) << 30)) return false;
  int file = OpenDataFile(path, 0);
  if (file == 0) return false;
  out.resize(size_t(size));
  size_t done = 0;
  while (done < out.size()) {
    size_t got = ReadDataBytes(out.data() + done, out.size() - done, file);
    if (got == 0) break;
    done += got;
  }
  CloseDataFile(file);
  out.resize(done);
  return done > 0;
}

// ---- vorbisfile over bytes in memory ----------------------------------------
struct MemoryReader {
  const std::vector<uint8_t> *Bytes;
  // A pointer, so the position lives with its owner: a local in DecodeOggWhole, or the stream's
  // ReadPos.
  size_t *Pos;
};

// Copies at most what remains after the position and returns the count of whole elements, as fread
// does; a position at or past the end reads nothing.
static size_t MemoryRead(void *ptr, size_t size, size_t count, void *source) {
  MemoryReader *reader = static_cast<MemoryReader *>(source);
  size_t total = reader->Bytes->size();
  size_t want = size * count;
  size_t left = *reader->Pos < total ? total - *reader->Pos : 0;
  size_t n = std::min(want, left);
  if (n > 0) std::memcpy(ptr, reader->Bytes->data() + *reader->Pos, n);
  *reader->Pos += n;
  return size == 0 ? 0 : n / size;
}

static int MemorySeek(void *source, ogg_int64_t offset, int whence) {
  MemoryReader *reader = static_cast<MemoryReader *>(source);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = int64_t(*reader->Pos);
  if (whence == SEEK_END) base = int64_t(reader->Bytes->size());
  int64_t target = base + offset;
  // Targets outside 0..size fail and leave the position as it was; seeking exactly to the end is
  // allowed.
  if (target < 0 || target > int64_t(reader->Bytes->size())) return -1;
  *reader->Pos = size_t(target);
  return 0;
}

static long MemoryTell(void *source) {
  MemoryReader *reader = static_cast<MemoryReader *>(source);
  return long(*reader->Pos);
}

// There is no close function, so vorbisfile never frees the source; its owner deletes it after
// ov_clear.
static const ov_callbacks MemoryCallbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};

static bool IsOggBytes(const std::vector<uint8_t> &bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

// Reads up to maxFrames frames as 16-bit samples with outChannels channels
// (extra source channels are dropped). Returns frames read, 0 at the end,
// -1 on a decoding error.
static int ReadVorbisFrames(OggVorbis_File *file, int outChannels, int16_t *out, int maxFrames) {
  // Samples come from ov_read as little-endian signed 16-bit, and only the first outChannels of
  // each frame are kept: a 6-channel source read as stereo keeps channels 0 and 1.
  int sourceChannels = ov_info(file, -1)->channels;
  int got = 0;
  std::vector<int16_t> scratch;
  while (got < maxFrames) {
    int wantFrames = maxFrames - got;
    scratch.resize(size_t(wantFrames) * size_t(sourceChannels));
    int section = 0;
    long bytes = ov_read(file, reinterpret_cast<char *>(scratch.data()), int(scratch.size() * 2), 0, 2, 1,
                         &section);
    if (bytes == OV_HOLE) continue;
    // An error after some frames returns those frames; -1 only when nothing was read.
    if (bytes < 0) return got > 0 ? got : -1;
    if (bytes == 0) break;
    int frames = int(bytes / 2 / sourceChannels);
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < outChannels; ++c)
        out[size_t(got + i) * outChannels + c] = scratch[size_t(i) * sourceChannels + c];
    got += frames;
    // A new logical stream with another channel count would not fit: stop.
    if (ov_info(file, -1)->channels != sourceChannels) break;
  }
  return got;
}

static std::shared_ptr<SoundPcm> DecodeOggWhole(const std::vector<uint8_t> &bytes) {
  // pos outlives the open file, since ov_clear runs before this function returns.
  size_t pos = 0;
  MemoryReader reader{&bytes, &pos};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, MemoryCallbacks) != 0) return nullptr;
  vorbis_info *info = ov_info(&file, -1);
  auto pcm = std::make_shared<SoundPcm>();
  pcm->Channels = std::min(info->channels, 2);
  pcm->Rate = int(info->rate);
  int16_t block[4096 * 2];
  for (;;) {
    int frames = ReadVorbisFrames(&file, pcm->Channels, block, 4096);
    if (frames <= 0) break;
    pcm->Samples.insert(pcm->Samples.end(), block, block + size_t(frames) * pcm->Channels);
  }
  ov_clear(&file);
  pcm->Frames = int64_t(pcm->Samples.size()) / pcm->Channels;
  // An empty decode or a rate of 0 or below counts as failure.
  if (pcm->Frames == 0 || pcm->Rate <= 0) return nullptr;
  return pcm;
}

static uint32_t GetLe32(const uint8_t *at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

static void PutLe32(uint8_t *at, uint32_t value) {
  for (int i = 0; i < 4; i++) at[i] = uint8_t(value >> (8 * i));
}

// SDL's loader allocates the size a chunk claims before it reads it, so a
// small damaged file could ask for gigabytes. A copy of the file with every
// size cut to the bytes that are really there reads the same samples. SDL
// also reads a file whose RIFF header is missing (it starts at "WAVE").
static std::vector<uint8_t> ClampWavChunkSizes(const std::vector<uint8_t> &bytes) {
  std::vector<uint8_t> copy = bytes;
  size_t at;
  if (copy.size() >= 12 && std::memcmp(copy.data(), "RIFF", 4) == 0) {
    if (GetLe32(&copy[4]) > copy.size() - 8) PutLe32(&copy[4], uint32_t(copy.size() - 8));
    at = 12;
  } else if (copy.size() >= 4 && std::memcmp(copy.data(), "WAVE", 4) == 0) {
    at = 4;
  } else {
    return copy;
  }
  // Walks chunks after the form type, each an 8-byte header plus data padded to even length. The
  // first chunk claiming more than remains is cut to what remains and the walk stops: in a
  // 100-byte file, a chunk at offset 12 claiming a million bytes becomes 80.
  while (at + 8 <= copy.size()) {
    uint32_t size = GetLe32(&copy[at + 4]);
    size_t room = copy.size() - at - 8;
    if (size > room) {
      PutLe32(&copy[at + 4], uint32_t(room));
      break;
    }
    at += 8 + size_t(size) + (size & 1);
  }
  return copy;
}

static std::shared_ptr<SoundPcm> DecodeWavWhole(const std::vector<uint8_t> &original) {
  std::vector<uint8_t> bytes = ClampWavChunkSizes(original);
  SDL_RWops *rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (rw == nullptr) return nullptr;
  SDL_AudioSpec spec;
  Uint8 *buffer = nullptr;
  Uint32 length = 0;
  // With freesrc 1, SDL closes rw whether or not the load succeeds.
  if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) return nullptr;
  // Mono stays mono and two or more channels become stereo, at the file's own rate, as signed
  // 16-bit in host order.
  int outChannels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(outChannels),
                        spec.freq) < 0) {
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL_ConvertAudio converts in place and needs len times len_mult bytes of room; copying lets
  // the WAV buffer be freed at once.
  std::vector<uint8_t> work(size_t(length) * size_t(cvt.len_mult) + 16);
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  int outBytes = cvt.needed ? cvt.len_cvt : int(length);
  auto pcm = std::make_shared<SoundPcm>();
  pcm->Channels = outChannels;
  pcm->Rate = spec.freq;
  // Two bytes per sample: 8000 bytes of stereo are 2000 frames.
  pcm->Frames = outBytes / 2 / outChannels;
  pcm->Samples.resize(size_t(pcm->Frames) * outChannels);
  std::memcpy(pcm->Samples.data(), work.data(), pcm->Samples.size() * 2);
  if (pcm->Frames == 0 || pcm->Rate <= 0) return nullptr;
  return pcm;
}

std::shared_ptr<SoundPcm> DecodeSoundWhole(const std::vector<uint8_t> &bytes) {
  if (bytes.empty()) return nullptr;
  // Only the Ogg magic selects vorbisfile; everything else goes to SDL's WAV loader.
  return IsOggBytes(bytes) ? DecodeOggWhole(bytes) : DecodeWavWhole(bytes);
}

// ---- streams ------------------------------------------------------------------
struct StreamDecoder {
  // Guards Streams, Started and the creation of Wake.
  std::mutex ListLock;
  std::vector<std::shared_ptr<SoundStream>> Streams;
  // Null until the thread is started, and WakeStreamDecoder does nothing until then.
  SDL_sem *Wake = nullptr;
  bool Started = false;
};

// Never destroyed: the decoder thread may run until the process ends.
static StreamDecoder &Decoder() {
  // Allocated on first use and never freed, so no exit-time destructor runs under the detached
  // thread.
  static StreamDecoder *decoder = new StreamDecoder;
  return *decoder;
}

std::shared_ptr<SoundStream> OpenSoundStream(std::vector<uint8_t> &&bytes, int blockCount) {
  if (!IsOggBytes(bytes)) return nullptr;
  auto stream = std::make_shared<SoundStream>();
  stream->FileBytes = std::move(bytes);
  stream->ReadPos = 0;
  // The callbacks' source must outlive the file: it lives in the stream.
  static_assert(sizeof(MemoryReader) <= 64, "reader fits");
  // The reader points into the stream's own vector and position; the stream is held by a
  // shared_ptr, so those addresses stay fixed while the file is open.
  auto *reader = new MemoryReader{&stream->FileBytes, &stream->ReadPos};
  if (ov_open_callbacks(reader, &stream->File, nullptr, 0, MemoryCallbacks) != 0) {
    delete reader;
    return nullptr;
  }
  stream->FileOpen = true;
  vorbis_info *info = ov_info(&stream->File, -1);
  stream->Channels = std::min(info->channels, 2);
  stream->Rate = int(info->rate);
  stream->Frames = ov_pcm_total(&stream->File, -1);
  // An unknown length is stored as -1; the decoding code treats only Frames above 0 as a known
  // end.
  if (stream->Frames < 0) stream->Frames = -1;
  // Two to sixteen blocks per ring: 1 becomes 2, 40 becomes 16.
  stream->BlockCount = std::max(2, std::min(blockCount, 16));
  if (stream->Rate <= 0) {
    CloseSoundStream(stream);
    return nullptr;
  }
  StreamDecoder &decoder = Decoder();
  std::lock_guard<std::mutex> hold(decoder.ListLock);
  decoder.Streams.push_back(stream);
  return stream;
}

void CloseSoundStream(const std::shared_ptr<SoundStream> &stream) {
  if (!stream) return;
  // Set first so a FillStream already running stops at its next ring check.
  stream->Closed = true;
  {
    StreamDecoder &decoder = Decoder();
    std::lock_guard<std::mutex> hold(decoder.ListLock);
    auto &list = decoder.Streams;
    list.erase(std::remove(list.begin(), list.end(), stream), list.end());
  }
  // Waits for any block being decoded before the file is cleared under it.
  std::lock_guard<std::mutex> hold(stream->DecodeLock);
  if (stream->FileOpen) {
    // Taken from the file before ov_clear and deleted after it, because the callbacks never close
    // it.
    MemoryReader *reader = static_cast<MemoryReader *>(stream->File.datasource);
    ov_clear(&stream->File);
    delete reader;
    stream->FileOpen = false;
  }
  // Swapping with an empty vector releases the memory, which clear would keep.
  std::vector<uint8_t>().swap(stream->FileBytes);
}

// Decodes the next block of a ring into block (DecodeLock held). Returns
// false when there is nothing more to decode.
static bool DecodeNextBlock(SoundStream &stream, StreamRing &ring, StreamBlock &block) {
  if (ring.DecodeEnded || !stream.FileOpen) return false;
  int64_t end = stream.Frames;
  if (ring.Looped && end > 0 && ring.NextDecodeFrame >= end) ring.NextDecodeFrame = ring.LoopStartFrame;
  // Seeks only when the file is not already where this ring continues, as after a ring starts
  // elsewhere; a failed seek ends the ring with an empty end-of-stream block.
  if (stream.FilePos != ring.NextDecodeFrame) {
    if (ov_pcm_seek(&stream.File, ring.NextDecodeFrame) != 0) {
      ring.DecodeEnded = true;
      block.Frames = 0;
      block.EndOfStream = true;
      return true;
    }
    stream.FilePos = ring.NextDecodeFrame;
  }
  int maxFrames = STREAM_BLOCK_FRAMES;
  // With a known length, reading stops at the end: if 1000 frames remain, at most 1000 are read.
  if (end > 0) maxFrames = int(std::min<int64_t>(maxFrames, end - ring.NextDecodeFrame));
  block.Samples.resize(size_t(STREAM_BLOCK_FRAMES) * stream.Channels);
  int frames = maxFrames > 0 ? ReadVorbisFrames(&stream.File, stream.Channels, block.Samples.data(), maxFrames) : 0;
  if (frames < 0) frames = 0;
  block.StartFrame = ring.NextDecodeFrame;
  block.Frames = frames;
  stream.FilePos += frames;
  ring.NextDecodeFrame += frames;
  bool atEnd = frames == 0 || (end > 0 && ring.NextDecodeFrame >= end);
  block.EndOfStream = false;
  if (atEnd) {
    // Wraps only when this block got frames and the loop start lies behind the read point, so a
    // loop that yields nothing ends instead of producing empty blocks forever.
    if (ring.Looped && frames > 0 && ring.LoopStartFrame < ring.NextDecodeFrame) {
      ring.NextDecodeFrame = ring.LoopStartFrame;
    } else {
      ring.DecodeEnded = true;
      block.EndOfStream = true;
    }
  }
  return true;
}

// Fills the free blocks of the stream's current ring. Returns true when it
// decoded anything.
static bool FillStream(SoundStream &stream) {
  bool any = false;
  // DecodeLock is held for the whole fill; RingLock only while reading or publishing ring state,
  // so the mixer never waits for a decode.
  std::lock_guard<std::mutex> decodeHold(stream.DecodeLock);
  for (;;) {
    std::shared_ptr<StreamRing> ring;
    int index;
    {
      std::lock_guard<std::mutex> hold(stream.RingLock);
      // Held in a shared_ptr so a ring replaced meanwhile stays alive until this block is written
      // into it.
      ring = stream.Ring;
      if (!ring || stream.Closed) return any;
      index = ring->WriteIndex;
      // Stops when the next block is still unread (the ring is full) or the ring has ended.
      if (ring->Blocks[index].Ready || ring->DecodeEnded) return any;
    }
    // The block is not Ready, so the mixer does not read it.
    StreamBlock &block = ring->Blocks[index];
    if (!DecodeNextBlock(stream, *ring, block)) return any;
    {
      std::lock_guard<std::mutex> hold(stream.RingLock);
      block.Ready = true;
      // With 4 blocks, the write index goes from 3 to 0.
      ring->WriteIndex = (index + 1) % int(ring->Blocks.size());
    }
    any = true;
  }
}

static void RunStreamDecoder() {
  StreamDecoder &decoder = Decoder();
  for (;;) {
    std::vector<std::shared_ptr<SoundStream>> streams;
    {
      std::lock_guard<std::mutex> hold(decoder.ListLock);
      // A copy, so fills run without ListLock and streams closed meanwhile stay alive until the
      // pass ends.
      streams = decoder.Streams;
    }
    bool any = false;
    for (auto &stream : streams) any |= FillStream(*stream);
    streams.clear();
    if (any) continue;
    // With nothing decoded, sleeps until woken or 10 ms pass.
    SDL_SemWaitTimeout(decoder.Wake, 10);
  }
}

void WakeStreamDecoder() {
  StreamDecoder &decoder = Decoder();
  // Posts only when the count is 0, so repeated wakes do not stack up posts.
  if (decoder.Wake != nullptr && SDL_SemValue(decoder.Wake) == 0) SDL_SemPost(decoder.Wake);
}

static void EnsureDecoderThread() {
  StreamDecoder &decoder = Decoder();
  std::lock_guard<std::mutex> hold(decoder.ListLock);
  if (decoder.Started) return;
  decoder.Started = true;
  // The semaphore exists before the thread runs, and Started keeps a second call from making
  // another thread.
  decoder.Wake = SDL_CreateSemaphore(0);
  std::thread(RunStreamDecoder).detach();
}

std::shared_ptr<StreamRing> StartStreamRing(const std::shared_ptr<SoundStream> &stream, int64_t fromFrame,
                                            bool looped, int64_t loopStartFrame) {
  auto ring = std::make_shared<StreamRing>();
  ring->Blocks.resize(size_t(stream->BlockCount));
  ring->NextDecodeFrame = std::max<int64_t>(0, fromFrame);
  ring->Looped = looped;
  ring->LoopStartFrame = loopStartFrame;
  // With a known length, a loop start outside 0..Frames-1 becomes 0.
  if (stream->Frames > 0 && (ring->LoopStartFrame < 0 || ring->LoopStartFrame >= stream->Frames))
    ring->LoopStartFrame = 0;
  {
    std::lock_guard<std::mutex> hold(stream->RingLock);
    // Replaces any previous ring; later fills write only into this one.
    stream->Ring = ring;
  }
  // The first fill runs on the calling thread, so the blocks are decoded before this returns.
  FillStream(*stream);
  EnsureDecoderThread();
  return ring;
}

bool AreStreamsFilled() {
  StreamDecoder &decoder = Decoder();
  std::vector<std::shared_ptr<SoundStream>> streams;
  {
    std::lock_guard<std::mutex> hold(decoder.ListLock);
    streams = decoder.Streams;
  }
  for (auto &stream : streams) {
    std::lock_guard<std::mutex> hold(stream->RingLock);
    const auto &ring = stream->Ring;
    if (!ring) continue;
    // Filled means the next block to write is still Ready, so every block is full, or decoding has
    // ended; streams without a ring are skipped.
    if (!ring->Blocks[ring->WriteIndex].Ready && !ring->DecodeEnded) return false;
  }
  return true;
}

// Sound fixtures for the tests: WAV and Ogg Vorbis writers.
#include "tools/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>

// Writes the low `bytes` bytes of value, least significant first, as RIFF fields are
// little-endian; 16 with bytes 2 gives 0x10 0x00.
static void PutLe(std::vector<uint8_t> &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Copies exactly four characters and no terminator, so tag must hold at least four.
static void PutTag(std::vector<uint8_t> &out, const char *tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

std::vector<uint8_t> MakeWavBytes(int rate, int channels, int bits, const std::vector<float> &samples) {
  int bytesPerSample = bits / 8;
  // Samples are interleaved, so their count already includes every channel: 1000 stereo 16-bit
  // samples give 2000 data bytes.
  uint32_t dataSize = uint32_t(samples.size()) * bytesPerSample;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
  // data chunk header (8) make 36, plus the data.
  PutLe(out, 36 + dataSize, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  // Byte rate, then the block align: one frame of every channel; 44100 Hz stereo 16-bit gives
  // 176400 and 4.
  PutLe(out, rate * channels * bytesPerSample, 4);
  PutLe(out, channels * bytesPerSample, 2);
  PutLe(out, bits, 2);
  PutTag(out, "data");
  PutLe(out, dataSize, 4);
  for (float sample : samples) {
    float clamped = sample < -1.0f ? -1.0f : sample > 1.0f ? 1.0f : sample;
    // 8-bit WAV is unsigned around 128, so -1 becomes 1, 0 becomes 128 and 1 becomes 255; other
    // widths go through int16_t as signed 16-bit.
    if (bits == 8) out.push_back(uint8_t(std::lround(clamped * 127.0f) + 128));
    else PutLe(out, uint16_t(int16_t(std::lround(clamped * 32767.0f))), 2);
  }
  return out;
}

static bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  size_t written = fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  // A short write is reported as false after the file is closed.
  return written == bytes.size();
}

bool WriteWavFixture(const std::string &path, int rate, int channels, int bits,
                     const std::vector<float> &samples) {
  return WriteBytes(path, MakeWavBytes(rate, channels, bits, samples));
}

static void AppendPage(std::vector<uint8_t> &out, const ogg_page &page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<uint8_t> MakeOggBytes(int rate, int channels, const std::vector<float> &samples) {
  vorbis_info info;
  vorbis_info_init(&info);
  // A nonzero result means the encoder refuses this rate and channel count; the empty result is
  // what WriteOggFixture treats as failure.
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed stream serial number.
  ogg_stream_init(&stream, 12345);
  ogg_packet header, headerComment, headerCode;
  // The three Vorbis header packets go in first and in this order; the flush below puts them on
  // their own pages before any audio page.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  std::vector<uint8_t> out;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // Whole frames only: 5 stereo samples give 2 frames and the last sample is dropped.
  long frames = long(samples.size()) / channels;
  long done = 0;
  bool ended = false;
  while (!ended) {
    // At most 1024 frames per pass: 2500 frames go in as 1024, 1024 and 452, then 0.
    long chunk = frames - done < 1024 ? frames - done : 1024;
    if (chunk > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, int(chunk));
      for (long i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[size_t(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, int(chunk));
      done += chunk;
    } else {
      // Writing 0 frames tells the encoder the input has ended, so it flushes and finally emits
      // the end-of-stream page; this may repeat until that page appears.
      vorbis_analysis_wrote(&dsp, 0);
    }
    // Each ready block is analysed and passed through bitrate management, and every packet it
    // yields is paged out.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          // The outer loop stops only once the page carrying the end-of-stream flag has been
          // appended.
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Frees the encoder state in the reverse order of its set-up.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

bool WriteOggFixture(const std::string &path, int rate, int channels, const std::vector<float> &samples) {
  std::vector<uint8_t> bytes = MakeOggBytes(rate, channels, samples);
  return !bytes.empty() && WriteBytes(path, bytes);
}

std::vector<float> MakeLevelSamples(int frames, float level) { return std::vector<float>(size_t(frames), level); }

std::vector<float> MakeToneSamples(int frames, int rate, double hz, float amplitude, int channels) {
  std::vector<float> out(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[size_t(i) * channels + c] = float(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
  return out;
}

// Sound fixtures for the tests: small WAV files written header by header,
// and Ogg Vorbis files encoded with libvorbisenc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Interleaved samples as floats -1..1; written as 8-bit (unsigned) or
// 16-bit PCM. False when the file cannot be written.
bool WriteWavFixture(const std::string &path, int rate, int channels, int bits,
                     const std::vector<float> &samples);
// The WAV file image itself (for truncation and corruption tests).
std::vector<uint8_t> MakeWavBytes(int rate, int channels, int bits, const std::vector<float> &samples);
// Encodes interleaved float samples as Ogg Vorbis (VBR quality 0.1): the
// file image (empty when the encoder refuses the format), or the file.
std::vector<uint8_t> MakeOggBytes(int rate, int channels, const std::vector<float> &samples);
bool WriteOggFixture(const std::string &path, int rate, int channels, const std::vector<float> &samples);

// Mono helpers: a constant level, and a sine tone.
std::vector<float> MakeLevelSamples(int frames, float level);
std::vector<float> MakeToneSamples(int frames, int rate, double hz, float amplitude, int channels);

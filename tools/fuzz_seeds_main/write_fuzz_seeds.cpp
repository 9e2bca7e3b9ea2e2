// write_fuzz_seeds <folder>: writes a few small, valid inputs for every
// fuzzer into <folder>/<fuzzer>/, made by the fixture writers, so that each
// fuzzer starts from files the game accepts. tools/run_fuzz.sh seeds an empty
// corpus with them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/archive_writer.h"
#include "tools/bmp_writer.h"
#include "tools/sample_data.h"
#include "tools/sound_fixtures.h"
#include "tools/stage_writer.h"

static std::string Root;

static void Seed(const char *fuzzer, const char *name, const std::vector<uint8_t> &bytes) {
  std::string folder = Root + "/" + fuzzer;
  std::filesystem::create_directories(folder);
  WriteBytesFile(folder + "/" + name, bytes);
}

static std::vector<uint8_t> Prefixed(uint8_t selector, const std::vector<uint8_t> &bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + 1);
  out.push_back(selector);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

static std::vector<uint8_t> Ints(const std::vector<int32_t> &values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
  return out;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fuzz_seeds <folder>\n");
    return 2;
  }
  Root = argv[1];

  // Archives: the plain (unscrambled) image of a small tree, stored and compressed.
  std::vector<ArchiveWriterEntry> tree = {
      {"graphic/a.bmp", EncodeBmpPicture(MakeCellSheet(16, 8, 8, 8)), true},
      {"stage/stage001.dat", BuildStageBytes(SampleStage(1)), true},
      {"x.ini", BytesOf("500\r\n0\r\n"), false},
  };
  for (int version : {0, 3}) {
    ArchiveWriterOptions options;
    options.Version = version;
    Seed("archive_fuzz", version == 0 ? "v0" : "v3", BuildPlainArchiveImage(tree, options));
  }

  // Pictures.
  Seed("image_decode_fuzz", "sheet.bmp", EncodeBmpPicture(MakeCellSheet(24, 16, 8, 8)));
  Seed("image_decode_fuzz", "plain.bmp", EncodeBmpPicture(MakePicture(5, 3, 0x123456)));

  // Settings (selector 0): a default-sized file of zeros and a short one.
  Seed("settings_files_fuzz", "config", Prefixed(0, std::vector<uint8_t>(137, 0)));
  Seed("settings_files_fuzz", "config_short", Prefixed(0, std::vector<uint8_t>(40, 1)));

  // Stage files: a small stage (0), a transparency grid (1), a capsule table (2).
  StageDescription small;
  small.Rows = {"..H.", "#.T#", "####"};
  small.ObjectCells = {{0, 1, 200}};
  small.ChipsBack = {{2, 0, 1}, {1, 3, -90000}};
  Seed("stage_files_fuzz", "stage", Prefixed(0, BuildStageBytes(small)));
  Seed("stage_files_fuzz", "transchip", Prefixed(1, Ints({3, 2, 1, 0, 1, 0, 1, 0})));
  Seed("stage_files_fuzz", "capsel", Prefixed(2, BytesOf(SampleCapselText(3))));

  // Sounds: 8- and 16-bit WAV, and a short Ogg Vorbis.
  Seed("sound_decode_fuzz", "u8.wav", MakeWavBytes(8000, 1, 8, MakeToneSamples(64, 8000, 440, 0.5f, 1)));
  Seed("sound_decode_fuzz", "s16.wav", MakeWavBytes(11025, 2, 16, MakeToneSamples(64, 11025, 440, 0.5f, 2)));
  Seed("sound_decode_fuzz", "tone.ogg", MakeOggBytes(8000, 1, MakeToneSamples(800, 8000, 440, 0.5f, 1)));
  return 0;
}

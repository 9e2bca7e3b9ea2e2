// Archive reader speed: opening an archive of 5,000 entries and looking up
// every name once, and LZ decoding throughput (bytes counted are output).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "tools/archive_writer.h"

namespace {

// Folder is the temporary directory made by mkdtemp and Path the archive inside it; both are
// removed once the timing loop ends. InsidePaths keeps every entry name in the form the lookups
// pass, one per written entry and in the same order.
struct BenchArchive {
  std::string Folder;
  std::string Path;
  std::vector<std::string> InsidePaths;   // upper-case, backslashes
};

// 5,000 small stored files, either in one folder or spread over 50 folders.
BenchArchive MakeArchive(bool flat) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array; if
  // the directory cannot be made, the run aborts because there would be nowhere to write the
  // archive.
  char folder[] = "/tmp/hvt_archive_bench_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  BenchArchive out;
  out.Folder = folder;
  out.Path = std::string(folder) + (flat ? "/flat.dat" : "/tree.dat");
  std::vector<ArchiveWriterEntry> entries;
  for (int i = 0; i < 5000; ++i) {
    char name[64];
    if (flat) {
      std::snprintf(name, sizeof(name), "enemy_%04d_frame.bmp", i);
    } else {
      // Entry i goes to folder i % 50, so each of the 50 folders holds 100 entries; i = 123 gives
      // stage23/enemy_0123_frame.bmp.
      std::snprintf(name, sizeof(name), "stage%02d/enemy_%04d_frame.bmp", i % 50, i);
    }
    ArchiveWriterEntry e;
    e.Path = name;
    // Every entry is one stored, uncompressed byte, so the timed cost comes from the archive's
    // directory and name handling rather than from reading payloads.
    e.Data = BytesOf("x");
    e.Compress = false;
    entries.push_back(e);
    std::string inside = name;
    // Only ASCII a-z are shifted to upper case by subtracting 32, and slashes become backslashes;
    // i = 123 in the folder layout becomes STAGE23\ENEMY_0123_FRAME.BMP.
    for (char &c : inside) {
      if (c == '/') c = '\\';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    out.InsidePaths.push_back(inside);
  }
  WriteArchiveFile(out.Path, entries);
  return out;
}

void OpenAndLookUpAll(benchmark::State &state, bool flat) {
  BenchArchive archive = MakeArchive(flat);
  // Each iteration opens the archive afresh, so reading its directory is timed together with the
  // 5,000 lookups and the close.
  for (auto _ : state) {
    ArchiveRecord record{};
    if (OpenArchiveFile(&record, archive.Path.c_str(), "quenbalmo") != 0) {
      state.SkipWithError("archive did not open");
      return;
    }
    int found = 0;
    for (const std::string &path : archive.InsidePaths) {
      ArchiveFileRecord file;
      // A return of 0 means the name was found, and the comparison adds 1 for each hit.
      found += FindArchiveFileRecord(path.c_str(), &record, &file) == 0;
    }
    CloseArchive(&record);
    // Any missed name marks the run as failed, but the loop still goes on to its remaining
    // iterations.
    if (found != 5000) state.SkipWithError("a name was not found");
  }
  std::remove(archive.Path.c_str());
  rmdir(archive.Folder.c_str());
}

void BM_OpenAndLookUp5000Flat(benchmark::State &state) {
  OpenAndLookUpAll(state, true);
}
void BM_OpenAndLookUp5000InFolders(benchmark::State &state) {
  OpenAndLookUpAll(state, false);
}

// Text-like data (a tile map and script lines) with some noise.
std::vector<uint8_t> SampleData(size_t size) {
  std::vector<uint8_t> out;
  uint32_t seed = 12345;
  // Fixed seeds and a fixed linear congruential step give the same bytes on every run, so the
  // ratio counter can be compared between runs. When the top four bits are below 3 (3 chances in
  // 16), 16 noise bytes are emitted; otherwise a text line with a chip number from 0 to 96 and a
  // row from 0 to 14.
  while (out.size() < size) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 28) < 3) {
      // With i below 16, each noise byte is the low byte of the seed shifted right by 0 to 15
      // bits.
      for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(seed >> (i % 24)));
    } else {
      std::string line = "chip " + std::to_string((seed >> 16) % 97) + " row " + std::to_string((seed >> 8) % 15) + "\n";
      out.insert(out.end(), line.begin(), line.end());
    }
  }
  // The last line or noise run can overshoot the requested size, so the output is cut back to
  // exactly size bytes.
  out.resize(size);
  return out;
}

void BM_DecodeLz(benchmark::State &state) {
  // 8 << 20 is 8 MiB of input.
  std::vector<uint8_t> data = SampleData(8 << 20);
  std::vector<uint8_t> packed = CompressArchiveLz(data.data(), data.size());
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    int64_t n = DecodeArchiveLz(packed.data(), packed.size(), out.data(), out.size());
    benchmark::DoNotOptimize(n);
    // DoNotOptimize and ClobberMemory keep the compiler from removing a decode whose output is
    // never read inside the loop.
    benchmark::ClobberMemory();
  }
  // The comparison runs once, after the loop, on whatever the last iteration wrote into out.
  if (out != data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
  // The ratio is packed size over original size, so a value under 1 means the data shrank.
  state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(data.size());
}

}  // namespace

BENCHMARK(BM_OpenAndLookUp5000Flat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndLookUp5000InFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLz)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

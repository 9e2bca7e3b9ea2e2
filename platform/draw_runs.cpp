// The see-through runs of a picture: for each row, the stretches a
// see-through draw has to blend, with the long black gaps between them left
// out and the stretches without a black pixel marked, so that a draw skips
// the gaps without reading them and copies opaque stretches without testing
// each pixel.
#include "platform/draw_internal.h"

static bool IsSeeThrough(uint32_t c) { return (c & 0xFFFFFFu) == 0; }

// Appends the runs of one row of w pixels.
static void AddRowRuns(const uint32_t *row, int w, std::vector<PixelRun> *runs) {
  int x = 0;
  while (x < w && IsSeeThrough(row[x])) ++x;
  while (x < w) {
    int start = x;
    bool opaque = true;
    for (;;) {
      while (x < w && !IsSeeThrough(row[x])) ++x;
      int end = x;
      while (x < w && IsSeeThrough(row[x])) ++x;
      // A short gap before more pixels stays inside the run.
      if (x < w && x - end < SEE_THROUGH_GAP) {
        opaque = false;
        continue;
      }
      runs->push_back({(uint16_t)start, (uint16_t)end, opaque});
      break;
    }
  }
}

bool HasPixelRuns(Picture *pic) {
  if (pic->RunsBarred) return false;
  if (!pic->RunRows.empty()) return true;
  pic->RunRows.reserve((size_t)pic->Height + 1);
  pic->RunRows.push_back(0);
  for (int y = 0; y < pic->Height; ++y) {
    AddRowRuns(pic->Pixels.data() + (size_t)y * pic->Width, pic->Width, &pic->Runs);
    pic->RunRows.push_back((uint32_t)pic->Runs.size());
  }
  return true;
}

void DropPixelRuns(Picture *pic) {
  std::vector<uint32_t>().swap(pic->RunRows);
  std::vector<PixelRun>().swap(pic->Runs);
}

void BarPixelRuns(Picture *pic) {
  if (!pic->RunsBarred) DropPixelRuns(pic);
  pic->RunsBarred = true;
}

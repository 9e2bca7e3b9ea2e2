// Stage, chip-transparency and capsule fixture files for the tests.
#include "tools/stage_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

// Maps a legend character to its attribute value; '.' and any unknown character give 0.
int StageAttributeOf(char c) {
  switch (c) {
    case '#': return 1;
    case 'S': return 16;
    case 'X': return 2;
    case 'H': return 3;
    case 'T': return 4;
    case 'B': return 5;
    case 'd': return 6;
    case 'D': return 7;
    case '8': return 8;
    case 'W': return 9;
    case '~': return 23;
    case 'I': return 20;
    case '^': return 21;
    case 'P': return 22;
    case '|': return -1;
    case '+': return 100;
    case '=': return 101;
    case 'E': return 1009;
    case 'e': return 1023;
    default: return 0;
  }
}

// Little-endian two's complement, so -1 is written as FF FF FF FF.
static void PutInt(std::vector<uint8_t> &out, int32_t v) {
  uint32_t u = (uint32_t)v;
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)(u >> (8 * i)));
}

// Cells outside width × height are skipped; a later cell at the same place overwrites an earlier
// one.
static void Apply(std::vector<int32_t> &layer, int width, int height, const std::vector<StageCell> &cells) {
  for (const StageCell &c : cells)
    if (c.Row >= 0 && c.Row < height && c.Column >= 0 && c.Column < width)
      layer[(size_t)c.Row * width + c.Column] = c.Value;
}

std::vector<uint8_t> BuildStageBytes(const StageDescription &stage) {
  int width = stage.Width;
  int height = stage.Height;
  // With no width given it is the longest row: rows "###" and "#" give 3, and the short row's
  // missing cells stay 0.
  if (width == 0)
    for (const std::string &row : stage.Rows) width = (int)row.size() > width ? (int)row.size() : width;
  if (height == 0) height = (int)stage.Rows.size();
  // A negative width or height counts as 0 cells, though the header still stores the value as
  // given.
  size_t cells = (size_t)(width > 0 ? width : 0) * (size_t)(height > 0 ? height : 0);

  std::vector<int32_t> attributes(cells, 0);
  // Characters beyond the width or rows beyond the height are ignored.
  for (int r = 0; r < height && r < (int)stage.Rows.size(); r++)
    for (int c = 0; c < width && c < (int)stage.Rows[r].size(); c++)
      attributes[(size_t)r * width + c] = StageAttributeOf(stage.Rows[r][c]);
  // Attribute cells are applied after the characters, so they override them.
  Apply(attributes, width, height, stage.Attributes);

  // The order of the seven layers that follow the attribute layer in the file.
  const std::vector<StageCell> *others[7] = {&stage.ChipsBack, &stage.ChipsFront, &stage.ObjectCells,
                                             &stage.ChipsOverlay, &stage.Events0, &stage.Events1, &stage.Events2};
  std::vector<uint8_t> out;
  // 40 header bytes plus eight layers of 4 bytes per cell: a 3 × 2 stage is 40 + 6 × 32 = 232
  // bytes.
  out.reserve(40 + cells * 32);
  for (int32_t v : {width, height, stage.ViewX, stage.ViewY, stage.LandingRow, stage.ChipSheet, 0, 0, 0, 0})
    PutInt(out, v);
  for (int32_t v : attributes) PutInt(out, v);
  for (const std::vector<StageCell> *list : others) {
    std::vector<int32_t> layer(cells, 0);
    Apply(layer, width, height, *list);
    for (int32_t v : layer) PutInt(out, v);
  }
  return out;
}

int WriteRawStageFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) {
    std::error_code ignored;
    // Errors are ignored here; a missing folder shows up as fopen failing.
    std::filesystem::create_directories(p.parent_path(), ignored);
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return -1;
  // Empty bytes make an empty file and count as success.
  size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return written == bytes.size() ? 0 : -1;
}

int WriteIntsFile(const std::string &path, const std::vector<int32_t> &values) {
  std::vector<uint8_t> out;
  for (int32_t v : values) PutInt(out, v);
  return WriteRawStageFile(path, out);
}

int WriteStageFile(const std::string &path, const StageDescription &stage) {
  return WriteRawStageFile(path, BuildStageBytes(stage));
}

// format must take exactly one int; the result is cut at 127 characters. Stage 7 gives
// "data/stage/stage007.dat".
static std::string Numbered(const char *format, int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

std::string StageFilePath(int stageNumber) { return Numbered("data/stage/stage%03d.dat", stageNumber); }
std::string TransparencyFilePath(int sheetNumber) {
  return Numbered("data/graphic/mapchip/transchip%03d.dat", sheetNumber);
}
std::string CapselFilePath(int stageNumber) { return Numbered("data/stage/capsel%03d.ini", stageNumber); }

// The file holds the given column and row counts, then one int per grid character ('1' becomes 1,
// anything else 0), whether or not the grid matches the counts.
int WriteTransparencyFile(const std::string &path, int columns, int rows, const std::vector<std::string> &grid) {
  std::vector<int32_t> values = {columns, rows};
  for (const std::string &row : grid)
    for (char c : row) values.push_back(c == '1' ? 1 : 0);
  return WriteIntsFile(path, values);
}

// The text is written byte for byte, with no terminator or newline added.
int WriteCapselFile(const std::string &path, const std::string &text) {
  return WriteRawStageFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

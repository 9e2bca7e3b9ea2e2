// The sample data tree: the placeholder pictures, tones, music and stages
// made for the rows of the asset table (tools/sample_assets.cpp), and the
// writer of the loose tree or its archives.
#include "tools/sample_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "tools/archive_writer.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"

// ---- placeholder pictures ---------------------------------------------------------

// 3 x 5 glyphs, rows top to bottom, '1' lit.
struct Glyph {
  char Letter;
  const char *Rows;
};
static const Glyph Glyphs[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001010010"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'a', "010101111101101"}, {'b', "110101110101110"},
    {'c', "011100100100011"}, {'d', "110101101101110"}, {'e', "111100110100111"}, {'f', "111100110100100"},
    {'g', "011100101101011"}, {'h', "101101111101101"}, {'i', "111010010010111"}, {'j', "001001001101010"},
    {'k', "101101110101101"}, {'l', "100100100100111"}, {'m', "101111111101101"}, {'n', "110101101101101"},
    {'o', "010101101101010"}, {'p', "110101110100100"}, {'q', "010101101110011"}, {'r', "110101110101101"},
    {'s', "011100010001110"}, {'t', "111010010010010"}, {'u', "101101101101111"}, {'v', "101101101101010"},
    {'w', "101101111111101"}, {'x', "101101010101101"}, {'y', "101101010010010"}, {'z', "111001010100111"},
    {'_', "000000000000111"}, {'.', "000000000000010"}, {'-', "000000111000000"},
};

static const char *GlyphRows(char c) {
  if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  for (const Glyph &g : Glyphs)
    if (g.Letter == c) return g.Rows;
  return "000000000000000";
}

static void WriteName(BmpPicture &picture, const std::string &name, int x, int y, uint32_t colour) {
  int scale = picture.Width >= (int)name.size() * 8 + 8 ? 2 : 1;
  for (char c : name) {
    const char *rows = GlyphRows(c);
    for (int r = 0; r < 5; r++)
      for (int k = 0; k < 3; k++)
        if (rows[r * 3 + k] == '1') FillPictureRect(picture, x + k * scale, y + r * scale, scale, scale, colour);
    x += 4 * scale;
  }
}

uint32_t SamplePictureColour(const std::string &path) {
  uint32_t h = 2166136261u;
  for (char c : path) h = (h ^ (uint8_t)c) * 16777619u;
  uint32_t r = 0x40 + (h & 0xFF) % 0xA0, g = 0x40 + ((h >> 8) & 0xFF) % 0xA0, b = 0x40 + ((h >> 16) & 0xFF) % 0xA0;
  return r << 16 | g << 8 | b;
}

static std::string FileNameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each cell keeps its own colour and the white marker column on its left;
// its three other corners are black, so that the transparent colour shows.
static void CutSheetCorners(BmpPicture &p, int cw, int ch) {
  int corner = (cw < ch ? cw : ch) / 4;
  if (corner <= 0) return;
  for (int y = 0; y + ch <= p.Height; y += ch)
    for (int x = 0; x + cw <= p.Width; x += cw) {
      FillPictureRect(p, x + cw - corner, y, corner, corner, 0);
      FillPictureRect(p, x + cw - corner, y + ch - corner, corner, corner, 0);
      FillPictureRect(p, x + 1, y + ch - corner, corner, corner, 0);
    }
}

BmpPicture MakeSamplePicture(const SampleAsset &row, const std::string &path) {
  BmpPicture p;
  if (row.Kind == SampleSheet && row.CellWidth > 0 && row.CellHeight > 0) {
    p = MakeCellSheet(row.Width, row.Height, row.CellWidth, row.CellHeight);
    CutSheetCorners(p, row.CellWidth, row.CellHeight);
  } else {
    uint32_t colour = SamplePictureColour(path);
    p = MakePicture(row.Width, row.Height, colour);
    uint32_t line = (colour >> 1) & 0x7F7F7F;
    for (int x = 0; x < p.Width; x += 32) FillPictureRect(p, x, 0, 1, p.Height, line);
    for (int y = 0; y < p.Height; y += 32) FillPictureRect(p, 0, y, p.Width, 1, line);
  }
  WriteName(p, FileNameOf(path), 3, 3, 0xFFFFFF);
  return p;
}

// ---- tones and music ----------------------------------------------------------------

static const int ToneRate = 22050;

static std::vector<uint8_t> MakeTone(int id, double seconds, bool falling) {
  int frames = (int)(ToneRate * seconds);
  double hz = 220.0 * std::pow(2.0, (id % 36) / 12.0);
  std::vector<float> samples(frames);
  double phase = 0;
  for (int i = 0; i < frames; i++) {
    double f = falling ? hz * (1.0 - 0.5 * i / frames) : hz;
    phase += 2.0 * M_PI * f / ToneRate;
    float envelope = (float)(1.0 - (double)i / frames);
    samples[i] = 0.4f * envelope * (float)std::sin(phase);
  }
  return MakeWavBytes(ToneRate, 1, 16, samples);
}

static std::vector<uint8_t> MakeMusic(int id) {
  int frames = ToneRate * 3;
  double root = 110.0 * std::pow(2.0, (id % 12) / 12.0);
  std::vector<float> samples(frames);
  for (int i = 0; i < frames; i++) {
    double t = (double)i / ToneRate;
    int step = (int)(t * 4) % 4;
    double hz = root * (step == 1 ? 1.25 : step == 2 ? 1.5 : step == 3 ? 2.0 : 1.0);
    samples[i] = 0.3f * (float)std::sin(2.0 * M_PI * hz * t);
  }
  return MakeOggBytes(ToneRate, 1, samples);
}

// ---- stages ---------------------------------------------------------------------------

// Stage n has sheet n (from 1 to 16, then again from 1): the opening stage
// the fire sheet, whose extras hold the ice crystals of the warp boss's
// pinch, and stage 2 the snow sheet of the rematch.
int SampleStageSheet(int stageNumber) { return 1 + ((stageNumber - 1) % 16 + 16) % 16; }

enum : int { StageWidth = 100, StageHeight = 16, FloorRow = 12 };
enum : int { ChipFloor = 1, ChipPlatform = 2, ChipLadder = 3, ChipSpikes = 4, ChipWater = -90000 };

static void Fill(StageDescription &s, int row, int first, int last, char c) {
  for (int column = first; column <= last; column++) s.Rows[row][column] = c;
}

StageDescription SampleStage(int stageNumber) {
  StageDescription s;
  for (int r = 0; r < StageHeight; r++) s.Rows.push_back(std::string(StageWidth, r >= FloorRow ? '#' : '.'));
  Fill(s, 8, 12, 16, '#');                      // a platform to jump on
  for (int r = 5; r < FloorRow; r++) s.Rows[r][24] = 'H';  // a ladder up to a ledge
  s.Rows[4][24] = 'T';
  Fill(s, 4, 20, 23, '#');
  Fill(s, 4, 25, 28, '#');
  for (int r = FloorRow; r < StageHeight; r++) Fill(s, r, 33, 35, '.');  // a pit, deadly at its bottom
  Fill(s, StageHeight - 1, 33, 35, 'X');
  Fill(s, 11, 41, 42, 'X');                     // spikes
  for (int r = FloorRow; r < 14; r++) Fill(s, r, 48, 57, '.');  // a pool two cells deep
  Fill(s, 12, 48, 57, '~');
  Fill(s, 13, 48, 57, 'W');
  Fill(s, 6, 62, 66, '#');                      // a platform in the boss room
  s.Rows[8][59] = 'd';                          // the door to the boss room
  Fill(s, 9, 59, 59, 'D');
  Fill(s, 10, 59, 59, 'D');
  Fill(s, 11, 59, 59, 'D');
  s.Rows[0][0] = '+';                           // camera stops at both ends
  s.Rows[0][StageWidth - 1] = '+';
  for (int r = 1; r < FloorRow; r++) s.Rows[r][StageWidth - 1] = '#';  // and a wall at the map's end
  s.Rows[0][59] = '+';                          // and on both sides of the door, so that
  s.Rows[0][60] = '+';                          // the view stops with the door at its edge
  s.ViewX = 0;
  s.ViewY = 32;
  // Every screen names its background as a stage does: none on any of the
  // three layers (code -1 in each event layer at the screen's top-left cell),
  // so that no layer left on by an earlier scene carries into the stage.
  for (int c = 0; c < StageWidth; c += 20) {
    s.Events0.push_back({0, c, -1});
    s.Events1.push_back({0, c, -1});
    s.Events2.push_back({0, c, -1});
  }
  s.ChipSheet = SampleStageSheet(stageNumber);
  for (int r = 0; r < StageHeight; r++)
    for (int c = 0; c < StageWidth; c++) {
      char a = s.Rows[r][c];
      int chip = a == '#' ? (r >= FloorRow ? ChipFloor : ChipPlatform)
                 : a == 'H' || a == 'T' ? ChipLadder
                 : a == 'X' ? ChipSpikes
                 : a == 'W' || a == '~' ? ChipWater
                 : 0;
      if (chip != 0) s.ChipsBack.push_back({r, c, chip});
    }
  // Three enemies on the way (the cast changes from stage to stage), items
  // to pick up, and a boss beyond the door: the warp boss's two meetings in
  // stages 1 and 2 (its 96-pixel cell set so that it stands on the floor:
  // three rows up, and for the rematch, which keeps its ground 33 pixels
  // below its cell, four), the bomb boss in stage 3 (a 96-pixel cell, three
  // rows up), a mid-boss standing in for the others.
  //
  // Every picture that the stage's objects, their shots, their spawns and
  // their effects draw is one the stage loads, as in the game's own stages.
  // The bomb setter's rolling bombs draw the bomb boss's shot sheet, which
  // only that boss's asset set loads: the bomb setter is cast only in stage
  // 3, as its third enemy. An object that draws what another object's group
  // loads brings that object along (the companions below).
  static const int cast[] = {200, 220, 260, 280, 290, 300, 330, 360, 370, 380, 410, 460, 540, 480, 490, 500};
  const int castCount = (int)(sizeof cast / sizeof cast[0]);
  int first = (stageNumber % castCount + castCount) % castCount;
  int boss = stageNumber == 1 ? 10200 : stageNumber == 2 ? 10210 : stageNumber == 3 ? 10300 : 1000;
  int bossRow = boss == 10200 || boss == 10300 ? FloorRow - 3 : boss == 10210 ? FloorRow - 4 : 11;
  int objects[4] = {cast[first], cast[(first + 1) % castCount], cast[(first + 2) % castCount], boss};
  if (stageNumber == 3) objects[2] = 470;
  // An object's cell is the top-left of its picture: the charger, 64 pixels
  // tall, stands on the floor from the row above it (from the floor's row it
  // would meet the floor as a wall in its way, which kills it at once).
  auto rowOf = [](int type) { return type == 370 ? 10 : 11; };
  s.ObjectCells.push_back({rowOf(objects[0]), 29, objects[0]});
  s.ObjectCells.push_back({rowOf(objects[1]), 38, objects[1]});
  s.ObjectCells.push_back({rowOf(objects[2]), 45, objects[2]});
  // The charger's leaping bomb wears the ice carrier's bomb sheet, and the
  // water it charges shows the electrified chips, both loaded with the ice
  // carrier, which flies over the pool; the mid-boss's bombs are the
  // thrower's, which stands on the ledge.
  struct Companion {
    int Type, Brings, Row, Column;
  };
  static const Companion companions[] = {{370, 510, 6, 52}, {1000, 280, 3, 26}};
  for (const Companion &c : companions) {
    bool present = false, brought = false;
    for (int type : objects) {
      present = present || type == c.Type;
      brought = brought || type == c.Brings;
    }
    if (present && !brought) s.ObjectCells.push_back({c.Row, c.Column, c.Brings});
  }
  s.ObjectCells.push_back({7, 14, 100});  // a life capsule on the first platform
  s.ObjectCells.push_back({11, 30, 120});  // a weapon capsule
  s.ObjectCells.push_back({5, 64, 140});   // an extra life on the boss room's platform
  s.ObjectCells.push_back({11, 61, 140});  // and one on its floor, where a player walking in stops
  s.ObjectCells.push_back({bossRow, 74, boss});
  return s;
}

std::string SampleCapselText(int stageNumber) {
  char text[256];
  std::snprintf(text, sizeof text,
                "[capsel0]\r\nshift_x = 0\r\nshift_y = 0\r\ncell_x = %d\r\ncell_y = 11\r\nkind = %d\r\n",
                4 + stageNumber % 8, stageNumber % 3);
  return text;
}

enum : int { SheetColumns = 20, SheetRows = 16 };

// Every chip of a sample sheet is drawn with transparency except the floor row.
static std::vector<uint8_t> TransparencyBytes() {
  std::vector<int32_t> values = {SheetColumns, SheetRows};
  for (int r = 0; r < SheetRows; r++)
    for (int c = 0; c < SheetColumns; c++) values.push_back(r == 0 ? 0 : 1);
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; i++) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
  return out;
}

// ---- the whole tree --------------------------------------------------------------------

static std::string Numbered(const char *format, int n) {
  char path[256];
  std::snprintf(path, sizeof path, format, n);
  return path;
}

static void AddRowFiles(std::vector<SampleFile> &files, const SampleAsset &row, int rowIndex) {
  bool numbered = row.Last >= row.First;
  for (int n = numbered ? row.First : 0; n <= (numbered ? row.Last : 0); n++) {
    std::string path = numbered ? Numbered(row.Path, n) : row.Path;
    int id = rowIndex + n;
    switch (row.Kind) {
      case SamplePicture:
      case SampleSheet: files.push_back({path, EncodeBmpPicture(MakeSamplePicture(row, path))}); break;
      case SampleSound: files.push_back({path, MakeTone(id, 0.12, false)}); break;
      case SampleVoice: files.push_back({path, MakeTone(id, 0.3, true)}); break;
      case SampleMusic: {
        files.push_back({path, MakeMusic(id)});
        std::string ini = path.substr(0, path.size() - 4) + ".ini";
        files.push_back({ini, BytesOf("500\r\n3000\r\n")});  // loop start (ms), and a second line
        break;
      }
      case SampleText: files.push_back({path, BytesOf(row.Text != nullptr ? row.Text : "")}); break;
      default: break;
    }
  }
}

std::vector<SampleFile> BuildSampleFiles() {
  std::vector<SampleFile> files;
  int count = 0;
  const SampleAsset *rows = SampleAssets(&count);
  for (int i = 0; i < count; i++) AddRowFiles(files, rows[i], i);
  for (int sheet = 1; sheet <= 16; sheet++)
    files.push_back({Numbered("data/graphic/mapchip/transchip%03d.dat", sheet), TransparencyBytes()});
  for (int stage = SampleFirstStage; stage <= SampleLastStage; stage++) {
    files.push_back({StageFilePath(stage), BuildStageBytes(SampleStage(stage))});
    files.push_back({CapselFilePath(stage), BytesOf(SampleCapselText(stage))});
  }
  return files;
}

// ---- writing ------------------------------------------------------------------------------

static bool WriteOneFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteBytesFile(path, bytes);
}

// The files of the tree as they go to disk: loose, or one archive image per
// top folder of "data/" ("data/<top>/<rest>" is "<rest>" in "data/<top>.dat").
static std::vector<SampleFile> BuildTreeFiles(bool archives) {
  std::vector<SampleFile> files = BuildSampleFiles();
  if (!archives) return files;
  std::map<std::string, std::vector<ArchiveWriterEntry>> byTop;
  for (SampleFile &file : files) {
    std::string inside = file.Path.substr(5);
    size_t slash = inside.find('/');
    std::string top = inside.substr(0, slash);
    ArchiveWriterEntry entry;
    entry.Path = inside.substr(slash + 1);
    entry.Data = std::move(file.Bytes);
    entry.Compress = entry.Path.size() < 4 || entry.Path.compare(entry.Path.size() - 4, 4, ".ogg") != 0;
    byTop[top].push_back(std::move(entry));
  }
  std::vector<SampleFile> archivesOut;
  for (const auto &[top, entries] : byTop)
    archivesOut.push_back({"data/" + top + ".dat", BuildArchiveImage(entries, ArchiveWriterOptions())});
  return archivesOut;
}

// The tree is the same every time: a process builds each form once and
// later calls only write it out again.
static const std::vector<SampleFile> &TreeFiles(bool archives) {
  static std::vector<SampleFile> cached[2];
  static bool built[2] = {false, false};
  int form = archives ? 1 : 0;
  if (!built[form]) {
    cached[form] = BuildTreeFiles(archives);
    built[form] = true;
  }
  return cached[form];
}

int WriteSampleTree(const std::string &folder, bool archives, std::string *message) {
  std::string base = folder.empty() ? std::string(".") : folder;
  for (const SampleFile &file : TreeFiles(archives)) {
    if (!WriteOneFile(base + "/" + file.Path, file.Bytes)) {
      if (message != nullptr) *message = "cannot write " + base + "/" + file.Path;
      return -1;
    }
  }
  return 0;
}

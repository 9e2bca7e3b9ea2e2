// One whole play-screen frame into the back buffer: the stage frame, the
// back background pass, the game screen and the ambience step, with a
// 1280-pixel opaque far picture, see-through middle and front pictures, full
// back and front chip layers with an animated family, the player, the gauges
// and busy object tables spread over three screens' width (about a third
// of each table on the screen). Reports frames per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/game_screen.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "tools/stage_writer.h"

namespace {

uint32_t Seed = 12345;
int Next(int n) {
  Seed = Seed * 1664525u + 1013904223u;
  return (int)((Seed >> 16) % (uint32_t)n);
}

// A picture with a see-through checker of 16-pixel squares in its lower half.
BmpPicture SeeThroughPicture(uint32_t colour) {
  BmpPicture p = MakePicture(640, 480, colour);
  for (int y = 240; y < 480; y += 16)
    for (int x = (y / 16) % 2 * 16; x < 640; x += 32) FillPictureRect(p, x, y, 16, 16, 0);
  FillPictureRect(p, 0, 0, 640, 200, 0);
  return p;
}

void WriteBenchPictures() {
  const std::string g = "data/graphic/";
  BmpPicture far = MakePicture(1280, 480);
  for (int x = 0; x < 1280; x += 8) FillPictureRect(far, x, 0, 8, 480, CellColour(x / 8 % 64, x / 512 + 1));
  WriteBmpFile(g + "bg/bg005.bmp", far);
  WriteBmpFile(g + "bg/bg007.bmp", SeeThroughPicture(0x406080));
  WriteBmpFile(g + "bg/bg008.bmp", SeeThroughPicture(0x806040));
  // Chips of odd columns have see-through holes, and the transparency file
  // says so; the others are opaque.
  BmpPicture chips = MakeCellSheet(320, 320, 32, 32);
  std::vector<std::string> grid(10, std::string(10, '0'));
  for (int r = 0; r < 10; r++)
    for (int c = 1; c < 10; c += 2) {
      FillPictureRect(chips, c * 32 + 8, r * 32 + 8, 16, 16, 0);
      grid[r][c] = '1';
    }
  WriteBmpFile(g + "mapchip/mapchip001.bmp", chips);
  WriteTransparencyFile(TransparencyFilePath(1), 10, 10, grid);
  WriteBmpFile(g + "mapchip/belt_chip.bmp", MakeCellSheet(256, 192, 32, 32));
  for (int i = 0; i < 10; i++) {
    char name[64];
    std::snprintf(name, sizeof name, "player/player%02d.bmp", i);
    WriteBmpFile(g + name, MakeCellSheet(288, 672, 96, 96));
  }
  WriteBmpFile(g + "system/gauge.bmp", MakeCellSheet(360, 360, 60, 180));
  WriteBmpFile(g + "system/bossgauge.bmp", MakeCellSheet(76, 144, 44, 144));
  WriteBmpFile(g + "effect/smash.bmp", MakeCellSheet(960, 288, 96, 96));
  WriteBmpFile(g + "test/sheet.bmp", MakeCellSheet(1024, 1024, 32, 32));
}

StageDescription BenchStage() {
  StageDescription s = FlatStage(80);
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 80; c++) {
      s.ChipsBack.push_back({r, c, (r % 10) * 10000 + c % 10});
      s.ChipsFront.push_back({r, c, ((r + 3) % 10) * 10000 + (c + 5) % 10});
    }
  for (int c = 0; c < 80; c += 3) s.ChipsBack.push_back({8, c, -270000 - c % 4});  // belt chips
  s.Events0.push_back({0, 0, -5});
  s.Events1.push_back({0, 0, -7});
  s.Events2.push_back({0, 0, -8});
  return s;
}

int Sheet = -1;

// World positions spread over SpreadScreens screen widths starting one
// screen left of the view.
int SpreadScreens = 3;
int SpreadX(int w) { return Next(640 * SpreadScreens + w) - 640 - w - (int)Camera.X; }
int SpreadY(int h) { return Next(480 + h) - h - Camera.Y; }

void FillEnemies(int count) {
  for (int i = 0; i < count; i++) {
    EnemySlot &e = EnemyTable[i];
    e = EnemySlot{};
    e.FreeFlag = 0;
    e.HitPoints = 10;
    e.Width = e.Height = 96;
    e.X = SpreadX(96);
    e.Y = SpreadY(96);
    e.FrameGraphic = &Sheet;
    e.Frame = i % 3;
    e.Pose = i % 4;
    e.DrawMode = i % 3;
    e.StretchWidth = e.StretchHeight = 64;
    e.BlendMode = 1;
    e.BlendParam = 0.7f;
    e.Facing = i % 2;
    e.DrawLayer = 13 + i % 4;
    e.State = 1;
    e.UpdateGroup = 99;
  }
}

void FillShot(ShotSlot &s, int i) {
  s = ShotSlot{};
  s.FreeFlag = 0;
  s.Phase = 1;
  s.Width = s.Height = i % 2 ? 64 : 32;
  s.X = SpreadX(s.Width);
  s.Y = SpreadY(s.Height);
  s.SpriteTable = &Sheet;
  s.Frame = i % 4;
  s.Row = i % 5;
  s.Direction = i % 2;
  s.DrawKind = i % 3 == 0 ? 1 : 0;
  s.BlendMode = 2;
  s.Alpha = 0.8f;
  s.DrawLayer = 14 + i % 4;
  s.NoGravity = 1;
}

void FillEffects(int count) {
  for (int i = 0; i < count; i++) {
    EffectSlot &e = EffectTable[i];
    e = EffectSlot{};
    e.FreeFlag = 0;
    e.Phase = 1;
    e.Graphic = &Sheet;
    e.Width = e.Height = 32 + (i % 3) * 16;
    e.X = SpreadX(e.Width);
    e.Y = SpreadY(e.Height);
    e.Frame = i % 4;
    e.Row = i % 6;
    e.CellWidth = e.CellHeight = 32;
    e.DrawKind = 1 + i % 4;
    e.Angle = 0.3f * (i % 7);
    e.Alpha = 0.75f;
    e.BlendMode = i % 10 == 0 ? 9999 : 1 + i % 2;
    e.DrawLayer = 14 + i % 4;
    e.NoMove = 1;
  }
}

void FillHazards(int count) {
  for (int i = 0; i < count; i++) {
    HazardSlot &h = HazardTable[i];
    h = HazardSlot{};
    h.FreeFlag = 0;
    h.Phase = 1;
    h.Width = h.Height = 32;
    h.X = SpreadX(32);
    h.Y = SpreadY(32);
    h.Graphic = &Sheet;
    h.DrawLayer = 15 + i % 2;
  }
}

void FillItems(int count) {
  for (int i = 0; i < count; i++) {
    ItemSlot &it = ItemTable[i];
    it = ItemSlot{};
    it.FreeFlag = 0;
    it.Lifetime = 5;
    it.Active = 1;
    it.State = 1;
    it.Width = it.Height = 32;
    it.X = SpreadX(32);
    it.Y = SpreadY(32) - 2000;  // out of reach of the player
    it.Picture = &Sheet;
  }
}

void StartBenchStage() {
  SetTraceFixtureWriter(WriteBenchPictures);
  StartTraceStage(BenchStage(), 1);
  SetTraceFixtureWriter(nullptr);
  Sheet = -1;
  LoadGraphic("data/graphic/test/sheet.bmp", &Sheet);
  LoadBackgroundsForCell(0, 1);
  SyncAllNeighbourPictures();
  PlacePlayer(300, StandingY, MoveModeGround);
  PlayerRecord.WeaponIndex = 1;
  WeaponTable[1].Energy = 20;
  for (EnemySlot &e : EnemyTable) e.FreeFlag = 1;
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  for (HazardSlot &h : HazardTable) h.FreeFlag = 1;
  for (ItemSlot &i : ItemTable) i.FreeFlag = 1;
  Seed = 12345;
}

// The hand-made effects have no behaviour of their own and end at their
// update: when effectCount is above 0 they are put back, untimed, between
// the frame's logic and its drawing.
int EffectCount = 0;

// One play-screen frame as the stage-play scene runs it.
void RunPlayScreenFrame(benchmark::State &state) {
  RunStageFrame(0, 0);
  if (EffectCount > 0) {
    state.PauseTiming();
    FillEffects(EffectCount);
    state.ResumeTiming();
  }
  BeginFrame();
  DrawBackground(0, 0, 0);
  DrawGameScreen(0, 0);
  UpdateStageAmbience();
}

bool Visible(int x, int y, int w, int h) {
  int sx = x + (int)Camera.X, sy = y + Camera.Y;
  return sx + w > 0 && sx < 640 && sy + h > 0 && sy < 480;
}

void ReportCounts(benchmark::State &state) {
  int enemies = 0, shots = 0, effects = 0, seen = 0;
  for (const EnemySlot &e : EnemyTable) {
    enemies += e.FreeFlag == 0;
    seen += e.FreeFlag == 0 && Visible(e.X, e.Y, e.Width, e.Height);
  }
  for (const ShotSlot &s : EnemyShotTable) {
    shots += s.FreeFlag == 0;
    seen += s.FreeFlag == 0 && Visible(s.X, s.Y, s.Width, s.Height);
  }
  for (const ShotSlot &s : PlayerShotTable) shots += s.FreeFlag == 0;
  for (const EffectSlot &e : EffectTable) {
    effects += e.FreeFlag == 0;
    seen += e.FreeFlag == 0 && Visible(e.X, e.Y, e.Width, e.Height);
  }
  state.counters["on_screen"] = seen;
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  state.counters["enemies"] = enemies;
  state.counters["shots"] = shots;
  state.counters["effects"] = effects;
}

// The scenery alone: pictures, chips, player and gauges.
void BM_PlayScreenScenery(benchmark::State &state) {
  StartBenchStage();
  for (auto _ : state) {
    RunPlayScreenFrame(state);
    benchmark::DoNotOptimize(BackBufferPixel(320, 240));
  }
  ReportCounts(state);
  StopTraceStage();
}
BENCHMARK(BM_PlayScreenScenery)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The arguments: the width in screens over which the records are spread.
void BM_PlayScreenWholeFrame(benchmark::State &state) {
  SpreadScreens = (int)state.range(0);
  StartBenchStage();
  FillEnemies(200);
  for (int i = 0; i < 300; i++) FillShot(EnemyShotTable[i], i);
  EffectCount = 500;
  for (auto _ : state) {
    RunPlayScreenFrame(state);
    benchmark::DoNotOptimize(BackBufferPixel(320, 240));
  }
  ReportCounts(state);
  EffectCount = 0;
  StopTraceStage();
}
BENCHMARK(BM_PlayScreenWholeFrame)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlayScreenFullTables(benchmark::State &state) {
  SpreadScreens = (int)state.range(0);
  StartBenchStage();
  FillEnemies(200);
  for (int i = 0; i < EnemyShotTableSize; i++) FillShot(EnemyShotTable[i], i);
  for (int i = 0; i < PlayerShotTableSize; i++) FillShot(PlayerShotTable[i], i);
  FillHazards(HazardTableSize);
  FillItems(ItemTableSize);
  EffectCount = EffectTableSize;
  for (auto _ : state) {
    RunPlayScreenFrame(state);
    // Hand-made player shots of no weapon's kind end at their first update: keep them.
    for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 0;
    benchmark::DoNotOptimize(BackBufferPixel(320, 240));
  }
  ReportCounts(state);
  EffectCount = 0;
  StopTraceStage();
}
BENCHMARK(BM_PlayScreenFullTables)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Fixtures of the play-screen tests: small generated pictures for the
// gauges, the player, the backgrounds, the chip sheet and the effects, and a
// stage run in the headless game with those pictures in place.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "enemy/enemy_slot.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "shots/shot_spawn.h"
#include "stage/background_draw.h"
#include "stage/background_layers.h"
#include "stage/game_screen.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "tools/stage_writer.h"

// Gauge pictures: the frame part, the 16-pixel fill strip and the pinch strip.
constexpr uint32_t GaugeFrameColour = 0x405060;
constexpr uint32_t GaugeFillColour = 0x30C030;
constexpr uint32_t BossFrameColour = 0x604020;
constexpr uint32_t BossFillColour = 0xC03030;
constexpr uint32_t BossPinchColour = 0xC0C030;
// The ready banner's two halves.
constexpr uint32_t ReadyTopColour = 0x2040A0;
constexpr uint32_t ReadyBottomColour = 0xA04020;
// Middle and front background bands (everything else of them see-through).
constexpr uint32_t MiddleBandColour = 0x50A0A0;
constexpr uint32_t FrontBandColour = 0xA050A0;
constexpr uint32_t SparkColour = 0xF0F040;
constexpr uint32_t FadeColour = 0x808080;
// Plain far pictures for the scroll tests.
constexpr uint32_t FarPlainA = 0x3070F0;
constexpr uint32_t FarPlainB = 0xF07030;

// The world position drawn at a screen position with the view where it is.
inline int WorldX(int sx) { return sx - (int)Camera.X; }
inline int WorldY(int sy) { return sy - Camera.Y; }

// Stripe i (8 pixels wide) of the striped far pictures.
inline uint32_t StripeColour(int i) { return CellColour(i % 64, i / 64 + 40); }

inline BmpPicture StripedPicture(int width) {
  BmpPicture p = MakePicture(width, 480);
  for (int i = 0; i * 8 < width; i++) FillPictureRect(p, i * 8, 0, 8, 480, StripeColour(i));
  return p;
}

inline BmpPicture BandPicture(int top, uint32_t colour) {
  BmpPicture p = MakePicture(640, 480);
  FillPictureRect(p, 0, top, 640, 10, colour);
  return p;
}

inline BmpPicture PlainPicture(int w, int h, uint32_t colour) { return MakePicture(w, h, colour); }

// The gauge sheet: six 60-pixel blocks of frame (44) and fill (16) columns
// in two rows of 180.
inline BmpPicture GaugeSheet() {
  BmpPicture p = MakePicture(360, 360);
  for (int b = 0; b < 6; b++) {
    FillPictureRect(p, b * 60, 0, 44, 360, GaugeFrameColour);
    FillPictureRect(p, b * 60 + 44, 0, 16, 360, GaugeFillColour);
  }
  return p;
}

inline BmpPicture BossGaugeSheet() {
  BmpPicture p = MakePicture(76, 144);
  FillPictureRect(p, 0, 0, 44, 144, BossFrameColour);
  FillPictureRect(p, 44, 0, 16, 144, BossFillColour);
  FillPictureRect(p, 60, 0, 16, 144, BossPinchColour);
  return p;
}

inline BmpPicture ReadyPictureFixture(int w, int h) {
  BmpPicture p = MakePicture(w, h, ReadyTopColour);
  FillPictureRect(p, 0, h / 2, w, h - h / 2, ReadyBottomColour);
  return p;
}

// The chip sheet: 10 x 10 cells; cell (5, 0) has a black right half.
inline BmpPicture ChipSheetFixture() {
  BmpPicture p = MakeCellSheet(320, 320, 32, 32);
  FillPictureRect(p, 5 * 32 + 16, 0, 16, 32, 0);
  return p;
}

inline void WritePlayScreenPictures() {
  const std::string g = "data/graphic/";
  WriteBmpFile(g + "system/gauge.bmp", GaugeSheet());
  WriteBmpFile(g + "system/bossgauge.bmp", BossGaugeSheet());
  for (int i = 0; i < 10; i++) {
    char name[64];
    std::snprintf(name, sizeof name, "player/player%02d.bmp", i);
    WriteBmpFile(g + name, MakeCellSheet(288, 672, 96, 96));
  }
  WriteBmpFile(g + "player/player_bomb.bmp", MakeCellSheet(288, 288, 96, 96));
  WriteBmpFile(g + "effect/smash.bmp", MakeCellSheet(960, 288, 96, 96));
  WriteBmpFile(g + "test/sheet.bmp", MakeCellSheet(1024, 1024, 32, 32));
  WriteBmpFile(g + "effect/damage_effect.bmp", PlainPicture(64, 64, SparkColour));
  WriteBmpFile(g + "effect/fade.bmp", PlainPicture(640, 480, FadeColour));
  WriteBmpFile(g + "shot/weapon00.bmp", MakeCellSheet(128, 128, 64, 64));
  WriteBmpFile(g + "mapchip/shutter.bmp", MakeCellSheet(32, 128, 32, 128));
  WriteBmpFile(g + "mapchip/mapchip001.bmp", ChipSheetFixture());
  std::vector<std::string> grid(10, std::string(10, '1'));
  grid[0][5] = '0';  // cell (5, 0): black pixels, but listed as opaque
  WriteTransparencyFile(TransparencyFilePath(1), 10, 10, grid);
  WriteBmpFile(g + "mapchip/magma_chip.bmp", MakeCellSheet(128, 256, 32, 32));
  WriteBmpFile(g + "mapchip/belt_chip.bmp", MakeCellSheet(256, 192, 32, 32));
  WriteBmpFile(g + "bg/bg005.bmp", StripedPicture(1280));
  WriteBmpFile(g + "bg/bg006.bmp", StripedPicture(640));
  WriteBmpFile(g + "bg/bg007.bmp", BandPicture(100, MiddleBandColour));
  WriteBmpFile(g + "bg/bg008.bmp", BandPicture(200, FrontBandColour));
  WriteBmpFile(g + "bg/bg010.bmp", PlainPicture(640, 480, FarPlainA));
  WriteBmpFile(g + "bg/bg011.bmp", PlainPicture(640, 480, FarPlainB));
  WriteBmpFile(g + "bg/bg094.bmp", PlainPicture(640, 480, CellColour(1, 50)));
  WriteBmpFile(g + "bg/bg095.bmp", PlainPicture(640, 480, CellColour(2, 50)));
  WriteBmpFile(g + "bg/bg096.bmp", PlainPicture(640, 480, CellColour(3, 50)));
  WriteBmpFile(g + "bg/bg097.bmp", PlainPicture(640, 480, CellColour(4, 50)));
  WriteBmpFile(g + "bg/bg412.bmp", PlainPicture(640, 480, FadeColour));  // chip sheet 10's special picture
  WriteBmpFile(g + "ready/ready.bmp", ReadyPictureFixture(320, 64));
}

// The pixel of the test sheet (32 x 32 cells with a white left column) at
// a source position.
inline uint32_t SheetPixel(int sx, int sy) { return sx % 32 == 0 ? 0xFFFFFFu : CellColour(sx / 32, sy / 32); }

// The test sheet's handle variable (loaded by LoadTestSheet).
inline int TestSheet = -1;
inline void LoadTestSheet() {
  UnloadGraphic(&TestSheet);
  TestSheet = -1;
  LoadGraphic("data/graphic/test/sheet.bmp", &TestSheet);
}

// Starts the headless game with the fixture pictures and the stage as
// stage 1, the player in control and the ready banner gone (its fade goes on
// for up to 50 frames after the drop, over the middle of the screen).
// Frames it took, or -1.
inline int StartPlayScreen(const StageDescription &stage, void (*writer)() = WritePlayScreenPictures) {
  SetTraceFixtureWriter(writer);
  int frames = StartTraceStage(stage, 1);
  SetTraceFixtureWriter(nullptr);
  if (frames < 0) return frames;
  for (int i = 0; i < 60 && ReadyFadeLevel > 0; i++, frames++) RunTraceFrame(0);
  return ReadyFadeLevel > 0 ? -1 : frames;
}

// The player out of the way of the pixels a test looks at. Placed by hand:
// at screen x 400 with the view still where the stage started; a walk there
// scrolls the view once his centre passes screen x 320, moving the very
// pixels the tests read.
inline void ParkPlayerOffScreen() {
  PlacePlayer(400, StandingY, MoveModeGround);
  PlayerRecord.Y = StandingY;
}

// Every object table back to free.
inline void FreeAllObjects() {
  for (EnemySlot &e : EnemyTable) e.FreeFlag = 1;
  for (ShotSlot &s : EnemyShotTable) s.FreeFlag = 1;
  for (ShotSlot &s : PlayerShotTable) s.FreeFlag = 1;
  for (EffectSlot &e : EffectTable) e.FreeFlag = 1;
  for (HazardSlot &h : HazardTable) h.FreeFlag = 1;
  for (ItemSlot &i : ItemTable) i.FreeFlag = 1;
}

// Wears the player's life down to `life` or below (at most `limit` frames)
// with the plainest enemy shot (kind 0, 2 a hit) flown into him from just
// ahead of his box, the next one only once the last hit's hurt and guard are
// over; no keys are pressed. The frames it took, or -1.
inline int WearPlayerLifeTo(int life, int limit = 4000) {
  const PlayerRecordData &p = PlayerRecord;
  for (int frame = 0; frame < limit; frame++) {
    if (p.Life <= life) return frame;
    bool flying = false;
    for (const ShotSlot &shot : EnemyShotTable) flying = flying || (shot.FreeFlag == 0 && shot.Kind == 0);
    if (!flying && p.HurtFlag == 0 && p.Invincible == 0 && p.PlayState == 0)
      SpawnShot(-1, 0, (int)p.X + p.BoxRight + 8, (int)p.Y + p.BoxTop + 16, 0, 5);
    RunTraceFrame(0);
  }
  return p.Life <= life ? limit : -1;
}

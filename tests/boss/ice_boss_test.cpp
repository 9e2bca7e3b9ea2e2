// The ice boss met through the real main loop in a hall of its own: it
// drifts with the far layer until the player has walked far enough, the
// view scrolls to its room, it fights in its two forms, and its defeat plays
// the frozen scene to the stage clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/ice_boss.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/background_layers.h"
#include "stage/boss_event.h"
#include "stage/item.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/overlays.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/trace.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "support/headless.h"
#include "support/sound_pan.h"
#include "tools/bmp_writer.h"
#include "tools/sound_fixtures.h"
#include "frame/sound.h"

#include "boss_fight_harness.h"
#include "measuring_run.h"

namespace {

using boss_harness::CountType;
using boss_harness::FindType;

void WriteIceTalks() {
  WriteTalkFixtures();
  std::filesystem::create_directories("data/sound");
  WriteWavFixture("data/sound/vidir.wav", 22050, 1, 16, MakeLevelSamples(22050, 0.1f));  // the familiar's cry
  WriteFixtureFile("data/scenario/talk.txt",
                   TalkScriptText() + "*ゼッペリン4ボス前 あ @c @end\n*ゼッペリン4戦闘後1 あ @c @end\n"
                                      "*ゼッペリン4戦闘後2 あ @c @end\n*ゼッペリン4戦闘後3 あ @c @end\n");
}

// The ice hall: 110 columns, the floor from row 14 (screen y 400 with the
// view one and a half rows down), the boss at column 2, the room from
// column 50 with its right wall at column 70 and scroll stops in row 0 at
// columns 69 and 89.
StageDescription IceHall() {
  StageDescription s;
  const int width = 110;
  for (int r = 0; r < 14; r++) s.Rows.push_back(std::string(width, '.'));
  for (int r = 14; r < 18; r++) s.Rows.push_back(std::string(width, '#'));
  for (int r = 0; r <= 12; r++) SetCell(s, r, 70, '#');
  SetCell(s, 0, 69, '|');
  SetCell(s, 0, 89, '|');
  s.ViewX = 0;
  s.ViewY = 0;
  s.ObjectCells = {{11, 2, 11300}};
  return s;
}

class IceBossTest : public ::testing::Test {
 protected:
  void TearDown() override { boss_harness::EndBossRoom(); }
  void Start(int story, int mode = 0, void (*fixtures)() = WriteIceTalks) {
    SetTraceFixtureWriter(fixtures);
    StoryMode = (uint8_t)story;
    SetTraceCharacterMode(mode);  // switched before the new game, as the title switches it
    ASSERT_GT(StartTraceStage(IceHall(), 3), 0);
    SetTraceCharacterMode(0);
    StoryMode = (uint8_t)story;
    ASSERT_EQ(CharacterMode, mode);
    ASSERT_TRUE(boss_harness::RunUntil([] { return FindType(11300) >= 0 && EnemyTable[FindType(11300)].State != 0; },
                                       50));
    boss = FindType(11300);
  }
  int boss = -1;
};

// Walks right through the hall until the fight begins (phase 50).
bool WalkToTheFight() {
  return boss_harness::RunUntil([] { return GamePhase == 50; }, 2000, KeyRightBit);
}

// Runs frames until done(); the frames it took (-1, and the test fails, if
// the player's life runs out first).
template <class F> int FramesUntil(F done, int limit, unsigned keys = 0) {
  for (int i = 0; i < limit; i++) {
    if (done()) return i;
    if (PlayerRecord.Life <= 0) {
      ADD_FAILURE() << "the player's life ran out on frame " << i;
      return -1;
    }
    RunTraceFrame(keys);
  }
  return done() ? limit : -1;
}

TEST_F(IceBossTest, SetsUpFarOffWithTheHallsCandlesAndDriftsWithTheFarLayer) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  EXPECT_EQ(e.State, 36);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(e.DrawLayer, 12);
  EXPECT_EQ(e.UpdateGroup, 3);
  EXPECT_EQ(e.NoPhysics, 1);
  EXPECT_EQ(e.NoContactDamage, 1);
  EXPECT_EQ(e.HistoryX[0], 0);  // the view's x at the set-up
  EXPECT_DOUBLE_EQ(e.PreciseX, 64 + 640);
  EXPECT_EQ(e.Y, 11 * 32 + 1 - 16);
  EXPECT_EQ(StageMusicHold, 1);
  EXPECT_EQ(BossSlotIndex, boss);
  // Nine candles of 5060 and their mirror images, four of 5061, one 5062.
  EXPECT_EQ(CountType(5060), 18);
  EXPECT_EQ(CountType(5061), 4);
  EXPECT_EQ(CountType(5062), 1);
  // The drift: X = (int)((PosX - c) - (HistoryX[0] - c) / divisor), c = (int)CameraX.
  double savedCamera = Camera.X;
  float savedParallax = BackgroundLayer[BackgroundFar].Parallax;
  Camera.X = -321.5;  // c = -321
  BackgroundLayer[BackgroundFar].Parallax = 4.0f;
  UpdateIceBoss(boss, 11300, 0, 0);
  EXPECT_EQ(e.X, 944);  // (int)((704 + 321) - 321 / 4.0f) = (int)944.75
  BackgroundLayer[BackgroundFar].Parallax = 0;  // a divisor of 0 counts as 1
  UpdateIceBoss(boss, 11300, 0, 0);
  EXPECT_EQ(e.X, 704);
  Camera.X = savedCamera;
  BackgroundLayer[BackgroundFar].Parallax = savedParallax;
}

// Walking right through the hall, the player passes a candle of 5061,
// which lights with "candle.wav" centred (pan 0); the candles of 5060 light
// as the view scrolls, with it at the candle (its screen centre less 320).
//
// The player starts at the view's centre, so the view follows him from his
// first pixel: c, how far the view has scrolled (-Camera.X), is how far he
// has walked: the 1 pixel of the walk's tap, then 3 a frame at full speed,
// so c runs 1, 4, 7, ... (c mod 3 = 1). The candles were set up with the view
// at 0 (S = 0) and move with the far layer, whose divisor is 8 (its default
// 9, less 1 for a picture no wider than the screen): a candle set at x (64
// wide, centred, so at x - 32) stands at x - 32 + c - trunc(c / 8).
// - The 5061s at x 180, 287, 396 and 504 light once the player's centre,
//   320 + c, passes theirs, x + c - trunc(c / 8): once trunc(c / 8) > x - 320.
//   180 and 287 are lit before he walks; 396 lights at trunc(c / 8) = 77,
//   c = 616, centred; 504 would need c of 1480, beyond the walk's 400 frames.
// - The player, starting at x 272, reaches 1299 at c = 1027, past the 1296
//   that sends the view on by itself (the boss moves after the view, so the
//   view starts in the next frame): from there c runs 1033, 1039, ... (6 a
//   frame, still c mod 3 = 1).
// - The 5060s at h = x + 640 for x = 58, 80, 106, 128, 138, 160, 186, 208,
//   282 and mirrored at h = 1281 - x (h from 698 to 1223) light once
//   (h - 320) / 960 < c / 1280: on the first c of the run past
//   (h - 320) * 4 / 3. A candle stands at h - 32 + c - trunc(c / 8), its
//   centre at h + c - trunc(c / 8), on screen at h - trunc(c / 8), so its
//   pan is h - trunc(c / 8) - 320:
//     h     (h - 320) * 4 / 3   c      trunc(c / 8)   pan
//     698   504                 505    63             315
//     720   533.3               535    66             334
//     746   568                 571    71             355
//     768   597.3               598    74             374
//     778   610.7               613    76             382
//     800   640                 643    80             400
//     826   674.7               676    84             422
//     848   704                 706    88             440
//     922   802.7               805    100            502
//     999   905.3               907    113            566
//     1073  1004                1006   125            628
//     1095  1033.3              1039   129            646
//     1121  1068                1069   133            668
//     1143  1097.3              1099   137            686
//     1153  1110.7              1111   138            695
//     1175  1140                1141   142            713
//     1201  1174.7              1177   147            734
//     1223  1204                1207   150            753
//   All eighteen light within the 400 frames, each at a c of its own.
// Every candle lights on a frame of its own, each heard once, on the frame
// the view comes to its c, with its pan.
TEST_F(IceBossTest, TheHallsCandlesLightWithTheirSoundCentredOrAtTheCandleByKind) {
  Start(0, 0, [] {
    WriteIceTalks();
    WriteSoundFixture("candle.wav");
  });
  int *sound = StageSound("candle.wav");
  ASSERT_NE(*sound, -1);
  std::vector<int> candles;
  for (int i = 0; i < EnemyTableSize; i++)
    if (EnemyTable[i].FreeFlag == 0 && (EnemyTable[i].TypeId == 5060 || EnemyTable[i].TypeId == 5061))
      candles.push_back(i);
  ASSERT_EQ(candles.size(), 22u);
  int litBefore = 0;
  for (int c : candles) litBefore += EnemyTable[c].TypeId == 5061 && EnemyTable[c].State == 2;
  EXPECT_EQ(litBefore, 2);
  std::vector<int> lightings;  // the frame of each candle lit
  std::vector<int> scrolled(401, 0);
  int lit5061 = 0, lit5060 = 0;
  std::vector<HeardPlay> heard = RecordPlays(sound, 400, [&](int frame) {
    std::vector<int> before;
    for (int c : candles) before.push_back(EnemyTable[c].State);
    RunTraceFrame(KeyRightBit);
    scrolled[frame] = -(int)Camera.X;
    for (size_t k = 0; k < candles.size(); k++) {
      const EnemySlot &c = EnemyTable[candles[k]];
      if ((before[k] != 1 && before[k] != 22) || c.State != 2) continue;
      (c.TypeId == 5061 ? lit5061 : lit5060)++;
      lightings.push_back(frame);
    }
  });
  EXPECT_EQ(lit5061, 1);
  EXPECT_EQ(lit5060, 18);
  EXPECT_EQ(std::set<int>(lightings.begin(), lightings.end()).size(), 19u);
  // The lightings worked above in the order of the view's scroll c: the
  // eighteen 5060s and, at 616, the 5061 at 396.
  struct Lighting {
    int Scroll, Pan;
  };
  const Lighting worked[19] = {{505, 315},  {535, 334},  {571, 355},  {598, 374},  {613, 382},
                                {616, 0},    {643, 400},  {676, 422},  {706, 440},  {805, 502},
                                {907, 566},  {1006, 628}, {1039, 646}, {1069, 668}, {1099, 686},
                                {1111, 695}, {1141, 713}, {1177, 734}, {1207, 753}};
  std::vector<HeardPlay> expected;
  for (Lighting w : worked) {
    int frame = std::find(scrolled.begin() + 1, scrolled.end(), w.Scroll) - scrolled.begin();
    ASSERT_LT(frame, 401) << "the view never came to " << w.Scroll;
    expected.push_back({frame, w.Pan});
  }
  EXPECT_EQ(heard, expected);
  std::vector<int> heardFrames;
  for (HeardPlay p : heard) heardFrames.push_back(p.Frame);
  EXPECT_EQ(heardFrames, lightings);
}

TEST_F(IceBossTest, TheViewScrollsOnOnceThePlayerHasWalkedFarEnough) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  // As if set up with the view 96 pixels further right: the trigger moves with it.
  e.HistoryX[0] = -96;
  e.PreciseX -= 96;
  double before = PlayerRecord.X;
  int frames = FramesUntil([&] {
    if (CameraLock == 0) before = PlayerRecord.X;
    return CameraLock == 1;
  }, 1000, KeyRightBit);
  ASSERT_GT(frames, 0);
  // Measured against the view at the set-up (HistoryX[0] -96): the frame
  // that takes the player past 1296 + 96 starts the scroll.
  EXPECT_LE(before, 1392);
  EXPECT_GT(PlayerRecord.X, 1392);
  EXPECT_EQ(AutoScrollSpeedX, 6);
  EXPECT_EQ(PlayerRecord.PlayerHold, 1);
  EXPECT_EQ(PlayerRecord.InputLocked, 1);
  EXPECT_EQ(PlayerRecord.Facing, 1);
  ASSERT_GT(FramesUntil([&] { return e.State == 310; }, 400, KeyRightBit), 0);
  EXPECT_DOUBLE_EQ(Camera.X, -1600);  // stopped by the stop in column 69
  EXPECT_EQ(e.UpdateGroup, 5);
  EXPECT_EQ(GamePhase, 10);
  // The far layer divisor of the fixture is 8: (608 + 1600) - (-96 + 1600) / 8.
  EXPECT_EQ(e.X, 2020);
  ASSERT_GT(FramesUntil([&] { return e.State == 3; }, 400), 0);
  EXPECT_EQ(GamePhase, 30);
}

// Frames spent in each state from its first frame to the one that leaves it
// ("after N frames" leaves at the end of the frame whose timer is N - 1, so
// such a state spans N frames).
// `beforeFrame` runs before each frame (to reseed before a roll).
template <class F>
std::vector<std::pair<int, int>> StateSpans(const EnemySlot &e, int limit, int stop, F beforeFrame) {
  std::vector<std::pair<int, int>> spans;
  int state = e.State, frames = 0;
  for (int i = 0; i < limit && e.State != stop; i++) {
    if (PlayerRecord.Life <= 0) {
      ADD_FAILURE() << "the player's life ran out on frame " << i;
      break;
    }
    beforeFrame();
    RunTraceFrame(0);
    frames++;
    if (e.State != state) {
      spans.push_back({state, frames});
      state = e.State;
      frames = 0;
    }
  }
  return spans;
}
std::vector<std::pair<int, int>> StateSpans(const EnemySlot &e, int limit, int stop) {
  return StateSpans(e, limit, stop, [] {});
}

TEST_F(IceBossTest, TheFirstFormVanishesAndAppearsOnItsTimers) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(WalkToTheFight());
  ASSERT_EQ(e.State, 3);
  // The last frame away (timer 99) places the boss at view x
  // GetRandom(640 - 96), that frame's first draw: reseeded with 1 just
  // before, 450.
  uint32_t awayDraws = 0;
  std::vector<std::pair<int, int>> spans = StateSpans(e, 400, 1, [&] {
    if (e.State == 5 && e.StateTimer == 99) {
      SeedRandom(1);
      awayDraws = 1;
    }
  });
  EXPECT_EQ(awayDraws, 1u);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], std::make_pair(3, 31));
  EXPECT_EQ(spans[1], std::make_pair(5, 100));
  EXPECT_EQ(spans[2], std::make_pair(11, 80));
  EXPECT_EQ(e.NoPhysics, 0);
  EXPECT_EQ(e.Hidden, 0);
  EXPECT_FLOAT_EQ(e.BlendParam, 1.0f);
  int screenX = e.X + (int)Camera.X;
  EXPECT_EQ(screenX, 450);
}

TEST_F(IceBossTest, TheCounterLeavesSixBatsAndDashesInvisiblyThroughThePlayer) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(WalkToTheFight());
  // The walk in leaves the player against the room's left wall at view x -34; he
  // walks right to view x 300 (a one-pixel step, then 111 of 3) and stands there,
  // while the boss is still away.
  ASSERT_EQ(PlayerRecord.X + Camera.X, -34);
  for (int i = 0; i < 200 && PlayerRecord.X + Camera.X < 300; i++) {
    ASSERT_FALSE(e.State == 5 && e.StateTimer >= 99) << i;  // there before its last frame away
    RunTraceFrame(KeyRightBit);
  }
  ASSERT_EQ(PlayerRecord.X + Camera.X, 300);
  ASSERT_EQ(PlayerRecord.Y, 353);
  // Its place comes from chosen seeds: reseeded with 1 before its last
  // frame away it reappears at view x 450 (right of the player at 300), and
  // reseeded with 2 before its stand's first frame the teleport roll draws
  // 39 (not below 20): it breathes fire from there.
  bool placed = false;
  for (int i = 0; i < 3000 && !(e.State == 2 && e.StateTimer == 5); i++) {
    if (e.State == 5 && e.StateTimer == 99) {
      SeedRandom(1);
      placed = true;
    }
    if (e.State == 1 && e.StateTimer == 0) SeedRandom(2);
    ASSERT_GT(PlayerRecord.Life, 0) << i;
    RunTraceFrame(0);
  }
  ASSERT_TRUE(placed);
  ASSERT_EQ(e.State, 2);
  EXPECT_EQ(e.X + (int)Camera.X, 450);
  e.HitFlash = 31;  // hit more than 30 frames ago by the reading of the block
  RunTraceFrame(0);
  ASSERT_EQ(e.State, 30);
  for (int i = 0; i < 6; i++) RunTraceFrame(0);
  const float Pi = 3.14159265358979f;
  const float angles[6] = {0, Pi / 4, 2 * Pi / 3, 3 * Pi / 2, 2 * Pi / 5, 4 * Pi / 5};
  std::vector<int> bats;
  for (int k = 0; k < 6; k++) {
    int b = FindType(11310 + k);
    ASSERT_GE(b, 0) << k;
    bats.push_back(b);
    EXPECT_EQ(EnemyTable[b].Width, 64);
    EXPECT_FLOAT_EQ(EnemyTable[b].Angle, angles[k]) << k;
    EXPECT_EQ(EnemyTable[b].MovesInWorldStop, 1);
    EXPECT_EQ(EnemyTable[b].Parent, boss);
  }
  EXPECT_EQ(CountType(11316), 0);
  ASSERT_GE(FramesUntil([&] { return e.State == 31; }, 60), 0);
  EXPECT_EQ(e.Hidden, 1);
  EXPECT_EQ(e.NoContactDamage, 1);
  // Turned to the player on its left, it dashes left.
  EXPECT_EQ(e.Facing, 0);
  EXPECT_DOUBLE_EQ(e.SpeedX, -10.0);
  ASSERT_GE(FramesUntil([&] { return e.State == 32; }, 200), 0);
  int past = e.X + 48 - ((int)PlayerRecord.X + 48);
  EXPECT_GT(-past, 16);
  EXPECT_EQ(e.Hidden, 0);
  EXPECT_EQ(e.NoContactDamage, 0);
  // Each bat joins the boss's state 32 once its own 41 frames of rising are
  // over (the last was spawned five frames after the first), while the boss
  // is still in it.
  auto allBatsIn32 = [&] {
    for (int b : bats)
      if (EnemyTable[b].State != 32) return false;
    return true;
  };
  ASSERT_GE(FramesUntil(allBatsIn32, 8), 0);
  EXPECT_EQ(e.State, 32);
  ASSERT_GE(FramesUntil([&] { return e.State == 1; }, 60), 0);
  // The bats fade from their 22nd frame and free their slots.
  ASSERT_GE(FramesUntil([&] { return CountType(11310) + CountType(11315) == 0; }, 60), 0);
  for (int k = 0; k < 6; k++) EXPECT_EQ(CountType(11310 + k), 0);
}

TEST_F(IceBossTest, AtItsPinchItSinksAndRisesAsTheTallFigureUnderTheVeil) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(WalkToTheFight());
  ASSERT_GE(FramesUntil([&] { return e.State == 11; }, 400), 0);
  // The rapid keys wear the first form down to its pinch on the player's
  // own life (his life at 12 at the lowest).
  ASSERT_TRUE(boss_harness::WearDownWith(boss, 14, 3000, [&](int f) { return boss_harness::RapidFightKeysTowards(boss, f); }));
  ASSERT_GE(FramesUntil([&] { return e.State == 25; }, 100), 0);
  int y = e.Y;
  RunTraceFrame(0);
  EXPECT_EQ(e.ExtraOffsetY, 3 * 96);  // the sinking pictures below the first form's three rows
  EXPECT_EQ(e.NoPhysics, 1);
  // The last frame under the floor (timer 59) picks the side, its first
  // draw: above 49 the right edge. Reseeded with 1 just before, 82: the
  // figure's left at view x 640 - 420.
  bool reseeded = false;
  std::vector<std::pair<int, int>> spans = StateSpans(e, 600, 34, [&] {
    if (e.State == 26 && e.StateTimer == 59) {
      SeedRandom(1);
      reseeded = true;
    }
  });
  EXPECT_TRUE(reseeded);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], std::make_pair(25, 116 - 1));  // 20 frames, then 96 of one pixel (one run above)
  EXPECT_EQ(spans[1], std::make_pair(26, 60));
  EXPECT_EQ(spans[2], std::make_pair(27, 170));  // 30 frames, then 140 of three pixels
  EXPECT_EQ(e.Width, 420);
  EXPECT_EQ(e.Height, 420);
  EXPECT_EQ(e.BoxBottom, 404);
  EXPECT_EQ(e.Y, y + 96 + 1 - 420);
  EXPECT_EQ(e.DrawOffsetX, 0);
  EXPECT_EQ(e.NoPhysics, 0);
  EXPECT_EQ(e.FlashGraphic, StagePicture("enemy/e11350_d.bmp"));
  int screenX = e.X + (int)Camera.X;
  EXPECT_EQ(screenX, 640 - 420);
  // The veil rose 0.02 a frame and gave way to the room's own background.
  EXPECT_EQ(TunnelOn, 1);
  EXPECT_FLOAT_EQ(Darkness, 0.0f);
  ASSERT_GE(FramesUntil([&] { return e.State == 22; }, 100), 0);
  EXPECT_EQ(e.FrameGraphic, StagePicture("enemy/e11350.bmp"));
}

TEST_F(IceBossTest, TheFigureFiresThreeTimesThenLeapsAndStunsAPlayerOnItsFloor) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  ASSERT_TRUE(WalkToTheFight());
  ASSERT_GE(FramesUntil([&] { return e.State == 11; }, 400), 0);
  // Hit points by hand: the rapid keys wear the first form down to its
  // pinch on the player's own life (on frame 792 from here, his life at 20
  // at the lowest), but the figure's shots then end that life in the 152nd
  // frame of the watch below, where he stands still on its floor; the other
  // scripts die before the pinch (the fight keys on frame 1284 with the form
  // at 17, turned toward it on 513 at 17, firing where he stands on 423 at
  // 23, jumping 20 frames in 44 on 918 at 18, 6 in 16 on 675 at 21, a still
  // player on 1204 at 28; measured by DISABLED_MeasureEachScriptsDeath,
  // below). The pinch is set here on a full life instead.
  e.HitPoints = 14;
  ASSERT_GE(FramesUntil([&] { return e.State == 22; }, 600), 0);
  std::vector<std::pair<int, int>> spans = StateSpans(e, 400, 24);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], std::make_pair(22, 29));
  EXPECT_EQ(spans[1], std::make_pair(28, 81));  // shots at 0, 40 and 80
  // Up at 40 with -18; the block sees -18 + 0.65 j, at least -0.65 from j = 27.
  EXPECT_EQ(spans[2], std::make_pair(29, 68));
  EXPECT_EQ(e.LingerCounter, 0);
  EXPECT_EQ(e.DrawOffsetY, 40);
  // The player stands still on its floor, against the room's left wall.
  ASSERT_EQ(PlayerRecord.X + Camera.X, -34);
  ASSERT_EQ(PlayerRecord.Y, 353);
  ASSERT_GE(FramesUntil([&] { return e.State == 22; }, 200), 0);
  EXPECT_EQ(ShakeTimer, 60 - 1);  // counted down by the ambience later in the same frame
  EXPECT_EQ(PlayerRecord.HoldTimer, 60);
  EXPECT_EQ(e.DrawOffsetY, 0);
  // Once more with the player in the air: no stun.
  ASSERT_GE(FramesUntil([&] { return e.State == 24; }, 400), 0);
  PlayerRecord.HoldTimer = 0;
  // He hops: jump pressed on each frame he stands, let go while in the air; on
  // the frame it lands he is off its floor (y 353) before and after his move.
  int frames = -1;
  double before = PlayerRecord.Y;
  for (int i = 0; i < 200 && frames < 0; i++) {
    if (e.State == 22) {
      frames = i;
    } else {
      ASSERT_GT(PlayerRecord.Life, 0) << i;
      before = PlayerRecord.Y;
      RunTraceFrame(PlayerRecord.Airborne == 0 ? (unsigned)KeyJumpBit : 0u);
    }
  }
  ASSERT_LT(before, 353);
  ASSERT_LT(PlayerRecord.Y, 353);
  ASSERT_GE(frames, 0);
  EXPECT_EQ(PlayerRecord.HoldTimer, 0);
}

// The fight to its defeat on the player's own life (the second
// character's cut short at the pinch); then the scene.
struct SceneLog {
  std::vector<int> Phases, Visitor, Keeper, Talks;
  bool Item = false, Familiar = false, TurnedLeft = false;
  // The strike (2164) while it waits: the gravity flag and kind its slot's
  // last shot left, and its height after each waiting frame.
  int StrikeSlot = -1, StrikeSlotLastKind = -1, StrikeSlotLastNoGravity = -1, StrikeFiredY = 0;
  std::vector<double> StrikeWaitY;
  int LifeAfterOrb = -1;
  uint32_t BurnFlash = 0, FreezeFlash = 0;  // the screen's colour on the flash frames
  bool FirstFormAgain = false;  // state 13 began with the first form's 96×96 picture
  int SceneViewX = 0, SceneViewY = 0;
};

void Note(std::vector<int> &v, int x) {
  if (v.empty() || v.back() != x) v.push_back(x);
}

SceneLog FightToTheStageClear(int boss, unsigned sceneKeys, std::vector<TraceFrame> *trace = nullptr) {
  SceneLog log;
  EnemySlot &e = EnemyTable[boss];
  std::vector<int> lastKind(EnemyShotTableSize, -1), lastNoGravity(EnemyShotTableSize, -1);
  for (int frame = 0; frame < 8000 && PlayerRecord.PlayState != 4; frame++) {
    bool scene = GamePhase >= 98 || e.State == 13 || (e.State >= 14 && e.State <= 16) || e.State == 300;
    // The fight is won on the player's own life with the rapid keys: the
    // first character reaches the stage clear after 3417 frames, his life
    // first hit on frame 1049 (to 24). Hit points by hand for the second
    // character only, capped at the pinch: every script of the harness dies
    // with her first form still at 28 (the rapid keys on frame 1402; the
    // fight keys, turned or not, firing where she stands or jumping 20
    // frames in 44, on frame 2318; jumping 6 in 16 on frame 2422; a still
    // player on 2124). From the pinch on the rapid keys beat the figure on
    // her own life: the stage clear after 2657 frames. Every figure here is
    // measured by DISABLED_MeasureEachScriptsDeath.
    if (CharacterMode == 1 && e.State == 11 && e.HitPoints > 14) e.HitPoints = 14;
    unsigned keys = e.State == 36 ? (unsigned)KeyRightBit : boss_harness::RapidFightKeysTowards(boss, frame);
    if (scene) keys = frame % 8 == 0 ? sceneKeys : 0u;
    TraceFrame f = RunTraceFrame(keys);
    if (trace != nullptr) trace->push_back(f);
    if (boss_harness::PlayerFellInFight(boss, frame)) break;
    for (int i = 0; i < EnemyShotTableSize; i++) {
      const ShotSlot &q = EnemyShotTable[i];
      if (q.FreeFlag != 0) continue;
      if (q.Kind == 2164 && q.Phase == 0) {
        if (log.StrikeSlot < 0) {
          log.StrikeSlot = i;
          log.StrikeSlotLastKind = lastKind[i];
          log.StrikeSlotLastNoGravity = lastNoGravity[i];
          log.StrikeFiredY = e.Y - 80;
        }
        log.StrikeWaitY.push_back(q.PreciseY);
      }
      if (q.Kind != 2164) {
        lastKind[i] = q.Kind;
        lastNoGravity[i] = q.NoGravity;
      }
    }
    if (e.State == 15 && e.StateTimer <= 10 && PlayerRecord.Facing == 0) log.TurnedLeft = true;
    if (e.State == 13 && log.SceneViewX == 0 && log.SceneViewY == 0) {
      log.FirstFormAgain = e.FrameGraphic == StagePicture("enemy/e11300.bmp") && e.Width == 96 && e.Height == 96;
      log.SceneViewX = e.X + (int)Camera.X;
      log.SceneViewY = e.Y + Camera.Y;
    }
    Note(log.Phases, GamePhase);
    if (GetPendingTalk() != -1) Note(log.Talks, GetPendingTalk());
    int v = FindType(11390), k = FindType(11391);
    if (v >= 0) Note(log.Visitor, EnemyTable[v].State);
    if (k >= 0) Note(log.Keeper, EnemyTable[k].State);
    for (int i = 0; i < ItemTableSize; i++)
      if (ItemTable[i].FreeFlag == 0 && ItemTable[i].Kind == 90) log.Item = true;
    for (int i = 0; i < PlayerShotTableSize; i++)
      if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].Kind == 14 && PlayerShotTable[i].Owner == boss)
        log.Familiar = true;
    if (GamePhase == 2004 && log.LifeAfterOrb < 0) {
      log.LifeAfterOrb = PlayerRecord.Life;
      log.FreezeFlash = BackBufferPixel(320, 240) & 0xFFFFFFu;
    }
    if (e.State == 16 && e.StateTimer == 6) log.BurnFlash = BackBufferPixel(320, 240) & 0xFFFFFFu;
  }
  return log;
}

bool Has(const std::vector<int> &v, int x) { return boss_harness::Contains(v, x); }

TEST_F(IceBossTest, TheDefeatSceneFreezesTheStageAndHandsOverTheItem) {
  Start(0);
  SceneLog log = FightToTheStageClear(boss, 0);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(PlayerRecord.ClearCounter, 401);
  // The whiteout put it back as its first form standing at view (512, 305).
  EXPECT_TRUE(log.FirstFormAgain);
  EXPECT_EQ(log.SceneViewX, 512);
  EXPECT_EQ(log.SceneViewY, 305);
  EXPECT_EQ(PlayerRecord.BossEventActive, 0);
  for (int phase : {20, 2008, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007}) EXPECT_TRUE(Has(log.Phases, phase)) << phase;
  EXPECT_EQ(log.Visitor, (std::vector<int>{6, 36, 5, 310, 7, 19, 2, 1, 9, 305}));
  EXPECT_EQ(log.Keeper, (std::vector<int>{6, 1, 9, 13, 14, 15, 304, 305}));
  EXPECT_TRUE(log.Familiar);
  EXPECT_TRUE(log.TurnedLeft);
  // The strike waits, doing nothing, until the burning's timer reaches 15;
  // the update moves it by the gravity flag its slot's last shot left.
  // Here its slot (0) last held the first form's fire (1300), whose set-up
  // leaves gravity on: from rest it gains 0.65 a frame before each move,
  // 0.65, 1.95, 3.9 and 6.5 below where it was fired in its four waiting
  // frames.
  EXPECT_EQ(log.StrikeSlot, 0);
  EXPECT_EQ(log.StrikeSlotLastKind, 1300);
  EXPECT_EQ(log.StrikeSlotLastNoGravity, 0);
  ASSERT_EQ(log.StrikeWaitY.size(), 4u);
  const double fallen[4] = {0.65, 1.95, 3.9, 6.5};
  for (int k = 0; k < 4; k++) EXPECT_DOUBLE_EQ(log.StrikeWaitY[k], log.StrikeFiredY + fallen[k]) << k;
  EXPECT_TRUE(log.Item);
  EXPECT_EQ(log.LifeAfterOrb, 1);  // the orb leaves exactly one point
  // The flashes while the boss burns are white; the freeze's is blue.
  EXPECT_EQ(log.BurnFlash, 0xFFFFFFu);
  EXPECT_EQ(log.FreezeFlash, 0x0000FFu);
  EXPECT_EQ(PlayerRecord.Life, 28);  // refilled by the item
  EXPECT_EQ(IceFloorOn, 1);
  EXPECT_EQ(EnemyTable[boss].State, 300);
  EXPECT_TRUE(log.Talks.empty());
  // The visitor opened the room (view columns 50..69, top row 1): the stop of
  // row 0 column 69 and column 70 in rows 0 to 12; the keeper set a stop at
  // row 0, column 70 - 7 of the next view and scrolled back to it.
  EXPECT_EQ(GetAttributeCell(0, 69), 0);
  for (int r = 0; r <= 12; r++) EXPECT_EQ(GetAttributeCell(r, 70), 0) << r;
  EXPECT_EQ(GetAttributeCell(0, 63), -1);
  EXPECT_DOUBLE_EQ(Camera.X, -2048);
}

TEST_F(IceBossTest, InStoryModeTheSceneWaitsForItsThreeTalks) {
  Start(1);
  SceneLog log = FightToTheStageClear(boss, KeyJumpBit);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(PlayerRecord.ClearCounter, 401);
  EXPECT_TRUE(Has(log.Talks, 13));
  EXPECT_TRUE(Has(log.Talks, 1130));
  EXPECT_TRUE(Has(log.Talks, 1131));
  EXPECT_TRUE(Has(log.Talks, 1132));
  EXPECT_EQ(IntroTalkFlag, 0);
  EXPECT_TRUE(log.Item);
  EXPECT_EQ(log.Keeper.back(), 305);
}

TEST_F(IceBossTest, TheSecondCharacterMeetsTheVisitorAloneAndWithoutTheItem) {
  Start(0, 1);
  SceneLog log = FightToTheStageClear(boss, 0);
  EXPECT_EQ(PlayerRecord.PlayState, 4);
  EXPECT_EQ(PlayerRecord.ClearCounter, 401);
  EXPECT_FALSE(log.Familiar);
  EXPECT_FALSE(log.TurnedLeft);
  EXPECT_FALSE(log.Item);
  EXPECT_TRUE(log.Keeper.empty());
  EXPECT_EQ(log.Visitor, (std::vector<int>{6, 36, 5, 310, 7, 22, 13, 14, 305}));
  EXPECT_TRUE(Has(log.Phases, 2012));  // 2009, turned on by the stage frame
  // The visitor sets 2010 at its timer 50; the next frame's player control
  // turns it into 2011 (the walk to the right) before anything else.
  auto at = std::find(log.Phases.begin(), log.Phases.end(), 2010);
  ASSERT_NE(at, log.Phases.end());
  ASSERT_NE(at + 1, log.Phases.end());
  EXPECT_EQ(*(at + 1), 2011);
  EXPECT_EQ(IceFloorOn, 0);
}

// The burning flames: R, o and d drawn once a frame, (GetRandom(9) - 4) / d
// per flame. From timer 364 R is negative: the range of the draw is below 1
// (0, one draw) and the flame size 2R is passed as 0.
TEST_F(IceBossTest, TheBurningFlamesPastTimer364KeepTheDrawsAndPassTheirNegativeSize) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  e.State = 16;
  e.BlendParam = 0.9f;
  GamePhase = 2002;
  struct Case {
    int Timer, SizeParam;
    int MinO, MaxO;
  };
  // t 364: R -1, r 0, o 0 + 1, size 2R = -2; t 368: R -2, r -1, o 2, size -4; t 380: R -5, o 5,
  // size -10; t 200: R 40, r 41, o -40..0; t 0: R 40, r 81.
  const Case cases[] = {{364, -2, 1, 1},   {368, -4, 2, 2},  {380, -10, 5, 5},
                        {200, 80, -40, 0}, {0, 80, -40, 40}, {300, 30, -15, 1}};
  for (const Case &c : cases) {
    e.StateTimer = c.Timer;
    e.BlendParam = 0.9f;
    for (int i = 0; i < EffectTableSize; i++) EffectTable[i].FreeFlag = 1;
    uint32_t before = RandomDrawCount;
    UpdateIceBoss(boss, 11300, 0, 0);
    EXPECT_EQ(RandomDrawCount - before, 3u) << c.Timer;
    int flames = 0;
    for (int i = 0; i < EffectTableSize; i++) {
      const EffectSlot &f = EffectTable[i];
      if (f.FreeFlag != 0 || f.Kind != 59) continue;
      flames++;
      EXPECT_EQ(f.Param, c.SizeParam) << c.Timer;
      int o = f.X - (e.X + 48);
      EXPECT_GE(o, c.MinO) << c.Timer;
      EXPECT_LE(o, c.MaxO) << c.Timer;
      int d = (o < 0 ? -o : o) / 2;
      if (d == 0) d = 1;
      int jitter = f.Y - (e.Y + e.Height);
      EXPECT_GE(jitter, -4 / d) << c.Timer;
      EXPECT_LE(jitter, 4 / d) << c.Timer;
    }
    EXPECT_EQ(flames, 2) << c.Timer;
    EXPECT_EQ(e.StateTimer, c.Timer + 1);
  }
}

// With every player-shot slot taken the familiar is not sent, but its cry
// sounds all the same; the scene goes on.
TEST_F(IceBossTest, AFullPlayerShotTableSkipsTheFamiliar) {
  Start(0);
  EnemySlot &e = EnemyTable[boss];
  e.State = 14;
  e.StateTimer = 180;
  for (int i = 0; i < PlayerShotTableSize; i++) {
    PlayerShotTable[i].FreeFlag = 0;
    PlayerShotTable[i].Kind = 999;
  }
  ASSERT_NE(SoundVidir, -1);
  EXPECT_FALSE(IsSoundPlayingNow(SoundVidir));
  UpdateIceBoss(boss, 11300, 0, 0);
  EXPECT_TRUE(IsSoundPlayingNow(SoundVidir));
  StopSound(SoundVidir);
  EXPECT_EQ(GamePhase, 2008);
  EXPECT_EQ(e.StateTimer, 181);
  for (int i = 0; i < PlayerShotTableSize; i++) EXPECT_EQ(PlayerShotTable[i].Kind, 999);
  PlayerShotTable[7].FreeFlag = 1;
  e.StateTimer = 180;
  UpdateIceBoss(boss, 11300, 0, 0);
  EXPECT_EQ(PlayerShotTable[7].FreeFlag, 0);
  EXPECT_EQ(PlayerShotTable[7].Kind, 14);
  EXPECT_EQ(PlayerShotTable[7].Owner, boss);
  for (int i = 0; i < PlayerShotTableSize; i++) PlayerShotTable[i].FreeFlag = 1;
}

// With no free item slot at 50 the keeper tries again on each later frame
// of its state 13, and hands over one item only.
TEST_F(IceBossTest, TheKeeperRetriesTheItemUntilASlotIsFree) {
  Start(0);
  int k = SpawnEnemy(-1, 11391, 0, 0, 0, 4);
  ASSERT_GE(k, 0);
  UpdateIceBoss(k, 11391, 0, 0);
  EnemySlot &e = EnemyTable[k];
  e.State = 13;
  e.StateTimer = 50;
  GamePhase = 2005;
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 0, ItemTable[i].Kind = 5;
  for (int frame = 0; frame < 3; frame++) UpdateIceBoss(k, 11391, 0, 0);
  EXPECT_EQ(e.StateTimer, 53);
  for (int i = 0; i < ItemTableSize; i++) EXPECT_EQ(ItemTable[i].Kind, 5);
  ItemTable[40].FreeFlag = 1;
  ItemTable[40].SpawnCell = 0;
  ItemTable[41].FreeFlag = 1;
  ItemTable[41].SpawnCell = 0;
  UpdateIceBoss(k, 11391, 0, 0);
  EXPECT_EQ(ItemTable[40].FreeFlag, 0);
  EXPECT_EQ(ItemTable[40].Kind, 90);
  EXPECT_EQ(ItemTable[40].X, e.X + 48);
  EXPECT_EQ(ItemTable[40].Y, e.Y + 72);
  UpdateIceBoss(k, 11391, 0, 0);
  EXPECT_EQ(ItemTable[41].FreeFlag, 1);
  for (int i = 0; i < ItemTableSize; i++) ItemTable[i].FreeFlag = 1;
}

// Eighty frames after the player's life ran out the first form taunts
// once: one of its voices 4 to 6 (dezev_04..dezev_06), its voices muted
// afterwards.
void WriteIceTaunts() {
  WriteIceTalks();
  std::filesystem::create_directories("data/voice");
  for (const char *voice : {"data/voice/dezev_04.wav", "data/voice/dezev_05.wav", "data/voice/dezev_06.wav"})
    WriteWavFixture(voice, 22050, 1, 16, MakeLevelSamples(22050, 0.1f));
}

TEST_F(IceBossTest, EightyFramesAfterThePlayersDeathItTauntsOnce) {
  Start(0, 0, WriteIceTaunts);
  EnemySlot &e = EnemyTable[boss];
  for (int n : {3, 4, 5}) ASSERT_NE(BossVoicesDezev[n], -1) << n;
  auto taunting = [] {
    int playing = 0;
    for (int n : {3, 4, 5}) playing += IsSoundPlayingNow(BossVoicesDezev[n]) == 1;
    return playing;
  };
  ASSERT_TRUE(WalkToTheFight());
  // The player stands in the fight until its life runs out.
  ASSERT_TRUE(boss_harness::RunUntil([] { return PlayerRecord.Life <= 0; }, 5000));
  for (int frame = 1; frame <= 79; frame++) {
    RunTraceFrame(0);
    ASSERT_EQ(IceBossDeathFrames, frame);
    ASSERT_EQ(taunting(), 0) << frame;
  }
  EXPECT_EQ(e.State, 8);
  EXPECT_EQ(e.VoiceMute, 0);
  RunTraceFrame(0);
  EXPECT_EQ(IceBossDeathFrames, 80);
  EXPECT_EQ(taunting(), 1);
  EXPECT_EQ(e.VoiceMute, 1);
  for (int n : {3, 4, 5}) StopSound(BossVoicesDezev[n]);
  RunTraceFrame(0);
  EXPECT_EQ(taunting(), 0);  // once
}

// In its intro pose (pose 2, frames 2 to 4) the first form is drawn 13
// pixels further right.
void WriteIceSheet() {
  WriteIceTalks();
  std::filesystem::create_directories("data/graphic/enemy");
  WriteBmpFile("data/graphic/enemy/e11300.bmp", MakePicture(576, 576, 0x20C040u));
}

TEST_F(IceBossTest, ItsWarpFramesAreDrawnThirteenPixelsRight) {
  SetTraceFixtureWriter(WriteIceSheet);
  StoryMode = 0;
  ASSERT_GT(StartTraceStage(IceHall(), 3), 0);
  SetTraceFixtureWriter(nullptr);
  ASSERT_TRUE(boss_harness::RunUntil([] { return FindType(11300) >= 0; }, 50));
  EnemySlot &e = EnemyTable[FindType(11300)];
  ASSERT_GT(FramesUntil([&] { return e.State == 6 && e.StateTimer == 20; }, 1000, KeyRightBit), 0);
  RunTraceFrame(0);
  ASSERT_EQ(e.Pose, 2);
  ASSERT_EQ(e.DrawOffsetX, 13);
  int left = e.X + (int)Camera.X, y = e.Y + Camera.Y + 48;
  auto green = [](uint32_t c) { return (int)((c >> 8) & 0xFF); };
  EXPECT_EQ(green(BackBufferPixel(left + 96 + 6, y)), 0xC0);
  EXPECT_NE(green(BackBufferPixel(left + 6, y)), 0xC0);
  ASSERT_GT(FramesUntil([&] { return e.State == 6 && e.StateTimer == 50; }, 100), 0);
  RunTraceFrame(0);
  ASSERT_EQ(e.Pose, 0);
  EXPECT_EQ(e.DrawOffsetX, 0);
  left = e.X + (int)Camera.X;
  EXPECT_EQ(green(BackBufferPixel(left + 6, y)), 0xC0);
  EXPECT_NE(green(BackBufferPixel(left + 96 + 6, y)), 0xC0);
}

TEST_F(IceBossTest, AFightToTheStageClearReplaysFrameForFrame) {
  auto record = [this] {
    Start(0);
    std::vector<TraceFrame> trace;
    FightToTheStageClear(boss, 0, &trace);
    StopTraceStage();
    boss_harness::RebaseDrawCounts(trace);
    return trace;
  };
  std::vector<TraceFrame> first = record();
  std::vector<TraceFrame> second = record();
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectSameTrace(first, second));
  EXPECT_EQ(first.back().PlayState, 4);
}

TEST_F(IceBossTest, ARecordedFightReplaysFrameForFrame) {
  std::vector<unsigned> keys;
  for (int i = 0; i < 1500; i++) keys.push_back(i < 460 ? (unsigned)KeyRightBit : boss_harness::FightKeys(i));
  std::vector<TraceFrame> first;
  ASSERT_NO_FATAL_FAILURE(boss_harness::ExpectRunReplays([this] { Start(0); }, keys, &first));
  EXPECT_GT(first.back().RandomDraws, 20u);
  EXPECT_EQ(first[470].CameraX, -1600);
}

// The figures of the hit-point holds and of FightToTheStageClear: each
// script of the harness and a still player fight on the player's own life
// until it runs out or the first form is at its pinch (14). The first
// character from the first form's state 11, as the figure test starts; the
// second from the hall's start, as FightToTheStageClear plays her (walking
// right while the boss drifts). Per script: the frame the life ran out or
// the pinch was reached, counted from 0, the form's hit points and the
// lowest life; for the first character at the pinch, then, the frames until
// the figure is up (state 22) and the frames a still player lives from
// there. Last, for each character, the fight of FightToTheStageClear: its
// frames, and the first frame the life fell (counted from 0) and to what.
const boss_harness::FigureTable IceFigures = {
    {"first, state 11: fight keys", "died", {1284, 17, -4}},
    {"first, state 11: fight keys turned", "died", {513, 17, -4}},
    {"first, state 11: rapid keys", "alive", {792, 14, 20, 372, 152}},
    {"first, state 11: firing where the player stands", "died", {423, 23, 0}},
    {"first, state 11: jumping 20 in 44", "died", {918, 18, 0}},
    {"first, state 11: jumping 6 in 16", "died", {675, 21, 0}},
    {"first, state 11: standing still", "died", {1204, 28, 0}},
    {"second, hall: fight keys", "died", {2318, 28, -2}},
    {"second, hall: fight keys turned", "died", {2318, 28, -2}},
    {"second, hall: rapid keys", "died", {1402, 28, -2}},
    {"second, hall: firing where the player stands", "died", {2318, 28, -2}},
    {"second, hall: jumping 20 in 44", "died", {2318, 28, -2}},
    {"second, hall: jumping 6 in 16", "died", {2422, 28, -2}},
    {"second, hall: standing still", "died", {2124, 28, -2}},
    {"first, to the stage clear", "", {3417, 1049, 24}},
    {"second, to the stage clear", "", {2657, 1370, 22}},
};

TEST_F(IceBossTest, DISABLED_MeasureEachScriptsDeath) {
  boss_harness::FigureTable measured;
  for (int mode : {0, 1}) {
    for (const boss_harness::NamedScript &script : boss_harness::MeasuredScripts()) {
      Start(0, mode);
      EnemySlot &e = EnemyTable[boss];
      if (mode == 0) {
        ASSERT_TRUE(WalkToTheFight());
        ASSERT_GE(FramesUntil([&] { return e.State == 11; }, 400), 0);
      }
      int lowest = PlayerRecord.Life;
      boss_harness::FightEnd end = boss_harness::FightOnOwnLife(
          [&](int frame) { return e.State == 36 ? (unsigned)KeyRightBit : script.Keys(boss, frame); },
          [&] { return e.HitPoints <= 14; }, 8000, [&](int) { lowest = std::min(lowest, PlayerRecord.Life); });
      std::vector<double> figures{(double)end.LastFrame(), (double)e.HitPoints, (double)lowest};
      if (mode == 0 && !end.Died) {
        int rise = FramesUntil([&] { return e.State == 22; }, 600);
        boss_harness::FightEnd still = boss_harness::FightToDeath(boss_harness::NoButtons, 1500);
        figures.insert(figures.end(), {(double)rise, (double)still.Frames});
      }
      measured.push_back({std::string(mode ? "second, hall: " : "first, state 11: ") + script.Name, end.Outcome(),
                          figures});
      boss_harness::EndBossRoom();
    }
  }
  for (int mode : {0, 1}) {
    Start(0, mode);
    std::vector<TraceFrame> trace;
    FightToTheStageClear(boss, 0, &trace);
    size_t fell = 0;
    while (fell < trace.size() && trace[fell].Life >= 28) fell++;
    measured.push_back({mode ? "second, to the stage clear" : "first, to the stage clear", "",
                        {(double)trace.size(), (double)fell, fell < trace.size() ? (double)trace[fell].Life : 28.0}});
    boss_harness::EndBossRoom();
  }
  boss_harness::ExpectFigures(IceFigures, measured);
}

}  // namespace

// The mirror boss (12600) met by the second character through the real main
// loop: its walk-in through the room's door, its first phase with the
// companion (12610), the kneel at 1 hit point with the pick-up (12620) and
// the refill, the three weapons of its second phase with their pictures,
// and its defeat to talk 1060 or its death rings. Its random draws are
// pinned on the live slot, and a recorded fight replays to the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "boss/boss_assets.h"
#include "boss/final_bosses.h"
#include "boss/mirror_boss.h"
#include "boss/stage_bosses.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "stage/ambience.h"
#include "stage/boss_event.h"
#include "stage/life_cycle.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "support/headless.h"
#include "support/trace.h"
#include "tools/bmp_writer.h"
#include "enemy/enemy_test_util.h"
#include "scene/talk_fixture.h"
#include "boss_fight_harness.h"
#include "measuring_run.h"
#include "support/play_tables.h"

namespace mirror_boss_test {
namespace {

using namespace boss_harness;

// The normal character's sheets: the plain one and the three weapon
// colourings the boss wears (images 1, 3 and 4).
const uint32_t SheetColour[5] = {0x2080C0u, 0xC02020u, 0x808080u, 0x20C020u, 0xC0C020u};

const uint32_t AuraColour = 0x40E0E0u;

void WriteMirrorFixtures() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk_dudiri.txt", "*グローラボス前 あ @c @end\n*グローラ戦闘後 い @c @end\n");
  std::filesystem::create_directories("data/graphic/player");
  for (int k : {0, 1, 3, 4}) {
    char path[64];
    std::snprintf(path, sizeof path, "data/graphic/player/player%02d.bmp", k);
    WriteBmpFile(path, MakePicture(288, 672, SheetColour[k]));
  }
  std::filesystem::create_directories("data/graphic/effect");
  WriteBmpFile("data/graphic/effect/smash.bmp", MakePicture(864, 288, AuraColour));
}

// The boss's vertical speed `frames` frames after it jumped (-12): the
// gravity of its fight (0.65) added once a frame, as its move adds it.
double SpeedAfterJump(int frames) {
  double speed = -12;
  for (int i = 0; i < frames; i++) speed += 0.65;
  return speed;
}

// The random draws of one call of the block.
template <class F> uint32_t DrawsOf(F call) {
  uint32_t before = RandomDrawCount;
  call();
  return RandomDrawCount - before;
}

class MirrorBossTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StoryMode = 0;
    SwitchCharacterMode(0, CharacterMode);
    Darkness = 0;
    ScrollFogLevel = 0;
    BossRushRoom = 0;
    for (int &loaded : BossAssetLoaded) loaded = 0;
    StopTraceStage();
  }
  // The boss's map row puts its feet on the floor after its 33-pixel drop.
  void Start(bool story = false) { StartSecondCharacterBossRoom(12600, 6, story, WriteMirrorFixtures, 12, 8); }
  // Runs to the fight (phase 50) without touching a button; the boss's slot.
  int StartFight(bool story = false) {
    Start(story);
    int s = -1;
    for (int i = 0; i < 1500 && GamePhase != 50; i++) {
      RunTraceFrame(0);
      if (s < 0) s = FindType(12600);
    }
    return GamePhase == 50 ? s : -1;
  }
  // The boss standing still in `state` at timer `t` with its walk flags clear.
  static void Pose(int s, int state, int t) {
    EnemySlot &e = EnemyTable[s];
    e.State = state;
    e.StateTimer = t;
    e.HistoryIndex = 0;
    e.Airborne = 0;
    e.SpeedY = 0;
    e.HistoryX[0] = 0;
  }
  static int Update(int s) { return UpdateMirrorBoss(s, 12600, 0, 0); }
};

// ---- set-up and entrance ---------------------------------------------------------------------

TEST_F(MirrorBossTest, OnlyTheSecondCharacterMeetsIt) {
  StartBossRoom(12600, 6, false, nullptr);
  for (int i = 0; i < 200; i++) {
    RunTraceFrame(KeyRightBit);
    ASSERT_EQ(FindType(12600), -1) << i;
  }
  EXPECT_EQ(BossSlotIndex, -1);
  EXPECT_EQ(GamePhase, 0);
  // Its first call in any other mode flags the slot and ends the family.
  for (int mode : {0, 2}) {
    SwitchCharacterMode(mode, CharacterMode);
    int s = SpawnEnemy(-1, 12600, 200, 200, 0, 5);
    ASSERT_GE(s, 0);
    EXPECT_EQ(UpdateFinalBosses(s, 12600, 0, 0), -1);
    EXPECT_EQ(EnemyTable[s].FreeFlag, 2);
    FreeEnemy(s);
  }
  SwitchCharacterMode(0, CharacterMode);
}

TEST_F(MirrorBossTest, WalksInThroughTheDoorWithItsCompanionAndStartsTheFight) {
  Start();
  ASSERT_TRUE(RunUntil([] { return FindType(12600) >= 0; }, 50));
  int s = FindType(12600);
  const EnemySlot &e = EnemyTable[s];
  // The intro voice is the first draw after the room start's reseeding
  // with 1: GetRandom(2) draws 1, entry 1 x 17 + 12 = 29.
  // Left of the view: trunc(-CameraX) - BoxRight - 32; row 8 + 33.
  EXPECT_EQ(e.X, (int)(-Camera.X) - 64 - 32);
  EXPECT_EQ(e.Y, 8 * 32 + 33);
  EXPECT_EQ(e.DeathMode, 3);
  EXPECT_EQ(e.LingerCounter, 1);
  EXPECT_EQ(BossVoicePick, 29);
  int c = FindType(12610);
  ASSERT_GE(c, 0);
  EXPECT_EQ(e.Parent, c);
  EXPECT_EQ(EnemyTable[c].Parent, s);
  EXPECT_EQ(EnemyTable[c].UpdateGroup, 3);
  EXPECT_EQ(P.ShotHeldInDoor, 1);

  Darkness = 0.3f;
  std::vector<int> states{e.State};
  int startX = e.X;
  for (int i = 0; i < 1500 && GamePhase != 50; i++) {
    int t = e.State == 3 ? e.StateTimer : -1;
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
    if (t < 0) continue;
    // The doors open over 28 frames, stay open while it walks 32 frames
    // of 3 pixels, and shut again.
    int level = t < 28 ? t / 2 + 1 : t < 60 ? 14 : 14 - (t - 59) / 2;
    if (e.State == 3) {
      EXPECT_EQ(DoorCounter, 1) << t;
      EXPECT_EQ(DoorStep, level) << t;
      EXPECT_EQ(e.X, startX + 3 * std::max(0, std::min(t, 59) - 27)) << t;
      EXPECT_EQ(Darkness, 0.0f);
      EXPECT_EQ(ScrollFogLevel, 0.0f);
    } else {
      EXPECT_EQ(t, 87);
      EXPECT_EQ(DoorCounter, 0);
      EXPECT_EQ(DoorStep, 0);
      EXPECT_EQ(P.Facing, 0);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{36, 6, 3, 400, 1}));
  EXPECT_EQ(GamePhase, 50);
  // 96 pixels in from the left, then 20 more frames of 3 pixels.
  EXPECT_EQ(e.X, startX + 96 + 60);
  EXPECT_EQ(e.Carried, 1);
  EXPECT_EQ(e.Flying, 0);
  EXPECT_EQ(e.HitPoints, 28);
  EXPECT_EQ(P.ShotHeldInDoor, 0);  // the fight lets the shot go
}

const uint32_t DoorColour = 0xA0A0F0u;

void WriteMirrorFixturesWithDoor() {
  WriteMirrorFixtures();
  std::filesystem::create_directories("data/graphic/mapchip");
  WriteBmpFile("data/graphic/mapchip/shutter.bmp", MakePicture(32, 128, DoorColour));
}

// A door far right of the player, its top at row 4.
void PutFarDoor(StageDescription &stage) { SetCell(stage, 4, 16, 'd'); }

int DoorPixelsInColumn(int x, int y) {
  int n = 0;
  for (int j = y; j < y + 160; j++) n += (BackBufferPixel(x, j) & 0xFFFFFFu) == DoorColour;
  return n;
}

// The bars of its walk-in are the room's doors: any door in the room, near
// the player or not, is drawn 127 - 9 x step pixels tall while the boss
// walks in (0 at step 14, open), and whole (128) before and after.
TEST_F(MirrorBossTest, TheRoomsDoorsOpenForItsWalkInAndShutBehindIt) {
  StartSecondCharacterBossRoom(12600, 6, false, WriteMirrorFixturesWithDoor, 12, 8, PutFarDoor);
  ASSERT_TRUE(RunUntil([] { return FindType(12600) >= 0; }, 50));
  const EnemySlot &e = EnemyTable[FindType(12600)];
  auto column = [] { return 16 * 32 + (int)Camera.X + 10; };
  auto top = [] { return 4 * 32 + Camera.Y; };
  ASSERT_GT(std::abs(16 * 32 - P.X), P.Width);  // not near the player
  RunTraceFrame(0);
  EXPECT_EQ(DoorPixelsInColumn(column(), top()), 128);
  // The state-3 timer of the update, and the door's height drawn after it.
  const std::pair<int, int> seen[] = {{0, 118}, {5, 100}, {12, 64}, {26, 0}, {27, 0}, {45, 0},
                                      {60, 0},  {61, 10}, {70, 46}, {86, 118}, {87, 128}};
  std::vector<std::pair<int, int>> drawn;
  for (int i = 0; i < 1500 && e.State != 400; i++) {
    int t = e.State == 3 ? e.StateTimer : -1;
    RunTraceFrame(0);
    if (t >= 0) drawn.push_back({t, DoorPixelsInColumn(column(), top())});
  }
  ASSERT_EQ(drawn.size(), 88u);
  for (const auto &[t, h] : seen) EXPECT_EQ(drawn[t], std::make_pair(t, h));
  RunTraceFrame(0);
  EXPECT_EQ(DoorPixelsInColumn(column(), top()), 128);
}

// The boss wears the plain sheet, and each weapon's colouring with a change
// light (505) when it takes the weapon up.
TEST_F(MirrorBossTest, IsDrawnInThePlainSheetAndInEachWeaponsColouring) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  auto pixel = [&] { return BackBufferPixel(e.X + e.Width / 2 + (int)Camera.X, e.Y + 70 + Camera.Y) & 0xFFFFFFu; };
  // In the view, away from the player.
  e.X = (int)(-Camera.X) + 20;
  SyncEnemyPos(s);
  // The entrance runs the player right into the wall of column 19 (x 608),
  // and the room's camera stops hold the view at 0: x 608 - 62 (the box's
  // right edge), clear of the boss.
  ASSERT_EQ(Camera.X, 0);
  ASSERT_EQ(PlayerRecord.X, 546);
  RunTraceFrame(0);
  EXPECT_EQ(pixel(), SheetColour[0]);
  const int picture[4] = {0, 1, 3, 4};
  for (int weapon : {1, 2, 3, 0}) {
    EXPECT_EQ(MirrorPictureOfWeapon(weapon), picture[weapon]);
    ClearEffects();
    e.HistoryX[2] = (int16_t)weapon;
    e.HistoryX[1] = 1;
    Pose(s, 8, 0);  // the victory stand draws nothing of its own
    Update(s);
    EXPECT_EQ(e.HistoryX[1], 0);
    const EffectSlot *light = FindEffect(505);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Param, 10 * s + e.Facing);
    e.State = 8;
    RunTraceFrame(0);
    EXPECT_EQ(pixel(), SheetColour[picture[weapon]]) << weapon;
  }
  // A colouring whose image is missing leaves the picture as it is.
  MemoryFile saved = PlayerImages[3];
  PlayerImages[3].Bytes = nullptr;
  e.HistoryX[2] = 2;
  e.HistoryX[1] = 1;
  Pose(s, 8, 0);
  Update(s);
  e.State = 8;
  RunTraceFrame(0);
  PlayerImages[3] = saved;
  EXPECT_EQ(pixel(), SheetColour[0]);
}

// ---- the first phase's draws ----------------------------------------------------------------

// State 5 draws the charge's 100 in its first frame only when not charging,
// and, timer 0 being a tenth frame, the stop's 100 after it: two draws at
// timer 0, one while charging. A charge shows the aura (504 on the slot) and
// commands it with LingerFrames.
TEST_F(MirrorBossTest, TheChargeIsDrawnInTheWalksFirstFrameOnlyWhenNotCharging) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  // Placed by hand: the boss is posed and updated alone, with the player at the distance its choice is worked for.
  PlacePlayer(e.X + 300, StandingY, MoveModeGround);
  for (int charge : {5, -40}) {
    Pose(s, 5, 0);
    e.HistoryY[0] = (int16_t)charge;
    EXPECT_EQ(DrawsOf([&] { Update(s); }), 1u) << charge;
    EXPECT_EQ(e.HistoryY[0], charge + 1);
  }
  bool started = false, skipped = false;
  for (int i = 0; i < 40 && !(started && skipped); i++) {
    ClearEffects();
    Pose(s, 5, 0);
    e.HistoryY[0] = 0;
    e.LingerFrames = 0;
    EXPECT_EQ(DrawsOf([&] { Update(s); }), 2u);
    if (e.HistoryY[0] == 0) {
      skipped = true;
      EXPECT_EQ(CountLiveEffects(504), 0);
      continue;
    }
    started = true;
    EXPECT_EQ(e.HistoryY[0], 2);  // 1, counted once at the end of the frame
    EXPECT_EQ(e.LingerFrames, 1);
    ASSERT_NE(FindEffect(504), nullptr);
    EXPECT_EQ(FindEffect(504)->Param, s);
  }
  EXPECT_TRUE(started && skipped);
}

// The charge aura (504) on the boss is hidden for its first 21 frames and
// then shown one frame in 5 - DrawInterval.
TEST_F(MirrorBossTest, TheChargeAuraShowsOneFrameInFourAfterTwentyOne) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  ASSERT_EQ(DrawInterval, 1);
  EnemySlot &e = EnemyTable[s];
  e.X = (int)(-Camera.X) + 20;
  SyncEnemyPos(s);
  // The entrance runs the player right into the wall of column 19 (x 608),
  // and the room's camera stops hold the view at 0: x 608 - 62 (the box's
  // right edge), clear of the boss.
  ASSERT_EQ(Camera.X, 0);
  ASSERT_EQ(PlayerRecord.X, 546);
  for (int i = 0; i < 40 && e.HistoryY[0] == 0; i++) {
    ClearEffects();
    Pose(s, 5, 0);
    Update(s);
  }
  ASSERT_GT(e.HistoryY[0], 0);
  ASSERT_NE(FindEffect(504), nullptr);
  Pose(s, 8, 0);  // it stands still, charging
  e.SpeedX = 0;
  const EffectSlot &aura = *FindEffect(504);
  int shown = 0;
  for (int frame = 0; frame < 48; frame++) {
    RunTraceFrame(0);
    ASSERT_EQ(aura.Kind, 504);
    int t = aura.Timer - 1;  // the timer the frame was drawn with
    uint32_t c = BackBufferPixel(e.X - 2 + 48 + (int)Camera.X, e.Y + 16 + 48 + Camera.Y) & 0xFFFFFFu;
    bool expected = t >= 21 && t % 4 == 0;
    EXPECT_EQ(c == AuraColour, expected) << t;
    EXPECT_EQ(c == SheetColour[0], !expected) << t;
    shown += expected;
  }
  EXPECT_GE(shown, 6);
}

// A shot of the rhythm: plain while not charging, none while charging for
// less than 81 frames, and from 81 frames a 50 % charged shot (2602) with a
// voice drawn after it and no new charge for 100 frames.
TEST_F(MirrorBossTest, ChargedShotsComeOnlyAfterEightyOneFramesOfCharge) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  // Placed by hand: the boss is posed and updated alone, with the player at the distance its choice is worked for.
  PlacePlayer(e.X + 300, StandingY, MoveModeGround);
  auto fire = [&](int charge) {
    Pose(s, 5, 5);
    e.SpeedX = 3;
    e.SubCounter = 45;
    e.HistoryX[0] = 1;
    e.HistoryY[0] = (int16_t)charge;
    return DrawsOf([&] { Update(s); });
  };
  ClearEnemyShots();
  EXPECT_EQ(fire(0), 0u);
  EXPECT_EQ(CountLiveEnemyShots(2600), 1);
  EXPECT_EQ(e.HistoryX[0], 2);  // the pose timer runs on
  ClearEnemyShots();
  EXPECT_EQ(fire(-50), 0u);
  EXPECT_EQ(CountLiveEnemyShots(2600), 1);
  ClearEnemyShots();
  EXPECT_EQ(fire(80), 0u);
  EXPECT_EQ(CountLiveEnemyShots(2600) + CountLiveEnemyShots(2602), 0);
  EXPECT_EQ(e.HistoryX[0], 0);
  bool charged = false, held = false;
  for (int i = 0; i < 40 && !(charged && held); i++) {
    ClearEnemyShots();
    e.LingerFrames = 1;
    uint32_t draws = fire(81);
    if (CountLiveEnemyShots(2602) == 1) {
      charged = true;
      EXPECT_EQ(draws, 2u);
      EXPECT_EQ(e.HistoryY[0], -99);
      EXPECT_EQ(e.LingerFrames, 2);
    } else {
      held = true;
      EXPECT_EQ(draws, 1u);
      EXPECT_EQ(e.HistoryY[0], 82);
      EXPECT_EQ(e.HistoryX[0], 0);
    }
  }
  EXPECT_TRUE(charged && held);
}

// The companion draws its sparkle's 100 on every frame it is shown and none
// while hidden; sent by the boss (LingerCounter 2) it attacks and clings
// with the first row of offsets, since nothing counts its timer then.
TEST_F(MirrorBossTest, TheCompanionSparklesWhileShownAndClingsAboveThePlayer) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  int c = EnemyTable[s].Parent;
  ASSERT_GE(c, 0);
  EnemySlot &k = EnemyTable[c];
  ASSERT_EQ(k.TypeId, 12610);
  k.State = 7;
  k.SpeedX = k.SpeedY = 0;
  k.Hidden = 0;
  EXPECT_EQ(DrawsOf([&] { UpdateMirrorCompanion(c); }), 1u);
  EXPECT_EQ(k.State, 1);
  k.Hidden = 1;
  EXPECT_EQ(DrawsOf([&] { UpdateMirrorCompanion(c); }), 0u);
  k.Hidden = 0;

  EnemyTable[s].LingerCounter = 2;
  UpdateMirrorCompanion(c);
  EnemyTable[s].LingerCounter = 1;
  EXPECT_EQ(k.State, 2);
  EXPECT_GE(CompanionSpeed, 1.2);
  // Clinging: aimed at 6 a frame at the player's centre + (0, -32).
  P.HurtFlag = 0;
  P.PlayerHold = 0;
  k.HistoryX[0] = 1;
  k.X = (int)P.X + P.Width / 2 - 16;
  k.Y = (int)P.Y + 40;
  k.StateTimer = 0;
  UpdateMirrorCompanion(c);
  EXPECT_EQ(k.StateTimer, 0);
  EXPECT_EQ(CompanionSpeed, 6);
  EXPECT_NEAR(k.SpeedX, 0, 1e-6);
  EXPECT_NEAR(k.SpeedY, -6, 1e-5);
  // A hurt player sends it back.
  P.HurtFlag = 5;
  UpdateMirrorCompanion(c);
  EXPECT_EQ(k.State, 5);
  EXPECT_EQ(k.HistoryX[0], 0);
  P.HurtFlag = 0;
}

// A companion slot of -1 (the table was full at the set-up) or past the
// table counts as not hovering: the boss never sends it and walks instead.
TEST_F(MirrorBossTest, WithoutItsCompanionItNeverSendsIt) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  int companion = e.Parent;
  EXPECT_EQ(EnemyTable[companion].State, 1);
  // Placed by hand: the boss is posed and updated alone, with the player in the air 400 to its right, as its choice is worked for.
  PlacePlayer(e.X + 400, StandingY - 200, MoveModeFalling);
  for (int parent : {companion, -1, 1000}) {
    e.Parent = parent;
    Pose(s, 1, 0);
    int frames = 0;
    while (e.State == 1 && frames < 30) {
      Update(s);
      frames++;
    }
    EXPECT_EQ(e.State, parent == companion ? 4 : 5) << parent;
    EXPECT_EQ(frames, parent == companion ? 1 : 20) << parent;
  }
  // A companion whose boss slot is gone removes itself.
  EnemyTable[companion].Parent = -1;
  EXPECT_EQ(UpdateMirrorCompanion(companion), -1);
  EXPECT_EQ(EnemyTable[companion].FreeFlag, 2);
}

// The player's life gone: the victory stand, frame 1 after 99 frames. The
// player stands still until the boss's shots have taken the life.
TEST_F(MirrorBossTest, StandsInVictoryOverABeatenPlayer) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([] { return P.Life <= 0; }, 3000));
  ASSERT_TRUE(RunUntil([&] { return e.State == 8 && e.StateTimer == 99; }, 400));
  EXPECT_EQ(e.Pose, 0);
  EXPECT_EQ(e.Frame, 0);
  RunTraceFrame(0);
  EXPECT_EQ(e.StateTimer, 100);
  EXPECT_EQ(e.Frame, 1);
}

// In the boss-rush room it drops in by the common rush entrance while its
// companion stays hidden, and fades the companion in once the tint is over.
TEST_F(MirrorBossTest, DropsInByTheRushEntranceWithItsCompanionHidden) {
  Start();
  ASSERT_TRUE(RunUntil([] { return FindType(12610) >= 0; }, 50));
  FreeEnemy(FindType(12610));
  FreeEnemy(FindType(12600));
  GamePhase = 0;
  BossRushRoom = 1;
  int s = SpawnEnemy(-1, 12600, (int)(-Camera.X) + 300, 8 * 32, 0, 5);
  ASSERT_GE(s, 0);
  const EnemySlot &e = EnemyTable[s];
  RunTraceFrame(0);
  EXPECT_EQ(e.State, 800);
  int c = e.Parent;
  ASSERT_GE(c, 0);
  const EnemySlot &k = EnemyTable[c];
  std::vector<int> states{e.State};
  bool hiddenWhileTinted = true, shownAfter = false;
  for (int i = 0; i < 600 && GamePhase != 50; i++) {
    RunTraceFrame(0);
    if (e.State != states.back()) states.push_back(e.State);
    if (k.State == 0) continue;
    if (e.TintOn == 1) hiddenWhileTinted = hiddenWhileTinted && k.Hidden == 1 && k.BlendParam == 0;
    else shownAfter = shownAfter || (k.Hidden == 0 && k.BlendParam > 0);
  }
  BossRushRoom = 0;
  EXPECT_EQ(states, (std::vector<int>{800, 801, 802, 1}));
  EXPECT_TRUE(hiddenWhileTinted);
  EXPECT_TRUE(shownAfter);
  EXPECT_EQ(k.BlendParam, 1.0f);
  EXPECT_EQ(GamePhase, 50);
}

// The slide: 21 frames at 6 pixels with dust on even frames (at the feet,
// facing as the boss), then a stand.
TEST_F(MirrorBossTest, SlidesTwentyOneFramesRaisingDustOnEvenOnes) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  Pose(s, 7, 0);
  e.Facing = 0;
  e.HistoryX[0] = 5;
  ClearEffects();
  int frames = 0;
  while (e.State == 7 && frames < 40) {
    Update(s);
    frames++;
    if (frames == 1) {
      EXPECT_EQ(e.SpeedX, -6);
      EXPECT_EQ(e.HistoryX[0], 0);
    }
  }
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(CountLiveEffects(10), 11);
  const EffectSlot *dust = FindEffect(10);
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->Param, 0);
  EXPECT_EQ(e.State, 1);
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.Pose, 0);
}

// ---- the first defeat ------------------------------------------------------------------------

// A blow that would kill it leaves 1 hit point and starts the kneel: the
// companion leaves, the pick-up rises and hangs, 100 frames later the refill
// adds one point every third frame to 28, and the fight goes on.
//
// The blow is struck in the air by AirSwingKeys, not by the harness's fight
// scripts: for the second character those six (the fight keys turned or
// not, the rapid keys, firing where the player stands, jumping 20 frames in
// 44 or 6 in 16) are one script. Their shot presses, every sixth frame or
// every other, start the ground combo's swings (20, 30, 40) on the same
// frames; every jump press of theirs falls in a ground swing's hold, which
// withholds the jump, or in a knock-back, which reads it as up; and the
// turned ones never find the player facing away. Fought from the frame it
// first stands deciding, each of the six is the same run: the swings it
// walks into take it to 23, 18, 12, 7, 2 and 1 on frames 218 to 298
// (counted from 0), the last while it stands in state 5, and it kneels at
// once (23 on frame 299), the player at life 20. The air swings take it to
// 22, 17, 11 and 5 on frames 203, 305, 351 and 399, and to 1 on frame 485
// in the air (Y 187, falling at 1.65, 21 frames into the jump it began on
// frame 465), the player at life 8; state 21 from frame 486, the kneel (23)
// from 502. Each figure is measured by DISABLED_MeasureTheFirstPhasesLastBlow
// (its table MirrorFigures).
TEST_F(MirrorBossTest, KneelsAtOneHitPointAndRefillsOnePointEveryThirdFrame) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  ASSERT_TRUE(RunUntil([&] { return e.Airborne == 0 && e.State == 1; }, 300));
  // The last blow of the first phase, struck in the air with the keys of
  // AirSwingKeys from here: the player's air swing (50) hits for its 3
  // times the boss's 1.7 for kinds ending in 0, trunc(5.1) = 5, taking it
  // from 5 to 0, and the first phase holds it at 1. The boss is in the air
  // too, and its own update sees the hit point only on the next frame.
  int before = 0;
  ASSERT_TRUE(WearDownWith(s, 1, 1000, [&](int frame) {
    before = e.HitPoints;
    return AirSwingKeys(s, frame);
  }));
  ASSERT_GE(e.LastHitShot, 0);
  EXPECT_EQ(PlayerShotTable[e.LastHitShot].Kind, 50);
  EXPECT_EQ(before, 5);
  EXPECT_EQ(e.HitPoints, 1);
  EXPECT_EQ(e.State, 5);
  ASSERT_EQ(e.Airborne, 1);
  // Falling, 21 frames after its jump: -12 + 21 x 0.65 = 1.65.
  EXPECT_DOUBLE_EQ(e.SpeedY, SpeedAfterJump(21));
  // The first defeat begins: the companion sent away (9), the charge
  // ended (2), its speed across stopped; the kneel waits for the landing.
  RunTraceFrame(0);
  EXPECT_EQ(e.HitPoints, 1);
  EXPECT_EQ(GamePhase, 50);
  EXPECT_EQ(e.HistoryY[1], 1);
  EXPECT_EQ(e.HistoryY[0], 0);
  EXPECT_EQ(e.LingerCounter, 9);
  EXPECT_EQ(e.LingerFrames, 2);
  EXPECT_EQ(e.SpeedX, 0);
  // A falling speed is not cut, and the frame adds the boss's gravity:
  // -12 + 22 x 0.65 = 2.3.
  EXPECT_DOUBLE_EQ(e.SpeedY, SpeedAfterJump(22));
  EXPECT_EQ(e.State, 21);
  EXPECT_EQ(e.DeathMode, 3);
  EXPECT_EQ(FindType(12620), -1);
  // In the air it stays in 21; the frame after it lands it kneels (23):
  // 16 frames of state 21, from frame 486 of the keys (the one above) to
  // 501, the kneel on 502.
  int air = 1;
  while (e.Airborne == 1 && air < 100) {
    RunTraceFrame(0);
    air++;
    ASSERT_EQ(e.State, 21) << air;
    EXPECT_EQ(e.Pose, 5);
    EXPECT_EQ(e.Frame, 2);
    EXPECT_EQ(e.DeathMode, 3);
    EXPECT_EQ(FindType(12620), -1);
  }
  ASSERT_EQ(e.Airborne, 0);
  EXPECT_EQ(air, 16);
  RunTraceFrame(0);
  ASSERT_EQ(e.State, 23);
  EXPECT_EQ(e.SpeedX, 0);
  EXPECT_EQ(e.DeathMode, 0);
  EXPECT_EQ(e.NoContactDamage, 1);
  EXPECT_EQ(e.ReactionsA[0], -1000);
  int pickUp = FindType(12620);
  ASSERT_GE(pickUp, 0);
  const EnemySlot &item = EnemyTable[pickUp];

  int kneel = 1, refill = 0;
  std::vector<int> points;
  bool rose = false;
  for (int i = 0; i < 400 && e.State != 22; i++) {
    RunTraceFrame(0);
    if (e.State == 23) kneel++;
    if (e.State == 700) {
      refill++;
      points.push_back(e.HitPoints);
    }
    if (FindType(12620) == pickUp) rose = rose || item.Y < item.SpawnScrollY;
  }
  EXPECT_EQ(kneel, 100);
  // Set on the 100th frame, then timers 0..78 add a point on each multiple
  // of 3 (1 + 27 = 28); at timer 79 the fight goes on.
  EXPECT_EQ(refill, 80);
  ASSERT_EQ(points.size(), 80u);
  for (int i = 1; i < 80; i++) EXPECT_EQ(points[i], std::min(28, 2 + (i - 1) / 3)) << i;
  EXPECT_EQ(e.State, 22);
  EXPECT_EQ(e.NoContactDamage, 0);
  EXPECT_TRUE(rose);
  EXPECT_EQ(FindType(12610), -1);  // the companion is gone
  RunTraceFrame(0);
  EXPECT_EQ(FindType(12620), -1);  // the pick-up goes with the refill
  // It can be beaten now.
  EXPECT_EQ(e.DeathMode, 0);
  EXPECT_GT(P.Life, 0);
}

// The figures of the kneel test's comment: from the frame the boss first
// stands deciding, the first of the harness's six scripts and the air
// swings played until its hit points come to 1. For each: every fall of its
// hit points (the points, the frames counted from 0, the kinds of the
// player's swings that struck); at 1 hit point the player's life, the
// boss's state, Y and vertical speed, and the frames it enters states 21
// and 23 (-1: it does not); for the air swings also the frame of the jump
// it is in then. The other five scripts play the first script's run frame
// for frame (1).
const FigureTable MirrorFigures = {
    {"fight keys: hit points", "", {23, 18, 12, 7, 2, 1}},
    {"fight keys: on frames", "", {218, 224, 234, 254, 260, 298}},
    {"fight keys: struck by kinds", "", {20, 30, 40, 20, 30, 30}},
    {"fight keys: at 1 hit point", "standing", {20, 5, 289, 0, -1, 299}},
    {"fight keys turned: the first script's run", "", {1}},
    {"rapid keys: the first script's run", "", {1}},
    {"firing where the player stands: the first script's run", "", {1}},
    {"jumping 20 in 44: the first script's run", "", {1}},
    {"jumping 6 in 16: the first script's run", "", {1}},
    {"air swings: hit points", "", {22, 17, 11, 5, 1}},
    {"air swings: on frames", "", {203, 305, 351, 399, 485}},
    {"air swings: struck by kinds", "", {40, 50, 90, 40, 50}},
    {"air swings: at 1 hit point", "in the air", {8, 5, 187, 1.65, 486, 502, 465}},
};

TEST_F(MirrorBossTest, DISABLED_MeasureTheFirstPhasesLastBlow) {
  const std::vector<NamedScript> scripts = HarnessScriptsAnd({"air swings", AirSwingKeys});
  FigureTable measured;
  std::vector<TraceFrame> first;
  for (const NamedScript &script : scripts) {
    int s = StartFight();
    ASSERT_GE(s, 0);
    EnemySlot &e = EnemyTable[s];
    ASSERT_TRUE(RunUntil([&] { return e.Airborne == 0 && e.State == 1; }, 300));
    std::vector<TraceFrame> trace;
    std::vector<double> points, frames, kinds;
    int last = e.HitPoints, jumped = -1, airborne = e.Airborne;
    FightEnd end = FightOnOwnLife([&](int frame) { return script.Keys(s, frame); },
                                  [&] { return e.HitPoints <= 1; }, 3000, [&](int frame) {
                                    trace.push_back(CaptureTraceFrame());
                                    if (e.HitPoints != last) {
                                      points.push_back(e.HitPoints);
                                      frames.push_back(frame);
                                      kinds.push_back(e.LastHitShot >= 0 ? PlayerShotTable[e.LastHitShot].Kind : -1);
                                    }
                                    if (e.Airborne == 1 && airborne == 0) jumped = frame;
                                    last = e.HitPoints;
                                    airborne = e.Airborne;
                                  });
    ASSERT_FALSE(end.Died) << script.Name;
    std::vector<double> atOne{(double)P.Life, (double)e.State, (double)e.Y, e.SpeedY};
    bool inAir = e.Airborne != 0;
    int state21 = -1, state23 = -1;
    for (int later = end.Frames; later < end.Frames + 200 && e.State != 23; later++) {
      RunTraceFrame(0);
      if (e.State == 21 && state21 < 0) state21 = later;
      if (e.State == 23) state23 = later;
    }
    atOne.insert(atOne.end(), {(double)state21, (double)state23});
    if (inAir) atOne.push_back(jumped);
    RebaseDrawCounts(trace);
    if (first.empty()) first = trace;
    std::string name = script.Name;
    if (&script == &scripts.front() || &script == &scripts.back()) {
      measured.push_back({name + ": hit points", "", points});
      measured.push_back({name + ": on frames", "", frames});
      measured.push_back({name + ": struck by kinds", "", kinds});
      measured.push_back({name + ": at 1 hit point", inAir ? "in the air" : "standing", atOne});
    } else {
      measured.push_back({name + ": the first script's run", "", {trace == first ? 1.0 : 0.0}});
    }
    StopTraceStage();
  }
  ExpectFigures(MirrorFigures, measured);
}

// ---- the second phase ------------------------------------------------------------------------

TEST_F(MirrorBossTest, ChoosesItsWeaponByThePlayersHeightAndDistance) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  struct Case {
    int Dx, Feet;  // player's x from the boss, feet from the boss's top
    int Weapon, State;
  };
  // The head line is Y + 48 - 80 = Y - 32.
  const Case cases[] = {{200, 95, 1, 701}, {200, -31, 1, 701}, {200, -32, 3, 701}, {70, -40, 2, 28}};
  for (const Case &c : cases) {
    ClearEffects();
    Pose(s, 22, 0);
    e.HistoryX[2] = 0;
    e.HistoryX[1] = 0;
    // Placed by hand: each case puts the feet at a height around the head line, updated alone, no frame run.
    PlacePlayer(e.X + c.Dx, e.Y + c.Feet - P.BoxBottom, MoveModeFalling);
    Update(s);
    EXPECT_EQ(e.HistoryX[2], c.Weapon) << c.Dx << " " << c.Feet;
    EXPECT_EQ(e.State, c.State);
    EXPECT_EQ(CountLiveEffects(505), 1);
  }
  // Close with room ahead: the slide, no weapon change.
  Pose(s, 22, 0);
  e.HistoryX[2] = 1;
  // Placed by hand: the boss is posed and updated alone, with the player close in front of it.
  PlacePlayer(e.X + 20, StandingY, MoveModeGround);
  ClearEffects();
  Update(s);
  EXPECT_EQ(e.State, 702);
  EXPECT_EQ(CountLiveEffects(505), 0);
}

// Weapon 3's aimed shot: two draws (the voice's 20, then the aim's 69),
// aim 1 or 8 facing right, a 12-frame pause in pose 5 ended by one draw.
// Weapon 1 fires its crystal on every frame of 701 and 702.
TEST_F(MirrorBossTest, WeaponThreeAimsAndPausesAndWeaponOneFiresEveryFrame) {
  int s = StartFight();
  ASSERT_GE(s, 0);
  EnemySlot &e = EnemyTable[s];
  // Placed by hand: the boss is posed and updated alone, with the player at the distance its choice is worked for.
  PlacePlayer(e.X + 300, StandingY, MoveModeGround);
  ClearEnemyShots();
  Pose(s, 701, 5);
  e.Facing = 1;
  e.SpeedX = 3;
  e.SubCounter = 45;
  e.HistoryX[2] = 3;
  e.HistoryY[2] = 0;
  e.HistoryX[0] = 1;
  // The shot's two draws: the voice roll (below 20 a voice) and the aim's
  // height (above 69 level). Reseeded with 1 they draw 82 and 93: no voice,
  // the level aim of a boss facing right (1).
  SeedRandom(1);
  EXPECT_EQ(DrawsOf([&] { Update(s); }), 2u);
  EXPECT_EQ(CountLiveEnemyShots(2606), 1);
  EXPECT_EQ(e.HistoryY[2], 12);
  EXPECT_EQ(e.HistoryX[4], 1);
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(DrawsOf([&] { Update(s); }), 0u) << i;
    EXPECT_EQ(e.SpeedX, 0);
    EXPECT_EQ(e.Pose, 5);
  }
  EXPECT_EQ(DrawsOf([&] { Update(s); }), 1u);
  EXPECT_EQ(e.HistoryY[2], 0);

  for (int state : {701, 702}) {
    Pose(s, state, 1);
    e.SpeedX = 3;
    e.SubCounter = 45;
    e.HistoryX[2] = 1;
    e.HistoryX[3] = 0;
    for (int i = 0; i < 3; i++) Update(s);
    EXPECT_EQ(e.HistoryX[3], 3) << state;
  }
  // Also in 701's first frame, whether or not it turns into a slide at once.
  for (int i = 0; i < 10; i++) {
    Pose(s, 701, 0);
    e.HistoryX[3] = 0;
    Update(s);
    EXPECT_EQ(e.HistoryX[3], 1);
  }
}

// ---- through the fight ------------------------------------------------------------------------

// Fights the boss with the fight keys, turned toward it, through its kneel
// and refill to its defeat, the player living through it on its own life
// (the test fails on the frame it runs out); the keys are let go once it is
// beaten. Returns the states it went through. `eachFrame` runs after every
// frame. Any of the harness's fight scripts would do: for the second
// character they are one script (see the kneel test).
template <class F> std::vector<int> FightThrough(int s, F eachFrame) {
  EnemySlot &e = EnemyTable[s];
  std::vector<int> states{e.State};
  for (int frame = 0; frame < 6000 && GamePhase != 100 && CurrentScene == 1; frame++) {
    RunTraceFrame(e.State >= 411 && e.State <= 501 ? 0u : FightKeysTowards(s, frame));
    if (e.State != states.back()) states.push_back(e.State);
    if (P.Life <= 0) {
      ADD_FAILURE() << "the player's life ran out on frame " << frame;
      break;
    }
    eachFrame();
  }
  return states;
}

TEST_F(MirrorBossTest, IsBeatenThroughTheKneelAndRefillToItsRingsOrTalk1060) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story" : "plain");
    int s = StartFight(story);
    ASSERT_GE(s, 0);
    bool talked = false;
    int rings = 0, variant = -1, weapon = -1;
    std::vector<int> states = FightThrough(s, [&] {
      talked = talked || GetPendingTalk() == 1060;
      if (GamePhase == 100 && rings == 0) {
        weapon = EnemyTable[s].HistoryX[2];
        for (const EffectSlot &f : EffectTable) {
          if (f.FreeFlag != 0 || f.Kind != 12) continue;
          rings++;
          variant = f.Param / 10 % 10;
        }
      }
    });
    EXPECT_EQ(GamePhase, 100);
    for (int st : {23, 700, 22, 411, 9}) EXPECT_TRUE(Contains(states, st)) << st;
    EXPECT_EQ(BossDefeatedFlag[4], 1);
    EXPECT_EQ(talked, story);
    if (story) {
      EXPECT_TRUE(Contains(states, 501));
    } else {
      EXPECT_EQ(rings, 16);
      EXPECT_EQ(variant, MirrorPictureOfWeapon(weapon));
    }
    StopTraceStage();
  }
}

// The whole fight, kneel and defeat included, recorded twice from the
// same start: the same per-frame trace (tables, draws, player).
TEST_F(MirrorBossTest, ARecordedFightReplaysToTheSameTrace) {
  auto record = [this](bool &beaten) {
    Start();
    std::vector<TraceFrame> trace;
    for (int frame = 0; frame < 2500 && GamePhase != 100; frame++) {
      int s = FindType(12600);
      trace.push_back(RunTraceFrame(s >= 0 ? FightKeysTowards(s, frame) : FightKeys(frame)));
    }
    beaten = GamePhase == 100;
    RebaseDrawCounts(trace);
    return trace;
  };
  bool beaten = false;
  std::vector<TraceFrame> first = record(beaten);
  EXPECT_TRUE(beaten);
  StopTraceStage();
  std::vector<TraceFrame> second = record(beaten);
  ASSERT_NO_FATAL_FAILURE(ExpectSameTrace(first, second));
  EXPECT_GT(first.back().RandomDraws, 0u);
}

}  // namespace
}  // namespace mirror_boss_test

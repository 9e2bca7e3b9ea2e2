// The opening and the prologue through the headless main loop: the scrolling
// strips on the screen, the run from the title's opening stage to stage 1
// (talk mode off), START, the shake's runtime draws and the pendant's draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>

#include "boss/event_actors.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/draw.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "scene/opening_scene.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "scene_test_util.h"
#include "stage/background_layers.h"
#include "stage/stage_globals.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/reference_random.h"
#include "support/trace.h"
#include "tools/sound_fixtures.h"
#include "tools/stage_writer.h"

namespace {

// Stripe k (8 pixels wide) of a strip picture.
uint32_t Stripe(int k) { return CellColour(k % 64, k / 64); }

BmpPicture StripPicture(int width) {
  BmpPicture p = MakePicture(width, 480);
  for (int k = 0; k * 8 < width; k++) FillPictureRect(p, 8 * k, 0, 8, 480, Stripe(k));
  return p;
}

void WriteOpeningFixtures() {
  for (const char *name : {"bridge_long", "bridge_chip", "bridge_middle", "bridge_short", "room_chip"}) {
    WriteBmpFile(std::string("data/graphic/op/") + name + ".bmp", StripPicture(640));
  }
  WriteBmpFile("data/graphic/op/prologue.bmp", MakePicture(640, 480, 0x3060a0));
  WriteBmpFile("data/graphic/effect/fade.bmp", MakePicture(64, 64, 0));
  WriteStageFile(StageFilePath(1), FlatStage(31));
  // The opening's tracks (56 "op", 53 "talk_ruze"), a tenth of a second each.
  std::filesystem::create_directories("data/bgm");
  for (const char *name : {"op", "talk_ruze"}) {
    WriteOggFixture(std::string("data/bgm/") + name + ".ogg", 22050, 1, MakeToneSamples(2205, 22050, 440, 0.2f, 1));
  }
}

class OpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadless();
    WriteOpeningFixtures();
    ASSERT_EQ(StartPreparedGame(), 0);
    RunPasses(1);
    StoryMode = 0;
    if (CharacterMode != 0) SwitchCharacterMode(0, CharacterMode);
  }
  void TearDown() override {
    ReleaseAllKeys();
    SwitchCharacterMode(0, CharacterMode);
    StopHeadlessGame();
  }
  int Slot(int type) {
    for (int i = 0; i < EnemyTableSize; i++) {
      if (EnemyTable[i].FreeFlag == 0 && EnemyTable[i].TypeId == type) return i;
    }
    return -1;
  }
};

TEST_F(OpeningTest, TheStripSplitsWherePositionDividedByFactorFallsInItsWidth) {
  int strip = -1;
  LoadGraphic("data/graphic/op/bridge_long.bmp", &strip);
  ASSERT_GE(strip, 0);
  struct Case {
    int Offset;
    float Factor;
    int Dx;
    int ScreenX;   // where source column 0 lands
    int AtZero;    // the source column at screen x dx
  };
  const Case cases[] = {
      {100, 1, 0, 100, 540},   // r = 100 > 0: [0, 540) at 100, [540, 640) at 0
      {700, 1, 0, 60, 580},    // r = 700 mod 640 = 60
      {-100, 1, 0, 540, 100},  // r = -100: [100, 640) at 0, [0, 100) at 540
      {0, 1, 0, 0, 0},         // r = 0: the whole picture at 0
      {100, 0.5f, 0, 200, 440},  // 100 / 0.5 = 200
      {100, 0, 0, 100, 540},   // factor 0 counts as 1
      {-15, 2, 0, 633, 7},     // -7.5 truncates to -7 (not -8)
      {100, 1, 3, 103, 540},   // moved by dx
  };
  for (const Case &c : cases) {
    ClearScreen();
    DrawScrollingStrip(strip, c.Offset, 0, c.Factor, 640, 0, c.Dx, 0);
    EXPECT_EQ(BackBufferPixel(c.ScreenX, 240), Stripe(0)) << c.Offset << " " << c.Factor;
    EXPECT_EQ(BackBufferPixel(c.Dx, 240), Stripe(c.AtZero / 8)) << c.Offset << " " << c.Factor;
    if (c.ScreenX > c.Dx) { EXPECT_EQ(BackBufferPixel(c.ScreenX - 1, 240), Stripe(79)) << c.Offset; }
  }
  // Width 0 draws nothing (and divides by nothing).
  ClearScreen();
  DrawScrollingStrip(strip, 100, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
}

// From the opening to stage 1 with talk mode off: the shake draws two runtime
// numbers on shaking frames only, and the director ends the scene on frame 100
// of its last state. GetRandom draws, frame by frame, in the frame's order:
// the pendant (enemy group 3) on its turns, count mod 30 = 0: one, and two
// more (y, x) when it shows its cross light; the familiar of kind 14 (player
// shots) in its upkeep on every frame after its set-up: one, and when under
// 15 a sparkle of kind 8, whose set-up in the effects pass draws two more
// (x, y). The dragon's glints, the cross lights, the warp flash and the
// player's sweat drops draw nothing.
bool IsLiveSparkle(const EffectSlot &e) { return e.FreeFlag == 0 && e.Kind == 8; }
bool IsLiveCrossLight(const EffectSlot &e) { return e.FreeFlag == 0 && e.Kind == 502; }


TEST_F(OpeningTest, TheBridgeOpeningPlaysThroughToStageOne) {
  SetScene(SceneOpening);
  RunHeld({});
  int director = Slot(16000);
  ASSERT_GE(director, 0);
  // The bridge's track is started looped (and paused for the director).
  EXPECT_NE(BgmHandle, -1);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
  int track = BgmHandle;
  bool sawDragonTrack = false;
  EXPECT_EQ(PlayerRecord.X, 800);
  EXPECT_EQ(PlayerRecord.Y, 321 - 96);
  EXPECT_GE(Slot(16010), 0);
  int familiar = -1;
  for (int i = 0; i < PlayerShotTableSize && familiar < 0; i++) {
    if (PlayerShotTable[i].FreeFlag == 0 && PlayerShotTable[i].Kind == 14) familiar = i;
  }
  ASSERT_GE(familiar, 0);
  EXPECT_EQ(PlayerShotTable[familiar].Phase, 1);  // set up in the entry frame: no draw there
  bool sawRoom = false, sawPendant = false, sawShake = false;
  int frames = 0, sparkles = 0, pendantTurns = 0;
  int state305Frames = 0;
  static bool sparkleBefore[EffectTableSize], crossBefore[EffectTableSize];
  // From here the rolls come from a chosen seed, mirrored by the reference.
  SeedRandom(29);
  std::mt19937 reference = ReferenceEngine(29);
  int crossLights = 0;
  while (CurrentScene == SceneOpening && frames < 6000) {
    int shake = ShakeTimer;
    uint32_t rand0 = RuntimeRandDrawCount, random0 = RandomDrawCount;
    int pendant = Slot(16051);
    int count = pendant >= 0 ? EnemyTable[pendant].SubCounter : -1;
    int state = EnemyTable[director].State;
    const ShotSlot &f = PlayerShotTable[familiar];
    // The companion's own flight (hover, return, settle) is not this scene's
    // to fix: here it only stays a live companion in one of those phases.
    ASSERT_TRUE(f.FreeFlag == 0 && f.Kind == 14 && (f.Phase == 1 || f.Phase == 5 || f.Phase == 7)) << frames;
    for (int i = 0; i < EffectTableSize; i++) {
      sparkleBefore[i] = IsLiveSparkle(EffectTable[i]);
      crossBefore[i] = IsLiveCrossLight(EffectTable[i]);
    }
    RunHeld({});
    frames++;
    if (state == 305) state305Frames++;
    if (state == 6 && EnemyTable[director].State == 7) {
      // Frame 100 of state 6: the dragon's track, looped.
      EXPECT_NE(BgmHandle, track);
      EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
      sawDragonTrack = true;
    }
    ASSERT_EQ(RuntimeRandDrawCount - rand0, shake >= 1 ? 2u : 0u) << frames;
    if (shake >= 1) {
      sawShake = true;
      EXPECT_EQ(ShakeTimer, shake - 1);
    }
    if (state == 22) sawRoom = true;
    if (pendant >= 0) sawPendant = true;
    int newSparkles = 0, newCrossLights = 0;
    for (int i = 0; i < EffectTableSize; i++) {
      newSparkles += IsLiveSparkle(EffectTable[i]) && !sparkleBefore[i];
      newCrossLights += IsLiveCrossLight(EffectTable[i]) && !crossBefore[i];
    }
    // The frame's rolls in order: the pendant's turn (r <= 49: a cross
    // light, its y and x offsets drawn), then the familiar's (r < 15: a
    // sparkle, whose set-up draws its x and y).
    uint32_t expectedDraws = 0;
    int expectedCross = 0, expectedSparkle = 0;
    bool spawned = pendant < 0 && Slot(16051) >= 0;  // set up in this frame, count 0
    if ((count >= 0 && count % 30 == 0) || spawned) {
      pendantTurns++;
      expectedDraws++;
      if (ReferenceRandom(reference, 100) <= 49) {
        ReferenceRandom(reference, 8);
        ReferenceRandom(reference, 8);
        expectedDraws += 2;
        expectedCross = 1;
      }
    }
    expectedDraws++;
    if (ReferenceRandom(reference, 100) < 15) {
      ReferenceRandom(reference, 640);
      ReferenceRandom(reference, 480);
      expectedDraws += 2;
      expectedSparkle = 1;
    }
    ASSERT_EQ(RandomDrawCount - random0, expectedDraws) << frames << " state " << state;
    ASSERT_EQ(newCrossLights, expectedCross) << frames;
    ASSERT_EQ(newSparkles, expectedSparkle) << frames;
    sparkles += newSparkles;
    crossLights += newCrossLights;
  }
  EXPECT_GT(sparkles, 0);
  EXPECT_GT(crossLights, 0);
  EXPECT_GT(pendantTurns, 0);
  EXPECT_TRUE(sawRoom);
  EXPECT_TRUE(sawPendant);
  EXPECT_TRUE(sawShake);
  EXPECT_TRUE(sawDragonTrack);
  ASSERT_EQ(CurrentScene, ScenePrologue);
  EXPECT_EQ(state305Frames, 101);  // timer 0 to 100
  RunHeld({});
  EXPECT_EQ(StageNumber, 1);
  RunHeld({});
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(PlayerRecord.PlayState, 2);
}

// The second character, switched to as the title's logo sequence switches:
// the room first (candles, the lady's orb, the dash, the knight), then the
// bridge. Nothing is set by hand. The lady throws her orb (kind 2159) twice,
// on the frames the director orders her state 28: its state 411 at timer 50
// (the 301st frame after the entry frame: 250 frames of the fade from 1 by
// 0.004, the 250th leaving it a hair below 0, then timers 0 to 50) and its
// state 2 at timer 100. The orb's hit test reads the boxes
// as the previous frame left them: on the first frame that finds its box
// (16..48 both ways) on the player's it hurts him (HurtFlag 1, one point of
// life left) and is flagged. The first hurts on frame 310; state 22's end
// clears that hurt. After the second the director (acting first) clears
// HurtFlag on the next frame and sets PuzzlePhase 9, the hurt order for
// the puppet.
bool OrbMeetsPlayer(const ShotSlot &o) {
  const PlayerRecordData &p = PlayerRecord;
  int px = (int)p.X, py = (int)p.Y;
  return o.X + 16 < px + p.BoxRight && px + p.BoxLeft < o.X + 48 && o.Y + 16 < py + p.BoxBottom &&
         py + p.BoxTop < o.Y + 48;
}

TEST_F(OpeningTest, TheRoomOpeningOfTheSecondCharacterEndsOnTheBridge) {
  SwitchCharacterMode(1, CharacterMode);
  ASSERT_EQ(CharacterMode, 1);
  SetScene(SceneOpening);
  RunHeld({});
  int director = Slot(17000);
  ASSERT_GE(director, 0);
  EXPECT_EQ(BackgroundLayer[0].Width, 1280);
  EXPECT_EQ(BackgroundLayer[1].Picture, 0);
  EXPECT_EQ(PlayerRecord.AnimFrame, -1);  // the watcher hides the player
  // The room's track plays looped from the entry.
  EXPECT_NE(BgmHandle, -1);
  EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
  int track = BgmHandle;
  bool knight = false, bridge = false, bridgeTrack = false;
  struct Orb {
    int Slot = -1, Fired = -1, Hit = -1;
  } orbs[2];
  int thrown = 0, frames = 0;  // frames after the entry frame
  bool met[2] = {false, false};  // the boxes after the frame before, and the one before that
  while (CurrentScene == SceneOpening && frames < 8000) {
    const EnemySlot &d = EnemyTable[director];
    int state = d.State;
    RunHeld({});
    frames++;
    for (int i = 0; i < EnemyShotTableSize && thrown < 2; i++) {
      const ShotSlot &o = EnemyShotTable[i];
      if (o.FreeFlag != 0 || o.Kind != 2159 || (thrown == 1 && orbs[0].Hit < 0)) continue;
      orbs[thrown].Slot = i;
      orbs[thrown].Fired = frames;
      EXPECT_EQ(d.State, thrown == 0 ? 411 : 2);
      EXPECT_EQ(d.StateTimer, thrown == 0 ? 51 : 101);
      thrown++;
      met[0] = met[1] = false;
    }
    for (int k = 0; k < thrown; k++) {
      Orb &o = orbs[k];
      if (o.Hit < 0 && EnemyShotTable[o.Slot].FreeFlag != 0) {
        o.Hit = frames;
        EXPECT_TRUE(met[0]) << k;
        EXPECT_FALSE(met[1]) << k;
        EXPECT_EQ(PlayerRecord.HurtFlag, 1) << k;
        EXPECT_EQ(PlayerRecord.Life, 1) << k;
        EXPECT_NE(d.LingerCounter, 9) << k;
      } else if (k == 1 && o.Hit >= 0 && o.Hit == frames - 1) {
        EXPECT_EQ(PlayerRecord.HurtFlag, 0);
        EXPECT_EQ(d.LingerCounter, 9);  // PuzzlePhase 9
        EXPECT_EQ(d.State, 2);
      }
    }
    if (thrown > 0 && orbs[thrown - 1].Hit < 0) {
      met[1] = met[0];
      met[0] = OrbMeetsPlayer(EnemyShotTable[orbs[thrown - 1].Slot]);
    }
    if (state == 502 && d.State == 300) {
      // After frame 80 of state 502: the bridge's track, looped.
      EXPECT_NE(BgmHandle, track);
      EXPECT_EQ(BgmPlayType, SOUND_PLAY_LOOP);
      bridgeTrack = true;
    }
    if (Slot(17020) >= 0) knight = true;
    if (state == 502) {
      bridge = true;
      for (const EnemySlot &e : EnemyTable) EXPECT_FALSE(e.FreeFlag == 0 && e.TypeId == 5063);
    }
  }
  EXPECT_EQ(thrown, 2);
  EXPECT_EQ(orbs[0].Fired, 301);
  EXPECT_EQ(orbs[0].Hit, 310);
  EXPECT_GT(orbs[1].Hit, orbs[1].Fired);
  EXPECT_TRUE(knight);
  EXPECT_TRUE(bridge);
  EXPECT_TRUE(bridgeTrack);
  EXPECT_EQ(CurrentScene, ScenePrologue);
  EXPECT_EQ(BackgroundLayer[1].Picture, 1);
  RunHeld({}, 2);
  EXPECT_EQ(CurrentScene, SceneStagePlay);
  EXPECT_EQ(StageNumber, 1);
}

// The game started again with a short sound of `samples` at 8000 Hz written
// as "data/sound/<name>", and switched to the second character as the
// title's logo sequence switches.
void RestartAsSecondCharacterWithSound(const char *name, int samples) {
  StopHeadlessGame();
  PrepareHeadless();
  WriteOpeningFixtures();
  std::filesystem::create_directories("data/sound");
  ASSERT_TRUE(WriteWavFixture(std::string("data/sound/") + name, 8000, 1, 16, MakeLevelSamples(samples, 0.05f)));
  ASSERT_EQ(StartPreparedGame(), 0);
  RunPasses(1);
  StoryMode = 0;
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
}

// The room opening: the lady's shot hits the player in the director's state
// 2 and the puppet's hurt (state 9) plays "damage.wav" at the player. The
// puppet walked in from x -96 (-PlayerWidth) at 1 px a frame for the 140
// frames of state 22 before its stand (timer 140), to x 44 with the view at
// 0; standing since, its centre is at screen x 44 + 48 = 92: pan 92 - 320 =
// -228. A pan marker on the sound is replaced only in the frame it plays.
TEST_F(OpeningTest, TheRoomPuppetsHurtSoundIsHeardAtThePlayer) {
  ASSERT_NO_FATAL_FAILURE(RestartAsSecondCharacterWithSound("damage.wav", 800));
  ASSERT_NE(SoundDamage, -1);
  SetScene(SceneOpening);
  RunHeld({});
  int director = Slot(17000);
  ASSERT_GE(director, 0);
  std::vector<int> pans;
  for (int frames = 0; CurrentScene == SceneOpening && frames < 3000 && pans.empty(); frames++) {
    const EnemySlot &d = EnemyTable[director];
    SetSoundPan(7777, SoundDamage);
    RunHeld({});
    if (GetSoundPan(SoundDamage) != 7777) pans.push_back(GetSoundPan(SoundDamage));
    if (!pans.empty()) {
      EXPECT_EQ(d.State, 2);
      EXPECT_EQ(PlayerRecord.Pose, 6);
    }
  }
  EXPECT_EQ(pans, std::vector<int>{-228});
}

// The second character's room opening: the puppet's dash (state 10) plays
// "dash.wav", which her character mode loads, centred on its first frame,
// the frame its three afterimages (player shots 197, 196, 195) appear.
int LivePlayerShotsOfKind(int kind) {
  int n = 0;
  for (const ShotSlot &s : PlayerShotTable) n += s.FreeFlag == 0 && s.Kind == kind;
  return n;
}

TEST_F(OpeningTest, TheRoomPuppetsDashPlaysItsSoundWithItsAfterimages) {
  ASSERT_NO_FATAL_FAILURE(RestartAsSecondCharacterWithSound("dash.wav", 8000));
  ASSERT_NE(SoundDash, -1);
  SetScene(SceneOpening);
  RunHeld({});
  int plays = 0, dashFrame = -1, afterimageFrame = -1;
  for (int frames = 1; CurrentScene == SceneOpening && frames < 3000 && afterimageFrame < 0; frames++) {
    SetSoundPan(7777, SoundDash);
    RunHeld({});
    if (GetSoundPan(SoundDash) != 7777) {
      plays++;
      dashFrame = frames;
      EXPECT_EQ(GetSoundPan(SoundDash), 0);
      EXPECT_EQ(IsSoundPlayingNow(SoundDash), 1);
    }
    if (LivePlayerShotsOfKind(197) > 0) afterimageFrame = frames;
  }
  int puppet = Slot(17010);
  ASSERT_GE(puppet, 0);
  EXPECT_EQ(EnemyTable[puppet].State, 10);
  EXPECT_EQ(LivePlayerShotsOfKind(196), 1);
  EXPECT_EQ(LivePlayerShotsOfKind(195), 1);
  EXPECT_EQ(plays, 1);
  EXPECT_NE(afterimageFrame, -1);
  EXPECT_EQ(dashFrame, afterimageFrame);
}

// Two runs from the same seeds give the same frames: the view, the player,
// the draws of both generators, and the fade, frame for frame.
struct OpeningFrame {
  double CameraX, PlayerX, PlayerY;
  uint32_t Random, Rand;
  float Fade;
  int Scene;
  bool operator==(const OpeningFrame &) const = default;
};

std::vector<OpeningFrame> RecordOpening(int frames) {
  SeedRandom(1);
  RuntimeSrand(1);
  RandomDrawCount = 0;
  RuntimeRandDrawCount = 0;
  SetScene(SceneOpening);
  std::vector<OpeningFrame> out;
  for (int i = 0; i < frames; i++) {
    RunHeld({});
    out.push_back({Camera.X, PlayerRecord.X, PlayerRecord.Y, RandomDrawCount, RuntimeRandDrawCount,
                   FadeOverlayAlpha, CurrentScene});
  }
  return out;
}

TEST_F(OpeningTest, TheOpeningReplaysFrameForFrame) {
  std::vector<OpeningFrame> first = RecordOpening(2000);
  SetScene(SceneOptions);
  RunHeld({});
  std::vector<OpeningFrame> second = RecordOpening(2000);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); i++) {
    const OpeningFrame &a = first[i], &b = second[i];
    ASSERT_TRUE(a == b) << "frame " << i << ": camera " << a.CameraX << " " << b.CameraX << ", player " << a.PlayerX
                        << " " << b.PlayerX << ", draws " << a.Random << " " << b.Random << ", rand " << a.Rand << " "
                        << b.Rand << ", fade " << a.Fade << " " << b.Fade << ", scene " << a.Scene << " " << b.Scene;
  }
  EXPECT_GT(first.back().Rand, 0u);
  EXPECT_GT(first.back().Random, 0u);
}

// The player as the puppets pose it: poses from 100 on come from the extra
// picture; a frame below 0 or a blink timer mod 6 of 3 or more hides it. The
// character's own sheet is the one the character switch loads (as the title
// switches it), the extra picture the one the opening loads.
TEST_F(OpeningTest, ThePlayerIsDrawnFromItsPoseAndFrameUnlessHidden) {
  WriteBmpFile("data/graphic/player/dudiri_ed.bmp", MakeCellSheet(384, 192, 96, 96));
  WriteBmpFile("data/graphic/player/dudiri.bmp", MakeCellSheet(384, 960, 96, 96));
  ASSERT_EQ(SwitchCharacterMode(1, CharacterMode), 1);
  SetScene(SceneOpening);
  RunHeld({});
  EnemyTable[Slot(17000)].State = 999;  // the director stands still
  AutoScrollSpeedX = 0;
  Camera.X = -100;
  Camera.Y = 0;
  struct Case {
    int Pose, Frame, Blink;
    uint32_t Want;
  };
  const Case cases[] = {
      {100, 1, 0, CellColour(1, 0)},  // the extra picture, row 0
      {101, 2, 0, CellColour(2, 1)},
      {1, 2, 0, CellColour(2, 1)},    // the character's own picture
      {100, 1, 3, 0},                 // blink 3 mod 6: hidden
      {100, 1, 11, 0},                // 5
      {100, 1, 8, CellColour(1, 0)},  // 2: shown
      {100, 1, 6, CellColour(1, 0)},
      {100, -1, 0, 0},                // frame -1: hidden
  };
  for (const Case &c : cases) {
    FadeOverlayAlpha = 0;
    // Placed by hand: the director is stopped, so nothing in the opening moves the player; each case
    // puts him at (300, 200) with a pose, frame and blink count that no single opening frame shows together.
    PlayerRecord.X = 300;
    PlayerRecord.Y = 200;
    PlayerRecord.Facing = 0;
    PlayerRecord.Pose = c.Pose;
    PlayerRecord.AnimFrame = c.Frame;
    PlayerRecord.BlinkCounter = c.Blink;
    RunHeld({});
    EXPECT_EQ(BackBufferPixel(200 + 60, 200 + 40), c.Want) << c.Pose << " " << c.Frame << " " << c.Blink;
  }
}

TEST_F(OpeningTest, StartSkipsOnlyOutsideTalkMode) {
  for (int story : {1, 0}) {
    StoryMode = story;
    SetScene(SceneOpening);
    RunHeld({}, 3);
    RunHeld({KEY_RETURN});
    EXPECT_EQ(CurrentScene, story ? SceneOpening : ScenePrologue) << story;
    RunHeld({});
  }
}

// The strips on the screen: the far strip moves by a sixth of the view, the
// fade overlay starts black.
TEST_F(OpeningTest, TheFirstFrameIsBlackAndTheStripsAppearAsTheFadeLifts) {
  SetScene(SceneOpening);
  RunHeld({});
  EXPECT_FLOAT_EQ(FadeOverlayAlpha, 1.0f);  // the director's set-up frame
  EXPECT_EQ(CountLitPixels(0, 0, 640, 480), 0);
  RunHeld({});
  EXPECT_FLOAT_EQ(FadeOverlayAlpha, (float)(1.0f - 0.004));
  EXPECT_EQ(BackgroundLayer[0].Picture, 1);
  EXPECT_FLOAT_EQ(BackgroundLayer[0].Parallax, 6.0f);
  EXPECT_EQ(BackgroundLayer[0].Width, 640);
  FadeOverlayAlpha = 0;
  EnemyTable[Slot(16000)].State = 999;  // the director stands still
  AutoScrollSpeedX = 0;
  Camera.X = -120;
  PlayerRecord.AnimFrame = -1;  // the player hidden
  RunHeld({});
  // The near strip (factor 0.5) lies over everything: offset -120 / 0.5 = -240.
  EXPECT_EQ(BackBufferPixel(0, 240), Stripe(240 / 8));
  EXPECT_EQ(BackBufferPixel(400, 240), Stripe(0));
}

}  // namespace

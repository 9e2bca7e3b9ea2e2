// Every picture that an object of a sample stage draws, itself or through the
// enemies it spawns, the shots it fires and the effects it makes, is one that
// the stage loads. A picture that only another object's group or a boss's
// asset set loads stays unloaded in a stage without that object and draws
// nothing there.
//
// Two checks. The cast check loads every stage the game can enter, as the
// stage frame loads it, and asks, for every object on its map, for the
// pictures that object draws (worked out from the objects' behaviours, in
// the table below): it covers every stage, the castle's and the others that
// a new game reaches only through the stages before them, and every attack,
// whether or not a walk provokes it. The played check is the player's: each
// stage walked by keys to its boss and the boss fought, the three stage
// bosses to the stage's end (each of their attacks seen), the mid-boss that
// stands in for the others a while. The opening stage is reached by a new
// game with the opening (skipped with START), the eight boss stages by a new
// game and the stage select, back to the logo with Esc between them; stage
// 0 and the castle's stages, which no key reaches on the sample tree (their
// mid-boss ends no stage), are entered as the castle map starts a stage.
// After every pass it looks at what the live enemies, shots and effects hold
// to draw; "Log.txt" alone would not do, as it names a picture only when no
// load reached it since start-up (one that an earlier stage loaded and freed
// keeps its old handle and draws nothing silently). Nothing in the played
// check writes a position, life, state or table of the game; every fight is
// won on the player's own life.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "dodge_script.h"
#include "frame/registry.h"
#include "route_script.h"
#include "sample_game.h"
#include "shots/effect.h"
#include "shots/shot_slot.h"
#include "unloaded_pictures.h"

namespace {

struct ObjectPictures {
  int Type;
  std::vector<const char *> Pictures;  // under "data/graphic/"
};

// What each object of the sample stages draws. Shots of the resident sheet
// s001 (kinds 0 to 3, 8 to 10, 25 to 27), the explosion (kind 20, hidden, its
// effect 1 resident), the flames and sparks (effects 57 to 69) and the floor
// wind (effect 2) need no load; the items (100, 120, 140) draw resident
// pictures.
const std::vector<ObjectPictures> &DrawnByObjects() {
  static const std::vector<ObjectPictures> table = {
      {100, {}},
      {120, {}},
      {140, {}},
      {200, {"enemy/e200.bmp"}},                     // shots 0, 1, 2
      {220, {"enemy/e220.bmp"}},
      {260, {"enemy/e260.bmp", "enemy/e2600.bmp"}},  // the crawlers 2600 it hatches
      {280, {"enemy/e280.bmp", "enemy/e2800.bmp"}},  // the bombs 2800 it throws
      {290, {"enemy/e290.bmp"}},                     // shots 8, 9, 10
      {300, {"enemy/e300.bmp"}},
      {330, {"enemy/e330.bmp", "shot/s006.bmp"}},    // shot 11
      // the bomb 3600 it drops, which bursts into shots 25 to 27 and two
      // armour fragments (effect 32)
      {360, {"enemy/e360.bmp", "enemy/e3600.bmp", "enemy/e3600_fragment.bmp"}},
      // the leaping bomb 5110 (the water-charging bombs' sheet) it leaves,
      // which electrifies the water it falls in
      {370, {"enemy/e370.bmp", "enemy/e5100.bmp", "mapchip/water_erec.bmp"}},
      {380, {"enemy/e380.bmp"}},
      {410, {"enemy/e410.bmp"}},
      {460, {"enemy/e460.bmp", "shot/s019.bmp"}},    // the bouncing mine, shot 19
      {470, {"enemy/e470.bmp", "shot/s300.bmp"}},    // the rolling bombs, shots 21 and 22
      {480, {"enemy/e480.bmp", "shot/s023.bmp"}},    // the flame jet, shot 23
      {490, {"enemy/e490.bmp"}},
      {500, {"enemy/e500.bmp"}},                     // its frame sheet replaces e490's
      // the water-charging bombs 5100 it drops, and the water they electrify
      {510, {"enemy/e510.bmp", "enemy/e5100.bmp", "mapchip/water_erec.bmp"}},
      {540, {"enemy/e540.bmp", "shot/s028.bmp"}},    // shot 28
      // its overlay 1001, shot 103, and the bombs 2810 (the thrower's sheet)
      {1000, {"enemy/e1000.bmp", "enemy/e1000_d.bmp", "enemy/e1000_2.bmp", "enemy/e1000_2_d.bmp", "shot/s002.bmp",
              "enemy/e2800.bmp"}},
      {10200, {"enemy/e10200.bmp", "shot/s220.bmp"}},
      // at its pinch also the snowflakes of a blizzard (effect 107)
      {10210, {"enemy/e10200.bmp", "shot/s250.bmp", "shot/s260.bmp", "shot/s268.bmp", "shot/s280.bmp", "effect/snow.bmp"}},
      // its bombs (shot 330 and the even kinds from 302), the black puffs of
      // its rolling small bombs (shot 340) and the black sparks that gather
      // at it (effect 27), and at its pinch the cover grid's blocks and warning
      {10300, {"enemy/e10300.bmp", "shot/s300.bmp", "effect/zb_black.bmp", "effect/hurry_block.bmp",
               "effect/hurry_text.bmp"}},
  };
  return table;
}

const ObjectPictures *FindObjectPictures(int type) {
  for (const ObjectPictures &entry : DrawnByObjects())
    if (entry.Type == type) return &entry;
  return nullptr;
}

// The stage's object types, in map order, each once.
std::vector<int> ObjectTypesOf(const StageDescription &stage) {
  std::vector<int> types;
  for (const StageCell &cell : stage.ObjectCells)
    if (std::find(types.begin(), types.end(), cell.Value) == types.end()) types.push_back(cell.Value);
  return types;
}

// A run of stages, first to last.
struct StageRange {
  const char *Name;
  int First, Last;
};

void PrintTo(const StageRange &range, std::ostream *out) { *out << range.Name; }

// The cast check in four parts, so that no one test holds up the others.
class StagePicturesTest : public ::testing::TestWithParam<StageRange> {};

TEST_P(StagePicturesTest, EveryStageLoadsWhatItsObjectsDraw) {
  ASSERT_EQ(StartSampleGame(false), 0);
  std::string missing;
  for (int n = GetParam().First; n <= GetParam().Last; n++) {
    EnterStagePlay(n);
    ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses) << "stage " << n;
    for (int type : ObjectTypesOf(SampleStage(n))) {
      const ObjectPictures *drawn = FindObjectPictures(type);
      if (drawn == nullptr) {
        missing += "stage " + std::to_string(n) + ": object " + std::to_string(type) + " is not in the table\n";
        continue;
      }
      for (const char *name : drawn->Pictures)
        if (!IsGraphicRegistered(StagePicture(name)))
          missing += "stage " + std::to_string(n) + ": " + std::to_string(type) + " draws " + name + "\n";
    }
  }
  EXPECT_EQ(missing, "");
  EXPECT_EQ(JoinLines(LoadFailures()), "");
  StopHeadlessGame();
}

std::string RangeName(const ::testing::TestParamInfo<StageRange> &info) { return info.param.Name; }

static_assert(SampleFirstStage == 0 && SampleLastStage == 19, "the ranges cover every sample stage");
INSTANTIATE_TEST_SUITE_P(SampleTree, StagePicturesTest,
                         ::testing::Values(StageRange{"Stages0To4", 0, 4}, StageRange{"Stages5To9", 5, 9},
                                           StageRange{"Stages10To14", 10, 14}, StageRange{"Stages15To19", 15, 19}),
                         RangeName);

// ---- the played check ---------------------------------------------------------------

// The stage select's cell of a boss stage (2 to 9 around the centre).
int SelectCellOf(int stage) {
  static const int cells[] = {0, 1, 2, 3, 5, 6, 7, 8};
  return cells[stage - 2];
}

// From the logo: the title, a new game, the stage select with its cursor on
// the centre cell (4); the cursor moved to the stage's cell and START; the
// boss intro, and the stage.
void ChooseFromANewGame(int stage) {
  Press(KEY_RETURN);
  RunUntilScene(SceneTitle, 120);
  RunHeld({}, 60);
  Press(KEY_RETURN);
  RunHeld({}, 25);
  Press(KEY_RETURN);
  RunUntilScene(SceneStageSelect, 120);
  RunHeld({}, 30);
  int cell = SelectCellOf(stage);
  for (int r = 1; r > cell / 3; r--) Press(KEY_UP);
  for (int r = 1; r < cell / 3; r++) Press(KEY_DOWN);
  for (int c = 1; c > cell % 3; c--) Press(KEY_LEFT);
  for (int c = 1; c < cell % 3; c++) Press(KEY_RIGHT);
  Press(KEY_RETURN);
  RunUntilScene(SceneBossIntro, 60);
  ASSERT_EQ(CurrentScene, SceneBossIntro);
  RunUntilScene(SceneStagePlay, 1000);
}

// From the logo: the title, a new game from the opening stage in the normal
// mode, the opening skipped with START, the prologue, and the opening stage.
void StartFromTheOpening() {
  Press(KEY_RETURN);
  RunUntilScene(SceneTitle, 120);
  RunHeld({}, 60);
  Press(KEY_DOWN);
  Press(KEY_RETURN);
  RunHeld({}, 25);
  Press(KEY_RETURN);
  ASSERT_EQ(CurrentScene, SceneOpening);
  RunHeld({});
  Press(KEY_RETURN);
  RunUntilScene(SceneStagePlay, 400);
}

// What an object that the walk and the fight meet leaves behind when it
// acts: the enemies it spawns, the shot kinds it fires and the effect kinds
// it makes. The stage bosses, fought to the end, show every attack whose
// picture a stage must load.
struct ObjectAct {
  int Type;
  std::vector<int> Spawns, Fires, Effects;
};
const std::vector<ObjectAct> &Acts() {
  static const std::vector<ObjectAct> acts = {
      {260, {2600}, {}, {}},  // the nest hatches crawlers
      {280, {2800}, {}, {}},  // the thrower throws bombs
      {360, {3600}, {}, {}},  // the bomber drops its bomb
      {370, {5110}, {}, {}},  // the charger leaves its bomb when it leaps
      {470, {}, {22}, {}},    // the bomb setter sets its first bomb on arrival
      {510, {5100}, {}, {}},  // the ice carrier drops water-charging bombs
      {1000, {2810}, {103}, {}},  // the mid-boss's bombs and aimed shot
      // the warp boss's volleys and their flashes, and the after-images of
      // its dash
      {10200, {}, {200, 210, 220, 230, 240}, {}},
      // the rematch's laser fan, crystals, copies and their icicles, and the
      // blizzard of its pinch
      {10210, {}, {250, 260, 261, 262, 263, 264, 265, 266, 267, 268, 270, 271, 272, 273, 274, 275, 276, 280, 281, 282, 283},
       {107}},
      // the bomb boss's bombs, held, thrown, lobbed and set (its double
      // throw before the pinch and its pinch attack), the blasts of small and
      // large bombs and their smoke, and the sparks that gather at it
      {10300, {}, {302, 303, 304, 305, 310, 311, 320, 321, 330, 331, 340, 341}, {27}},
  };
  return acts;
}

// Of a boss's shots, those it fires only before its pinch: the bomb boss's
// double throw.
std::vector<int> FiredOnlyBeforePinch(int type) {
  return type == 10300 ? std::vector<int>{304, 330} : std::vector<int>{};
}

const ObjectAct *FindAct(int type) {
  for (const ObjectAct &act : Acts())
    if (act.Type == type) return &act;
  return nullptr;
}

// What the object has not yet been seen to do, a line each.
std::string NotYetActed(const ObjectAct &act) {
  std::string out;
  for (int type : act.Spawns)
    if (LiveTypes.count(type) == 0) out += std::to_string(act.Type) + " spawned no " + std::to_string(type) + "\n";
  for (int kind : act.Fires)
    if (LiveShotKinds.count(kind) == 0) out += std::to_string(act.Type) + " fired no shot " + std::to_string(kind) + "\n";
  for (int kind : act.Effects)
    if (LiveEffectKinds.count(kind) == 0) out += std::to_string(act.Type) + " made no effect " + std::to_string(kind) + "\n";
  return out;
}

// The passes a mid-boss is fought once it came: it drops in and closes its
// walls, and its first bombs come on its first frame of state 1 and its
// first aimed shot 220 frames later.
enum : int { FightPasses = 400 };

// The passes a stage boss may take to the stage's end: a bound well beyond
// a fight whose boss is spared for a while until it has shown every attack.
enum : int { FightToTheEndLimit = 12000 };

// A stage boss at this many hit points or fewer is spared (the player holds
// his fire) until it has shown every attack that the check looks for.
enum : int { SparedHitPoints = 4 };

// The player dodges the stage bosses' attacks; against the rematch, which
// fills the screen with them, he presses the shot afresh every other pass.
dodge::Dodger StageBossDodger;
int FightPass = 0;
bool ShotHeldLastPass = false;  // on the fight's last pass

void SteerTheFight(const EnemySlot *boss, std::vector<int> &keys) {
  if (boss == nullptr) return;
  FightPass++;
  auto release = [&keys](int key) { keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end()); };
  if (boss->TypeId >= 10000) StageBossDodger.Steer(*boss, keys);
  if (boss->TypeId == 10210) {
    release(KEY_X);
    if (FightPass % 2 == 0) keys.push_back(KEY_X);
  }
  // The first meeting, watching for a shot in its state 7, dashes at a
  // fresh press: the player presses once, until its dash has been seen.
  if (boss->TypeId == 10200 && boss->State == 7 && !ShotHeldLastPass && LiveShotKinds.count(220) == 0)
    keys.push_back(KEY_X);
  const ObjectAct *act = FindAct(boss->TypeId);
  if (boss->HitPoints <= SparedHitPoints && act != nullptr && NotYetActed(*act) != "") release(KEY_X);
  // Before its pinch a boss is spared until it has shown what it does only
  // then (the bomb boss's double throw, which comes at random).
  if (boss->PinchReached == 0)
    for (int kind : FiredOnlyBeforePinch(boss->TypeId))
      if (LiveShotKinds.count(kind) == 0) release(KEY_X);
  ShotHeldLastPass = std::find(keys.begin(), keys.end(), KEY_X) != keys.end();
}

// Stages the played check goes through in one test; the three stage bosses'
// stages, fought to the end, one a test.
struct PlayedStages {
  const char *Name;
  std::vector<int> Stages;
};

void PrintTo(const PlayedStages &stages, std::ostream *out) { *out << stages.Name; }

class StagePicturesPlayTest : public RouteTest<::testing::TestWithParam<PlayedStages>> {};

TEST_P(StagePicturesPlayTest, EachStageWalkedAndFoughtDrawsOnlyLoadedPictures) {
  ASSERT_EQ(StartSampleGame(false), 0);
  RunHeld({}, 62);
  ASSERT_EQ(CurrentScene, SceneLogo);
  for (int stage : GetParam().Stages) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    StageDescription description = SampleStage(stage);
    int bossType = description.ObjectCells.back().Value;
    bool toTheEnd = bossType != 1000;  // a stage boss, not the mid-boss standing in
    if (stage == 1) {
      ASSERT_NO_FATAL_FAILURE(StartFromTheOpening());
    } else if (stage >= 2 && stage <= 9) {
      ASSERT_NO_FATAL_FAILURE(ChooseFromANewGame(stage));
    } else {
      EnterStagePlay(stage);
    }
    ASSERT_EQ(CurrentScene, SceneStagePlay);
    ASSERT_EQ(RunUntilInControl(ReadyLimit), StageOpeningPasses);
    ASSERT_EQ(StageNumber, stage);
    std::vector<int> cast;
    for (int i = 0; i < 3; i++) cast.push_back(description.ObjectCells[i].Value);
    UnloadedPictures.clear();
    LiveTypes.clear();
    LiveShotKinds.clear();
    LiveEffectKinds.clear();
    StageScript walk;
    walk.BossType = bossType;
    walk.Limit = 4000;
    walk.UntilBoss = true;
    walk.Watched = &cast;
    walk.AfterEachPass = NoteUnloadedPictures;
    StageRun run = PlayRouteStage(walk);
    EXPECT_TRUE(run.BossMet) << "the boss did not come in " << run.Passes << " passes";
    EXPECT_EQ(run.Met, std::set<int>(cast.begin(), cast.end())) << "cast members never met";
    EXPECT_EQ(run.LivesLost, 0);
    StageScript fight;
    fight.BossType = bossType;
    fight.Limit = toTheEnd ? (int)FightToTheEndLimit : (int)FightPasses;
    fight.AfterEachPass = NoteUnloadedPictures;
    fight.Steer = SteerTheFight;
    StageBossDodger = dodge::Dodger();
    FightPass = 0;
    ShotHeldLastPass = false;
    StageRun fought = PlayRouteStage(fight);
    EXPECT_EQ(fought.LivesLost, 0);
    if (toTheEnd) {
      // The first meeting breaks off and the stage ends with the password;
      // the others fall and the stage ends with the weapon get.
      EXPECT_EQ(CurrentScene, stage == 1 ? ScenePasswordShow : SceneWeaponGet)
          << "the stage did not end in " << fought.Passes << " passes";
    } else {
      EXPECT_EQ(fought.Passes, FightPasses);
    }
    EXPECT_EQ(Joined(UnloadedPictures), "");
    std::string notActed;
    for (int type : ObjectTypesOf(description)) {
      const ObjectAct *act = FindAct(type);
      if (act != nullptr) notActed += NotYetActed(*act);
    }
    EXPECT_EQ(notActed, "");
    EXPECT_EQ(JoinLines(LoadFailures()), "");
    // Back to the logo, where the keys that reach the next stage begin.
    if (CurrentScene == SceneStagePlay && stage >= 1 && stage <= 9) {
      Press(KEY_ESCAPE);
      RunUntilScene(SceneLogo, 120);
      ASSERT_EQ(CurrentScene, SceneLogo);
    }
  }
}

std::string PlayedName(const ::testing::TestParamInfo<PlayedStages> &info) { return info.param.Name; }

// Every sample stage, in parts of about the same length.
INSTANTIATE_TEST_SUITE_P(SampleTree, StagePicturesPlayTest,
                         ::testing::Values(PlayedStages{"OpeningStage", {1}}, PlayedStages{"WarpBossRematch", {2}},
                                           PlayedStages{"BombBoss", {3}}, PlayedStages{"Stages4To6", {4, 5, 6}},
                                           PlayedStages{"Stages7To9", {7, 8, 9}},
                                           PlayedStages{"Stages0And10To14", {0, 10, 11, 12, 13, 14}},
                                           PlayedStages{"Stages15To19", {15, 16, 17, 18, 19}}),
                         PlayedName);

}  // namespace

// The player's script of the end-to-end routes: a stage of the sample tree
// walked right by keys, its pit, spikes and pool jumped, the enemies on the
// way shot at, and its boss faced and fought with the character's own shot
// (the second character walks up to it for her sword). The script only holds
// keys; it reads what a player sees (where the player and the boss are), and
// writes nothing of the game.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "enemy/enemy_slot.h"
#include "sample_game.h"

// A test that plays routes: the routes' clock from its start; at the end
// every key let go, the game stopped and the clock the platform's again.
template <class Base = ::testing::Test> class RouteTest : public Base {
 protected:
  void SetUp() override { StartRouteClock(); }
  void TearDown() override {
    ReleaseAllKeys();
    StopHeadlessGame();
    StopRouteClock();
  }
};

// The sample stage's obstacles, by the player's right edge (x + BoxRight):
// the pit (columns 33-35) is jumped from its brink, the spikes (41-42) from
// half a cell before them, and the pool (48-57) is left with a jump from
// three cells before its far wall.
inline bool RouteJumpDue(double right, bool inPool) {
  if (inPool) return right >= 58 * 32 - 90;
  return (right >= 33 * 32 + 6 && right < 33 * 32 + 34) || (right >= 41 * 32 - 16 && right < 41 * 32);
}

// Pixels of the 96 x 96 cell at the screen position that have one of the colours.
inline int RoutePixelsOf(const std::vector<uint32_t> &colours, int x0, int y0) {
  int n = 0;
  for (int y = std::max(y0, 0); y < y0 + 96 && y < 480; y++)
    for (int x = std::max(x0, 0); x < x0 + 96 && x < 640; x++)
      n += std::find(colours.begin(), colours.end(), BackBufferPixel(x, y)) != colours.end();
  return n;
}

// The whole screen in white (a screen flash): its corners and centre.
inline bool RouteScreenIsWhite() {
  for (int y : {0, 240, 479})
    for (int x : {0, 320, 639})
      if (BackBufferPixel(x, y) != 0xFFFFFFu) return false;
  return CountLitPixels(0, 0, 640, 480) == 640 * 480;
}

struct StageRun {
  int Passes = 0;
  int LivesLost = 0;
  bool BossMet = false;
  std::vector<int> FightPhases;  // GamePhase and its changes from the last start of the fight (50) on
  int DefeatPoseFrames = 0;      // frames of GamePhase 99 whose boss holds the defeat pose (5, 1)
  int DefeatPoseSeen = 0;        // ... on which the pose's colours show where the boss stands
  int FlashFrames = 0;           // frames of GamePhase 99 drawn all white (the defeat's flashes)
  bool ClearSeen = false;        // the stage clear (PlayState 4) ran
  // Passes of the run, counted from 0: the first frame of the stage clear
  // (its counter leaves 0), the victory jump that ends its walk to the
  // centre (its counter at 2), and the pass that handed over to another scene.
  int ClearStart = -1;
  int VictoryJump = -1;
  int HandOver = -1;
  double VictoryJumpFromY = 0;  // where the player stood when he jumped
  std::set<int> Met;            // the watched types that were alive on some pass
};

struct StageScript {
  int BossType = 0;
  int Limit = 0;        // passes
  int Reach = -1;       // walk up to the boss until this gap (its box to the player's); -1 stays
  bool UntilBoss = false;  // stop once the boss has come
  const std::vector<uint32_t> *DefeatColours = nullptr;  // the defeat pose's colours
  int DefeatPixels = 0;  // ... of which a drawn pose shows at least this many
  const std::vector<int> *Watched = nullptr;  // enemy types looked for on every pass
  void (*AfterEachPass)() = nullptr;          // a look at what the pass left
  // The keys of a pass changed by the test (the boss's slot once it came,
  // else null): a player who holds his fire or dodges.
  void (*Steer)(const EnemySlot *boss, std::vector<int> &keys) = nullptr;
};

// Walks right, shooting every eighth pass, jumping the obstacles, until the
// boss comes; then turns to face it and goes on shooting, except while the
// first meeting of the warp boss stands watching for a shot (its state 7,
// which a press turns into a dash). Runs until the stage hands over to
// another scene (or the boss came, with UntilBoss), at most Limit passes.
inline StageRun PlayRouteStage(const StageScript &script) {
  StageRun run;
  int jumpHold = 0;
  for (; run.Passes < script.Limit && CurrentScene == SceneStagePlay; run.Passes++) {
    const PlayerRecordData &p = PlayerRecord;
    int boss = FindType(script.BossType);
    if (boss >= 0) run.BossMet = true;
    if (script.Watched != nullptr)
      for (int type : *script.Watched)
        if (FindType(type) >= 0) run.Met.insert(type);
    if (script.UntilBoss && run.BossMet) break;
    std::vector<int> keys;
    bool watching = false;
    if (boss < 0) {
      keys.push_back(KEY_RIGHT);
      double right = p.X + p.BoxRight;
      bool inPool = p.Y + p.BoxBottom > 12 * 32 && right > 48 * 32;
      if (p.Airborne == 0 && jumpHold == 0 && RouteJumpDue(right, inPool)) jumpHold = 20;
    } else {
      const EnemySlot &b = EnemyTable[boss];
      bool bossRight = b.X + b.Width / 2 > p.X + p.Width / 2;
      double gap = bossRight ? b.X + b.BoxLeft - (p.X + p.BoxRight) : p.X + p.BoxLeft - (b.X + b.BoxRight);
      if ((p.Facing == 1) != bossRight || (script.Reach >= 0 && gap > script.Reach))
        keys.push_back(bossRight ? KEY_RIGHT : KEY_LEFT);
      watching = script.BossType == 10200 && b.State == 7;
    }
    if (run.Passes % 8 < 4 && !watching) keys.push_back(KEY_X);
    if (jumpHold > 0) {
      keys.push_back(KEY_Z);
      jumpHold--;
    }
    if (script.Steer != nullptr) script.Steer(boss >= 0 ? &EnemyTable[boss] : nullptr, keys);
    int phase = GamePhase;
    int lives = p.Lives;
    double y = p.Y;
    RunHeld(keys);
    if (script.AfterEachPass != nullptr) script.AfterEachPass();
    if (p.Lives < lives) run.LivesLost++;
    if (GamePhase == 50 && phase != 50) run.FightPhases = {50};
    if (GamePhase != phase && !run.FightPhases.empty() && GamePhase != 50) run.FightPhases.push_back(GamePhase);
    if (p.PlayState == 4) run.ClearSeen = true;
    if (p.PlayState == 4 && p.ClearCounter > 0 && run.ClearStart < 0) run.ClearStart = run.Passes;
    if (p.PlayState == 4 && p.ClearCounter == 2 && run.VictoryJump < 0) {
      run.VictoryJump = run.Passes;
      run.VictoryJumpFromY = y;
    }
    if (CurrentScene != SceneStagePlay) run.HandOver = run.Passes;
    if (GamePhase == 99 && boss >= 0) {
      const EnemySlot &b = EnemyTable[boss];
      int x = b.X + b.DrawOffsetX + (int)Camera.X, y = b.Y + b.DrawOffsetY + (int)Camera.Y;
      bool pose = b.Pose == 5 && b.Frame == 1;
      run.DefeatPoseFrames += pose;
      run.FlashFrames += RouteScreenIsWhite();
      if (pose && script.DefeatColours != nullptr && RoutePixelsOf(*script.DefeatColours, x, y) >= script.DefeatPixels)
        run.DefeatPoseSeen++;
    }
  }
  return run;
}

// The phases a stage boss's fight runs through when the boss falls outside
// story mode: the fight (50); the defeat (98) on the frame its hit points run
// out; the boss ending (99) from the next frame, whose plain end finishes the
// fight 51 frames after the defeat pose (100); then the clear countdown, one
// step a frame, up to 260, where it stays while the stage clear runs.
inline std::vector<int> BeatenBossPhases() {
  std::vector<int> phases = {50, 98, 99};
  for (int phase = 100; phase <= 260; phase++) phases.push_back(phase);
  return phases;
}

// The phases of the warp boss's first meeting, which breaks off: the fight
// (50), the flight (1200), turned into 1201 on the next frame, which lasts
// until the stage hands over.
inline std::vector<int> FleeingBossPhases() { return {50, 1200, 1201}; }

// The warp-out that ends every stage clear, from the pass that sets the
// clear's counter to 401 (pass 0 here): pass 1 flashes and counts 401 -> 402,
// passes 2 to 9 count on to 410, pass 10 jumps 410 -> 492, passes 11 to 19
// count 492 .. 500 -> 501 (the beam's steps 8, 4 and 0 at 492, 496 and 500),
// and from pass 20 on the player rises 16 a pass while the counter goes
// 502, 503, ...: on pass 119 it reaches 601, past 600, and the stage hands
// over to the next scene.
enum : int { WarpOutPasses = 119 };

// The end of a stage whose boss is beaten: the fight's phases, the defeat
// pose held on each of the ending's 51 frames of phase 99, two of them drawn
// white by the defeat's two flashes (on its first frame and ten frames
// later), the stage clear, and the weapon get the stage frame hands over to.
// The clear walks the player to the centre of the view (how long depends on
// where the fight left him) and ends the walk with the victory jump from the
// floor, y 289 (its counter 1 -> 2, pass J). From there the length is fixed.
// The jump starts at speed -12 and slows by 0.65 a pass, each move truncated:
// 12 + 11 + 10 + 10 + 9 + 8 + 8 + 7 + 6 + 6 + 5 + 4 + 4 + 3 + 2 + 2 + 1 = 108
// up to y 181 on J+16; it is held to J+18 (counter 20). On J+19 the clear
// music starts, and its wait, which holds the player where he is, counts
// 1 .. 221 on J+19 .. J+239. On J+240 the wait is over (counter 21): the
// jump, no longer held, is cut to speed 0, and he falls at 0.65 more a pass:
// 0 + 1 + 1 + 2 + 3 + 3 + 4 + 5 + 5 + 6 + 7 + 7 + 8 + 9 + 9 + 10 + 11 + 11
// = 102 down to y 283 on J+241 .. J+258, and the floor stops the 12 of J+259
// at 289. J+260 lands him; on J+261 the landing wait still reads him in the
// air before his control marks him standing, and on J+262 it moves the
// counter to 401: the warp-out hands over WarpOutPasses later, on J+381.
inline void ExpectTheBossFellAndTheStageCleared(const StageRun &run) {
  ASSERT_NE(CurrentScene, SceneStagePlay) << "the stage did not end in " << run.Passes << " passes";
  ASSERT_NE(CurrentScene, SceneGameOver);
  EXPECT_EQ(run.FightPhases, BeatenBossPhases());
  EXPECT_EQ(run.DefeatPoseFrames, 51);
  EXPECT_EQ(run.FlashFrames, 2);
  EXPECT_TRUE(run.ClearSeen);
  ASSERT_GE(run.VictoryJump, 0) << "the clear's walk never ended in the victory jump";
  EXPECT_EQ(run.VictoryJumpFromY, 289.0);
  EXPECT_EQ(run.HandOver - run.VictoryJump, 262 + WarpOutPasses);
  EXPECT_EQ(CurrentScene, SceneWeaponGet);
}

// The end of a stage whose boss flees (the warp boss's first meeting): the
// fight breaks off, and the stage clear, which in a flight skips the walk,
// the jump and the music (its first pass sets the counter 0 -> 1 -> 401),
// hands over to the password display WarpOutPasses passes after its first;
// no weapon is got.
inline void ExpectTheBossFledAndTheStageCleared(const StageRun &run) {
  ASSERT_NE(CurrentScene, SceneStagePlay) << "the stage did not end in " << run.Passes << " passes";
  ASSERT_NE(CurrentScene, SceneGameOver);
  EXPECT_EQ(run.FightPhases, FleeingBossPhases());  // its first meeting never falls
  EXPECT_TRUE(run.ClearSeen);
  EXPECT_EQ(run.HandOver - run.ClearStart, WarpOutPasses);
  EXPECT_EQ(CurrentScene, ScenePasswordShow);
}

// From the password display after stage 1 (its entry pass next): START to
// the stage select, then UP, LEFT and START choose stage 2. The display reads
// no key on its entry pass (which fades its picture in), and START acts from
// the next pass on: that pass fades out and hands over to the stage select.
inline void ChooseStageTwoFromThePasswordDisplay() {
  ASSERT_EQ(CurrentScene, ScenePasswordShow);
  RunHeld({});
  ASSERT_EQ(CurrentScene, ScenePasswordShow);
  RunHeld({KEY_RETURN});
  ASSERT_EQ(CurrentScene, SceneStageSelect);
  RunHeld({});
  RunHeld({}, 30);
  Press(KEY_UP);
  Press(KEY_LEFT);
  Press(KEY_RETURN);
}

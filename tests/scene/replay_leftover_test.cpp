// A replay stores only its start block (progress, energies, lives, tanks and
// the random seed), so a run must play back the same whatever ran before it:
// right after the recording, after other stages, boss fights, a game over, a
// talk and the weapon get, in a fresh process, and at draw interval 3 with
// fast-forward held. A run is recorded through the real main loop: a
// password's run from the stage select into the castle, stage 10 with
// persistent lights and a floating eye in the wide window, enemies, a boss
// met, a death at the spikes and the respawn, the walk back to the end
// trigger, the castle map, and stage 11 with another death. It is played back
// through the replay screen from its first block and from its second, and
// every pass must give the same record: the scene, the player, the random
// draws of both generators, every field of every slot of every table with
// its index, the score, the game phase, and both generators' states after
// the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boss/boss_fight_harness.h"
#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/config.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/replay.h"
#include "frame/version.h"
#include "platform/system.h"
#include "scene/progress.h"
#include "scene/talk.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"
#include "support/fresh_process.h"
#include "support/headless.h"
#include "support/slot_digest.h"
#include "support/trace.h"
#include "talk_fixture.h"
#include "support/play_tables.h"

namespace {

// ---- the record of one pass ---------------------------------------------------------------

struct PassRecord {
  int SceneBefore;  // the scene the pass ran
  int Scene;        // the scene after it
  int Block;
  int StageNumber;
  int PlayState;
  int Lives;
  int GamePhase;
  int Score;
  uint32_t RandomDraws, RandDraws;  // since the first compared pass
  StateDigest State;
  double X, Y;  // for the messages (the player digest holds them too)
  int LiveEnemies;
  int DeletedSlots;  // enemy slots whose State is -1 (deleted persistent slots), in use or not
};

bool Same(const PassRecord &a, const PassRecord &b) {
  return a.SceneBefore == b.SceneBefore && a.Scene == b.Scene && a.Block == b.Block && a.StageNumber == b.StageNumber &&
         a.PlayState == b.PlayState && a.Lives == b.Lives && a.GamePhase == b.GamePhase && a.Score == b.Score &&
         a.RandomDraws == b.RandomDraws && a.RandDraws == b.RandDraws && a.State == b.State;
}

std::string Describe(const PassRecord &r) {
  char text[512];
  std::snprintf(text, sizeof text,
                "scene %d/%d block %d stage %d state %d lives %d phase %d score %d draws %u/%u at (%.2f, %.2f) "
                "live enemies %d; digests player %016llx enemies %016llx shots %016llx/%016llx hazards %016llx "
                "effects %016llx items %016llx camera %016llx",
                r.SceneBefore, r.Scene, r.Block, r.StageNumber, r.PlayState, r.Lives, r.GamePhase, r.Score,
                r.RandomDraws, r.RandDraws, r.X, r.Y, r.LiveEnemies, (unsigned long long)r.State.Player,
                (unsigned long long)r.State.Enemies, (unsigned long long)r.State.PlayerShots,
                (unsigned long long)r.State.EnemyShots, (unsigned long long)r.State.Hazards,
                (unsigned long long)r.State.Effects, (unsigned long long)r.State.Items,
                (unsigned long long)r.State.Camera);
  return text;
}

// The clock moves 16 ms a pass in every run, so that the replay's time stamps
// (its seeds) and the voice holds that count milliseconds are the same.
const uint32_t ClockStart = 7340000;

struct KeyOfBit {
  unsigned Bit;
  int Key;
};
const KeyOfBit Keys[] = {
    {KeyLeftBit, KEY_LEFT},    {KeyRightBit, KEY_RIGHT},  {KeyUpBit, KEY_UP},
    {KeyDownBit, KEY_DOWN},    {KeyJumpBit, KEY_Z},       {KeyShotBit, KEY_X},
    {KeyStartBit, KEY_RETURN}, {KeyWeaponLeftBit, KEY_A}, {KeyWeaponRightBit, KEY_S},
};

void Pass(unsigned keys) {
  std::vector<int> held;
  for (const KeyOfBit &k : Keys)
    if (keys & k.Bit) held.push_back(k.Key);
  SetHeldKeys(held);
  RunPasses(1);
  AdvanceFakeClockForTests(16);
}

struct Recorder {
  uint32_t Random0 = 0, Rand0 = 0;
  std::vector<PassRecord> Passes;
  // The draw counts count from here.
  void Begin() {
    Random0 = RandomDrawCount;
    Rand0 = RuntimeRandDrawCount;
    Passes.clear();
  }
  void Take(int sceneBefore) {
    PassRecord r{};
    r.SceneBefore = sceneBefore;
    r.Scene = CurrentScene;
    r.Block = ReplayBlockIndex;
    r.StageNumber = StageNumber;
    r.PlayState = PlayerRecord.PlayState;
    r.Lives = PlayerRecord.Lives;
    r.GamePhase = GamePhase;
    r.Score = Score;
    r.RandomDraws = RandomDrawCount - Random0;
    r.RandDraws = RuntimeRandDrawCount - Rand0;
    r.State = DigestGameState();
    r.X = PlayerRecord.X;
    r.Y = PlayerRecord.Y;
    for (const EnemySlot &e : EnemyTable) {
      r.LiveEnemies += e.FreeFlag == 0;
      r.DeletedSlots += e.State == -1;
    }
    Passes.push_back(r);
  }
};

// Both generators' next outputs: equal outputs, equal states.
std::vector<int> GeneratorOutputs() {
  std::vector<int> out;
  for (int i = 0; i < 2; i++) out.push_back(DrawRandomInt(0x7fffffff));
  for (int i = 0; i < 2; i++) out.push_back(RuntimeRand());
  return out;
}

// ---- the stages ------------------------------------------------------------------------

// Floor rows 12 to 15. The view starts at column 40 and the player drops in
// at x 1552 (his box's right edge at column 50). Spikes lie on the floor at
// column 53. The warp boss stands at column 66: it is placed once the
// view has scrolled five columns right. The end trigger stands at column 19,
// just out of the first window: a few steps left of the start place it.
// Background lights and a floating eye come from the wide window (persistent
// slots), walking enemies from the first.
StageDescription CastleStageTen() {
  StageDescription s = FlatStage(90);
  SetCell(s, 11, 53, 'X');
  s.ViewX = -40 * 32;
  s.ViewY = 32;
  s.ObjectCells = {{5, 30, -5000}, {4, 48, -5010}, {5, 66, -5000}, {3, 58, -6000},
                   {11, 44, 200},  {11, 60, 220},  {9, 66, 10200}, {9, 19, 10000}};
  return s;
}

// The castle's next stage: spikes ahead of the start, lights and an eye in
// the wide window, walking enemies.
StageDescription CastleStageEleven() {
  StageDescription s = FlatStage(60);
  SetCell(s, 11, 16, 'X');
  SetCell(s, 11, 17, 'X');
  s.ObjectCells = {{5, 4, -5000}, {4, 20, -5020}, {3, 26, -6000}, {11, 24, 200}, {11, 34, 260}};
  return s;
}

void WriteCastleStages() {
  ASSERT_EQ(WriteStageFile(StageFilePath(10), CastleStageTen()), 0);
  ASSERT_EQ(WriteStageFile(StageFilePath(11), CastleStageEleven()), 0);
}

// ---- the recorded run --------------------------------------------------------------------

// The keys of the run, chosen from what the game shows, as a player would:
// in stage 10 over the spikes to the boss, a fight, back into the spikes,
// and after the respawn a few steps left; in stage 11 into the spikes, and
// after the respawn to and fro short of them.
struct RunScript {
  int ScenePasses = 0;  // passes since the scene changed
  int LastScene = -1;
  int LifePasses = 0;  // passes in control in this life
  int Stage = -1;
  int Deaths = 0;  // in this stage
  int LastPlayState = -1;
  int FightPasses = 0;  // passes since the boss fight began
  int JumpHold = 0;     // passes the jump is still held
  bool Done = false;

  unsigned Next() {
    const PlayerRecordData &p = PlayerRecord;
    if (CurrentScene != LastScene) ScenePasses = 0;
    LastScene = CurrentScene;
    ScenePasses++;
    if (StageNumber != Stage) Deaths = 0;
    Stage = StageNumber;
    if (p.PlayState == 1 && LastPlayState != 1) Deaths++;
    LastPlayState = p.PlayState;
    if (CurrentScene == SceneStageSelect)
      return ScenePasses == 30 ? (unsigned)KeyStartBit : 0u;  // once the castle opens
    if (CurrentScene != SceneStagePlay || p.PlayState != 0 || StageRunState != 2) {
      LifePasses = 0;
      return 0;
    }
    LifePasses++;
    unsigned shot = LifePasses % 9 == 4 ? (unsigned)KeyShotBit : 0u;
    if (StageNumber == 10 && Deaths == 0) {
      if (GamePhase == 50) FightPasses++;
      if (FightPasses > 90) return KeyLeftBit;  // back into the spikes
      if (GamePhase != 0) return FightKeysOf(LifePasses);
      double right = p.X + p.BoxRight;
      if (JumpHold == 0 && right > 53 * 32 - 30 && right < 53 * 32 - 12 && p.Airborne == 0) JumpHold = 16;
      if (JumpHold > 0) JumpHold--;
      return KeyRightBit | shot | (JumpHold > 0 ? (unsigned)KeyJumpBit : 0u);
    }
    if (StageNumber == 10) return KeyLeftBit;                         // towards the end trigger
    if (StageNumber == 11 && Deaths == 0) return KeyRightBit | shot;  // into the spikes
    if (LifePasses > 120) Done = true;
    return (LifePasses % 60 < 30 ? KeyLeftBit : KeyRightBit) | shot | (LifePasses % 50 < 12 ? KeyJumpBit : 0u);
  }

  static unsigned FightKeysOf(int pass) {
    unsigned keys = pass % 6 < 3 ? (unsigned)KeyShotBit : 0u;
    if (pass % 41 < 12) keys |= KeyJumpBit;
    return keys;
  }
};

// A fresh game with the castle stages written, the clock set to its start.
void StartGameWithCastleStages() {
  PrepareHeadless();
  SetFakeClockForTests(1, ClockStart);
  ASSERT_NO_FATAL_FAILURE(WriteCastleStages());
  ASSERT_EQ(StartPreparedGame(), 0);
  RunPasses(1);  // the logo's first frame
}

// The run a password with the eight stage weapons starts: the recording
// begins and the stage select follows, its cursor on the castle.
void BeginPasswordRun() {
  ASSERT_EQ(CharacterMode, 0);  // the normal character, as the program starts
  RunVersionCode = VersionCode;
  ReplayFrameCount = 0;
  ReplayTotalFrames = 0;
  ResetWeaponTable();
  ResetNewGame();
  UnpackProgressFlags(0xFF);
  BeginRecording();
  StageBlockTable[0].Progress = (uint32_t)PackProgressFlags();
  SetScene(SceneStageSelect);
}

// Records the run and saves it as slot 1 ("replay/hvt001.rpy"); the passes'
// records from the stage select's first pass.
std::vector<PassRecord> RecordRun() {
  BeginPasswordRun();
  EXPECT_EQ(ReplayState, 1);
  Recorder recorder;
  recorder.Begin();
  RunScript script;
  for (int pass = 0; pass < 6000 && !script.Done; pass++) {
    int scene = CurrentScene;
    Pass(script.Next());
    recorder.Take(scene);
  }
  EXPECT_TRUE(script.Done) << "the run never reached its end; " << Describe(recorder.Passes.back());
  SetHeldKeys({});
  CloseReplayCache();
  std::memcpy(ReplaySaveName, "LEFTOVER", 9);
  ReplayState = -1;
  ReplayIoEnabled = 0;
  EXPECT_EQ(SaveReplay(0), 0);
  return recorder.Passes;
}

// ---- playback ------------------------------------------------------------------------------

// From the title's choice of the replay screen: the list's first row, its
// stage view, the block chosen with DOWN, OK. Playback starts in the last of
// these passes.
void StartPlaybackFromReplayScreen(int block) {
  if (CurrentScene != SceneReplayScreen) {
    Pass(0);  // the keys of what ran before are let go
    SetScene(SceneReplayScreen);
    Pass(0);
  }
  Pass(KeyJumpBit);  // OK on the first row: the stage view opens
  Pass(0);
  Pass(0);
  for (int b = 0; b < block; b++) {
    Pass(KeyDownBit);
    Pass(0);
  }
  Pass(KeyJumpBit);
}

struct PlaybackPace {
  int Interval;      // draw interval 1 or 3
  bool FastForward;  // WEAPON RIGHT held through the middle third
};

// Plays `count` passes of block `block` and records them; `generators` gets
// both generators' next outputs after them. The playback then ends (START,
// or its records run out) and the replay screen is back.
std::vector<PassRecord> PlayBack(int block, int count, PlaybackPace pace, std::vector<int> *generators) {
  SetFakeClockForTests(1, ClockStart);
  DrawFrequency = pace.Interval == 3 ? 2 : 0;
  ApplyDrawFrequency();
  StartPlaybackFromReplayScreen(block);
  EXPECT_EQ(ReplayState, 2);
  EXPECT_EQ(ReplayBlockIndex, block);
  Recorder recorder;
  recorder.Begin();
  for (int i = 0; i < count; i++) {
    bool held = pace.FastForward && i >= count / 3 && i < 2 * count / 3;
    int scene = CurrentScene;
    Pass(held ? (unsigned)KeyWeaponRightBit : 0u);
    recorder.Take(scene);
  }
  *generators = GeneratorOutputs();
  // The rest is not compared: START ends the playback, or the records run out.
  for (int i = 0; i < 200 && !(CurrentScene == SceneReplayScreen && ReplayState == -1); i++)
    Pass(i % 2 == 0 ? (unsigned)KeyStartBit : 0u);
  EXPECT_EQ(ReplayState, -1) << "the playback did not end";
  return recorder.Passes;
}

// Where block `block` begins among the recorded passes: its first scene's
// first pass.
size_t FirstPassOfBlock(const std::vector<PassRecord> &passes, int block) {
  if (block == 0) return 0;
  for (size_t i = 1; i < passes.size(); i++)
    if (passes[i].Block == block && passes[i - 1].SceneBefore != passes[i].SceneBefore) return i;
  return passes.size();
}

// The recorded passes from the block's first, with their draws counted from
// that pass.
std::vector<PassRecord> RecordedBlock(const std::vector<PassRecord> &passes, int block) {
  size_t first = FirstPassOfBlock(passes, block);
  std::vector<PassRecord> out(passes.begin() + (long)first, passes.end());
  if (first > 0) {
    const PassRecord &before = passes[first - 1];
    for (PassRecord &r : out) {
      r.RandomDraws -= before.RandomDraws;
      r.RandDraws -= before.RandDraws;
    }
  }
  return out;
}

void ExpectSamePasses(const std::vector<PassRecord> &recorded, const std::vector<PassRecord> &played,
                      const char *what) {
  ASSERT_EQ(recorded.size(), played.size()) << what;
  for (size_t i = 0; i < recorded.size(); i++) {
    ASSERT_TRUE(Same(recorded[i], played[i]))
        << what << ": pass " << i << "\nrecorded " << Describe(recorded[i]) << "\nplayed   " << Describe(played[i]);
  }
}

// ---- other play ----------------------------------------------------------------------------

// A stage entered as a scene that starts one does.
void EnterStage(int number, const StageDescription &stage) {
  ASSERT_EQ(WriteStageFile(StageFilePath(number), stage), 0);
  UnloadStageResources();
  StageNumber = number;
  ResetStageRun();
  PlayerRecord.PlayState = 2;
  StageRunState = 0;
  SetScene(SceneStagePlay);
}

template <class F>
bool PassUntil(F done, int limit, unsigned keys = 0) {
  for (int i = 0; i < limit && !done(); i++) Pass(keys);
  return done();
}

// The same, pressing the keys on every other pass.
template <class F>
bool PassPressingUntil(F done, int limit, unsigned keys) {
  for (int i = 0; i < limit && !done(); i++) Pass(i % 2 == 0 ? keys : 0u);
  return done();
}

// A room walled on the left with a boss at column 12 and spikes at 3.
StageDescription BossRoom(int boss) {
  StageDescription s = FlatStage(40);
  for (int r = 0; r < 12; r++) SetCell(s, r, 0, '#');
  SetCell(s, 11, 3, 'X');
  s.ObjectCells = {{9, 12, boss}, {5, 2, -5000}, {3, 20, -6000}, {11, 30, 200}};
  return s;
}

// Two boss fights and the stages around them, none of it recorded: the bomb
// boss with its talk, beaten to the weapon get, whose demonstration drops
// bombs, and the password screen's continue; then the warp boss, the player
// dying in its fight at the spikes until the game is over, back to the stage
// select, and the castle stage abandoned for the replay screen.
void PlayOtherStages() {
  WriteTalkFixtures();
  WriteFixtureFile("data/scenario/talk.txt", TalkScriptText() + "*ツォルネ戦闘後 @end\n");
  ResetWeaponTable();
  ResetNewGame();
  StoryMode = 1;
  ASSERT_NO_FATAL_FAILURE(EnterStage(3, BossRoom(10300)));
  ASSERT_TRUE(PassUntil(InControl, 600));
  bool talked = false;
  // Won on the player's own life: the fight keys until the fight begins (the
  // jumps also page the talk), then the rapid keys turned toward the boss,
  // the weapon get on pass 1074, never hit (the fight keys alone die on pass
  // 887).
  for (int i = 0; i < 20000 && CurrentScene != SceneWeaponGet; i++) {
    int boss = boss_harness::FindType(10300);
    Pass(GamePhase == 50 && boss >= 0 ? boss_harness::RapidFightKeysTowards(boss, i) : RunScript::FightKeysOf(i));
    ASSERT_GT(PlayerRecord.Life, 0) << "the player's life ran out on pass " << i;
    talked = talked || TalkActiveFlag != 0;
  }
  ASSERT_EQ(CurrentScene, SceneWeaponGet) << "the bomb boss was not beaten";
  EXPECT_TRUE(talked);
  ASSERT_TRUE(PassUntil([] { return CurrentScene == ScenePasswordShow; }, 2000));
  ASSERT_TRUE(PassPressingUntil([] { return CurrentScene == SceneStageSelect; }, 200, KeyStartBit));  // continue
  StoryMode = 0;

  ASSERT_NO_FATAL_FAILURE(EnterStage(2, BossRoom(10200)));
  // Lost by play: in each life the player (landing at x 272, right of the
  // spikes at column 3) keeps to the fight keys through the intro and the
  // first 120 passes of the fight (GamePhase 50), then walks left into the
  // spikes; with two lives in hand, the third death ends the game.
  int deaths = 0, fight = 0;
  for (int i = 0; i < 8000 && CurrentScene != SceneGameOver; i++) {
    int state = PlayerRecord.PlayState;
    fight = GamePhase == 50 ? fight + 1 : 0;
    Pass(fight > 120 ? (unsigned)KeyLeftBit : RunScript::FightKeysOf(i));
    deaths += PlayerRecord.PlayState == 1 && state != 1 && GamePhase == 50;
  }
  ASSERT_EQ(CurrentScene, SceneGameOver);
  EXPECT_EQ(deaths, 3);
  ASSERT_TRUE(PassPressingUntil([] { return CurrentScene == SceneStageSelect; }, 1500, KeyStartBit));
  for (int i = 0; i < 30; i++) Pass(0);
  ASSERT_NO_FATAL_FAILURE(EnterStage(11, CastleStageEleven()));
  for (int i = 0; i < 400; i++) Pass(InControl() ? KeyRightBit | RunScript::FightKeysOf(i) : 0u);
}

// ---- a fresh process -------------------------------------------------------------------------

std::string TestFolderFile(const std::string &name) {
  char cwd[4096] = {};
  EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
  return std::string(cwd) + "/" + name;
}

bool WritePasses(const std::string &path, const std::vector<PassRecord> &passes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  size_t n = std::fwrite(passes.data(), sizeof(PassRecord), passes.size(), f);
  std::fclose(f);
  return n == passes.size();
}

std::vector<PassRecord> ReadPasses(const std::string &path) {
  std::string bytes = ReadTestFile(path);
  std::vector<PassRecord> passes(bytes.size() / sizeof(PassRecord));
  if (!passes.empty()) std::memcpy(passes.data(), bytes.data(), passes.size() * sizeof(PassRecord));
  return passes;
}

// The block played back in a new process of this program: it gets the
// replay file and gives back the passes' records (and the generators'
// outputs after them, as a last record's draws).
std::vector<PassRecord> PlayBackInFreshProcess(int block, int count, std::vector<int> *generators) {
  std::string replay = TestFolderFile("replay/hvt001.rpy");
  std::string out = TestFolderFile("fresh_passes.bin");
  std::string log = TestFolderFile("fresh_process.log");
  char argument[8192];
  std::snprintf(argument, sizeof argument, "%d %d %s %s", block, count, replay.c_str(), out.c_str());
  int status = RunTestInFreshProcess("ReplayLeftoverTest.DISABLED_PlaybackInAFreshProcess", argument, log);
  EXPECT_EQ(status, 0) << ReadTestFile(log);
  std::vector<PassRecord> passes = ReadPasses(out);
  generators->clear();
  if (passes.size() == (size_t)count + 1) {
    const PassRecord &last = passes.back();
    generators->assign({(int)last.RandomDraws, last.Score, (int)last.RandDraws, last.GamePhase});
    passes.pop_back();
  }
  return passes;
}

class ReplayLeftoverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetHeldKeys({});
    StopHeadlessGame();
    SetFakeClockForTests(0, 0);
    DrawFrequency = 0;
    ApplyDrawFrequency();
    StoryMode = 0;
  }
};

TEST_F(ReplayLeftoverTest, EveryBlockPlaysBackAsRecordedAfterOtherPlayInAFreshProcessAndAtAnyPace) {
  ASSERT_NO_FATAL_FAILURE(StartGameWithCastleStages());
  std::vector<PassRecord> recorded = RecordRun();
  ASSERT_FALSE(HasFailure());
  std::vector<int> recordedGenerators = GeneratorOutputs();
  // What the run went through: both castle stages, two deaths and their
  // respawns, the boss's fight. Within stage 10 the persistent slots the
  // death deleted keep their State -1 through the respawn (so the run has
  // it); the castle map's stage start leaves none.
  int deaths = 0, boss = 0, blocks = 0, deletedInStageTen = 0;
  for (size_t i = 1; i < recorded.size(); i++) {
    deaths += recorded[i].PlayState == 1 && recorded[i - 1].PlayState != 1;
    boss += recorded[i].GamePhase == 50;
    blocks = std::max(blocks, recorded[i].Block);
    if (recorded[i].StageNumber == 10) deletedInStageTen = std::max(deletedInStageTen, recorded[i].DeletedSlots);
  }
  EXPECT_EQ(deaths, 2);
  EXPECT_GT(boss, 60);
  EXPECT_EQ(blocks, 1);
  EXPECT_GT(deletedInStageTen, 0);
  EXPECT_EQ(recorded[FirstPassOfBlock(recorded, 1)].DeletedSlots, 0);

  // Block 0 played to the end of the run right after the recording; every
  // other playback of block 0 runs to the end of the block (the rest of the
  // run is block 1's), and its generators after it are compared among them.
  size_t blockOneStart = FirstPassOfBlock(recorded, 1);
  std::vector<int> blockZeroGenerators;
  for (int block : {0, 1}) {
    SCOPED_TRACE("block " + std::to_string(block));
    std::vector<PassRecord> expected = RecordedBlock(recorded, block);
    ASSERT_GT(expected.size(), 1000u);
    std::vector<int> generators;
    // (a) right after the recording
    ExpectSamePasses(expected, PlayBack(block, (int)expected.size(), {1, false}, &generators),
                     "right after the recording");
    EXPECT_EQ(generators, recordedGenerators);
    if (block == 0) expected.resize(blockOneStart);
    std::vector<int> &wanted = block == 0 ? blockZeroGenerators : recordedGenerators;
    int count = (int)expected.size();
    // (d) drawing one frame in three, fast-forward held through the middle
    ExpectSamePasses(expected, PlayBack(block, count, {3, true}, &generators), "at draw interval 3 with fast-forward");
    if (block == 0) wanted = generators;
    EXPECT_EQ(generators, wanted);
    DrawFrequency = 0;
    ApplyDrawFrequency();
    // (c) in a fresh process
    ExpectSamePasses(expected, PlayBackInFreshProcess(block, count, &generators), "in a fresh process");
    EXPECT_EQ(generators, wanted);
  }
  // (b) after other stages and boss fights in this process
  ASSERT_NO_FATAL_FAILURE(PlayOtherStages());
  for (int block : {0, 1}) {
    SCOPED_TRACE("block " + std::to_string(block));
    std::vector<PassRecord> expected = RecordedBlock(recorded, block);
    if (block == 0) expected.resize(blockOneStart);
    std::vector<int> generators;
    ExpectSamePasses(expected, PlayBack(block, (int)expected.size(), {1, false}, &generators), "after other play");
    EXPECT_EQ(generators, block == 0 ? blockZeroGenerators : recordedGenerators);
  }
}

// Started only by the test above, in a new process: plays back the block of
// the replay it is given and writes the passes' records.
TEST_F(ReplayLeftoverTest, DISABLED_PlaybackInAFreshProcess) {
  const char *argument = FreshProcessArgument();
  ASSERT_NE(argument, nullptr);
  int block = 0, count = 0;
  char replay[4096] = {}, out[4096] = {};
  ASSERT_EQ(std::sscanf(argument, "%d %d %4095s %4095s", &block, &count, replay, out), 4);
  std::string bytes = ReadTestFile(replay);
  ASSERT_FALSE(bytes.empty());
  ASSERT_NO_FATAL_FAILURE(StartGameWithCastleStages());
  ASSERT_EQ(system("mkdir -p replay"), 0);
  WriteTestFile("replay/hvt001.rpy", bytes);
  std::vector<int> generators;
  std::vector<PassRecord> passes = PlayBack(block, count, {1, false}, &generators);
  PassRecord last{};
  last.RandomDraws = (uint32_t)generators[0];
  last.Score = generators[1];
  last.RandDraws = (uint32_t)generators[2];
  last.GamePhase = generators[3];
  passes.push_back(last);
  ASSERT_TRUE(WritePasses(out, passes));
}

}  // namespace

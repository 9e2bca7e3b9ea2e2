// The castle's fall after the last boss: the director 15000, the flying
// enemy 15010, the sixteen columns 15020-15035, the ruin 15040 and the
// second character's extras (15050 herself, 15060 the cliff); and what the
// three ending blocks share.
#include "boss/ending_actors.h"
#include "boss/event_actors.h"
#include "enemy/boss_fight.h"
#include "enemy/enemy_library.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "frame/character_mode.h"
#include "frame/main_loop.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "platform/graphics.h"
#include "shots/effect.h"
#include "shots/effect_spawn.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// P is a reference to PlayerRecord, so every write through it changes the one shared player
// record.
static PlayerRecordData &P = PlayerRecord;

// The columns, the ruin and the cliff take the addresses of these handles, not their values; each
// holds -1 until a picture is loaded into it.
int CastleBackdropPicture = -1, CastlePicture = -1, RuinPicture = -1, CastleCliffPicture = -1;

// ---- shared ---------------------------------------------------------------------------------

int EndingParent(int slot) {
  // A parent index outside the table, or a slot whose FreeFlag is set, gives -1, so callers need
  // not check the link themselves; e.g. Parent 7 with EnemyTable[7].FreeFlag 1 gives -1.
  int p = EnemyTable[slot].Parent;
  if (p < 0 || p >= EnemyTableSize || EnemyTable[p].FreeFlag != 0) return -1;
  return p;
}

// Two EndingParent steps, -1 as soon as either link is broken, so a grandchild whose parent was
// removed loses its director too.
int EndingDirector(int slot) {
  int p = EndingParent(slot);
  return p < 0 ? -1 : EndingParent(p);
}

// The outputs are zeroed before the query, so a picture the query does not fill in reads as 0 by
// 0.
void EndingPictureSize(int picture, int *width, int *height) {
  *width = 0;
  *height = 0;
  QueryImageSize(picture, width, height);
}

// Both camera values are truncated to int first. Example: set up at camera 0 with preciseX 335,
// camera now 80: (0 - 80) * 0.125 + (335 - 80) = -10 + 255 = 245, which on screen (X + camera) is
// 325, ten pixels back, an eighth of 80.
int ParallaxX(double preciseX, int spawnScrollX, double cameraX) {
  int c = (int)cameraX;
  return (int)((spawnScrollX - c) * 0.125 + ((int)preciseX - c));
}

// The piece's screen position at its set-up, kept with the camera of then.
static void SetUpParallax(int slot, int screenX, int screenY) {
  EnemySlot &e = EnemyTable[slot];
  e.SpawnScrollX = (int)Camera.X;
  e.SpawnScrollY = (int)Camera.Y;
  e.PreciseX = screenX;
  e.PreciseY = screenY;
  e.NoPhysics = 1;
}

// Only X gets the parallax; Y is PreciseY minus the set-up camera Y, so on screen (Y + camera) it
// follows the full vertical camera change.
static void PlaceParallax(int slot) {
  EnemySlot &e = EnemyTable[slot];
  e.X = ParallaxX(e.PreciseX, e.SpawnScrollX, Camera.X);
  e.Y = (int)e.PreciseY - e.SpawnScrollY;
}

// Flags the slot for removal (the block still returns 0).
static int Remove(int slot) {
  MarkEnemyForRemoval(slot);
  return 0;
}

// The text lines of the epilogue's schedule, on frame t of its state.
void SpawnEndingTextLine(int slot, int t) {
  // Ten (frame, type) pairs, 300 frames apart from 300 to 3000; the frames are distinct, so one
  // call spawns at most one line.
  static const int Lines[10][2] = {{300, 13020}, {600, 13030},  {900, 13021},  {1200, 13031}, {1500, 13022},
                                   {1800, 13030}, {2100, 13023}, {2400, 13031}, {2700, 13024}, {3000, 13030}};
  for (const auto &line : Lines) {
    if (line[0] == t) SpawnChildEnemy(slot, line[1], 0, 0, 3);
  }
}

// ---- the director 15000 --------------------------------------------------------------------

static void SetUpCastleDirector(int slot) {
  // Hidden and 256 wide, the width of sixteen 16-pixel columns, at the screen spot the columns and
  // the ruin are laid out from.
  EnemySlot &e = EnemyTable[slot];
  SetupEventActor(slot, {.Width = 256, .Height = 160});
  e.Hidden = 1;
  e.X = (int)(335 - Camera.X);
  e.Y = (int)(110 - Camera.Y);
  SyncEnemyPos(slot);
  // LingerFrames starts at 0 because columns in state 2 vanish as soon as it reads 9.
  e.LingerCounter = 0;
  e.LingerFrames = 0;
  // The columns are children of this slot, so their EndingParent is the director; the ruin,
  // spawned by column 0, reaches it through EndingDirector.
  for (int k = 0; k < 16; k++) SpawnChildEnemy(slot, 15020 + k, 0, 0, 4);
  if (CharacterMode == 1) {
    SpawnChildEnemy(slot, 15050, 0, 0, 4);
    SpawnChildEnemy(slot, 15060, 0, 0, 4);
  }
}

// States run 1 (flying enemy at 20, scrolling at 60 for the second character), 2 (falling-block
// sound every 20 frames), 9 (burn, columns told to go), then 13, or 14 and 15 for the second
// character.
static void StepCastleDirector(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0: SetUpCastleDirector(slot); break;
    case 1:
      if (t == 20) SpawnChildEnemy(slot, 15010, 0, 0, 4);
      // AutoScrollSpeedX -1 with the Camera.X -= at the end of this function moves the camera
      // right one pixel a frame.
      if (CharacterMode == 1 && t == 60) AutoScrollSpeedX = -1;
      if (t > 200) SetEnemyState(slot, 2);
      break;
    case 2:
      if (t % 20 == 0) PlaySoundAtEnemy(StageSound("block_fall.wav"), slot, 0.5f, -1);
      if (t > 200) SetEnemyState(slot, 9);
      break;
    case 9:
      // For the second character the scroll stops once the camera passes 384, clamped to exactly
      // 384.
      if (CharacterMode == 1 && Camera.X > 384) {
        Camera.X = 384;
        AutoScrollSpeedX = 0;
      }
      if (t == 0) {
        PlaySoundAtEnemy(&SoundBurn, slot, -1.0f, -1);
        // LingerFrames 9 is the signal columns in state 2 poll to puff and remove themselves.
        e.LingerFrames = 9;
      }
      if (t > 150) {
        if (CharacterMode == 1) {
          LoadGraphic("data/graphic/ed/text.bmp", &SceneBackdrop);
          LoadGraphic("data/graphic/ed/name.bmp", &SceneSheet);
          PlayBgm(55, -1, -1.0f);
          SetEnemyState(slot, 14);
        } else {
          SetEnemyState(slot, 13);
        }
      }
      break;
    // State 13 adds one to PlayerHold every frame for as long as the director stays in it.
    case 13: P.PlayerHold += 1; break;
    case 14:
      SpawnEndingTextLine(slot, t);
      if (t > 4200) SetEnemyState(slot, 15);
      break;
    case 15:
      // State 305 has no case, so from then on the director only applies the scroll below.
      SetScene(SceneStaffRoll);
      SetEnemyState(slot, 305);
      break;
    default: break;
  }
  // Runs in every state, state 0 included; with AutoScrollSpeedX 0 the camera stays still.
  Camera.X -= AutoScrollSpeedX;
}

// ---- the columns 15020-15035 and the ruin 15040 ---------------------------------------------

// Two puffs of the drifting wind at the column's foot.
static void PuffPair(const EnemySlot &e) {
  // o takes 0 and 8: two puffs at x + 8, one 8 pixels above the other, each raised further by
  // GetRandom(32).
  for (int o = 0; o <= 8; o += 8) {
    int param = GetRandom(3);
    int dy = GetRandom(32);
    SpawnEffect(503, 1, e.X + 8, e.Y + e.Height - o - dy, param);
  }
}

// Called each frame of state 2. While height is left the column shakes (DrawOffsetX -1 on even
// frames, 2 on odd) and on even frames its top moves down one pixel as its height drops one, so
// the foot stays put: a 160-pixel column is gone after 320 frames, then hidden.
static void SinkColumn(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (t % 5 == 0 && GetRandom(100) < 20) {
    int param = GetRandom(2);
    SpawnEffect(503, 1, e.X + 8, e.Y + e.Height, param);
  }
  if (e.Height > 0) {
    e.DrawOffsetX = 3 * (t % 2) - 1;
    if (t % 2 == 0) {
      e.PreciseY += 1;
      e.Height -= 1;
    }
  }
  if (e.Height <= 0) e.Hidden = 1;
}

static int StepColumn(int slot, int type) {
  EnemySlot &e = EnemyTable[slot];
  // k is 0 for 15020 up to 15 for 15035; it picks the column's cell in CastlePicture and its x,
  // 335 + 16k, so column 15 starts at 575.
  int k = type - 15020;
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = &CastlePicture, .Width = 16, .Height = 160, .Box = {0, 16, 0, 160}});
    e.Frame = k;
    SetEnemyBlend(slot, 1, 1, 1.0f);
    e.DrawLayer = 14;
    SetUpParallax(slot, 335 + 16 * k, 110);
    // SubCounter 200 is the wait in state 1 before sinking; until t 200 the column blinks between
    // blend modes 2 and 1 (mode 2 while t % 30 < DrawInterval).
    e.SubCounter = 200;
    if (k == 0) SpawnChildEnemy(slot, 15040, 0, 0, 3);
    PlaceParallax(slot);
    return 0;
  }
  int t = e.StateTimer;
  int director = EndingParent(slot);
  switch (e.State) {
    case 1:
      if (t < 200) e.BlendMode = t % 30 < DrawInterval ? 2 : 1;
      if (t == 200) e.BlendMode = 1;
      // Leaves state 1 at t 201 with a puff pair.
      if (t > e.SubCounter) {
        PlaceParallax(slot);
        PuffPair(e);
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      PlaceParallax(slot);
      // The director's LingerFrames 9, set on entering its state 9, ends the sinking: puffs, then
      // removal; with no director the column just keeps sinking.
      if (director >= 0 && EnemyTable[director].LingerFrames == 9) {
        PuffPair(e);
        return Remove(slot);
      }
      SinkColumn(slot);
      break;
    default: break;
  }
  // Runs again after SinkColumn so this frame's PreciseY change shows.
  PlaceParallax(slot);
  return 0;
}

static int StepRuin(int slot) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State == 0) {
    // Starts fully transparent, at layer 15 against the columns' 14.
    SetupEventActor(slot, {.FrameGraphic = &RuinPicture, .Width = 256, .Height = 160, .Box = {0, 256, 0, 160}});
    SetEnemyBlend(slot, 1, 1, 0.0f);
    e.DrawLayer = 15;
    SetUpParallax(slot, 335, 110);
  } else if (e.State == 1) {
    // The ruin's parent is column 0, hence EndingDirector. It starts fading in when the director
    // enters state 2 and, once BlendParam is above 0, keeps on even after the director leaves it:
    // 0.05 a frame reaches 1 in 20 frames, then state 9.
    int director = EndingDirector(slot);
    if ((director >= 0 && EnemyTable[director].State == 2) || e.BlendParam > 0) {
      e.BlendParam += 0.05;
      if (e.BlendParam >= 1.0f) {
        e.BlendParam = 1.0f;
        SetEnemyState(slot, 9);
      }
    }
  }
  PlaceParallax(slot);
  return 0;
}

// ---- the flying enemy 15010 -----------------------------------------------------------------

static int StepFlyingEnemy(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  if (e.State == 0) {
    SetupEventActor(slot, {.FrameGraphic = StagePicture("enemy/e12500.bmp"), .Width = 4, .Height = 4,
                           .Box = {0, 4, 0, 4}, .NextState = 18});
    SetEnemyBlendStretch(slot, 2, 1, 1, 96, 96);
    SetUpParallax(slot, 464 - 2, 164 - 2);  // a 4 x 4 speck centred there
    PlaceParallax(slot);
    return 0;
  }
  // alternate flips every 20 frames of the state timer, which restarts with each state.
  bool alternate = (t / 20) % 2 == 1;
  // State 18 climbs 0.6 a frame while swaying left and right; state 19 drifts right at 0.6 while y
  // alternates -0.9 and 0.3, rising 0.3 on average; each CountStateFrames(200) swaps them.
  if (e.State == 18) {
    e.SpeedY = -0.6;
    e.SpeedX = alternate ? -0.6 : 0.6;
    if (CountStateFrames(slot, 200)) SetEnemyState(slot, 19);
  } else if (e.State == 19) {
    e.SpeedX = 0.6;
    e.SpeedY = alternate ? -0.9 : 0.3;
    if (CountStateFrames(slot, 200)) SetEnemyState(slot, 18);
  }
  // The speeds move PreciseX/PreciseY, which PlaceParallax turns into X/Y with the castle's
  // parallax.
  e.PreciseX += e.SpeedX;
  e.PreciseY += e.SpeedY;
  PlaceParallax(slot);
  if (IsEnemyOffScreen(slot)) return Remove(slot);
  return 0;
}

// ---- the second character's extras ----------------------------------------------------------

static int StepSecondCharacter(int slot) {
  EnemySlot &e = EnemyTable[slot];
  int t = e.StateTimer;
  switch (e.State) {
    case 0:
      // The character's own sheet.
      SetupEventActor(slot, {.FrameGraphic = &GfxDudiri, .Width = 96, .Height = 96, .Box = {32, 64, 49, 95}});
      SetEnemyPose(slot, 7, 0);
      // Starts 150 pixels plus its width left of the screen and its height above it.
      e.X = (int)(-e.Width - 150 - Camera.X);
      e.Y = (int)(-e.Height - Camera.Y);
      SyncEnemyPos(slot);
      break;
    case 1:
      // Waits until its screen x + 16 reaches 0, then drops at 16 a frame.
      if (e.X + 16 + Camera.X >= 0) {
        e.SpeedY = 16;
        SetEnemyState(slot, 2);
      }
      break;
    case 2:
      // Once Y + BoxBottom + SpeedY reaches 346 - Height (250 for the 96 height), the drop stops
      // and Y is set to 346 - Height.
      if (e.Y + e.BoxBottom + e.SpeedY >= 346 - e.Height) {
        e.SpeedY = 0;
        e.Y = 346 - e.Height;
        SyncEnemyPos(slot);
        SetEnemyState(slot, 6);
      }
      break;
    case 6:
      // First frame of state 6 brings the effect and the warp sound; frame 1 shows until t 4, then
      // frame 2, then the ending sheet with pose 0.
      if (t == 0) {
        SpawnEnemyCentreEffect(slot);
        PlaySoundEffect(&SoundClearWarp, -1.0f, -1);
      }
      e.Frame = t < 4 ? 1 : 2;
      if (CountStateFrames(slot, 8)) {
        SetEnemyPose(slot, 0, 0);
        e.FrameGraphic = StagePicture("player/dudiri_ed.bmp");
        e.DrawOffsetY = 4;
        SetEnemyState(slot, 22);
      }
      break;
    case 22: {
      int director = EndingParent(slot);
      // Waits for the director's state 14, the text lines, then loops its animation.
      if (director >= 0 && EnemyTable[director].State == 14) SetEnemyState(slot, 28);
      break;
    }
    case 28: AnimateEnemyLoop(slot, 2, 8, 0); break;
    default: break;
  }
  return 0;
}

static int StepCastleCliff(int slot) {
  EnemySlot &e = EnemyTable[slot];
  // After set-up nothing here moves it.
  if (e.State != 0) return 0;
  SetupEventActor(slot, {.FrameGraphic = &CastleCliffPicture, .Width = 384, .Height = 160, .Box = {0, 384, 25, 160}});
  e.HitPoints = 28;
  e.DrawLayer = 14;
  e.X = -e.Width;
  e.Y = 480 - e.Height;
  SyncEnemyPos(slot);
  return 0;
}

// Every branch yields 0; unknown types do nothing.
int UpdateCastleCollapseActors(int slot, int type) {
  if (type == 15000) {
    StepCastleDirector(slot);
    return 0;
  }
  if (type == 15010) return StepFlyingEnemy(slot);
  if (type >= 15020 && type <= 15035) return StepColumn(slot, type);
  if (type == 15040) return StepRuin(slot);
  if (type == 15050) return StepSecondCharacter(slot);
  if (type == 15060) return StepCastleCliff(slot);
  return 0;
}

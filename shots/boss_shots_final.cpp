// The final bosses' shots in the fortress-and-final bosses' shot function:
// the bolt (2100), the bouncing flame and the runner (2110, 2111), the
// spiral (2150-2157), the event orb (2159), the sweeping beam heads
// (2160-2164) with their segments (2165), the network controller, its spark
// and trail (2170, 2171, 2173), the screen-edge beams (2180-2189) and the
// converging ring (2190-2197). Effect and shot indices read from a boss or
// a controller are used only inside their tables.
#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "frame/sound.h"
#include "shots/effect.h"
#include "shots/shot_kinds_common.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/stage_globals.h"
#include "stage/player.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// Runs the final bosses' shot kinds; each handler does its setup on the Phase 0 call and later
// acts by Timer and Phase. UpdateFinalBossShots checks the ranged kinds first, then the single
// kinds, and returns 0 for any other. Several shots are linked by index: the bolt spans two
// effects named in the boss's HistoryX, beam heads and edge beams spawn 2165 segments that copy
// their owner's speed, and the network controller stores waypoints that its spark walks while it
// counts arrivals back into the controller's HistoryX. Spiral and ring shots keep an orbit centre
// and a radius and recompute their position every frame.
static const double Pi = 3.141592653589793;

static int EndShot(ShotSlot &s) {
  s.FreeFlag = 2;
  return -1;
}

static void TurnByDirection(ShotSlot &s) {
  // Direction 0 turns by +0.02 radians a frame, and any other direction by -0.02.
  s.Angle += s.Direction == 0 ? 0.02 : -0.02;
  WrapAngleOnce(s.Angle);
}

static bool ValidEffect(int effect) { return effect >= 0 && effect < EffectTableSize; }
static bool ValidShotIndex(int shot) { return shot >= 0 && shot < EnemyShotTableSize; }

static int BoxCentreY(const ShotSlot &s) { return s.Y + s.BoxTop + (s.BoxBottom - s.BoxTop) / 2; }

// The player's centre is truncated to whole pixels for use as an aim point.
static int PlayerBoxCentreXTrunc() {
  const PlayerRecordData &p = PlayerRecord;
  return (int)(p.X + p.Width / 2);
}
static int PlayerBoxCentreYTrunc() {
  const PlayerRecordData &p = PlayerRecord;
  return (int)(p.Y + p.BoxTop + (p.BoxBottom - p.BoxTop) / 2);
}

// SpeedX, SpeedY := 32 cos Angle, 32 sin Angle (single precision).
static void SpeedAlongAngle(ShotSlot &s) {
  s.SpeedX = 32 * FloatCos(s.Angle);
  s.SpeedY = 32 * FloatSin(s.Angle);
}

// ---- 2100: the bolt ------------------------------------------------------------------

static int Bolt(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    EnemySlot *boss = ShotOwner(shot);
    // Without a boss or with an end effect outside the table the bolt has
    // nothing to span: it ends without hurting.
    if (boss == nullptr || !ValidEffect(boss->HistoryX[0]) || !ValidEffect(boss->HistoryX[1])) return EndShot(s);
    const EffectSlot &a = EffectTable[boss->HistoryX[0]];
    const EffectSlot &b = EffectTable[boss->HistoryX[1]];
    // On the boss's last hit point the random width, offset and jitter are narrower.
    bool last = boss->HitPoints == 1;
    int w = GetRandom(last ? 12 : 16);
    int off = last ? 12 : 20;
    s.Y = a.Y + off;
    // Width is 4w+4. Example: w 5 gives width 24, BoxLeft 4 (from 4.8) and BoxRight 19 (from
    // 19.2).
    InitShot(shot, {.Centred = 0, .Width = 4 * w + 4, .Height = 0, .SpriteTable = StagePicture("shot/s2100.bmp")});
    SetShotBlendCell(shot, 2, 2, 1.0f, 32, 128);
    s.BoxesUnmirrored = 1;
    SetShotPhase(shot, 1);
    s.BoxLeft = (int)(0.2 * s.Width);
    s.BoxRight = (int)(0.8 * s.Width);
    // The height is the vertical distance between the two effects' centres.
    s.Height = (b.Y + b.Height / 2) - (a.Y + a.Height / 2);
    int d;
    if (last) {
      s.X += GetRandom(60) - 46;
      d = GetRandom(12) - 6;
    } else {
      s.X += GetRandom(76) - 54;
      d = GetRandom(20) - 10;
    }
    // Shifting down by d shortens the bolt by 0.75 d. Example: d 8 moves it 8 down and makes it 6
    // shorter.
    s.Y += d;
    s.Height = (int)(s.Height - 0.75 * d);
    SyncShotPosition(shot);
    // The hit box spans the bolt's full height.
    s.BoxBottom = s.Height;
    return 0;
  }
  // t counts in pairs of frames and sets the pose row t/8 and column t%8. The bolt hurts from t 3
  // until t 13 and is freed after t 15.
  int t = s.Timer / 2;
  SetShotPose(shot, t / 8, t % 8);
  if (t == 3) s.Damage = 4;
  if (t == 13) s.Damage = 0;
  if (t > 15) s.FreeFlag = 2;
  return 0;
}

// ---- 2110, 2111: the bouncing flame and the runner -------------------------------------

static void FlameLook(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  // Full alpha for DrawInterval+1 of every 2*DrawInterval+1 frames, half alpha for the rest.
  // Example: a DrawInterval of 1 gives full alpha for two frames in three.
  s.Alpha = s.Timer % (2 * DrawInterval + 1) < DrawInterval + 1 ? 1.0f : 0.5f;
  SetShotFrameLoop(shot, 2, 4, 0);
}

static void SetUpFlame(int shot, double v, double vy, int circleDy, int circleBase) {
  ShotSlot &s = EnemyShotTable[shot];
  InitShot(shot, {.Vx = v, .Vy = vy, .Width = 128, .Height = 128, .Box = {40, 88, 40, 88}, .Damage = 4,
                  .SpriteTable = StagePicture("shot/s2110.bmp")});
  SetShotBlend(shot, 1, 1, 1.0f);
  s.BoxesUnmirrored = 1;
  SetShotPhase(shot, 1);
  // The effect's last argument depends on the horizontal speed.
  SpawnEffect(43, 1, s.X + s.Width / 2 + 16, BoxCentreY(s) + circleDy, (int)(circleBase - 5 * v));
}

static int BouncingFlame(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The speed grows with the distance to the player and is at least 3. Example: 400 pixels away
    // gives 8.
    double v = (s.X - PlayerRecord.X) / 50;
    if (v < 3) v = 3;
    SetUpFlame(shot, v, 10, -16, -19201015);
    return 0;
  }
  // Phases 1 and 2 swing the vertical speed between +10 and -10 in steps of 0.3, so the flame
  // weaves up and down.
  if (s.Phase == 1) {
    s.SpeedY -= 0.3;
    if (s.SpeedY <= -10) s.Phase = 2;
  } else if (s.Phase == 2) {
    s.SpeedY += 0.3;
    if (s.SpeedY >= 10) s.Phase = 1;
  }
  if (s.Timer % 6 == 1) SpawnEffect(45, 1, s.X, s.Y, 0);
  FlameLook(shot);
  return 0;
}

static int Runner(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    // The speed is a sixtieth of the distance, never below 0, and the runner is launched upward at
    // 15.
    double v = (s.X - PlayerRecord.X) / 60;
    if (v < 0) v = 0;
    SetUpFlame(shot, v, -15, 16, -19201125);
    return 0;
  }
  if (s.Phase == 1) {
    s.SpeedY += 0.65;
    // Lands once its box bottom would reach 400 in map terms: it is snapped there, stopped, and in
    // phase 2 sent off at 8 by direction 0. Phase 5 has no branch here, so from then on it keeps
    // that speed.
    if (s.Y + s.BoxBottom + s.SpeedY + Camera.Y >= 400) {
      s.Y = 400 - s.BoxBottom - Camera.Y;
      SyncShotPosY(shot);
      s.SpeedX = s.SpeedY = 0;
      SetShotPhase(shot, 2);
    }
  } else if (s.Phase == 2) {
    s.Direction = 0;
    SetShotSpeedXByDirection(shot, 8);
    SetShotPhase(shot, 5);
  }
  if (s.Timer % 4 == 1) SpawnEffect(45, 1, s.X, s.Y, 0);
  FlameLook(shot);
  return 0;
}

// ---- 2150-2157: the spiral --------------------------------------------------------------

static int Spiral(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .Damage = 4,
                    .SpriteTable = StagePicture("shot/s2150.bmp")});
    SetShotBlend(shot, 3, 1, 1.0f);
    s.SpriteUnmirrored = 1;
    s.Hidden = 1;
    s.BoxesUnmirrored = 1;
    SetShotPhase(shot, 1);
    // CellWidth and CellHeight hold the orbit centre. The radius grows 6 a frame, and the shot
    // ends after Timer 400.
    s.CellWidth = s.X;
    s.CellHeight = s.Y;
    s.Angle = (float)((kind % 10) * (Pi / 4));
    s.OrbitRadius = 0;
    return 0;
  }
  s.Hidden = 0;
  SetShotFrameLoop(shot, 2, 4, 0);
  EnemySlot *boss = ShotOwner(shot);
  // After the boss's pinch the blend mode flickers instead of the alpha.
  if (boss != nullptr && boss->PinchReached == 1) s.BlendMode = s.Timer % 4 < 2 ? 2 : 1;
  else s.Alpha = s.Timer % (2 * DrawInterval) < DrawInterval ? 0.5f : 1.0f;
  TurnByDirection(s);
  s.OrbitRadius += 6;
  s.X = s.CellWidth + CalcPolarComponent(0, s.Angle, s.OrbitRadius);
  s.Y = s.CellHeight + CalcPolarComponent(1, s.Angle, s.OrbitRadius);
  SyncShotPosition(shot);
  if (s.Timer > 400) return EndShot(s);
  return 0;
}

// ---- 2159: the orb ------------------------------------------------------------------------

static void FallAndFade(ShotSlot &s) {
  // Vertical speed is capped at 10.
  s.Alpha -= 0.05;
  s.SpeedY += 0.23;
  if (s.SpeedY > 10) s.SpeedY = 10;
}

static int Orb(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 64, .Height = 64, .Box = {16, 48, 16, 48}, .SpriteTable = StagePicture("shot/s2150.bmp")});
    SetShotBlend(shot, 3, 1, 1.0f);
    s.SpriteUnmirrored = 1;
    s.BoxesUnmirrored = 1;
    SetShotPhase(shot, 1);
    AimShotAtPlayer(shot, 20);
    return 0;
  }
  if (s.Phase == 1) {
    s.Alpha = s.Timer % (2 * DrawInterval) < DrawInterval ? 0.5f : 1.0f;
    TurnByDirection(s);
    // A hit sets the player's Life to 1, raises the hurt flag and the screen flash, and flags the
    // orb for removal; the GamePhase checks below still run on that frame.
    if (TestShotHitsPlayer(shot)) {
      ScreenFlashRequest = 1;
      PlayerRecord.HurtFlag = 1;
      PlayerRecord.Life = 1;
      PlayerRecord.LowLifeVoiceDone = 1;
      PlayerRecord.BossVoiceHold = 0;  // the defeat's voice hold is lifted
      s.FreeFlag = 2;
    }
    // In GamePhase 2004 the orb stops and is tinted, and from Timer 100 of phase 9 it falls and
    // fades. In GamePhase 2012 it spawns a burst, plays a sound and falls while it blinks.
    if (GamePhase == 2004) {
      s.SpeedX = s.SpeedY = 0;
      s.TintOn = 1;
      s.ColourR = 0;
      s.ColourG = 0;
      SetShotPhase(shot, 9);
    } else if (GamePhase == 2012) {
      SetShotPhase(shot, 13);
      SpawnEffect(1002, 1, s.X + s.Width / 2, BoxCentreY(s), 0);
      PlaySoundAtEnemyShot(&SoundBreak, shot, -1.0f, -1);
      ScreenFlashRequest = 1;
    }
  } else if (s.Phase == 9) {
    if (s.Timer >= 100) FallAndFade(s);
  } else if (s.Phase == 13) {
    if (s.Timer == 2) ScreenFlashRequest = 1;
    SetShotBlink(shot, s.Timer, 4, 2);
    FallAndFade(s);
  }
  return 0;
}

// ---- 2160-2164: the sweeping beam heads; 2165: their segments ----------------------------

static void TurnByKind(ShotSlot &s, int kind) {
  // Kind 2160 keeps its aim; 2161-2164 turn by kind%10 quarter turns, so 2162 points the opposite
  // way. The speed is then recomputed at 32.
  if (kind <= 2160) return;
  s.Angle = (float)(s.Angle + (kind % 10) * (Pi / 2));  // turned in double, stored as the float
  SpeedAlongAngle(s);
}

static int SweepingHead(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    EnemySlot *boss = ShotOwner(shot);
    // The strike waits, doing nothing: the update still moves it by what the
    // slot's last shot left in it (a gravity shot's slot makes it fall).
    if (kind == 2164 && boss != nullptr && boss->StateTimer < 15) return 0;
    s.Direction = 1;
    InitShot(shot, {.Centred = 0, .Width = 0, .Height = 0});
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    s.Frozen = 1;
    // The aim point is the player's centre.
    s.CellWidth = PlayerBoxCentreXTrunc();
    s.CellHeight = PlayerBoxCentreYTrunc();
    AimShotAtPoint(shot, 32, s.CellWidth, s.CellHeight, 2);
    // Records whether the first aim went right; this picks the sign of the turn later.
    s.HistoryReadIndex = s.SpeedX > 0 ? 1 : 0;
    TurnByKind(s, kind);
    // Steps two speeds ahead, then aims and turns again from there, so the beam starts away from
    // its spawn point and still points at the player.
    s.X = (int)(s.X + 2 * s.SpeedX);
    s.Y = (int)(s.Y + 2 * s.SpeedY);
    SyncShotPosition(shot);
    AimShotAtPoint(shot, 32, s.CellWidth, s.CellHeight, 2);
    TurnByKind(s, kind);
    SpawnEffect(50, 1, s.X, s.Y, shot);
    SpawnEffect(49, 1, s.X, s.Y, shot);
    SetShotPhase(shot, 1);
    s.HistoryIndex = 0;
    return 0;
  }
  // For the first 20 frames the head only spawns warning effects every four frames and no
  // segments.
  if (s.Timer < 20) {
    if (s.Timer % 4 == 1) SpawnEffect(47, 1, s.X, s.Y, shot);
    return 0;
  }
  if (s.Timer % 4 == 0) SpawnEffect(48, 1, s.X, s.Y, shot);
  // Turns by pi/360 a frame until Timer 50, a total of pi/12. It spawns a segment every frame from
  // Timer 20 and is freed after Timer 60.
  if (s.Timer < 50) {
    s.Angle = (float)(s.Angle + (s.HistoryReadIndex == 1 ? Pi / 360 : -Pi / 360));
    SpeedAlongAngle(s);
    s.HistoryIndex += 1;
  }
  SpawnShotAhead(shot, 2165, 0, 0, 4);
  if (s.Timer > 60) s.FreeFlag = 2;
  return 0;
}

static int BeamSegment(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    double vx = 0, vy = 0;
    // A segment whose owner index is outside the table stays still.
    if (ValidShotIndex(s.Owner)) {
      vx = EnemyShotTable[s.Owner].SpeedX;
      vy = EnemyShotTable[s.Owner].SpeedY;
    }
    s.Direction = 1;
    InitShot(shot, {.Vx = vx, .Vy = vy, .Width = 32, .Height = 32, .Box = {0, 32, 0, 32}, .Damage = 4});
    s.Hidden = 1;
    SetShotPhase(shot, 1);
    s.Piercing = 1;
    return 0;
  }
  // Random sparks on about a tenth of even frames, scattered around the segment's centre.
  if (s.Timer % 2 == 0 && GetRandom(100) < 10) {
    int r1 = GetRandom(65);
    int r2 = GetRandom(65);
    SpawnEffect(71, 1, s.X + s.Width / 2 - 32 + r2, BoxCentreY(s) - 32 + r1, 0);
  }
  return 0;
}

// ---- 2170, 2171, 2173: the network ---------------------------------------------------------

static int NetworkController(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    EnemySlot *boss = ShotOwner(shot);
    if (boss == nullptr) return EndShot(s);  // no boss, no nodes
    s.Direction = 1;
    InitShot(shot, {.Width = 1, .Height = 1});
    SetShotPhase(shot, 1);
    s.Hidden = 1;
    s.Piercing = 1;
    s.StaysOffScreen = 1;
    int bossX = boss->X + boss->Width / 2;
    int bossY = boss->Y + boss->BoxTop + (boss->BoxBottom - boss->BoxTop) / 2;
    // Each of the four nodes gets a counter in HistoryX[10+k] and its effect index in
    // HistoryY[10+k]. The break at k 3 leaves waypoint 3 free for the player point the spark fixes
    // later. A node outside the table uses the boss's centre as its waypoint.
    for (int k = 0; k < 4; k++) {
      int node = boss->HistoryX[k];
      s.HistoryX[10 + k] = ValidEffect(node) ? 0 : -1;  // a node outside the table counts as done
      s.HistoryY[10 + k] = node;
      if (k == 3) break;
      if (ValidEffect(node)) {
        const EffectSlot &e = EffectTable[node];
        s.HistoryX[k] = e.X + e.Width / 2;
        s.HistoryY[k] = e.Y + e.Height / 2;
      } else {
        s.HistoryX[k] = bossX;
        s.HistoryY[k] = bossY;
      }
    }
    s.HistoryIndex = 0;
    s.Frozen = 1;
    // Aims at the first waypoint at speed 9 and spawns the spark.
    AimShotAtPoint(shot, 9, s.HistoryX[0], s.HistoryY[0], 2);
    SpawnShotAt(shot, 2171, (int)s.SpeedX, (int)s.SpeedY, 1, 5);
    return 0;
  }
  // A node with at least one arrival whose effect is in phase 22 is moved to phase 9 and marked
  // done; the controller is freed once all four counters are -1.
  bool done = true;
  for (int j = 0; j < 4; j++) {
    int node = s.HistoryY[10 + j];
    if (s.HistoryX[10 + j] >= 1 && ValidEffect(node) && EffectTable[node].Phase == 22) {
      EffectTable[node].Phase = 9;
      s.HistoryX[10 + j] = -1;
    }
    if (s.HistoryX[10 + j] != -1) done = false;
  }
  if (done) s.FreeFlag = 2;
  return 0;
}

static void CountArrival(ShotSlot &controller, int node) {
  // Only nodes 0..3 have counters.
  if (node < 0 || node > 3) return;
  int &counter = controller.HistoryX[10 + node];
  if (counter != -1) counter += 1;  // a node already done stays done
}

static int Spark(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  ShotSlot *controller = ValidShotIndex(s.Owner) ? &EnemyShotTable[s.Owner] : nullptr;
  // After setup, every call leaves a 2173 trail piece.
  if (s.Phase != 0) SpawnShotAt(shot, 2173, 0, 0, 0, 5);
  if (s.Phase == 0) {
    s.Direction = 1;
    InitShot(shot, {.Width = 64, .Height = 64, .Box = {24, 40, 24, 40}, .Damage = 6,
                    .SpriteTable = StagePicture("shot/s2170.bmp")});
    SetShotBlend(shot, 1, 2, 1.0f);
    SetShotPhase(shot, 1);
    s.Piercing = 1;
    s.HistoryIndex = 0;
    s.StaysOffScreen = 1;
    // The spark's spawn counts as an arrival for node 3.
    if (controller != nullptr) CountArrival(*controller, 3);
    s.HistoryReadIndex = 0;
    return 0;
  }
  if (controller == nullptr) return 0;  // no controller: no waypoints to follow
  if (s.Phase == 1) {
    PlaySoundAtEnemyShot(StageSound("ruze_laser.wav"), shot, -1.0f, -1);
    // After waypoints 0..2, the first spark to get here fixes the player's centre in entry 3, and
    // that point is reused later. The spark then heads there at 18 and may leave the screen; phase
    // 7 has no branch here.
    if (s.HistoryIndex > 2) {
      if (controller->HistoryIndex == 0) {
        controller->HistoryIndex = 1;
        controller->HistoryX[3] = PlayerBoxCentreXTrunc();
        controller->HistoryY[3] = PlayerBoxCentreYTrunc();
      }
      AimShotAtPoint(shot, 18, controller->HistoryX[3], controller->HistoryY[3], 2);
      SetShotPhase(shot, 7);
      s.StaysOffScreen = 0;
    } else {
      // Aims at the next waypoint at speed 18. The sound plays each time phase 1 runs, so once per
      // leg.
      AimShotAtPoint(shot, 18, controller->HistoryX[s.HistoryIndex], controller->HistoryY[s.HistoryIndex], 2);
      SetShotPhase(shot, 2);
    }
  } else if (s.Phase == 2) {
    int k = s.HistoryIndex;
    int wx = controller->HistoryX[k], wy = controller->HistoryY[k];
    // The spark arrives when its box overlaps a 32-pixel square around the waypoint; until then it
    // re-aims every frame.
    if (TestRectsOverlap(s.X + s.BoxLeft, s.Y + s.BoxTop, s.X + s.BoxRight, s.Y + s.BoxBottom, wx - 16, wy - 16,
                         wx + 16, wy + 16)) {
      SetShotPhase(shot, 1);
      s.SpeedX = s.SpeedY = 0;
      CountArrival(*controller, k);
      s.HistoryIndex += 1;
    } else {
      AimShotAtPoint(shot, 18, wx, wy, 2);
    }
  }
  return 0;
}

static int TrailPiece(int shot) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Centred = 0, .Width = 64, .Height = 64, .Box = {24, 40, 24, 40}, .Damage = 6,
                    .SpriteTable = StagePicture("shot/s2170.bmp")});
    SetShotBlend(shot, 1, 2, 1.0f);
    SetShotPhase(shot, 1);
    s.Piercing = 1;
    return 0;
  }
  if (s.Phase == 1) {
    // Holds for 10 frames, then fades at 0.05 a frame, stops hurting below half alpha and is freed
    // at 0.
    if (s.Timer > 10) SetShotPhase(shot, 9);
  } else if (s.Phase == 9) {
    s.Alpha -= 0.05;
    if (s.Alpha < 0.5f) s.Damage = 0;
    if (s.Alpha <= 0) {
      s.Alpha = 0;
      s.FreeFlag = 2;
    }
  }
  return 0;
}

// ---- 2180-2189: the screen-edge beams ------------------------------------------------------

static const int EdgeStart[10][2] = {{0, 0},   {640, 0}, {200, 0}, {440, 0}, {0, 100},
                                     {640, 100}, {50, 0}, {590, 0}, {0, 380}, {640, 100}};
// Start and target points on the screen for kind - 2180; the camera offset is subtracted to place
// them in the map. Example: 2181 runs from (640, 0) toward (240, 480).
static const int EdgeTarget[10][2] = {{400, 480}, {240, 480}, {400, 480}, {240, 480}, {640, 200},
                                      {0, 200},   {100, 480}, {540, 480}, {640, 460}, {0, 20}};

static int EdgeBeam(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  int i = kind - 2180;
  if (s.Phase == 0) {
    s.Direction = 1;
    InitShot(shot, {.Centred = 0, .Width = 0, .Height = 0});
    s.X = (int)(EdgeStart[i][0] - Camera.X);
    s.Y = EdgeStart[i][1] - Camera.Y;
    SyncShotPosition(shot);
    s.CellWidth = (int)(EdgeTarget[i][0] - Camera.X);
    s.CellHeight = EdgeTarget[i][1] - Camera.Y;
    AimShotAtPoint(shot, 32, s.CellWidth, s.CellHeight, 2);
    s.StaysOffScreen = 1;
    s.Hidden = 1;
    s.Frozen = 1;
    SetShotPhase(shot, 1);
    s.HistoryIndex = 0;
    return 0;
  }
  // Warning effects only for the first 40 frames. After that it spawns a segment every frame,
  // recomputes its speed from Angle until Timer 100, and is freed after Timer 110.
  if (s.Timer < 40) {
    if (s.Timer % 4 == 1) SpawnEffect(47, 1, s.X, s.Y, shot);
    return 0;
  }
  if (s.Timer % 4 == 0) SpawnEffect(48, 1, s.X, s.Y, shot);
  if (s.Timer < 100) SpeedAlongAngle(s);
  SpawnShotAhead(shot, 2165, 0, 0, 4);
  if (s.Timer > 110) s.FreeFlag = 2;
  return 0;
}

// ---- 2190-2197: the converging ring ------------------------------------------------------------

static int RingShot(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (s.Phase == 0) {
    InitShot(shot, {.Width = 48, .Height = 48, .SpriteTable = StagePicture("shot/s2150.bmp")});
    SetShotBlendCell(shot, 4, 3, 1.0f, 64, 64);
    s.SpriteUnmirrored = 1;
    s.Hidden = 1;
    s.BoxesUnmirrored = 1;
    SetShotPhase(shot, 1);
    // The orbit centre is saved in history entry 0.
    s.HistoryX[0] = s.X;
    s.HistoryY[0] = s.Y;
    s.StaysOffScreen = 1;
    s.DrawLayer = 11;
    s.Angle = (float)((kind % 10) * (Pi / 4));
    s.OrbitRadius = 1000;
    return 0;
  }
  SetShotFrameLoop(shot, 2, 4, 0);
  SetShotBlink(shot, s.Timer, 2 * DrawInterval, DrawInterval);
  TurnByDirection(s);
  // From radius 1000 at 15 a frame, it goes below 0 on the 67th step (-5). It is then held at 0
  // and fades at 0.1 a frame until it ends.
  s.OrbitRadius -= 15;
  if (s.OrbitRadius < 0) {
    s.OrbitRadius = 0;
    s.Alpha -= 0.1;
    if (s.Alpha < 0) return EndShot(s);
  }
  s.X = s.HistoryX[0] + CalcPolarComponent(0, s.Angle, s.OrbitRadius);
  s.Y = s.HistoryY[0] + CalcPolarComponent(1, s.Angle, s.OrbitRadius);
  SyncShotPosition(shot);
  return 0;
}

// ---- dispatch -----------------------------------------------------------------------------------

// The final bosses' kinds 2100-2197 (1 when the kind is one, result in *result).
int UpdateFinalBossShots(int shot, int kind, int *result) {
  // Ranged kinds are tested before the switch of single kinds; *result is left untouched for kinds
  // this function does not own.
  if (kind >= 2150 && kind <= 2157) {
    *result = Spiral(shot, kind);
    return 1;
  }
  if (kind >= 2160 && kind <= 2164) {
    *result = SweepingHead(shot, kind);
    return 1;
  }
  if (kind >= 2180 && kind <= 2189) {
    *result = EdgeBeam(shot, kind);
    return 1;
  }
  if (kind >= 2190 && kind <= 2197) {
    *result = RingShot(shot, kind);
    return 1;
  }
  switch (kind) {
    case 2100: *result = Bolt(shot); return 1;
    case 2110: *result = BouncingFlame(shot); return 1;
    case 2111: *result = Runner(shot); return 1;
    case 2159: *result = Orb(shot); return 1;
    case 2165: *result = BeamSegment(shot); return 1;
    case 2170: *result = NetworkController(shot); return 1;
    case 2171: *result = Spark(shot); return 1;
    case 2173: *result = TrailPiece(shot); return 1;
    default: return 0;
  }
}

// The glass boss's fragments in the fortress bosses' shot function: ten
// fragments (1400) burst from each window piece and two hundred (1401) from
// the seventh core; they tumble out, gather at their owner's centre, circle
// it breathing, and scatter when the owner breaks. The picture number - 1
// is kept in Variant (the sprite cell stays at row 0).
#include <cstdio>

#include "enemy/enemy_slot.h"
#include "frame/angle.h"
#include "frame/pacing.h"
#include "frame/random.h"
#include "shots/shot_library.h"
#include "shots/shot_slot.h"
#include "stage/geometry.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

// The eight glass pictures and their flash pictures, looked up once a frame.
static int *GlassPictures[8][2];
static int GlassPicturesFrame = -1;

static int *GlassPicture(int number, int flash) {
  // Rebuilds all sixteen lookups when StageFrameCounter has moved on or the first entry is null,
  // so later calls in the same frame reuse them; i = 0 gives glass01.bmp and glass01_d.bmp.
  if (GlassPicturesFrame != StageFrameCounter || GlassPictures[0][0] == nullptr) {
    for (int i = 0; i < 8; i++) {
      char name[40];
      std::snprintf(name, sizeof name, "enemy/glass%02d.bmp", i + 1);
      GlassPictures[i][0] = StagePicture(name);
      std::snprintf(name, sizeof name, "enemy/glass%02d_d.bmp", i + 1);
      GlassPictures[i][1] = StagePicture(name);
    }
    GlassPicturesFrame = StageFrameCounter;
  }
  // The unsigned cast keeps any number, even a negative one, within 0–7 before indexing.
  return GlassPictures[(unsigned)number % 8u][flash ? 1 : 0];
}

static void ShowGlass(ShotSlot &s, int flash) {
  s.Alpha = flash ? 1.0f : 0.9f;
  s.SpriteTable = GlassPicture(s.Variant, flash);
}

static void Turn(ShotSlot &s) {
  s.Angle = (float)(s.Angle + (s.Direction == 1 ? s.HomingSpeed : -s.HomingSpeed));  // added in double
  WrapAngleOnce(s.Angle);
}

static int OwnerCentreX(const EnemySlot &o) { return o.X + o.Width / 2; }
static int OwnerCentreY(const EnemySlot &o) { return o.Y + o.BoxTop + (o.BoxBottom - o.BoxTop) / 2; }

static void SetUpFragment(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  // The hit box is the middle half of the square; for example, a window fragment with GetRandom 1
  // is 40 wide, with its box from 10 to 30 on both axes.
  int size = kind == 1400 ? 32 + 8 * GetRandom(3) : 24 * (GetRandom(3) + 1);
  s.Variant = GetRandom(8);
  InitShot(shot, {.Width = size, .Height = size, .Box = {size / 4, size - size / 4, size / 4, size - size / 4},
                  .Damage = 8, .SpriteTable = GlassPicture(s.Variant, 0), .NoGravity = 0});
  SetShotBlend(shot, 5, 2, 0.9f);
  s.SpriteUnmirrored = 1;
  if (kind == 1400) {
    s.SpeedX = (GetRandom(54) - 27) / 10.0;
    s.SpeedY = -(GetRandom(5) + 5.5);
  } else {
    s.SpeedX = (GetRandom(120) - 60) / 10.0;
    s.SpeedY = -5 - GetRandom(5);
    // Core fragments start harmless and only get Damage 8 when they reach their owner in Gather.
    s.Damage = 0;
    s.Alpha = 0.9f;
  }
  s.OrbitRadius = 0;
  s.StaysOffScreen = 1;
  s.BoxesUnmirrored = 1;
  s.Piercing = 1;
  SetShotPhase(shot, 3);
  s.Direction = GetRandom(2);
  // HistoryIndex holds the radius that Circle grows to. HistoryReadIndex picks whether TiltB or
  // TiltC tumbles, and ColourR is that tilt's step while ColourG is TiltA's step.
  s.HistoryIndex = kind == 1400 ? 8 + GetRandom(8) : 16 + GetRandom(48);
  s.HomingSpeed = (GetRandom(50) + 10) / 200.0;
  s.HistoryReadIndex = GetRandom(2);
  float flip = (GetRandom(20) - 10) / 10.0f;
  if (s.HistoryReadIndex == 0) s.TiltB = flip;
  else s.TiltC = flip;
  s.ColourR = (GetRandom(20) - 10) / 100.0f;
  s.ColourG = (GetRandom(20) - 10) / 40.0f;
  s.TiltA = (float)(2 * TwoPi * GetRandom(100) / 100 - TwoPi);
}

static void Scatter(ShotSlot &s, int kind) {
  SetShotPhase((int)(&s - EnemyShotTable), 9);
  s.Damage = 0;
  s.StaysOffScreen = 0;
  if (kind == 1400) {
    s.SpeedX = (GetRandom(60) - 30) / 10.0;
    ShowGlass(s, 0);
    s.NoGravity = 0;
    s.SpeedY = -5 - GetRandom(5);
    s.Alpha = 0.9f;
  } else {
    // Integer division: GetRandom 37 gives 3 + 3 = 6, and the fragment flies off along its current
    // orbit angle at that speed.
    int speed = 3 + GetRandom(50) / 10;
    s.SpeedX = FloatCos(s.Angle) * speed;
    s.SpeedY = FloatSin(s.Angle) * speed;
  }
}

// Per axis: a speed that reaches or passes the owner's centre stops there.
static void SnapToOwner(int shot, const EnemySlot &o) {
  ShotSlot &s = EnemyShotTable[shot];
  int cx = OwnerCentreX(o), cy = OwnerCentreY(o);
  double x = s.X + s.Width / 2, y = s.Y + s.BoxTop + (s.BoxBottom - s.BoxTop) / 2;
  // For example, a centre x of 100 moving +4 toward cx 102 would pass it, so X is set to put the
  // centre at 102 and SpeedX becomes 0.
  if ((s.SpeedX > 0 && x + s.SpeedX >= cx) || (s.SpeedX < 0 && x + s.SpeedX <= cx)) {
    s.SpeedX = 0;
    s.X = cx - s.Width / 2;
    SyncShotPosX(shot);
  }
  if ((s.SpeedY > 0 && y + s.SpeedY >= cy) || (s.SpeedY < 0 && y + s.SpeedY <= cy)) {
    s.SpeedY = 0;
    s.Y = cy - (s.BoxTop + (s.BoxBottom - s.BoxTop) / 2);
    SyncShotPosY(shot);
  }
}

static void Burst(int shot, const EnemySlot &o) {  // phase 3
  ShotSlot &s = EnemyShotTable[shot];
  Turn(s);
  // For 20 frames the fragment only spins, with gravity left on from setup. After that gravity is
  // switched off, and while SpeedY is positive it is braked by 0.5 a frame, with SpeedX eased 0.1
  // toward 0.
  if (s.Timer < 20) return;
  if (s.Timer == 20) s.NoGravity = 1;
  if (s.SpeedY > 0) {
    s.SpeedY -= 0.5;
    if (s.SpeedX > 0) s.SpeedX = s.SpeedX > 0.1 ? s.SpeedX - 0.1 : 0;
    else if (s.SpeedX < 0) s.SpeedX = s.SpeedX < -0.1 ? s.SpeedX + 0.1 : 0;
    return;
  }
  // Once the fragment stops falling, OrbitRadius grows 0.1 a frame as the value handed to
  // AimShotAtPoint. Phase 1 starts when either speed truncates to a nonzero integer.
  s.OrbitRadius += 0.1;
  AimShotAtPoint(shot, s.OrbitRadius, OwnerCentreX(o), OwnerCentreY(o), 0);
  if ((int)s.SpeedX != 0 || (int)s.SpeedY != 0) SetShotPhase(shot, 1);
}

static void Gather(int shot, int kind, const EnemySlot &o) {  // phase 1
  ShotSlot &s = EnemyShotTable[shot];
  SnapToOwner(shot, o);
  // Both speeds zero after SnapToOwner means the fragment has arrived. Direction 1 fragments get
  // 10 added to the timer, so their breathing in Circle runs half a cycle apart from the others.
  if (s.SpeedX == 0 && s.SpeedY == 0) {
    s.OrbitRadius = 0;
    SetShotPhase(shot, 5);
    if (s.Direction == 1) s.Timer += 10;
    if (kind == 1401) s.Damage = 8;
    return;
  }
  s.OrbitRadius += 0.1;
  AimShotAtPoint(shot, s.OrbitRadius, OwnerCentreX(o), OwnerCentreY(o), 0);
}

static void Circle(int shot, const EnemySlot &o) {  // phase 5
  ShotSlot &s = EnemyShotTable[shot];
  // While the owner's LingerCounter is 13 the orbit shrinks by 1 a frame down to 0. Otherwise it
  // grows to HistoryIndex and then breathes ±1 in alternating 10-frame halves.
  if (o.LingerCounter == 13) {
    s.OrbitRadius -= 1;
    if (s.OrbitRadius < 0) s.OrbitRadius = 0;
  } else if (s.OrbitRadius < s.HistoryIndex) {
    s.OrbitRadius += 1;
  } else {
    s.OrbitRadius += s.Timer % 20 < 10 ? 1 : -1;
  }
  Turn(s);
  s.X = o.X + o.Width / 2 - s.Width / 2 + CalcPolarComponent(0, s.Angle, s.OrbitRadius);
  s.Y = o.Y + o.BoxTop + (o.BoxBottom - o.BoxTop) / 2 - s.Height / 2 + CalcPolarComponent(1, s.Angle, s.OrbitRadius);
  SyncShotPosition(shot);
}

static void Tumble(ShotSlot &s) {
  s.TiltA += s.ColourG;
  WrapAngleOnce(s.TiltA);
  float &flip = s.HistoryReadIndex == 0 ? s.TiltB : s.TiltC;
  flip += s.ColourR;
  if (flip > 1) flip -= 2;
  else if (flip < -1) flip += 2;
}

static int Fragment(int shot, int kind) {
  ShotSlot &s = EnemyShotTable[shot];
  if (!IsEnemyIndex(s.Owner)) {
    s.FreeFlag = 2;
    return -1;
  }
  const EnemySlot &o = EnemyTable[s.Owner];
  // Outside setup and scatter, values 2 and 3 of every 4 of the owner's BlinkTimer show the flash
  // picture.
  if (s.Phase != 0 && s.Phase != 9) ShowGlass(s, o.BlinkTimer % 4 >= 2);
  // The Phase 9 check makes the scatter happen only once after the owner's State becomes 9.
  if (o.State == 9 && s.Phase != 9) Scatter(s, kind);
  // Runs after the owner-driven choice, so for core fragments at LingerCounter 9 or 13 the
  // fragment's own timer decides the flash instead.
  if (kind == 1401 && (o.LingerCounter == 9 || o.LingerCounter == 13)) ShowGlass(s, s.Timer % 4 >= 2);
  switch (s.Phase) {
    case 0: SetUpFragment(shot, kind); break;
    case 3: Burst(shot, o); break;
    case 1: Gather(shot, kind, o); break;
    case 5: Circle(shot, o); break;
    case 9:
      if (kind == 1400) SetShotBlink(shot, s.Timer, 2 * DrawInterval, DrawInterval);
      Turn(s);
      break;
    default: break;
  }
  Tumble(s);
  return 0;
}

// The glass boss's kinds; 1 when the kind is one of them (result in *result).
int UpdateGlassBossShots(int shot, int kind, int *result) {
  if (kind != 1400 && kind != 1401) return 0;
  *result = Fragment(shot, kind);
  return 1;
}

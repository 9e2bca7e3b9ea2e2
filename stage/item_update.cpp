// Items: set-up, animation, pickup, the refills and the event sequence,
// checkpoints, and the movement with gravity, water and map collision.
#include "stage/item_update.h"

#include <cmath>
#include <cstdint>

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "frame/input.h"
#include "frame/music.h"
#include "frame/pacing.h"
#include "frame/registry.h"
#include "frame/sound.h"
#include "scene/talk.h"
#include "shots/effect.h"
#include "stage/contact.h"
#include "stage/geometry.h"
#include "stage/item.h"
#include "stage/map.h"
#include "stage/player.h"
#include "stage/run_reset.h"
#include "stage/stage_frame.h"
#include "stage/stage_load.h"

static PlayerRecordData &P = PlayerRecord;

// Matches kinds 90, 100, 110, 120 and 130 only.
int IsRefillItemKind(int kind) { return kind == 90 || (kind >= 100 && kind <= 130 && kind % 10 == 0); }

// A collected refill that ends for any reason gives the game back.
static void ReleaseRefill(const ItemSlot &it) {
  // Only a set-up item (Lifetime > 0) in the collected state holds the pause, so only that one
  // releases it.
  if (it.Lifetime > 0 && it.State == 2 && IsRefillItemKind(it.Kind)) RefillPause = 0;
}

// Freed by leaving the view or by age (dropped items only).
static void FreeDroppedItem(ItemSlot &it) {
  ReleaseRefill(it);
  it.FreeFlag = 1;
  it.Active = 0;
  it.Row = 0;
  // Clearing Kind and Lifetime means a reused slot is set up from scratch.
  it.Kind = 0;
  it.Lifetime = 0;
}

// Freed after a collection or a checkpoint; a map item keeps its cell.
static void FreeCollectedItem(ItemSlot &it) {
  // Kind, Lifetime and SpawnCell stay as they were.
  it.Active = 0;
  it.FreeFlag = 1;
}

// ---- view tests ---------------------------------------------------------------------

static int IsWhollyOffView(const ItemSlot &it) {
  // Vertically, the item counts as in view while any of its rows falls within 1 to 479 on screen.
  return it.X + it.Width + Camera.X <= 0 || it.X + Camera.X >= 640 || it.Y + it.Height + Camera.Y < 1 ||
         it.Y + Camera.Y > 479;
}

static int LiesOffView(const ItemSlot &it) {
  if (it.X + it.Width + Camera.X <= 0 || it.X + Camera.X >= 640) return 1;
  // Items from the wide window count as off view only when below the view, never when above it.
  if (it.FromWideWindow) return it.Y + Camera.Y > 480;
  return it.Y + it.Height + Camera.Y < 1 || it.Y + Camera.Y > 479;
}

static int IsBoxInViewVertically(const ItemSlot &it) {
  // The box must lie wholly within screen rows 0 to 480.
  return it.Y + it.BoxTop + Camera.Y >= 0 && it.Y + it.BoxBottom + Camera.Y <= 480;
}

static int Medium(const ItemSlot &it, int top, int bottom) {
  // Probes at the box's horizontal centre within the given vertical band, with electrified cells
  // counted as water. The callers treat 9 as water.
  return GetMediumAtBoxCentre(it.X, it.Y, it.BoxLeft, it.BoxRight, top, bottom, 1, 0, 0);
}

// ---- set-up -----------------------------------------------------------------------------

struct ItemLook {
  int Kind;
  int Width, Height;
  int Left, Right, Top, Bottom;
  // Row and Floating are written to the slot's Row and Floating.
  int Row;
  uint8_t Floating;
};

// Kinds 110 and 130 use row 1, and only kind 160 floats.
static const ItemLook ItemLooks[] = {
    {30, 64, 64, 16, 48, 28, 63, 0, 0},  {90, 32, 32, 4, 28, 4, 31, 0, 0},   {100, 32, 32, 8, 24, 16, 31, 0, 0},
    {110, 32, 32, 4, 28, 4, 31, 1, 0},   {120, 32, 32, 8, 24, 16, 31, 0, 0}, {130, 32, 32, 4, 28, 4, 31, 1, 0},
    {140, 64, 64, 20, 44, 32, 63, 0, 0}, {150, 32, 32, 4, 28, 4, 31, 0, 0},  {160, 32, 32, 4, 28, 4, 32, 0, 1},
    {170, 32, 32, 8, 24, 16, 31, 0, 0},
};

// Any kind not listed here gets no picture.
static int *ItemPicture(int kind) {
  switch (kind) {
    case 30: return StagePicture("system/item_vidir.bmp");
    case 90: return &GfxItemLb;
    case 100: case 110: return &GfxItemLife;
    case 120: case 130: return &GfxItemWeapon;
    case 140: return &GfxItem1up;
    case 150: return &GfxItemEb;
    case 160: return StagePicture("system/mario_coin.bmp");
    case 170: return StagePicture("system/mario_point.bmp");
    default: return nullptr;
  }
}

// 0 when the kind does not exist here and the slot was freed.
static int ApplyKindLook(ItemSlot &it) {
  int kind = it.Kind;
  // In character mode 1, kinds 120 and 130 are freed at once.
  if ((kind == 120 || kind == 130) && CharacterMode == 1) {
    it.FreeFlag = 1;
    it.Active = 0;
    return 0;
  }
  // Kinds 190 to 199 are checkpoints: hidden, floating, with no picture and row -1.
  if (kind >= 190 && kind <= 199) {
    it.Width = it.Height = 32;
    it.BoxLeft = 4;
    it.BoxRight = 28;
    it.BoxTop = 4;
    it.BoxBottom = 32;
    it.Floating = 1;
    it.Hidden = 1;
    it.Row = -1;
    it.Picture = nullptr;
    return 1;
  }
  // A kind with no table entry keeps the size and box the slot already had.
  for (const ItemLook &look : ItemLooks) {
    if (look.Kind != kind) continue;
    it.Width = look.Width;
    it.Height = look.Height;
    it.BoxLeft = look.Left;
    it.BoxRight = look.Right;
    it.BoxTop = look.Top;
    it.BoxBottom = look.Bottom;
    it.Row = look.Row;
    it.Floating = look.Floating;
    it.Picture = ItemPicture(kind);
  }
  // For a dropped kind 90, SetUpItem later replaces this SpeedY with -1.55.
  if (kind == 90) {
    it.SpeedX = -6;
    it.SpeedY = -15;
  }
  return 1;
}

static void SetUpItem(ItemSlot &it) {
  // Map items below kind 190 move down one pixel. A dropped item at (100, 200) with a 32x32 look
  // ends at X 84, Y 169.
  if (it.Kind < 190) it.Y += 1;
  it.Hidden = it.Floating = 0;
  it.Row = it.Frame = it.StepCounter = 0;
  it.State = 1;
  it.PreciseX = it.X;
  it.PreciseY = it.Y;
  it.Gravity = 0.65;
  it.SpeedX = it.SpeedY = 0;
  if (!ApplyKindLook(it)) return;
  if (it.SpawnCell == 0) {
    // A dropped item is centred on its drop point; its exact position stays
    // at the drop point and takes over X and Y at its first move.
    it.X -= it.Width / 2;
    it.Y -= it.Height;
    it.SpeedY = it.Kind == 170 ? -10 : -1.55;
  }
  // Lifetime 1 marks the slot as set up. The water check below runs only for non-floating items
  // whose box is vertically in view.
  it.Lifetime = 1;
  if (it.Floating || !IsBoxInViewVertically(it)) return;
  if (Medium(it, it.BoxBottom - 1, it.BoxBottom) == 9 || Medium(it, it.BoxTop, it.BoxTop + 1) == 9) {
    it.Gravity = 0.23;
  }
}

// ---- animation and pickup -------------------------------------------------------------

static void AnimateItem(ItemSlot &it) {
  // Kinds 1 to 150 switch frames every 10 frames. A coin steps 0, 1, 2, 3, 2, 1, 0 at fixed points
  // of a 50-frame cycle, and other kinds keep their frame.
  if (it.Kind >= 1 && it.Kind <= 150) {
    it.Frame = (it.Lifetime / 10) % 2;
  } else if (it.Kind == 160) {
    switch (it.Lifetime % 50) {
      case 1: it.Frame = 0; break;
      case 5: it.Frame = 1; break;
      case 10: it.Frame = 2; break;
      case 15: it.Frame = 3; break;
      case 25: it.Frame = 2; break;
      case 30: it.Frame = 1; break;
      case 35: it.Frame = 0; break;
      default: break;
    }
  }
}

static int PlayerTouches(const ItemSlot &it) {
  // The player's position is truncated to whole pixels, and the overlap test is strict.
  int x = (int)P.X, y = (int)P.Y;
  return TestRectsOverlap(x + P.BoxLeft, y + P.BoxTop, x + P.BoxRight, y + P.BoxBottom, it.X + it.BoxLeft,
                          it.Y + it.BoxTop, it.X + it.BoxRight, it.Y + it.BoxBottom);
}

static void AddLife() {
  P.Lives++;
  if (P.Lives > 9) P.Lives = 9;
}

static void PlayItemSound(int *sound) { PlaySoundEffect(sound, -1.0f, -1); }

// 1 when the item was freed.
static int CollectItem(ItemSlot &it) {
  switch (it.Kind) {
    case 30:
      // The event item can be taken only while the player is on the ground.
      if (P.Airborne != 0) return 0;
      RequestTalk(20000);
      it.State = 2;
      if (FrameButtons[ButtonShot] == ButtonStateHeld) P.ShotHeldInDoor = 1;
      return 0;
    case 90:
      RefillPause++;
      P.PlayState = 0;
      it.State = 2;
      return 0;
    case 100: case 110: case 120: case 130:
      RefillPause++;
      it.State = 2;
      return 0;
    case 140:
      PlayItemSound(&Sound1Up);
      AddLife();
      break;
    case 150:
      PlayItemSound(&Sound1Up);
      P.Tanks++;
      if (P.Tanks > 9) P.Tanks = 9;
      break;
    case 160:
      P.Coins++;
      // The 100th coin resets the count to 0 and gives a life instead of the coin sound.
      if (P.Coins < 100) {
        PlayItemSound(StageSound("coin.wav"));
      } else {
        P.Coins = 0;
        PlayItemSound(&Sound1Up);
        AddLife();
      }
      break;
    case 170:
      PlayItemSound(StageSound("score.wav"));
      break;
    default:
      return 0;
  }
  FreeCollectedItem(it);
  return 1;
}

// ---- collected items --------------------------------------------------------------------

static void GiveRefillUnit() {
  PlayItemSound(&SoundLife);
  WaitMs(40);
}

static void EndRefill(ItemSlot &it) {
  RefillPause = 0;
  FreeCollectedItem(it);
}

// One unit per frame; 1 when the refill ended and the item was freed.
static int StepRefill(ItemSlot &it) {
  // Kinds 100 and 120 give at most 2 units and 110 and 130 at most 10, each followed by a 40 ms
  // wait. For example, 110 at 20 life gives 8 units and ends on the 9th call.
  int limit = (it.Kind == 100 || it.Kind == 120) ? 2 : 10;
  // Kind 90 refills life all the way to 28, then sets GamePhase 2006.
  if (it.Kind == 90) {
    if (P.Life < 28) {
      GiveRefillUnit();
      P.Life++;
      return 0;
    }
    EndRefill(it);
    GamePhase = 2006;
    return 1;
  }
  if (it.Kind == 100 || it.Kind == 110) {
    if (it.StepCounter < limit && P.Life < 28) {
      GiveRefillUnit();
      P.Life++;
      it.StepCounter++;
      return 0;
    }
  } else {
    // Energy goes to the weapon selected at the time of each step.
    WeaponRecord &w = WeaponTable[P.WeaponIndex];
    if (it.StepCounter < limit && w.Energy < 28) {
      GiveRefillUnit();
      w.Energy += 1;
      if (w.Energy > 28) w.Energy = 28;
      it.StepCounter++;
      return 0;
    }
  }
  EndRefill(it);
  return 1;
}

static void StartEventSequence(ItemSlot &it) {
  P.SpeedX = 0;
  P.BossEventActive = 1;
  P.PlayState = 0;
  P.MoveMode = MoveModeGround;
  P.WalkAnimCounter = 0;
  P.JustLanded = 0;
  it.Hidden = 1;
  PlayBgm(45, 0, -1.0f);
}

// The event item: a talk, then the warp-out. 1 when the item was freed.
static int StepEventSequence(ItemSlot &it) {
  // The player is held on every frame, and the sequence waits while GetPendingTalk does not return
  // -1. The first counted frame starts the event.
  P.PlayerHold = 1;
  if (GetPendingTalk() != -1) return 0;
  if (it.StepCounter == 0) StartEventSequence(it);
  int n = ++it.StepCounter;
  if (n == 301) {
    SpawnEffect(7, 1, (int)P.X + P.Width / 2, (int)P.Y + P.BoxTop + (P.BoxBottom - P.BoxTop) / 2, 0);
  } else if (n == 310) {
    PlayItemSound(&SoundClearWarp);
    P.WarpBeamStep = 8;
  } else if (n == 314) {
    P.WarpBeamStep = 4;
  } else if (n == 318) {
    P.WarpBeamStep = 1;
  } else if (n >= 319 && n <= 399) {
    P.Y -= 16;
  } else if (n == 400) {
    P.BossEventActive = 0;
    StageRunState = 3;
  } else if (n == 401) {
    FreeCollectedItem(it);
    WeaponTable[11].Owned = 1;
    ResetForRespawn();
    P.WarpBeamStep = 0;
    return 1;
  }
  return 0;
}

static int StepCollected(ItemSlot &it) {
  // Other collected kinds do nothing here.
  if (IsRefillItemKind(it.Kind)) return StepRefill(it);
  if (it.Kind == 30) return StepEventSequence(it);
  return 0;
}

// A checkpoint wholly inside the view moves the respawn point.
static int TakeCheckpoint(ItemSlot &it) {
  // The left and top edges must be strictly inside the view.
  if (!(it.X + Camera.X > 0 && it.X + it.Width + Camera.X <= 640 && it.Y + Camera.Y > 0 &&
        it.Y + it.Height + Camera.Y <= 480))
    return 0;
  StageMap.StartViewX = (int)Camera.X;
  StageMap.StartViewY = Camera.Y + 16;
  // The last digit of the kind gives the landing row, and 0 gives -1. So 193 gives row 3 and 190
  // gives -1.
  int row = it.Kind % 10;
  StageMap.LandingRow = row == 0 ? -1 : row;
  FreeCollectedItem(it);
  return 1;
}

// ---- movement ------------------------------------------------------------------------------

static void SplashItem(int slot, int entering) {
  ItemSlot &it = ItemTable[slot];
  // A still item splashes at its box middle. Moving in the crossing direction (falling in, rising
  // out) splashes 8 pixels below the box bottom, and anything else 32 pixels below the box top.
  // The effect gets the box width.
  int d;
  if (it.SpeedY == 0) {
    d = it.BoxTop + (it.BoxBottom - it.BoxTop) / 2;
  } else if ((entering && it.SpeedY > 0) || (!entering && it.SpeedY < 0)) {
    d = it.BoxBottom + 8;
  } else {
    d = it.BoxTop + 32;
  }
  SpawnEffect(35, 50, it.X + it.Width / 2, it.Y + d, it.BoxRight - it.BoxLeft);
  PlaySoundAtItem(StageSound("water.wav"), slot, -1.0f, -1);
}

static void ApplyItemGravity(int slot) {
  ItemSlot &it = ItemTable[slot];
  it.SpeedY += it.Gravity;
  // The fall speed is capped at 18.
  if (it.SpeedY > 18) it.SpeedY = 18;
  if (!IsBoxInViewVertically(it)) return;
  int bottom = Medium(it, it.BoxBottom - 1, it.BoxBottom);
  int top = Medium(it, it.BoxTop, it.BoxTop + 1);
  // Gravity doubles as the in-water state, compared exactly against the two constants.
  if (it.Gravity == 0.65) {
    if (bottom == 9 || top == 9) {
      // Entering water also caps the fall speed at 10.
      if (it.SpeedY > 10) it.SpeedY = 10;
      it.Gravity = 0.23;
      SplashItem(slot, 1);
    }
  } else if (bottom == 0 && top == 0) {
    it.Gravity = 0.65;
    SplashItem(slot, 0);
  }
}

static int IsItemBlockedAt(int slot, int x, int y) {
  const ItemSlot &it = ItemTable[slot];
  return IsBlockingContact(
      ClassifyMapContact(slot, x, y, it.BoxLeft, it.BoxRight, it.BoxTop, it.BoxBottom, ContactTableItem, 0));
}

// The first free position of p + s - k, k = 0, 1, ... towards p; 1 when found.
static int FindFreeStep(int slot, double p, double s, int vertical, double *found) {
  const ItemSlot &it = ItemTable[slot];
  double size = std::fabs(s);
  // Tries at most ceil(|s|) candidates. For example, p 100 and s 5.5 try 105.5, 104.5, and so on
  // down to 100.5. A zero speed tries nothing and returns 0.
  for (int k = 0; k < size; k++) {
    double candidate = s > 0 ? p + s - k : p + s + k;
    int blocked = vertical ? IsItemBlockedAt(slot, (int)it.PreciseX, (int)candidate)
                           : IsItemBlockedAt(slot, (int)candidate, (int)it.PreciseY);
    if (!blocked) {
      *found = candidate;
      return 1;
    }
  }
  return 0;
}

static void MoveItem(int slot) {
  ItemSlot &it = ItemTable[slot];
  double to = 0;
  // The vertical step is done first, so the horizontal step probes at the updated PreciseY.
  if (FindFreeStep(slot, it.PreciseY, it.SpeedY, 1, &to)) {
    it.PreciseY = to;
    it.Y = (int)to;
  } else if (!it.Floating) {
    // A non-floating item that cannot move vertically loses its horizontal speed and gets a SpeedY
    // of 1. A floating one keeps its speeds.
    it.SpeedX = 0;
    it.SpeedY = 1;
  }
  if (FindFreeStep(slot, it.PreciseX, it.SpeedX, 0, &to)) {
    it.PreciseX = to;
    it.X = (int)to;
  }
}

// An item inside a wall is pushed out: up, down, left, right by one box
// size, else 32 px right and 1 down.
static void UnstickItem(int slot) {
  ItemSlot &it = ItemTable[slot];
  if (!IsItemBlockedAt(slot, it.X, it.Y)) return;
  int h = it.BoxBottom - it.BoxTop, w = it.BoxRight - it.BoxLeft;
  if (!IsItemBlockedAt(slot, it.X, it.Y - h)) {
    it.Y -= h;
  } else if (!IsItemBlockedAt(slot, it.X, it.Y + h)) {
    it.Y += h;
  } else if (!IsItemBlockedAt(slot, it.X - w, it.Y)) {
    it.X -= w;
  } else if (!IsItemBlockedAt(slot, it.X + w, it.Y)) {
    it.X += w;
  } else {
    it.X += 32;
    it.Y += 1;
  }
  // The exact position snaps to the new whole pixels only when the item was stuck.
  it.PreciseX = it.X;
  it.PreciseY = it.Y;
}

// ---- the update ---------------------------------------------------------------------------

// Step 1: 1 when the event freeze took the item (freed or left alone).
static int HoldForEvent(ItemSlot &it) {
  if (EventCounter <= 0) return 0;
  // While an event runs, wide-window items in play state 10 pause. Every other set-up item is
  // freed outright, map items included, because SpawnCell is cleared.
  if (it.FromWideWindow == 1 && P.PlayState == 10) return 1;
  if (it.Lifetime <= 0) return 0;
  ReleaseRefill(it);
  it.FreeFlag = 1;
  it.SpawnCell = 0;
  it.Kind = 0;
  it.Active = 0;
  it.Lifetime = 0;
  return 1;
}

// Step 2: 1 when a dropped item left the view or expired.
static int ExpireDroppedItem(ItemSlot &it) {
  // Map items and kind 90 never expire.
  if (it.SpawnCell != 0 || it.Kind == 90) return 0;
  if (IsWhollyOffView(it) || it.Lifetime > 350) {
    FreeDroppedItem(it);
    return 1;
  }
  // From frame 251, the item is hidden 4 of every 8 frames until it is freed after 350.
  if (it.Lifetime >= 251) it.Hidden = it.Lifetime % 8 < 4 ? 1 : 0;
  return 0;
}

void UpdateItem(int slot, int) {
  ItemSlot &it = ItemTable[slot];
  if (HoldForEvent(it)) return;
  if (ExpireDroppedItem(it)) return;
  // A collected refill goes on off the view.
  if (it.Lifetime > 0 && it.State != 2 && LiesOffView(it)) return;
  if (it.Active < 1) return;
  // The set-up takes a whole frame; animation, pickup and movement start on the next one.
  if (it.Lifetime == 0) {
    SetUpItem(it);
    return;
  }
  AnimateItem(it);
  // Only one pickup happens at a time, since a running refill blocks all pickups.
  if (RefillPause == 0 && it.State == 1 && P.PlayState == 0 && P.Life > 0 && PlayerTouches(it)) {
    if (CollectItem(it)) return;
  }
  if (it.State == 2 && StepCollected(it)) return;
  if (it.Kind >= 190 && it.Kind <= 199 && TakeCheckpoint(it)) return;
  // All item movement freezes while a refill runs.
  if (RefillPause == 0) {
    if (!it.Floating) ApplyItemGravity(slot);
    MoveItem(slot);
    if (!it.Floating) UnstickItem(slot);
  }
  // Coins stop ageing, and so stop animating, while WorldStopFlag is set.
  if (!(it.Kind == 160 && WorldStopFlag)) it.Lifetime++;
}

// Behaviour dispatch and the type ranges of the families.
#include "enemy/enemy_dispatch.h"

#include "enemy/enemy_slot.h"
#include "frame/character_mode.h"
#include "stage/geometry.h"
#include "stage/player.h"
#include "stage/stage_frame.h"

// Inclusive at both ends.
static bool In(int type, int low, int high) { return type >= low && type <= high; }

bool IsStageEnemyType(int type) {
  // Multiples of 10 from 200 to 550: 230 counts, 235 does not.
  if (In(type, 200, 550) && type % 10 == 0) return true;
  return type == 2600 || type == 2800 || type == 2810 || type == 3100 || type == 3600 || type == 5100 ||
         type == 5110;
}

bool IsEventActorType(int type) {
  return type == 980 || In(type, 12060, 12080) || In(type, 13000, 13060) || In(type, 14000, 14800) ||
         In(type, 15000, 15060) || In(type, 16000, 16051) || In(type, 17000, 17050);
}

bool IsMidBossType(int type) {
  return type == 1000 || type == 1001 || type == 1010 || In(type, 1020, 1024) || In(type, 1030, 1039) ||
         type == 1060 || type == 1070 || type == 1090 || type == 1091;
}

bool IsStageBossType(int type) {
  switch (type) {
    case 10000: case 10200: case 10210: case 10300: case 10310: case 10400: case 10500:
    case 10600: case 10650: case 10700: case 10750: case 10800: case 10900: case 10910:
      return true;
    default:
      return false;
  }
}

bool IsFortressBossType(int type) {
  return In(type, 11000, 11050) || type == 11100 || type == 11110 || type == 11130 || type == 11200 ||
         type == 11220 || In(type, 11400, 11420) || In(type, 21400, 21499);
}

bool IsIceBossType(int type) { return type == 11300 || In(type, 11310, 11319) || type == 11390 || type == 11391; }

bool IsPartsBossType(int type) { return type == 11500 || In(type, 11510, 11573) || type == 11590; }

bool IsFinalBossType(int type) {
  return type == 12100 || type == 12110 || type == 12111 || In(type, 12120, 12170) || type == 12200 ||
         In(type, 12500, 12520) || In(type, 12600, 12620);
}

bool IsStageGimmickType(int type) {
  switch (type) {
    case 700: case 710: case 720: case 800: case 810: case 850: case 890: case 900: case 1100:
    case 1999: case 3900: case 3910: case 9000: case 9010: case 9050:
      return true;
    default:
      break;
  }
  if (In(type, 1900, 1919) || In(type, 8000, 8999)) return true;
  // Types 60000 to 69999 count only in CharacterMode 1; in other modes they return false here
  // rather than falling through.
  if (In(type, 60000, 69999)) return CharacterMode == 1;
  if (In(type, 70000, 79999) || In(type, 80000, 99999) || In(type, 900000, 999999)) return true;
  // Last comes the hundred-thousands digit: 312345 has digit 3 and counts, and 1200000 has digit 2
  // and counts too.
  int digit = (type / 100000) % 10;
  return digit >= 2 && digit <= 5;
}

bool IsAuxObjectType(int type) {
  switch (type) {
    case 2000: case 2001: case 2010: case 2020: case 2050: case 2060:
    case 6000: case 6020: case 6030: case 6100: case 6110: case 6200:
      return true;
    default:
      return In(type, 4990, 5080) || In(type, 6300, 6319);
  }
}

// A never-set-up slot lying beyond the scroll stop at either edge of the view.
static bool IsBeyondScrollStop(const EnemySlot &e) {
  int cameraX = (int)Camera.X;
  // Each side probes TestScrollStopUnderBox with a 32x32 box at view x -1 on the left or 577 on
  // the right, 48 above the view; the slot counts only if the probe gives -1 and it lies wholly
  // past that edge, right side left of 0 or left side at 640 or beyond.
  if (TestScrollStopUnderBox(-1 - cameraX, -48 - Camera.Y, 0, 32, 0, 32) == -1 && e.X + e.Width + Camera.X < 0) {
    return true;
  }
  return TestScrollStopUnderBox(577 - cameraX, -48 - Camera.Y, 0, 32, 0, 32) == -1 && e.X + Camera.X >= 640;
}

typedef int (*FamilyFunction)(int, int, int, int);

// Every family is called for each slot, in this order.
static const FamilyFunction EnemyFamilyOrder[10] = {
    UpdateStageEnemies,   UpdateEventActors, UpdateMidBosses,   UpdateStageBosses,   UpdateFortressBosses,
    UpdateIceBoss,        UpdatePartsBoss,   UpdateFinalBosses, UpdateStageGimmicks, UpdateAuxObjects,
};

int RunEnemyBehaviour(int slot, int typeId, int shakeX, int shakeY) {
  EnemySlot &e = EnemyTable[slot];
  // During an event or PlayState 2, slots already set up sit still unless ActsInFreeze; slots in
  // state 0 still get their set-up.
  bool frozen = EventCounter > 0 || PlayerRecord.PlayState == 2;
  if (e.State != 0 && frozen && !e.ActsInFreeze) return 0;
  // A slot not yet set up that lies past a scroll stop outside the view gets 0 hit points and -1
  // before any family runs; UpdateGroup 3 slots are exempt.
  if (e.State == 0 && e.UpdateGroup != 3 && IsBeyondScrollStop(e)) {
    e.HitPoints = 0;
    return -1;
  }
  for (FamilyFunction family : EnemyFamilyOrder) {
    // The first -1 stops the walk and is passed on, so later families are skipped for this slot.
    if (family(slot, typeId, shakeX, shakeY) == -1) return -1;
  }
  return 0;
}

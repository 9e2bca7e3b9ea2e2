// The scripted actors' family: the dispatch of their types, the rules they
// share (set-up, orders, holds on the talk) and their state timers. A
// state's first frame sees timer 0; the timer counts at the end of every
// update that left the state and the timer as they were and did not hold.
#include "boss/event_actors.h"

#include "boss/ending_actors.h"

#include "enemy/boss_fight.h"
#include "enemy/enemy_dispatch.h"
#include "enemy/enemy_slot.h"
#include "enemy/enemy_table.h"
#include "scene/talk.h"
#include "stage/player.h"

int32_t BackgroundScroll = 0;
int OpeningChipPicture = -1, OpeningFarPicture = -1;
int OpeningDragonVoice = -1;

void SetupEventActor(int slot, const EventActorSetup &actor) {
  SetupEnemy(slot, {.FrameGraphic = actor.FrameGraphic, .Width = actor.Width, .Height = actor.Height,
                    .Box = actor.Box, .NextState = actor.NextState});
  EnemyTable[slot].NoDespawn = 1;
}

void FollowOrder(int slot, int order) {
  EnemySlot &e = EnemyTable[slot];
  if (e.State != 0 && e.State != order) SetEnemyState(slot, order);
}

int ActorParent(int slot) {
  int p = EnemyTable[slot].Parent;
  return p >= 0 && p < EnemyTableSize ? p : -1;
}

bool IsTalkOver() { return GetPendingTalk() == -1; }

static bool ActorTimerHeld = false;

void HoldAt(int slot, int n, int flag) {
  EnemySlot &e = EnemyTable[slot];
  if (e.StateTimer != n || IsTalkOver()) return;
  if (flag >= 0 && TalkFlags[flag] != 0) return;
  ActorTimerHeld = true;
}

double PlayerCentreOnScreen() { return PlayerRecord.X + PlayerRecord.Width / 2 + Camera.X; }

// The order field a child follows, or nullptr for a type that follows none.
static const int32_t *OrderOf(int slot, int type) {
  int director = ActorParent(slot);
  if (director < 0) return nullptr;
  const EnemySlot &d = EnemyTable[director];
  switch (type) {
    case 16010:
    case 17010: return &d.LingerCounter;
    case 17020: return &d.SubCounter;
    case 17050: return &d.LingerFrames;
    default: return nullptr;
  }
}

static int RunActorBlock(int slot, int type, int shakeX, int shakeY) {
  if (type == 980) return UpdateCompanionPickup(slot);
  if (type >= 12060 && type <= 12080) return UpdateMapCutsceneActors(slot, type);
  if (type >= 13000 && type <= 13055) return UpdateEpilogueActors(slot, type);
  if (type >= 14000 && type <= 14800) return UpdateStaffRollActors(slot, type);
  if (type >= 15000 && type <= 15060) return UpdateCastleCollapseActors(slot, type);
  if (type >= 16000 && type <= 16051) return UpdateBridgeOpeningActors(slot, type, shakeX, shakeY);
  if (type >= 17000 && type <= 17050) return UpdateRoomOpeningActors(slot, type, shakeX, shakeY);
  return 0;
}

int UpdateEventActors(int slot, int type, int shakeX, int shakeY) {
  if (!IsEventActorType(type) || slot < 0 || slot >= EnemyTableSize) return 0;
  const int32_t *order = OrderOf(slot, type);
  if (order != nullptr) FollowOrder(slot, *order);
  CountedStateFrame frame;
  BeginCountedStateFrame(frame, slot);
  ActorTimerHeld = false;
  int result = RunActorBlock(slot, type, shakeX, shakeY);
  EndCountedStateFrame(frame, result == -1 || ActorTimerHeld);
  return result;
}

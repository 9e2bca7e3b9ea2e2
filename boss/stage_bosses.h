// The stage bosses' family: the no-boss end trigger, the stage bosses of
// stages 2 to 9 with their props, tokens and visitors, and the helpers their
// blocks share.
#pragma once
#include <cstdint>

extern int BossVoicePick;        // drawn at a boss's set-up (10210: also a voice handle)
extern uint8_t WarpHighFlag;     // 1 while the rematch stands in its high position

// A block leaves its StateTimer alone and the family counts it once after
// the block ran, unless the block changed the state or the timer, or set
// this to hold the timer for the frame.
extern bool BossTimerHeld;

// Voice entry `entry` of a set of `count` voices at the slot; an entry
// outside the set plays nothing.
void PlayBossVoice(int slot, int *set, int count, int entry);
// One of entries first..first+n-1: one GetRandom(n) draw, then the voice.
void PlayBossVoiceOf(int slot, int *set, int count, int first, int n);
// The rush room's entrance (states 800-802): the entrance holds the timer;
// the intro voice is entry BossVoicePick of the boss's set of count voices.
void RunStageBossRushEntrance(int slot, int *set, int count, int nextState, int voiceLead, int flying);
// The centre of the slot's hit box (world pixels).
int BossBoxCentreX(int slot);
int BossBoxCentreY(int slot);
// Hover of ±0.2 pixels by (timer / 20).
double BossHoverSpeed(int timer);

void UpdateWarpBoss(int slot);      // 10200
void UpdateWarpRematch(int slot);   // 10210
void UpdateBombBoss(int slot);      // 10300
void UpdateCrumblingProp(int slot); // 10310
void UpdateDashBoss(int slot);      // 10400
void UpdateCurtainBoss(int slot);   // 10500
// 1 when the sword boss does not exist (the second character): its slot is
// flagged at its set-up.
int SwordBossAbsent(int slot);
void UpdateSwordBoss(int slot);     // 10600
void UpdateSwordVisitor(int slot);  // 10650
void UpdateTimeStopBoss(int slot);     // 10700
void UpdateTimeStopVisitor(int slot);  // 10750
extern int TimeStopBackdrop;           // the background's twin of the time stop
void UpdateWindBoss(int slot);         // 10800
void UpdateInkBoss(int slot);          // 10900
void UpdateInkToken(int slot);         // 10910
// Shared by the sword and time-stop bosses and their visitors.
extern uint8_t SlashComboFlag;
extern int BackstepCount;
int StepBossDropLanding(int slot);
int StepBossWarpAway(int slot);
void UpdateBossVisitor(int slot, const char *path, int *picture);
void RunVisitorScene(int slot, int talkId, int visitorType);

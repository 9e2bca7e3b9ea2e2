// The per-boss asset sets (pictures, sound effects, voices), loaded and freed
// by key.
#pragma once

enum { BossAssetKeyCount = 19 };
// The keys in the order they are processed, and one loaded flag per key: the
// flag is the only guard (a set that failed a file still counts as loaded).
extern const int BossAssetKey[BossAssetKeyCount];
extern int BossAssetLoaded[BossAssetKeyCount];

// type: one key's boss type; -1 every key; any other negative value the
// stage-boss keys 10200-10900 and 12600. 10600 is never selected in
// CharacterMode 1, 12600 only there. load 1 loads the selected sets that are
// not loaded; load 0 frees those that are; any other value does nothing.
void LoadBossAssets(int type, int load);

// The handle variable of the voice whose file carries number `file`
// ("ruze_12" is 12) in the voice set of boss key `key`; nullptr (plays
// nothing) for a number the set does not hold.
int *BossVoiceOfFile(int key, int file);

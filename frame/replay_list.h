// The replay list: the saved replays of a page (fifteen to a page), slot
// files "replay/hvt001.rpy" .. "hvt015.rpy" first, then every other ".rpy"
// file of the "replay" folder.
#pragma once

enum { ReplayListPageSize = 15, ReplayListPathSize = 256 };

struct ReplayListEntry {
  char Path[ReplayListPathSize];
  int SlotNumber;                  // 1..15 for a slot file, 0 for any other file
};
extern ReplayListEntry ReplayListEntries[ReplayListPageSize];
extern int CurrentReplayPage;      // 0-based page of the load-mode list

// Fills the entries of page p and returns how many it listed, or 16 when at
// least one further replay follows the page. p = -1 counts all replays and
// fills nothing; p = -2 returns the page size.
int ListReplayFiles(int page);
// Exact, case-sensitive: one of "hvt001.rpy" .. "hvt015.rpy".
bool IsSlotReplayName(const char *name);
// Copies entry n's path; -1 for n outside 0..14.
int GetListedReplayPath(int entry, char *buffer, int capacity);
// Every entry an empty path; slot numbers 1..15 (slotNumbers true) or 0.
void ResetReplayListEntries(bool slotNumbers);

// Finding the saved replays of a list page.
#include "frame/replay_list.h"

#include <cstdio>
#include <cstring>

#include "frame/main_loop.h"
#include "platform/files.h"

ReplayListEntry ReplayListEntries[ReplayListPageSize];
int CurrentReplayPage = 0;

bool IsSlotReplayName(const char *name) {
  for (int slot = 1; slot <= ReplayListPageSize; slot++) {
    char slotName[16];
    std::snprintf(slotName, sizeof slotName, "hvt%03d.rpy", slot);
    if (std::strcmp(name, slotName) == 0) return true;
  }
  return false;
}

void ResetReplayListEntries(bool slotNumbers) {
  for (int i = 0; i < ReplayListPageSize; i++) {
    ReplayListEntries[i].Path[0] = '\0';
    ReplayListEntries[i].SlotNumber = slotNumbers ? i + 1 : 0;
  }
}

int GetListedReplayPath(int entry, char *buffer, int capacity) {
  if (entry < 0 || entry >= ReplayListPageSize) return -1;
  if (capacity > 0) std::snprintf(buffer, static_cast<size_t>(capacity), "%s", ReplayListEntries[entry].Path);
  return 0;
}

// Walks the sequence of replays and keeps those of one page.
struct ReplayPageWalk {
  int Page;        // -1: count only
  int Position;    // items of the sequence seen so far
  int Listed;
  bool MoreFollow;

  // false once the walk can stop (an item past the page was found).
  bool Take(const char *path, int slotNumber) {
    if (Page >= 0) {
      int first = Page * ReplayListPageSize;
      if (Position >= first + ReplayListPageSize) {
        MoreFollow = true;
        return false;
      }
      if (Position >= first) {
        ReplayListEntry &entry = ReplayListEntries[Position - first];
        std::snprintf(entry.Path, sizeof entry.Path, "%s", path);
        entry.SlotNumber = slotNumber;
        Listed++;
      }
    }
    Position++;
    return true;
  }
};

static bool WalkSlotFiles(ReplayPageWalk *walk) {
  for (int slot = 1; slot <= ReplayListPageSize; slot++) {
    char path[32];
    std::snprintf(path, sizeof path, "replay/hvt%03d.rpy", slot);
    if (FileExists(path) && !walk->Take(path, slot)) return false;
  }
  return true;
}

static void WalkUserFiles(int find, FileFindData *found, ReplayPageWalk *walk) {
  do {
    if (found->IsDirectory || IsSlotReplayName(found->Name)) continue;
    char path[ReplayListPathSize];
    int length = std::snprintf(path, sizeof path, "replay/%s", found->Name);
    if (length < 0 || length >= static_cast<int>(sizeof path)) continue;  // a path no entry can hold
    if (!walk->Take(path, 0)) return;
  } while (FindNextPlainFile(find, found) == 0);
}

int ListReplayFiles(int page) {
  if (page == -2) return ReplayListPageSize;
  FileFindData found;
  int find = FindFirstPlainFile("replay/*.rpy", &found);
  if (find == -1) return 0;
  ReplayPageWalk walk{page, 0, 0, false};
  if (WalkSlotFiles(&walk)) WalkUserFiles(find, &found, &walk);
  FindClosePlainFile(find);
  if (page == -1) return walk.Position;
  return walk.MoreFollow ? ReplayListPageSize + 1 : walk.Listed;
}

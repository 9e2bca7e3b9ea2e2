#!/usr/bin/env python3
"""Checks tools/global_sweep.py --names: a file name counts as loaded only
where it reaches a load, so a name that sits in a table, a field or a local
and is only played or drawn is reported.

  global_sweep_names_test.py SOURCE_ROOT

Runs a table of small trees written here, then a copy of the game's own
sources with three names renamed where they are only looked up, and the
game's sources as they stand (which must report nothing)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = '''#pragma once
int *StageSound(const char *name);
int *StagePicture(const char *name);
void LoadGraphic(const char *path, int *variable);
void LoadSoundEffect(const char *path, int *variable);
void DrawGraphic(int x, int y, int *picture);
void PlaySoundEffect(int *sound, int volume);
'''

# The game's own loaders, as stage/stage_load.cpp and boss/boss_assets.cpp
# write them.
LOADERS = '''#include "game.h"
#include <cstdio>
static void LoadPictureInto(const char *name, int *variable) {
  char path[160];
  std::snprintf(path, sizeof path, "data/graphic/%s", name);
  LoadGraphic(path, variable);
}
void LoadStagePicture(const char *name) { LoadPictureInto(name, StagePicture(name)); }
void LoadStageSound(const char *name) {
  char path[160];
  std::snprintf(path, sizeof path, "data/sound/%s", name);
  LoadSoundEffect(path, StageSound(name));
}
template <int N> void LoadPictures(const char *const (&names)[N]) {
  for (const char *name : names)
    if (name != nullptr) LoadStagePicture(name);
}
'''

# (what the case shows, the file of the case, the names --names must report)
CASES = [
    ('a table of names that a loader iterates loads them',
     '''static const char *const Names[] = {"enemy/a.bmp", "enemy/b.bmp"};
void Load() { for (const char *name : Names) LoadStagePicture(name); }
void Draw(int i) { DrawGraphic(0, 0, StagePicture(Names[i])); }
''', set()),
    ('a table of names that is only indexed for drawing loads nothing',
     '''void LoadStagePicture(const char *name);
void Draw(int i) {
  static const char *const A[2] = {"shot/a_1.bmp", "shot/a_2.bmp"};
  DrawGraphic(0, 0, StagePicture(A[i]));
}
void Load() { LoadStagePicture("shot/a_1.bmp"); }
''', {'UNLOADED picture shot/a_2.bmp'}),
    ('a name assigned to a local and only played',
     '''void Crash(int type) {
  const char *name = nullptr;
  if (type == 1) name = "mecha_crash.wav";
  else if (type == 2) name = "bubble_crash.wav";
  if (name != nullptr) PlaySoundEffect(StageSound(name), 100);
}
void LoadStageSound(const char *name);
void Load() { LoadStageSound("mecha_crash.wav"); }
''', {'UNLOADED sound bubble_crash.wav'}),
    ('a name assigned to a local that a load receives',
     '''void LoadStageSound(const char *name);
void Load(int stage) {
  const char *name = stage == 2 ? "rain.wav" : "snow.wav";
  LoadStageSound(name);
}
void Play(int stage) { PlaySoundEffect(StageSound(stage == 2 ? "rain.wav" : "snow.wav"), 100); }
''', set()),
    ('a designated field that is only drawn',
     '''struct Setup { const char *Sheet; int Width; };
static void SetUp(const Setup &row) { DrawGraphic(0, 0, row.Sheet ? StagePicture(row.Sheet) : nullptr); }
void Update() { SetUp({.Sheet = "enemy/e200.bmp", .Width = 64}); }
''', {'UNLOADED picture enemy/e200.bmp'}),
    ('fields of a positional record table: one loaded, one only played',
     '''void LoadStageSound(const char *name);
struct Group { int Id; const char *Pictures[4]; const char *Sound; };
static const Group Groups[] = {
    {200, {"enemy/e200.bmp", "shot/s009.bmp"}, "wing.wav"},
    {210, {"enemy/e210.bmp"}, nullptr},
};
void Load(int id) {
  for (const Group &row : Groups) {
    if (row.Id != id) continue;
    for (const char *picture : row.Pictures)
      if (picture != nullptr) LoadStagePicture(picture);
  }
}
void Draw() { DrawGraphic(0, 0, StagePicture("shot/s009.bmp")); }
void Play() { PlaySoundEffect(StageSound("wing.wav"), 100); }
''', {'UNLOADED sound wing.wav'}),
    ('a field of one record is not loaded by a load of the same field of another',
     '''struct GroupAssets { int Group; const char *Pictures[4]; };
struct CreditRow { int Line; const char *Pictures[2]; };
static const GroupAssets Groups[] = {{200, {"enemy/e200.bmp"}}};
static const CreditRow Credits[] = {{1, {"ed/name_cast.bmp", "ed/text_st.bmp"}}};
void Load() {
  for (const GroupAssets &row : Groups)
    for (const char *picture : row.Pictures) LoadStagePicture(picture);
}
void Draw(int i) {
  const CreditRow &row = Credits[i];
  for (const char *picture : row.Pictures) DrawGraphic(0, 0, StagePicture(picture));
  DrawGraphic(0, 0, StagePicture("enemy/e200.bmp"));
}
''', {'UNLOADED picture ed/name_cast.bmp', 'UNLOADED picture ed/text_st.bmp'}),
    ('a table handed whole to a loader that loops over it',
     '''struct Set { int Key; const char *Pictures[8]; };
static const Set Sets[] = {{1, {"enemy/boss.bmp", "shot/s1.bmp"}}};
void Load() { for (const Set &set : Sets) LoadPictures(set.Pictures); }
void Draw() { DrawGraphic(0, 0, StagePicture("shot/s1.bmp")); }
''', set()),
    ('a name compared with another is neither loaded nor looked up by that',
     '''#include <cstring>
bool IsSpark(const char *name) { return std::strcmp(name, "effect/spark.bmp") == 0; }
void Draw() { DrawGraphic(0, 0, StagePicture("effect/spark.bmp")); }
''', {'UNLOADED picture effect/spark.bmp'}),
    ('a helper that plays by name, given a name that a range-for loads',
     '''inline void SoundAt(const char *name, int slot) { PlaySoundEffect(StageSound(name), slot); }
void Load() { for (const char *name : {"coin.wav", "score.wav"}) LoadStageSound(name); }
void Play() { SoundAt("coin.wav", 1); SoundAt("error.wav", 2); }
''', {'UNLOADED sound error.wav'}),
    ('a name returned by a function and drawn',
     '''static const char *FragmentName(int kind) { return kind == 18 ? "enemy/e240_f.bmp" : "enemy/e250_f.bmp"; }
void Draw(int kind) { DrawGraphic(0, 0, StagePicture(FragmentName(kind))); }
void Load() { LoadStagePicture("enemy/e250_f.bmp"); }
''', {'UNLOADED picture enemy/e240_f.bmp'}),
    ('a file loaded into a fixed variable is no load of the named one',
     '''int SoundWater = -1;
void Load() { LoadSoundEffect("data/sound/water.wav", &SoundWater); }
void Play() { PlaySoundEffect(StageSound("water.wav"), 100); }
''', {'ELSEWHERE sound water.wav'}),
]

SWEEP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'global_sweep.py')


def run_names(root):
    out = subprocess.run([sys.executable, SWEEP, '--names', root], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError('global_sweep.py --names %s failed:\n%s' % (root, out.stderr))
    found = set()
    for line in out.stdout.splitlines()[1:]:
        words = line.split()
        found.add(' '.join(words[:3]))
    return found, out.stdout


def write_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)


def check_cases(scratch):
    failures = []
    for i, (what, case, expected) in enumerate(CASES):
        root = os.path.join(scratch, 'case%d' % i)
        write_tree(root, {'stage/game.h': HEADER, 'stage/loaders.cpp': LOADERS,
                          'enemy/case.cpp': '#include "stage/game.h"\n' + case})
        found, text = run_names(root)
        if found != expected:
            failures.append('%s: expected %s, got %s\n%s' % (what, sorted(expected), sorted(found), text))
    return failures


# Names that sit where only a lookup reaches them: renamed, each must be
# reported as a picture or sound that nothing loads.
RENAMES = [
    ('enemy/enemy_hits.cpp', 'name = "bubble_crash.wav";', 'name = "bubble_crash_x.wav";',
     'UNLOADED sound bubble_crash_x.wav'),
    ('enemy/stage_enemies.cpp', '{.Sheet = "enemy/e200.bmp"', '{.Sheet = "enemy/e200x.bmp"',
     'UNLOADED picture enemy/e200x.bmp'),
    ('shots/effect_kinds_final.cpp', '= {"shot/s2160a_1.bmp"', '= {"shot/s2160a_9.bmp"',
     'UNLOADED picture shot/s2160a_9.bmp'),
]


def copy_game(source, root):
    for folder, dirs, files in os.walk(source):
        relative = os.path.relpath(folder, source)
        top = relative.split(os.sep)[0]
        if top in ('tests', 'tools', '.git') or top.startswith('build'):
            dirs[:] = []
            continue
        for f in files:
            if f.endswith(('.cpp', '.h')):
                os.makedirs(os.path.join(root, relative), exist_ok=True)
                shutil.copy(os.path.join(folder, f), os.path.join(root, relative, f))


def check_game(source, scratch):
    failures = []
    found, text = run_names(source)
    if found:
        failures.append('the game itself: expected no report, got\n' + text)
    root = os.path.join(scratch, 'game')
    copy_game(source, root)
    for path, old, new, _ in RENAMES:
        full = os.path.join(root, path)
        text = open(full).read()
        if text.count(old) != 1:
            failures.append('%s: "%s" is not there once; the rename case needs updating' % (path, old))
            continue
        open(full, 'w').write(text.replace(old, new))
    found, text = run_names(root)
    for _, _, _, report in RENAMES:
        if report not in found:
            failures.append('renamed copy: "%s" not reported\n%s' % (report, text))
    return failures


def check_help():
    out = subprocess.run([sys.executable, SWEEP, '--help'], capture_output=True, text=True)
    if out.returncode != 0 or '--names' not in out.stdout:
        return ['--help: exit %d\n%s%s' % (out.returncode, out.stdout, out.stderr)]
    return []


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(SWEEP), '..'))
    with tempfile.TemporaryDirectory() as scratch:
        failures = check_help() + check_cases(scratch) + check_game(source, scratch)
    for f in failures:
        print('FAIL ' + f)
    print('%d failure(s)' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

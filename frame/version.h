// Version codes: major x 10000 + minor x 100 + letter index ('a' 0 .. 'z' 25).
#pragma once

extern int VersionCode;           // this program's own: 1.05c

int MakeVersionCode(int major, int minor, char letter);

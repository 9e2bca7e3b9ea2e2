// The names the key configuration shows for keyboard key codes and pad
// buttons. The hundred named keys are also exactly the keys that the key
// capture accepts.
#pragma once

struct KeyNameEntry {
  int Code;
  const char *Name;
};
enum : int { KeyNameCount = 100 };
extern const KeyNameEntry KeyNameTable[KeyNameCount];

// The key's name, "" for a code without one (also outside 0..255).
const char *GetKeyName(int code);
// A pad mask 2^k (k 4..31) as the number k - 3 ("1".."28"); "" for any mask
// that is not a single button bit.
void FormatPadButtonName(int mask, char *out, int capacity);

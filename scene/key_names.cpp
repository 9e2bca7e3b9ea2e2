/*
 * Maps keyboard key codes and pad button masks to the names the key configuration shows.
 * KeyNameTable holds 100 code/name pairs in ascending code order. GetKeyName searches it linearly.
 * FormatPadButtonName numbers single-bit pad masks.
 */
#include "scene/key_names.h"

#include <cstdint>
#include <cstdio>

// Codes ascend but with gaps (such as 13, 40, 41, 69 and 84 to 86); any code not listed gets ""
// from GetKeyName.
const KeyNameEntry KeyNameTable[KeyNameCount] = {
    {1, "Esc"},          {2, "1"},            {3, "2"},           {4, "3"},           {5, "4"},
    {6, "5"},            {7, "6"},            {8, "7"},           {9, "8"},           {10, "9"},
    {11, "0"},           {12, "－"},          {14, "Back space"}, {15, "Tab"},        {16, "Q"},
    {17, "W"},           {18, "E"},           {19, "R"},          {20, "T"},          {21, "Y"},
    {22, "U"},           {23, "I"},           {24, "O"},          {25, "P"},          {26, "［"},
    {27, "］"},          {28, "Enter"},       {29, "L Ctrl"},     {30, "A"},          {31, "S"},
    {32, "D"},           {33, "F"},           {34, "G"},          {35, "H"},          {36, "J"},
    {37, "K"},           {38, "L"},           {39, "；"},         {42, "L Shift"},    {43, "＼"},
    {44, "Z"},           {45, "X"},           {46, "C"},          {47, "V"},          {48, "B"},
    {49, "N"},           {50, "M"},           {51, "，"},         {52, "．"},         {53, "／"},
    {54, "R Shift"},     {55, "Num *"},       {56, "L Alt"},      {57, "Space"},      {58, "Caps Lock"},
    {59, "F1"},          {60, "F2"},          {61, "F3"},         {62, "F4"},         {63, "F5"},
    {64, "F6"},          {65, "F7"},          {66, "F8"},         {67, "F9"},         {68, "F10"},
    {70, "Scroll Lock"}, {71, "Num 7"},       {72, "Num 8"},      {73, "Num 9"},      {74, "Num -"},
    {75, "Num 4"},       {76, "Num 5"},       {77, "Num 6"},      {78, "Num +"},      {79, "Num 1"},
    {80, "Num 2"},       {81, "Num 3"},       {82, "Num 0"},      {83, "Num ."},      {87, "F11"},
    {88, "F12"},         {125, "￥"},         {144, "＾"},        {145, "＠"},        {146, "："},
    {156, "Num Enter"},  {157, "R Ctrl"},     {181, "Num /"},     {184, "R Alt"},     {197, "Pause/Break"},
    {199, "Home"},       {200, "↑"},          {201, "Page Up"},   {203, "←"},         {205, "→"},
    {207, "End"},        {208, "↓"},          {209, "Page Down"}, {210, "Insert"},    {211, "Delete"},
};

const char *GetKeyName(int code) {
  // The range check only short-circuits the search, since every listed code lies between 1 and
  // 211.
  if (code < 0 || code > 255) return "";
  for (const KeyNameEntry &entry : KeyNameTable) {
    if (entry.Code == code) return entry.Name;
  }
  return "";
}

void FormatPadButtonName(int mask, char *out, int capacity) {
  // With no room, out is left untouched; otherwise it is emptied first, so a rejected mask leaves
  // "".
  if (capacity <= 0) return;
  out[0] = 0;
  uint32_t bits = (uint32_t)mask;
  for (int k = 4; k <= 31; k++) {
    // The test is exact equality, so masks with two bits, or bits 0..3 only, give "". For example,
    // mask 16 (2^4) gives "1", and 1u<<31 gives "28".
    if (bits == (1u << k)) {
      std::snprintf(out, (size_t)capacity, "%d", k - 3);
      return;
    }
  }
}

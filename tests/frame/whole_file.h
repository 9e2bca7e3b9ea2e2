// A file's bytes read or written whole, for the tests that take a stored
// file apart or write a changed one back.
#pragma once
#include <fstream>
#include <iterator>
#include <vector>

inline std::vector<unsigned char> ReadWholeFile(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const char *path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

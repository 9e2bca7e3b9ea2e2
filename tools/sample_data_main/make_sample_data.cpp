// make_sample_data <folder> [--archives]: writes the sample data tree into
// <folder>/data/ (loose files, or one scrambled archive per top folder).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sample_data.h"

int main(int argc, char **argv) {
  const char *folder = nullptr;
  bool archives = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--archives") == 0) archives = true;
    else if (folder == nullptr && argv[i][0] != '-') folder = argv[i];
    else {
      std::fprintf(stderr, "make_sample_data: unknown argument %s\n", argv[i]);
      folder = nullptr;
      break;
    }
  }
  if (folder == nullptr) {
    std::fprintf(stderr, "usage: make_sample_data <folder> [--archives]\n");
    return 2;
  }
  std::string message;
  if (WriteSampleTree(folder, archives, &message) != 0) {
    std::fprintf(stderr, "make_sample_data: %s\n", message.c_str());
    return 1;
  }
  std::printf("make_sample_data: wrote %s/data/%s\n", folder, archives ? " (archives)" : "");
  return 0;
}

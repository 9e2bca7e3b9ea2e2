// Entry point: the whole program is RunGame.
#include "frame/main_loop.h"

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  return RunGame(nullptr, nullptr, nullptr, 0);
}

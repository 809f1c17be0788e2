#include <cstdio>
#include <new>

#include "app/runner.h"

int main(int argc, char** argv) {
  // Whatever runs out of memory outside a scene load still ends in a message
  // and a failed run, not an abort.
  try {
    return RunStillshot(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("stillshot: out of memory\n", stderr);
    return 1;
  }
}

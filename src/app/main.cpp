#include <cstdio>
#include <new>

#include "app/runner.h"
#include "core/heap_pages.h"

int main(int argc, char** argv) {
  // Before anything fills the heap: the span is taken as it is used, and a
  // battle of 50 enemies with its levels loaded uses well under it.
  heap_pages::Reserve(std::size_t{128} << 20);
  // Whatever runs out of memory outside a scene load still ends in a message
  // and a failed run, not an abort.
  try {
    return RunStillshot(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("stillshot: out of memory\n", stderr);
    return 1;
  }
}

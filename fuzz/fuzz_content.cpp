// Content files from arbitrary bytes: each input loads as a scene or prefab
// under a content root that also holds the shipped prefabs.
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Outcome r = fuzz::LoadContent(data, size);
  if (!r.ok) {
    std::string problem = fuzz::ContentErrorProblem(r.error, data, size);
    if (!problem.empty()) {
      std::fprintf(stderr, "unclear content error: %s\n", problem.c_str());
      std::abort();
    }
  }
  return 0;
}

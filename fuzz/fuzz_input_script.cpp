// Input scripts from arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.h"

// Rejecting the script is an accepted outcome; what aborts here is a message without an existing
// line number. Exceptions other than InputScriptError escape ParseScript uncaught.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Outcome r = fuzz::ParseScript(data, size);
  if (!r.ok) {
    std::string problem = fuzz::ScriptErrorProblem(r.error, data, size);
    if (!problem.empty()) {
      std::fprintf(stderr, "unclear input script error: %s\n", problem.c_str());
      std::abort();
    }
  }
  return 0;
}

#include "core/asan.h"

// The GLES driver (Mesa) keeps allocations for the life of the process; the
// leak checker should look at ours only.
#ifdef STILLSHOT_ASAN
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libEGL\n"
         "leak:libGLES\n"
         "leak:libgallium\n"
         "leak:libdrm\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libglapi\n";
}
#endif

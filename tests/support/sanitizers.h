#pragma once
/// Whether this test program runs under AddressSanitizer (the sanitizer
/// build), for tests whose full tables are too slow there: they run a part
/// of the table there and the whole of it in the plain build.
#include "core/asan.h"

namespace testenv {
#ifdef STILLSHOT_ASAN
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
}  // namespace testenv

#pragma once
/// STILLSHOT_ASAN is defined when AddressSanitizer instruments the code,
/// whichever compiler built it: gcc says so with __SANITIZE_ADDRESS__, clang
/// only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define STILLSHOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STILLSHOT_ASAN 1
#endif
#endif

#pragma once
/// Whether this test program runs under AddressSanitizer (the sanitizer
/// build), for tests whose full tables are too slow there: they run a part
/// of the table there and the whole of it in the plain build.
#if defined(__SANITIZE_ADDRESS__)
#define STILLSHOT_TESTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STILLSHOT_TESTS_SANITIZED 1
#endif
#endif

namespace testenv {
#ifdef STILLSHOT_TESTS_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
}  // namespace testenv

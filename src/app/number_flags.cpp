/*
 * Turns command-line text into numbers and words the errors for text that does not fit. The
 * parsers return nothing on bad input and print nothing; the caller pairs them with RangeError or
 * FloatRangeError.
 */
#include "app/number_flags.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
// from_chars takes '-' but not '+'; people type both.
std::string_view DropPlus(std::string_view t) { return t.size() > 1 && t[0] == '+' && t[1] != '-' ? t.substr(1) : t; }
}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t lo, std::int64_t hi) {
  text = DropPlus(text);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "12x" fails, and a number too long for 64 bits fails
  // through ec instead of wrapping.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t hi) {
  text = DropPlus(text);
  std::uint64_t v = 0;
  // For an unsigned type from_chars takes no minus sign, so "-1" is refused rather than wrapped.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v > hi) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  // strtof rather than from_chars: it tells overflow (an error) from underflow (a tiny number, fine).
  std::string s(text);
  // strtof would skip leading white space and accept " 5".
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  float f = std::strtof(s.c_str(), &end);
  // Refuses trailing text as in "1.5x", and also "inf" and "nan", which strtof reads as numbers.
  if (*end != '\0' || !std::isfinite(f)) return std::nullopt;
  if (errno == ERANGE && std::fabs(f) > 1.f) return std::nullopt;  // overflow (underflow gives ~0 and is fine)
  return f;
}

std::string RangeError(std::string_view flag, std::string_view value, std::int64_t lo, std::int64_t hi) {
  return std::string(flag) + " " + std::string(value) + ": must be an integer from " + std::to_string(lo) + " to " +
         std::to_string(hi);
}

// The largest seed does not fit the signed overload.
std::string RangeError(std::string_view flag, std::string_view value, std::uint64_t lo, std::uint64_t hi) {
  return std::string(flag) + " " + std::string(value) + ": must be an integer from " + std::to_string(lo) + " to " +
         std::to_string(hi);
}

std::string FloatRangeError(std::string_view flag, std::string_view value) {
  char range[64];
  // Prints as "-3.40282e+38 to 3.40282e+38", well within the buffer.
  std::snprintf(range, sizeof range, "%g to %g", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  return std::string(flag) + " " + std::string(value) + ": must be a finite number from " + range;
}

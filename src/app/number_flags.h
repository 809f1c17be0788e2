#pragma once
/// Numbers given on the command line, read strictly: a value that does not
/// fit its range is an error naming the flag and the range, never a wrapped,
/// truncated or saturated number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// An integer in [lo, hi]: an optional sign and decimal digits, nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t lo, std::int64_t hi);
/// A non-negative integer up to `hi` (seeds take the whole unsigned range).
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t hi);
/// A finite float (a number beyond the float range is not one).
std::optional<float> ParseFloat(std::string_view text);

/// "FLAG VALUE: must be an integer from LO to HI", for the error line.
std::string RangeError(std::string_view flag, std::string_view value, std::int64_t lo, std::int64_t hi);
std::string RangeError(std::string_view flag, std::string_view value, std::uint64_t lo, std::uint64_t hi);
/// "FLAG VALUE: must be a number from -FLT_MAX to FLT_MAX".
std::string FloatRangeError(std::string_view flag, std::string_view value);

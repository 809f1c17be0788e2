/*
 * Turns an amount into short text in two stages. The FormatMoney overloads divide it by 1000 step
 * by step, and the number of steps picks the suffix. FormatNumber then works on decimal text, not
 * on the binary value: shortest digits, rounding by hand, and trimming or padding to the pattern,
 * with sign and separator added last.
 */
#include "ui/format_money.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "ui/money_locale.h"

namespace {

// The last index of kSuffixes, which has 18 entries; the loop limit keeps lookups inside the
// table.
constexpr int kLastSuffix = 17;

/// Shortest fixed-notation text of |value| that reads back as the same number.
std::string ShortestDigits(double magnitude, bool asFloat) {
  // Room for any finite double: the largest takes 309 digits, and the shortest text of the tiniest
  // stays under 330 characters.
  char buf[512];
  std::to_chars_result r =
      asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(magnitude), std::chars_format::fixed)
              : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

/// Rounds a non-negative decimal text to `decimals` places, halves up.
/// Returns the integer digits and exactly `decimals` fraction digits.
void RoundDecimal(const std::string& text, int decimals, std::string& intPart, std::string& fracPart) {
  auto dot = text.find('.');
  intPart = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  // Only the first dropped digit decides, which is enough for halves up: 1.45 at one place sees
  // the 5 and rounds up.
  bool up = static_cast<int>(frac.size()) > decimals && frac[static_cast<std::size_t>(decimals)] >= '5';
  frac.resize(static_cast<std::size_t>(decimals), '0');
  std::string digits = intPart + frac;
  if (up) {
    // Carries through nines: 9.96 at one place has the digits "99", which become "00" and then
    // "100", split below into 10 and 0.
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  fracPart = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  auto firstNonZero = intPart.find_first_not_of('0');
  // Leading zeros go, so 0.5 leaves an empty integer part; the caller puts back as many zeros as
  // the pattern demands.
  intPart = firstNonZero == std::string::npos ? "" : intPart.substr(firstNonZero);
}

// Reduces the value in place and returns the suffix index: 1500.0 becomes 1.5 with index 1. For
// int the division truncates, so 1999 becomes 1.
template <class T>
int DivideByThousands(T& value) {
  int index = 0;
  // Past the table the suffix stays at its last entry and the number grows.
  while (value >= 1000 && index < kLastSuffix) {
    value /= 1000;
    ++index;
  }
  return index;
}

}  // namespace

std::string Extensions::FormatNumber(double value, const std::string& pattern, bool asFloat) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  // "0.#" gives minInt 1, required 0 and optional 1. A '#' before the dot demands no digit and is
  // not counted.
  int minInt = 0, required = 0, optional = 0;
  bool afterDot = false;
  for (char c : pattern) {
    if (c == '.') {
      afterDot = true;
    } else if (c == '0') {
      (afterDot ? required : minInt)++;
    } else if (c == '#' && afterDot) {
      ++optional;
    }
  }

  std::string intPart, fracPart;
  // Rounding the magnitude is what sends negative halves away from zero. Optional places are
  // rounded in too, then their trailing zeros are trimmed.
  RoundDecimal(ShortestDigits(std::fabs(value), asFloat), required + optional, intPart, fracPart);
  while (static_cast<int>(fracPart.size()) > required && fracPart.back() == '0') fracPart.pop_back();
  if (static_cast<int>(intPart.size()) < minInt)
    intPart.insert(intPart.begin(), static_cast<std::size_t>(minInt) - intPart.size(), '0');

  // A value that rounds to nothing carries no sign.
  bool zero =
      intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !zero ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) out += money_locale::DecimalSeparator() + fracPart;
  return out;
}

std::string Extensions::FormatMoney(float value, const std::string& last, const std::string& dec) {
  int index = DivideByThousands(value);
  // Passing asFloat matters: 1.65f widened to double is about 1.649999976 and would give 1.6 at
  // one place, while its float text gives 1.7.
  return FormatNumber(value, dec, true) + kSuffixes[index] + last;
}

std::string Extensions::FormatMoney(int value, const std::string& last) {
  int index = DivideByThousands(value);
  return FormatNumber(value, "#", false) + kSuffixes[index] + last;
}

std::string Extensions::FormatMoney(double value) {
  int index = DivideByThousands(value);
  return FormatNumber(value, "0.#", false) + kSuffixes[index];
}

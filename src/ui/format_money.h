#pragma once
/// Short money texts with a magnitude suffix: 1500 reads "1.5K".
#include <string>

class Extensions {
 public:
  /// The magnitude suffixes, indexed by how many times the amount was divided
  /// by 1000. "Qi" stands twice (6 and 16) as the texts were first published.
  static constexpr const char* kSuffixes[18] = {"",   "K",  "M",  "B",  "T",  "Q",  "Qi", "Sx", "Sp",
                                                "Oc", "No", "Dc", "Ud", "Dd", "Td", "Qa", "Qi", "Sd"};

  /// Divides by 1000 while the amount is 1000 or more, then writes it with
  /// the number pattern `dec`, the suffix and `last`.
  static std::string FormatMoney(float value, const std::string& last, const std::string& dec);
  /// The same in integer division, written with the pattern "#" (zero
  /// writes no digits at all).
  static std::string FormatMoney(int value, const std::string& last);
  /// The same with the pattern "0.#" and nothing after the suffix.
  static std::string FormatMoney(double value);

  /// The pattern the HUD uses: whole numbers below 1000, one decimal above.
  static const char* MoneyPattern(float amount) { return amount < 1000 ? "0" : "0.0"; }

  /// Writes `value` with a number pattern made of '0' (a digit always
  /// written), '#' (a digit written only when significant) and one '.',
  /// rounding halves away from zero and using the decimal separator of the
  /// player's numeric locale (money_locale.h). Infinite amounts write "Infinity", NaN "NaN".
  /// Rounding works on the shortest text that reads back as the same float
  /// (`asFloat`) or double, so 1.45 rounds as the decimal the player reads
  /// and not as its binary neighbour 1.4499999.
  static std::string FormatNumber(double value, const std::string& pattern, bool asFloat);
};

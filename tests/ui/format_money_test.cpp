#include "ui/format_money.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

std::string Hud(float amount) { return Extensions::FormatMoney(amount, "", Extensions::MoneyPattern(amount)); }

}  // namespace

TEST(FormatMoney, FloatWithTheHudPatternRule) {
  const std::pair<float, const char*> cases[] = {
      {0, "0"},       {999.4f, "999"},     {999.6f, "1000"},         {1000, "1.0K"},
      {1500, "1.5K"}, {999999, "1000.0K"}, {2500000, "2.5M"},        {1450, "1.5K"},
      {2.5f, "3"},    {1e9f, "1.0B"},      {123456789e3f, "123.5B"},
  };
  for (auto [amount, text] : cases) EXPECT_EQ(Hud(amount), text) << amount;
}

TEST(FormatMoney, FloatTakesTheCallersPatternAndTrailer) {
  EXPECT_EQ(Extensions::FormatMoney(1500.f, " $", "0.#"), "1.5K $");
  EXPECT_EQ(Extensions::FormatMoney(2000.f, "", "0.#"), "2K");
  EXPECT_EQ(Extensions::FormatMoney(12.f, "", "0.0"), "12.0");
  EXPECT_EQ(Extensions::FormatMoney(0.4f, "!", "#"), "!");
}

TEST(FormatMoney, IntDividesInWholeThousands) {
  EXPECT_EQ(Extensions::FormatMoney(1999, ""), "1K");
  EXPECT_EQ(Extensions::FormatMoney(2500000, ""), "2M");
  EXPECT_EQ(Extensions::FormatMoney(999, ""), "999");
  EXPECT_EQ(Extensions::FormatMoney(0, " coins"), " coins") << "zero writes no digits";
  EXPECT_EQ(Extensions::FormatMoney(std::numeric_limits<int>::max(), ""), "2B");
}

TEST(FormatMoney, DoubleWritesAtMostOneDecimal) {
  EXPECT_EQ(Extensions::FormatMoney(1200.0), "1.2K");
  EXPECT_EQ(Extensions::FormatMoney(1000000.0), "1M");
  EXPECT_EQ(Extensions::FormatMoney(50.0), "50");
  EXPECT_EQ(Extensions::FormatMoney(1e18), "1Qi");
  EXPECT_EQ(Extensions::FormatMoney(2.5e48), "2.5Qi") << "the table holds Qi twice";
  EXPECT_EQ(Extensions::FormatMoney(3e45), "3Qa");
  EXPECT_EQ(Extensions::FormatMoney(5e51), "5Sd");
}

TEST(FormatMoney, NegativeAmountsAreNeverDivided) {
  EXPECT_EQ(Extensions::FormatMoney(-5000.f, "", "0"), "-5000");
  EXPECT_EQ(Extensions::FormatMoney(-5000, ""), "-5000");
  EXPECT_EQ(Extensions::FormatMoney(-1234.56), "-1234.6");
  EXPECT_EQ(Extensions::FormatMoney(-2.5f, "", "0"), "-3") << "halves go away from zero";
  EXPECT_EQ(Extensions::FormatMoney(-0.2f, "", "0"), "0") << "nothing left to sign";
}

TEST(FormatMoney, AmountsPastTheTableKeepTheLastSuffix) {
  EXPECT_EQ(Extensions::FormatMoney(1e54), "1000Sd");
  EXPECT_EQ(Extensions::FormatMoney(1e57), "1000000Sd");
  EXPECT_EQ(Extensions::FormatMoney(std::numeric_limits<double>::infinity()), "InfinitySd");
  EXPECT_EQ(Hud(std::numeric_limits<float>::infinity()), "InfinitySd");
  EXPECT_EQ(Hud(std::numeric_limits<float>::max()), "340.3Ud") << "finite floats stop at Ud";
  EXPECT_EQ(Hud(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(Hud(std::nanf("")), "NaN");
  EXPECT_FALSE(Extensions::FormatMoney(std::numeric_limits<double>::max()).empty());
}

namespace {

/// Switches LC_NUMERIC to a locale that writes a decimal comma, building one
/// in a temporary directory when none is installed; false when neither works.
bool UseCommaLocale(std::filesystem::path& built) {
  for (const char* c : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, c)) return true;
  built = std::filesystem::temp_directory_path() / ("stillshot-locale-" + std::to_string(::getpid()));
  std::filesystem::create_directories(built);
  std::string cmd = "localedef -i de_DE -f UTF-8 '" + (built / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(built / "de_DE.UTF-8")) return false;
  ::setenv("LOCPATH", built.c_str(), 1);
  bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return ok;
}

}  // namespace

TEST(FormatMoney, UsesTheDecimalSeparatorOfTheNumericLocale) {
  std::filesystem::path built;
  bool ok = UseCommaLocale(built);
  if (ok) {
    EXPECT_EQ(Extensions::FormatMoney(1500.f, "", "0.0"), "1,5K");
    EXPECT_EQ(Extensions::FormatMoney(1200.0), "1,2K");
    EXPECT_EQ(Extensions::FormatMoney(-1234.56), "-1234,6");
  }
  std::setlocale(LC_NUMERIC, "C");
  if (!built.empty()) std::filesystem::remove_all(built);
  if (!ok) GTEST_SKIP() << "no locale with a decimal comma could be had";
  EXPECT_EQ(Extensions::FormatMoney(1200.0), "1.2K");
}

/*
 * Pins down the text that the float, int and double forms of FormatMoney produce: how far an
 * amount is divided by a thousand, which suffix it gets and how it is rounded. The first tests
 * call the formatter directly with amounts at the edges, such as zero, negatives, infinities and
 * values past the last suffix. The CommaLocale tests build a throwaway system locale, point the
 * environment at it and load it through money_locale. They check that the decimal separator
 * changes for money alone.
 */
#include "ui/format_money.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/service_reset.h"
#include "support/temp_dir.h"
#include "ui/money_locale.h"

namespace {

// Takes the pattern from the same amount that is formatted, so whole numbers appear below a
// thousand and one decimal from there on: 999.4 gives "999" and 1000 gives "1.0K".
std::string Hud(float amount) { return Extensions::FormatMoney(amount, "", Extensions::MoneyPattern(amount)); }

}  // namespace

TEST(FormatMoney, FloatWithTheHudPatternRule) {
  // The suffix is chosen before rounding. 999.6 is below 1000, so it is not divided and rounds to
  // "1000" without a K; 999999 is divided once to 999.999 and rounds to "1000.0K" instead of
  // moving on to M.
  const std::pair<float, const char*> cases[] = {
      {0, "0"},       {999.4f, "999"},     {999.6f, "1000"},         {1000, "1.0K"},
      {1500, "1.5K"}, {999999, "1000.0K"}, {2500000, "2.5M"},        {1450, "1.5K"},
      {2.5f, "3"},    {1e9f, "1.0B"},      {123456789e3f, "123.5B"},
  };
  for (auto [amount, text] : cases) EXPECT_EQ(Hud(amount), text) << amount;
}

TEST(FormatMoney, FloatTakesTheCallersPatternAndTrailer) {
  // In a pattern, 0 forces a digit and # writes one only if it is needed. So "0.#" keeps the 5 of
  // 1.5 but shortens 2.0 to "2", "0.0" pads 12 to "12.0", and "#" writes nothing for 0.4, which
  // rounds to zero, leaving the trailer alone.
  EXPECT_EQ(Extensions::FormatMoney(1500.f, " $", "0.#"), "1.5K $");
  EXPECT_EQ(Extensions::FormatMoney(2000.f, "", "0.#"), "2K");
  EXPECT_EQ(Extensions::FormatMoney(12.f, "", "0.0"), "12.0");
  EXPECT_EQ(Extensions::FormatMoney(0.4f, "!", "#"), "!");
}

TEST(FormatMoney, IntDividesInWholeThousands) {
  // Integer division drops the remainder at each step: 1999 / 1000 is 1, and 2500000 goes to 2500
  // and then to 2, so no decimals are left to show.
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
  // 1e18 is 1000 to the 6th power and 2.5e48 is 2.5 times 1000 to the 16th. Both positions of the
  // table hold the same suffix, so the text alone does not tell these sizes apart.
  EXPECT_EQ(Extensions::FormatMoney(1e18), "1Qi");
  EXPECT_EQ(Extensions::FormatMoney(2.5e48), "2.5Qi") << "the table holds Qi twice";
  EXPECT_EQ(Extensions::FormatMoney(3e45), "3Qa");
  EXPECT_EQ(Extensions::FormatMoney(5e51), "5Sd");
}

TEST(FormatMoney, NegativeAmountsAreNeverDivided) {
  // A negative amount is below a thousand however large it is, so it is written in full without a
  // suffix; the rounding still applies.
  EXPECT_EQ(Extensions::FormatMoney(-5000.f, "", "0"), "-5000");
  EXPECT_EQ(Extensions::FormatMoney(-5000, ""), "-5000");
  EXPECT_EQ(Extensions::FormatMoney(-1234.56), "-1234.6");
  EXPECT_EQ(Extensions::FormatMoney(-2.5f, "", "0"), "-3") << "halves go away from zero";
  EXPECT_EQ(Extensions::FormatMoney(-0.2f, "", "0"), "0") << "nothing left to sign";
}

TEST(FormatMoney, AmountsPastTheTableKeepTheLastSuffix) {
  // The last suffix stands for 1e51. Beyond it the division stops and the number in front grows:
  // 1e54 / 1e51 is 1000.
  EXPECT_EQ(Extensions::FormatMoney(1e54), "1000Sd");
  EXPECT_EQ(Extensions::FormatMoney(1e57), "1000000Sd");
  EXPECT_EQ(Extensions::FormatMoney(std::numeric_limits<double>::infinity()), "InfinitySd");
  EXPECT_EQ(Hud(std::numeric_limits<float>::infinity()), "InfinitySd");
  // The largest float is about 3.403e38, which is 340.3 times 1e36, so twelve divisions are
  // enough.
  EXPECT_EQ(Hud(std::numeric_limits<float>::max()), "340.3Ud") << "finite floats stop at Ud";
  EXPECT_EQ(Hud(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(Hud(std::nanf("")), "NaN");
  // Divided by 1e51 the largest double is still about 1.8e257, so the test asks only that
  // formatting ends with some text.
  EXPECT_FALSE(Extensions::FormatMoney(std::numeric_limits<double>::max()).empty());
}

namespace {

/// A locale that writes a decimal comma, for the money formatting only:
/// built into a temporary directory from a few lines (localedef, no root
/// needed) and found through LOCPATH while the test runs.
class CommaLocale : public ::testing::Test {
 protected:
  // The loaded money locale outlives a single test, so the services are reset here and again in
  // TearDown; otherwise a decimal comma could leak into other tests.
  void SetUp() override {
    service_reset::ResetAll();
    std::filesystem::create_directories(dir.path());
    // U002C is the comma and U002E the point, so the two signs have swapped their usual English
    // roles.
    std::ofstream(dir.path() / "numbers") << "comment_char %\nescape_char /\nLC_NUMERIC\n"
                                           "decimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                           "grouping 3;3\nEND LC_NUMERIC\n";
    // -c: write it although the other categories are left out.
    std::string cmd = "localedef -c -i '" + (dir.path() / "numbers").string() + "' -f ANSI_X3.4-1968 '" +
                      (dir.path() / "de_DE").string() + "' >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
    // The exit status of the tool is ignored; the compiled file itself is the proof that the
    // locale can be used.
    if (!std::filesystem::exists(dir.path() / "de_DE" / "LC_NUMERIC"))
      GTEST_SKIP() << "localedef could not build a decimal-comma locale here";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      // The value is copied into a string before the variable is removed, because the pointer from
      // getenv need not stay valid afterwards.
      if (const char* old = std::getenv(v)) saved[v] = old;
      ::unsetenv(v);
    }
  }
  void TearDown() override {
    ::unsetenv("LOCPATH");
    // Everything is cleared before the saved values return, so a variable that only the test had
    // set does not survive it.
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"}) ::unsetenv(v);
    for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
    service_reset::ResetAll();
  }

  // The directory is a member, so it still exists while TearDown runs and LOCPATH does not point
  // to a deleted place during the test.
  TempDir dir{"comma-locale"};
  std::map<std::string, std::string> saved;
};

}  // namespace

TEST_F(CommaLocale, MoneyFollowsTheEnvironmentsNumericLocaleAndNothingElseDoes) {
  ::setenv("LANG", "de_DE", 1);
  ASSERT_TRUE(money_locale::LoadFromEnvironment());
  EXPECT_EQ(Extensions::FormatMoney(1500.f, "", "0.0"), "1,5K");
  EXPECT_EQ(Extensions::FormatMoney(1200.0), "1,2K");
  EXPECT_EQ(Extensions::FormatMoney(-1234.56), "-1234,6");
  EXPECT_EQ(Extensions::FormatMoney(999.f, "", "0"), "999") << "whole numbers have no separator";
  // The process stays in "C": printf, JSON and traces keep their points.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  EXPECT_EQ(nlohmann::json(1.5).dump(), "1.5");
}

TEST_F(CommaLocale, TheVariablesCountInPosixOrderAndABadNameFallsBackToPoints) {
  // A null pointer means the variable is unset, while an empty string means it is set but empty;
  // the fifth row depends on the difference.
  struct Case {
    const char *all, *numeric, *lang;
    const char* money;
  } cases[] = {
      {nullptr, nullptr, nullptr, "1.5K"},      // nothing set: "C"
      {nullptr, nullptr, "de_DE", "1,5K"},      // LANG alone
      {nullptr, "C", "de_DE", "1.5K"},          // LC_NUMERIC before LANG
      {"de_DE", "C", "C", "1,5K"},              // LC_ALL before both
      {"", "de_DE", "C", "1,5K"},               // an empty variable counts as unset
      {"xx_NOWHERE", nullptr, nullptr, "1.5K"}, // unknown to the system
      {"../de_DE", nullptr, "de_DE", "1.5K"},   // a path is no locale name
  };
  // All cases run in one process without a reset between them, so each load must replace the
  // previous result: the unknown name follows a row that formats with a comma and still has to
  // give a point. In the last row LANG is valid, yet it is not tried once LC_ALL has been chosen.
  for (const Case& c : cases) {
    auto set = [](const char* var, const char* v) { v ? ::setenv(var, v, 1) : ::unsetenv(var); };
    set("LC_ALL", c.all);
    set("LC_NUMERIC", c.numeric);
    set("LANG", c.lang);
    // The result is not asserted, since some rows name a locale that cannot be loaded; the
    // formatted text decides.
    money_locale::LoadFromEnvironment();
    EXPECT_EQ(Extensions::FormatMoney(1500.f, "", "0.0"), c.money)
        << "LC_ALL=" << (c.all ? c.all : "-") << " LC_NUMERIC=" << (c.numeric ? c.numeric : "-")
        << " LANG=" << (c.lang ? c.lang : "-");
  }
}

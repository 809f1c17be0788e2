// The flags a phone build adds, refused when they contradict each other or
// lack what they work on, before any window opens.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/program.h"

TEST(WindowFlags, ContradictionsAndMissingPartnersAreErrorsThatNameTheFlag) {
  struct Case {
    const char* args;
    const char* expect;
  } cases[] = {
      {"--fullscreen --windowed", "--windowed"},
      {"--icon 256 --headless", "--icon: needs --screenshot"},
      {"--icon 8 --screenshot x.png --headless", "--icon"},
      {"--icon big --screenshot x.png --headless", "--icon"},
  };
  for (auto& c : cases) {
    program::Result r = program::Run(c.args);
    EXPECT_NE(r.code, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(WindowFlags, VersionIsOneLineTheManualPageCanRead) {
  program::Result r = program::Run("--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(std::regex_match(r.output, std::regex("stillshot [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.output;
}

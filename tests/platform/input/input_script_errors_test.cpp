// What an input script's errors say: the file and line, and the offending word
// with its control bytes spelt out so the message stays one clean line.
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ErrorOf(const std::string& text) {
  try {
    ParseInputScript(text, "s.txt");
  } catch (const InputScriptError& e) {
    return e.what();
  }
  return "";
}

TEST(InputScriptErrors, QuoteTheWordWithControlBytesSpeltOut) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"\x1b[2J 1 press\n", "s.txt:1: expected a frame number, got \"\\u001b[2J\""},
      {"# fine\n3 pr\x07ss 1 2\n", "s.txt:2: unknown verb \"pr\\u0007ss\""},
      {"1 tap 4\n", "s.txt:1: tap takes X Y"},
      {"1 ui\x7f\n", "s.txt:1: unknown verb \"ui\\u007f\""},
  };
  for (const Case& c : cases) {
    std::string e = ErrorOf(c.text);
    EXPECT_EQ(e, c.message);
    for (char ch : e) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << e;
  }
}

TEST(InputScriptErrors, AnEndlessFileIsRefusedNamingIt) {
  try {
    LoadInputScript("/dev/zero");
    FAIL() << "read /dev/zero to its end";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("/dev/zero: larger than", 0), 0u) << e.what();
  }
}

}  // namespace

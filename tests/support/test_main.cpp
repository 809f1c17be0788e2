#include <gtest/gtest.h>

#include "platform/engine/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture log lines themselves; keep the console for test output.
  Log::SetEcho(false);
  return RUN_ALL_TESTS();
}

// The real program in a real window on a virtual X display: the window
// destroyed from outside (as `xdotool windowclose` or a killed window
// manager does) is a close like any other. Needs Xvfb and xdotool; runs in
// the plain build only (a windowed start under the sanitizers is slow).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/asan.h"
#include "support/program.h"

namespace {

bool Have(const char* tool) { return program::Shell(std::string("command -v ") + tool).code == 0; }

TEST(WindowClose, AWindowDestroyedFromOutsideSavesAndEndsWithZero) {
#ifdef STILLSHOT_ASAN
  GTEST_SKIP() << "a windowed start under the sanitizers takes too long; the plain build covers it";
#endif
  if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  TempDir dir{"window-close"};
  const std::string d = dir.path().string();
  // A stored level to find again afterwards, and a run that stores more
  // (the start writes the level it plays) before its window goes.
  ASSERT_EQ(program::Run("--data-dir '" + d + "' --set-int level=4 --set-int tutotialCount=2").code, 0);
  const std::string script =
      "set -u; cd '" + d + "'; unset SDL_VIDEODRIVER\n"
      // -displayfd picks a free display number and writes it once the server is up.
      "Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>display.txt >/dev/null 2>&1 & xpid=$!\n"
      "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat display.txt)\n"
      "'" STILLSHOT_BINARY "' --data-dir '" + d + "' > game.txt 2>&1 & gpid=$!\n"
      "w=$(timeout 30 xdotool search --sync --name '^Stillshot$' | head -1)\n"
      "sleep 1; xdotool windowclose \"$w\"\n"
      "for i in $(seq 100); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done\n"
      "kill $gpid 2>/dev/null; wait $gpid; echo \"exit=$?\"; cat game.txt\n"
      "kill $xpid; wait $xpid 2>/dev/null; true\n";
  program::Result r = program::Shell("bash -c " + [&] {
    std::string q = "'";
    for (char c : script) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }());
  EXPECT_NE(r.output.find("exit=0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the window was closed from outside"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("X Error"), std::string::npos) << r.output;

  auto settings = program::Run("--data-dir '" + d + "' --print-settings");
  ASSERT_EQ(settings.code, 0) << settings.output;
  auto stored = nlohmann::json::parse(settings.output);
  EXPECT_EQ(stored["level"]["value"], 4);
}

}  // namespace

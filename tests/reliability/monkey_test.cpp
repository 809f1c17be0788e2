// The monkey's gestures as the input layer sees them: a seed replays the same
// frames, every touch stays on the screen and ends, and the buttons get taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "platform/input/input.h"

namespace {

struct Seen {
  bool pressed, held, released;
  Vec2 pos;
  bool operator==(const Seen& o) const {
    return pressed == o.pressed && held == o.held && released == o.released && pos == o.pos;
  }
};

// Where the stand-in locator says every button is.
constexpr Vec2 kButton{540.f, 620.f};

std::vector<Seen> Play(unsigned long long seed, int frames, Monkey::UiLocator locator = {}) {
  Input input;
  Monkey monkey(seed, std::move(locator));
  input.AddSource([&](Input& in) { monkey.Feed(in); });
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    input.PollInput();
    seen.push_back({input.PointerPressed(), input.PointerHeld(), input.PointerReleased(), input.PointerPosition()});
  }
  return seen;
}

// Every button of the menus, the HUD and the result panels is there; the
// pause overlay and the question before quitting are not up.
std::optional<Vec2> AnyButton(const std::string& name) {
  if (name == "resumeButton" || name == "stayButton") return std::nullopt;
  return kButton;
}

TEST(Monkey, TheSameSeedReplaysTheSameFramesAndAnotherDoesNot) {
  auto a = Play(5, 5000, AnyButton), b = Play(5, 5000, AnyButton), c = Play(6, 5000, AnyButton);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
}

TEST(Monkey, TouchesStayOnTheScreenAndAreAlwaysLetGo) {
  auto seen = Play(11, 40000, AnyButton);
  int presses = 0, releases = 0, longestHold = 0, hold = 0, onButton = 0, lowerHalf = 0;
  bool edge = false;
  for (const Seen& s : seen) {
    ASSERT_GE(s.pos.x, 0.f);
    ASSERT_LE(s.pos.x, Input::kWidth);
    ASSERT_GE(s.pos.y, 0.f);
    ASSERT_LE(s.pos.y, Input::kHeight);
    if (s.pressed) {
      ++presses;
      if (std::abs(s.pos.x - kButton.x) <= 40 && std::abs(s.pos.y - kButton.y) <= 25) ++onButton;
      if (s.pos.y < Input::kHeight / 2) ++lowerHalf;
      if (s.pos.x == 0 || s.pos.x == Input::kWidth || s.pos.y == 0 || s.pos.y == Input::kHeight) edge = true;
    }
    releases += s.released;
    hold = s.held ? hold + 1 : 0;
    longestHold = std::max(longestHold, hold);
  }
  EXPECT_GT(presses, 300);
  EXPECT_LE(presses - releases, 1);  // only a touch still under way at the end
  EXPECT_LE(longestHold, 401);       // no touch is left down for good
  EXPECT_GT(longestHold, 60);        // but some are held long enough to walk
  // The shown button is aimed at; the rest lands mostly low, where the thumb walks.
  EXPECT_GT(onButton, presses / 5);
  EXPECT_GT(lowerHalf, presses / 2);
  EXPECT_TRUE(edge);
}

}  // namespace

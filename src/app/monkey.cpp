#include "app/monkey.h"

#include <algorithm>
#include <array>

#include "platform/input/input.h"

namespace {
// The buttons a player can reach on the menu, the HUD and the result panels.
constexpr std::array<const char*, 6> kButtons{"playButton",  "tutorialLoopButton", "upgradeButton",
                                              "aimButton",   "restartButton",      "nextLevelButton"};
// While the pause overlay is up, these are all there is to tap.
constexpr std::array<const char*, 6> kPauseButtons{"resumeButton", "restartLevelButton", "menuButton",
                                                   "soundButton",  "musicButton",        "resumeButton"};
// Keys the game or the platform layer may react to.
constexpr std::array<const char*, 4> kKeys{"C", "Escape", "AC Back", "Space"};
}  // namespace

Monkey::Monkey(unsigned long long seed, UiLocator locator) : random_(seed), locator_(std::move(locator)) {}

int Monkey::Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

float Monkey::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

Vec2 Monkey::Clamp(Vec2 p) const { return {std::clamp(p.x, 0.f, kWidth), std::clamp(p.y, 0.f, kHeight)}; }

Vec2 Monkey::Point() {
  int r = Between(0, 99);
  if (r < 4) {
    // The screen's very edges are where rounding and range checks slip.
    float x = std::array<float, 3>{0.f, kWidth / 2, kWidth}[static_cast<std::size_t>(Between(0, 2))];
    float y = std::array<float, 3>{0.f, kHeight / 2, kHeight}[static_cast<std::size_t>(Between(0, 2))];
    return {x, y};
  }
  if (r < 65) return {Uniform(0, kWidth), Uniform(0, kHeight / 2)};
  return {Uniform(0, kWidth), Uniform(0, kHeight)};
}

void Monkey::Begin(Input& input) {
  ++gestures_;
  int r = Between(0, 99);
  if (r < 12) {
    kind_ = Kind::Idle;
    left_ = Between(1, 90);
    if (Between(0, 3) == 0) input.Release();  // nothing is down: must be harmless
    if (Between(0, 9) == 0) input.Key(kKeys[static_cast<std::size_t>(Between(0, kKeys.size() - 1))]);
    return;
  }
  // The question before quitting (Escape on a menu) is answered with Stay
  // at once: a run that ends before its frames would be a finding.
  if (auto stay = locator_ ? locator_("stayButton") : std::nullopt) {
    kind_ = Kind::Tap;
    left_ = 1;
    at_ = *stay;
    ++buttonTaps_;
    input.Press(at_);
    down_ = true;
    return;
  }
  if (r < 40) {
    kind_ = Kind::Tap;
    left_ = 1;
    at_ = Point();
    const auto pick = static_cast<std::size_t>(Between(0, kButtons.size() - 1));
    const char* name = kButtons[pick];
    if (locator_ && locator_("resumeButton")) name = kPauseButtons[pick];
    if (auto centre = locator_ ? locator_(name) : std::nullopt) {
      at_ = Clamp(*centre + Vec2(Uniform(-40, 40), Uniform(-25, 25)));
      ++buttonTaps_;
    }
  } else if (r < 58) {
    kind_ = Kind::Tap;
    left_ = 1;
    at_ = Point();
  } else if (r < 80) {
    kind_ = Kind::Drag;
    left_ = Between(3, 90);
    at_ = Point();
    step_ = (Point() - at_) / static_cast<float>(left_);
  } else {
    kind_ = Kind::Hold;
    left_ = Between(20, 400);
    at_ = Point();
  }
  input.Press(at_);
  down_ = true;
}

void Monkey::Feed(Input& input) {
  if (left_ <= 0) {
    Begin(input);
    return;
  }
  --left_;
  switch (kind_) {
    case Kind::Idle:
    case Kind::Tap:
      break;
    case Kind::Drag:
      at_ = Clamp(at_ + step_);
      input.Move(at_);
      break;
    case Kind::Hold:
      if (Between(0, 7) == 0) {
        at_ = Clamp(at_ + Vec2(Uniform(-15, 15), Uniform(-15, 15)));
        input.Move(at_);
      }
      // A second finger's press while the first is held.
      if (Between(0, 199) == 0) input.Press(Point());
      break;
  }
  if (left_ == 0 && down_) {
    input.Release();
    down_ = false;
  }
}

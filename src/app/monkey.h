#pragma once
/// The monkey (`--monkey SEED`): a seeded stream of random pointer gestures
/// for robustness runs. It does not look at the game except to find where the
/// named buttons are, so it reaches the panels and the play scene often
/// enough to stir both. Every gesture is one a thumb could make on the
/// 1080 x 1920 reference screen (bottom-left origin): taps, drags, long holds
/// with small wobbles, taps on the buttons, now and then a second press
/// while held, a release with nothing down, or a key.
///
/// It is an input source: install `Feed` with `Input::AddSource`. The same
/// seed gives the same gestures frame by frame, whatever the game does.
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "core/math.h"

class Input;

class Monkey {
 public:
  /// Finds the screen centre of a shown UI node by name.
  using UiLocator = std::function<std::optional<Vec2>(const std::string&)>;

  static constexpr float kWidth = 1080.f;
  static constexpr float kHeight = 1920.f;

  explicit Monkey(unsigned long long seed, UiLocator locator = {});

  /// The input source: one call per frame.
  void Feed(Input& input);

  /// Gestures begun so far, and of those the taps aimed at a shown button.
  long Gestures() const { return gestures_; }
  long ButtonTaps() const { return buttonTaps_; }

 private:
  enum class Kind { Idle, Tap, Drag, Hold };

  void Begin(Input& input);
  /// A point on the screen, most often in the lower half where the thumb
  /// walks and the buttons sit; now and then exactly on an edge or corner.
  Vec2 Point();
  Vec2 Clamp(Vec2 p) const;
  int Between(int lo, int hi);
  float Uniform(float lo, float hi);

  std::mt19937_64 random_;
  UiLocator locator_;
  Kind kind_ = Kind::Idle;
  int left_ = 0;  ///< frames the current gesture still runs
  bool down_ = false;
  Vec2 at_{0};
  Vec2 step_{0};
  long gestures_ = 0;
  long buttonTaps_ = 0;
};

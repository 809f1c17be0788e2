#pragma once
/// The autoplay bot (`--autoplay`): plays the game with the pointer alone,
/// as a person would. It looks at the game (the status, the level, where the
/// player, the enemies and the pickups are, what the camera shows) and acts
/// only through pointer presses, moves and releases: it taps the play or
/// tutorial button, walks with the stick in the lower screen, stops to let
/// time slow, taps enemies' heads, walks to the tutorials' pickups, and taps
/// `nextLevelButton` after a win and `restartButton` after a loss.
///
/// It is an input source: install `Feed` with `Input::AddSource`. It reads
/// the state the previous frame left and queues this frame's events. It is
/// deterministic for a seed and never reads a clock.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/autoplay_finger.h"
#include "app/autoplay_human.h"
#include "app/autoplay_route.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/node.h"

class Engine;
class Input;
class GameManager;
class Camera;
struct AutoplayTarget;

/// How the bot plays: perfectly, or as a person (reaction time, aim spread,
/// a human tap rate, walking that overshoots its stops).
enum class AutoplaySkill { Expert, Human };

struct AutoplaySettings {
  /// Stop once this many levels are finished (won, then left by the next
  /// level button; tutorials count); none: play on.
  std::optional<int> levels;
  /// Seeds the bot's own choices (which way to sidestep when blocked).
  unsigned long long seed = 1;
  /// Frames without any progress after which the bot gives up.
  long stuckFrames = 60 * 150;
  /// Plays of one level after which the bot gives up on it.
  int maxTries = 10;
  AutoplaySkill skill = AutoplaySkill::Expert;
};

class Autoplay {
 public:
  explicit Autoplay(Engine& engine, AutoplaySettings settings = {});
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  /// The input source: one call per frame, at the start of the input poll.
  void Feed(Input& input);

  /// The requested number of levels is finished.
  bool Done() const { return done_; }
  /// The bot made no progress for too long; Problem() says where.
  bool Stuck() const { return stuck_; }
  bool Finished() const { return done_ || stuck_; }
  /// Why the bot stopped short (stuck, or the run ended first).
  std::string Problem() const;

  /// Levels won and left through the next level button (tutorials count).
  int LevelsFinished() const { return finished_; }
  /// Plays of the current level so far (1 on the first try).
  int Try() const { return try_; }

 private:
  enum class Status { None, Menu, Play, Fail, Success };

  void Observe();
  void OnGameScene();
  void Watch();
  void Decide();
  /// Taps the first of these buttons that shows, once it has settled.
  void TapButton(std::initializer_list<const char*> names);

  // In a level (autoplay_level.cpp).
  void PlayLevel();
  void WalkTo(Node& player, const Camera& camera, Vec3 goal);
  bool TryShoot(Node& player, const Camera& camera, const std::vector<AutoplayTarget>& targets);
  std::optional<Vec3> PendingPickup();
  bool Armed(Node& player);
  /// Whether the bot holds fire at this target from where it stands.
  bool HeldFire(const AutoplayTarget& target, Vec3 at) const;

  /// The human profile's pace, when it plays: whether it may act on `chosen`
  /// yet (reaction, overshoot of the stop). True: this frame is spent.
  bool HumanHolds(const SceneNode& chosen);

  Engine& engine_;
  AutoplaySettings settings_;
  AutoplayFinger finger_;
  AutoplayRoute route_;
  std::mt19937_64 random_;

  long frame_ = 0;
  Ref<GameManager> game_;
  Status status_ = Status::None;
  long sceneFrame_ = 0;    ///< frame the current game scene appeared
  long buttonShown_ = -1;  ///< frame the button to tap first showed
  long lastButtonTap_ = -1000;

  int level_ = 0;
  std::string template_;
  bool wonThisScene_ = false;
  int finished_ = 0;
  int try_ = 0;
  bool done_ = false;
  bool stuck_ = false;
  std::string stuckWhy_;

  // Progress watch.
  long lastProgress_ = 0;
  std::string progressKey_;
  /// What the level play reports for the watch: the state of the fight and
  /// the distance still to walk.
  std::string playKey_;
  float goalDistance_ = 0;
  float bestDistance_ = 0;

  // In-level play.
  long stillSince_ = 0;
  long lastShot_ = -1000;
  SceneNode lastShotTarget_;
  float lastShotHealth_ = 0;
  int missStreak_ = 0;
  /// The target being aimed at and how steadily its tap point holds still
  /// on screen (the shot reads the pointer a few frames after the tap).
  SceneNode aimTarget_;
  Vec2 aimPoint_{0};
  int aimSteady_ = 0;
  long aimSince_ = 0;
  Vec3 lastPlayerPos_{0};
  /// Targets that shots from a spot did not reach, and the spot.
  struct Held {
    SceneNode target;
    Vec3 from;
  };
  std::vector<Held> heldFire_;
  SceneNode closeTarget_;
  long closeSince_ = 0;
  long blockedSince_ = -1;
  long sidestepStart_ = -1;
  long sidestepUntil_ = -1;
  Vec2 sidestepFrom_{0};
  float sidestepSide_ = 1;
  Vec2 lastStick_{0};
  bool clearMeshTried_ = false;

  // The human profile (none for the expert).
  std::optional<HumanTouch> human_;
  double realNow_ = 0;       ///< real seconds the bot has watched
  SceneNode reactTarget_;    ///< the target last reacted to
  double lastSeen_ = -100;   ///< when a target to shoot was last in sight
  double reactUntil_ = 0;    ///< no shot before this (the reaction runs)
  double stopUntil_ = -1;    ///< the stop's overshoot ends here (-1: not stopping)
  double nextTapAt_ = 0;     ///< the thumb is ready to tap again
};

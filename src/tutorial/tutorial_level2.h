#pragma once
/// The second tutorial level: slow motion stays off until the player walks
/// into the clock pickup. The clock then jumps to the player and shrinks,
/// slow motion comes on, and two texts explain it, timed in real time so
/// that they keep their pace in slow motion.
#include <optional>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "ui/reaction_text.h"

class TutorialLevel2 : public Script {
 public:
  /// The player collects the clock when closer than this (strictly).
  static constexpr float kPickupDistance = 4.5f;
  /// The clock lands this far above the player's feet.
  static constexpr float kLandingHeight = 1.1f;
  static constexpr float kJumpPower = 1.3f;
  /// Seconds of game time of the jump and of the shrink.
  static constexpr float kJumpDuration = 1.f;
  /// Uniform scale the clock shrinks to on its way.
  static constexpr float kShrunkScale = 0.2f;
  /// Seconds of real time from the landing to the first text, and from the
  /// first text to the second.
  static constexpr float kFirstTextDelay = 0.5f;
  static constexpr float kSecondTextDelay = 5.f;

  /// The clock pickup; carries a TimeUpgrade.
  SceneNode timeUpgrade;
  /// Cloned under the interface's reaction text root for each text.
  Ref<ReactionText> reactionTextTemplate;
  /// The clock has been collected (never cleared).
  bool timeUpgradePicked = false;

  void Reflect(Fields& f) override;
  void OnFrame() override;

 private:
  void Collect(Node* pickup, Vec3 playerPosition);
  void ClockLanded();
  /// A fresh clone of the template under the root, animated.
  void Say(const char* text, std::optional<Rgba> color);
};

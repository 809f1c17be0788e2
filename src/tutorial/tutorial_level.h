#pragma once
/// The first tutorial level: the player starts unarmed, walks up to the gun
/// lying in the level, and the gun jumps into the hand. From then on the aim
/// hand points at the practice target until the level is won.
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class TutorialLevel : public Script {
 public:
  /// The player picks the gun up when closer than this (strictly).
  static constexpr float kPickupDistance = 3.5f;
  /// The gun lands this far above the player's feet.
  static constexpr float kLandingHeight = 1.1f;
  static constexpr float kJumpPower = 1.35f;
  /// Seconds of game time of the jump.
  static constexpr float kJumpDuration = 1.f;

  /// The gun lying in the level.
  SceneNode gunSkin;
  /// The practice target; authored for the level, read by nobody.
  SceneNode target;
  /// The point the aim hand points at.
  SceneNode targetPos;
  /// The gun has been picked up (never cleared).
  bool gunIsOpen = false;
  /// The aim hand shows and follows `targetPos`.
  bool handIsOpen = false;

  void Reflect(Fields& f) override;
  /// Arms or disarms the player by the level's kind, and hides the aim hand
  /// when the level is won.
  void OnStart() override;
  void OnFrame() override;

 private:
  void PickUpGun(Vec3 playerPosition);
  void GunLanded();
  void ShowArmed(bool armed);

  Ref<Player> player_;
  /// The player's own gun, hidden while the player is unarmed.
  SceneNode weapon_;
};

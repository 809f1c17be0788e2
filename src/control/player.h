#pragma once
/// The player's character and its body meshes. Other scripts reach the player
/// through the enemy registry's `player` field.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class SkinnedMeshRenderer;

/// Base of the player's character.
class Character : public Script {
 public:
  ~Character() override = 0;
};
inline Character::~Character() = default;

/// The player's character script. It only names the meshes that others show
/// and hide (the tutorial hides the left arm until the gun is picked up).
class Player : public Character {
 public:
  Ref<SkinnedMeshRenderer> rArm;
  Ref<SkinnedMeshRenderer> lArm;
  Ref<SkinnedMeshRenderer> body;

  void Reflect(Fields& f) override;
};

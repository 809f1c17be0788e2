#pragma once
/// An upright capsule that a script moves by a displacement. It slides along
/// walls and slopes that it cannot walk, climbs ledges up to `stepOffset`,
/// stays `skinWidth` clear of everything solid, and reports whether its last
/// move ended on walkable ground. It is a collider too: queries see it, and
/// dynamic bodies bump into it; triggers never block it.
#include "platform/physics/collider.h"

/// Which sides the last move touched something on.
enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public Collider {
 public:
  /// Declares "center", "radius", "height", "slopeLimit", "stepOffset",
  /// "skinWidth", "minMoveDistance".
  void Reflect(Fields& f) override;
  ShapeDesc Shape() const override;

  /// Moves by `motion` (world units), sliding where it is blocked, and returns
  /// what was touched. The velocity becomes the displacement actually made
  /// over the scaled time of this frame (of this physics step when called from
  /// one); a move that is blocked completely gives exactly zero.
  int Move(Vec3 motion);

  Vec3 velocity() const { return velocity_; }
  /// Whether the last move stood on, or landed on, walkable ground.
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }

  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  float slopeLimit() const { return slopeLimit_; }
  float stepOffset() const { return stepOffset_; }
  float skinWidth() const { return skinWidth_; }
  void SetCenter(Vec3 c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  void SetStepOffset(float h) { stepOffset_ = h; }
  void SetSkinWidth(float w) { skinWidth_ = w; }
  void SetMinMoveDistance(float d) { minMoveDistance_ = d; }

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  float slopeLimit_ = 45;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.02f;
  float minMoveDistance_ = 0;
  Vec3 velocity_{0};
  bool grounded_ = false;
  int flags_ = kCollidedNone;
};

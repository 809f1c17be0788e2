#pragma once
/// The spline aim guide: the player's character never turns with the stick;
/// this turns it toward the nearest visible enemy in range, or else toward a
/// look point ahead on the level's look spline. The look point slides toward
/// the far end of its window where the path runs straight and toward the
/// near end where it bends, so the view anticipates turns. Everything here is
/// smoothed on real time, so the view turns at the same wall-clock pace in
/// slow motion.
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/spline/spline_path.h"

class EnemyViewQuery;

class TargetLooker : public Script {
 public:
  /// Cone of the enemy query, degrees: everything but straight behind.
  static constexpr float kViewAngle = 180.f;

  /// The level's look spline, taken from the current level at start.
  Ref<SplinePath> lookSpline;
  /// How fast the look vector moves toward its goal, units per second.
  float directionLerp = 3;
  /// Rotation interpolation rate, per second.
  float rotationSpeed = 15;
  /// Range of the enemy query.
  float targetMaxDistance = 7;
  /// Share of the character's sideways offset from the path carried over to
  /// the look point, so the view runs beside the path instead of converging.
  float distanceMultipler = 0.75f;
  /// Smoothing rate of the path's straightness, per second.
  float tangentLerp = 3;
  /// Near and far end of the look window, units ahead along the path.
  float minDistance = 3;
  float maxDistance = 7;

  void Reflect(Fields& f) override;
  /// Takes the level's look spline and its samples (once: later changes to
  /// the spline are not seen).
  void OnStart() override;
  void OnFrame() override;

  /// The enemy of the latest query (its script), or nullptr.
  Component* TargetEnemy() const { return targetEnemy.get(); }
  /// The smoothed, flat look vector (not normalised).
  Vec3 LookDirection() const { return lookDirection; }
  /// The smoothed straightness of the path ahead (not clamped).
  float CurrentTangent() const { return currentTangent; }

 private:
  /// The look point on the spline for the character's position.
  Vec3 GetNextPoint();
  EnemyViewQuery* Query();

  Ref<Component> targetEnemy;
  Vec3 lookDirection{0};
  std::vector<SplineSample> samples;
  float currentTangent = 0.5f;
  Ref<Component> query_;
};

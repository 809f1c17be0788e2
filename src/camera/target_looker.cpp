/*
 * Turns the node a little each frame while the game is in play. The goal is the enemy found by the
 * query or, without one, a point on the look spline; it is flattened to a horizontal vector, which
 * is smoothed first, and the node's rotation then follows that smoothed vector. The bend
 * measurement depends on the spline samples stored at start.
 */
#include "camera/target_looker.h"

#include <algorithm>

#include "camera/enemy_view_query.h"
#include "core/vector_extension.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(TargetLooker);

namespace {

/// Linear interpolation of rotations the short way, renormalised.
Quat Nlerp(Quat a, Quat b, float t) {
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  Quat q = a * (1 - t) + b * t;
  return glm::normalize(q);
}

Vec3 Flat(Vec3 v) { return VectorExtension::SetVector(v, std::nullopt, 0.f); }

}  // namespace

void TargetLooker::Reflect(Fields& f) {
  f("lookSpline", lookSpline);
  f("directionLerp", directionLerp);
  f("rotationSpeed", rotationSpeed);
  f("targetMaxDistance", targetMaxDistance);
  f("distanceMultipler", distanceMultipler);
  f("tangentLerp", tangentLerp);
  f("minDistance", minDistance);
  f("maxDistance", maxDistance);
  f("lookDirection", lookDirection);
  f("currentTangent", currentTangent);
}

void TargetLooker::OnStart() {
  // The level's spline replaces any authored one, and must be set before the samples are read from
  // it.
  if (LevelProperties* level = LevelManager::Instance()->currentLevel.get()) lookSpline = level->lookSpline;
  if (SplinePath* s = lookSpline.get()) s->GetSamples(samples);
  // The query interface is not itself a component, so the reference is kept as one and cast back
  // in Query.
  query_ = Ref<Component>(dynamic_cast<Component*>(Engine::Current().FindFirst<EnemyViewQuery>()));
}

EnemyViewQuery* TargetLooker::Query() { return RefCast<EnemyViewQuery>(query_); }

void TargetLooker::OnFrame() {
  if (GameManager::Instance()->gameStatus != GameManager::GameStatus::PLAY) return;
  Node* self = node();
  EnemyViewQuery* q = Query();
  targetEnemy = Ref<Component>(q ? q->GetClosestAngleView(nodeRef(), kViewAngle, targetMaxDistance) : nullptr);

  Component* enemy = targetEnemy.get();
  Vec3 goal = enemy ? enemy->node()->Position() : GetNextPoint();
  Vec3 desired = Flat(goal) - Flat(self->Position());

  // A straight-line step of the vector, not of its angle: a far goal turns
  // the view more slowly than a near one.
  float realDt = GameTime().unscaledDeltaTime;
  // At a rate of 3 and a frame of 0.02 s the vector moves at most 0.06 units.
  lookDirection = math::MoveTowards(lookDirection, desired, directionLerp * realDt);
  Quat goalRotation = math::LookRotation(lookDirection, math::Up());
  self->SetRotation(Nlerp(self->Rotation(), goalRotation, math::Clamp01(rotationSpeed * realDt)));
}

// Runs just on frames without an enemy, so the smoothed straightness stands still while one is
// targeted.
Vec3 TargetLooker::GetNextPoint() {
  SplinePath* spline = lookSpline.get();
  Vec3 own = node()->Position();
  if (!spline) return own;
  float length = spline->CalculateLength(0, 1);
  // A path of no length has no "ahead": look at its start.
  if (!(length > 0)) return spline->EvaluatePosition(0);

  SplineProjection nearest = spline->Project(own);
  double p = nearest.percent;
  // Distances become shares of the path: at 0.5 on a path of length 100, 3 and 7 units ahead give
  // 0.53 and 0.57. Near the end both clamp to 1.
  double minPercent = std::clamp(p + minDistance / length, 0.0, 1.0);
  double maxPercent = std::clamp(p + maxDistance / length, 0.0, 1.0);

  // How much the path bends inside the window.
  const SplineSample* prev = nullptr;
  float bend = 0;
  int n = 0;
  for (const SplineSample& s : samples) {
    if (!(s.percent > minPercent && s.percent < maxPercent)) continue;
    // Neighbouring directions that agree add nothing. With fewer than two samples in the window
    // the bend stays 0, which counts as straight.
    if (prev) bend += std::abs(1.f - glm::dot(prev->direction, s.direction));
    prev = &s;
    ++n;
  }
  // A bend of 0.011 over 10 samples gives 1 - 1.1 / 11 = 0.9. Sharp bends go below 0, hence the
  // clamp before use.
  float straightness = 1.f - 100.f * bend / static_cast<float>(n + 1);
  currentTangent += (straightness - currentTangent) * math::Clamp01(tangentLerp * GameTime().unscaledDeltaTime);

  double t = math::Clamp01(currentTangent);
  double percent = minPercent + (maxPercent - minPercent) * t;
  return spline->EvaluatePosition(percent) + (own - nearest.position) * distanceMultipler;
}

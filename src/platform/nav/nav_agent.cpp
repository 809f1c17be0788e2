/*
 * Ties the component to the shared Navigation object, which does the path and crowd work. Enabling
 * registers the agent and disabling removes it; in between, SetDestination and Warp pass orders
 * on, and they refuse while the agent is inactive. The queries go through Find, which may give
 * null, and then answer zero or None.
 */
#include "platform/nav/nav_agent.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/nav/navigation.h"

STILLSHOT_COMPONENT(NavAgent);

void NavAgent::Reflect(Fields& f) {
  f("speed", speed);
  f("acceleration", acceleration);
  f("angularSpeed", angularSpeed);
  f("stoppingDistance", stoppingDistance);
  f("radius", radius);
  f("height", height);
  f("separation", separation);
}

void NavAgent::OnEnable() { Navigation::Get().AddAgent(this); }

void NavAgent::OnDisable() {
  if (Navigation* nav = Navigation::Find()) nav->RemoveAgent(this);
}

bool NavAgent::SetDestination(Vec3 target) {
  if (!IsActiveAndEnabled()) return false;
  return Navigation::Get().SetDestination(this, target);
}

Vec3 NavAgent::Destination() const {
  if (hasDestination_) return destination_;
  return node() ? node()->Position() : Vec3(0);
}

Vec3 NavAgent::Velocity() const {
  Navigation* nav = Navigation::Find();
  return nav ? nav->Velocity(this) : Vec3(0);
}

float NavAgent::RemainingDistance() const {
  Navigation* nav = Navigation::Find();
  return nav ? nav->RemainingDistance(this) : 0.f;
}

NavPathStatus NavAgent::PathStatus() const {
  Navigation* nav = Navigation::Find();
  return nav ? nav->Status(this) : NavPathStatus::None;
}

void NavAgent::Stop() {
  // Set before looking for Navigation, so IsStopped reports true even when there is none to tell.
  stopped_ = true;
  if (Navigation* nav = Navigation::Find()) nav->Stop(this);
}

bool NavAgent::Warp(Vec3 position) {
  if (!IsActiveAndEnabled()) return false;
  return Navigation::Get().Warp(this, position);
}

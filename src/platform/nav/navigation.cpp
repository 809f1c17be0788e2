#include "platform/nav/navigation.h"

#include <algorithm>

#include "core/service_reset.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node_origin.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/layers.h"

namespace {

// The crowd starts with room for this many agents and doubles when full.
// Play stays well below it; a crowd's size feeds its neighbour grid, so it
// only grows when it must.
constexpr int kInitialAgents = 128;
// Destinations snap to the mesh from this far (a box of these half extents).
const Vec3 kDestinationReach{5.f, 5.f, 5.f};
// A destination that drifted less than this since its path was searched
// moves the end of that path along the mesh instead of searching again:
// enemies set theirs every frame, and searches that restart before they end
// starve the path queue. Beyond it a fresh search keeps the path short.
constexpr float kReplanDistance = 5.f;
// An unreachable destination is searched again once it moved this far.
constexpr float kRetryUnreachable = 1.f;
// Targets this near an agent are found by the crowd's quick search alone.
constexpr float kQuickReach = 3.f;
// How close the moved path end must come to the new destination.
constexpr float kNudgeTolerance = 0.05f;
// A node that moved farther than this since the crowd placed it was moved
// by someone else: the agent follows it there.
constexpr float kTeleportDistance = 1e-3f;
// Agents steer around each other only with others about and while this far
// from the end of their path (see AgentParams::avoidOthers).
constexpr float kAvoidUntil = 1.f;
// Slower than this the node keeps its facing.
constexpr float kTurnMinSpeed = 0.05f;

std::filesystem::path& KeptMeshFolder() {
  static std::filesystem::path folder;
  return folder;
}
[[maybe_unused]] const bool keptMeshFolderResets = service_reset::Register([] { KeptMeshFolder().clear(); });

}  // namespace

Navigation::Navigation() : crowd_(kInitialAgents), params_(kInitialAgents) {}

Navigation::~Navigation() {
  // Agents outlive the service only while the engine tears down.
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) a->slot_ = -1;
}


LayerMask Navigation::GroundLayer() { return Layers::Mask({"Ground"}); }

void Navigation::KeepMeshesIn(std::filesystem::path folder) { KeptMeshFolder() = std::move(folder); }
const std::filesystem::path& Navigation::KeptMeshes() { return KeptMeshFolder(); }

// ---------------- the mesh ----------------

bool Navigation::Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
  bool ok = mesh_.Build(vertices, indices, settings, KeptMeshFolder());
  Rebind();
  return ok;
}

void Navigation::Clear() {
  mesh_.Clear();
  Rebind();
}

bool Navigation::HasMesh() {
  BuildSurfacesIfDue();
  return !mesh_.Empty();
}

const NavMesh& Navigation::Mesh() {
  BuildSurfacesIfDue();
  return mesh_;
}

NavHit Navigation::FindNearestPoint(Vec3 point, float radius) {
  BuildSurfacesIfDue();
  return mesh_.FindNearest(point, radius);
}

void Navigation::AddObstacle(NavObstacle* obstacle) { obstacles_.emplace_back(obstacle); }

void Navigation::RemoveObstacle(NavObstacle* obstacle) {
  std::erase_if(obstacles_, [&](const Ref<NavObstacle>& r) { return !r || r.get() == obstacle; });
}

void Navigation::AddSurface(NavSurface* surface) {
  surfaces_.emplace_back(surface);
  surfacesDirty_ = true;
}

void Navigation::RemoveSurface(NavSurface* surface) {
  std::erase_if(surfaces_, [&](const Ref<NavSurface>& r) { return !r || r.get() == surface; });
  surfacesDirty_ = true;
}

void Navigation::BuildSurfacesIfDue() {
  if (!surfacesDirty_) return;
  surfacesDirty_ = false;
  std::erase_if(surfaces_, [](const Ref<NavSurface>& r) { return !r; });
  if (surfaces_.empty()) {
    Clear();
    return;
  }
  LayerMask mask;
  for (auto& r : surfaces_) mask.value |= r->layers.value;
  BuildFromScene(mask);
}

void Navigation::Rebind() {
  // Every slot belongs to the old crowd; agents are placed afresh.
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) a->slot_ = -1;
  if (mesh_.Empty())
    crowd_.Unbind();
  else
    crowd_.Bind(mesh_);
  for (auto& r : std::vector<Ref<NavAgent>>(agents_))
    if (NavAgent* a = r.get(); a && a->slot_ < 0) Place(a, a->node()->Position());
}

// ---------------- agents ----------------

nav_detail::AgentParams Navigation::ParamsOf(const NavAgent& a) {
  nav_detail::AgentParams p;
  p.radius = std::max(a.radius, 0.01f);
  p.height = std::max(a.height, 0.01f);
  p.speed = std::max(a.speed, 0.f);
  p.acceleration = std::max(a.acceleration, 0.f);
  p.avoidOthers = a.avoidOthers_;
  p.separate = a.separation;
  return p;
}

void Navigation::AddAgent(NavAgent* agent) {
  agents_.emplace_back(agent);
  agent->slot_ = -1;
  agent->warnedOffMesh_ = false;
  // A surface enabled in the same activation is built once its colliders
  // are in; until then the agent waits (see Frame).
  if (!surfacesDirty_) Place(agent, agent->node()->Position());
}

void Navigation::RemoveAgent(NavAgent* agent) {
  Unplace(agent);
  std::erase_if(agents_, [&](const Ref<NavAgent>& r) { return !r || r.get() == agent; });
}

bool Navigation::Place(NavAgent* agent, Vec3 near) {
  if (!crowd_.Bound()) return false;
  NavHit hit = mesh_.FindNearest(near, kPlaceRadius);
  if (!hit.found) {
    if (!agent->warnedOffMesh_)
      Log::Warning("Navigation agent on " + node_origin::Describe(agent->node()) + " is not near the navigation mesh");
    agent->warnedOffMesh_ = true;
    return false;
  }
  nav_detail::AgentParams p = ParamsOf(*agent);
  int slot = crowd_.Add(hit.position, p);
  if (slot < 0 && crowd_.Full()) {
    // A bigger crowd takes every agent afresh, this one among them.
    crowd_.SetCapacity(2 * crowd_.Capacity());
    params_.resize(static_cast<std::size_t>(crowd_.Capacity()));
    Rebind();
    return agent->slot_ >= 0;
  }
  if (slot < 0) {
    if (!agent->warnedOffMesh_) Log::Warning("Navigation crowd is full; " + node_origin::Describe(agent->node()) + " waits");
    agent->warnedOffMesh_ = true;
    return false;
  }
  agent->slot_ = slot;
  agent->warnedOffMesh_ = false;
  params_[static_cast<std::size_t>(slot)] = p;
  agent->written_ = agent->node()->Position();
  agent->arrived_ = false;
  agent->nudgeDue_ = false;
  if (agent->hasDestination_) {
    // A destination given off the mesh (or on the previous mesh) snaps now.
    NavHit dest = mesh_.FindNearestInBox(agent->destination_, kDestinationReach);
    if (dest.found) agent->destination_ = dest.position;
    if (!agent->stopped_) {
      crowd_.Request(slot, agent->destination_);
      agent->requested_ = agent->destination_;
    }
  }
  return true;
}

void Navigation::Unplace(NavAgent* agent) {
  if (agent->slot_ >= 0) crowd_.Remove(agent->slot_);
  agent->slot_ = -1;
}

bool Navigation::SetDestination(NavAgent* agent, Vec3 target) {
  BuildSurfacesIfDue();
  if (agent->slot_ < 0) Place(agent, agent->node()->Position());
  NavHit dest = mesh_.FindNearestInBox(target, kDestinationReach);
  if (!dest.found) {
    // Keep the wish for a mesh that is still to come.
    if (mesh_.Empty()) {
      agent->destination_ = target;
      agent->hasDestination_ = true;
      agent->stopped_ = false;
    }
    return false;
  }
  agent->destination_ = dest.position;
  agent->hasDestination_ = true;
  agent->stopped_ = false;
  if (agent->slot_ < 0) return false;
  return Apply(agent);
}

bool Navigation::Apply(NavAgent* agent) {
  const int slot = agent->slot_;
  const Vec3 pos = crowd_.Position(slot);
  if (agent->stoppingDistance > 0) {
    if (math::Distance(pos, agent->destination_) <= agent->stoppingDistance) {
      if (!agent->arrived_) crowd_.ResetTarget(slot);
      agent->arrived_ = true;
      return true;
    }
    agent->arrived_ = false;
  }
  const bool nearLastSearch = math::Distance(agent->destination_, agent->requested_) < kReplanDistance;
  switch (crowd_.Path(slot)) {
    case nav_detail::PathState::Pending:
      // Restarting a search throws away its place in the path queue: with
      // every enemy retargeting each frame no search would ever finish. Only
      // a target close by, which the crowd resolves at once without the
      // queue, is worth a new search (an agent told to stand where it is).
      if (nearLastSearch || math::Distance(agent->destination_, pos) > kQuickReach) {
        agent->nudgeDue_ = true;  // applied once the path is there
        return true;
      }
      break;
    case nav_detail::PathState::Complete:
      if (nearLastSearch && crowd_.Nudge(slot, agent->destination_, kNudgeTolerance)) return true;
      break;  // drifted far, or a wall in the way: search
    case nav_detail::PathState::Partial:
      // The target may have stepped back within reach.
      if (crowd_.Nudge(slot, agent->destination_, kNudgeTolerance)) return true;
      // Still out of reach; searching again every frame would find the same.
      if (math::Distance(agent->destination_, agent->requested_) < kRetryUnreachable) return true;
      break;
    case nav_detail::PathState::Failed:
    case nav_detail::PathState::None:
      break;
  }
  agent->nudgeDue_ = false;
  agent->requested_ = agent->destination_;
  return crowd_.Request(slot, agent->destination_);
}

void Navigation::Stop(NavAgent* agent) {
  agent->stopped_ = true;
  agent->nudgeDue_ = false;
  if (agent->slot_ >= 0) crowd_.ResetTarget(agent->slot_);
}

bool Navigation::Warp(NavAgent* agent, Vec3 position) {
  BuildSurfacesIfDue();
  NavHit hit = mesh_.FindNearest(position, kPlaceRadius);
  if (!hit.found || !crowd_.Bound()) return false;
  // The crowd has no teleport: the agent leaves and joins again.
  Unplace(agent);
  agent->node()->SetPosition(hit.position);
  if (!Place(agent, hit.position)) return false;
  agent->written_ = agent->node()->Position();
  return true;
}

Vec3 Navigation::Velocity(const NavAgent* agent) const {
  return agent->slot_ >= 0 ? crowd_.Velocity(agent->slot_) : Vec3(0);
}

float Navigation::RemainingDistance(const NavAgent* agent) const {
  if (agent->slot_ < 0 || agent->arrived_) return 0;
  return crowd_.RemainingDistance(agent->slot_);
}

NavPathStatus Navigation::Status(const NavAgent* agent) const {
  if (!agent->hasDestination_) return NavPathStatus::None;
  if (agent->slot_ < 0) return NavPathStatus::Pending;
  if (agent->arrived_) return NavPathStatus::Complete;
  switch (crowd_.Path(agent->slot_)) {
    case nav_detail::PathState::Pending:
      return NavPathStatus::Pending;
    case nav_detail::PathState::Complete:
      return NavPathStatus::Complete;
    case nav_detail::PathState::Partial:
      return NavPathStatus::Partial;
    case nav_detail::PathState::Failed:
      return NavPathStatus::Invalid;
    case nav_detail::PathState::None:
      break;
  }
  return NavPathStatus::None;
}

int Navigation::AgentsOnMesh() const {
  int n = 0;
  for (auto& r : agents_)
    if (NavAgent* a = r.get(); a && a->slot_ >= 0) ++n;
  return n;
}

void Navigation::SyncParams(NavAgent* agent) {
  nav_detail::AgentParams p = ParamsOf(*agent);
  auto& sent = params_[static_cast<std::size_t>(agent->slot_)];
  if (p == sent) return;
  crowd_.SetParams(agent->slot_, p);
  sent = p;
}

// ---------------- the frame ----------------

void Navigation::Frame(float scaledDt, float realDt) {
  BuildSurfacesIfDue();
  std::erase_if(agents_, [](const Ref<NavAgent>& r) { return !r; });
  // A copy (Place may warn; nothing here adds agents) that keeps its storage.
  movingAgents_.assign(agents_.begin(), agents_.end());
  const auto& agents = movingAgents_;

  for (auto& r : agents) {
    NavAgent* a = r.get();
    if (!a) continue;
    if (a->slot_ < 0) {
      Place(a, a->node()->Position());
      continue;
    }
    if (math::Distance(a->node()->Position(), a->written_) > kTeleportDistance) {
      if (!Warp(a, a->node()->Position())) Unplace(a);
      continue;
    }
    SyncParams(a);
  }

  // A zero step would turn agents without moving them; a long one scatters them.
  const float dt = std::min(scaledDt, kMaxStep);
  if (dt > 0) crowd_.Update(dt);

  for (auto& r : agents) {
    NavAgent* a = r.get();
    if (!a || a->slot_ < 0) continue;
    if (!crowd_.OnMesh(a->slot_)) {
      Unplace(a);
      continue;
    }
    if (a->nudgeDue_ && crowd_.Path(a->slot_) != nav_detail::PathState::Pending) {
      a->nudgeDue_ = false;
      Apply(a);
    }
    if (a->stoppingDistance > 0 && !a->arrived_ && a->hasDestination_ && !a->stopped_ &&
        crowd_.Path(a->slot_) == nav_detail::PathState::Complete &&
        crowd_.RemainingDistance(a->slot_) <= a->stoppingDistance) {
      crowd_.ResetTarget(a->slot_);
      a->arrived_ = true;
    }
    a->avoidOthers_ = crowd_.Neighbours(a->slot_) > 0 && crowd_.RemainingDistance(a->slot_) > kAvoidUntil;
    if (!obstacles_.empty()) KeepClearOfObstacles(a);
    Move(a, dt);
  }
  movingAgents_.clear();
}

void Navigation::KeepClearOfObstacles(NavAgent* agent) {
  const float radius = std::max(agent->radius, 0.01f), height = std::max(agent->height, 0.01f);
  for (const Ref<NavObstacle>& r : obstacles_) {
    const NavObstacle* o = r.get();
    if (!o || !o->IsActiveAndEnabled()) continue;
    const NavObstacle::Shape body = o->Current();
    const Vec3 pos = crowd_.Position(agent->slot_);
    if (pos.y >= body.foot.y + body.height || body.foot.y >= pos.y + height) continue;
    Vec3 gap(pos.x - body.foot.x, 0, pos.z - body.foot.z);
    const float keep = radius + body.radius;
    const float d = math::Length(gap);
    if (d >= keep) continue;
    Vec3 away = gap / d;
    if (!(d > 1e-4f)) {
      // Right on the axis: step back against the way the agent was going.
      const Vec3 v = crowd_.Velocity(agent->slot_);
      away = math::SafeNormalize(Vec3(-v.x, 0, -v.z));
      if (away == Vec3(0)) away = Vec3(1, 0, 0);
    }
    crowd_.SetBack(agent->slot_, Vec3(body.foot.x, pos.y, body.foot.z) + away * keep, away);
  }
}

void Navigation::Move(NavAgent* agent, float dt) {
  Node* n = agent->node();
  n->SetPosition(crowd_.Position(agent->slot_));
  agent->written_ = n->Position();
  if (dt <= 0) return;
  Vec3 v = crowd_.Velocity(agent->slot_);
  Vec3 flat(v.x, 0, v.z);
  if (math::Length(flat) < kTurnMinSpeed) return;
  n->SetRotation(math::RotateTowards(n->Rotation(), math::LookRotation(flat), agent->angularSpeed * dt));
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<Navigation>;

/*
 * Wraps a Detour crowd that walks agents over one NavMesh. Bind creates the crowd, Add hands out a
 * slot, and the other agent calls name their agent by that slot. Request queues a path search that
 * later Update calls carry out, Nudge shifts the end of a path already found, and SetBack corrects
 * a position; the rest read state back. Slots die with the crowd, so agents must be added again
 * after Unbind or another Bind. With no crowd or a negative slot, calls do nothing or give an
 * empty answer.
 */
#include "platform/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/nav/nav_mesh.h"

namespace nav_detail {
namespace {

// The crowd sizes its neighbour grid and placement box from the largest
// agent radius it will see.
constexpr float kMaxAgentRadius = 1.0f;
// The avoidance quality all agents use (the crowd keeps four presets).
constexpr unsigned char kAvoidance = 2;

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

// The ranges grow with the agent: a radius of 0.35 looks for neighbours within 4.2 units and for
// path shortcuts within 10.5.
dtCrowdAgentParams ToDetour(const AgentParams& p) {
  dtCrowdAgentParams ap{};
  ap.radius = p.radius;
  ap.height = p.height;
  ap.maxAcceleration = p.acceleration;
  ap.maxSpeed = p.speed;
  ap.collisionQueryRange = p.radius * 12;
  ap.pathOptimizationRange = p.radius * 30;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (p.separate) ap.updateFlags |= DT_CROWD_SEPARATION;
  if (p.avoidOthers) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  ap.obstacleAvoidanceType = kAvoidance;
  ap.separationWeight = 2;
  return ap;
}

}  // namespace

void Crowd::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

Crowd::Crowd(int maxAgents) : maxAgents_(maxAgents) {}
Crowd::~Crowd() = default;

// The old crowd goes first, so a failed Bind leaves nothing bound. The mesh is kept by pointer and
// not owned: it must stay alive until Unbind.
bool Crowd::Bind(const NavMesh& mesh) {
  Unbind();
  if (mesh.Empty()) return false;
  std::unique_ptr<dtCrowd, CrowdDeleter> c(dtAllocCrowd());
  if (!c || !c->init(maxAgents_, kMaxAgentRadius, mesh.Detour())) return false;
  // Avoidance presets from coarse to fine; agents use kAvoidance.
  const struct { unsigned char divs, rings, depth; } presets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p;
    // Starts from preset 0 so that the fields not set below keep Detour's values.
    std::memcpy(&p, c->getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    p.adaptiveDivs = presets[i].divs;
    p.adaptiveRings = presets[i].rings;
    p.adaptiveDepth = presets[i].depth;
    c->setObstacleAvoidanceParams(i, &p);
  }
  // Agents use filter 0, since ToDetour leaves their filter type at zero. Accepting every flag
  // still shuts out polygons whose flags are 0, because no bit matches.
  c->getEditableFilter(0)->setIncludeFlags(0xffff);
  c->getEditableFilter(0)->setExcludeFlags(0);
  crowd_ = std::move(c);
  mesh_ = &mesh;
  return true;
}

void Crowd::Unbind() {
  crowd_.reset();
  mesh_ = nullptr;
}

// The agent count here is the size of the pool, not the number in use, so a free place shows as an
// inactive entry. With no crowd the answer is false, although Add would fail.
bool Crowd::Full() const {
  if (!crowd_) return false;
  for (int i = 0; i < crowd_->getAgentCount(); ++i)
    if (!crowd_->getAgent(i)->active) return false;
  return true;
}

int Crowd::Add(Vec3 position, const AgentParams& p) {
  if (!crowd_) return -1;
  dtCrowdAgentParams ap = ToDetour(p);
  // Detour gives -1 when the pool is full, the same answer as with no crowd. A position too far
  // from the mesh still gets a slot, and OnMesh is then false for it.
  return crowd_->addAgent(&position.x, &ap);
}

void Crowd::Remove(int slot) {
  if (crowd_ && slot >= 0) crowd_->removeAgent(slot);
}

void Crowd::SetParams(int slot, const AgentParams& p) {
  if (!crowd_ || slot < 0) return;
  dtCrowdAgentParams ap = ToDetour(p);
  crowd_->updateAgentParameters(slot, &ap);
}

bool Crowd::Request(int slot, Vec3 target) {
  if (!crowd_ || slot < 0) return false;
  // The caller has already snapped the target; a small box finds its polygon.
  const float half[3] = {0.5f, 1.0f, 0.5f};
  dtPolyRef ref = 0;
  float nearest[3];
  crowd_->getNavMeshQuery()->findNearestPoly(&target.x, half, crowd_->getFilter(0), &ref, nearest);
  // The search can succeed and still find no polygon in the box, so the reference is tested and
  // not the status. True from here on means only that the request was accepted; the path comes
  // with later updates.
  if (!ref) return false;
  return crowd_->requestMoveTarget(slot, ref, nearest);
}

// Works only on a path already found, whether complete or partial. On false the old path is still
// in place and the caller can fall back on Request.
bool Crowd::Nudge(int slot, Vec3 target, float tolerance) {
  if (!crowd_ || slot < 0) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
  if (!ag || !ag->active || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
  // Moving the end is tried on the corridor itself; a failed try puts the
  // corridor back, so that the agent keeps walking its old path meanwhile.
  dtPathCorridor& corridor = ag->corridor;
  static thread_local std::vector<dtPolyRef> saved;
  // moveTargetPosition edits the corridor's polygon list in place, so undoing it needs a copy; the
  // static buffer keeps its capacity between calls.
  saved.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
  float savedTarget[3];
  dtVcopy(savedTarget, corridor.getTarget());
  const bool moved = corridor.moveTargetPosition(&target.x, mesh_->Query(), &mesh_->Filter());
  const float* end = corridor.getTarget();
  // The end slides along the mesh and may stop short at an edge: with a tolerance of 0.1, ending
  // 0.3 away undoes the move. The flat distance ignores height, so the separate limit of 1 unit
  // catches an end on another floor.
  if (!moved || dtVdist2D(end, &target.x) > tolerance || std::abs(end[1] - target.y) > 1.f) {
    corridor.setCorridor(savedTarget, saved.data(), static_cast<int>(saved.size()));
    return false;
  }
  // Keep the request consistent with the corridor, or the crowd would see a
  // path that misses its target and search again.
  ag->targetRef = corridor.getLastPoly();
  dtVcopy(ag->targetPos, end);
  // The end now lies within tolerance of the target, so a path that was partial counts as
  // complete.
  ag->partial = false;
  return true;
}

void Crowd::SetBack(int slot, Vec3 to, Vec3 away) {
  if (!crowd_ || slot < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
  if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  // The corridor moves first and may stop short of `to` at a mesh edge; npos then copies its
  // result, so that the two agree.
  ag->corridor.movePosition(&to.x, mesh_->Query(), &mesh_->Filter());
  dtVcopy(ag->npos, ag->corridor.getPos());
  for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
    // Removes only the part of the velocity that runs against `away`, which must be a level unit
    // vector. With away (1, 0, 0), a velocity of (-2, 0, 3) has into = -2 and becomes (0, 0, 3),
    // so sliding along is kept.
    const float into = v[0] * away.x + v[2] * away.z;
    if (into < 0) {
      v[0] -= away.x * into;
      v[2] -= away.z * into;
    }
  }
}

void Crowd::ResetTarget(int slot) {
  if (crowd_ && slot >= 0) crowd_->resetMoveTarget(slot);
}

void Crowd::Update(float dt) {
  // With a dt of 0, as in a paused game, nothing advances, pending path searches included.
  if (crowd_ && dt > 0) crowd_->update(dt, nullptr);
}

Vec3 Crowd::Position(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  return ag ? V(ag->npos) : Vec3(0);
}

Vec3 Crowd::Velocity(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  return ag ? V(ag->vel) : Vec3(0);
}

Vec3 Crowd::Target(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  if (!ag) return Vec3(0);
  // On a found path the corridor's end is where the agent will really stop, which for a partial
  // path is not the requested point.
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return V(ag->corridor.getTarget());
  return V(ag->targetPos);
}

PathState Crowd::Path(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  if (!ag) return PathState::None;
  switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_FAILED:
      return PathState::Failed;
    case DT_CROWDAGENT_TARGET_VALID:
      return ag->partial ? PathState::Partial : PathState::Complete;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      return PathState::Pending;
    default:
      return PathState::None;
  }
}

float Crowd::RemainingDistance(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  if (!ag) return 0;
  switch (Path(slot)) {
    case PathState::None:
    case PathState::Failed:
      return 0;
    case PathState::Pending:
      // There is no full path to measure yet, so the straight line stands in for it.
      return dtVdist(ag->npos, ag->targetPos);
    default:
      break;
  }
  // Adds up the legs through the known corners. From (0, 0, 0) by (3, 0, 0) and (3, 0, 4) to a
  // target at (3, 0, 9) beyond the last corner, this gives 3 + 4 + 5 = 12. Turns past the known
  // corners are not seen, so the result can be too short.
  float d = 0;
  const float* prev = ag->npos;
  for (int i = 0; i < ag->ncorners; ++i) {
    d += dtVdist(prev, &ag->cornerVerts[i * 3]);
    prev = &ag->cornerVerts[i * 3];
  }
  // The corners show only the next few turns; the rest is taken straight.
  bool reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!reachesEnd) d += dtVdist(prev, ag->corridor.getTarget());
  return d;
}

int Crowd::Neighbours(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  return ag ? ag->nneis : 0;
}

bool Crowd::OnMesh(int slot) const {
  const dtCrowdAgent* ag = crowd_ && slot >= 0 ? crowd_->getAgent(slot) : nullptr;
  // An agent crossing an off-mesh link counts as on the mesh; only the invalid state, where no
  // polygon was found for it, does not.
  return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace nav_detail

// Components joining and leaving the physics world.
#include <algorithm>

#include "platform/engine/node.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_impl.h"

namespace physics_detail {

// Gives colliders, bodies and joints their records in the world and takes them back. The world's
// lists own the records, while each component's rec_ is a plain pointer that doubles as the
// "already joined" flag. Adding or changing only marks things dirty, and the next Sync builds the
// Bullet objects. Removing acts at once, since every raw pointer to a record must go before the
// record does. Watches, one per node, queue moved nodes for that same Sync.
bool ColliderRec::Solid() const { return !collider->isTrigger(); }

void WorldImpl::Add(Collider* c) {
  if (c->rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = c;
  rec->node = c->node();
  rec->controller = dynamic_cast<CharacterController*>(c);
  c->rec_ = rec.get();
  Watch(rec.get());
  colliders.push_back(std::move(rec));
  MarkStructureDirty();
}

void WorldImpl::Remove(Collider* c) {
  ColliderRec* rec = c->rec_;
  if (!rec) return;
  for (auto& b : bodies) {
    auto drop = [rec](std::vector<ColliderRec*>& v) { std::erase(v, rec); };
    // Marked here because rec leaves both lists: SyncStructure compares them later and could find
    // them equal, keeping a compound that still holds the removed shape.
    if (std::find(b->parts.begin(), b->parts.end(), rec) != b->parts.end()) b->dirty = true;
    drop(b->parts);
    drop(b->nextParts);
  }
  // Read before UnfileProxy, which resets the blocker.
  bool wasSolid = rec->blocker != nullptr;
  if (rec->rig) std::erase(rec->rig->members, rec);
  UnfileProxy(*rec);
  Unwatch(rec);
  c->rec_ = nullptr;
  std::erase_if(colliders, [rec](const std::unique_ptr<ColliderRec>& r) { return r.get() == rec; });
  MarkStructureDirty();
  // Bodies asleep on a floor that just went away would hang in the air.
  if (wasSolid) WakeAll();
}

void WorldImpl::Changed(Collider* c) {
  if (!c->rec_) return;
  // The rebuild raises the record's generation, which in turn gets the body carrying this collider
  // rebuilt.
  c->rec_->shapeDirty = true;
  MarkStructureDirty();
}

void WorldImpl::Add(RigidBody* b) {
  if (b->rec_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->body = b;
  rec->node = b->node();
  b->rec_ = rec.get();
  Watch(rec.get());
  bodies.push_back(std::move(rec));
  MarkStructureDirty();
}

void WorldImpl::Remove(RigidBody* b) {
  BodyRec* rec = b->rec_;
  if (!rec) return;
  for (auto& j : joints)
    if (j->own == rec || j->connected == rec) {
      // The constraint refers to the btRigidBody, so it goes first; the dirty joint is tried again
      // at the next structure pass.
      RemoveConstraint(*j);
      if (j->own == rec) j->own = nullptr;
      if (j->connected == rec) j->connected = nullptr;
      j->dirty = true;
    }
  for (auto& c : colliders)
    if (c->owner == rec) c->owner = nullptr;
  if (rec->rb) {
    // A follower sleeps through the steps, so its velocity is worked out from its last placements.
    // Saved in the component, it starts the new btRigidBody if the body joins again.
    if (rec->inWorld) SettleFollower(*rec);
    b->velocity_ = ToVec(rec->rb->getLinearVelocity());
    b->angularVelocity_ = ToVec(rec->rb->getAngularVelocity());
    if (rec->inWorld) world->removeRigidBody(rec->rb.get());
  }
  Unwatch(rec);
  if (rec->followPending) std::erase(followers, rec);
  if (rec->rig) std::erase(rec->rig->followers, rec);
  b->rec_ = nullptr;
  std::erase_if(bodies, [rec](const std::unique_ptr<BodyRec>& r) { return r.get() == rec; });
  MarkStructureDirty();
}

void WorldImpl::Changed(RigidBody* b) {
  if (!b->rec_) return;
  b->rec_->dirty = true;
  MarkStructureDirty();
}

void WorldImpl::Add(CharacterJoint* j) {
  if (j->rec_) return;
  auto rec = std::make_unique<JointRec>();
  rec->joint = j;
  j->rec_ = rec.get();
  joints.push_back(std::move(rec));
  MarkStructureDirty();
}

void WorldImpl::Remove(CharacterJoint* j) {
  JointRec* rec = j->rec_;
  if (!rec) return;
  RemoveConstraint(*rec);
  j->rec_ = nullptr;
  std::erase_if(joints, [rec](const std::unique_ptr<JointRec>& r) { return r.get() == rec; });
  // A sleeping limb this joint held up would otherwise stay where it hangs.
  WakeAll();
}

void WorldImpl::Changed(CharacterJoint* j) {
  if (!j->rec_) return;
  j->rec_->dirty = true;
  MarkStructureDirty();
}

void WorldImpl::WakeAll() {
  for (auto& b : bodies)
    if (b->rb && b->inWorld && b->dynamic) b->rb->activate(true);
}

bool NodeWatch::NodeMoved(Node& n) {
  if (!queued) {
    queued = true;
    world->moved.push_back(this);
  }
  // Only where that saves a walk through most of the rig: a hand turning
  // alone is cheaper told node by node than its whole rig taken in.
  if (!rig || !world->coversValid || rigBelow != n.WatchedBelow() || rigBelow * 2 <= rig->watches) return false;
  if (!took) {
    took = true;
    // SyncTransforms compares this with rigsBuilt and falls back to queueing node by node if the
    // rigs were covered anew meanwhile.
    tookAt = world->rigsBuilt;
  }
  return true;
}

void NodeWatch::WatchedBelowChanged() { world->coversValid = false; }

void WorldImpl::QueueBelow(Node& n, std::vector<NodeWatch*>& into) {
  for (const auto& c : n.Children()) {
    if (!c->WatchedBelow()) continue;
    if (auto* w = dynamic_cast<NodeWatch*>(c->GetTransformWatcher()); w && w->world == this && !w->queued) {
      w->queued = true;
      into.push_back(w);
    }
    // Descends even past a watch already queued, as those below it may not be.
    QueueBelow(*c, into);
  }
}

NodeWatch& WorldImpl::WatchOf(Node* n) {
  auto& slot = watches[n];
  if (!slot) {
    slot = std::make_unique<NodeWatch>();
    slot->world = this;
    slot->node = n;
    n->SetTransformWatcher(slot.get());
  }
  return *slot;
}

void WorldImpl::DropIfUnused(NodeWatch& w) {
  if (!w.colliders.empty() || !w.bodies.empty()) return;
  if (w.node->GetTransformWatcher() == &w) w.node->SetTransformWatcher(nullptr);
  if (w.queued) {
    // What it took in below is told node by node before it goes.
    if (w.took) QueueBelow(*w.node, moved);
    // The queue holds plain pointers, so this one must leave before the erase below destroys the
    // watch.
    std::erase(moved, &w);
  }
  watches.erase(w.node);
}

void WorldImpl::Watch(ColliderRec* r) {
  if (Node* n = r->node) WatchOf(n).colliders.push_back(r);
}

void WorldImpl::Unwatch(ColliderRec* r) {
  // Looks up without creating; a record with a null node was never watched and ends here.
  auto it = watches.find(r->node);
  if (it == watches.end()) return;
  it->second->colliders.erase(r);
  DropIfUnused(*it->second);
}

void WorldImpl::Watch(BodyRec* b) {
  if (Node* n = b->node) WatchOf(n).bodies.push_back(b);
}

void WorldImpl::Unwatch(BodyRec* b) {
  auto it = watches.find(b->node);
  if (it == watches.end()) return;
  it->second->bodies.erase(b);
  DropIfUnused(*it->second);
}

}  // namespace physics_detail

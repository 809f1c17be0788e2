#include "platform/engine/node.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace {
// Every world version handed out, across all nodes: versions never repeat.
std::uint64_t lastVersion = 0;
// Bumped whenever the watchers catch up or change: a node told in the
// current round need not tell its watchers again.
std::uint64_t watchRound = 1;
// Every reach version handed out.
std::uint64_t lastReach = 0;
// A reach grows by this much more than asked, so that a node set again and
// again to about the same place (a hand held at the shoulder from world
// coordinates) does not tell its ancestors every time.
constexpr float kReachHeadroom = 1e-3f;
}

void Node::ReachGrew(Node* from) {
  const std::uint64_t v = ++lastReach;
  for (Node* n = from; n; n = n->parent_) n->reachVersion_ = v;
}

float Node::ScaleReach() const { return std::max(scaleReach_, math::MaxAbs(localScale_)); }

void Node::WatchersCaughtUp() { ++watchRound; }

Node::Node(std::string n) : name(std::move(n)) {}
Node::~Node() = default;

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (head.empty()) continue;
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->IsDestroyed() && c->name == head) {
        next = c.get();
        break;
      }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

Node* Node::FindInSubtree(std::string_view n) {
  if (name == n) return this;
  for (auto& c : children_)
    if (!c->IsDestroyed())
      if (Node* f = c->FindInSubtree(n)) return f;
  return nullptr;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

std::string Node::Path() const {
  std::string p = name;
  for (const Node* n = parent_; n; n = n->parent_) p = n->name + "/" + p;
  return p;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

bool Node::IsActive() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return !scene_ || !scene_->IsTemplateStore();
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool parentActive = !parent_ || parent_->IsActive();
  bool inStore = scene_ && scene_->IsTemplateStore();
  activeSelf_ = active;
  if (parentActive && !inStore && !IsDestroyed() && Engine::HasCurrent())
    Engine::Current().OnActiveChanged(this, active);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  Vec3 wp(0), ws(1);
  Quat wr(1, 0, 0, 0);
  if (worldPositionStays) {
    wp = Position();
    wr = Rotation();
    ws = LossyScale();
  }
  bool wasActive = IsActive();
  std::shared_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    // From the back: what moves out is most often what came in last.
    for (auto it = sib.rbegin(); it != sib.rend(); ++it)
      if (it->get() == this) {
        self = *it;
        sib.erase(std::next(it).base());
        break;
      }
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  }
  if (!self) self = std::static_pointer_cast<Node>(shared_from_this());
  const auto watched = static_cast<int>(watchedBelow_);
  if (watched && !leftTree_)
    for (Node* n = parent_; n; n = n->parent_) {
      n->watchedBelow_ -= watched;
      if (n->watcher_) n->watcher_->WatchedBelowChanged();
      if (n->leftTree_) break;
    }
  ReachGrew(parent_);
  leftTree_ = false;
  parent_ = parent;
  ReachGrew(parent_);
  if (watched)
    for (Node* n = parent_; n; n = n->parent_) {
      n->watchedBelow_ += watched;
      if (n->watcher_) n->watcher_->WatchedBelowChanged();
      if (n->leftTree_) break;
    }
  if (parent) {
    parent->children_.push_back(self);
    if (scene_ != parent->scene_) {
      Scene* s = parent->scene_;
      ForEachInSubtree([s](Node& n) { n.scene_ = s; });
    }
  } else if (scene_) {
    scene_->AddRoot(self);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  MarkTransformDirty();
  bool nowActive = IsActive();
  if (nowActive != wasActive && !IsDestroyed() && Engine::HasCurrent())
    Engine::Current().OnActiveChanged(this, nowActive);
}

void Node::ForEachInSubtree(const std::function<void(Node&)>& fn) {
  fn(*this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(fn);
}

void Node::MarkTransformDirty() {
  localChanged_ = true;
  ++moveCount_;
  if (watchedBelow_) TellWatchers();
}

void Node::TellWatchers() {
  if (toldAt_ == watchRound) return;
  // Below a node whose watcher took in its whole subtree in this round, the
  // move has been heard: a rig's bones turn one by one after its root moved.
  for (const Node* a = parent_; a; a = a->parent_)
    if (a->coveredAt_ == watchRound) {
      toldAt_ = watchRound;
      return;
    }
  toldAt_ = watchRound;
  if (watcher_ && watcher_->NodeMoved(*this)) {
    coveredAt_ = watchRound;
    return;
  }
  if (watchedBelow_ == (watcher_ ? 1u : 0u)) return;
  for (auto& c : children_)
    if (c->watchedBelow_) c->TellWatchers();
}

void Node::SetTransformWatcher(TransformWatcher* watcher) {
  // A new watcher has heard nothing yet, whatever its ancestors told.
  ++watchRound;
  int delta = (watcher ? 1 : 0) - (watcher_ ? 1 : 0);
  watcher_ = watcher;
  coveredAt_ = 0;
  if (delta) CountWatchers(delta);
}

void Node::CountWatchers(int delta) {
  for (Node* n = this; n; n = n->parent_) {
    n->watchedBelow_ += delta;
    if (n->watcher_) n->watcher_->WatchedBelowChanged();
    if (n->leftTree_) break;
  }
}

void Node::LeaveTree() {
  if (leftTree_) return;
  if (watchedBelow_ && parent_) parent_->CountWatchers(-static_cast<int>(watchedBelow_));
  leftTree_ = true;
}

void Node::Revalidate() const {
  std::uint64_t seen = 0;
  if (parent_) {
    parent_->Validate();
    seen = parent_->worldVersion_;
  }
  if (localChanged_ || seen != parentVersionSeen_) {
    worldVersion_ = ++lastVersion;
    parentVersionSeen_ = seen;
    localChanged_ = false;
  }
  validatedAt_ = moveCount_;
}

void Node::SetLocalPosition(Vec3 p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  // Squared lengths: every moving node passes here every frame.
  if (glm::dot(p, p) > offsetReach_ * offsetReach_) {
    offsetReach_ = math::Length(p) + kReachHeadroom;
    // Where a node sits moves what hangs from it, not how far that reaches from it.
    ReachGrew(parent_);
  }
  MarkTransformDirty();
}
void Node::SetLocalRotation(Quat q) {
  q = glm::normalize(q);
  if (q == localRotation_) return;
  localRotation_ = q;
  MarkTransformDirty();
}
void Node::SetLocalScale(Vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  if (const float largest = math::MaxAbs(s); largest > scaleReach_) {
    scaleReach_ = largest * (1 + kReachHeadroom);
    ReachGrew(this);
  }
  MarkTransformDirty();
}

Mat4 Node::LocalMatrix() const {
  // Translation × rotation × scale, built column by column: the same values
  // the three matrix products give, at a fraction of their cost (every
  // world pose read after a rig moves rebuilds its bones' matrices).
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 m;
  m[0] = glm::vec4(r[0] * localScale_.x, 0.f);
  m[1] = glm::vec4(r[1] * localScale_.y, 0.f);
  m[2] = glm::vec4(r[2] * localScale_.z, 0.f);
  m[3] = glm::vec4(localPosition_, 1.f);
  return m;
}

const Mat4& Node::FreshWorldMatrix() const {
  worldMatrix_ = parent_ ? parent_->CachedWorldMatrix() * LocalMatrix() : LocalMatrix();
  matrixVersion_ = worldVersion_;
  return worldMatrix_;
}

Mat4 Node::WorldMatrix() const { return parent_ ? CachedWorldMatrix() : LocalMatrix(); }

Vec3 Node::FreshPosition() const {
  worldPosition_ = parent_->TransformPoint(localPosition_);
  positionVersion_ = worldVersion_;
  return worldPosition_;
}

Quat Node::FreshRotation() const {
  worldRotation_ = parent_->Rotation() * localRotation_;
  rotationVersion_ = worldVersion_;
  return worldRotation_;
}

Vec3 Node::FreshScale() const {
  worldScale_ = parent_->LossyScale() * localScale_;
  scaleVersion_ = worldVersion_;
  return worldScale_;
}

Vec3 Node::TransformPoint(Vec3 p) const {
  // A root's pose is its local one, composed as directly as a matrix would.
  if (!parent_) return localPosition_ + localRotation_ * (localScale_ * p);
  const Mat4& m = CachedWorldMatrix();
  return Vec3(m * glm::vec4(p, 1.f));
}

Vec3 Node::InverseTransformPoint(Vec3 p) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vec3 d = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.f; };
  return {safe(d.x, localScale_.x), safe(d.y, localScale_.y), safe(d.z, localScale_.z)};
}

void Node::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Node::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Node::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Node::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, up));
}

Component* Node::AddComponentInstance(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  AttachComponent(std::move(c));
  if (Engine::HasCurrent() && !(scene_ && scene_->IsTemplateStore())) Engine::Current().OnComponentAttached(raw);
  return raw;
}

void Node::AttachComponent(std::shared_ptr<Component> c) {
  c->node_ = this;
  // A node's storage outlives it (the next clone is built in it), and the
  // next node may carry more components than this one: room for a few from
  // the first keeps a reused list from growing in the middle of play.
  if (components_.capacity() == 0) components_.reserve(kComponentRoom);
  components_.push_back(std::move(c));
}

namespace fields_detail {
Component* FirstComponentOn(Node* n, bool (*accepts)(Object*)) {
  if (!n) return nullptr;
  for (auto& c : n->Components())
    if (!c->IsDestroyed() && accepts(c.get())) return c.get();
  return nullptr;
}
}  // namespace fields_detail

#include "platform/engine/node.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace {
std::uint64_t nextVersion = 1;
}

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
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  bool wasActive = IsActive();
  std::shared_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == this) {
        self = *it;
        sib.erase(it);
        break;
      }
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  }
  if (!self) self = std::static_pointer_cast<Node>(shared_from_this());
  parent_ = parent;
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
  version_ = ++nextVersion;
  if (watcher_) watcher_->NodeMoved(*this);
  for (auto& c : children_) c->MarkTransformDirty();
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkTransformDirty();
}
void Node::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}
void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkTransformDirty();
}

Mat4 Node::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Node::WorldMatrix() const { return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Vec3 Node::Position() const {
  if (!parent_) return localPosition_;
  if (positionVersion_ != version_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionVersion_ = version_;
  }
  return worldPosition_;
}

Quat Node::Rotation() const {
  if (!parent_) return localRotation_;
  if (rotationVersion_ != version_) {
    worldRotation_ = parent_->Rotation() * localRotation_;
    rotationVersion_ = version_;
  }
  return worldRotation_;
}

Vec3 Node::LossyScale() const {
  if (!parent_) return localScale_;
  if (scaleVersion_ != version_) {
    worldScale_ = parent_->LossyScale() * localScale_;
    scaleVersion_ = version_;
  }
  return worldScale_;
}

Vec3 Node::TransformPoint(Vec3 p) const {
  Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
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

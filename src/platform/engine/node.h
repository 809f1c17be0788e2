#pragma once
/// Scene nodes: name, tag, layer, active flag (own and effective), local
/// position / rotation / scale, parent, children, components. Code holds nodes
/// through `SceneNode` (a weak `Ref<Node>`), which reads as none once the node
/// is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/component_cast.h"

class Scene;
class Node;
using SceneNode = Ref<Node>;

/// Hears of every change of a node's world pose (the node's own move or an
/// ancestor's), so a cache of poses can find what moved without polling.
class TransformWatcher {
 public:
  /// The node moved. True when the watcher also takes in every watched node
  /// below it (it keeps a record of them all): the move goes no further down.
  virtual bool NodeMoved(Node& node) = 0;
  /// The number of watched nodes below the watched node changed (a watcher
  /// came or went, a watched node joined or left the subtree): what the
  /// watcher knew of the subtree may no longer hold.
  virtual void WatchedBelowChanged() {}

 protected:
  ~TransformWatcher() = default;
};

class Node : public Object {
  // What a pose read touches comes first and together: physics, aim and
  // bones read thousands of poses a frame, mostly of nodes no longer in the
  // cache, and spread over the node a read took four cache lines.
  //
  // Moves are lazy: a move flags the node and bumps one global count of
  // moves; nothing below it is touched. A read validates the ancestors (at
  // once when no move happened since this node was last validated), takes
  // a new world version when its own pose or its parent's version changed,
  // and recomputes a cached value only when that value's version is stale.
  // Physics, aim, rendering and navigation read the same poses many times a
  // frame, and a bone is read far less often than its rig's root moves.
  Node* parent_ = nullptr;  // non-owning; a parent outlives its children
  mutable std::uint64_t validatedAt_ = 0;  // the global move count then
  mutable std::uint64_t worldVersion_ = 0;
  mutable std::uint64_t positionVersion_ = 0, rotationVersion_ = 0;
  mutable Vec3 worldPosition_{0};
  mutable bool localChanged_ = true;
  bool activeSelf_ = true;
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable std::uint64_t parentVersionSeen_ = 0;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable std::uint64_t matrixVersion_ = 0;
  mutable Mat4 worldMatrix_{1};
  // What a move touches on its way down to the watched nodes below.
  std::uint32_t watchedBelow_ = 0;  // watchers in this subtree, this node's included
  float offsetReach_ = 0;
  std::uint64_t toldAt_ = 0;  // the watchers' round in which this subtree's watchers were last told
  std::uint64_t coveredAt_ = 0;  // the round in which its watcher took in the whole subtree
  TransformWatcher* watcher_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;

 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  /// Child by a path of names relative to this node ("Rig/Hips/Spine").
  Node* Find(std::string_view path) const;
  /// First node of this name in the subtree (this node included), depth first.
  Node* FindInSubtree(std::string_view name);
  /// Moves this node under `parent` (none: a root of its scene). With
  /// `worldPositionStays` the world pose is kept.
  void SetParent(Node* parent, bool worldPositionStays = true);
  Node* Root();
  Scene* GetScene() const { return scene_; }
  /// Path from the root of its scene, names joined by '/'.
  std::string Path() const;
  bool IsChildOf(const Node* ancestor) const;

  // --- activity ---
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool IsActive() const;
  void SetActive(bool active);

  // --- transform (local) ---
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(math::FromEuler(deg)); }

  // --- transform (world) ---
  // A pose read again with nothing moved since is a few compares; these
  // are read thousands of times a frame (physics, aim, bones), so the
  // cached path stays in the caller.
  Vec3 Position() const {
    if (!parent_) return localPosition_;
    Validate();
    return positionVersion_ == worldVersion_ ? worldPosition_ : FreshPosition();
  }
  Quat Rotation() const {
    if (!parent_) return localRotation_;
    Validate();
    return rotationVersion_ == worldVersion_ ? worldRotation_ : FreshRotation();
  }
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  Vec3 LossyScale() const {
    if (!parent_) return localScale_;
    Validate();
    return scaleVersion_ == worldVersion_ ? worldScale_ : FreshScale();
  }
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 deg) { SetRotation(math::FromEuler(deg)); }
  void SetPositionAndRotation(Vec3 p, Quat q);
  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 Forward() const { return Rotation() * math::Forward(); }
  Vec3 Right() const { return Rotation() * math::Right(); }
  Vec3 Up() const { return Rotation() * math::Up(); }
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
  /// Turns the node so that its forward points at `target`.
  void LookAt(Vec3 target, Vec3 up = math::Up());
  /// The world pose's version: a number that changes when, and only when,
  /// the node's world pose may have changed (its own local position,
  /// rotation or scale was set to a different value, an ancestor's was, or
  /// the node moved to another parent). Equal numbers mean the same pose, so
  /// a cache of poses (physics, renderers) keeps the number it last saw and
  /// refreshes only when it differs. Reading it costs a walk up the ancestors
  /// only when something moved since the node was last read; numbers are
  /// unique across nodes and never reused.
  std::uint64_t TransformVersion() const {
    Validate();
    return worldVersion_;
  }
  /// How far the subtree can reach from this node: a number that changes
  /// when a node below this one has its local position set longer than its
  /// OffsetReach, or joins or leaves, or when this node or one below has its
  /// local scale set larger than its ScaleReach. While it holds, no point of
  /// the subtree lies farther from this node than those reaches allow,
  /// however the joints between turn: what a bound about a rig relies on.
  /// (Unique across nodes.)
  std::uint64_t ReachVersion() const { return reachVersion_; }
  /// No longer than this, the local position, while ReachVersion holds.
  float OffsetReach() const { return std::max(offsetReach_, math::Length(localPosition_)); }
  /// No larger than this, any component of the local scale, likewise.
  float ScaleReach() const;
  /// The one watcher told of this node's moves (none: nobody). Its owner
  /// clears it before the watcher goes; clones do not inherit it. A move
  /// reaches only the watched nodes of the mover's subtree.
  void SetTransformWatcher(TransformWatcher* watcher);
  TransformWatcher* GetTransformWatcher() const { return watcher_; }
  /// Watched nodes in this subtree, this node included.
  std::uint32_t WatchedBelow() const { return watchedBelow_; }
  /// The watchers' owner has taken in every move told so far. Until it says
  /// so, a node told once tells nobody again: its watchers have heard. (A
  /// rig's root moves several times a frame and its bones more, and each
  /// move would walk the watched nodes below it again.)
  static void WatchersCaughtUp();

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  /// Adds a component made elsewhere (by the type registry).
  Component* AddComponentInstance(std::shared_ptr<Component> c);
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// First T on this node or below, depth first, hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  /// Visits this node and its subtree depth first, parents before children.
  void ForEachInSubtree(const std::function<void(Node&)>& fn);

  bool survivesLoads = false;

 private:
  friend class Engine;
  friend class Scene;
  /// The local pose or the parent changed: the world pose is stale (read
  /// again on demand) and the watchers below hear of the move.
  void MarkTransformDirty();
  void TellWatchers();
  /// Brings the world version up to date, from the ancestors down.
  void Validate() const {
    if (validatedAt_ != moveCount_) Revalidate();
  }
  void Revalidate() const;
  const Mat4& CachedWorldMatrix() const {
    Validate();
    return matrixVersion_ == worldVersion_ ? worldMatrix_ : FreshWorldMatrix();
  }
  // The world values recomputed and cached, once Validate has run.
  const Mat4& FreshWorldMatrix() const;
  Vec3 FreshPosition() const;
  Quat FreshRotation() const;
  Vec3 FreshScale() const;
  /// Bumped by every move anywhere; a node validated at the current count
  /// has nothing stale above it.
  static inline std::uint64_t moveCount_ = 1;
  /// Adds `delta` watchers to this node's count and its ancestors'.
  void CountWatchers(int delta);
  /// Called as a destroyed node leaves its parent: the ancestors stop
  /// counting its watchers, and later changes below it stop climbing here.
  void LeaveTree();
  /// The reach from `from` and its ancestors grew: they take a new version.
  static void ReachGrew(Node* from);
  void AttachComponent(std::shared_ptr<Component> c);
  static constexpr std::size_t kComponentRoom = 4;

  Scene* scene_ = nullptr;  // non-owning; the scene outlives its nodes
  std::size_t rootSlot_ = 0;  // where a root stands in its scene's list
  std::vector<std::shared_ptr<Component>> components_;
  bool leftTree_ = false;
  std::uint64_t reachVersion_ = 0;
  float scaleReach_ = 0;
  mutable Vec3 worldScale_{1};
  mutable std::uint64_t scaleVersion_ = 0;
};

// ---- templates ----

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  AddComponentInstance(std::move(c));
  return raw;
}

template <class T>
T* Node::GetComponent() const {
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (T* t = engine_detail::ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (T* t = engine_detail::ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !IsActive()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (auto& ch : children_) {
    if (ch->IsDestroyed()) continue;
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const Node&)> walk = [&](const Node& n) {
    if (n.IsDestroyed() || (!includeInactive && !n.IsActive())) return;
    for (auto* t : n.GetComponents<T>()) out.push_back(t);
    for (auto& ch : n.children_) walk(*ch);
  };
  walk(*this);
  return out;
}

template <class T>
T* Node::GetComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return node_ ? node_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

#include <algorithm>
#include <new>

#include "platform/engine/engine.h"
#include "platform/engine/field_copy.h"
#include "platform/engine/log.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/registry.h"

// Copies of templates and scene nodes: the subtree, its components and
// their authored fields, with references inside the copy pointing into it.
// Every shot clones, so the bookkeeping of a copy keeps its storage from one
// clone to the next and a clone with warm storage asks the heap for nothing.

struct Engine::CloneScratch {
  /// Source object to its copy; sorted by source once the subtree is built.
  std::vector<std::pair<const Object*, Object*>> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  FieldCopier copier;
  bool busy = false;

  static Object* Remap(void* self, Object* source) {
    auto& map = static_cast<CloneScratch*>(self)->map;
    auto it = std::lower_bound(map.begin(), map.end(), source,
                               [](const auto& entry, const Object* o) { return entry.first < o; });
    // A reference leaving the subtree keeps pointing where it did.
    return it != map.end() && it->first == source ? it->second : source;
  }
};

void Engine::CloneInto(const Node* src, Node* dst, CloneScratch& scratch) {
  dst->name = src->name;
  dst->tag = src->tag;
  dst->layer = src->layer;
  dst->activeSelf_ = src->activeSelf_;
  dst->localPosition_ = src->localPosition_;
  dst->localRotation_ = src->localRotation_;
  dst->localScale_ = src->localScale_;
  scratch.map.emplace_back(src, dst);
  for (auto& c : src->components_) {
    if (c->IsDestroyed()) continue;
    const TypeRegistry::Info* info = TypeRegistry::Get().InfoOf(*c);
    auto copy = info && info->make ? info->make() : nullptr;
    if (!copy) {
      Log::Warning("Cannot clone unregistered component " + c->TypeName() + " on " + node_origin::Describe(src));
      continue;
    }
    copy->enabled_ = c->enabled_;
    dst->AttachComponent(copy);
    scratch.map.emplace_back(c.get(), copy.get());
    scratch.comps.emplace_back(c.get(), copy.get());
  }
  for (auto& ch : src->children_) {
    if (ch->IsDestroyed()) continue;
    auto n = NewNode(ch->name, !ch->children_.empty());
    n->parent_ = dst;
    Node* raw = n.get();
    dst->children_.push_back(std::move(n));
    CloneInto(ch.get(), raw, scratch);
  }
}

std::shared_ptr<Node> Engine::CloneDetached(const Node* source) {
  if (!source || source->IsDestroyed()) return nullptr;
  // One scratch serves every clone; a clone made while another is being
  // copied (from an OnCloned) gets its own.
  static CloneScratch* shared = new CloneScratch;  // never destroyed: clones may run in static teardown
  CloneScratch local;
  CloneScratch& scratch = shared->busy ? local : *shared;
  scratch.busy = true;
  struct Release {
    CloneScratch& s;
    ~Release() { s.busy = false; }
  } release{scratch};
  scratch.map.clear();
  scratch.comps.clear();
  auto root = NewNode(source->name, !source->children_.empty());
  CloneInto(source, root.get(), scratch);
  std::sort(scratch.map.begin(), scratch.map.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Copy the authored fields; references into the source subtree point into the copy.
  for (std::size_t i = 0; i < scratch.comps.size(); ++i) {
    auto [from, to] = scratch.comps[i];
    Component* src = const_cast<Component*>(from);
    if (!scratch.copier.CopyWith(src, to, [](void* o, Fields& f) { static_cast<Component*>(o)->Reflect(f); },
                                 &CloneScratch::Remap, &scratch))
      Log::Warning("The fields of " + from->TypeName() + " on " + node_origin::Describe(from->node()) +
                   " changed shape while cloned; the copy has what matched");
    to->OnCloned(*from);
  }
  return root;
}

Node* Engine::Instantiate(const Node* source, Node* parent) {
  auto root = CloneDetached(source);
  if (!root) return nullptr;
  Node* raw = root.get();
  node_origin::Inherit(raw, source);
  if (parent) {
    parent->children_.push_back(root);
    raw->parent_ = parent;
    // Poses read while the copy stood alone are stale under its new parent.
    raw->MarkTransformDirty();
    Scene* s = parent->scene_;
    raw->ForEachInSubtree([s](Node& x) { x.scene_ = s; });
  } else {
    active_->AddRoot(root);
  }
  if (raw->IsActive() && raw->scene_ && !raw->scene_->IsTemplateStore()) ActivateSubtree(raw);
  return raw;
}

Node* Engine::Instantiate(const Node* source, Vec3 position, Quat rotation, Node* parent) {
  if (!source || source->IsDestroyed()) return nullptr;
  // Place before the scripts are created so that OnCreate sees the final pose.
  bool wasActive = source->activeSelf_;
  const_cast<Node*>(source)->activeSelf_ = false;
  Node* n = Instantiate(source, parent);
  const_cast<Node*>(source)->activeSelf_ = wasActive;
  if (!n) return nullptr;
  n->SetPosition(position);
  n->SetRotation(rotation);
  if (wasActive) n->SetActive(true);
  return n;
}

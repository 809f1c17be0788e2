#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/registry.h"

// Copies of templates and scene nodes: the subtree, its components and
// their authored fields, with references inside the copy pointing into it.

void Engine::CloneInto(const Node* src, Node* dst, std::map<const Object*, Object*>& map,
                       std::vector<std::pair<const Component*, Component*>>& comps) {
  dst->name = src->name;
  dst->tag = src->tag;
  dst->layer = src->layer;
  dst->activeSelf_ = src->activeSelf_;
  dst->localPosition_ = src->localPosition_;
  dst->localRotation_ = src->localRotation_;
  dst->localScale_ = src->localScale_;
  map[src] = dst;
  for (auto& c : src->components_) {
    if (c->IsDestroyed()) continue;
    std::string type = TypeRegistry::Get().NameOf(*c);
    auto copy = TypeRegistry::Get().Make(type);
    if (!copy) {
      Log::Warning("Cannot clone unregistered component " + c->TypeName() + " on " + src->name);
      continue;
    }
    copy->enabled_ = c->enabled_;
    dst->AttachComponent(copy);
    map[c.get()] = copy.get();
    comps.emplace_back(c.get(), copy.get());
  }
  for (auto& ch : src->children_) {
    if (ch->IsDestroyed()) continue;
    auto n = std::make_shared<Node>(ch->name);
    n->parent_ = dst;
    dst->children_.push_back(n);
    CloneInto(ch.get(), n.get(), map, comps);
  }
}

std::shared_ptr<Node> Engine::CloneDetached(const Node* source) {
  if (!source || source->IsDestroyed()) return nullptr;
  auto root = std::make_shared<Node>(source->name);
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  CloneInto(source, root.get(), map, comps);
  // Copy the authored fields; references into the source subtree point into the copy.
  for (auto& [from, to] : comps) {
    std::vector<Object*> tape;
    JsonWriter w([&](Object* o) -> Json {
      if (!o) return nullptr;
      tape.push_back(o);
      return Json{{"$tape", tape.size() - 1}};
    });
    const_cast<Component*>(from)->Reflect(w);
    JsonReader r(w.Result(), "", [&](const Json& j, RefSlot& slot) -> std::string {
      Object* o = tape[j["$tape"].get<std::size_t>()];
      auto it = map.find(o);
      if (it != map.end()) o = it->second;
      slot.Set(o);
      return "";
    });
    to->Reflect(r);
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

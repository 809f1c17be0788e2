/*
 * Keeps a scene's root list with cheap removal. Taking a root empties its slot and counts a gap,
 * and Roots() closes the gaps before a reader sees the list. This relies on rootSlot_ matching the
 * root's index.
 */
#include "platform/engine/scene.h"

Scene::~Scene() = default;

Node* Scene::FindRoot(std::string_view name) const {
  for (auto& r : Roots())
    if (!r->IsDestroyed() && r->name == name) return r.get();
  return nullptr;
}

Node* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  // "Canvas/Panel/Button" looks for "Panel/Button" below the first live root named "Canvas".
  return root->Find(path.substr(slash + 1));
}

void Scene::ForEachNode(const std::function<void(Node&)>& fn) {
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    // The copy keeps the root alive while fn runs, even if fn takes it out of the list.
    auto keep = roots_[i];
    if (keep && !keep->IsDestroyed()) keep->ForEachInSubtree(fn);
  }
}

void Scene::AddRoot(std::shared_ptr<Node> n) {
  n->parent_ = nullptr;
  Scene* self = this;
  n->ForEachInSubtree([self](Node& x) { x.scene_ = self; });
  n->rootSlot_ = roots_.size();
  roots_.push_back(std::move(n));
}

std::shared_ptr<Node> Scene::TakeRoot(Node* n) {
  const std::size_t i = n->rootSlot_;
  if (i >= roots_.size() || roots_[i].get() != n) return nullptr;
  auto p = std::move(roots_[i]);
  // With 10 slots the sixth gap closes them, as 12 > 10.
  ++gaps_;
  // Closed here too once they are half the list, so the list stays within
  // twice what it holds even when nobody looks at it.
  if (gaps_ * 2 > roots_.size()) CloseGaps();
  return p;
}

void Scene::CloseGaps() const {
  std::erase_if(roots_, [](const std::shared_ptr<Node>& r) { return !r; });
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootSlot_ = i;
  gaps_ = 0;
}

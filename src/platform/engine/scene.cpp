#include "platform/engine/scene.h"

Scene::~Scene() = default;

Node* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (!r->IsDestroyed() && r->name == name) return r.get();
  return nullptr;
}

Node* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

void Scene::ForEachNode(const std::function<void(Node&)>& fn) {
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    auto keep = roots_[i];
    if (!keep->IsDestroyed()) keep->ForEachInSubtree(fn);
  }
}

void Scene::AddRoot(std::shared_ptr<Node> n) {
  n->parent_ = nullptr;
  Scene* self = this;
  n->ForEachInSubtree([self](Node& x) { x.scene_ = self; });
  roots_.push_back(std::move(n));
}

std::shared_ptr<Node> Scene::TakeRoot(Node* n) {
  // From the back: what leaves is most often what came in last (bullets, effects).
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
    if (it->get() == n) {
      auto p = *it;
      roots_.erase(std::next(it).base());
      return p;
    }
  return nullptr;
}

#pragma once
/// A scene owns a forest of root nodes. The engine keeps three: the active
/// scene (loaded by build index), the nodes that survive loads, and the
/// template store (parsed prefabs, never ticked).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/node.h"

class Scene {
 public:
  explicit Scene(std::string name, int buildIndex = -1, bool isTemplateStore = false)
      : name_(std::move(name)), buildIndex_(buildIndex), templates_(isTemplateStore) {}
  ~Scene();

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  bool IsTemplateStore() const { return templates_; }

  const std::vector<std::shared_ptr<Node>>& Roots() const { return roots_; }
  Node* FindRoot(std::string_view name) const;
  /// Node by path from a root ("Canvas/Panel/Button").
  Node* Find(std::string_view path) const;
  void ForEachNode(const std::function<void(Node&)>& fn);

 private:
  friend class Engine;
  friend class Node;
  void AddRoot(std::shared_ptr<Node> n);
  std::shared_ptr<Node> TakeRoot(Node* n);

  std::string name_;
  int buildIndex_;
  bool templates_;
  std::vector<std::shared_ptr<Node>> roots_;
};

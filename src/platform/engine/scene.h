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

  /// The roots, in the order they came in.
  const std::vector<std::shared_ptr<Node>>& Roots() const {
    if (gaps_) CloseGaps();
    return roots_;
  }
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
  // A root that leaves is cleared where it stands and the gaps are closed on
  // the next look at the list: a frame that ends hundreds of bullets among
  // thousands of roots would otherwise shift the list once for each.
  void CloseGaps() const;

  mutable std::vector<std::shared_ptr<Node>> roots_;
  mutable std::size_t gaps_ = 0;
};

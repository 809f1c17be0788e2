#include "platform/engine/node_origin.h"

#include <unordered_map>

#include "platform/engine/node.h"

namespace node_origin {
namespace {

struct Entry {
  SceneNode node;  ///< tells a live node from a new one at a freed address
  std::string file;
};

struct Table {
  std::unordered_map<const Node*, Entry> entries;
  std::size_t sweepAt = 256;

  /// Clones come and go (bullets, effects): drop the dead ones now and then,
  /// so that the table stays the size of what is alive.
  void Sweep() {
    if (entries.size() < sweepAt) return;
    std::erase_if(entries, [](const auto& kv) { return kv.second.node.get() != kv.first; });
    sweepAt = std::max<std::size_t>(256, entries.size() * 2);
  }
};

Table& Entries() {
  static Table table;
  return table;
}

}  // namespace

void Note(const Node* root, const std::string& file) {
  if (!root || file.empty()) return;
  Table& t = Entries();
  t.Sweep();
  t.entries[root] = Entry{SceneNode(const_cast<Node*>(root)), file};
}

void Inherit(const Node* clone, const Node* source) { Note(clone, FileOf(source)); }

std::string FileOf(const Node* node) {
  const Table& t = Entries();
  for (const Node* n = node; n; n = n->Parent()) {
    auto it = t.entries.find(n);
    if (it != t.entries.end() && it->second.node.get() == n) return it->second.file;
  }
  return "";
}

std::string Describe(const Node* node) {
  if (!node) return "?";
  std::string file = FileOf(node);
  return file.empty() ? node->Path() : node->Path() + " (" + file + ")";
}

}  // namespace node_origin

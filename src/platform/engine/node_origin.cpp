#include "platform/engine/node_origin.h"

#include <memory_resource>
#include <set>
#include <unordered_map>

#include "platform/engine/node.h"

namespace node_origin {
namespace {

struct Entry {
  SceneNode node;  ///< tells a live node from a new one at a freed address
  const std::string* file;  ///< one of `files`
};

// Every clone (each shot, each hit effect) notes its file: the names are
// kept once and the table's nodes come from a pool that keeps what sweeps
// free, so noting asks the heap for nothing in steady play.
struct Table {
  std::set<std::string> files;
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::unordered_map<const Node*, Entry> entries{&pool};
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

const std::string* Find(const Node* node) {
  const Table& t = Entries();
  for (const Node* n = node; n; n = n->Parent()) {
    auto it = t.entries.find(n);
    if (it != t.entries.end() && it->second.node.get() == n) return it->second.file;
  }
  return nullptr;
}

void NoteInterned(const Node* root, const std::string* file) {
  Table& t = Entries();
  t.Sweep();
  t.entries[root] = Entry{SceneNode(const_cast<Node*>(root)), file};
}

}  // namespace

void Note(const Node* root, const std::string& file) {
  if (!root || file.empty()) return;
  NoteInterned(root, &*Entries().files.insert(file).first);
}

void Inherit(const Node* clone, const Node* source) {
  if (!clone) return;
  if (const std::string* file = Find(source)) NoteInterned(clone, file);
}

std::string FileOf(const Node* node) {
  const std::string* file = Find(node);
  return file ? *file : std::string();
}

std::string Describe(const Node* node) {
  if (!node) return "?";
  std::string file = FileOf(node);
  return file.empty() ? node->Path() : node->Path() + " (" + file + ")";
}

}  // namespace node_origin

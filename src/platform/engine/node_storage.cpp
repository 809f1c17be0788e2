#include <new>

#include "platform/engine/engine.h"
#include "core/asan.h"
#include "core/storage.h"

#ifdef STILLSHOT_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Node storage. A destroyed node's memory is kept with the buffers of its
// child and component lists and of its name, emptied, so the next node
// (the next shot's bullet) is built in it without asking the heap. The new
// node gets a new control block: handles to the old one stay expired.

namespace {

/// What is left of a node between its end and the next node built in its memory.
struct Husk {
  Husk* next = nullptr;
  std::vector<std::shared_ptr<Node>> children;
  std::vector<std::shared_ptr<Component>> components;
  std::string name;
};
static_assert(sizeof(Husk) <= sizeof(Node), "a husk lives in a node's memory");

// Nodes are made and destroyed on the engine's thread only. Husks that had
// children are kept apart, for nodes that will have children: a leaf's husk
// under a parent would grow its list again.
Husk* leaves = nullptr;
Husk* branches = nullptr;

Husk* TakeHusk(bool branch) {
  Husk*& first = branch ? branches : leaves;
  Husk*& second = branch ? leaves : branches;
  Husk*& list = first ? first : second;
  Husk* h = list;
  if (h) list = h->next;
  return h;
}

void PoisonTail(Husk* h, bool poison) {
#ifdef STILLSHOT_ASAN
  char* tail = reinterpret_cast<char*>(h) + sizeof(Husk);
  if (poison)
    ASAN_POISON_MEMORY_REGION(tail, sizeof(Node) - sizeof(Husk));
  else
    ASAN_UNPOISON_MEMORY_REGION(tail, sizeof(Node) - sizeof(Husk));
#else
  (void)h, (void)poison;
#endif
}

}  // namespace

std::shared_ptr<Node> Engine::NewNode(std::string_view name, bool withChildren) {
  Node* n = nullptr;
  if (Husk* h = TakeHusk(withChildren)) {
    PoisonTail(h, false);
    auto children = std::move(h->children);
    auto components = std::move(h->components);
    std::string kept = std::move(h->name);
    h->~Husk();
    kept.assign(name);
    n = new (static_cast<void*>(h)) Node(std::move(kept));
    n->children_ = std::move(children);
    n->components_ = std::move(components);
  } else {
    void* memory = storage::Allocate(sizeof(Node));
    try {
      n = new (memory) Node(std::string(name));
    } catch (...) {
      storage::Release(memory, sizeof(Node));
      throw;
    }
  }
  return std::shared_ptr<Node>(n, NodeRetirer{}, storage::Allocator<Node>{});
}

void Engine::NodeRetirer::operator()(Node* n) const noexcept { RetireNode(n); }

void Engine::RetireNode(Node* n) noexcept {
  // Components go first, then children, while the node still stands: the
  // order its destructor would take.
  n->components_.clear();
  n->children_.clear();
  auto children = std::move(n->children_);
  auto components = std::move(n->components_);
  std::string name = std::move(n->name);
  name.clear();
  n->~Node();
  auto* h = new (static_cast<void*>(n)) Husk;
  h->children = std::move(children);
  h->components = std::move(components);
  h->name = std::move(name);
  Husk*& list = h->children.capacity() > 0 ? branches : leaves;
  h->next = list;
  list = h;
  PoisonTail(h, true);
}

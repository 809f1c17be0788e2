#pragma once
/// Keeps ready-made, inactive clones of templates in pools named by a tag and
/// hands them out instead of cloning anew. Every authored pool is filled when
/// the pooler is created. The game's weapons and effects clone directly, so
/// this stands ready for features that want reuse.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/service_reset.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class ObjectPooler : public Script {
 public:
  /// One pool: `size` clones of `prefab`, waiting in first-in-first-out order.
  struct Pool {
    /// The pool's name (any string, compared exactly; not a node tag).
    std::string tag;
    /// What the pool clones (authored as "template").
    SceneNode prefab;
    int size = 0;

    Pool() = default;
    Pool(SceneNode templateNode, int count) : prefab(std::move(templateNode)), size(count) {}

    void Reflect(Fields& f) {
      f("tag", tag);
      f("template", prefab);
      f("size", size);
    }

    void Enqueue(SceneNode obj) { objects.push_back(std::move(obj)); }
    SceneNode Dequeue();
    /// False with no object when empty; otherwise the head, left in the queue.
    bool TryPeek(SceneNode& obj) const;
    std::size_t Count() const { return objects.size(); }

   private:
    std::deque<SceneNode> objects;
  };

  /// The pooler of the scene.
  static inline Ref<ObjectPooler> Instance;
  static void ResetForTests() { Instance.reset(); }
  /// Puts the reset above on the process-wide list (core/service_reset.h).
  static inline const bool resetRegistered = service_reset::Register(&ResetForTests);

  /// The pools to build.
  std::vector<Pool> poolList;

  void Reflect(Fields& f) override { f("poolList", poolList); }
  /// A second pooler removes itself; then every pool is filled.
  void OnCreate() override;

  /// An idle object of the pool, placed and activated; a fresh clone under
  /// the pooler when the pool has none idle. None (with a warning) for a tag
  /// without a pool.
  SceneNode SpawnFromPool(const std::string& tag, Vec3 position, Quat rotation);
  /// Back into its pool, inactive. Releasing twice queues it twice.
  void ReleaseObject(const std::string& tag, SceneNode obj);

  /// The pool of `tag`, or none.
  const Pool* FindPool(const std::string& tag) const;

 private:
  std::map<std::string, Pool> poolDictionary;
};

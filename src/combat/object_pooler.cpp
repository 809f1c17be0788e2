/*
 * Builds one queue of inactive clones per authored pool, keyed by tag, and moves objects out and
 * back. SpawnFromPool takes an object off its queue, so the pooler holds no record of it until
 * ReleaseObject is called with the same tag. An object that is never released is simply not
 * reused.
 */
#include "combat/object_pooler.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(ObjectPooler);

namespace {
void WarnNoPool(const std::string& tag) { Log::Warning("Pool with tag " + tag + " doesn't exist."); }
}  // namespace

// The queue must not be empty; callers check Count first.
SceneNode ObjectPooler::Pool::Dequeue() {
  SceneNode head = objects.front();
  objects.pop_front();
  return head;
}

bool ObjectPooler::Pool::TryPeek(SceneNode& obj) const {
  if (objects.empty()) {
    obj.reset();
    return false;
  }
  obj = objects.front();
  return true;
}

void ObjectPooler::OnCreate() {
  ObjectPooler* current = Instance.get();
  if (current && current != this)
    Destroy(node());
  else
    Instance = Ref<ObjectPooler>(this);

  Engine& e = Engine::Current();
  poolDictionary.clear();
  // Each pool is built fresh from the authored entry, which stays unchanged. A later entry with
  // the same tag replaces the earlier one in the dictionary.
  for (const Pool& authored : poolList) {
    Pool pool(authored.prefab, authored.size);
    pool.tag = authored.tag;
    for (int i = 0; i < authored.size; ++i) {
      Node* clone = e.Instantiate(authored.prefab.get());
      if (!clone) continue;
      clone->SetActive(false);
      pool.Enqueue(SceneNode(clone));
    }
    poolDictionary[authored.tag] = std::move(pool);
  }
}

const ObjectPooler::Pool* ObjectPooler::FindPool(const std::string& tag) const {
  auto it = poolDictionary.find(tag);
  return it == poolDictionary.end() ? nullptr : &it->second;
}

SceneNode ObjectPooler::SpawnFromPool(const std::string& tag, Vec3 position, Quat rotation) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    WarnNoPool(tag);
    return {};
  }
  // Pools grow with demand: with size 2, a third spawn before any release makes a clone, and once
  // all three are released the queue holds 3.
  Pool& pool = it->second;
  Node* obj = nullptr;
  // Objects destroyed by someone else while they waited are dropped.
  while (!obj && pool.Count() > 0) obj = pool.Dequeue().get();
  if (!obj) {
    // A fresh clone is handed out, not queued: it joins the queue when it is
    // released, so it is never handed out twice while in use.
    obj = Engine::Current().Instantiate(pool.prefab.get(), node());
    if (!obj) return {};
  }
  // Placed while still inactive, so that whatever runs on activation sees the new position.
  obj->SetPositionAndRotation(position, rotation);
  obj->SetActive(true);
  return SceneNode(obj);
}

void ObjectPooler::ReleaseObject(const std::string& tag, SceneNode obj) {
  auto it = poolDictionary.find(tag);
  if (it == poolDictionary.end()) {
    WarnNoPool(tag);
    return;
  }
  // An empty reference is queued too; SpawnFromPool skips it when its turn comes.
  it->second.Enqueue(obj);
  if (Node* n = obj.get()) n->SetActive(false);
}

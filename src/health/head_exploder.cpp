#include "health/head_exploder.h"

#include "health/blast.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/physics/colliders.h"

STILLSHOT_COMPONENT(HeadExploder);

namespace {
constexpr float kHeadJitter = 0.05f;
}

void HeadExploder::ExplodeHead() {
  headParts = blast::PiecesUnder(node(), false);
  node()->SetActive(true);
  Engine& e = Engine::Current();
  for (const SceneNode& ref : headParts) {
    Node* part = ref.get();
    if (!part) continue;
    part->SetParent(nullptr, true);
    // The fragments are triggers while the head is whole, so they must be
    // made solid to bounce off the floor.
    if (auto* c = part->GetComponent<MeshCollider>()) c->SetTrigger(false);
    blast::Push(part, kHeadJitter);
    e.Destroy(part, kFragmentLife);
  }
}

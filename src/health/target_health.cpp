/*
 * Bursts a practice target and wins the level when its health runs out. OnStart gathers the pieces
 * once; Die shows them, picks the set by the headshot flag and has Explode hide the intact mesh
 * and push that set.
 */
#include "health/target_health.h"

#include "flow/game_manager.h"
#include "health/blast.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(TargetHealth);

namespace {
constexpr float kBodyJitter = 0.1f;
constexpr float kBodyPieceLifeMin = 3.f;
constexpr float kBodyPieceLifeMax = 3.5f;
}  // namespace

void TargetHealth::Reflect(Fields& f) {
  ReflectDamageable(f);
  f("headRoot", headRoot);
  f("bodyRoot", bodyRoot);
  f("targetMesh", targetMesh);
}

void TargetHealth::OnStart() {
  StartHealth();
  headParts = blast::PiecesUnder(headRoot.get(), false);
  bodyParts = blast::PiecesUnder(bodyRoot.get(), false);
  // Appending the head pieces makes this the full set, while headParts stays separate for
  // headshots: 5 body and 3 head pieces give lists of 8 and 3.
  bodyParts.insert(bodyParts.end(), headParts.begin(), headParts.end());
}

void TargetHealth::TakeDamage(float damage) {
  if (IsDead()) return;
  ShowSlider(true);
  ChangeHealth(-damage);
}

void TargetHealth::Die() {
  if (IsDead()) return;
  SetIsDead(true);
  // This covers both sets whatever the kind of hit. On a headshot the body pieces are therefore
  // shown but neither pushed nor scheduled for removal.
  for (const SceneNode& ref : bodyParts)
    if (Node* part = ref.get())
      if (auto* r = part->GetComponent<MeshRenderer>()) r->SetEnabled(true);
  bool headShot = IsHeadShot();
  if (Node* n = headRoot.get()) n->SetActive(true);
  if (Node* n = bodyRoot.get()) n->SetActive(true);
  Explode(headShot ? headParts : bodyParts);
  if (GameManager* game = GameManager::Instance()) game->Success();
  ShowSlider(false);
}

void TargetHealth::Explode(const std::vector<SceneNode>& parts) {
  if (MeshRenderer* mesh = targetMesh.get()) mesh->SetEnabled(false);
  Engine& e = Engine::Current();
  for (const SceneNode& ref : parts) {
    Node* part = ref.get();
    if (!part) continue;
    blast::Push(part, kBodyJitter);
    e.Destroy(part, Random::Range(kBodyPieceLifeMin, kBodyPieceLifeMax));
  }
}

/*
 * Breaks worn protection apart when its health runs out. OnStart ties Die to the minimum-health
 * event, so TakeDamage only lowers the value and the event does the rest. Die swaps the intact
 * mesh for the pieces, and Explode frees them and removes the collider and this component.
 */
#include "health/deffence.h"

#include <string>

#include "combat/bullet_hit_fx.h"
#include "health/blast.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/physics/collider.h"

STILLSHOT_COMPONENT(Deffence);
STILLSHOT_COMPONENT(Helmet);
STILLSHOT_COMPONENT(Armor);
STILLSHOT_COMPONENT(EnemyDeffence);

namespace {
constexpr float kJitter = 0.1f;
constexpr float kPieceLifeMin = 3.f;
constexpr float kPieceLifeMax = 3.5f;
}  // namespace

void Deffence::Reflect(Fields& f) {
  Health::Reflect(f);
  f("helmetPartsRoot", helmetPartsRoot);
  f("targetMesh", targetMesh);
  f("DamageFX", damageFX_);
}

BulletHitFX* Deffence::DamageFX() const { return damageFX_.get(); }

void Deffence::SetDamageFX(BulletHitFX* fx) { damageFX_ = Ref<BulletHitFX>(fx); }

void Deffence::OnStart() {
  OnHealtMin += [this] { Die(); };
  SetCurrentValue(startHealth);
  // Pieces are usually authored hidden until the protection breaks.
  helmetParts = blast::PiecesUnder(helmetPartsRoot.get(), true);
  Log::Line(std::to_string(helmetParts.size()));
}

void Deffence::TakeDamage(float damage) {
  if (!isDead_) ChangeHealth(-damage);
}

void Deffence::Die() {
  // The minimum event is raised again by every assignment that lands on the minimum, so the flag
  // is tested and set before anything is destroyed.
  if (isDead_) return;
  isDead_ = true;
  if (Node* root = helmetPartsRoot.get()) root->SetActive(true);
  if (Node* mesh = targetMesh.get()) mesh->SetActive(false);
  Explode(helmetParts);
  if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
}

void Deffence::Explode(const std::vector<SceneNode>& parts) {
  Engine& e = Engine::Current();
  for (const SceneNode& ref : parts) {
    Node* part = ref.get();
    if (!part) continue;
    // Pieces leave the root first, so their flight and timed removal no longer depend on it. They
    // were gathered with inactive ones included, hence each is activated itself.
    part->SetParent(nullptr, true);
    part->SetActive(true);
    blast::Push(part, kJitter);
    e.Destroy(part, Random::Range(kPieceLifeMin, kPieceLifeMax));
  }
  // Nothing of the protection may stop a bullet again.
  if (Collider* c = GetComponent<Collider>()) e.Destroy(c);
  e.Destroy(this);
}

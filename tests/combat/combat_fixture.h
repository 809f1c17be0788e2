#pragma once
/// Scene tests of combat and health: a headless engine at 1/60 s, the
/// class-wide service values and the random seed put back per test, a
/// settings store and analytics queue in a fresh directory, small levels of
/// real colliders built in code, and templates that belong to no scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camera/camera_manager.h"
#include "combat/bullet.h"
#include "combat/bullet_hit_fx.h"
#include "combat/damageable.h"
#include "combat/enemy_manager.h"
#include "combat/object_pooler.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/store/settings_store.h"
#include "support/author.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

/// Stands in for anything hurtable: records every call a bullet makes.
class DamageProbe : public Script, public IDamageable {
 public:
  std::vector<float> taken;
  /// IsHeadShot as it stood when each damage arrived.
  std::vector<bool> headShotAtHit;
  Ref<BulletHitFX> fx;

  bool IsDead() const override { return dead; }
  void SetIsDead(bool d) override { dead = d; }
  bool IsHeadShot() const override { return headShot; }
  void SetIsHeadShot(bool h) override { headShot = h; }
  BulletHitFX* DamageFX() const override { return fx.get(); }
  void SetDamageFX(BulletHitFX* f) override { fx = Ref<BulletHitFX>(f); }
  void TakeDamage(float damage) override {
    taken.push_back(damage);
    headShotAtHit.push_back(headShot);
  }
  void Die() override { dead = true; }

  bool dead = false;
  bool headShot = false;
};

class CombatTest : public SceneTest {
 protected:
  static constexpr int kGround = 8;
  static constexpr int kEnemyLayer = 9;
  static constexpr const char* kEnemyTag = "Enemy";

  CombatTest() {
    ResetServices();
    Random::Seed(7);
  }
  ~CombatTest() override {
    engine_.reset();
    templates_.clear();
    ResetServices();
  }
  static void ResetServices() {
    ResetGameServices();
  }

  Time& time() { return engine().time(); }

  /// A game manager already in play (its start runs on the first frame).
  GameManager* Play() {
    auto* gm = Make("GameManager")->AddComponent<GameManager>();
    gm->gameStatus = GameManager::GameStatus::PLAY;
    return gm;
  }

  // ---- templates: nodes of no scene, never ticked, cloned by the game ----

  Node* Template(const std::string& name) {
    templates_.push_back(std::make_shared<Node>(name));
    return templates_.back().get();
  }
  Node* TemplateChild(Node* parent, const std::string& name) { return engine().CreateNode(name, parent); }

  /// A bullet template for `tag` with a visible slug under it.
  Bullet* BulletTemplate(const std::string& tag = kEnemyTag, BulletHitFX* wallFx = nullptr) {
    Node* t = Template("Bullet");
    auto* b = t->AddComponent<Bullet>();
    b->tags = tag;
    b->wallHitFX = Ref<BulletHitFX>(wallFx);
    TemplateChild(t, "Slug")->AddComponent<MeshRenderer>()->mesh = "sphere";
    return b;
  }

  /// A particle template (a flash or an impact).
  ParticleSystem* FxTemplate(const std::string& name) { return Template(name)->AddComponent<ParticleSystem>(); }

  /// An impact effect descriptor in the scene, marked active.
  BulletHitFX* HitEffect(const std::string& name, bool active = true) {
    Node* n = Make(name);
    auto* fx = n->AddComponent<BulletHitFX>();
    fx->hitFX = Ref<ParticleSystem>(FxTemplate(name + "Particles"));
    Author(*fx, {{"IsActive", active}});
    return fx;
  }

  /// A bullet cloned at `from`, flying toward `target`.
  Bullet* Fire(Bullet* tpl, Vec3 from, Vec3 target, float damage = 10, float speed = 10, float range = 100,
               float lifetime = 30) {
    Node* n = engine().Instantiate(tpl->node(), from, Quat(1, 0, 0, 0));
    auto* b = n->GetComponent<Bullet>();
    b->SetBullet(damage, speed, range, lifetime, target);
    return b;
  }

  // ---- level pieces ----

  BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size, Node* parent = nullptr) {
    Node* n = Make(name, parent);
    n->SetPosition(at);
    auto* c = n->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  /// A thin wall across the z axis at `z`.
  BoxCollider* Plate(const std::string& name, float z, const std::string& tag = "Untagged", int layer = 0,
                     float thickness = 0.05f) {
    BoxCollider* c = Box(name, {0, 0, z}, {2, 2, thickness});
    c->node()->tag = tag;
    c->node()->layer = layer;
    return c;
  }

  LogCapture log;

 private:
  std::vector<std::shared_ptr<Node>> templates_;
  TempDir data_{"combat", TempDir::kGameData};
};

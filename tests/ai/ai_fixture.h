#pragma once
/// Scene tests of the enemy AI: a headless engine at 1/60 s with the
/// services put back per test, a floor of real colliders with its navigation
/// mesh, a player with a capsule tagged "Player" (or the shipped player), and
/// the shipped enemy prefab: agent, mover, weapon hand, health, state machine
/// and outline on the root, the humanoid's ragdoll of kinematic bodies and
/// trigger colliders on every limb, a pistol in the hand, two heads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/enemy_attack.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"
#include "camera/camera_manager.h"
#include "combat/bullet.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "combat/pistol.h"
#include "control/move_joystick.h"
#include "control/player.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "health/enemy_health.h"
#include "health/head_exploder.h"
#include "health/player_health.h"
#include "platform/analytics/analytics.h"
#include "platform/anim/aim_rig.h"
#include "platform/anim/animator.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/random.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/outline.h"
#include "platform/render/renderer.h"
#include "platform/store/settings_store.h"
#include "support/author.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"
#include "ui/head_shot.h"

namespace aitest {

/// Everything of one enemy a test looks at.
struct EnemyRig {
  Node* root = nullptr;
  StateManager* brain = nullptr;
  MoveAI* mover = nullptr;
  EnemyAttack* hand = nullptr;
  EnemyHealth* health = nullptr;
  NavAgent* agent = nullptr;
  Outline* outline = nullptr;
  AimRig* aimRig = nullptr;
  Animator* animator = nullptr;
  Node* aimTarget = nullptr;
  Node* hips = nullptr;
  Node* spine = nullptr;
  Node* head = nullptr;  // the head bone with the head collider
  Node* intactHead = nullptr;
  HeadExploder* splitHead = nullptr;
  Pistol* pistol = nullptr;

  std::string State() const { return brain->CurrentStateName(); }
};

class AiTest : public SceneTest {
 protected:
  static constexpr int kGround = 8;
  static constexpr int kEnemyLayer = 9;
  static constexpr int kPlayerLayer = 10;

  AiTest() {
    ResetServices();
    Random::Seed(11);
  }
  ~AiTest() override {
    engine_.reset();
    templates_.clear();
    ResetServices();
  }
  static void ResetServices() {
    ResetGameServices();
  }

  /// A fresh engine and services within one test, for tables of cases
  /// that each need their own scene.
  void Restart() {
    engine_.reset();
    templates_.clear();
    enemyBullet_ = playerBullet_ = nullptr;
    popup_ = nullptr;
    ResetServices();
    engine_ = std::make_unique<Engine>();
    successes = failures = 0;
  }

  Time& time() { return engine().time(); }
  Navigation& nav() { return Navigation::Get(); }

  // ---- the level ----

  /// A solid box on the "Ground" layer: floor, wall or cover.
  BoxCollider* Solid(const std::string& name, Vec3 centre, Vec3 size) {
    Node* n = Make(name);
    n->layer = kGround;
    n->SetPosition(centre);
    auto* c = n->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  /// A wall standing on the floor.
  BoxCollider* Wall(const std::string& name, Vec3 foot, Vec3 size) {
    return Solid(name, foot + Vec3(0, size.y / 2, 0), size);
  }
  /// A square floor whose top is at y = 0.
  void Floor(float size = 40) { Solid("Floor", {0, -0.5f, 0}, {size, 1, size}); }
  /// The navigation mesh from the ground colliders built so far.
  void BuildNav() { ASSERT_TRUE(nav().BuildFromScene()); }

  /// The game manager in play, the player at `at` and the registry that
  /// hands the player to the enemies. Enemies come after this.
  void StartPlay(Vec3 playerAt) {
    game = Make("GameManager")->AddComponent<GameManager>();
    game->gameStatus = GameManager::GameStatus::PLAY;
    Node* p = Make("Player");
    p->tag = "Player";
    p->layer = kPlayerLayer;
    p->SetPosition(playerAt);
    auto* body = p->AddComponent<CapsuleCollider>();
    body->SetCenter({0, 0.9f, 0});
    body->SetHeight(1.8f);
    body->SetRadius(0.4f);
    player = p->AddComponent<Player>();
    playerHealth = p->AddComponent<PlayerHealth>();
    registry = Make("EnemyManager")->AddComponent<EnemyManager>();
    registry->player = Ref<Player>(player);
    game->OnGameSuccessed += [this] { ++successes; };
    game->OnGameFailed += [this] { ++failures; };
  }
  /// A floor, its mesh and the setup.
  void Level(Vec3 playerAt) {
    Floor();
    BuildNav();
    StartPlay(playerAt);
  }

  void MovePlayer(Vec3 to) { player->node()->SetPosition(to); }
  Vec3 PlayerAt() const { return player->node()->Position(); }

  // ---- templates: nodes of no scene, cloned by the game ----

  Node* Template(const std::string& name) {
    templates_.push_back(std::make_shared<Node>(name));
    return templates_.back().get();
  }
  /// The enemies' bullet: it may damage what is tagged "Player".
  Bullet* EnemyBullet() {
    if (!enemyBullet_) {
      enemyBullet_ = Template("EnemyBullet")->AddComponent<Bullet>();
      enemyBullet_->tags = "Player";
    }
    return enemyBullet_;
  }
  /// The player's bullet: it may damage what is tagged "Enemy".
  Bullet* PlayerBullet() {
    if (!playerBullet_) {
      playerBullet_ = Template("PlayerBullet")->AddComponent<Bullet>();
      playerBullet_->tags = "Enemy";
    }
    return playerBullet_;
  }
  HeadShot* HeadShotPopup() {
    if (!popup_) popup_ = Template("HeadShot")->AddComponent<HeadShot>();
    return popup_;
  }

  /// A player's bullet cloned at `from`, flying toward `target`.
  Bullet* Shoot(Vec3 from, Vec3 target, float damage = 10) {
    Node* n = engine().Instantiate(PlayerBullet()->node(), from, Quat(1, 0, 0, 0));
    auto* b = n->GetComponent<Bullet>();
    b->SetBullet(damage, 30, 100, 10, target);
    return b;
  }

  // ---- enemies ----

  /// An enemy standing at `at`, facing +Z, registered with the registry:
  /// the shipped pistol enemy (its rig, limb colliders, gun and ragdoll),
  /// tuned to the state machine's own defaults, the numbers these tests
  /// speak in (attack within 6, chase within 10, a mover of 0 to 5 u/s
  /// starting at 5), firing the test's bullet
  /// at 20 u/s every `fireInterval` seconds.
  EnemyRig AddEnemy(const std::string& name, Vec3 at, float fireInterval = 0.5f) {
    EnemyRig e = ShippedEnemy(at);
    e.root->name = name;
    const StateManager defaults;
    e.brain->attackRange = defaults.attackRange;
    e.brain->chaseRange = defaults.chaseRange;
    e.brain->chaseSpeed = defaults.chaseSpeed;
    e.brain->patrolRadius = defaults.patrolRadius;
    e.brain->patrolSpeed = defaults.patrolSpeed;
    e.brain->patrolInPlace = defaults.patrolInPlace;
    e.brain->defaultHead = SceneNode(e.intactHead);
    Author(*e.mover, {{"startSpeed", 5}, {"minSpeed", 0}, {"maxSpeed", 5}});
    e.pistol->timeBetweenAttack = fireInterval;
    e.pistol->bulletTemplate = Ref<Bullet>(EnemyBullet());
    e.pistol->bulletSpeed = 20;
    e.pistol->bulletRange = 30;
    return e;
  }

  // ---- the shipped characters ----

  /// The shipped player at `at`, in place of the bare one Setup makes: its
  /// controller capsule is what sight lines and bullets meet. Tests move it
  /// by hand; its joystick script, which would slow time while it stands, is
  /// switched off.
  void ShippedPlayer(Vec3 at) {
    Node* old = player->node();
    Node* p = engine().Instantiate(engine().Template("prefabs/player.json"), at, Quat(1, 0, 0, 0));
    p->GetComponent<MoveJoystick>()->SetEnabled(false);
    player = p->GetComponent<Player>();
    playerHealth = p->GetComponent<PlayerHealth>();
    registry->player = Ref<Player>(player);
    engine().DestroyImmediate(old);
  }

  /// An enemy of the shipped content (its humanoid rig with every limb
  /// collider, its weapon, its authored ranges) at `at`, turned `yaw`
  /// degrees from +Z, registered with the registry.
  EnemyRig ShippedEnemy(Vec3 at, float yaw = 0, const std::string& prefab = "prefabs/enemies/enemy_pistol.json") {
    EnemyRig e;
    Node* n = e.root =
        engine().Instantiate(engine().Template(prefab), at, math::AngleAxis(yaw, math::Up()));
    e.brain = n->GetComponent<StateManager>();
    e.mover = n->GetComponent<MoveAI>();
    e.hand = n->GetComponent<EnemyAttack>();
    e.health = n->GetComponent<EnemyHealth>();
    e.agent = n->GetComponent<NavAgent>();
    e.outline = n->GetComponent<Outline>();
    e.aimRig = n->GetComponent<AimRig>();
    e.animator = n->GetComponent<Animator>();
    e.aimTarget = n->Find("AimTarget");
    e.hips = n->Find("mixamorig:Hips");
    e.spine = n->Find("mixamorig:Hips/mixamorig:Spine");
    e.head = n->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:Head");
    e.intactHead = n->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:Head/HeadIntact");
    e.splitHead = n->GetComponentInChildren<HeadExploder>(true);
    e.pistol = n->GetComponentInChildren<Pistol>();
    registry->AddEnemy(n->GetComponent<Enemy>());
    return e;
  }

  int Popups() { return static_cast<int>(engine().FindAll<HeadShot>().size()); }
  int BulletsInScene() { return static_cast<int>(engine().FindAll<Bullet>().size()); }

  /// Steps until `done` holds or `seconds` pass; whether it held.
  template <class Pred>
  bool StepUntil(Pred done, float seconds) {
    int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  GameManager* game = nullptr;
  Player* player = nullptr;
  PlayerHealth* playerHealth = nullptr;
  EnemyManager* registry = nullptr;
  int successes = 0, failures = 0;

 private:
  std::vector<std::shared_ptr<Node>> templates_;
  Bullet* enemyBullet_ = nullptr;
  Bullet* playerBullet_ = nullptr;
  HeadShot* popup_ = nullptr;
  TempDir data_{"ai", TempDir::kGameData};
};

}  // namespace aitest

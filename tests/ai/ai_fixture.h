#pragma once
/// Scene tests of the enemy AI: a headless engine at 1/60 s with the
/// services put back per test, a floor of real colliders with its navigation
/// mesh, a player with a capsule tagged "Player", and enemies assembled the
/// way the enemy template is: agent, mover, weapon hand, health, state
/// machine and outline on the root, a three-limb ragdoll of kinematic bodies
/// and trigger colliders under it, a pistol in the hand, two heads.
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
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/test_data_dir.h"
#include "ui/head_shot.h"

namespace aitest {

/// Writes authored fields by name, as a content file would: the private
/// tuning and references of the scripts under test.
class Author final : public Fields {
 public:
  static void Ref(Component& c, const char* field, Object* value) { Run(c, field, [&](Author& a) { a.ref_ = value; }); }
  static void Append(Component& c, const char* field, Object* value) {
    Run(c, field, [&](Author& a) {
      a.ref_ = value;
      a.append_ = true;
    });
  }
  static void Float(Component& c, const char* field, float value) {
    Run(c, field, [&](Author& a) { a.float_ = value; });
  }
  static void Enum(Component& c, const char* field, int value) { Run(c, field, [&](Author& a) { a.enum_ = value; }); }

  void Bool(const char*, bool&) override {}
  void Int(const char*, int&) override {}
  void Float(const char* name, float& v) override {
    if (Mine(name)) v = float_;
  }
  void Double(const char*, double&) override {}
  void String(const char*, std::string&) override {}
  void Floats(const char*, float*, int) override {}
  void Rotation(const char*, Quat&) override {}
  void Mask(const char*, LayerMask&) override {}
  void Enum(const char* name, int& v, const std::vector<std::string>*) override {
    if (Mine(name)) v = enum_;
  }
  void Reference(const char* name, RefSlot& slot) override {
    if (inList_ || Mine(name)) done_ = slot.Set(ref_) || done_;
  }
  void List(const char* name, ListSlot& slot) override {
    if (!append_ || !Mine(name)) return;
    std::size_t i = slot.Size();
    slot.Resize(i + 1);
    inList_ = true;
    slot.VisitElement(i, *this);
    inList_ = false;
  }
  void Struct(const char* name, void* obj, void (*visit)(void*, Fields&)) override { visit(obj, *this); }

 private:
  template <class Fn>
  static void Run(Component& c, const char* field, Fn setup) {
    Author a;
    a.field_ = field;
    setup(a);
    c.Reflect(a);
    EXPECT_TRUE(a.done_) << c.TypeName() << "." << field;
  }
  bool Mine(const char* name) {
    if (field_ != name) return false;
    done_ = true;
    return true;
  }

  std::string field_;
  Object* ref_ = nullptr;
  float float_ = 0;
  int enum_ = 0;
  bool append_ = false, inList_ = false, done_ = false;
};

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
  void Setup(Vec3 playerAt) {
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
    Setup(playerAt);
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

  /// A limb of the ragdoll: a kinematic body with a trigger collider,
  /// jointed at its lower end (`reach` below its centre) to `parentBody`.
  template <class Shape>
  Node* Limb(const std::string& name, Node* parent, Vec3 local, float reach, RigidBody* parentBody) {
    Node* n = Make(name, parent);
    n->SetLocalPosition(local);
    n->tag = "Enemy";
    n->layer = kEnemyLayer;
    auto* body = n->AddComponent<RigidBody>();
    body->SetKinematic(true);
    body->SetMass(5);
    n->AddComponent<Shape>()->SetTrigger(true);
    if (parentBody) {
      auto* joint = n->AddComponent<CharacterJoint>();
      joint->SetConnectedBody(parentBody);
      joint->SetAnchor({0, -reach, 0});
      joint->SetAxes({0, 1, 0}, {1, 0, 0});
      joint->SetLimits(-20, 20, 30, 30);
    }
    return n;
  }

  /// An enemy standing at `at`, facing +Z, registered with the registry.
  EnemyRig AddEnemy(const std::string& name, Vec3 at, float fireInterval = 0.5f) {
    EnemyRig e;
    Node* n = e.root = Make(name);
    n->layer = kEnemyLayer;
    n->tag = "Enemy";
    n->SetPosition(at);

    e.animator = Make("Rig", n)->AddComponent<Animator>();
    e.hips = Limb<BoxCollider>("mixamorig:Hips", n, {0, 1, 0}, 0.15f, nullptr);
    e.hips->GetComponent<BoxCollider>()->SetSize({0.4f, 0.3f, 0.25f});
    e.spine = Limb<BoxCollider>("mixamorig:Spine", e.hips, {0, 0.35f, 0}, 0.2f, e.hips->GetComponent<RigidBody>());
    e.spine->GetComponent<BoxCollider>()->SetSize({0.45f, 0.4f, 0.25f});
    e.head = Limb<SphereCollider>("mixamorig:Head", e.spine, {0, 0.38f, 0}, 0.15f, e.spine->GetComponent<RigidBody>());
    e.head->GetComponent<SphereCollider>()->SetRadius(0.15f);
    e.intactHead = Make("HeadIntact", e.head);
    e.intactHead->AddComponent<MeshRenderer>()->mesh = "sphere";
    Node* split = Make("HeadSplit", e.head);
    e.splitHead = split->AddComponent<HeadExploder>();
    for (int i = 0; i < 3; ++i) {
      Node* part = Make("Fragment" + std::to_string(i), split);
      part->SetLocalPosition({(i - 1) * 0.05f, 0, 0});
      part->SetLocalScale(Vec3(0.04f));
      auto* mc = part->AddComponent<MeshCollider>();
      mc->SetMesh("box");
      mc->SetTrigger(true);
    }

    // The pistol in the right hand, above the line of the chase cast.
    Node* handBone = Make("mixamorig:RightHand", e.spine);
    handBone->SetLocalPosition({0.3f, 0.1f, 0.2f});
    Node* gun = Make("Pistol", handBone);
    e.pistol = gun->AddComponent<Pistol>();
    e.pistol->Type = WeaponTypeEnum::Pistol;
    e.pistol->timeBetweenAttack = fireInterval;
    e.pistol->bulletTemplate = Ref<Bullet>(EnemyBullet());
    e.pistol->bulletSpeed = 20;
    e.pistol->bulletRange = 30;
    Node* muzzle = Make("Muzzle", gun);
    muzzle->SetLocalPosition({0, 0, 0.2f});
    e.pistol->nuzzlePos = SceneNode(muzzle);
    Node* model = Make("Model", gun);
    model->SetLocalScale({0.05f, 0.1f, 0.25f});
    auto* gunShape = model->AddComponent<MeshCollider>();
    gunShape->SetMesh("box");
    gunShape->SetTrigger(true);

    e.aimTarget = Make("AimTarget", n);
    e.agent = n->AddComponent<NavAgent>();
    n->AddComponent<Enemy>();
    e.mover = n->AddComponent<MoveAI>();
    e.hand = n->AddComponent<EnemyAttack>();
    Author::Append(*e.hand, "weaponTypes", e.pistol);
    Author::Enum(*e.hand, "currentWeaponType", static_cast<int>(WeaponTypeEnum::Pistol));
    Author::Ref(*e.hand, "target", e.aimTarget);
    e.aimRig = n->AddComponent<AimRig>();
    e.aimRig->weight = 0;
    e.aimRig->target = SceneNode(e.aimTarget);
    Author::Ref(*e.hand, "weaponRig", e.aimRig);
    e.health = n->AddComponent<EnemyHealth>();
    Author::Ref(*e.health, "headExploder", e.splitHead);
    e.brain = n->AddComponent<StateManager>();
    e.brain->defaultHead = SceneNode(e.intactHead);
    Author::Ref(*e.brain, "headshotPref", HeadShotPopup());
    Author::Ref(*e.brain, "headshotPos", e.head);
    e.outline = n->AddComponent<Outline>();
    e.outline->SetEnabled(false);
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
  TestDataDir data_{"ai"};
};

}  // namespace aitest

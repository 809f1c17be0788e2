// The enemy registry: the view-cone query with its strict edges and its real
// line-of-sight sweep, and the win when the last enemy leaves.
#include "combat/enemy_manager.h"

#include "combat/combat_fixture.h"
#include "combat/enemy.h"
#include "control/player.h"

namespace {

// Enemies are placed around an eye node at the origin, and the registry is asked which one it
// picks. The player is handed to the registry before any enemy exists, because enemies take it
// from there as they are created. They are full humanoids, since the sight sweep needs real
// colliders, while life and death come from a DamageProbe on the root. Removal tests watch the
// game manager for the win, and a second fixture covers a registry fed by a level's own list.
class EnemyManagerTest : public CombatTest {
 protected:
  EnemyManagerTest() {
    game = Play();
    Node* p = Make("Player");
    player = p->AddComponent<Player>();
    registry = Make("EnemyManager")->AddComponent<EnemyManager>();
    registry->player = Ref<Player>(player);
    eye = Make("Eye");
    Step();
  }

  /// An enemy standing at `at`: the shipped humanoid, whose limb colliders
  /// on the "Enemy" layer are what the sight sweep meets, with the registry's
  /// script and something to kill on its root.
  Enemy* AddEnemy(const std::string& name, Vec3 at) {
    Node* n = engine().Instantiate(engine().Template("prefabs/humanoid.json"), at, Quat(1, 0, 0, 0));
    n->name = name;
    auto* e = n->AddComponent<Enemy>();
    n->AddComponent<DamageProbe>();
    registry->AddEnemy(e);
    return e;
  }
  // Only the flag changes: the enemy stays in the registry's list and its colliders stay in the
  // scene.
  static void Kill(Enemy* e) { e->node()->GetComponent<DamageProbe>()->dead = true; }

  GameManager* game = nullptr;
  Player* player = nullptr;
  EnemyManager* registry = nullptr;
  Node* eye = nullptr;
};

TEST_F(EnemyManagerTest, ViewConeAndDistanceEdgesAreExclusive) {
  struct Case {
    Vec3 at;
    float angle, distance;
    bool seen;
  };
  Enemy* e = AddEnemy("Grunt", {0, 0, 5});
  // The eye looks along +z and the angle is measured from there to one side, so 45 accepts 45
  // degrees either way. For example (4, 4.1) is 44.3 degrees off and seen, while (4.1, 4) is 45.7
  // and not.
  const Case cases[] = {
      {{5, 0, 0}, 90, 20, false},      // view angle exactly 90
      {{5, 0, 0.05f}, 90, 20, true},   // just inside
      {{0, 0, 20}, 45, 20, false},     // distance exactly 20
      {{0, 0, 19.9f}, 45, 20, true},   //
      {{0, 0, -5}, 180, 20, false},    // straight behind: exactly 180
      {{0.2f, 0, -5}, 180, 20, true},  // anything else passes a 180 cone
      {{4, 0, 4.1f}, 45, 20, true},    // just inside 45
      {{4.1f, 0, 4}, 45, 20, false},   // just outside
  };
  for (const Case& c : cases) {
    e->node()->SetPosition(c.at);
    Enemy* got = registry->GetClosestAngleView(eye, c.angle, c.distance);
    EXPECT_EQ(got == e, c.seen) << "enemy at " << c.at.x << "," << c.at.z << " cone " << c.angle;
  }
}

TEST_F(EnemyManagerTest, TheConeFollowsTheAskingNodesForward) {
  Enemy* e = AddEnemy("Grunt", {5, 0, 0});
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), nullptr);
  eye->SetEulerAngles({0, 90, 0});
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), e);
}

TEST_F(EnemyManagerTest, NearestBehindAWallIsSkippedForTheNextInTheOpen) {
  Enemy* near = AddEnemy("Near", {-1, 0, 5});
  Enemy* far = AddEnemy("Far", {2, 0, 9});
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), near);
  // A low wall that covers only the line toward the near one, at eye height.
  Box("Wall", {-0.5f, 1.6f, 2.5f}, {0.5f, 1, 0.2f});
  // The line to the near enemy crosses z 2.5 at x -0.5, the middle of the wall; the line to the
  // far one crosses at about x 0.56, clear of its edge at -0.25.
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), far);
}

TEST_F(EnemyManagerTest, AnEnemyStandingRightBehindAnotherCountsAsSeen) {
  AddEnemy("Front", {0, 0, 4});
  Enemy* back = AddEnemy("Back", {0, 0, 6});
  // Front can no longer be picked, but its body still stands on the line to Back.
  Kill(registry->Enemies()[0].get());
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), back) << "the sweep meets the dead one's body on the layer";
}

TEST_F(EnemyManagerTest, DeadEnemiesAreNeverChosenAndTiesKeepListOrder) {
  Enemy* a = AddEnemy("A", {-2, 0, 6});
  Enemy* b = AddEnemy("B", {2, 0, 6});
  Enemy* c = AddEnemy("C", {0, 0, 9});
  // C is dead ahead at 9 units, yet A wins at about 6.3 units and 18 degrees off: distance
  // decides, not the smaller angle. B is exactly as far as A and loses only by being added later.
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), a);
  EXPECT_EQ(registry->GetClosest(eye, 20), a);
  Kill(a);
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), b);
  EXPECT_EQ(registry->GetClosest(eye, 20), b);
  Kill(b);
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), c);
  EXPECT_EQ(registry->GetClosest(eye, 9), nullptr) << "closer than, not as close as";
  Kill(c);
  EXPECT_EQ(registry->GetClosestAngleView(eye, 45, 20), nullptr);
}

TEST_F(EnemyManagerTest, RemovingTheLastEnemyWinsAndEveryLaterRemovalWinsAgain) {
  Enemy* a = AddEnemy("A", {0, 0, 5});
  Enemy* b = AddEnemy("B", {0, 0, 8});
  int won = 0;
  game->OnGameSuccessed += [&] { ++won; };
  registry->RemoveEnemy(a);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
  registry->RemoveEnemy(b);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
  game->gameStatus = GameManager::GameStatus::FAIL;
  // This enemy is already gone and the list is empty, so the win depends on nothing being left
  // after the call, not on an enemy actually being taken out.
  registry->RemoveEnemy(a);
  EXPECT_EQ(won, 2) << "in any status, every time";
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
}

TEST_F(EnemyManagerTest, EnemiesTakeThePlayerFromTheRegistryAtCreation) {
  // No frame runs between adding the enemy and the check, so the player must be set during the add
  // itself.
  Enemy* e = AddEnemy("Grunt", {0, 0, 5});
  EXPECT_EQ(e->targetPlayer.get(), player);
}

}  // namespace

namespace {

// No registry is made up front, because here the level and its manager must be in place before the
// registry's first frame.
class LevelListTest : public CombatTest {};

TEST_F(LevelListTest, TheRegistryWorksOnTheLevelsOwnListAndSurvivesTheLevelGoing) {
  GameManager* game = Play();
  Node* levelNode = Make("Level");
  auto* level = levelNode->AddComponent<LevelProperties>();
  std::vector<Enemy*> enemies;
  for (const char* name : {"A", "B"}) {
    // The enemies hang under the level's node, so destroying the level destroys them too.
    Node* n = Make(name, levelNode);
    enemies.push_back(n->AddComponent<Enemy>());
    n->AddComponent<DamageProbe>();
    level->enemies.emplace_back(enemies.back());
  }
  auto* levels = Make("LevelManager")->AddComponent<LevelManager>();
  levels->currentLevel = Ref<LevelProperties>(level);
  auto* registry = Make("EnemyManager")->AddComponent<EnemyManager>();
  Step();
  ASSERT_EQ(registry->Enemies().size(), 2u);

  registry->RemoveEnemy(enemies[0]);
  ASSERT_EQ(level->enemies.size(), 1u) << "a removal here is a removal from the level's list";
  EXPECT_EQ(level->enemies[0].get(), enemies[1]);

  // The level swapped out in place (no scene load): the registry keeps going.
  engine().DestroyImmediate(levelNode);
  Step();
  // The one entry left refers to an enemy that no longer exists, and the query has to pass over
  // it.
  EXPECT_EQ(registry->GetClosest(Make("Eye"), 100), nullptr);
  EXPECT_EQ(registry->Enemies().size(), 1u) << "what the level's list last held";
  // Enemies that vanish with their level don't go through RemoveEnemy, so their going doesn't
  // count as a win.
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::PLAY);
}

}  // namespace

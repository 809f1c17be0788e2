// Patrols on the shipped levels, as a player away from the enemies would
// leave them: every patroller keeps drawing new points, an enemy told to
// patrol on the spot stays on it, and everyone's feet rest on the floor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "ai/state_manager.h"
#include "core/asan.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "support/shipped_game.h"

namespace {

class ShippedPatrols : public ShippedGameTest, public ::testing::WithParamInterface<int> {};

// Ninety seconds of play on every level is cheap in the plain build only;
// under the sanitizers a short stretch of the first levels still walks every
// code path (a level takes seconds to load there).
#ifdef STILLSHOT_ASAN
constexpr float kPlaySeconds = 12;
constexpr int kLevelsChecked = 3;
#else
constexpr float kPlaySeconds = 90;
constexpr int kLevelsChecked = 1000;
#endif
constexpr float kLongestWait = 5;
// Coming this much nearer the point counts as walking on.
constexpr float kProgress = 0.01f;
// How far an enemy that patrols on the spot may be off it.
constexpr float kShoved = 0.2f;
// Far off the level: out of every enemy's chase range.
const Vec3 kParked(0, 0, -300);

TEST_P(ShippedPatrols, EveryPatrollerKeepsDrawingPointsAndStandsOnTheFloor) {
  if (GetParam() > kLevelsChecked) GTEST_SKIP() << "the plain build plays every level";
  if (!Load(GetParam())) return;
  Play(/*fullSpeed=*/true);
  Node* player = PlayerNode();
  ASSERT_NE(player, nullptr);

  struct Watch {
    Vec3 placed;
    float waited = 0, longest = 0;
    float nearest = std::numeric_limits<float>::max();
    float worstFloorGap = 0, floorGaps = 0;
    int floorSamples = 0;
    float farthestFromPlace = 0;
    int draws = 0;
  };
  std::map<Node*, Watch> watch;
  player->SetPosition(kParked);
  Step();  // the agents join the crowd on the mesh
  for (Node* e : Enemies()) watch[e].placed = e->Position();
  ASSERT_FALSE(watch.empty());

  const int frames = static_cast<int>(kPlaySeconds / kFrame);
  for (int f = 0; f < frames; ++f) {
    player->SetPosition(kParked);
    Step();
    ASSERT_TRUE(Playing()) << "frame " << f;
    ASSERT_FLOAT_EQ(engine().time().timeScale, 1.f);
    for (auto& [enemy, w] : watch) {
      auto* brain = enemy->GetComponent<StateManager>();
      ASSERT_EQ(std::string(brain->CurrentStateName()), "patrol") << enemy->name << " at frame " << f;
      // Waiting is time that brings the enemy no nearer its point: standing
      // short of it, or pushed about. A long walk is no wait.
      const float left = math::Distance(enemy->Position(), brain->enemyPatrolState.Destination());
      if (brain->enemyPatrolState.IsReached()) {
        ++w.draws;
        w.waited = 0;
        w.nearest = std::numeric_limits<float>::max();
      } else if (left < w.nearest - kProgress) {
        w.waited = 0;
        w.nearest = left;
      } else {
        w.waited += kFrame;
        w.longest = std::max(w.longest, w.waited);
      }
      if (brain->patrolRadius == 0)
        w.farthestFromPlace = std::max(w.farthestFromPlace, math::Distance(enemy->Position(), w.placed));
      if (f % 30 == 0) {
        // The floor right under the feet, as the level's colliders have it.
        Vec3 at = enemy->Position();
        auto floor = PhysicsWorld::Get().RayCast(at + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 1.5f, Layers::Mask({"Ground"}));
        ASSERT_TRUE(floor.has_value()) << enemy->name << " has no floor under it at frame " << f;
        const float gap = std::abs(at.y - floor->point.y);
        w.worstFloorGap = std::max(w.worstFloorGap, gap);
        w.floorGaps += gap;
        ++w.floorSamples;
      }
    }
  }
  for (auto& [enemy, w] : watch) {
    SCOPED_TRACE(Level()->node()->name + " " + enemy->name);
    EXPECT_LE(w.longest, kLongestWait) << "waited that long for a new patrol point";
    EXPECT_GT(w.draws, 0);
    // Off by a little only where a ramp bends into the floor.
    EXPECT_LT(w.worstFloorGap, 0.04f) << "feet off the floor";
    EXPECT_LT(w.floorGaps / static_cast<float>(w.floorSamples), 0.01f) << "feet off the floor";
    if (enemy->GetComponent<StateManager>()->patrolRadius == 0) {
      // A walker passing by may shove it; within reach of its point it
      // stands (it counts as there), beyond that it walks back.
      EXPECT_LT(w.farthestFromPlace, kShoved) << "an enemy that patrols on the spot left it";
      EXPECT_LT(math::Distance(enemy->Position(), w.placed), kShoved);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedPatrols, ::testing::ValuesIn(ShippedGameTest::ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "L" + std::to_string(info.param); });

}  // namespace

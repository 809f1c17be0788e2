// A bullet sweeps the whole stretch it flew each frame, so no wall is too
// thin and no frame too long for it: ten thousand seeded shots at the fastest
// speed any weapon in the shipped content fires, against 5 cm walls at every
// angle and time scale from slow motion to full speed, all strike their wall.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "combat/combat_fixture.h"

namespace {

/// The highest "bulletSpeed" written anywhere in the shipped content.
float FastestAuthoredBulletSpeed() {
  float fastest = 0;
  auto visit = [&](auto& self, const nlohmann::json& j) -> void {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "bulletSpeed" && it->is_number()) fastest = std::max(fastest, it->get<float>());
        self(self, *it);
      }
    } else if (j.is_array()) {
      for (const auto& e : j) self(self, e);
    }
  };
  for (auto& e : std::filesystem::recursive_directory_iterator(STILLSHOT_DEFAULT_CONTENT)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    visit(visit, nlohmann::json::parse(in));
  }
  return fastest;
}

struct WallShot {
  Bullet* bullet = nullptr;
  Node* wall = nullptr;
  std::size_t wallChildren = 0;
  float distance = 0;  ///< from the muzzle to the wall's near face along the flight
};

class Tunnelling : public CombatTest {
 protected:
  Tunnelling() {
    Play();
    wallFx = HitEffect("WallHit");
    tpl = BulletTemplate(kEnemyTag, wallFx);
  }

  BulletHitFX* wallFx = nullptr;
  Bullet* tpl = nullptr;
};

TEST_F(Tunnelling, EveryShotAtTheFastestSpeedStrikesItsThinWallAtAnyTimeScale) {
  const float speed = FastestAuthoredBulletSpeed();
  ASSERT_GT(speed, 0.f) << "no weapon in the content sets a bulletSpeed";
  constexpr int kBatches = 100, kShotsPerBatch = 100;
  constexpr float kThickness = 0.05f, kCell = 25.f;
  std::mt19937 rng(20261223);
  std::uniform_real_distribution<float> unit(0.f, 1.f);

  int shots = 0, struck = 0;
  std::ostringstream misses;
  for (int batch = 0; batch < kBatches; ++batch) {
    // Slow motion and full speed both, and the stretches between.
    const float scale = batch == 0 ? 0.05f : batch == 1 ? 1.f : 0.05f + 0.95f * unit(rng);
    time().timeScale = scale;
    time().fixedDeltaTime = 0.02f * scale;

    std::vector<WallShot> batchShots;
    for (int i = 0; i < kShotsPerBatch; ++i) {
      // Each shot in a cell of its own, far enough apart that a bullet that
      // passed its wall could only be stopped by flying much further.
      Vec3 cell{(i % 10) * kCell, (i / 10) * kCell, 0};
      Vec3 dir = math::SafeNormalize(Vec3(unit(rng) * 2 - 1, unit(rng) * 2 - 1, unit(rng) * 2 - 1) + Vec3(0, 0, 1e-3f));
      float distance = 0.3f + unit(rng) * 4.7f;
      // The wall faces the muzzle within 60 degrees, and the shot lands
      // anywhere on its inner part, so some strike it at a slant.
      Vec3 across = math::SafeNormalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
      float tilt = glm::radians(60.f * unit(rng));
      Vec3 normal = math::SafeNormalize(dir * std::cos(tilt) + across * std::sin(tilt));
      Vec3 centre = cell + dir * distance;
      BoxCollider* wall = Box("Wall", centre, {1.f, 1.f, kThickness});
      wall->node()->SetRotation(math::LookRotation(normal, std::abs(normal.y) < 0.9f ? math::Up() : Vec3(1, 0, 0)));
      wall->node()->layer = kGround;
      float slant = std::abs(glm::dot(dir, normal));
      WallShot s;
      s.wall = wall->node();
      s.distance = distance - kThickness / 2 / slant;
      batchShots.push_back(s);
    }
    Step(1);  // walls into the physics world before anything flies
    for (WallShot& s : batchShots) s.wallChildren = s.wall->ChildCount();
    for (int i = 0; i < kShotsPerBatch; ++i) {
      WallShot& s = batchShots[i];
      Vec3 cell{(i % 10) * kCell, (i / 10) * kCell, 0};
      s.bullet = Fire(tpl, cell, s.wall->Position(), 10, speed, 1000, 1000);
    }
    // Long enough for the slowest, furthest shot, with room to spare.
    const float frameStep = speed * scale / 60.f;
    const int frames = static_cast<int>(std::ceil(6.f / frameStep)) + 3;
    for (int f = 0; f < frames; ++f) {
      Step(1);
      if (std::none_of(batchShots.begin(), batchShots.end(), [](const WallShot& s) { return s.bullet->IsFlying(); }))
        break;
    }
    for (const WallShot& s : batchShots) {
      ++shots;
      bool hitItsWall = !s.bullet->IsFlying() && s.wall->ChildCount() == s.wallChildren + 1 &&
                        s.bullet->DistanceTraveled() < s.distance + frameStep + 1e-3f;
      if (hitItsWall) {
        ++struck;
      } else if (misses.tellp() < 2000) {
        misses << "batch " << batch << " scale " << scale << ": flying " << s.bullet->IsFlying() << ", travelled "
               << s.bullet->DistanceTraveled() << " to a wall at " << s.distance << "\n";
      }
    }
    // Clear the batch away so the next one starts in an empty world.
    for (const WallShot& s : batchShots) {
      engine().DestroyImmediate(s.wall);
      engine().DestroyImmediate(s.bullet->node());
    }
    Step(1);
  }
  EXPECT_EQ(shots, kBatches * kShotsPerBatch);
  EXPECT_EQ(struck, shots) << misses.str();
}

}  // namespace

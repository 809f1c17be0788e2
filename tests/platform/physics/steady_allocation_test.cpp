// The physics side of a frame in steady play (nodes moving, casts, world
// steps) allocates nothing: every list it needs keeps its capacity from one
// frame to the next. Counted over both the C++ heap and Bullet's allocator.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "physics_fixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Counted(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}

void* BulletAlloc(std::size_t n) { return Counted(n); }
void BulletFree(void* p) { std::free(p); }

}  // namespace

// Every plain form, so that whatever allocates through one frees through
// another of ours (the sanitizers check that the pairs match).
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class SteadyAllocation : public PhysicsTest {
 protected:
  void SetUp() override {
    engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
  }
  void TearDown() override {
    counting = false;
    btAlignedAllocSetCustom(nullptr, nullptr);
  }
};

TEST_F(SteadyAllocation, MovingCastingAndSteppingAllocateNothing) {
  Floor();
  Box("Wall", {0, 1, 8}, {6, 2, 0.5f});
  // Shipped enemies: kinematic ragdoll bodies following bones, trigger limbs,
  // solid armour riding on the bodies.
  Node* enemies[3];
  for (int i = 0; i < 3; ++i)
    enemies[i] = engine().Instantiate(engine().Template("prefabs/enemies/enemy_pistol.json"),
                                      Vec3(-2.f + 2.f * static_cast<float>(i), 0, 4), Quat(1, 0, 0, 0));
  Node* arm = enemies[0]->Find("mixamorig:Hips/mixamorig:Spine/mixamorig:RightArm");
  ASSERT_NE(arm, nullptr);

  int hits = 0;
  auto frame = [&](int f) {
    const float t = static_cast<float>(f) * kFrame;
    for (int i = 0; i < 3; ++i) enemies[i]->SetRotation(math::AngleAxis(10.f * t + 40.f * static_cast<float>(i), math::Up()));
    arm->SetLocalRotation(math::AngleAxis(-60.f * std::sin(t), math::Right()));
    for (int k = 0; k < 4; ++k) {
      const Vec3 from(-3.f + 2.f * static_cast<float>(k), 1.2f, -1);
      if (world().SphereCast(from, 0.05f, {0, 0, 1}, 20.f)) ++hits;
      if (world().RayCast(from, {0.1f, 0, 1})) ++hits;
    }
    world().PhysicsStep(kFrame);
  };
  // The first frames build the world and size the lists; the broadphase's
  // search stacks grow to the deepest overlap the motion reaches, so the
  // motion runs once over before it is measured.
  for (int f = 0; f < 80; ++f) frame(f);
  allocations = 0;
  counting = true;
  for (int f = 20; f < 80; ++f) frame(f);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(hits, 0) << "the casts met the enemies and the wall";
}

}  // namespace

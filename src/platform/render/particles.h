#pragma once
/// Particle bursts from a template's fields: muzzle flashes, impact sparks,
/// hit puffs, dust. A burst is spawned at the node's position, thrown out in
/// a cone around the node's up axis, and lives in world space on scaled time
/// (so effects crawl in slow motion like everything else in the game).
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "core/storage.h"
#include "platform/engine/component.h"

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
 public:
  int burstCount = 12;
  float lifetime = 0.4f;  ///< seconds of scaled time each particle lives
  float speed = 4;        ///< metres per second at spawn
  /// Each particle loses up to this share of `speed` at random, so a burst
  /// has depth instead of flying out as one shell.
  float speedVariation = 0.3f;
  float size = 0.08f;      ///< width of a particle in metres at spawn
  float sizeOverLife = 1;  ///< size at the end of life, as a multiple of `size`
  Rgba startColor{1, 0.9f, 0.5f, 1};
  Rgba endColor{1, 0.4f, 0.1f, 0};
  /// Multiples of 9.81 m/s^2 pulling particles down.
  float gravity = 0;
  /// Half-angle of the spawn cone around the node's up axis, degrees (180: every way).
  float spread = 180;
  bool playOnCreate = true;
  /// Adds light instead of covering what is behind (flashes and sparks glow).
  bool additive = false;

  void Reflect(Fields& f) override {
    f("burstCount", burstCount);
    f("lifetime", lifetime);
    f("speed", speed);
    f("speedVariation", speedVariation);
    f("size", size);
    f("sizeOverLife", sizeOverLife);
    f("startColor", startColor);
    f("endColor", endColor);
    f("gravity", gravity);
    f("spread", spread);
    f("playOnCreate", playOnCreate);
    f("additive", additive);
  }

  /// Queues a burst of `burstCount` particles. It spawns at the next
  /// simulation step from the node's pose at that moment, so a script that
  /// clones an effect and then turns it still throws the burst the new way.
  void Play();
  /// Removes every particle and any queued burst.
  void Clear();
  /// Particles alive or a burst queued.
  bool IsAlive() const { return pendingBursts_ > 0 || !particles_.empty(); }
  /// The buffer lives in reused storage: every hit clones a burst.
  using ParticleList = std::vector<Particle, storage::Allocator<Particle>>;
  const ParticleList& Particles() const { return particles_; }

  /// One step of `dt` scaled seconds (the render system calls it each frame).
  void Simulate(float dt);
  Rgba ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SpawnBurst();
  float Random01();
  friend class RenderSystem;
  static constexpr std::uint32_t kNotEmitting = UINT32_MAX;
  ParticleList particles_;
  int pendingBursts_ = 0;
  bool enlisted_ = false;  // between OnEnable and OnDisable
  std::uint32_t emittingAt_ = kNotEmitting;  // its place among the systems the render service steps
  std::uint32_t rng_ = 0;
};

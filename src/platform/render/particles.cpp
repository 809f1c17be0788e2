#include "platform/render/particles.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Play() {
  ++pendingBursts_;
  if (enlisted_) RenderSystem::Get().StartEmitting(this);
}

void ParticleSystem::Clear() {
  particles_.clear();
  pendingBursts_ = 0;
}

float ParticleSystem::Random01() {
  // xorshift32: effects get their own stream so that whether an effect
  // plays never shifts the game's seeded random sequence.
  if (rng_ == 0) rng_ = 0x9E3779B9u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::SpawnBurst() {
  Node* n = node();
  if (!n) return;
  Vec3 origin = n->Position();
  Quat rot = n->Rotation();
  float cosMax = std::cos(std::clamp(spread, 0.f, 180.f) * math::kDeg2Rad);
  int count = std::max(burstCount, 0);
  particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap: cos(theta) uniform in [cosMax, 1].
    float c = 1.f - Random01() * (1.f - cosMax);
    float s = std::sqrt(std::max(0.f, 1.f - c * c));
    float phi = Random01() * 2.f * math::kPi;
    Vec3 local(s * std::cos(phi), c, s * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = rot * local * (speed * (1.f - std::clamp(speedVariation, 0.f, 1.f) * Random01()));
    p.lifetime = lifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt > 0) {
    Vec3 g(0, -kGravity * gravity * dt, 0);
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity += g;
      p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  }
  // Fresh bursts start at age 0 where the node is now, so the flash of a shot
  // shows at the muzzle on the frame it was fired.
  for (; pendingBursts_ > 0; --pendingBursts_) SpawnBurst();
  // Stepping an idle system changes nothing: it waits for its next burst.
  if (!IsAlive() && emittingAt_ != kNotEmitting) RenderSystem::Get().StopEmitting(this);
}

Rgba ParticleSystem::ColorAt(const Particle& p) const {
  float t = p.lifetime > 0 ? math::Clamp01(p.age / p.lifetime) : 1.f;
  Vec4 c = glm::mix(startColor.vec(), endColor.vec(), t);
  return {c.r, c.g, c.b, c.a};
}

float ParticleSystem::SizeAt(const Particle& p) const {
  float t = p.lifetime > 0 ? math::Clamp01(p.age / p.lifetime) : 1.f;
  return size * math::LerpUnclamped(1.f, sizeOverLife, t);
}

void ParticleSystem::OnCreate() {
  rng_ = RenderSystem::Get().NextEffectSeed();
  if (playOnCreate) Play();
}

void ParticleSystem::OnEnable() {
  enlisted_ = true;
  Enlist(&RenderSystem::particles, this);
  if (IsAlive()) RenderSystem::Get().StartEmitting(this);
}

void ParticleSystem::OnDisable() {
  enlisted_ = false;
  Delist(&RenderSystem::particles, this);
  if (emittingAt_ == kNotEmitting) return;
  if (auto* rs = Engine::HasCurrent() ? RenderSystem::Find() : nullptr)
    rs->StopEmitting(this);
  else
    emittingAt_ = kNotEmitting;  // the service is gone, and its list with it
}

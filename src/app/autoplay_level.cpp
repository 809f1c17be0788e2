// The bot inside a level: pick up what the tutorial lays out, shoot what
// can be seen, walk toward what cannot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/autoplay.h"
#include "app/autoplay_sight.h"
#include "combat/enemy_manager.h"
#include "combat/pistol.h"
#include "combat/player_attack.h"
#include "combat/shotgun.h"
#include "combat/weapon_type.h"
#include "core/math.h"
#include "health/health.h"
#include "platform/engine/engine.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "tutorial/tutorial_level.h"
#include "tutorial/tutorial_level2.h"

namespace {
/// Targets farther than this are walked toward, not shot at.
constexpr float kShootRange = 40.f;
/// Standing still: at least this many frames, then until time has slowed
/// below kSlowEnough, but no longer than kMaxStillWait (some levels never
/// slow down).
constexpr long kMinStill = 6;
constexpr float kSlowEnough = 0.15f;
constexpr long kMaxStillWait = 30;
/// Frames between two shots at the least.
constexpr long kShotGap = 8;
/// The tap point must hold within this many pixels for kSteadyFrames
/// frames (the camera may still be turning), or kMaxAimWait frames pass.
constexpr float kSteadyPixels = 3.f;
constexpr int kSteadyFrames = 3;
constexpr long kMaxAimWait = 40;
/// Shots without damage at one head before the trunk is tried instead.
constexpr int kMissesBeforeTrunk = 2;
/// Shots without damage at one target after which the bot holds fire at it
/// until it has walked kCloserBy from where it stood.
constexpr int kMissesBeforeCloser = 5;
constexpr float kCloserBy = 3.f;
/// Walking that gains less than this share of the stick's stride is blocked;
/// after kBlockedFrames of it the bot backs off for kBackOffFrames and steps
/// aside for kSidestepFrames.
constexpr float kBlockedShare = 0.2f;
constexpr long kBlockedFrames = 20;
constexpr long kBackOffFrames = 10;
constexpr long kSidestepFrames = 20;
/// A target closer than kCloseRange that cannot be seen is waited for
/// kCloseWait frames before the bot walks on toward it; one closer than
/// kTooClose is backed away from.
constexpr float kCloseRange = 6.f;
constexpr long kCloseWait = 120;
constexpr float kTooClose = 2.f;
/// Walking speed at full stick that the stride is measured against.
constexpr float kStride = 5.f;
/// The human profile reacts afresh to a target out of sight this long (real seconds).
constexpr double kSightLapse = 0.4;

/// Where the player's bullets start: the current weapon's muzzle, or the eye.
Vec3 MuzzleOf(WeaponType* weapon, const Camera& camera) {
  Node* muzzle = nullptr;
  if (auto* pistol = dynamic_cast<Pistol*>(weapon)) muzzle = pistol->nuzzlePos.get();
  if (auto* shotgun = dynamic_cast<Shotgun*>(weapon); shotgun && !shotgun->nuzzlePos.empty())
    muzzle = shotgun->nuzzlePos.front().get();
  return muzzle ? muzzle->Position() : camera.node()->Position();
}

/// What is left to shoot through: the target's health and its armour's.
float HealthOf(const AutoplayTarget& t) {
  Node* n = t.root.get();
  float sum = 0;
  if (n)
    for (Health* h : n->GetComponentsInChildren<Health>()) sum += h->CurrentValue();
  return sum;
}
}  // namespace

void Autoplay::PlayLevel() {
  EnemyManager* registry = engine_.FindFirst<EnemyManager>();
  Player* playerScript = registry ? registry->player.get() : nullptr;
  Node* player = playerScript ? playerScript->node() : nullptr;
  Camera* camera = Camera::Main();
  if (!player || !camera) {
    finger_.Lift();
    return;
  }
  if (finger_.Steering()) stillSince_ = frame_;

  std::vector<AutoplayTarget> targets = LivingTargets(engine_);
  std::optional<Vec3> pickup = PendingPickup();
  bool armed = Armed(*player);
  float health = 0;
  for (auto& t : targets) health += HealthOf(t);
  char key[128];
  std::snprintf(key, sizeof key, "%zu/%.0f/%d/%d", targets.size(), health, pickup ? 1 : 0, armed ? 1 : 0);
  playKey_ = key;

  if (finger_.Busy()) return;
  Vec3 at = player->Position();
  if (pickup) {
    goalDistance_ = math::FlatDistance(at, *pickup);
    WalkTo(*player, *camera, *pickup);
    return;
  }
  if (!armed) {
    // The gun is on its way into the hand.
    goalDistance_ = 0;
    finger_.Lift();
    return;
  }
  if (TryShoot(*player, *camera, targets)) return;
  aimTarget_.reset();
  if (targets.empty()) {
    goalDistance_ = 0;
    finger_.Lift();
    return;
  }
  auto nearest = std::min_element(targets.begin(), targets.end(), [&](const auto& a, const auto& b) {
    return math::FlatDistance(at, a.feet) < math::FlatDistance(at, b.feet);
  });
  float distance = math::FlatDistance(at, nearest->feet);
  goalDistance_ = distance;
  if (distance < kTooClose) {
    // Never walk into an enemy: step back until it can be seen again.
    Vec3 away = at - nearest->feet;
    away.y = 0;
    if (math::Length(away) < 1e-3f) away = -player->Forward();
    finger_.Steer(StickToward(*camera, away));
    return;
  }
  if (distance < kCloseRange) {
    // Close but not in sight: stand still a while; the aim guide turns
    // toward enemies nearby, and a chasing one comes round the corner.
    if (!(closeTarget_ == nearest->root)) {
      closeTarget_ = nearest->root;
      closeSince_ = frame_;
    }
    if (frame_ - closeSince_ < kCloseWait) {
      finger_.Lift();
      return;
    }
  } else {
    closeTarget_.reset();
  }
  WalkTo(*player, *camera, nearest->feet);
}

std::optional<Vec3> Autoplay::PendingPickup() {
  if (TutorialLevel* t = engine_.FindFirst<TutorialLevel>(); t && !t->gunIsOpen)
    if (Node* gun = t->gunSkin.get(); gun && gun->IsActive()) return gun->Position();
  if (TutorialLevel2* t = engine_.FindFirst<TutorialLevel2>(); t && !t->timeUpgradePicked)
    if (Node* clock = t->timeUpgrade.get(); clock && clock->IsActive()) return clock->Position();
  return std::nullopt;
}

bool Autoplay::Armed(Node& player) {
  PlayerAttack* attack = player.GetComponent<PlayerAttack>();
  WeaponType* weapon = attack ? attack->CurrentWeapon() : nullptr;
  return weapon && weapon->node()->IsActive();
}

bool Autoplay::TryShoot(Node& player, const Camera& camera, const std::vector<AutoplayTarget>& targets) {
  PlayerAttack* attack = player.GetComponent<PlayerAttack>();
  if (!attack) return false;
  Vec3 at = player.Position();
  std::vector<const AutoplayTarget*> order;
  for (auto& t : targets)
    if (math::Distance(at, t.feet) < kShootRange) order.push_back(&t);
  std::stable_sort(order.begin(), order.end(),
                   [&](auto* a, auto* b) { return math::Distance(at, a->feet) < math::Distance(at, b->feet); });

  Vec3 muzzle = MuzzleOf(attack->CurrentWeapon(), camera);
  const AutoplayTarget* chosen = nullptr;
  Vec2 point(0);
  Vec3 meant(0);
  for (const AutoplayTarget* t : order) {
    if (HeldFire(*t, at)) continue;
    bool trunkFirst = t->root == lastShotTarget_ && missStreak_ >= kMissesBeforeTrunk;
    std::array<Vec3, 2> aims =
        trunkFirst ? std::array<Vec3, 2>{t->chest, t->head} : std::array<Vec3, 2>{t->head, t->chest};
    for (Vec3 aim : aims) {
      auto a = AimAt(engine_, camera, targets, aim, attack->targetsLayerMask);
      if (a && ClearShot(muzzle, a->point, targets)) {
        chosen = t;
        point = a->screen;
        meant = a->point;
        break;
      }
    }
    if (chosen) break;
  }
  if (!chosen) {
    stopUntil_ = -1;
    return false;
  }
  if (human_ && HumanHolds(chosen->root)) return true;

  // Stop, and let time slow before the shot.
  if (finger_.Down()) {
    finger_.Lift();
    return true;
  }
  goalDistance_ = 0;
  if (!(aimTarget_ == chosen->root)) {
    aimTarget_ = chosen->root;
    aimSince_ = frame_;
    aimSteady_ = 0;
  } else if (std::hypot(point.x - aimPoint_.x, point.y - aimPoint_.y) <= kSteadyPixels) {
    ++aimSteady_;
  } else {
    aimSteady_ = 0;
  }
  aimPoint_ = point;

  long still = frame_ - stillSince_;
  if (still < kMinStill) return true;
  if (engine_.time().timeScale > kSlowEnough && still < kMaxStillWait) return true;
  if (frame_ - lastShot_ < kShotGap) return true;
  if (human_ && realNow_ < nextTapAt_) return true;
  if (aimSteady_ < kSteadyFrames && frame_ - aimSince_ < kMaxAimWait) return true;
  if (WeaponType* weapon = attack->CurrentWeapon(); weapon && !weapon->CanAttack()) return true;

  // The last shot at the same target did nothing: a miss.
  float health = HealthOf(*chosen);
  if (lastShotTarget_ == chosen->root && health >= lastShotHealth_)
    ++missStreak_;
  else
    missStreak_ = 0;
  if (missStreak_ >= kMissesBeforeCloser) {
    // Shots from here do not tell: walk closer before trying again.
    heldFire_.push_back({chosen->root, at});
    missStreak_ = 0;
    lastShotTarget_.reset();
    return false;
  }
  lastShotTarget_ = chosen->root;
  lastShotHealth_ = health;
  if (human_) {
    // The tap lands where the thumb puts it, not where it was meant.
    Vec2 landed = human_->Scatter(camera, muzzle, meant, engine_.time().timeScale);
    if (ClearOfButtons(engine_, landed)) point = landed;
    nextTapAt_ = realNow_ + human_->TapGap();
  }
  finger_.Tap(point);
  lastShot_ = frame_;
  return true;
}

bool Autoplay::HumanHolds(const SceneNode& chosen) {
  // A target that comes into view (or a new one after the last went) is
  // seen first and acted on a reaction time later; meanwhile the thumb goes
  // on doing what it did.
  if (!(reactTarget_ == chosen) || realNow_ - lastSeen_ > kSightLapse) {
    reactTarget_ = chosen;
    reactUntil_ = realNow_ + human_->Reaction();
  }
  lastSeen_ = realNow_;
  if (realNow_ < reactUntil_) {
    if (finger_.Steering()) finger_.Steer(lastStick_);
    return true;
  }
  // Deciding to stop, the thumb still walks a moment.
  if (!finger_.Steering()) {
    stopUntil_ = -1;
    return false;
  }
  if (stopUntil_ < 0) stopUntil_ = realNow_ + human_->Overshoot();
  if (realNow_ < stopUntil_) {
    finger_.Steer(lastStick_);
    return true;
  }
  stopUntil_ = -1;
  return false;
}

bool Autoplay::HeldFire(const AutoplayTarget& target, Vec3 at) const {
  for (const auto& h : heldFire_)
    if (h.target == target.root && math::FlatDistance(at, h.from) < kCloserBy) return true;
  return false;
}

void Autoplay::WalkTo(Node& player, const Camera& camera, Vec3 goal) {
  Vec3 at = player.Position();
  // Blocked: the stick is held but the player hardly gets anywhere.
  if (finger_.Steering() && frame_ >= sidestepUntil_) {
    float expected = kStride * engine_.time().deltaTime;
    if (math::FlatDistance(at, lastPlayerPos_) < expected * kBlockedShare) {
      if (blockedSince_ < 0) blockedSince_ = frame_;
    } else {
      blockedSince_ = -1;
    }
  } else if (!finger_.Steering()) {
    blockedSince_ = -1;
  }
  lastPlayerPos_ = at;
  if (blockedSince_ >= 0 && frame_ - blockedSince_ > kBlockedFrames && frame_ >= sidestepUntil_) {
    // Back off the way it came, then step to one side (the seed picks which).
    sidestepSide_ = std::bernoulli_distribution(0.5)(random_) ? 1.f : -1.f;
    sidestepFrom_ = lastStick_;
    sidestepStart_ = frame_;
    sidestepUntil_ = frame_ + kBackOffFrames + kSidestepFrames;
    blockedSince_ = -1;
  }
  if (frame_ < sidestepUntil_) {
    Vec2 s = sidestepFrom_;
    finger_.Steer(frame_ - sidestepStart_ < kBackOffFrames ? -s : Vec2(-s.y, s.x) * sidestepSide_);
    return;
  }

  Navigation& nav = Navigation::Get();
  if (!clearMeshTried_) {
    clearMeshTried_ = true;
    route_.BuildClearMesh(Navigation::GroundLayer(), nav.settings);
  }
  std::optional<Vec3> corner;
  if (const NavMesh* clear = route_.ClearMesh()) corner = route_.NextCorner(*clear, at, goal, true);
  if (!corner && nav.HasMesh()) corner = route_.NextCorner(nav.Mesh(), at, goal);
  Vec3 way = corner.value_or(goal) - at;
  way.y = 0;
  lastStick_ = StickToward(camera, way);
  if (human_) lastStick_ = human_->Wobble(lastStick_, realNow_);
  finger_.Steer(lastStick_);
}

#include "control/move_joystick.h"

#include <algorithm>
#include <cmath>

#include "camera/camera_manager.h"
#include "control/time_manager.h"
#include "core/vector_extension.h"
#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

STILLSHOT_COMPONENT(MoveJoystick);

namespace {
/// Rate of the animation blend, per second of game time.
constexpr float kBlendRate = 10;
/// Bounds as authored, even crossed ones, without undefined behaviour.
float Bound(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

void MoveJoystick::Reflect(Fields& f) {
  f("joystick", joystick);
  f("direction", direction);
  f("startSpeed", startSpeed);
  f("minSpeed", minSpeed);
  f("maxSpeed", maxSpeed);
  f("turnSpeed", turnSpeed);
  f("currentSpeed", currentSpeed);
  f("maxAngleLimit", maxAngleLimit);
  f("deltaAngle", deltaAngle);
  f("lerpNormal", lerpNormal);
  f("lerpSlow", lerpSlow);
  f("targetAngle", targetAngle);
}

void MoveJoystick::OnStart() {
  controller = Ref<CharacterController>(GetComponent<CharacterController>());
  animator = Ref<Animator>(GetComponentInChildren<Animator>());
  SetCurrentSpeed(startSpeed);
}

void MoveJoystick::SetCurrentSpeed(float value) { currentSpeed = Bound(value, minSpeed, maxSpeed); }

float MoveJoystick::NormalizeValue() const {
  if (minSpeed == maxSpeed) return 0;
  return math::Clamp01((currentSpeed - minSpeed) / (maxSpeed - minSpeed));
}

void MoveJoystick::OnFrame() {
  TimeManager* time = TimeManager::Instance();
  if (GameManager::Instance()->gameStatus == GameManager::GameStatus::PLAY) {
    Move();
    TurnCamera();
    // The full velocity, so a fall counts as moving; against the smallest
    // positive float, so any movement at all keeps time running.
    CharacterController* c = controller.get();
    bool moving = c && math::Length(c->velocity()) > math::kEpsilon;
    time->SetMovementState(moving);
  } else {
    // Time runs at normal speed outside play.
    if (Animator* a = animator.get()) a->SetFloat(kSpeedParameter, 0);
    time->SetMovementState(true);
  }
}

void MoveJoystick::Move() {
  MovementController* stick = joystick.get();
  CharacterController* c = controller.get();
  if (!stick || !c) return;
  direction = Vec3(stick->Horizontal(), 0, stick->Vertical());
  // Rotation only, not renormalised: the camera's pitch leaves a vertical
  // part in the vector, and the ground takes it.
  if (Camera* cam = Camera::Main()) direction = cam->node()->TransformDirection(direction);

  float dt = GameTime().deltaTime;
  // Gravity as a constant velocity, never accumulated.
  c->Move((direction * startSpeed + PhysicsWorld::Get().Gravity()) * dt);
  SetCurrentSpeed(math::Length(c->velocity()));

  if (Animator* a = animator.get()) {
    float s = a->GetFloat(kSpeedParameter);
    a->SetFloat(kSpeedParameter, s + (NormalizeValue() - s) * math::Clamp01(dt * kBlendRate));
  }
}

void MoveJoystick::TurnCamera() {
  MovementController* stick = joystick.get();
  float h = stick ? stick->Horizontal() : 0.f;
  if (h == 0) {
    LerpCam(0, lerpSlow);
    return;
  }
  // Per frame, not per second: the roll target is a nudge per frame of push.
  float sign = h >= 0 ? 1.f : -1.f;
  targetAngle = Bound(targetAngle - deltaAngle * sign * h * h, -maxAngleLimit, maxAngleLimit);
  LerpCam(targetAngle, lerpNormal);
}

void MoveJoystick::LerpCam(float value, float lerpPower) {
  VirtualCamera* cam = CameraManager::Instance()->CurrentCam();
  if (!cam) return;
  Node* n = cam->node();
  Vec3 euler = n->LocalEulerAngles();
  float t = math::Clamp01(GameTime().unscaledDeltaTime * lerpPower);
  // The shorter way round: from 350 toward 2 goes up through 360.
  float d = value - euler.z;
  d = std::clamp(d - std::floor(d / 360.f) * 360.f, 0.f, 360.f);
  if (d > 180.f) d -= 360.f;
  float z = euler.z + d * t;
  n->SetLocalEulerAngles(VectorExtension::SetVector(euler, std::nullopt, std::nullopt, z));
}

void MoveJoystick::Turn() {
  MovementController* stick = joystick.get();
  if (!stick) return;
  Vec3 d(stick->Horizontal(), 0, stick->Vertical());
  if (math::Length(d) <= 0) return;
  Quat goal = math::LookRotation(d, math::Up());
  float t = math::Clamp01(turnSpeed * GameTime().deltaTime);
  node()->SetRotation(glm::slerp(node()->Rotation(), goal, t));
}

#pragma once
// Scene helpers for physics tests: a level of boxes built in code.
#include "platform/physics/physics.h"
#include "support/scene_test.h"

class PhysicsTest : public SceneTest {
 protected:
  /// A static box of `size` centred at `at`.
  BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size, int layer = 0) {
    Node* n = Make(name);
    n->layer = layer;
    n->SetPosition(at);
    auto* c = n->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  /// A 40 x 40 floor whose top is at y = 0.
  BoxCollider* Floor(int layer = 0) { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, layer); }

  SphereCollider* Ball(const std::string& name, Vec3 at, float radius, int layer = 0) {
    Node* n = Make(name);
    n->layer = layer;
    n->SetPosition(at);
    auto* c = n->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    return c;
  }

  PhysicsWorld& world() { return PhysicsWorld::Get(); }
  static LayerMask Only(int layer) { return LayerMask{1u << layer}; }
};

#pragma once
/// A headless engine at a fixed 1/60 s frame for scene tests: build a tiny
/// scene in code, step frames, assert what a player or a script would see.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"

class SceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  SceneTest() : engine_(std::make_unique<Engine>()) {}
  ~SceneTest() override { engine_.reset(); }

  Engine& engine() { return *engine_; }
  Node* Make(const std::string& name, Node* parent = nullptr) { return engine_->CreateNode(name, parent); }
  /// Runs n frames of kFrame real seconds.
  void Step(int n = 1, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->Tick(dt);
  }
  /// Runs frames until `seconds` of real time have passed.
  void Simulate(float seconds, float dt = kFrame) {
    int n = static_cast<int>(seconds / dt + 0.5f);
    Step(n, dt);
  }

  std::unique_ptr<Engine> engine_;
};

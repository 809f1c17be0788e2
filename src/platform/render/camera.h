#pragma once
/// The real camera that the scene is drawn through. The main camera is the
/// first enabled Camera on an active node tagged "MainCamera". Its picture
/// always fills the 9:16 reference canvas (the window letterboxes it), so
/// projections are the same whatever the window: screen positions are
/// reference pixels (1080 x 1920) from the bottom-left.
#include "core/math.h"
#include "platform/engine/component.h"

/// A half-line from `origin` along the unit vector `direction`.
struct CameraRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Projection of a camera pose, free of any node, so that blends and tests
/// can use it directly. Left-handed: looking along +Z shows +X on the right.
struct CameraLens {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  ///< vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 300;
  float aspect = 1080.f / 1920.f;

  Mat4 View() const;
  Mat4 Projection() const;
  Mat4 ViewProjection() const { return Projection() * View(); }
  /// Reference pixels of a world point; z is its distance in front of the
  /// camera along the view axis (negative behind it, where x and y mirror).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// The ray from the near plane through a reference-pixel point.
  CameraRay ScreenPointToRay(Vec2 screen) const;
  /// The world point at `screen` (x, y in reference pixels) and `screen.z`
  /// in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  ///< vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 300;

  void Reflect(Fields& f) override {
    f("fieldOfView", fieldOfView);
    f("near", nearPlane);
    f("far", farPlane);
  }

  /// The main camera, or nullptr when none is tagged "MainCamera".
  static Camera* Main();

  /// This camera's lens at its node's current world pose.
  CameraLens Lens() const;
  Vec3 WorldToScreenPoint(Vec3 world) const { return Lens().WorldToScreenPoint(world); }
  CameraRay ScreenPointToRay(Vec2 screen) const { return Lens().ScreenPointToRay(screen); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return Lens().ScreenToWorldPoint(screen); }

  void OnEnable() override;
  void OnDisable() override;
};

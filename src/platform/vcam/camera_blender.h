#pragma once
/// Sits on the real camera and drives it from the virtual cameras: it follows
/// the live one (highest priority, the most recently enabled on a tie) and,
/// when the live one changes, blends pose and field of view from where the
/// real camera was to the new camera over `defaultBlend` seconds of real
/// time, easing in and out. The new camera keeps moving during the blend.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/vcam/virtual_camera.h"

template <class T>
class ComponentList;

class CameraBlender : public Component {
 public:
  /// Seconds of real time a change of camera takes (0 cuts at once).
  float defaultBlend = 2;

  void Reflect(Fields& f) override { f("defaultBlend", defaultBlend); }

  /// The virtual camera being followed (the blend's target), or nullptr.
  VirtualCamera* ActiveCamera() const { return active_.get(); }
  bool IsBlending() const { return blending_; }
  /// What the real camera was given last.
  const CameraState& Output() const { return output_; }

  /// One step: picks the live camera among `cameras` and moves the real camera.
  void Step(float realDt, const ComponentList<VirtualCamera>& cameras);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const CameraState& s);
  Ref<VirtualCamera> active_;
  bool hasOutput_ = false;
  bool blending_ = false;
  float elapsed_ = 0, duration_ = 0;
  CameraState from_, output_;
};

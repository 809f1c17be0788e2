#pragma once
/// Full-screen effects: a post-processing volume holds a profile with a
/// vignette and a chromatic aberration. Scripts read and write the effects'
/// values every frame (the time manager fades them with slow motion); the
/// renderer draws the first enabled volume on an active node.
#include "core/math.h"
#include "platform/engine/component.h"

/// Darkens the screen toward its edges, toward `color`.
struct Vignette {
  /// A profile "has" the effect only while this holds.
  bool active = true;
  /// 0 is off; 1 turns the corners fully to `color`.
  float intensity = 0;
  Rgba color{0, 0, 0, 1};
  void Reflect(Fields& f) {
    f("active", active);
    f("intensity", intensity);
    f("color", color);
  }
};

/// Splits red and blue apart toward the edges of the screen.
struct ChromaticAberration {
  bool active = true;
  /// 0 is off; 1 shifts the channels by about 1 % of the screen at the corners.
  float intensity = 0;
  void Reflect(Fields& f) {
    f("active", active);
    f("intensity", intensity);
  }
};

struct PostProcessProfile {
  Vignette vignette;
  ChromaticAberration chromaticAberration;

  /// The effect, or nullptr when the profile does not hold it.
  Vignette* TryGetVignette() { return vignette.active ? &vignette : nullptr; }
  ChromaticAberration* TryGetChromaticAberration() {
    return chromaticAberration.active ? &chromaticAberration : nullptr;
  }

  void Reflect(Fields& f) {
    f("vignette", vignette);
    f("chromaticAberration", chromaticAberration);
  }
};

class PostProcessVolume : public Component {
 public:
  PostProcessProfile profile;

  void Reflect(Fields& f) override { f("profile", profile); }

  /// The volume the renderer uses this frame, or nullptr.
  static PostProcessVolume* Current();

  void OnEnable() override;
  void OnDisable() override;
};

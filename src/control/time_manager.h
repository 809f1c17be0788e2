#pragma once
/// Slow motion, the game's central mechanic. While the player's character
/// stands still, game time eases down to `slowTimeScale` and the screen shows
/// it (vignette, chromatic aberration, a coloured frame, a narrower field of
/// view); as soon as it moves, time and screen ease back to normal. A shot
/// forces full speed for `fireDelay` seconds so that it plays out at normal
/// speed. This service is the only writer of the global time scale and the
/// physics step length.
#include <optional>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"
#include "platform/render/post_process.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"

class TimeManager : public Service<TimeManager> {
 public:
  /// Field of view while moving and while standing still.
  static constexpr float kMovingFov = 50.f;
  static constexpr float kStillFov = 46.f;
  /// Easing rates per second of game time.
  static constexpr float kRate = 15.f;
  static constexpr float kFrameAlphaRate = 10.f;
  /// Physics step length at time scale 1.
  static constexpr float kBaseFixedDelta = 0.02f;

  /// The post-processing volume whose profile holds the vignette and the
  /// chromatic aberration.
  Ref<PostProcessVolume> profile;
  /// The overlay shown in slow motion: it fades in and shrinks from twice its
  /// size toward its authored size.
  Ref<Image> frame;
  float slowTimeScale = 0.05f;
  /// Seconds of the full-speed window after a shot.
  float fireDelay = 0.015f;
  float vignetValue = 0.3f;
  float aberationValue = 0.3f;
  float frameAlphaValue = 0.3f;
  /// Whether slow motion is allowed in this level. While false nothing eases:
  /// time scale, effects and field of view keep the values they have.
  bool timeSlowable = true;
  /// Added to the rate of the ease into slow motion (the focus upgrade sets
  /// it; 0 without one). Not authored: it follows what the player bought.
  float slowEaseBonus = 0;
  /// The time scale never eases below this, whatever is authored or bought:
  /// the physics step (0.02 x the scale) would fall under a millisecond.
  static constexpr float kLowestTimeScale = 0.05f;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;
  /// Turns the effects off and gives the vignette its resting colour; the
  /// time scale is left as it is.
  void OnDisable() override;

  /// The movement state of the player's character, read every frame.
  void SetMovementState(bool moving) { isMoving = moving; }
  bool IsMoving() const { return isMoving; }
  /// Full speed at once, held for `fireDelay` seconds of game time (a
  /// second call restarts the window); then easing resumes.
  void FireAction();
  /// Time scale 1 and the physics step that goes with it.
  void ResetTimeSettings();

  /// What the screen shows now (none when the effect or the overlay is missing).
  Vignette* vignette() const;
  ChromaticAberration* aberration() const;
  std::optional<float> FrameAlpha() const;

 private:
  /// Writes the time scale and the physics step length together.
  static void SetTimeScale(float scale);

  Rgba frameColor{1, 1, 1, 1};
  bool isMoving = false;
  bool ignoreTime = false;
  Tween tween;
  bool hasVignette_ = false, hasAberration_ = false;
};

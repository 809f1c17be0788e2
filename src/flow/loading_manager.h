#pragma once
/// The loading scene's script: fills the progress bar while the analytics
/// SDK starts up, for at most `controlTime` seconds, then loads the next
/// scene of the build order (the game scene).
#include <functional>

#include "core/routine.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/slider.h"

class LoadingManager : public Script {
 public:
  /// The progress bar; its value is the progress.
  Ref<Slider> loadingSlider;
  /// Seconds of game time after which the game scene loads even if the SDK
  /// is not ready.
  float controlTime = 5;

  /// Whether the analytics SDK has finished starting up, polled once per
  /// frame. Empty: ask the SDK. Tests put their own answer here to hold the
  /// SDK back.
  static inline std::function<bool()> readinessQuery;

  void Reflect(Fields& f) override;
  void OnStart() override;

 private:
  Routine Load();
};

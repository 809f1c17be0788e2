#pragma once
/// The root of a user interface. A screen canvas covers the 1080 x 1920
/// reference screen: its node sits at the screen centre (540, 960), so the
/// world position of every node below it reads in screen pixels (a script can
/// put a node under the finger with SetPosition). A world canvas hangs in the
/// 3D scene (labels and bars over enemies): its own UiRect gives its size in
/// canvas pixels, its node's transform (usually a small scale) places it.
/// A Canvas below another canvas is a plain rectangle of the outer one.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

enum class UiRenderMode { Screen, World };
STILLSHOT_ENUM(UiRenderMode, "Screen", "World")

class Canvas : public Component {
 public:
  /// Canvases draw in increasing sort order (ties in creation order); the
  /// hit test looks at them in the reverse order.
  int sortOrder = 0;
  UiRenderMode renderMode = UiRenderMode::Screen;

  void Reflect(Fields& f) override {
    f("sortOrder", sortOrder);
    f("renderMode", renderMode);
  }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsWorldSpace() const { return renderMode == UiRenderMode::World; }
  /// True when no canvas is above this one.
  bool IsRoot() const;
  /// Puts a screen canvas's node back at the screen centre, unrotated and
  /// unscaled (content and scripts may have moved it).
  void PinToScreen();
  /// Order of first creation, the tie-break between equal sort orders.
  std::uint64_t Sequence() const { return sequence_; }

 private:
  std::uint64_t sequence_ = 0;
};

#pragma once
/// Rectangle layout of UI nodes. A UiRect places its node inside the parent's
/// rectangle: the anchors mark a point or a stretch of the parent (0..1 on each
/// axis), `sizeDelta` is the size beyond the anchors' span, `pivot` (0..1 of
/// the own rectangle) is the point that `anchoredPosition` places relative to
/// the anchors, and the node's local scale and Z rotation turn the rectangle
/// about its pivot. The node's origin is its pivot, so the node's local
/// position follows from the layout; moving the node (a tween, SetPosition)
/// moves the anchored position with it.
#include <optional>

#include "core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Canvas;
class Node;

/// Where a UI node lies: its rectangle in its own frame (relative to the
/// pivot) and the matrix from that frame to its canvas's space, which is
/// reference pixels for a screen canvas and world units for a world canvas.
struct UiGeometry {
  Mat4 toSpace{1};
  Vec2 min{0}, max{0};
  Canvas* canvas = nullptr;  // valid while the scene is untouched; do not keep
  bool worldSpace = false;

  Vec2 Size() const { return max - min; }
  Vec3 ToSpace(Vec2 local) const { return Vec3(toSpace * Vec4(local, 0, 1)); }
  /// Bottom-left, bottom-right, top-right, top-left, in canvas space.
  void Corners(Vec3 out[4]) const;
  /// Centre of the rectangle in canvas space (x, y).
  Vec2 Centre() const { return Vec2(ToSpace((min + max) * 0.5f)); }
  /// A point of canvas space in the node's frame; none when the node is
  /// squashed flat (zero scale).
  std::optional<Vec2> ToLocal(Vec2 spacePoint) const;
  /// Whether a screen point lies on the rectangle (edges included).
  bool Contains(Vec2 spacePoint) const;
};

/// Geometry of any node below a canvas (with or without a UiRect; a node
/// without one is a point at its local position). None when no canvas is
/// above it. Brings the layout of the node and its ancestors up to date.
std::optional<UiGeometry> UiGeometryOf(Node* node);
/// Geometry of a child from its parent's geometry (the layout walk).
UiGeometry UiChildGeometry(const UiGeometry& parent, Node& child);

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  void Reflect(Fields& f) override {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition_);
    f("sizeDelta", sizeDelta);
  }
  void OnCreate() override;
  void OnCloned(const Component& source) override;

  /// Position of the pivot relative to the anchors' reference point.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  /// Lays the rectangle out in the parent's rectangle (parent frame, relative
  /// to the parent's pivot): writes the node's local position and returns the
  /// own rectangle relative to the pivot.
  void Layout(Vec2 parentMin, Vec2 parentMax, Vec2& outMin, Vec2& outMax);

  /// Geometry now (see UiGeometryOf).
  std::optional<UiGeometry> Geometry() const { return UiGeometryOf(node()); }
  /// Moves the node so that the centre of its rectangle lands on `spacePoint`
  /// (screen pixels on a screen canvas). Does nothing off a canvas.
  void MoveCentreTo(Vec2 spacePoint);

 private:
  Vec2 anchoredPosition_{0};
  // The layout owns the node's local x, y; these notice when someone else
  // moved the node so the move can be adopted instead of undone.
  bool synced_ = false;
  Vec2 written_{0};
  Vec2 reference_{0};
};

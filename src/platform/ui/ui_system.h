#pragma once
/// The interface's event system: each frame, right after the input layer
/// has polled, it lays the canvases out and routes the primary pointer to
/// the elements under it:
///   - down: to the topmost raycast target under the pointer (its first
///     down handler, or the nearest ancestor's);
///   - drag: every frame the held pointer moved, to the drag handler found
///     at the press, wherever the pointer is now;
///   - up: on release, to the up handler found at the press;
///   - click: on release, when the click handler under the pointer is the
///     one found at the press.
/// Inactive nodes and disabled components get nothing, also when they were
/// switched off between the press and the release.
/// Reach it with `UiSystem::Get()`.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/system.h"
#include "platform/ui/events.h"

class Canvas;
class Engine;
struct UiGeometry;

class UiSystem : public EngineService<UiSystem> {
 public:
  /// Right after the input layer (-100), before any script runs.
  SystemSlot Slot() const override { return SystemSlot::Ui; }
  void PollInput() override;
  /// Delivers the frame's click after every script's per-frame hook.
  void Frame(float scaledDt, float realDt) override;
  /// The pause overlay's buttons take clicks while the game is paused.
  bool RunsWhilePaused() const override { return true; }
  void SceneLoaded() override;
  void SceneUnloading() override;

  /// Every raycast-target element under a screen point (reference pixels),
  /// topmost first: later canvases (higher sort order) before earlier ones,
  /// and within a canvas later-drawn (children, later siblings) first.
  /// Only active nodes with an enabled raycast target on a screen canvas.
  std::vector<SceneNode> HitTest(Vec2 point);
  /// Whether any element is under the pointer's current position.
  bool IsPointerOverUi();

  /// Root canvases that are active and enabled, in draw order.
  std::vector<Canvas*> Canvases();
  /// The same into a list the caller keeps.
  void CanvasesInto(std::vector<Canvas*>& out);
  /// Visits every active node of the canvas, the canvas node first, parents
  /// before children, siblings in order (the draw order), with its geometry.
  void WalkCanvas(Canvas& canvas, const std::function<void(Node&, const UiGeometry&)>& visit);
  /// Brings the layout of every active canvas up to date (node positions
  /// follow anchors and sizes).
  void UpdateLayout();

  /// Screen centre of the first active node of this name on a screen canvas.
  std::optional<Vec2> CentreOf(const std::string& nodeName);

  // Canvases announce themselves while enabled.
  void Register(Canvas* c);
  void Unregister(Canvas* c);

 private:
  struct Press {
    bool active = false;
    Ref<Component> down, drag, up, click;
    Vec2 pressPosition{0}, last{0};
  };
  Press press_;
  Ref<Component> pendingClick_;
  PointerEvent pendingClickEvent_{};
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> layoutCanvases_;
};

/// The screen centre of the active UI node of this name, for the input
/// script's `ui NAME`; none when no such node is on a screen canvas.
std::optional<Vec2> UiCentreOf(Engine& engine, const std::string& nodeName);

/// The first enabled component on `node` or an ancestor (up to its canvas)
/// that implements `Handler`; none when there is none.
template <class Handler>
Component* FindUiHandler(Node* node);

// ---- templates ----

namespace ui_detail {
bool StopsBubbling(Node* n);
}

template <class Handler>
Component* FindUiHandler(Node* node) {
  for (Node* n = node; n && !n->IsDestroyed(); n = n->Parent()) {
    for (auto& c : n->Components())
      if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
    if (ui_detail::StopsBubbling(n)) break;
  }
  return nullptr;
}

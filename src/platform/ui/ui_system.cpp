#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

bool ui_detail::StopsBubbling(Node* n) {
  auto* c = n->GetComponent<Canvas>();
  return c && c->IsRoot();
}

void UiSystem::Register(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

void UiSystem::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> UiSystem::Canvases() {
  std::vector<Canvas*> out;
  CanvasesInto(out);
  return out;
}

void UiSystem::CanvasesInto(std::vector<Canvas*>& out) {
  out.clear();
  for (auto& r : canvases_)
    if (Canvas* c = r.get(); c && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c);
  // Sequences are unique, so the order is total and a plain sort is stable.
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->Sequence() < b->Sequence();
  });
}

namespace {
void Walk(Node& n, const UiGeometry& g, const std::function<void(Node&, const UiGeometry&)>& visit) {
  visit(n, g);
  // Index loop: a visitor may add children (a clone under a label root).
  for (std::size_t i = 0; i < n.ChildCount(); ++i) {
    Node* ch = n.Child(i);
    if (!ch || ch->IsDestroyed() || !ch->ActiveSelf()) continue;
    Walk(*ch, UiChildGeometry(g, *ch), visit);
  }
}
}  // namespace

void UiSystem::WalkCanvas(Canvas& canvas, const std::function<void(Node&, const UiGeometry&)>& visit) {
  auto g = UiGeometryOf(canvas.node());
  if (g) Walk(*canvas.node(), *g, visit);
}

void UiSystem::UpdateLayout() {
  // Every frame: the list keeps its storage (a layout adds no canvas).
  CanvasesInto(layoutCanvases_);
  for (Canvas* c : layoutCanvases_) WalkCanvas(*c, [](Node&, const UiGeometry&) {});
}

void UiSystem::SceneLoaded() { UpdateLayout(); }

void UiSystem::SceneUnloading() { press_ = {}; }

std::vector<SceneNode> UiSystem::HitTest(Vec2 point) {
  std::vector<SceneNode> drawOrder;
  for (Canvas* c : Canvases()) {
    if (c->IsWorldSpace()) continue;
    WalkCanvas(*c, [&](Node& n, const UiGeometry& g) {
      bool target = false;
      for (auto& comp : n.Components()) {
        if (comp->IsDestroyed() || !comp->enabled()) continue;
        if (auto* t = dynamic_cast<UiRaycastTarget*>(comp.get()); t && t->IsRaycastTarget()) {
          target = true;
          break;
        }
      }
      if (target && g.Contains(point)) drawOrder.emplace_back(&n);
    });
  }
  std::reverse(drawOrder.begin(), drawOrder.end());
  return drawOrder;
}

bool UiSystem::IsPointerOverUi() {
  Input* in = Input::Find();
  return in && !HitTest(in->PointerPosition()).empty();
}

std::optional<Vec2> UiSystem::CentreOf(const std::string& nodeName) {
  std::optional<Vec2> found;
  for (Canvas* c : Canvases()) {
    if (c->IsWorldSpace()) continue;
    WalkCanvas(*c, [&](Node& n, const UiGeometry& g) {
      if (!found && n.name == nodeName) found = g.Centre();
    });
    if (found) break;
  }
  return found;
}

std::optional<Vec2> UiCentreOf(Engine& engine, const std::string& nodeName) {
  return UiSystem::Get().CentreOf(nodeName);
}

namespace {

template <class Handler>
Handler* Live(const Ref<Component>& r) {
  Component* c = r.get();
  if (!c || !c->IsActiveAndEnabled()) return nullptr;
  return dynamic_cast<Handler*>(c);
}

Node* Topmost(UiSystem& ui, Vec2 p) {
  auto hits = ui.HitTest(p);
  return hits.empty() ? nullptr : hits.front().get();
}

}  // namespace

void UiSystem::PollInput() {
  Input* in = Input::Find();
  UpdateLayout();
  if (!in) return;
  Vec2 pos = in->PointerPosition();
  if (in->PointerPressed()) {
    Node* top = Topmost(*this, pos);
    press_ = {};
    press_.active = true;
    press_.pressPosition = press_.last = pos;
    press_.down = FindUiHandler<UiPointerDownHandler>(top);
    press_.drag = FindUiHandler<UiDragHandler>(top);
    press_.up = FindUiHandler<UiPointerUpHandler>(top);
    press_.click = FindUiHandler<UiClickHandler>(top);
    if (auto* h = Live<UiPointerDownHandler>(press_.down)) h->OnPointerDown({pos, pos, Vec2(0)});
  }
  if (!press_.active) return;
  if (in->PointerHeld() && pos != press_.last) {
    PointerEvent e{pos, press_.pressPosition, pos - press_.last};
    press_.last = pos;
    if (auto* h = Live<UiDragHandler>(press_.drag)) h->OnDrag(e);
  }
  if (in->PointerReleased() || !in->PointerHeld()) {
    Press p = std::move(press_);
    press_ = {};
    PointerEvent e{pos, p.pressPosition, pos - p.last};
    if (auto* h = Live<UiPointerUpHandler>(p.up)) h->OnPointerUp(e);
    // The up handler may have changed the interface (hidden a panel); the
    // click goes only where the pointer still finds the pressed element.
    if (p.click && in->PointerReleased()) {
      Component* under = FindUiHandler<UiClickHandler>(Topmost(*this, pos));
      if (under && under == p.click.get()) {
        pendingClick_ = p.click;
        pendingClickEvent_ = e;
      }
    }
  }
}

void UiSystem::Frame(float, float) {
  // A click acts after the scripts have read this frame's pointer: the tap
  // that presses the play button must not also reach the game as a shot.
  Ref<Component> click = std::move(pendingClick_);
  pendingClick_.reset();
  if (auto* h = Live<UiClickHandler>(click)) h->OnClick(pendingClickEvent_);
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<UiSystem>;

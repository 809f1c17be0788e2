#pragma once
// Interface tests on scenes built in code: a screen canvas, the services a
// script needs, and the pointer fed as a finger would.
#include "flow/flow_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

class UiCodeTest : public FlowTest {
 protected:
  UiCodeTest() {
    engine().NewEmptyScene();
    canvas_ = Make("Canvas");
    canvas_->AddComponent<Canvas>();
  }

  /// A rectangle `pos` from the centre of its parent.
  Node* Rect(const std::string& name, Node* parent, Vec2 pos = {0, 0}, Vec2 size = {100, 100}) {
    Node* n = Make(name, parent ? parent : canvas_);
    auto* r = n->AddComponent<UiRect>();
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return n;
  }
  Image* AddImage(Node* n) { return n->AddComponent<Image>(); }
  Text* AddText(Node* n, Rgba color) {
    auto* t = n->AddComponent<Text>();
    t->color = color;
    return t;
  }
  /// Screen point `fromCentre` away from the screen centre.
  static Vec2 Screen(Vec2 fromCentre) { return Vec2(540, 960) + fromCentre; }
  Input& input() { return Input::Get(); }
  void PointAt(Vec2 p) {
    input().Move(p);
    Step();
  }
  void Tap(Vec2 p) {
    input().Press(p);
    Step();
    input().Release();
    Step();
  }

  Node* canvas_ = nullptr;
};

#pragma once
/// Scene tests of the interface: a screen canvas built in code and taps fed
/// through the input layer as a finger would.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/scene_test.h"

class UiTest : public SceneTest {
 protected:
  Node* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    Node* n = Make(name);
    n->AddComponent<Canvas>()->sortOrder = sortOrder;
    return n;
  }
  /// A rectangle anchored at its parent's centre, `pos` from it.
  Node* MakeRect(const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
    Node* n = Make(name, parent);
    auto* r = n->AddComponent<UiRect>();
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return n;
  }
  Node* MakeImage(const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
    Node* n = MakeRect(name, parent, pos, size);
    n->AddComponent<Image>();
    return n;
  }
  Input& input() { return Input::Get(); }
  UiSystem& ui() { return UiSystem::Get(); }
  /// Screen point of a position relative to the screen centre.
  static Vec2 Screen(Vec2 fromCentre) { return Vec2(540, 960) + fromCentre; }

  void Tap(Vec2 p) {
    input().Press(p);
    Step();
    input().Release();
    Step();
  }
  std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> names;
    for (auto& n : ui().HitTest(p)) names.push_back(n->name);
    return names;
  }
};

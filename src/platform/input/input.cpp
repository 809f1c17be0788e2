#include "platform/input/input.h"

#include "platform/engine/engine.h"

void Input::Press(Vec2 pos) { queue_.push_back({Pending::Press, pos, {}}); }
void Input::Move(Vec2 pos) { queue_.push_back({Pending::Move, pos, {}}); }
void Input::Release() { queue_.push_back({Pending::Release, {}, {}}); }
void Input::Key(const std::string& name) { queue_.push_back({Pending::Key, {}, name}); }
void Input::LoseFocus() { queue_.push_back({Pending::FocusLost, {}, {}}); }

void Input::PollInput() {
  for (auto& s : sources_) s(*this);
  pressed_ = released_ = focusLost_ = false;
  keys_.clear();
  for (auto& e : queue_) {
    switch (e.kind) {
      case Pending::Press:
        if (!held_) pressed_ = true;
        held_ = true;
        position_ = e.pos;
        break;
      case Pending::Move:
        position_ = e.pos;
        break;
      case Pending::Release:
        if (held_) released_ = true;
        held_ = false;
        break;
      case Pending::Key:
        keys_.insert(e.key);
        break;
      case Pending::FocusLost:
        focusLost_ = true;
        break;
    }
  }
  queue_.clear();
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<Input>;

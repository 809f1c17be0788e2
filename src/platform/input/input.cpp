#include "platform/input/input.h"

#include <cstddef>

#include "platform/engine/engine.h"

void Input::Press(Vec2 pos) { queue_.push_back({Pending::Press, pos, {}}); }
void Input::Move(Vec2 pos) { queue_.push_back({Pending::Move, pos, {}}); }
void Input::Release() { queue_.push_back({Pending::Release, {}, {}}); }
void Input::Key(const std::string& name) { queue_.push_back({Pending::Key, {}, name}); }

void Input::PollInput() {
  for (auto& s : sources_) s(*this);
  pressed_ = released_ = false;
  keys_.clear();
  // The pointer changes once a frame at most: scripts tell a tap from a hold
  // by a press in one frame and a release in a later one. A second change
  // that arrived within the same frame (a tap shorter than the frame, or a
  // new touch right after a lift) waits for the next frame, with every
  // pointer event behind it, so their order is kept and none is lost.
  std::size_t kept = 0;
  bool changed = false, deferring = false;
  for (auto& e : queue_) {
    bool edge = (e.kind == Pending::Press && !held_) || (e.kind == Pending::Release && held_);
    if (e.kind != Pending::Key && (deferring || (edge && changed))) {
      deferring = true;
      queue_[kept++] = std::move(e);
      continue;
    }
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
    }
    changed = changed || edge;
  }
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(kept), queue_.end());
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<Input>;

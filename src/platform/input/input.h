#pragma once
/// Pointer and keyboard state, polled once per frame at the start of the
/// frame. The primary pointer is the first touch or the left mouse button;
/// positions are reference pixels (1080 x 1920 canvas) from the bottom-left.
/// The window backend, the input script and tests feed events in; scripts
/// read the state of the current frame. Events keep their order: the pointer
/// goes down or up at most once a frame, so a press and a release that
/// arrive within one frame are seen as a press in that frame and a release
/// in the next (keys are not held back).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/engine/system.h"

class Input : public EngineService<Input> {
 public:
  /// The reference canvas every screen position is measured on.
  static constexpr float kWidth = 1080.f;
  static constexpr float kHeight = 1920.f;

  // ---- state of this frame ----
  bool PointerPressed() const { return pressed_; }    ///< went down this frame
  bool PointerHeld() const { return held_; }          ///< down now
  bool PointerReleased() const { return released_; }  ///< went up this frame
  Vec2 PointerPosition() const { return position_; }
  bool KeyPressed(const std::string& name) const { return keys_.count(name) > 0; }

  // ---- feeding, applied at the next PollInput ----
  void Press(Vec2 pos);
  void Move(Vec2 pos);
  void Release();
  void Key(const std::string& name);

  /// The frame's first step: applies what was fed since the last frame.
  void PollInput() override;
  SystemSlot Slot() const override { return SystemSlot::Input; }

  /// Called at the start of each PollInput, before queued events apply: the
  /// window backend pumps its events here, the input script feeds its lines.
  void AddSource(std::function<void(Input&)> source) { sources_.push_back(std::move(source)); }

 private:
  struct Pending {
    enum Kind { Press, Move, Release, Key } kind;
    Vec2 pos;
    std::string key;
  };
  std::vector<Pending> queue_;
  std::vector<std::function<void(Input&)>> sources_;
  bool pressed_ = false, held_ = false, released_ = false;
  Vec2 position_{0};
  std::set<std::string> keys_;
};

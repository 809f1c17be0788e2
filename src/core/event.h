#pragma once
/// A list of parameterless callbacks, invoked in subscription order. Raising
/// an event without subscribers does nothing; a callback subscribed while the
/// event is being raised is first called on the next raise.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Event {
 public:
  using Callback = std::function<void()>;
  using Id = std::size_t;

  Event() = default;
  /// `name` is what the frame trace shows when the event is raised.
  explicit Event(std::string name) : name_(std::move(name)) {}

  Id Subscribe(Callback cb) {
    slots_.push_back({++nextId_, std::move(cb)});
    return nextId_;
  }
  Event& operator+=(Callback cb) {
    Subscribe(std::move(cb));
    return *this;
  }
  void Unsubscribe(Id id) {
    for (auto& s : slots_)
      if (s.id == id) s.cb = nullptr;
  }
  bool HasSubscribers() const {
    for (auto& s : slots_)
      if (s.cb) return true;
    return false;
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& s : slots_)
      if (s.cb) ++n;
    return n;
  }
  void Clear() { slots_.clear(); }

  void Raise() {
    if (observer_ && !name_.empty()) observer_(name_);
    std::size_t n = slots_.size();
    ++depth_;
    for (std::size_t i = 0; i < n && i < slots_.size(); ++i) {
      Callback cb = slots_[i].cb;  // a copy: the callback may unsubscribe itself
      if (cb) cb();
    }
    if (--depth_ == 0) std::erase_if(slots_, [](const Slot& s) { return !s.cb; });
  }
  void operator()() { Raise(); }

  const std::string& Name() const { return name_; }

  /// Called with the event's name on every raise of a named event; the frame
  /// trace installs it to list the events of each frame.
  static inline std::function<void(const std::string&)> observer_;

 private:
  struct Slot {
    Id id;
    Callback cb;
  };
  std::vector<Slot> slots_;
  Id nextId_ = 0;
  int depth_ = 0;
  std::string name_;
};

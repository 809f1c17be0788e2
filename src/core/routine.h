#pragma once
/// Timed routines as C++20 coroutines. A routine's first step runs at once
/// when it is started; between steps it waits one frame, N seconds of scaled
/// (game) time or N seconds of real time. The engine resumes routines once per
/// frame, after every script's per-frame hook; a routine ends with its script.
///
///   Routine Blink() {
///     for (;;) { Toggle(); co_await Seconds{0.5f}; }
///   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "core/storage.h"

/// Wait until the next frame's routine step.
struct NextFrame {};
/// Wait this many seconds of scaled time (time scale applies).
struct Seconds {
  float value;
};
/// Wait this many seconds of real time (time scale does not apply).
struct RealSeconds {
  float value;
};

class Routine {
 public:
  enum class WaitKind { None, Frame, Scaled, Real };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float remaining = 0;
    std::uint64_t suspendedAt = 0;  // frame in which the wait began

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Shots, recoils and flashes start a routine each: their frames come
    // back to the free lists and the next routine takes them.
    static void* operator new(std::size_t bytes) { return storage::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { storage::Release(p, bytes); }

    std::suspend_always await_transform(NextFrame) {
      wait = WaitKind::Frame;
      suspendedAt = frameClock;
      return {};
    }
    std::suspend_always await_transform(Seconds s) {
      wait = WaitKind::Scaled;
      remaining = s.value;
      suspendedAt = frameClock;
      return {};
    }
    std::suspend_always await_transform(RealSeconds s) {
      wait = WaitKind::Real;
      remaining = s.value;
      suspendedAt = frameClock;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  /// The frame counter routines measure their waits against; the engine sets
  /// it at the start of every frame.
  static inline std::uint64_t frameClock = 0;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Done() const { return !h_ || h_.done(); }

  /// Advances the wait by one frame of the given times and resumes when the
  /// wait is over. Returns false once the routine has finished.
  bool Step(float scaledDt, float realDt) {
    if (Done()) return false;
    auto& p = h_.promise();
    if (p.suspendedAt == frameClock) {
      // The wait began in this very frame: that frame does not count toward it.
      return true;
    }
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::Frame:
        ready = true;
        break;
      case WaitKind::Scaled:
        p.remaining -= scaledDt;
        ready = p.remaining <= 0;
        break;
      case WaitKind::Real:
        p.remaining -= realDt;
        ready = p.remaining <= 0;
        break;
    }
    if (ready) {
      p.wait = WaitKind::None;
      h_.resume();
    }
    return !Done();
  }

  /// Ends the routine where it stands; its locals are destroyed.
  void Destroy() {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }

 private:
  Handle h_;
};

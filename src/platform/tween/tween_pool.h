#pragma once
/// Inside of the tween library: the tween records and the stepping rules.
/// Scripts use tweens.h and tween.h; this header is for the library's own
/// files and its tests.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "core/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace tween_detail {

/// Slack on every time comparison: float frame times summed over a second
/// fall a hair short of round numbers, and a tween must not end a frame late
/// because of it.
inline constexpr double kTimeSlack = 1e-6;

/// What a tween moves. `target` is the tween's live target (none for tweens
/// made without one); drivers never keep a pointer to it.
class Driver {
 public:
  virtual ~Driver() = default;
  /// Reads the start value; runs once, when the tween starts after its delay.
  virtual void Capture(Object* target) {}
  /// Writes the value at eased progress `t` (0 start, 1 end; may overshoot),
  /// shifted by `cycles` whole legs for incremental loops.
  virtual void Apply(Object* target, float t, std::int64_t cycles) = 0;
  /// Capture and Apply call the game's own functions, which may do anything
  /// (kill this tween, destroy its target), so the pool looks again afterwards.
  virtual bool CallsOut() const { return false; }
};

struct State {
  std::uint64_t id = 0;  // 0 while the slot is free
  bool alive = false;    // not yet completed or killed
  bool started = false;  // delay over, start value read
  bool realTime = false;
  bool hasTarget = false;
  Ease ease = tween::kDefaultEase;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  float duration = 0;
  float delay = 0;
  double waited = 0;   // time spent in the delay
  double elapsed = 0;  // time since the start, in the tween's clock
  Ref<Object> target;
  const Object* key = nullptr;  // identity of the target for kill-by-target; never dereferenced
  std::unique_ptr<Driver> driver;
  std::vector<std::function<void()>> onComplete;
  // A list, so that a step callback may add another without moving itself.
  std::list<std::function<void()>> onStep;
};

/// Where a tween stands at a given elapsed time.
struct Position {
  float t = 0;              // eased progress of the current leg
  std::int64_t cycles = 0;  // whole legs to shift by (incremental loops only)
  bool finished = false;
};
/// The rule that turns elapsed time, duration, loops and ease into a position.
Position Locate(const State& s);
/// The position a tween jumps to when completed by hand.
Position FinalPosition(const State& s);

/// Every tween of one engine. Records are recycled; handles name a record by
/// slot and id, so a recycled slot never answers to an old handle.
class Pool : public std::enable_shared_from_this<Pool> {
 public:
  Tween Add(std::unique_ptr<Driver> driver, float duration, Object* target);
  /// The record of a handle, none when its tween is over and swept.
  State* Find(std::uint32_t index, std::uint64_t id);
  /// Alive and its target (if any) not destroyed.
  static bool IsLive(const State& s);

  void Advance(float scaledDt, float realDt);
  void Kill(State& s, bool complete);
  int KillTarget(const Object* target, bool complete);
  int KillAll(bool complete);
  /// Kills everything and drops the recycled records.
  void Clear();
  bool IsTweening(const Object* target) const;
  std::size_t ActiveCount() const;

 private:
  void Step(State& s, float dt);
  /// Reads the start value if not yet done; false when the tween ended meanwhile.
  bool EnsureStarted(State& s, Object*& target);
  /// After the game's code ran: false (and the tween ended) when it killed the
  /// tween or destroyed the target; else `target` is fetched afresh.
  bool StillLive(State& s, Object*& target);
  void End(State& s);
  /// Frees ended records once no callback of ours is on the stack.
  void Settle();
  void Sweep();
  void ReleaseAll();

  std::vector<std::unique_ptr<State>> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;  // live slots in creation order, the stepping order
  std::uint64_t nextId_ = 1;
  std::size_t ended_ = 0;  // records in order_ that wait for the sweep
  int depth_ = 0;          // > 0 while stepping or inside a user callback
  bool clearPending_ = false;
};

}  // namespace tween_detail

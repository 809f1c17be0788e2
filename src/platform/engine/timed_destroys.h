#pragma once
/// Objects waiting to be destroyed at a game time.
///
/// Kept as a heap on the due time: a closing bullet waits two seconds of game
/// time, which slow motion stretches to forty real ones, so thousands wait at
/// once and the end of a frame looks only at those due.
#include <cstdint>
#include <vector>

#include "core/object.h"
#include "core/ref.h"

class TimedDestroys {
 public:
  void Add(Ref<Object> obj, double due);
  /// Moves the objects due by `now` into `out`, in the order they were added.
  void TakeDue(double now, std::vector<Ref<Object>>& out);
  bool empty() const { return heap_.empty(); }

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    Ref<Object> obj;
  };
  static bool Later(const Entry& a, const Entry& b);

  std::vector<Entry> heap_, due_;
  std::uint64_t nextSeq_ = 0;
};

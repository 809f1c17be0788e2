/*
 * A heap ordered by due time, with a sequence number that breaks ties and restores the order of
 * adding.
 */
#include "platform/engine/timed_destroys.h"

#include <algorithm>

bool TimedDestroys::Later(const Entry& a, const Entry& b) {
  // Reversed, since the standard heap keeps the greatest in front and the earliest is wanted
  // there.
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void TimedDestroys::Add(Ref<Object> obj, double due) {
  heap_.push_back({due, nextSeq_++, std::move(obj)});
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void TimedDestroys::TakeDue(double now, std::vector<Ref<Object>>& out) {
  // The same slack as the clock's sum of frame times may miss by.
  while (!heap_.empty() && heap_.front().due <= now + 1e-9) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    due_.push_back(std::move(heap_.back()));
    heap_.pop_back();
  }
  // Entries added for 5 and then 3 leave the heap as 3, 5; this restores 5, 3.
  std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  for (Entry& e : due_) out.push_back(std::move(e.obj));
  due_.clear();
}

#include "core/service_reset.h"

#include <mutex>
#include <vector>

namespace service_reset {
namespace {
// Built on first use: registrations run from static initialisers in any order.
struct List {
  std::mutex lock;
  std::vector<void (*)()> resets;
};
List& TheList() {
  static List list;
  return list;
}
}  // namespace

bool Register(void (*reset)()) {
  List& l = TheList();
  std::lock_guard<std::mutex> guard(l.lock);
  for (auto* r : l.resets)
    if (r == reset) return true;
  l.resets.push_back(reset);
  return true;
}

void ResetAll() {
  List& l = TheList();
  std::vector<void (*)()> resets;
  {
    std::lock_guard<std::mutex> guard(l.lock);
    resets = l.resets;
  }
  for (auto* r : resets) r();
}

}  // namespace service_reset

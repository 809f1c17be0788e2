/*
 * Keeps components in order, each remembering its slot, so that removal blanks one entry without a
 * search. Indices hold until Tidy closes the gaps.
 */
#include "platform/engine/hook_list.h"

#include "platform/engine/component.h"

void HookList::Add(Component* c) {
  c->hookPlace_[which_] = static_cast<std::uint32_t>(list_.size());
  list_.push_back(c);
}

void HookList::Remove(Component* c) {
  std::uint32_t& place = c->hookPlace_[which_];
  if (place == kNoPlace) return;
  list_[place] = nullptr;
  place = kNoPlace;
  ++holes_;
}

void HookList::Tidy() {
  if (holes_ > 0 && holes_ * 4 >= list_.size()) CloseHoles();
}

void HookList::CloseHoles() {
  // What stands before the first hole keeps its place and is not read.
  std::size_t kept = 0;
  while (kept < list_.size() && list_[kept]) ++kept;
  // Order is kept: [a, -, b, -, c] becomes [a, b, c], with b told 1 and c told 2.
  for (std::size_t i = kept; i < list_.size(); ++i) {
    Component* c = list_[i];
    if (!c) continue;
    c->hookPlace_[which_] = static_cast<std::uint32_t>(kept);
    list_[kept++] = c;
  }
  list_.resize(kept);
  holes_ = 0;
}

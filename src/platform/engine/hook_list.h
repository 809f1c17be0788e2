#pragma once
/// The created components that run one frame hook, in creation order.
///
/// A component destroyed leaves a hole where it stood, found through the
/// place it keeps, so the end of a frame never reads every listed component
/// to sweep out the dead: with thousands of bullets flying, that sweep read a
/// cold cache line per bullet each frame. The holes are closed up (the moved
/// components told their new places) once they make a quarter of the list,
/// which costs a few component writes per death instead.
#include <cstddef>
#include <cstdint>
#include <vector>

class Component;

class HookList {
 public:
  static constexpr std::uint32_t kNoPlace = UINT32_MAX;

  /// `which` picks the component's place of this list (see Component::hookPlace_).
  explicit HookList(int which) : which_(which) {}

  void Add(Component* c);
  /// Leaves a hole where `c` stands; nothing when it is not listed.
  void Remove(Component* c);
  /// Closes the holes when they have grown to a quarter of the list. Never
  /// while the list is being walked.
  void Tidy();

  /// Entries by index; a hole reads nullptr.
  std::size_t size() const { return list_.size(); }
  Component* operator[](std::size_t i) const { return list_[i]; }

 private:
  void CloseHoles();

  int which_;
  std::vector<Component*> list_;
  std::size_t holes_ = 0;
};

#pragma once
/// Base of everything that lives in a scene (nodes and components). An object
/// is owned by exactly one shared_ptr held by the scene; everyone else holds a
/// weak `Ref`, which reads as none once the object is destroyed.
#include <cstdint>
#include <memory>
#include <string>

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// True once the object has been destroyed (immediately or at end of frame);
  /// its memory may linger briefly but no handle reaches it any more.
  bool IsDestroyed() const { return destroyed_; }
  void MarkDestroyed() { destroyed_ = true; }
  std::uint64_t InstanceId() const { return id_; }

 private:
  bool destroyed_ = false;
  std::uint64_t id_;
};

inline Object::Object() {
  static std::uint64_t next = 1;
  id_ = next++;
}

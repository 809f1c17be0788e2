#pragma once
/// Class-wide access to a service script. `T` derives from `Singleton<T>`
/// (through the engine's `Service<T>` alias), and `Instance()` returns the one
/// script of class T in the loaded scene, creating a holder node for it when
/// the scene has none. Each service class has its own `_instance`, `_lock` and
/// `applicationIsQuitting`; the accessor never writes a log line. Each class
/// adds its `ResetForTests` to the process-wide list of src/core/service_reset.h
/// when its class-wide values come into being, so `service_reset::ResetAll()`
/// puts back every service there is.
///
/// `Base` is the engine's script class. It supplies the two scene primitives
/// this needs, so that this header depends on nothing but the standard library:
///   static Ref<T> Base::FindFirstActive<T>();
///   static Ref<T> Base::CreateSurvivingHolder<T>(const std::string& name);
#include <mutex>
#include <string>
#include <typeinfo>

#include "core/ref.h"
#include "core/service_reset.h"

namespace singleton_detail {
/// Plain class name of T from the compiler's type name ("11GameManager" -> "GameManager").
std::string PlainTypeName(const std::type_info& info);
}  // namespace singleton_detail

template <class T, class Base>
class SingletonOf : public Base {
 public:
  /// The service of class T, or nullptr once the application has begun to quit.
  static T* Instance() {
    (void)resetRegistered_;
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    // Every shot and every script asks, many times a frame: one look at the
    // handle when the service is there.
    if (T* live = _instance.get()) return live;
    _instance = Base::template FindFirstActive<T>();
    if (!_instance)
      _instance = Base::template CreateSurvivingHolder<T>("(singleton) " +
                                                          singleton_detail::PlainTypeName(typeid(T)));
    return _instance.get();
  }

  static bool ApplicationIsQuitting() { return applicationIsQuitting; }

  void OnQuit() override {
    (void)resetRegistered_;
    applicationIsQuitting = true;
  }

 protected:
  static inline Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;

 private:
  // Naming it in the members above instantiates it with them, and its
  // initialiser puts this class's reset on the list.
  static inline const bool resetRegistered_ = service_reset::Register(&SingletonOf::ResetForTests);

 public:
  /// Tests run many "processes" in one: this puts the class-wide values back
  /// as they are at program start.
  static void ResetForTests() {
    std::lock_guard<std::mutex> guard(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  }
};

#pragma once
/// Class-wide access to a service script. `T` derives from `Singleton<T>`
/// (through the engine's `Service<T>` alias), and `Instance()` returns the one
/// script of class T in the loaded scene, creating a holder node for it when
/// the scene has none. Each service class has its own `_instance`, `_lock` and
/// `applicationIsQuitting`; the accessor never writes a log line.
///
/// `Base` is the engine's script class. It supplies the two scene primitives
/// this needs, so that this header depends on nothing but the standard library:
///   static Ref<T> Base::FindFirstActive<T>();
///   static Ref<T> Base::CreateSurvivingHolder<T>(const std::string& name);
#include <mutex>
#include <string>
#include <typeinfo>

#include "core/ref.h"

namespace singleton_detail {
/// Plain class name of T from the compiler's type name ("11GameManager" -> "GameManager").
std::string PlainTypeName(const std::type_info& info);
}  // namespace singleton_detail

template <class T, class Base>
class SingletonOf : public Base {
 public:
  /// The service of class T, or nullptr once the application has begun to quit.
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    if (!_instance) _instance = Base::template FindFirstActive<T>();
    if (!_instance)
      _instance = Base::template CreateSurvivingHolder<T>("(singleton) " +
                                                          singleton_detail::PlainTypeName(typeid(T)));
    return _instance.get();
  }

  static bool ApplicationIsQuitting() { return applicationIsQuitting; }

  void OnQuit() override { applicationIsQuitting = true; }

 protected:
  static inline Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;

 public:
  /// Tests run many "processes" in one: this puts the class-wide values back
  /// as they are at program start.
  static void ResetForTests() {
    std::lock_guard<std::mutex> guard(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  }
};

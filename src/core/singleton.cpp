/*
 * Demangles a type's name and cuts off its namespaces, leaving the class name that Instance() puts
 * into a holder node's name.
 */
#include "core/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace singleton_detail {
std::string PlainTypeName(const std::type_info& info) {
  int status = 0;
  // The demangler mallocs its result, so std::free must release it.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : info.name();
  auto pos = name.rfind("::");
  if (pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}
}  // namespace singleton_detail

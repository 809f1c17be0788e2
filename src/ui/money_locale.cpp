#include "ui/money_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "core/service_reset.h"

namespace money_locale {
namespace {

// Longer names are no locale the system ships.
constexpr std::size_t kLongestName = 128;

struct Loaded {
  locale_t locale = static_cast<locale_t>(0);
  std::string separator = ".";

  ~Loaded() { Drop(); }
  void Drop() {
    if (locale) freelocale(locale);
    locale = static_cast<locale_t>(0);
    separator = ".";
  }
};

Loaded& Current() {
  static Loaded loaded;
  return loaded;
}

void ResetForTests() { Current().Drop(); }
[[maybe_unused]] const bool resetRegistered = service_reset::Register(&ResetForTests);

}  // namespace

std::string NameFromEnvironment() {
  // POSIX's order: LC_ALL overrides everything, LANG is the last resort.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

bool Load(const std::string& name) {
  Loaded& cur = Current();
  cur.Drop();
  // The environment names a locale, never a file to read one from.
  if (name.empty() || name.size() > kLongestName || name.find('/') != std::string::npos) return false;
  locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
  if (!loc) return false;
  cur.locale = loc;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  if (radix && *radix) cur.separator = radix;
  return true;
}

bool LoadFromEnvironment() { return Load(NameFromEnvironment()); }

const std::string& DecimalSeparator() { return Current().separator; }

}  // namespace money_locale

#pragma once
/// The numeric conventions money is written in: the player's locale, taken
/// from the environment at start (LC_ALL, else LC_NUMERIC, else LANG), so a
/// German desktop reads "1,5K". It is a locale object of its own that only
/// money formatting asks; the process stays in the "C" locale, so JSON,
/// traces and logs keep their points.
#include <string>

namespace money_locale {

/// The locale name the environment gives for numbers ("" when none is set).
std::string NameFromEnvironment();
/// Loads the numeric locale of that name; "C" conventions when the name is
/// empty, unknown to the system, or names a path (a '/' in it). Returns
/// whether a locale of that name was loaded.
bool Load(const std::string& name);
/// Load(NameFromEnvironment()): the program calls it once at start.
bool LoadFromEnvironment();
/// The decimal separator of the loaded locale ("." in "C").
const std::string& DecimalSeparator();

}  // namespace money_locale

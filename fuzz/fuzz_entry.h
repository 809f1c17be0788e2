#pragma once
/// What the fuzz targets run for one input, shared with the test that replays
/// the inputs kept from earlier findings (tests/fuzz/). An input either loads
/// or fails with the loader's own error naming the file and the place; any
/// other exception, a crash, a hang or a sanitizer report is a finding.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"

namespace fuzz {

/// The input's name relative to the content root; errors must name it.
inline constexpr std::string_view kContentFile = "fuzz/input.json";
/// The name an input script is parsed under; errors must name it.
inline constexpr std::string_view kScriptFile = "fuzz_input.txt";

/// What one input did.
struct Outcome {
  bool ok = true;
  std::string error;  ///< the expected error's text when !ok
};

/// A content root of the process's own: the shipped folders copied in, so
/// that references to shipped prefabs resolve, and "fuzz/" for the input.
/// (Copied, not linked: the loader refuses files whose real path leaves the root.)
class ContentSandbox {
 public:
  ContentSandbox() {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("stillshot-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "fuzz");
    for (auto& e : fs::directory_iterator(STILLSHOT_DEFAULT_CONTENT))
      if (e.is_directory()) fs::copy(e.path(), root_ / e.path().filename(), fs::copy_options::recursive);
  }
  ~ContentSandbox() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentSandbox(const ContentSandbox&) = delete;
  ContentSandbox& operator=(const ContentSandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void Write(const std::uint8_t* data, std::size_t size) const {
    std::ofstream out(root_ / std::string(kContentFile), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::filesystem::path root_;
};

/// Loads the bytes as a content file: a scene when it speaks of "nodes", else
/// a prefab (levels are prefabs too). One engine serves every input; it only
/// keeps the shipped prefabs that inputs refer to, which load the same each
/// time, and is replaced once odd spellings of their names pile up.
inline Outcome LoadContent(const std::uint8_t* data, std::size_t size) {
  static ContentSandbox sandbox;
  static std::unique_ptr<Engine> engine;
  constexpr std::size_t kMaxTemplates = 256;
  if (!engine || engine->TemplateStore().Roots().size() > kMaxTemplates) {
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->SetContentRoot(sandbox.root());
  }
  sandbox.Write(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file(kContentFile);
  try {
    if (text.find("\"nodes\"") != std::string_view::npos)
      content::LoadSceneFile(*engine, file);
    else
      content::LoadPrefabFile(*engine, file);
  } catch (const ContentError& e) {
    return {false, e.what()};
  }
  return {};
}

/// Parses the bytes as an input script.
inline Outcome ParseScript(const std::uint8_t* data, std::size_t size) {
  try {
    ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), std::string(kScriptFile));
  } catch (const InputScriptError& e) {
    return {false, e.what()};
  }
  return {};
}

namespace detail {

inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/// Whether `text` starts with a JSON pointer into `doc` followed by ": ":
/// well formed, and everything above its last step exists (the last step
/// may name a field that is missing).
inline bool StartsWithPointerInto(const nlohmann::json& doc, const std::string& text) {
  // Keys may hold ": " themselves, so try every cut.
  for (std::size_t cut = text.find(": "); cut != std::string::npos; cut = text.find(": ", cut + 1)) {
    std::string ptr = text.substr(0, cut);
    if (ptr == "/") return true;
    // Control characters of keys are spelt \u00XX in messages.
    std::string plain;
    for (std::size_t i = 0; i < ptr.size(); ++i) {
      if (ptr.compare(i, 4, "\\u00") == 0 && i + 6 <= ptr.size() && std::isxdigit(static_cast<unsigned char>(ptr[i + 4])) &&
          std::isxdigit(static_cast<unsigned char>(ptr[i + 5]))) {
        plain += static_cast<char>(std::stoi(ptr.substr(i + 4, 2), nullptr, 16));
        i += 5;
      } else {
        plain += ptr[i];
      }
    }
    for (const std::string& candidate : {ptr, plain}) {
      try {
        nlohmann::json::json_pointer p(candidate);
        if (doc.contains(p.parent_pointer())) return true;
      } catch (const std::exception&) {
      }
    }
  }
  return false;
}

}  // namespace detail

/// What is wrong with a content error for `data`, or "" when it names the
/// input file and a place in it: a JSON pointer that leads into the file, or
/// the line and column where the JSON stops making sense.
inline std::string ContentErrorProblem(const std::string& error, const std::uint8_t* data, std::size_t size) {
  const std::string head = std::string(kContentFile) + ": ";
  nlohmann::json doc =
      nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
                            false);
  bool placed = false;
  for (const std::string& line : detail::Lines(error)) {
    if (line.rfind(head, 0) != 0) continue;
    std::string rest = line.substr(head.size());
    if (rest.rfind("not valid JSON: ", 0) == 0) {
      if (rest.find("line ") == std::string::npos || rest.find("column ") == std::string::npos)
        return "a JSON syntax error without line and column: " + line;
      placed = true;
    } else if (!rest.empty() && rest[0] == '/') {
      if (doc.is_discarded() || !detail::StartsWithPointerInto(doc, rest))
        return "a place that is not a JSON pointer into the file: " + line;
      placed = true;
    }
  }
  return placed ? "" : "no line names " + std::string(kContentFile) + " and a place in it:\n" + error;
}

/// What is wrong with an input script error for `data`, or "" when it reads
/// "<file>:<line>: what" with a line that exists.
inline std::string ScriptErrorProblem(const std::string& error, const std::uint8_t* data, std::size_t size) {
  const std::string head = std::string(kScriptFile) + ":";
  if (error.rfind(head, 0) != 0) return "the error does not start with " + head + " " + error;
  std::size_t i = head.size(), digits = 0;
  long line = 0;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9' && digits < 12) {
    line = line * 10 + (error[i++] - '0');
    ++digits;
  }
  if (digits == 0 || error.compare(i, 2, ": ") != 0) return "no line number after the file: " + error;
  long lines = 0;
  for (std::size_t k = 0; k < size; ++k) lines += data[k] == '\n';
  if (size > 0 && data[size - 1] != '\n') ++lines;
  if (line < 1 || line > lines) return "line " + std::to_string(line) + " is outside the script: " + error;
  return "";
}

}  // namespace fuzz

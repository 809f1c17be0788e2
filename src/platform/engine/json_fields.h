#pragma once
/// Field visitors over JSON: the reader loads authored fields (collecting
/// errors with their JSON path), the writer captures fields for clones and
/// traces.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/fields.h"

using Json = nlohmann::json;

/// Writes fields into a JSON object. References become whatever `refOut` makes of them.
class JsonWriter final : public Fields {
 public:
  using RefOut = std::function<Json(Object*)>;
  explicit JsonWriter(RefOut refOut) : refOut_(std::move(refOut)) { stack_.push_back(&root_); }
  Json& Result() { return root_; }

  void Bool(const char* n, bool& v) override { Put(n, v); }
  void Int(const char* n, int& v) override { Put(n, v); }
  void Float(const char* n, float& v) override { Put(n, v); }
  void Double(const char* n, double& v) override { Put(n, v); }
  void String(const char* n, std::string& v) override { Put(n, v); }
  void Floats(const char* n, float* v, int count) override;
  void Rotation(const char* n, Quat& v) override;
  void Mask(const char* n, LayerMask& v) override { Put(n, v.value); }
  void Enum(const char* n, int& v, const std::vector<std::string>* names) override;
  void Reference(const char* n, RefSlot& slot) override { Put(n, refOut_(slot.Get())); }
  void List(const char* n, ListSlot& slot) override;
  void Struct(const char* n, void* obj, void (*visit)(void*, Fields&)) override;

 private:
  void Put(const char* n, Json v);
  Json root_ = Json::object();
  std::vector<Json*> stack_;
  RefOut refOut_;
};

/// Reads fields from a JSON object. Unknown keys and wrong types are errors.
class JsonReader final : public Fields {
 public:
  /// Resolves a reference value into the slot; returns an error text or "".
  using RefIn = std::function<std::string(const Json&, RefSlot&)>;
  /// `path` is the JSON pointer of `obj` within its file, for messages.
  JsonReader(const Json& obj, std::string path, RefIn refIn);

  /// Errors found so far ("/components/1/speed: expected a number").
  const std::vector<std::string>& Errors() const { return errors_; }
  /// Reports every key of the object that no field claimed. `ignore` lists
  /// keys that belong to the container (such as "type").
  void CheckUnknown(const std::set<std::string>& ignore);

  void Bool(const char* n, bool& v) override;
  void Int(const char* n, int& v) override;
  void Float(const char* n, float& v) override;
  void Double(const char* n, double& v) override;
  void String(const char* n, std::string& v) override;
  void Floats(const char* n, float* v, int count) override;
  void Rotation(const char* n, Quat& v) override;
  void Mask(const char* n, LayerMask& v) override;
  void Enum(const char* n, int& v, const std::vector<std::string>* names) override;
  void Reference(const char* n, RefSlot& slot) override;
  void List(const char* n, ListSlot& slot) override;
  void Struct(const char* n, void* obj, void (*visit)(void*, Fields&)) override;

 private:
  struct Frame {
    const Json* value;
    std::string path;
    std::set<std::string> seen;
  };
  /// The value for field `n` in the current scope, or nullptr if absent.
  const Json* Take(const char* n, std::string& path);
  void Error(const std::string& path, const std::string& what);
  void CheckUnknownIn(Frame& f, const std::set<std::string>& ignore);

  std::vector<Frame> stack_;
  std::vector<std::string> errors_;
  RefIn refIn_;
};

/// One step of a JSON pointer for `key`: "/" and the key, with '~' and '/'
/// written as "~0" and "~1" so that the pointer leads back to the value.
std::string PointerStep(std::string_view key);

/// `text` with its control characters (below U+0020, and DEL) spelt "\u001b",
/// so that a message quoting what a file holds stays one plain line.
std::string SpellControls(std::string_view text);

/// The value as an int when it is a whole number that an int holds (3 or
/// 3.0); nothing for anything else, a fraction, or a number out of range.
std::optional<int> WholeInt(const Json& j);

/// Parses "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] into floats; false if malformed.
bool ParseColour(const Json& j, float* out);

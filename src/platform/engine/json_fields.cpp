/*
 * Carries an object's fields to and from JSON through one visitor interface. Both sides keep a
 * stack of scopes: a named struct or a list element pushes its own, visits its fields and pops it,
 * and an empty field name means the scope's value itself. The writer builds each value and hands
 * it to Put. The reader fetches each through Take, checks its type and records an error with its
 * path instead of stopping, so one pass can report several mistakes. A field absent from the JSON
 * keeps the value it had.
 */
#include "platform/engine/json_fields.h"

#include <cstdio>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/physics/layers.h"

// ---------------- writer ----------------

void JsonWriter::Put(const char* n, Json v) {
  // List elements are visited without a field name, so an empty one replaces the whole scope
  // value; a plain number in a list is stored this way.
  Json& top = *stack_.back();
  if (n && *n)
    top[n] = std::move(v);
  else
    top = std::move(v);
}

void JsonWriter::Floats(const char* n, float* v, int count) {
  Json a = Json::array();
  for (int i = 0; i < count; ++i) a.push_back(v[i]);
  Put(n, std::move(a));
}

void JsonWriter::Rotation(const char* n, Quat& v) {
  Vec3 e = math::ToEuler(v);
  Put(n, Json::array({e.x, e.y, e.z}));
}

void JsonWriter::Enum(const char* n, int& v, const std::vector<std::string>* names) {
  // An index without a name goes out as a number, which the reader also takes: with two names, 1
  // becomes the second name and 5 stays 5.
  if (names && v >= 0 && v < static_cast<int>(names->size()))
    Put(n, (*names)[v]);
  else
    Put(n, v);
}

void JsonWriter::List(const char* n, ListSlot& slot) {
  Json arr = Json::array();
  for (std::size_t i = 0; i < slot.Size(); ++i) {
    Json element;
    // The stack points at this local, so it must be popped before the element is moved into the
    // array.
    stack_.push_back(&element);
    slot.VisitElement(i, *this);
    stack_.pop_back();
    arr.push_back(std::move(element));
  }
  Put(n, std::move(arr));
}

void JsonWriter::Struct(const char* n, void* obj, void (*visit)(void*, Fields&)) {
  Json o = Json::object();
  stack_.push_back(&o);
  visit(obj, *this);
  stack_.pop_back();
  Put(n, std::move(o));
}

// ---------------- reader ----------------

namespace {
// Through unsigned char, since where char is signed the non-ASCII bytes of UTF-8 text are negative
// and would count as below 0x20.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

void SpellControl(std::string& out, char c) {
  char code[8];
  std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
  out += code;
}
}  // namespace

std::string SpellControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (IsControl(c))
      SpellControl(out, c);
    else
      out += c;
  return out;
}

// The key "a/b~c" gives "/a~1b~0c".
std::string PointerStep(std::string_view key) {
  std::string out = "/";
  out.reserve(key.size() + 1);
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else if (IsControl(c))
      SpellControl(out, c);  // a message is one line: a key's control characters are spelt out
    else
      out += c;
  }
  return out;
}

// The frame points into `obj` without copying it, so `obj` must outlive the reader.
JsonReader::JsonReader(const Json& obj, std::string path, RefIn refIn) : refIn_(std::move(refIn)) {
  stack_.push_back({&obj, std::move(path), {}});
}

void JsonReader::Error(const std::string& path, const std::string& what) {
  // The pointer to a whole document is the empty string, which would leave a message starting with
  // a bare colon.
  errors_.push_back((path.empty() ? std::string("/") : path) + ": " + what);
}

// `path` is set only when a value is returned. A named field asked of a scope that is not an
// object counts as absent, not as an error.
const Json* JsonReader::Take(const char* n, std::string& path) {
  Frame& f = stack_.back();
  if (!n || !*n) {
    path = f.path;
    return f.value;
  }
  // A component reflects every field it has, and content names few of them:
  // only a field that is there is marked seen and given its path (the
  // unknown-field check asks only about keys that are there).
  if (!f.value->is_object()) return nullptr;
  auto it = f.value->find(n);
  if (it == f.value->end()) return nullptr;
  f.seen.insert(it.key());
  path = f.path + PointerStep(n);
  return &*it;
}

void JsonReader::Bool(const char* n, bool& v) {
  std::string p;
  if (const Json* j = Take(n, p)) {
    if (j->is_boolean())
      v = j->get<bool>();
    else
      Error(p, "expected true or false");
  }
}

std::optional<int> WholeInt(const Json& j) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // The library counts unsigned numbers as integers too, so this test comes first: read as int64,
  // 18446744073709551615 would wrap to -1 and pass the range check below.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(u);
  } else if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (i >= kMin && i <= kMax) return static_cast<int>(i);
  } else if (j.is_number_float()) {
    // Compared as doubles first: casting a double an int cannot hold is undefined.
    double d = j.get<double>();
    // NaN fails the first comparison and infinity the range; 3.0 gives 3 and 2.5 gives nothing.
    if (std::floor(d) == d && d >= kMin && d <= kMax) return static_cast<int>(d);
  }
  return std::nullopt;
}

void JsonReader::Int(const char* n, int& v) {
  std::string p;
  if (const Json* j = Take(n, p)) {
    // Two messages for two mistakes: 3000000000 is out of range, 2.5 is not whole.
    if (auto i = WholeInt(*j))
      v = *i;
    else if (j->is_number() && std::isfinite(j->get<double>()) && std::floor(j->get<double>()) == j->get<double>())
      Error(p, "a whole number out of range (" + j->dump() + ")");
    else
      Error(p, "expected a whole number");
  }
}

void JsonReader::Float(const char* n, float& v) {
  std::string p;
  if (const Json* j = Take(n, p)) {
    if (j->is_number())
      v = j->get<float>();
    else
      Error(p, "expected a number");
  }
}

void JsonReader::Double(const char* n, double& v) {
  std::string p;
  if (const Json* j = Take(n, p)) {
    if (j->is_number())
      v = j->get<double>();
    else
      Error(p, "expected a number");
  }
}

void JsonReader::String(const char* n, std::string& v) {
  std::string p;
  if (const Json* j = Take(n, p)) {
    if (j->is_string())
      v = j->get<std::string>();
    else
      Error(p, "expected a string");
  }
}

// Both forms are checked in full before `out` is written, so a false return leaves it as it was.
// `out` needs room for four floats.
bool ParseColour(const Json& j, float* out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    for (int c = 0; c < 4; ++c) {
      // True only for the alpha of the short form: at c = 3 the second digit would stand at index
      // 8, past the 7 characters of "#rrggbb".
      if (1 + c * 2 + 1 >= static_cast<int>(s.size())) {
        out[c] = 1.f;
        continue;
      }
      // In "#ff8000", c = 1 reads "80", which is 128 / 255, about 0.502.
      out[c] = static_cast<float>(std::stoi(s.substr(1 + c * 2, 2), nullptr, 16)) / 255.f;
    }
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& e : j)
      if (!e.is_number()) return false;
    for (int c = 0; c < 4; ++c) out[c] = c < static_cast<int>(j.size()) ? j[c].get<float>() : 1.f;
    return true;
  }
  return false;
}

void JsonReader::Floats(const char* n, float* v, int count) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  if (count == 4 && j->is_string()) {
    if (!ParseColour(*j, v)) Error(p, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return;
  }
  // Four floats may also come as three numbers; the fourth is then set to 1, as for a colour
  // without alpha.
  bool ok = j->is_array() && (static_cast<int>(j->size()) == count || (count == 4 && j->size() == 3));
  if (ok)
    for (auto& e : *j)
      if (!e.is_number()) ok = false;
  if (!ok) {
    Error(p, "expected an array of " + std::to_string(count) + " numbers");
    return;
  }
  for (int i = 0; i < count; ++i) v[i] = i < static_cast<int>(j->size()) ? (*j)[i].get<float>() : 1.f;
}

void JsonReader::Rotation(const char* n, Quat& v) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  if (j->is_array() && j->size() == 3 && (*j)[0].is_number() && (*j)[1].is_number() && (*j)[2].is_number()) {
    v = math::FromEuler({(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()});
  } else {
    Error(p, "expected Euler angles [x, y, z] in degrees");
  }
}

void JsonReader::Mask(const char* n, LayerMask& v) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  if (j->is_number_unsigned() || j->is_number_integer()) {
    v.value = static_cast<std::uint32_t>(j->get<std::int64_t>());
    return;
  }
  if (j->is_string() && j->get<std::string>() == "Everything") {
    v = Layers::DefaultRaycast();
    return;
  }
  if (!j->is_array()) {
    Error(p, "expected a list of layer names");
    return;
  }
  // The list replaces the old mask. Names of layers 3 and 5 give 8 | 32 = 40; an unknown name is
  // reported at its index and the others still count.
  v.value = 0;
  for (std::size_t i = 0; i < j->size(); ++i) {
    const Json& e = (*j)[i];
    int layer = e.is_string() ? Layers::FromName(e.get<std::string>()) : -1;
    if (layer < 0)
      Error(p + "/" + std::to_string(i), "unknown layer " + e.dump());
    else
      v.value |= 1u << layer;
  }
}

void JsonReader::Enum(const char* n, int& v, const std::vector<std::string>* names) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  // True for unsigned numbers as well. The number is not compared with the names, so an index the
  // writer had no name for reads back.
  if (j->is_number_integer()) {
    if (auto i = WholeInt(*j))
      v = *i;
    else
      Error(p, "an enumeration value out of range (" + j->dump() + ")");
    return;
  }
  if (j->is_string() && names) {
    for (std::size_t i = 0; i < names->size(); ++i)
      if ((*names)[i] == j->get<std::string>()) {
        v = static_cast<int>(i);
        return;
      }
    std::string options;
    for (auto& s : *names) options += (options.empty() ? "" : ", ") + s;
    Error(p, "unknown value " + j->dump() + " (one of: " + options + ")");
    return;
  }
  Error(p, "expected an enumeration value");
}

void JsonReader::Reference(const char* n, RefSlot& slot) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  // An explicit null empties the slot, whereas an absent field leaves it alone.
  if (j->is_null()) {
    slot.Clear();
    return;
  }
  std::string err = refIn_(*j, slot);
  if (!err.empty()) Error(p, err);
}

void JsonReader::List(const char* n, ListSlot& slot) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  if (!j->is_array()) {
    Error(p, "expected a list");
    return;
  }
  // The slot takes the length of the JSON list before its elements are visited by index.
  slot.Resize(j->size());
  for (std::size_t i = 0; i < j->size(); ++i) {
    stack_.push_back({&(*j)[i], p + "/" + std::to_string(i), {}});
    slot.VisitElement(i, *this);
    // Moved out before the pop, because the check still needs the keys the element's fields marked
    // as seen.
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    if (f.value->is_object()) CheckUnknownIn(f, {});
  }
}

void JsonReader::Struct(const char* n, void* obj, void (*visit)(void*, Fields&)) {
  std::string p;
  const Json* j = Take(n, p);
  if (!j) return;
  if (!j->is_object()) {
    Error(p, "expected an object");
    return;
  }
  if (n && *n) {
    // A fresh `seen` set keeps this object's keys apart from those of the enclosing scope, where
    // the same name may occur.
    stack_.push_back({j, p, {}});
    visit(obj, *this);
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    CheckUnknownIn(f, {});
  } else {
    // A list element: the element scope is already on the stack.
    visit(obj, *this);
  }
}

// Looks at one level only: nested structs and list elements are checked when their own frames are
// popped.
void JsonReader::CheckUnknownIn(Frame& f, const std::set<std::string>& ignore) {
  if (!f.value->is_object()) return;
  for (auto it = f.value->begin(); it != f.value->end(); ++it)
    if (!f.seen.count(it.key()) && !ignore.count(it.key())) Error(f.path + PointerStep(it.key()), "unknown field");
}

// Call this after the fields have been visited, since until then no key is marked seen. The front
// frame is the object given to the constructor.
void JsonReader::CheckUnknown(const std::set<std::string>& ignore) { CheckUnknownIn(stack_.front(), ignore); }

/*
 * Turns scene and prefab JSON into detached node trees in two passes. The first pass walks the
 * document, builds nodes and components, and queues every component's JSON and every prefab
 * override. The second pass fills the reflected fields and then applies the overrides, so a
 * reference may name a node that comes later in the file. Both passes share one FileLoad, whose
 * queues hold raw pointers into its document and trees, so neither may go away before the second
 * pass ends. Content mistakes are mostly collected and thrown together at the end, while text that
 * cannot be read or parsed throws at once.
 */
#include "platform/engine/content.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/parse_ahead.h"
#include "platform/engine/registry.h"
#include "platform/physics/layers.h"

namespace content {
namespace {

// A component whose fields wait for pass 2. The node tree owns the component, and `json` points
// into FileLoad::doc; `path` is the JSON pointer used in messages.
struct Pending {
  Component* comp;
  const Json* json;
  std::string path;
};
struct PendingOverride {
  // Root of the prefab instance; the path in `key` is relative to it.
  Node* node;
  std::string key;  // "Path/To/Node:Type" or "Path/To/Node"
  const Json* json;
  std::string path;
};

/// Finds nodes by path inside a file being loaded. References name their
/// targets by path and a file may hold thousands of siblings, so the
/// children of a wide node are looked up by name, not scanned for each
/// reference. Built on first use, while the file's tree no longer changes
/// (between building the nodes and applying overrides, which may rename).
class PathIndex {
 public:
  /// As Node::Find: the first child of each name along `path`.
  Node* Find(const Node* from, std::string_view path) {
    // "Arm/Hand" looks up "Arm" first and then "Hand" below it. Empty steps are skipped, so
    // "Arm//Hand" finds the same node and an empty path gives `from` itself. A missing step leaves
    // `cur` null, which ends the loop.
    const Node* cur = from;
    while (!path.empty() && cur) {
      auto slash = path.find('/');
      std::string_view head = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (!head.empty()) cur = Child(*cur, head);
    }
    return const_cast<Node*>(cur);
  }

 private:
  static constexpr std::size_t kWide = 16;  // narrower nodes are scanned

  const Node* Child(const Node& parent, std::string_view name) {
    if (parent.ChildCount() < kWide) {
      for (auto& c : parent.Children())
        if (!c->IsDestroyed() && c->name == name) return c.get();
      return nullptr;
    }
    // A node with 16 children or more gets its own name table on the first lookup. try_emplace
    // keeps the first of several children with one name, so the table answers just as the scan
    // above does.
    auto [it, fresh] = byName_.try_emplace(&parent);
    if (fresh)
      for (auto& c : parent.Children())
        if (!c->IsDestroyed()) it->second.try_emplace(c->name, c.get());
    auto found = it->second.find(name);
    return found == it->second.end() ? nullptr : found->second;
  }

  // The inner keys are views of the nodes' own names, so a rename would leave them stale or
  // dangling; ForgetPaths must follow any change of names.
  std::unordered_map<const Node*, std::unordered_map<std::string_view, const Node*>> byName_;
};

/// One file being loaded: its JSON, its roots, and what pass 2 must do.
struct FileLoad {
  Engine& engine;
  std::string file;  // relative to the content root
  // The queues below point into this document, so it must not be changed or moved until FinishLoad
  // has returned.
  Json doc;
  bool isPrefab = false;
  std::vector<std::shared_ptr<Node>> roots;
  std::vector<Pending> fields;
  std::vector<PendingOverride> overrides;
  std::vector<std::string> errors;
  PathIndex paths;
  // A scene file's roots by name, in file order (roots may share a name).
  std::unordered_map<std::string_view, std::vector<Node*>> rootsByName;

  /// Node overrides may rename what the indexes hold.
  void ForgetPaths() {
    // Dropping both indexes is enough, as each is rebuilt at the next lookup; an empty rootsByName
    // is what tells ResolveRef to fill it again.
    paths = PathIndex();
    rootsByName.clear();
  }

  // Notes a problem and lets the load go on, so that later ones are found too. A bad tag on the
  // first node of a.json reads "a.json: /nodes/0/tag: expected a string".
  void Error(const std::string& path, const std::string& what) {
    errors.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + what);
  }
};

// Files being loaded on this thread, innermost last. It is kept per thread so that two threads
// loading the same file are not taken for a file that includes itself.
thread_local std::vector<std::string> loadingStack;

/// Reads nothing, only notes where the parser gave up.
struct ErrorLocator : nlohmann::json_sax<Json> {
  std::size_t at = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    // Returning false ends the parse here, while the true from the other callbacks keeps it going.
    at = position;
    return false;
  }
};

/// "line L, column C" of the place where `text` stops being JSON the parser
/// can hold (a number too large for a double says nothing of where it is).
std::string WhereParsingStops(const std::string& text) {
  ErrorLocator where;
  Json::sax_parse(text, &where);
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < where.at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// Content nests a few levels deep. Building nodes and printing values in
/// messages recurse with the nesting, so a file nested far deeper would run
/// out of stack; it is refused before it is parsed.
constexpr int kMaxNesting = 256;

// Scans the raw text with a counter instead of recursion, so the check itself cannot run out of
// stack however deep the text nests.
void CheckNesting(const std::string& rel, const std::string& text) {
  int depth = 0;
  bool inString = false, escaped = false;
  std::size_t line = 1, column = 0;
  for (char c : text) {
    if (c == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
    // Brackets inside strings do not nest. An escaped quote does not end a string, and a backslash
    // that is itself escaped does not escape what follows it.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 256 still passes; the 257th open bracket is refused.
      if (++depth > kMaxNesting)
        throw ContentError(rel + ": not valid JSON: at line " + std::to_string(line) + ", column " +
                           std::to_string(column) + ": nested more than " + std::to_string(kMaxNesting) +
                           " levels deep");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

Json ReadJson(Engine& engine, const std::string& rel) {
  // References name files under the content root; an absolute path or one
  // climbing out of it could reach a device that never ends.
  std::filesystem::path relPath(rel);
  // Normalizing works on the text alone: "a/../b" becomes "b" and passes, while "a/../../b"
  // becomes "../b" and is refused by its first step.
  std::filesystem::path normal = relPath.lexically_normal();
  if (rel.empty() || relPath.is_absolute() || (!normal.empty() && *normal.begin() == ".."))
    throw ContentError(rel + ": not a file under the content root");
  std::string text;
  // File errors are turned into ContentError, so callers that load a nested prefab have a single
  // type to catch.
  try {
    auto path = file_read::UnderRoot(engine.ContentRoot(), rel);
    // With an error code, a missing file gives false instead of a filesystem exception, and so
    // ends in the message below. Directories and devices are turned away here too, before anything
    // is read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
      throw FileReadError(rel + ": cannot open (looked in " + engine.ContentRoot().string() + ")");
    text = file_read::Read(path, file_read::kContentLimit, rel);
  } catch (const FileReadError& e) {
    throw ContentError(e.what());
  }
  // A document that ParseAhead hands over for this text is used as it is; otherwise the text is
  // parsed now.
  if (auto ahead = ParseAhead::Take(engine.ContentRoot(), rel, text)) return std::move(*ahead);
  return ParseText(rel, text);
}

// Every key a node may have. ApplyNodeProps passes over the structural ones (components, children,
// prefab, overrides) when building, since BuildNode deals with them, and reports them when they
// stand in an override.
const std::set<std::string> kNodeKeys = {"name",     "tag",        "layer",  "active",   "position",
                                         "rotation", "scale",      "components", "children", "prefab",
                                         "overrides"};

// Leaves `out` untouched unless the value is a list of exactly three numbers.
bool ReadVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// Sets only the keys that are present, so an instance keeps its prefab's values for the rest. A
// bad value is reported and the other keys are still applied. `allowStructure` is false for
// overrides.
void ApplyNodeProps(FileLoad& f, Node& n, const Json& j, const std::string& path, bool allowStructure) {
  if (!j.is_object()) {
    f.Error(path, "expected a node object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = path + PointerStep(k);
    const Json& v = it.value();
    if (!kNodeKeys.count(k)) {
      f.Error(p, "unknown field");
    } else if (k == "name") {
      if (v.is_string())
        n.name = v.get<std::string>();
      else
        f.Error(p, "expected a string");
    } else if (k == "tag") {
      if (v.is_string())
        n.tag = v.get<std::string>();
      else
        f.Error(p, "expected a string");
    } else if (k == "layer") {
      // A number must be written as an integer from 0 to 31, so 3.0 and 32 are both refused. A
      // string is looked up as a layer name, with a negative result meaning there is none.
      if (auto i = WholeInt(v); v.is_number_integer() && i && *i >= 0 && *i < 32)
        n.layer = *i;
      else if (v.is_string() && Layers::FromName(v.get<std::string>()) >= 0)
        n.layer = Layers::FromName(v.get<std::string>());
      else
        f.Error(p, "unknown layer " + v.dump());
    } else if (k == "active") {
      if (v.is_boolean())
        n.SetActive(v.get<bool>());
      else
        f.Error(p, "expected true or false");
    } else if (k == "position") {
      Vec3 x;
      if (ReadVec3(v, x))
        n.SetLocalPosition(x);
      else
        f.Error(p, "expected [x, y, z]");
    } else if (k == "rotation") {
      Vec3 x;
      if (ReadVec3(v, x))
        n.SetLocalEulerAngles(x);
      else
        f.Error(p, "expected Euler angles [x, y, z] in degrees");
    } else if (k == "scale") {
      Vec3 x;
      if (v.is_number())
        n.SetLocalScale(Vec3(v.get<float>()));
      else if (ReadVec3(v, x))
        n.SetLocalScale(x);
      else
        f.Error(p, "expected [x, y, z] or a number");
    } else if (!allowStructure) {
      f.Error(p, "cannot be overridden");
    }
  }
}

// Declared ahead because BuildNode and BuildChildren call each other.
std::shared_ptr<Node> BuildNode(FileLoad& f, const Json& j, const std::string& path);

void BuildComponents(FileLoad& f, Node& n, const Json& j, const std::string& path) {
  if (!j.contains("components")) return;
  const Json& list = j["components"];
  if (!list.is_array()) {
    f.Error(path + "/components", "expected a list");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string p = path + "/components/" + std::to_string(i);
    const Json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      f.Error(p, "a component needs a \"type\"");
      continue;
    }
    std::string type = cj["type"].get<std::string>();
    auto c = TypeRegistry::Get().Make(type);
    if (!c) {
      f.Error(p + "/type", "unknown component type \"" + type + "\"");
      continue;
    }
    if (cj.contains("enabled")) {
      if (cj["enabled"].is_boolean())
        c->SetEnabled(cj["enabled"].get<bool>());
      else
        f.Error(p + "/enabled", "expected true or false");
    }
    // Taken before the move empties `c`; from then on the node owns the component.
    Component* raw = c.get();
    n.AddComponentInstance(std::move(c));
    f.fields.push_back({raw, &cj, p});
  }
}

void BuildChildren(FileLoad& f, Node& n, const Json& j, const std::string& path) {
  if (!j.contains("children")) return;
  const Json& list = j["children"];
  if (!list.is_array()) {
    f.Error(path + "/children", "expected a list");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto child = BuildNode(f, list[i], path + "/children/" + std::to_string(i));
    // A null child has already been reported by BuildNode, and its siblings are still built.
    if (child) child->SetParent(&n, false);
  }
}

// Returns null only after noting an error, which LoadPrefabFile relies on.
std::shared_ptr<Node> BuildNode(FileLoad& f, const Json& j, const std::string& path) {
  if (!j.is_object()) {
    f.Error(path, "expected a node object");
    return nullptr;
  }
  std::shared_ptr<Node> n;
  if (j.contains("prefab")) {
    const Json& pj = j["prefab"];
    if (!pj.is_string()) {
      f.Error(path + "/prefab", "expected a prefab file name");
      return nullptr;
    }
    Node* tmpl = nullptr;
    try {
      tmpl = f.engine.Template(pj.get<std::string>());
    } catch (const ContentError& e) {
      // Messages from a nested load already start with their own file's name, so this one is added
      // without the prefix that Error would put on. The next line adds where the prefab was asked
      // for.
      f.errors.push_back(e.what());
      f.Error(path + "/prefab", "prefab \"" + pj.get<std::string>() + "\" failed to load");
      return nullptr;
    }
    // A detached copy; its scripts are created with the rest of the file.
    n = f.engine.CloneDetached(tmpl);
  } else {
    n = Engine::NewNode("Node");
  }
  // Runs after the clone, so values on the instance replace those copied from the prefab.
  ApplyNodeProps(f, *n, j, path, true);
  BuildComponents(f, *n, j, path);
  BuildChildren(f, *n, j, path);
  if (j.contains("overrides")) {
    const Json& o = j["overrides"];
    if (!o.is_object()) {
      f.Error(path + "/overrides", "expected an object of \"path:Type\" keys");
    } else {
      // Queued after the children were built, so overrides of an instance nested among them come
      // earlier in the queue, and those of the outer instance are applied last and win.
      for (auto it = o.begin(); it != o.end(); ++it)
        f.overrides.push_back({n.get(), it.key(), &it.value(), path + "/overrides" + PointerStep(it.key())});
    }
  }
  return n;
}

// Returns an empty string once the slot is set, or else the message to report.
std::string ResolveRef(FileLoad& f, const Json& j, RefSlot& slot) {
  if (!j.is_string()) return "expected a reference string (\"@Path\", \"@Path:Type\" or \"file.json\")";
  std::string s = j.get<std::string>();
  std::string file, path, type;
  bool local = !s.empty() && s[0] == '@';
  std::string rest = local ? s.substr(1) : s;
  if (!local) {
    auto at = rest.find('@');
    auto colon = rest.find(':');
    // The file name ends at the first '@' or ':'. In "prefabs/x.json@Arm:Gun" these are at 14 and
    // 18, which leaves "Arm:Gun" as the rest. With neither present, both are npos and the whole
    // string is the file.
    std::size_t end = std::min(at, colon);
    file = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end);
    if (!rest.empty() && rest[0] == '@') rest = rest.substr(1);
  }
  // The last colon splits off the type, so "Arm:Gun" is path "Arm" and type "Gun", and ":Gun" has
  // an empty path, meaning the root.
  auto colon = rest.rfind(':');
  if (colon != std::string::npos) {
    type = rest.substr(colon + 1);
    path = rest.substr(0, colon);
  } else {
    path = rest;
  }
  Node* target = nullptr;
  if (local) {
    if (f.isPrefab) {
      // In a prefab the path starts below the root, whose own name is not part of it.
      target = f.roots.empty() ? nullptr : (path.empty() ? f.roots[0].get() : f.paths.Find(f.roots[0].get(), path));
    } else {
      if (f.rootsByName.empty())
        for (auto& r : f.roots) f.rootsByName[r->name].push_back(r.get());
      auto slash = path.find('/');
      std::string_view head = std::string_view(path).substr(0, slash);
      // Roots of the same name are tried in file order until one holds the rest of the path. With
      // two roots "Door", "@Door/Handle" finds the second if the first has no "Handle".
      if (auto named = f.rootsByName.find(head); named != f.rootsByName.end())
        for (Node* r : named->second) {
          target = slash == std::string::npos ? r : f.paths.Find(r, std::string_view(path).substr(slash + 1));
          if (target) break;
        }
    }
  } else {
    Node* tmpl = nullptr;
    try {
      tmpl = f.engine.Template(file);
    } catch (const ContentError& e) {
      f.errors.push_back(e.what());
      return "reference \"" + s + "\": the file failed to load";
    }
    // The field is bound to the template's own node or component; no copy is made, unlike for a
    // prefab instance.
    target = path.empty() ? tmpl : tmpl->Find(path);
  }
  if (!target) return "reference \"" + s + "\" resolves to nothing";
  if (slot.WantsNode()) {
    if (!type.empty()) return "reference \"" + s + "\" names a component, but this field holds a node";
    slot.Set(target);
    return "";
  }
  Component* c = nullptr;
  if (!type.empty()) {
    const TypeRegistry::Info* info = TypeRegistry::Get().Find(type);
    if (!info) return "reference \"" + s + "\": unknown component type \"" + type + "\"";
    for (auto& comp : target->Components())
      if (info->is(comp.get())) {
        c = comp.get();
        break;
      }
    if (!c) return "reference \"" + s + "\" resolves to nothing: no " + type + " on that node";
    if (!slot.Set(c)) return "reference \"" + s + "\" is a " + type + ", which this field cannot hold";
    return "";
  }
  // Without a type in the reference, the field's own type decides which component is taken.
  c = slot.PickFrom(target);
  if (!c) return "reference \"" + s + "\" resolves to nothing: the node has no component of the field's type";
  slot.Set(c);
  return "";
}

// `ignore` names the keys that the loader itself has dealt with, which the component does not
// reflect and which must not count as unknown.
void LoadFields(FileLoad& f, Component* c, const Json& j, const std::string& path, const std::set<std::string>& ignore) {
  JsonReader r(j, path, [&](const Json& v, RefSlot& slot) { return ResolveRef(f, v, slot); });
  c->Reflect(r);
  r.CheckUnknown(ignore);
  for (auto& e : r.Errors()) f.errors.push_back(f.file + ": " + e);
}

void ApplyOverride(FileLoad& f, PendingOverride& o) {
  const std::string& key = o.key;
  std::string nodePath = key, type;
  auto colon = key.rfind(':');
  if (colon != std::string::npos) {
    nodePath = key.substr(0, colon);
    type = key.substr(colon + 1);
  }
  // Searches the live tree and not the path index, because an earlier override may have renamed
  // nodes.
  Node* target = nodePath.empty() ? o.node : o.node->Find(nodePath);
  if (!target) {
    f.Error(o.path, "no node \"" + nodePath + "\" in the instance");
    return;
  }
  if (type.empty()) {
    ApplyNodeProps(f, *target, *o.json, o.path, false);
    f.ForgetPaths();
    return;
  }
  const TypeRegistry::Info* info = TypeRegistry::Get().Find(type);
  Component* c = nullptr;
  if (info)
    for (auto& comp : target->Components())
      if (info->is(comp.get())) {
        c = comp.get();
        break;
      }
  if (!c) {
    f.Error(o.path, "no " + type + " on \"" + nodePath + "\"");
    return;
  }
  if (!o.json->is_object()) {
    f.Error(o.path, "expected an object of fields");
    return;
  }
  if (o.json->contains("enabled") && (*o.json)["enabled"].is_boolean()) c->SetEnabled((*o.json)["enabled"].get<bool>());
  LoadFields(f, c, *o.json, o.path, {"enabled"});
}

// Fields come first so that overrides replace them, and so that references in those fields see the
// names as the file gives them. Throwing only after both loops puts the problems of both into one
// message.
void FinishLoad(FileLoad& f) {
  for (auto& p : f.fields) LoadFields(f, p.comp, *p.json, p.path, {"type", "enabled"});
  for (auto& o : f.overrides) ApplyOverride(f, o);
  if (!f.errors.empty()) {
    std::string all;
    for (auto& e : f.errors) all += (all.empty() ? "" : "\n") + e;
    throw ContentError(all);
  }
}

struct StackGuard {
  explicit StackGuard(const std::string& file) {
    // Throwing before the push keeps the stack balanced, as the destructor does not run when the
    // constructor throws. With "a" and "b" loading, another load of "a" stops here.
    for (auto& s : loadingStack)
      if (s == file) throw ContentError(file + ": prefab includes itself");
    loadingStack.push_back(file);
  }
  ~StackGuard() { loadingStack.pop_back(); }
};

}  // namespace

Json ParseText(const std::string& rel, const std::string& text) {
  CheckNesting(rel, text);
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw ContentError(rel + ": not valid JSON: " + e.what());
  } catch (const Json::exception& e) {
    throw ContentError(rel + ": not valid JSON: at " + WhereParsingStops(text) + ": " + e.what());
  }
}

std::vector<std::shared_ptr<Node>> LoadSceneFile(Engine& engine, const std::string& relFile) {
  StackGuard guard(relFile);
  FileLoad f{engine, relFile, ReadJson(engine, relFile), false, {}, {}, {}, {}, {}, {}};
  if (!f.doc.is_object()) throw ContentError(relFile + ": /: expected a scene object");
  for (auto it = f.doc.begin(); it != f.doc.end(); ++it)
    if (it.key() != "name" && it.key() != "nodes") f.Error(PointerStep(it.key()), "unknown field");
  if (!f.doc.contains("nodes") || !f.doc["nodes"].is_array()) {
    f.Error("/nodes", "expected a list of nodes");
  } else {
    const Json& nodes = f.doc["nodes"];
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (auto n = BuildNode(f, nodes[i], "/nodes/" + std::to_string(i))) f.roots.push_back(n);
  }
  FinishLoad(f);
  // The queued pointers into the document are dead from here on, so this must stay after
  // FinishLoad.
  ParseAhead::Discard(std::move(f.doc));
  for (auto& r : f.roots) node_origin::Note(r.get(), relFile);
  return f.roots;
}

std::shared_ptr<Node> LoadPrefabFile(Engine& engine, const std::string& relFile) {
  StackGuard guard(relFile);
  FileLoad f{engine, relFile, ReadJson(engine, relFile), false, {}, {}, {}, {}, {}, {}};
  // Must be set before FinishLoad, where ResolveRef uses it to choose how "@" paths are read.
  f.isPrefab = true;
  auto root = BuildNode(f, f.doc, "");
  if (root) f.roots.push_back(root);
  FinishLoad(f);
  ParseAhead::Discard(std::move(f.doc));
  // `root` is not null here: a failed build has left an error, and FinishLoad has thrown.
  node_origin::Note(root.get(), relFile);
  return root;
}

}  // namespace content

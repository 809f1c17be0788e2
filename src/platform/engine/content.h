#pragma once
/// Scene and prefab files (JSON under content/). A file is validated while it
/// loads: an unknown component type or field, a value of the wrong type, or a
/// reference that resolves to nothing is reported with the file and the JSON
/// pointer (a key's '~' and '/' written "~0" and "~1"), or the line and column
/// where the text stops being JSON, and loading fails with a ContentError
/// listing every problem found. Files are named relative to the content root
/// and never lie outside it.
///
/// Scene file: { "name": "Game", "nodes": [ node, ... ] }
/// Prefab file: one node.
/// Node: { "name", "tag", "layer" (name or number), "active", "position",
///         "rotation" (Euler degrees), "scale", "components": [ { "type": "X",
///         "enabled": bool, field: value, ... } ], "children": [ node, ... ] }
///   or an instance of a prefab: { "prefab": "prefabs/humanoid.json", "name",
///         pose, "components" (added), "children" (added),
///         "overrides": { "Path/To/Node:Type": { field: value },
///                        "Path/To/Node": { "active": false, "position": [...] } } }
/// References: "@Path/In/File" is a node ("@" alone is a prefab's root; a
/// scene path starts with a root's name), "@Path:Type" a component on it,
/// "prefabs/x.json", "prefabs/x.json:Type" and "prefabs/x.json@Path:Type" a
/// template or something inside one, null none.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class Engine;
class Node;

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

namespace content {

/// Builds the root nodes of a scene file, detached from any scene, fully
/// loaded but with no script created yet.
std::vector<std::shared_ptr<Node>> LoadSceneFile(Engine& engine, const std::string& relFile);

/// Builds a prefab file's node, detached, loaded, no script created.
std::shared_ptr<Node> LoadPrefabFile(Engine& engine, const std::string& relFile);

/// Reads a JSON file relative to the content root; throws ContentError.
struct JsonDoc;

}  // namespace content

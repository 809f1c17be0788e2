#pragma once
/// Which content file a node came from, for messages: a warning that names a
/// node also names its file ("E1 (levels/l01.json)"). The roots of scene and
/// prefab files are noted as they load, and a clone takes its source's file.
#include <string>

class Node;

namespace node_origin {

/// Notes that `root` (and everything under it not noted otherwise) came from `file`.
void Note(const Node* root, const std::string& file);
/// A clone comes from where its source came from.
void Inherit(const Node* clone, const Node* source);
/// The file of the nearest noted node from `node` up; "" when none is known.
std::string FileOf(const Node* node);
/// The node's path with its file: "Enemies/E1 (levels/l01.json)", or the path alone.
std::string Describe(const Node* node);

}  // namespace node_origin

/*
 * Parses each prefab file on its first request and hands out the same stored root afterwards.
 */
#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

// Prefab files parsed once into the template store, cloned from there.

Node* Engine::Template(const std::string& file) {
  auto it = templateByFile_.find(file);
  if (it != templateByFile_.end()) return it->second;
  auto root = content::LoadPrefabFile(*this, file);
  Node* raw = root.get();
  templates_->AddRoot(root);
  templateByFile_[file] = raw;
  return raw;
}

// Accepts a node at any depth of a template, since the climb ends at its root.
std::string Engine::TemplateFile(const Node* node) const {
  while (node && node->Parent()) node = node->Parent();
  for (const auto& [file, root] : templateByFile_)
    if (root == node) return file;
  return "";
}

/*
 * Replaces the active scene and answers lookups over it and the persistent one. LoadScene only
 * notes a request; LoadSceneNow carries a load out, taking roots from the preload or the file,
 * tearing down the old scene, then attaching and activating the new roots. PreloadScene fills the
 * slot that LoadSceneNow uses up, and SetContentRoot empties it along with the build list and the
 * templates.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"

// Scenes by build index, nodes created in code and the lookups over the
// loaded scenes.

Node* Engine::CreateNode(const std::string& name, Node* parent) {
  auto n = NewNode(name);
  Node* raw = n.get();
  // A child joins whatever scene its parent is in; only a node without a parent goes to the active
  // scene.
  if (parent) {
    raw->scene_ = nullptr;
    parent->children_.push_back(n);
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
  } else {
    active_->AddRoot(std::move(n));
  }
  return raw;
}

void Engine::DontDestroyOnLoad(Node* n) {
  if (!n) return;
  // Scenes own whole trees, so keeping a child also keeps its ancestors and siblings.
  Node* root = n->Root();
  root->survivesLoads = true;
  if (root->scene_ == active_.get()) {
    auto p = active_->TakeRoot(root);
    if (p) persistent_->AddRoot(std::move(p));
  }
}

Node* Engine::FindNode(std::string_view name) {
  Node* found = nullptr;
  // The active scene is searched first, so it wins when both hold the name.
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : s->Roots()) {
      if (found) return found;
      if (!r->IsDestroyed()) found = r->FindInSubtree(name);
    }
  return found;
}

void Engine::ForEachLoadedNode(const std::function<void(Node&)>& fn) {
  active_->ForEachNode(fn);
  persistent_->ForEachNode(fn);
}

void Engine::SetContentRoot(std::filesystem::path root) {
  contentRoot_ = std::move(root);
  buildList_.clear();
  preloaded_.clear();
  preloadedIndex_ = -1;
  // These pointers lead into the template store, so they go before the store is replaced.
  templateByFile_.clear();
  templates_ = std::make_unique<Scene>("Templates", -1, true);
}

const std::vector<std::string>& Engine::BuildList() {
  if (!buildList_.empty()) return buildList_;
  auto path = contentRoot_ / "scenes" / "build.json";
  std::string text;
  try {
    text = file_read::Read(file_read::UnderRoot(contentRoot_, "scenes/build.json"), file_read::kContentLimit,
                           path.string());
  } catch (const FileReadError& e) {
    throw ContentError(std::string(e.what()) + " (the scene list)");
  }
  // With exceptions off, malformed JSON comes back discarded and gets the same error as a missing
  // list.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw ContentError(path.string() + ": /scenes: expected a list of scene files");
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    if (!j["scenes"][i].is_string())
      throw ContentError(path.string() + ": /scenes/" + std::to_string(i) + ": expected a file name");
    buildList_.push_back(j["scenes"][i].get<std::string>());
  }
  return buildList_;
}

// A second request before the load is carried out replaces the first.
void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::UnloadActiveScene() {
  for (auto* s : OrderedSystems()) s->SceneUnloading();
  // Walks a copy, because destroying roots changes the scene's own list.
  for (auto& r : std::vector<std::shared_ptr<Node>>(active_->Roots())) DestroyNow(r.get());
  pendingStart_.clear();
  ReleaseGraveyard();
}

void Engine::LoadSceneNow(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
    throw ContentError("scenes/build.json: no scene with build index " + std::to_string(buildIndex));
  // Parse first: a broken file leaves the running scene alone.
  std::vector<std::shared_ptr<Node>> roots;
  if (preloadedIndex_ == buildIndex) {
    // The swap leaves the preload empty, so its nodes serve one load only.
    roots.swap(preloaded_);
    preloadedIndex_ = -1;
  } else {
    roots = content::LoadSceneFile(*this, list[buildIndex]);
  }
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(list[buildIndex], buildIndex);
  // Every root is attached before the first is activated, so code run by activation can find roots
  // later in the list.
  for (auto& r : roots) active_->AddRoot(r);
  // Activating an earlier root may have destroyed or switched off this one.
  for (auto& r : roots)
    if (!r->IsDestroyed() && r->activeSelf_) ActivateSubtree(r.get());
  for (auto* s : OrderedSystems()) s->SceneLoaded();
}

void Engine::PreloadScene(int buildIndex) {
  preloaded_.clear();
  preloadedIndex_ = -1;
  try {
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return;
    preloaded_ = content::LoadSceneFile(*this, list[buildIndex]);
    // Set only after the parse succeeds; a throw leaves -1, which matches no valid index.
    preloadedIndex_ = buildIndex;
  } catch (const ContentError&) {
    // Its load reads the file again and reports what is wrong, where a
    // load's content errors are always reported.
  }
}

void Engine::NewEmptyScene(const std::string& name) {
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(name, -1);
}

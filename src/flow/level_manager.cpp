#include "flow/level_manager.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/actions.h"

STILLSHOT_COMPONENT(LevelManager);
// What the authored buttons of the panels may call.
STILLSHOT_UI_ACTION(LevelManager, NextLevel);
STILLSHOT_UI_ACTION(LevelManager, RestartLevel);
STILLSHOT_UI_ACTION(LevelManager, PreviousLevel);
STILLSHOT_UI_ACTION(LevelManager, ClearPref);
STILLSHOT_UI_ACTION(LevelManager, IncreaseLevel);

namespace {
constexpr const char* kLevelKey = "level";
constexpr const char* kTutorialKey = "tutotialCount";

// The store holds whatever was put there (by a tester's --set-int, an old
// version, a damaged file): numbers are brought into the range the level
// arithmetic is safe in before anything adds or subtracts with them.
constexpr int kMaxLevel = 1'000'000'000;

int ReadStoredInt(const char* key, int& cache, int lo, int hi) {
  SettingsStore& store = SettingsStore::Get();
  if (!store.HasKey(key)) store.SetInt(key, cache);
  cache = std::clamp(store.GetInt(key, cache), lo, hi);
  return cache;
}
}  // namespace

void LevelManager::Reflect(Fields& f) {
  f("level", level);
  f("tutotialCount", tutotialCount);
  f("currentLevel", currentLevel);
  f("levels", levels);
}

void LevelManager::OnCreate() {
  // Counted before DropFinishedTutorials trims them: the bound of TutotialCount.
  tutorialTemplates_ = TutorialTemplates();
  levelCompleted += [this] { TutorialCounter(); };
  authored_ = levels;
  DropFinishedTutorials();
  LevelInstantiate();
}

int LevelManager::Level() { return ReadStoredInt(kLevelKey, level, 0, kMaxLevel); }

void LevelManager::SetLevel(int value) {
  level = std::clamp(value, 0, kMaxLevel);
  value = level;
  SettingsStore::Get().SetInt(kLevelKey, value);
}

int LevelManager::TutotialCount() {
  const int bound = tutorialTemplates_ >= 0 ? tutorialTemplates_ : TutorialTemplates();
  return ReadStoredInt(kTutorialKey, tutotialCount, 0, bound);
}

void LevelManager::SetTutotialCount(int value) {
  tutotialCount = std::max(value, 0);
  value = tutotialCount;
  SettingsStore::Get().SetInt(kTutorialKey, value);
}

void LevelManager::DropFinishedTutorials() {
  int finished = TutotialCount();
  if (levels.empty() || finished <= 0) return;
  auto drop = std::min<std::size_t>(static_cast<std::size_t>(finished), levels.size() - 1);
  levels.erase(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(drop));
}

int LevelManager::TutorialTemplates() const {
  int n = 0;
  for (auto& l : levels)
    if (l && l->isTutorial) ++n;
  return n;
}

int LevelManager::ChooseIndex() {
  int n = static_cast<int>(levels.size());
  int k = Level() - TutotialCount() - 1;
  int index = k % n;
  // A level number below the finished tutorials (stepped back by hand) has no
  // template of its own; the first one left stands in for it.
  return std::clamp(index, 0, n - 1);
}

void LevelManager::LevelInstantiate() {
  if (levels.empty()) return;
  const Ref<LevelProperties>& chosen = levels[static_cast<std::size_t>(ChooseIndex())];
  const LevelProperties* source = chosen.get();
  if (!source) return;
  currentTemplate_ = chosen;
  currentLevel = Engine::Current().Instantiate(source);
}

void LevelManager::IncreaseLevel() { SetLevel(Level() + 1); }

void LevelManager::DeincreaseLevel() {
  if (Level() > 0) SetLevel(Level() - 1);
}

void LevelManager::NextLevel() {
  Tweens::Get().Clear();
  levelCompleted.Raise();
  SetLevel(Level() + 1);
  RestartLevel();
}

void LevelManager::RestartLevel() {
  Tweens::Get().Clear();
  GameManager::Instance()->RestartLevel();
}

void LevelManager::PreviousLevel() {
  Tweens::Get().Clear();
  DeincreaseLevel();
  DestroyLevel();
  LevelInstantiate();
}

void LevelManager::DestroyLevel() {
  LevelProperties* current = currentLevel.get();
  if (!current) return;
  current->node()->SetActive(false);
  Tweens::Get().Clear();
  Engine::Current().DestroyImmediate(current->node());
}

void LevelManager::ClearPref() {
  SettingsStore::Get().DeleteAll();
  RestartLevel();
}

void LevelManager::TutorialCounter() {
  LevelProperties* current = currentLevel.get();
  if (current && current->isTutorial) SetTutotialCount(TutotialCount() + 1);
}

std::string LevelManager::CurrentTemplateName() const {
  const LevelProperties* current = currentLevel.get();
  return current ? current->node()->name : std::string();
}

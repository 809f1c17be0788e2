#include "ui/level_text.h"

#include <string>

#include "flow/level_manager.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(LevelText);

namespace {
// The two tutorial levels come first in every install, whether or not they
// were flagged, so the offset is a fixed number and not the stored count.
constexpr int kTutorialLevels = 2;
}  // namespace

void LevelText::OnStart() {
  Text* label = levelText.get();
  if (!label) return;
  LevelManager* levels = LevelManager::Instance();
  const LevelProperties* current = levels->currentLevel.get();
  if (current && current->isTutorial) {
    label->node()->SetActive(false);
    return;
  }
  label->node()->SetActive(true);
  label->SetText("Level " + std::to_string(levels->Level() - kTutorialLevels));
}

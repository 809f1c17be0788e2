#pragma once
/// Which level is played. The level number and the count of finished
/// tutorial levels live in the settings store; at its creation the manager
/// drops the tutorial templates already finished and clones the template of
/// the current level, so every scene load chooses afresh.
#include <string>
#include <vector>

#include "core/event.h"
#include "flow/level_properties.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"

class LevelManager : public Service<LevelManager> {
 public:
  /// Cached copy of the stored level number ("level").
  int level = 1;
  /// Cached copy of the stored count of finished tutorial levels ("tutotialCount").
  int tutotialCount = 0;
  /// The clone of the current template, set at creation.
  Ref<LevelProperties> currentLevel;
  /// The level templates in play order, tutorial templates first.
  std::vector<Ref<LevelProperties>> levels;
  /// Raised by NextLevel before the level number rises.
  Event levelCompleted{"levelCompleted"};

  void Reflect(Fields& f) override;
  void OnCreate() override;

  /// The stored level number, read as 0 to 10^9 whatever the store holds;
  /// the first read stores `level` under "level".
  int Level();
  void SetLevel(int value);
  /// The stored count of finished tutorial levels, read as 0 to the number of
  /// tutorial templates; the first read stores `tutotialCount` under "tutotialCount".
  int TutotialCount();
  void SetTutotialCount(int value);

  /// Clones the template that the stored values choose; it becomes currentLevel.
  void LevelInstantiate();
  /// Level + 1, nothing else.
  void IncreaseLevel();
  /// Level - 1 while it is above 0.
  void DeincreaseLevel();
  /// Counts the level, raises the level number and reloads the scene.
  void NextLevel();
  /// Clears the tweens and reloads the scene with the same stored values.
  void RestartLevel();
  /// Steps one level back and swaps the level clone in place, without a reload.
  void PreviousLevel();
  /// Removes the current level clone at once.
  void DestroyLevel();
  /// Deletes every stored key (money and upgrades too), then restarts.
  void ClearPref();
  /// Counts the current level as a finished tutorial level if it is one.
  void TutorialCounter();

  /// Name of the template the current level was cloned from ("" when none).
  std::string CurrentTemplateName() const;
  /// The template the current level was cloned from (none when nothing was).
  LevelProperties* CurrentTemplate() const { return currentTemplate_.get(); }
  /// `levels` as authored, before the finished tutorials were dropped.
  const std::vector<Ref<LevelProperties>>& AuthoredLevels() const { return authored_; }

 private:
  /// Tutorial templates cannot be trimmed past the last template, so the
  /// list is never left empty while there is anything authored.
  void DropFinishedTutorials();
  int ChooseIndex();

  Ref<LevelProperties> currentTemplate_;
  std::vector<Ref<LevelProperties>> authored_;
  /// Tutorial templates in `levels` (all of them only before the trim).
  int TutorialTemplates() const;
  int tutorialTemplates_ = -1;  // counted at creation, before the trim
};

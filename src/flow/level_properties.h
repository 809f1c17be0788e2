#pragma once
/// The script on the root of every level template: what kind of level it is
/// and what the level's other scripts take from it.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/spline/spline_path.h"

class Enemy;

class LevelProperties : public Script {
 public:
  /// Whether standing still slows time in this level.
  bool isSlowable = true;
  /// The level's enemies; the enemy registry takes this very list.
  std::vector<Ref<Enemy>> enemies;
  /// The path the aim guide looks along.
  Ref<SplinePath> lookSpline;
  /// Tutorial levels are counted when finished and never offered again.
  bool isTutorial = false;

  void Reflect(Fields& f) override;
  /// Hands the level's slow-motion flag to the time control.
  /// A level's navigation mesh is built from its own ground: every level root
  /// carries a navigation surface, authored or added here.
  void OnCreate() override;
  void OnStart() override;
};

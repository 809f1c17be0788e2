#pragma once
/// Fits the start screen to the kind of level: a tutorial level offers the
/// tutorial loop button and hides the play button and the health display;
/// any other level shows the play button and the health display instead.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class TutorialManager : public Service<TutorialManager> {
 public:
  /// The aim toggle of the HUD; authored for the scene, read by nobody.
  SceneNode aimButton;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// What a tap on the tutorial loop button does: the game starts, as from
  /// the play button, and then the loop button goes away.
  void StartTutorial();
};

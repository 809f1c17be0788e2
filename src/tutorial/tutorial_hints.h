#pragma once
/// The first tutorial's hints, in the reaction-text style: "Drag here to
/// walk" low on the screen, over the walking zone, from the start of play
/// until the player has walked a little; then, once the gun is in hand and
/// the aim hand shows, "Tap to shoot" until the level is won. Each hint
/// floats up and fades, and comes again every `repeatSeconds` of real time
/// while it still applies. It sits beside the level's TutorialLevel and only
/// watches it.
#include <string>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "tutorial/tutorial_level.h"
#include "ui/reaction_text.h"

class TutorialHints : public Script {
 public:
  /// Cloned under the interface's reaction-text root for every hint.
  Ref<ReactionText> reactionTextTemplate;
  /// The level's tutorial script: its aim hand says the gun is in hand.
  Ref<TutorialLevel> tutorialLevel;
  std::string walkText = "Drag here to walk";
  std::string shootText = "Tap to shoot";
  /// Local y (under the reaction-text root, from the screen's centre) each
  /// hint starts at; it floats `rise` pixels up from there as it fades.
  float walkHintY = -620;
  float shootHintY = 420;
  float rise = 140;
  /// The walking hint is done once the player is this far from where play began.
  float walkedDistance = 1.5f;
  float repeatSeconds = 4;

  void Reflect(Fields& f) override;
  void OnFrame() override;

  /// Hints shown so far (tests, the trace's log).
  int Shown() const { return shown_; }

 private:
  enum class Step { BeforePlay, Walk, WaitForGun, Shoot, Done };
  void Show(const std::string& text, float y);

  Step step_ = Step::BeforePlay;
  Vec3 start_{0};
  float sinceShown_ = 0;
  int shown_ = 0;
};

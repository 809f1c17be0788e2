/*
 * Steps a small state machine once a frame. OnFrame reads the game status, the player's position
 * and the tutorial level's handIsOpen, moves step_ forward but never back, and calls Show. Show
 * clones the template, starts its animation and schedules its removal; it also zeroes sinceShown_,
 * the timer that decides when a hint repeats.
 */
#include "tutorial/tutorial_hints.h"

#include "combat/enemy_manager.h"
#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect.h"
#include "ui/ui_manager.h"

STILLSHOT_COMPONENT(TutorialHints);

void TutorialHints::Reflect(Fields& f) {
  f("reactionTextTemplate", reactionTextTemplate);
  f("tutorialLevel", tutorialLevel);
  f("walkText", walkText);
  f("shootText", shootText);
  f("walkHintY", walkHintY);
  f("shootHintY", shootHintY);
  f("rise", rise);
  f("walkedDistance", walkedDistance);
  f("repeatSeconds", repeatSeconds);
}

void TutorialHints::OnFrame() {
  if (step_ == Step::Done) return;
  GameManager* game = GameManager::Instance();
  if (!game) return;
  if (game->gameStatus != GameManager::GameStatus::PLAY) {
    // Won or lost: nothing left to teach in this run of the level.
    if (step_ != Step::BeforePlay) step_ = Step::Done;
    return;
  }
  Player* player = EnemyManager::Instance()->player.get();
  Vec3 at = player ? player->node()->Position() : Vec3(0);
  TutorialLevel* level = tutorialLevel.get();
  bool armed = level && level->handIsOpen;
  // Unscaled, so that slow motion does not stretch the wait between repeats.
  sinceShown_ += GameTime().unscaledDeltaTime;

  switch (step_) {
    case Step::BeforePlay:
      // Distance is measured in a straight line from this point, so walking in a circle may not
      // finish the hint.
      start_ = at;
      step_ = Step::Walk;
      Show(walkText, walkHintY);
      break;
    case Step::Walk:
      if (armed || math::Distance(at, start_) >= walkedDistance) {
        step_ = Step::WaitForGun;
      } else if (sinceShown_ >= repeatSeconds) {
        Show(walkText, walkHintY);
      }
      // Once the walk is done the next case runs in this same frame, so a player already armed
      // gets the shooting hint at once.
      if (step_ != Step::WaitForGun) break;
      [[fallthrough]];
    case Step::WaitForGun:
      if (armed) {
        step_ = Step::Shoot;
        Show(shootText, shootHintY);
      }
      break;
    case Step::Shoot:
      if (sinceShown_ >= repeatSeconds) Show(shootText, shootHintY);
      break;
    case Step::Done:
      break;
  }
}

void TutorialHints::Show(const std::string& text, float y) {
  // Reset before the checks below, so that a missing template or root is tried again after
  // repeatSeconds, not on the next frame.
  sinceShown_ = 0;
  const ReactionText* source = reactionTextTemplate.get();
  Node* root = UIManager::Instance()->reactionTextRoot.get();
  if (!source || !root) return;
  ReactionText* clone = Engine::Current().Instantiate(source, root);
  if (!clone) return;
  ++shown_;
  if (auto* rect = clone->GetComponent<UiRect>()) rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
  // The height to end at, not a distance: for the walking hint, -620 + 140 = -480.
  clone->moveAmount = y + rise;
  clone->Animate(text);
  // A faded hint is nothing to keep: it goes once its tweens are done.
  Tweens::Get()
      .DelayedCall(
          std::max(clone->fadeDuration, clone->moveDuration) + 0.1f,
          [n = clone->nodeRef()] {
            if (Node* node = n.get()) Engine::Current().Destroy(node);
          },
          clone->node())
      .SetRealTime();
}

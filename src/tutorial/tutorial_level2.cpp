/*
 * Waits for the player to come near the clock, then runs a chain of timed steps. OnFrame checks
 * the distance until Collect starts the jump and the shrink; the end of the jump calls
 * ClockLanded, which allows slow motion and queues two calls to Say. timeUpgradePicked ends the
 * distance check, so the chain starts once.
 */
#include "tutorial/tutorial_level2.h"

#include "combat/enemy_manager.h"
#include "control/time_manager.h"
#include "control/time_upgrade.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "tutorial/tutorial_texts.h"
#include "ui/ui_manager.h"

STILLSHOT_COMPONENT(TutorialLevel2);

void TutorialLevel2::Reflect(Fields& f) {
  f("timeUpgrade", timeUpgrade);
  f("reactionTextTemplate", reactionTextTemplate);
  f("timeUpgradePicked", timeUpgradePicked);
}

void TutorialLevel2::OnFrame() {
  if (timeUpgradePicked) return;
  Node* pickup = timeUpgrade.get();
  Player* player = EnemyManager::Instance()->player.get();
  if (!pickup || !player) return;
  Vec3 at = player->node()->Position();
  if (math::Distance(pickup->Position(), at) < kPickupDistance) Collect(pickup, at);
}

void TutorialLevel2::Collect(Node* pickup, Vec3 playerPosition) {
  timeUpgradePicked = true;
  // Stopped before the jump and the shrink begin, so that the pickup's own tween does not work
  // against them.
  if (TimeUpgrade* clock = pickup->GetComponent<TimeUpgrade>()) clock->KillTween();
  Log::Line("Time");
  Tweens& tw = Tweens::Get();
  // The landing point is where the player stands now, not where they walk on to.
  tw.JumpTo(pickup, playerPosition + math::Up() * kLandingHeight, kJumpPower, 1, kJumpDuration)
      .OnComplete([self = Ref<TutorialLevel2>(this)] {
        if (TutorialLevel2* level = self.get()) level->ClockLanded();
      });
  // Lasts as long as the jump, so the clock reaches 0.2 of unit scale as it lands. Only the jump
  // carries the callback.
  tw.ScaleTo(pickup, Vec3(kShrunkScale), kJumpDuration);
}

void TutorialLevel2::ClockLanded() {
  // GameSounds tests this flag too, so slow motion can be heard only from here on.
  TimeManager::Instance()->timeSlowable = true;
  if (Node* pickup = timeUpgrade.get()) pickup->SetActive(false);
  // Linked to this script, so a reload that takes the level away also takes
  // the pending texts: a restarted level never hears the rest.
  Tweens::Get()
      .DelayedCall(
          kFirstTextDelay,
          [this] {
            Say(tutorial_texts::kSlowMotion, std::nullopt);
            // Queued from inside the first call, so the delays add up: the texts come 0.5 s and
            // 5.5 s after the landing.
            Tweens::Get()
                .DelayedCall(
                    kSecondTextDelay, [this] { Say(tutorial_texts::kShoot, Rgba(0, 1, 0, 1)); }, this)
                .SetRealTime();
          },
          this)
      .SetRealTime();
}

void TutorialLevel2::Say(const char* text, std::optional<Rgba> color) {
  const ReactionText* source = reactionTextTemplate.get();
  Node* root = UIManager::Instance()->reactionTextRoot.get();
  if (!source || !root) return;
  if (ReactionText* clone = Engine::Current().Instantiate(source, root)) clone->Animate(std::string(text), color);
}

/*
 * Takes the player from unarmed to armed in stages. OnStart finds the player and their weapon and
 * sets the first look. OnFrame watches the distance to the lying gun until PickUpGun starts its
 * jump, and the end of that tween calls GunLanded. From then on OnFrame keeps the interface's aim
 * hand over targetPos. gunIsOpen marks the start of the jump and handIsOpen its end.
 */
#include "tutorial/tutorial_level.h"

#include "combat/enemy_manager.h"
#include "combat/weapon_type.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/engine/registry.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tweens.h"
#include "ui/ui_manager.h"

STILLSHOT_COMPONENT(TutorialLevel);

void TutorialLevel::Reflect(Fields& f) {
  f("gunSkin", gunSkin);
  f("target", target);
  f("targetPos", targetPos);
  f("gunIsOpen", gunIsOpen);
  f("handIsOpen", handIsOpen);
}

void TutorialLevel::OnStart() {
  player_ = EnemyManager::Instance()->player;
  if (Player* p = player_.get())
    // The player's gun may be authored hidden, so inactive nodes count.
    if (WeaponType* w = p->node()->GetComponentInChildren<WeaponType>(true)) weapon_ = w->nodeRef();
  const LevelProperties* level = LevelManager::Instance()->currentLevel.get();
  // Unarmed only if there is a current level and it is a tutorial; no level at all counts as
  // armed.
  ShowArmed(!(level && level->isTutorial));
  GameManager::Instance()->OnGameSuccessed += [] {
    // OnFrame moves the hand but never activates it, so it stays hidden after this.
    if (Node* hand = UIManager::Instance()->aimHand.get()) hand->SetActive(false);
  };
}

void TutorialLevel::OnFrame() {
  Player* p = player_.get();
  Node* gun = gunSkin.get();
  if (p && gun && !gunIsOpen) {
    Vec3 at = p->node()->Position();
    if (math::Distance(at, gun->Position()) < kPickupDistance) PickUpGun(at);
  }
  if (!handIsOpen) return;
  Node* hand = UIManager::Instance()->aimHand.get();
  Node* point = targetPos.get();
  Camera* cam = Camera::Main();
  if (!hand || !point || !cam) return;
  Vec3 screen = cam->WorldToScreenPoint(point->Position());
  // On a screen canvas world positions read in pixels; the depth is not one.
  hand->SetPosition(Vec3(screen.x, screen.y, 0));
}

void TutorialLevel::PickUpGun(Vec3 playerPosition) {
  // Set before the jump: OnFrame would otherwise start another one each frame the player stays
  // near.
  gunIsOpen = true;
  // The landing point is fixed now: a player who walks on during the jump
  // finds the gun where they stood.
  Tweens::Get()
      .JumpTo(gunSkin.get(), playerPosition + math::Up() * kLandingHeight, kJumpPower, 1, kJumpDuration)
      .OnComplete([self = Ref<TutorialLevel>(this)] {
        if (TutorialLevel* level = self.get()) level->GunLanded();
      });
}

void TutorialLevel::GunLanded() {
  if (Node* gun = gunSkin.get()) gun->SetActive(false);
  ShowArmed(true);
  if (Node* hand = UIManager::Instance()->aimHand.get()) hand->SetActive(true);
  // Lets OnFrame place the hand, and tells TutorialHints to go on to its shooting hint.
  handIsOpen = true;
}

void TutorialLevel::ShowArmed(bool armed) {
  if (Node* w = weapon_.get()) w->SetActive(armed);
  if (Player* p = player_.get())
    if (SkinnedMeshRenderer* arm = p->lArm.get()) arm->SetEnabled(armed);
}

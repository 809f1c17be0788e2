/*
 * Moves the node to the pointer, then turns the image opaque red and lets a tween take its alpha
 * to zero. Without an image, just the move happens.
 */
#include "combat/crosshair.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(Crosshair);

void Crosshair::Reflect(Fields& f) {
  f("crosshairImage", crosshairImage);
  f("enemyLayer", enemyLayer);
}

void Crosshair::SetActive() {
  Vec2 pointer = Input::Get().PointerPosition();
  // On a screen canvas world positions read in pixels.
  node()->SetPosition(Vec3(pointer, 0));
  Image* image = crosshairImage.get();
  if (!image) return;
  Tweens& tweens = Tweens::Get();
  // Must come before the colour is set: finishing the old fade afterwards would leave the new
  // flash transparent.
  tweens.Kill(image, true);
  image->color = kRed;
  // The tween touches alpha alone, so the image stays red while it fades.
  tweens
      .Fade(
          image, [image] { return image->color.a; }, [image](float a) { image->color.a = a; }, 0.f, kFadeDuration)
      .SetEase(Ease::Linear)
      .SetRealTime();
}

// Switches the whole node on or off, unlike the flash, which leaves the node's active state as it
// is.
void Crosshair::SetActive(bool active) { node()->SetActive(active); }

void Crosshair::SetColor(Rgba color) {
  if (Image* image = crosshairImage.get()) image->color = color;
}

void Crosshair::GetTargetPos() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  CameraRay ray = cam->ScreenPointToRay(Input::Get().PointerPosition());
  if (PhysicsWorld::Get().RayCast(ray.origin, ray.direction, PhysicsWorld::kNoLimit, enemyLayer)) {
    if (!entered) {
      entered = true;
      SetColor(kGreen);
    }
  } else {
    SetColor(kRed);
    entered = false;
  }
}

#pragma once
/// The sounds of play that no single object owns: the win and lose stingers,
/// slow motion heard as it sets in and lifts (when the player stops and
/// starts walking, not on each shot's full-speed moment), and the player's
/// footsteps, one a stride, so that their pace follows the walking speed.
#include <string>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class GameManager;
class TimeManager;

class GameSounds : public Script {
 public:
  /// The player's character, whose steps are heard.
  SceneNode player;
  Ref<TimeManager> timeManager;
  std::string winSound = "win_stinger";
  std::string loseSound = "lose_stinger";
  std::string slowEnterSound = "slowmo_enter";
  std::string slowExitSound = "slowmo_exit";
  std::string footstepSound = "footstep";
  /// Metres walked between two steps.
  float strideLength = 1.4f;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnLateFrame() override;

 private:
  Ref<GameManager> game_;
  bool wasMoving_ = false;
  bool hasLast_ = false;
  Vec3 lastPos_{0, 0, 0};
  float walked_ = 0;
};

/*
 * Turns the state of play into sounds in two ways. The stingers are pushed: handlers added in
 * OnStart run when the game manager raises its events. Slow motion and footsteps are polled:
 * OnLateFrame compares this frame with the last one through wasMoving_ and lastPos_.
 */
#include "sound/game_sounds.h"

#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(GameSounds);

void GameSounds::Reflect(Fields& f) {
  f("player", player);
  f("timeManager", timeManager);
  f("winSound", winSound);
  f("loseSound", loseSound);
  f("slowEnterSound", slowEnterSound);
  f("slowExitSound", slowExitSound);
  f("footstepSound", footstepSound);
  f("strideLength", strideLength);
}

void GameSounds::OnStart() {
  game_ = Ref<GameManager>(GetComponent<GameManager>());
  // A manager on the same node is preferred. With none found, no handler is added and OnLateFrame
  // treats the game as not playing.
  if (!game_) game_ = Ref<GameManager>(Engine::Current().FindFirst<GameManager>());
  GameManager* game = game_.get();
  if (!game) return;
  Ref<GameSounds> self(this);
  game->OnGameSuccessed += [self] {
    if (GameSounds* s = self.get()) Audio::PlayUi(s->winSound);
  };
  game->OnGameFailed += [self] {
    if (GameSounds* s = self.get()) Audio::PlayUi(s->loseSound);
  };
}

void GameSounds::OnLateFrame() {
  GameManager* game = game_.get();
  bool playing = game && game->gameStatus == GameManager::GameStatus::PLAY;
  if (TimeManager* time = timeManager.get()) {
    bool moving = time->IsMoving();
    // Only a change during play is heard: the start of a level and the
    // result panels leave time as it is.
    if (playing && moving != wasMoving_ && time->timeSlowable)
      Audio::PlayUi(moving ? slowExitSound : slowEnterSound);
    // Tracked outside play too, so that a change made there is not heard late when play begins.
    wasMoving_ = moving;
  }
  Node* walker = player.get();
  if (!walker) return;
  Vec3 pos = walker->Position();
  if (hasLast_ && playing) {
    Vec3 step = pos - lastPos_;
    // Height does not count towards a stride.
    step.y = 0;
    float d = glm::length(step);
    // A jump to a new level's start is no walk.
    if (d < 2.f) walked_ += d;
    if (walked_ >= strideLength) {
      // The excess is dropped: with a stride of 1.4, a walked_ of 1.5 restarts from 0, not 0.1.
      walked_ = 0;
      Audio::PlayAt(footstepSound, pos, 1.f);
    }
  }
  lastPos_ = pos;
  hasLast_ = true;
}

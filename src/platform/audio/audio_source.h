#pragma once
/// A sound authored on a node: a muzzle flash's bang, a bullet's whoosh in
/// flight, a hit's thud, the music. With `playOnEnable` it starts whenever
/// its node becomes active (a clone is made, a hidden part is shown); a
/// looping one stops when the node goes, a one-shot plays out where the node
/// last was. Spatial sounds follow the node (and its speed, for Doppler).
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class AudioSource : public Component {
 public:
  /// A sound of content/sounds/ by file name ("shot_player_pistol").
  std::string clip;
  float gain = 1;
  float pitch = 1;
  /// Random spread of the pitch per start, so repeats do not sound alike (0: none).
  float pitchJitter = 0;
  bool loop = false;
  bool spatial = true;
  bool playOnEnable = true;
  /// Metres at which the gain is whole, and how steeply it falls beyond.
  float refDistance = 2;
  float rolloff = 1;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void Play();
  void Stop();
  bool IsPlaying() const;

 private:
  VoiceId voice_;
};

#include "platform/audio/audio_source.h"

#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(AudioSource);

namespace {
// Its own sequence, not the game's seeded generator: what is heard must never
// change what happens (a seed plays the same with sound or without).
float Jitter(float spread) {
  static std::uint32_t state = 0x9e3779b9u;
  state ^= state << 13, state ^= state >> 17, state ^= state << 5;
  return spread * (static_cast<float>(state) / 2147483648.f - 1.f);
}
}  // namespace

void AudioSource::Reflect(Fields& f) {
  f("clip", clip);
  f("gain", gain);
  f("pitch", pitch);
  f("pitchJitter", pitchJitter);
  f("loop", loop);
  f("spatial", spatial);
  f("playOnEnable", playOnEnable);
  f("refDistance", refDistance);
  f("rolloff", rolloff);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  if (loop) Stop();
}

void AudioSource::Play() {
  Audio& audio = Audio::Get();
  Stop();
  PlayParams p;
  p.gain = gain;
  p.pitch = pitch;
  if (pitchJitter > 0) p.pitch *= 1 + Jitter(pitchJitter);
  p.loop = loop;
  p.spatial = spatial;
  p.follow = nodeRef();
  p.refDistance = refDistance;
  p.rolloff = rolloff;
  voice_ = audio.Play(clip, p);
}

void AudioSource::Stop() {
  if (Audio* a = Audio::Find()) a->Stop(voice_);
  voice_ = {};
}

bool AudioSource::IsPlaying() const {
  Audio* a = Audio::Find();
  return a && a->IsPlaying(voice_);
}

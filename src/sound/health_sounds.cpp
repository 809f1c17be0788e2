/*
 * Subscribes to the Health on its own node at start and plays the death sound from that event,
 * placed in the world or as an interface sound.
 */
#include "sound/health_sounds.h"

#include "health/health.h"
#include "platform/audio/audio.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(HealthSounds);

void HealthSounds::Reflect(Fields& f) {
  f("deathSound", deathSound);
  f("gain", gain);
  f("spatial", spatial);
}

void HealthSounds::OnStart() {
  Health* health = GetComponent<Health>();
  // Without a Health nothing is subscribed and the component stays silent.
  if (!health) return;
  Ref<HealthSounds> self(this);
  health->OnHealtMin += [self] {
    HealthSounds* s = self.get();
    if (!s || s->played_) return;
    s->played_ = true;
    if (s->spatial)
      Audio::PlayAt(s->deathSound, s->node()->Position(), s->gain);
    else
      Audio::PlayUi(s->deathSound, s->gain);
  };
}

#pragma once
/// The program's side of sound: which output the audio service opens, and the
/// --render-sound tool.
#include "app/options.h"

/// Headless runs mix through the loopback device (into --audio-out when
/// given); a window plays on the sound card. Rendered clips are kept in the
/// data directory (call it once that is set).
void ConfigureAudio(const Options& opt);

/// --render-sound NAME FILE: renders one sound to a WAV and prints its level.
/// Returns the exit code.
int RenderSound(const Options& opt);

#pragma once
/// Sounds made from short descriptions instead of recordings: oscillators and
/// noise shaped by envelopes, pitch sweeps and filters, layered, optionally
/// stepped through a note sequence (the music). The same description always
/// renders the same samples (noise is seeded per layer).
///
/// A description (content/sounds/NAME.json):
///   { "group": "world"|"ui"|"music", "duration": s, "peak": dBFS, "loop": bool,
///     "layers": [ { "wave": "sine"|"triangle"|"square"|"saw"|"noise",
///                   "freq": Hz, "freqEnd": Hz, "sweep": s,  // exponential glide by freqEnd/freq
///                   (in a sequence the notes give the pitch and the glide keeps that ratio)
///                   "gain": 0..1, "start": s, "attack": s, "hold": s, "decay": s,
///                   "lowpass": Hz, "lowpassEnd": Hz, "highpass": Hz, "q": 0.707,
///                   "drive": 0.., "seed": n,
///                   "sequence": { "bpm": n, "steps": n per beat, "notes": [midi or null] } } ] }
/// The envelope rises linearly over `attack`, holds for `hold`, then falls
/// exponentially with time constant `decay`; in a sequence it restarts on each
/// note and a rest lets the last note ring. "comment" is allowed anywhere.
/// Group: world sounds follow slowed time, ui sounds keep their pitch, music
/// follows a gentler curve and is low-passed (content/sounds/mix.json).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
/// Raise it with any change that renders other samples from the same
/// description: clips kept on disk by another version are then never played.
constexpr int kVersion = 1;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Layer {
  Wave wave = Wave::Sine;
  float freq = 440, freqEnd = 0, sweep = 0;  // freqEnd 0: no sweep
  float gain = 1, start = 0, attack = 0.002f, hold = 0, decay = 0.2f;
  float lowpass = 0, lowpassEnd = 0, highpass = 0, q = 0.707f;
  float drive = 0;  // soft clipping before the filters, for grit
  std::uint32_t seed = 1;
  // A note sequence: the envelope restarts on each note, at the note's pitch.
  float bpm = 0;
  int stepsPerBeat = 4;
  std::vector<int> notes;  // MIDI numbers; -1 is a rest
};

struct Sound {
  std::string name;
  std::string group = "world";
  float duration = 0.5f;
  float peakDb = -3;  // the loudest sample after rendering
  bool loop = false;  // played round and round: no fade at the end
  std::vector<Layer> layers;
};

class SynthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads a description; throws SynthError naming the field that is wrong.
Sound Parse(const std::string& name, const nlohmann::json& j);

/// Mono samples at kSampleRate, DC removed, the peak at `peakDb`, the last
/// few milliseconds faded so that the end never clicks.
std::vector<float> Render(const Sound& s);

/// Layer `layer` of `s` alone, for rendering the layers of a sound on
/// several threads; empty when `stop` was requested before it was done.
std::vector<float> RenderLayer(const Sound& s, std::size_t layer, std::stop_token stop = {});
/// The layers of `s` as RenderLayer gives them, added in order and finished
/// as Render finishes: the very samples Render(s) gives.
std::vector<float> Mixdown(const Sound& s, const std::vector<std::vector<float>>& layers);

}  // namespace synth

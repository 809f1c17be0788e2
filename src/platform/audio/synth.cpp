/*
 * Turns a JSON description into a checked Sound, and a Sound into mono float samples. Parse
 * refuses unknown fields and bad values up front and puts floors under some others, such as attack
 * and q, that the rendering divides by. A layer runs through oscillator, drive, low-pass,
 * high-pass and envelope and is added to a buffer; Finish then treats the sum as a whole. Render
 * does it all in one buffer, while RenderLayer and Mixdown split the work between threads; both
 * routes share AddLayer and Finish, so their samples agree. Nothing mutable outlives a call.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stop_token>

namespace synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// Filters are retuned this often while their cutoff glides.
constexpr int kRetuneEvery = 32;
// In seconds: 0.004 * 44100 truncates to a fade of 176 samples.
constexpr float kEndFade = 0.004f;

// A missing key gives `fallback` unchecked; a key that is present must hold a finite number that
// is not negative, tested after narrowing to float, the type it is used in.
float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw SynthError(where + "/" + key + ": expected a number");
  float v = it->get<float>();
  if (!std::isfinite(v) || v < 0) throw SynthError(where + "/" + key + ": expected a number of 0 or more");
  return v;
}

Wave ParseWave(const std::string& w, const std::string& where) {
  if (w == "sine") return Wave::Sine;
  if (w == "triangle") return Wave::Triangle;
  if (w == "square") return Wave::Square;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  throw SynthError(where + "/wave: \"" + w + "\" is none of sine, triangle, square, saw, noise");
}

/// Robert Bristow-Johnson's cookbook biquad, direct form I.
struct Biquad {
  // Untuned, these coefficients pass the input through unchanged.
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  // The last two inputs and outputs. Tune leaves them alone, so retuning in the middle of a sound
  // carries on from the running signal.
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void Tune(bool high, float cutoff, float q) {
    // At 0 or at half the sample rate sin(w), and with it alpha, would be 0 and the filter would
    // ring without dying away. The upper limit here is 19845 Hz.
    cutoff = std::clamp(cutoff, 10.f, kSampleRate * 0.45f);
    float w = kTwoPi * cutoff / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    float a0 = 1 + alpha;
    if (high) {
      b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0;
    } else {
      b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0;
    }
    b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  }
  float Run(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The order matters: each older value is saved before the newer one overwrites it.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Expects `phase` in 0..1 and gives -1..1. Noise ignores the phase and advances `rng`, which the
// other waves leave alone.
float Osc(Wave w, float phase, std::uint32_t& rng) {
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Square: return phase < 0.5f ? 1.f : -1.f;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Noise:
      rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5;  // xorshift32
      return static_cast<float>(rng) / 2147483648.f - 1.f;
  }
  return 0;
}

// `t` is in seconds since the note began. With attack 0.01, hold 0.1 and decay 0.2, t = 0.31 lies
// 0.2 into the fall and gives exp(-1), about 0.37. A decay of 0 cuts to silence once the hold
// ends.
float Envelope(const Layer& l, float t) {
  if (t < 0) return 0;
  if (t < l.attack) return t / l.attack;
  t -= l.attack;
  if (t < l.hold) return 1;
  t -= l.hold;
  return l.decay > 0 ? std::exp(-t / l.decay) : 0.f;
}

template <std::size_t N>
bool Known(const char* const (&names)[N], const std::string& key) {
  return std::find_if(std::begin(names), std::end(names), [&](const char* n) { return key == n; }) != std::end(names);
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880.
float MidiHz(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

/// Adds one layer into `out`; stops early (leaving `out` part done) when
/// `stop` is requested.
void AddLayer(const Layer& l, std::vector<float>& out, const std::stop_token& stop) {
  // The multiplication spreads neighbouring seeds apart; the + 1 keeps seed 0 from giving state 0,
  // which xorshift can never leave.
  std::uint32_t rng = l.seed * 2654435761u + 1;
  Biquad lp, hp;
  if (l.highpass > 0) hp.Tune(true, l.highpass, l.q);
  float phase = 0;
  // Seconds per step: 120 bpm at 4 steps a beat gives 0.125. 0 means that the layer has no
  // sequence.
  const float stepLen = l.bpm > 0 ? 60.f / l.bpm / std::max(1, l.stepsPerBeat) : 0;
  const std::size_t begin = static_cast<std::size_t>(l.start * kSampleRate);
  // What a step plays (its note, or the one a rest lets ring, and the step
  // that note began on) is the same for all of its samples: found once a step.
  std::size_t seenStep = SIZE_MAX, noteStep = 0;
  // Dividing by driveNorm maps a full-scale input back to full scale, so drive changes the shape
  // and not the peak of the wave. The max keeps a freq of 0 from dividing by zero.
  const float glide = l.freqEnd / std::max(1.f, l.freq), driveNorm = std::tanh(1 + l.drive);
  float noteHz = 0;
  bool silent = false;
  for (std::size_t i = begin; i < out.size(); ++i) {
    // Also true for the first sample, so a stop requested beforehand adds nothing.
    if ((i - begin) % 4096 == 0 && stop.stop_requested()) return;
    float t = static_cast<float>(i - begin) / kSampleRate;
    float noteT = t, freq = l.freq;
    if (stepLen > 0) {
      if (l.notes.empty()) return;
      auto step = static_cast<std::size_t>(t / stepLen);
      if (step != seenStep) {
        seenStep = step;
        silent = false;
        int note = l.notes[step % l.notes.size()];
        if (note < 0) {  // a rest lets the last note ring out
          // Walks back to the latest note; adding the size first keeps the unsigned index from
          // going below zero. For notes {60, -1, -1, 64} at step 2, `back` ends at 2: note 60 is
          // found and noteStep becomes 0, so its envelope goes on falling instead of restarting.
          std::size_t back = 0;
          while (back < l.notes.size() && l.notes[(step + l.notes.size() - back) % l.notes.size()] < 0) ++back;
          // The search went all the way round: the list holds nothing but rests.
          silent = back == l.notes.size();
          if (!silent) note = l.notes[(step + l.notes.size() - back) % l.notes.size()];
          step -= std::min(step, back);
        }
        noteStep = step;
        if (!silent) noteHz = MidiHz(note);
      }
      if (silent) continue;
      noteT = t - noteStep * stepLen;
      freq = noteHz;
    }
    if (l.freqEnd > 0 && l.sweep > 0) {
      float k = std::min(1.f, noteT / l.sweep);
      // A glide by the ratio freqEnd / freq, from whatever pitch the note
      // starts at; pow(x, 1) is x exactly, so a finished glide skips the pow.
      freq = freq * (k < 1 ? std::pow(glide, k) : glide);
    }
    // The phase is accumulated, not computed from t, so a glide or a new note bends the wave
    // without a jump.
    phase += freq / kSampleRate;
    phase -= std::floor(phase);
    float s = Osc(l.wave, phase, rng);
    if (l.drive > 0) s = std::tanh(s * (1 + l.drive)) / driveNorm;
    if (l.lowpass > 0) {
      // True for the first sample, so `lp` is tuned before its first Run.
      if ((i - begin) % kRetuneEvery == 0) {
        float cut = l.lowpass;
        // Moves by equal ratios: from 4000 to 1000 Hz it passes 2000 halfway. It is timed from the
        // start of the layer, not of each note, and ends three decays into the fall, where the
        // envelope is down to about 5%.
        if (l.lowpassEnd > 0) cut *= std::pow(l.lowpassEnd / l.lowpass, std::min(1.f, t / std::max(0.001f, l.hold + l.attack + l.decay * 3)));
        lp.Tune(false, cut, l.q);
      }
      s = lp.Run(s);
    }
    if (l.highpass > 0) s = hp.Run(s);
    out[i] += s * l.gain * Envelope(l, noteT);
  }
}

/// DC removed, the peak set, the end faded: the last steps of a render.
void Finish(const Sound& s, std::vector<float>& out) {
  // DC: a first-order high-pass at about 10 Hz takes off any offset the
  // layers (a drive, a saw) leave.
  float prevX = 0, prevY = 0;
  // About 0.9986: how much of the previous output is kept for each sample.
  const float r = 1 - kTwoPi * 10.f / kSampleRate;
  for (float& x : out) {
    float y = x - prevX + r * prevY;
    // prevX must take the input before `x` is overwritten in place.
    prevX = x, prevY = y, x = y;
  }
  float peak = 0;
  for (float x : out) peak = std::max(peak, std::abs(x));
  // Measured after the DC step, which shifts the peaks. A peak of 2 with peakDb -6 scales by 0.501
  // / 2, about 0.25; an all-zero buffer is left as it is.
  if (peak > 0) {
    float k = std::pow(10.f, s.peakDb / 20.f) / peak;
    for (float& x : out) x *= k;
  }
  if (s.loop) return;
  // The min covers clips shorter than the fade. Counting back from the end, the last sample is
  // multiplied by 0 and the 176th from the end by 175/176.
  std::size_t fade = std::min(out.size(), static_cast<std::size_t>(kEndFade * kSampleRate));
  for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// Shared by all three renders, so a layer's buffer and the mix have the same length.
std::size_t Length(const Sound& s) { return static_cast<std::size_t>(s.duration * kSampleRate); }

}  // namespace

// Absent fields keep the defaults of Sound and Layer, which are passed as fallbacks. The first
// error throws, so a caller never gets a half-read sound.
Sound Parse(const std::string& name, const nlohmann::json& j) {
  if (!j.is_object()) throw SynthError(name + ": expected an object");
  Sound s;
  s.name = name;
  if (auto g = j.find("group"); g != j.end()) {
    if (!g->is_string() || (*g != "world" && *g != "ui" && *g != "music"))
      throw SynthError(name + "/group: expected \"world\", \"ui\" or \"music\"");
    s.group = g->get<std::string>();
  }
  s.duration = Number(j, "duration", s.duration, name);
  // The upper limit also bounds memory: 30 seconds are 1,323,000 floats for each buffer.
  if (s.duration <= 0 || s.duration > 30) throw SynthError(name + "/duration: expected more than 0 and at most 30 seconds");
  if (auto p = j.find("peak"); p != j.end()) {
    // Number would refuse the negative values that are normal here, so the range is tested by
    // hand, after the type.
    if (!p->is_number() || p->get<float>() > 0 || p->get<float>() < -60)
      throw SynthError(name + "/peak: expected dBFS between -60 and 0");
    s.peakDb = p->get<float>();
  }
  if (auto lp = j.find("loop"); lp != j.end()) {
    if (!lp->is_boolean()) throw SynthError(name + "/loop: expected true or false");
    s.loop = lp->get<bool>();
  }
  static const char* kTop[] = {"group", "duration", "peak", "loop", "layers", "comment"};
  // A misspelt field would otherwise be ignored and its default used without a word.
  for (auto& item : j.items())
    if (!Known(kTop, item.key())) throw SynthError(name + "/" + item.key() + ": unknown field");
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty())
    throw SynthError(name + "/layers: expected a list of at least one layer");
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const auto& lj = (*layers)[i];
    std::string where = name + "/layers/" + std::to_string(i);
    if (!lj.is_object()) throw SynthError(where + ": expected an object");
    static const char* kKnown[] = {"wave", "freq", "freqEnd", "sweep", "gain", "start", "attack", "hold", "decay",
                                   "lowpass", "lowpassEnd", "highpass", "q", "drive", "seed", "sequence", "comment"};
    for (auto& item : lj.items())
      if (!Known(kKnown, item.key())) throw SynthError(where + "/" + item.key() + ": unknown field");
    Layer l;
    if (auto w = lj.find("wave"); w != lj.end()) {
      if (!w->is_string()) throw SynthError(where + "/wave: expected a name");
      l.wave = ParseWave(w->get<std::string>(), where);
    }
    l.freq = Number(lj, "freq", l.freq, where);
    l.freqEnd = Number(lj, "freqEnd", l.freqEnd, where);
    l.sweep = Number(lj, "sweep", l.sweep, where);
    l.gain = Number(lj, "gain", l.gain, where);
    l.start = Number(lj, "start", l.start, where);
    // Even an attack of 0 rises over about four samples, which softens the onset.
    l.attack = std::max(1e-4f, Number(lj, "attack", l.attack, where));
    l.hold = Number(lj, "hold", l.hold, where);
    l.decay = Number(lj, "decay", l.decay, where);
    l.lowpass = Number(lj, "lowpass", l.lowpass, where);
    l.lowpassEnd = Number(lj, "lowpassEnd", l.lowpassEnd, where);
    l.highpass = Number(lj, "highpass", l.highpass, where);
    // Tune divides by 2 * q.
    l.q = std::max(0.1f, Number(lj, "q", l.q, where));
    l.drive = Number(lj, "drive", l.drive, where);
    l.seed = static_cast<std::uint32_t>(Number(lj, "seed", 1, where));
    if (auto sq = lj.find("sequence"); sq != lj.end()) {
      std::string sw = where + "/sequence";
      if (!sq->is_object()) throw SynthError(sw + ": expected an object");
      // The fallback is 120 and not the layer's own 0, since a bpm of 0 would switch the sequence
      // off.
      l.bpm = Number(*sq, "bpm", 120, sw);
      l.stepsPerBeat = std::max(1, static_cast<int>(Number(*sq, "steps", 4, sw)));
      auto notes = sq->find("notes");
      if (notes == sq->end() || !notes->is_array() || notes->empty() || l.bpm <= 0)
        throw SynthError(sw + "/notes: expected a list of MIDI notes (null for a rest) and a bpm above 0");
      // Real notes are held to 0..127, so -1 can stand for a rest.
      for (auto& n : *notes) {
        if (n.is_null()) l.notes.push_back(-1);
        else if (n.is_number_integer() && n.get<int>() >= 0 && n.get<int>() < 128) l.notes.push_back(n.get<int>());
        else throw SynthError(sw + "/notes: expected MIDI numbers 0..127 or null");
      }
    }
    s.layers.push_back(std::move(l));
  }
  return s;
}

// The empty stop token can never be triggered, so each layer is rendered in full.
std::vector<float> Render(const Sound& s) {
  std::vector<float> out(Length(s), 0.f);
  for (const Layer& l : s.layers) AddLayer(l, out, {});
  Finish(s, out);
  return out;
}

// The result is raw: Finish has to see the sum of all layers, so it is left to Mixdown. An index
// out of range throws std::out_of_range.
std::vector<float> RenderLayer(const Sound& s, std::size_t layer, std::stop_token stop) {
  std::vector<float> out(Length(s), 0.f);
  AddLayer(s.layers.at(layer), out, stop);
  // AddLayer may have returned early, and a part-done buffer must not pass for a layer.
  if (stop.stop_requested()) return {};
  return out;
}

std::vector<float> Mixdown(const Sound& s, const std::vector<std::vector<float>>& layers) {
  // The sum is never -0 (it starts at +0, and only -0 + -0 gives -0), so
  // adding a layer's +0 where the layer is silent changes nothing, and adding
  // layer by layer in order rounds exactly as Render's in-place sum does.
  std::vector<float> out(Length(s), 0.f);
  for (const auto& layer : layers)
    for (std::size_t i = 0; i < out.size() && i < layer.size(); ++i) out[i] += layer[i];
  // Once, on the sum: finishing layers separately would set each to the same peak and lose their
  // balance.
  Finish(s, out);
  return out;
}

}  // namespace synth

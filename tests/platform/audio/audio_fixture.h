#pragma once
/// A headless engine with the audio service on the loopback device, the
/// shipped sounds loaded, and helpers that read what was mixed: loudness and
/// the frequency a tone is heard at (by zero crossings, not from the code's
/// own numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <fstream>
#include <numbers>
#include <vector>

#include "platform/audio/audio.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

class AudioTest : public SceneTest {
 protected:
  static constexpr int kRate = Audio::kRate;

  AudioTest() {
    Audio::Configure({});
    audio().SetCapture(true);
  }

  Audio& audio() { return Audio::Get(); }

  /// A pure tone as a clip of the given group.
  void AddTone(const std::string& name, float hz, float seconds, SoundGroup group, float amp = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * synthRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amp * std::sin(2 * std::numbers::pi_v<float> * hz * i / synthRate);
    audio().AddClip(name, s, group);
  }

  /// Everything mixed from sample `from` (stereo frames) on, as mono.
  std::vector<float> Mono(std::size_t from = 0) const {
    const auto& c = Audio::Find()->Captured();
    std::vector<float> m;
    for (std::size_t i = from * 2; i + 1 < c.size(); i += 2) m.push_back((c[i] + c[i + 1]) / 65536.f);
    return m;
  }
  std::size_t CapturedFrames() const { return Audio::Find()->Captured().size() / 2; }

  static double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0 : std::sqrt(sum / s.size());
  }
  /// Frequency from rising zero crossings, over the samples given.
  static double Frequency(const std::vector<float>& s) {
    int first = -1, last = -1, n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
      if (s[i - 1] < 0 && s[i] >= 0) {
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
        ++n;
      }
    return n < 2 ? 0 : (n - 1) * static_cast<double>(kRate) / (last - first);
  }

  /// The value an authored time-scale curve of content/sounds/mix.json gives at one of its keys.
  static float AuthoredKey(const char* curve, float scale) {
    std::ifstream in(std::string(STILLSHOT_DEFAULT_CONTENT) + "/sounds/mix.json");
    nlohmann::json j = nlohmann::json::parse(in);
    for (auto& k : j.at(curve))
      if (std::abs(k[0].get<float>() - scale) < 1e-6f) return k[1].get<float>();
    ADD_FAILURE() << curve << " has no key at " << scale;
    return 0;
  }

  static constexpr int synthRate = 44100;
};

/*
 * Checks the synthesizer from JSON description to samples: Parse turns text into a Sound, and
 * Render turns that into floats, either in one call or as RenderLayer for each layer followed by
 * Mixdown. The shipped sounds are measured against their own descriptions, while small inline ones
 * test pitch, error messages and stopping. Nothing is played, so no audio device is needed, and
 * the tests share no state.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// A file that can't be opened reads as empty input, on which parse throws, so the test fails
// rather than passing over the sound.
nlohmann::json Read(const std::filesystem::path& f) {
  std::ifstream in(f);
  return nlohmann::json::parse(in);
}

}  // namespace

// Every shipped sound renders: heard (not silent), its loudest sample where
// its description says, no offset, and twice the same.
TEST(Synth, EveryShippedSoundRendersCleanAndTheSameTwice) {
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(std::string(STILLSHOT_DEFAULT_CONTENT) + "/sounds")) {
    std::string name = e.path().stem().string();
    // mix.json sits in the same folder but holds time-scale curves, not a sound to render.
    if (e.path().extension() != ".json" || name == "mix") continue;
    SCOPED_TRACE(name);
    ++count;
    nlohmann::json j = Read(e.path());
    synth::Sound s = synth::Parse(name, j);
    std::vector<float> a = synth::Render(s);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(s.duration * synth::kSampleRate));
    float peak = 0;
    double sum = 0, sq = 0;
    for (float x : a) peak = std::max(peak, std::abs(x)), sum += x, sq += static_cast<double>(x) * x;
    // Decibels relative to full scale 1.0: a peak of 0.5 would be about -6.02.
    EXPECT_NEAR(20 * std::log10(peak), s.peakDb, 0.05) << "peak where authored, so never clipped";
    EXPECT_LT(std::abs(sum / a.size()), 1e-3) << "no DC";
    EXPECT_GT(std::sqrt(sq / a.size()), 0.01) << "audible";
    if (!s.loop) EXPECT_EQ(a.back(), 0.f) << "a one-shot ends at rest, without a click";
    EXPECT_EQ(a, synth::Render(s));
    // Layers rendered apart (as the audio service's workers do) and mixed
    // give the very same samples, to the bit.
    std::vector<std::vector<float>> layers;
    for (std::size_t l = 0; l < s.layers.size(); ++l) layers.push_back(synth::RenderLayer(s, l));
    std::vector<float> mixed = synth::Mixdown(s, layers);
    ASSERT_EQ(mixed.size(), a.size());
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. The size check
    // before it keeps memcmp within both buffers.
    EXPECT_EQ(std::memcmp(mixed.data(), a.data(), a.size() * sizeof(float)), 0);
  }
  // With no sounds found the loop would check nothing and still pass.
  EXPECT_GE(count, 20);
}

TEST(Synth, AToneIsAtItsFrequencyAndASweepGlidesToItsEnd) {
  auto render = [](const char* text) {
    return synth::Render(synth::Parse("t", nlohmann::json::parse(text)));
  };
  // Counts rising zero crossings, one per cycle, and divides by the window's length in seconds.
  // One crossing more or less shifts the result by kSampleRate / (to - from), so shorter windows
  // are coarser.
  auto crossings = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n * static_cast<double>(synth::kSampleRate) / (to - from);
  };
  auto tone = render(R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "hold": 2}]})");
  EXPECT_NEAR(crossings(tone, 0, tone.size()), 440, 2);
  auto sweep = render(R"({"duration": 1, "layers": [{"wave": "square", "freq": 800, "freqEnd": 200, "sweep": 0.5, "hold": 2}]})");
  EXPECT_NEAR(crossings(sweep, 30000, 44000), 200, 4) << "after the glide";
  // The glide is already under way in this window, so only a lower bound below 800 is checked.
  EXPECT_GT(crossings(sweep, 0, 2000), 650) << "at the start";
}

TEST(Synth, AMistakeInADescriptionNamesWhereItIs) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is matched as a substring, beginning with the path to the mistake: the sound's
  // name, then fields and list indices from 0.
  for (Case c : {Case{R"({"layers": []})", "t/layers: expected a list"},
                 Case{R"({"layers": [{"wave": "sinus"}]})", "t/layers/0/wave: \"sinus\" is none of"},
                 Case{R"({"layers": [{"frq": 3}]})", "t/layers/0/frq: unknown field"},
                 Case{R"({"layers": [{"freq": -3}]})", "t/layers/0/freq: expected a number of 0 or more"},
                 Case{R"({"duration": 0, "layers": [{}]})", "t/duration"},
                 Case{R"({"group": "voice", "layers": [{}]})", "t/group"},
                 Case{R"({"layers": [{"sequence": {"bpm": 120, "notes": [60, 200]}}]})", "t/layers/0/sequence/notes"}}) {
    SCOPED_TRACE(c.text);
    try {
      synth::Parse("t", nlohmann::json::parse(c.text));
      // Reached only if Parse returned without throwing; the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const synth::SynthError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Synth, ALayerWhoseRenderIsStoppedGivesNothingToMix) {
  synth::Sound s = synth::Parse("long", nlohmann::json::parse(R"({"duration": 20, "layers": [{"wave": "noise", "lowpass": 900}]})"));
  std::stop_source stop;
  // Stopping before the render starts keeps the result independent of timing.
  stop.request_stop();
  EXPECT_TRUE(synth::RenderLayer(s, 0, stop.get_token()).empty());
  // The same layer without a token renders in full, so the empty result above comes from the stop.
  EXPECT_EQ(synth::RenderLayer(s, 0).size(), static_cast<std::size_t>(20 * synth::kSampleRate));
}

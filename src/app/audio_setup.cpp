/*
 * Picks the audio output for a run and renders a single sound to a WAV file. RenderSound has two
 * sources: with a render scale the sound is played through a real engine and captured, otherwise
 * it is synthesized straight from its JSON. Both end up as float samples, which one shared tail
 * converts to PCM, measures, writes and reports.
 */
#include "app/audio_setup.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/store/settings_store.h"

void ConfigureAudio(const Options& opt) {
  Audio::Config c;
  c.output = opt.headless ? Audio::Output::Loopback : Audio::Output::Device;
  c.wavOut = opt.audioOut;
  // A recording is of the mix, so it always goes through the loopback device.
  if (!opt.audioOut.empty()) c.output = Audio::Output::Loopback;
  c.keptClips = SettingsStore::DataDir() / "sound_clips";
  Audio::Configure(c);
}

namespace {

/// The sound as the game plays it at a time scale: through the audio service
/// on the loopback device, a metre in front of the listener, until it ends.
std::vector<std::int16_t> PlayedAt(const std::filesystem::path& root, const std::string& name, float scale,
                                   std::string& problem) {
  Audio::Configure({});
  Engine engine;
  engine.SetContentRoot(root);
  Audio& audio = Audio::Get();
  // Capture and the time scale are both set before PlayAt, so the recording includes the start of
  // the sound and the scale holds from its first tick.
  audio.SetCapture(true);
  engine.time().timeScale = scale;
  VoiceId v = Audio::PlayAt(name, Vec3(0, 0, 1));
  if (!v) {
    problem = audio.HasOutput() ? name + ": no such sound, or it did not load" : "no loopback device";
    return {};
  }
  constexpr float kFrame = 1.f / 60;
  // The cap of 3600 ticks, one minute of 1/60 s frames, ends the loop even for a sound that keeps
  // playing.
  for (int i = 0; i < 60 * 60 && audio.IsPlaying(v); ++i) engine.Tick(kFrame);
  engine.Tick(kFrame);
  return audio.Captured();
}

}  // namespace

int RenderSound(const Options& opt) {
  // The option must carry both the name and the file; at() throws if either is absent.
  const std::string& name = opt.renderSound.at(0);
  const std::string& out = opt.renderSound.at(1);
  std::filesystem::path root = opt.contentDir.empty() ? std::filesystem::path(STILLSHOT_DEFAULT_CONTENT) : std::filesystem::path(opt.contentDir);
  // A name, not a path: only sounds inside the content's sounds folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." || name == "mix") {
    std::fprintf(stderr, "--render-sound: \"%s\" is not the name of a sound in sounds/\n", name.c_str());
    // 2 marks a bad argument; a failure to load, play or write returns 1.
    return 2;
  }
  std::vector<float> samples;
  int channels = 1;
  if (opt.renderScale) {
    std::string problem;
    auto played = PlayedAt(root, name, *opt.renderScale, problem);
    if (!problem.empty()) {
      std::fprintf(stderr, "--render-sound: %s\n", problem.c_str());
      return 1;
    }
    // Captured samples are interleaved stereo, while the synthesized path keeps one channel.
    // Dividing by 32768 maps 16-bit values into -1..1, so 16384 becomes 0.5.
    channels = 2;
    for (auto s : played) samples.push_back(s / 32768.f);
  } else try {
    // Reading, parsing and rendering share one try, so a missing file and malformed JSON are both
    // reported through what().
    std::string rel = "sounds/" + name + ".json";
    std::string text = file_read::Read(file_read::UnderRoot(root, rel), file_read::kContentLimit, rel);
    samples = synth::Render(synth::Parse(name, nlohmann::json::parse(text)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "--render-sound: %s\n", e.what());
    return 1;
  }
  std::vector<std::int16_t> pcm(samples.size());
  double sum = 0;
  float peak = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = wav::ToPcm(samples[i]);
    sum += static_cast<double>(samples[i]) * samples[i];
    peak = std::max(peak, std::abs(samples[i]));
  }
  if (!wav::Write(out, pcm, channels, synth::kSampleRate)) {
    std::fprintf(stderr, "--render-sound: %s cannot be written\n", out.c_str());
    return 1;
  }
  double rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
  // The length divides by the channel count because stereo holds two samples per moment. The 1e-9
  // floors keep log10 away from zero: silence prints as -180 dBFS, and a peak of 0.5 as -6.0.
  std::printf("%s: %.3f s, peak %.1f dBFS, rms %.1f dBFS\n", name.c_str(),
              static_cast<double>(samples.size()) / channels / synth::kSampleRate, 20 * std::log10(std::max(1e-9f, peak)),
              20 * std::log10(std::max(1e-9, rms)));
  return 0;
}

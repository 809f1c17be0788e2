#pragma once
/// The sound of the game, on OpenAL Soft. Clips are synthesised from
/// content/sounds/*.json on worker threads begun when the service is made
/// (clip_renderer.h; kept between runs in Config::keptClips), and handed to
/// OpenAL on the game thread as they are done, at the latest by the Play
/// that first needs one: it waits for that clip, so what is heard never
/// depends on how far the workers got. Sounds play on a fixed
/// pool of voices (kMaxVoices OpenAL sources made up front), so starting one
/// allocates nothing. When every voice is busy the quietest one at the
/// listener (gain times distance attenuation) gives way, the oldest of equals
/// first; the music is never dropped for an effect.
///
/// Each frame, in the engine's Audio slot (after end-of-frame destroys, before
/// the picture), the service moves the listener to the main camera, moves the
/// voices that follow nodes (with their velocities, for Doppler), sets every
/// voice's pitch from the time scale through the pitch-follow curves of
/// content/sounds/mix.json (world sounds follow it, UI sounds keep their pitch,
/// the music follows a gentler curve and is low-passed), and applies the
/// `soundOn` / `musicOn` settings. Then, on the loopback device, it mixes this
/// frame's real time into a buffer (and the --audio-out file).
///
/// Outputs: Loopback (headless runs and tests: deterministic, no sound card),
/// Device (the windowed game; with no device it goes on silent after one
/// warning), or None.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"

enum class SoundGroup : std::uint8_t { World, Ui, Music };

/// A piecewise-linear curve over the time scale, from content.
struct ScaleCurve {
  std::vector<std::pair<float, float>> keys;  // (time scale, value), by scale
  float At(float scale) const;
};

/// A started sound, for stopping or changing it; reads as stopped once its
/// voice ends or is taken by another sound.
struct VoiceId {
  std::uint32_t index = 0, generation = 0;
  explicit operator bool() const { return generation != 0; }
};

struct PlayParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  /// Heard from `position` (or from `follow` while it lives); else in the head.
  bool spatial = true;
  Vec3 position{0, 0, 0};
  Ref<Node> follow;
  /// Distance at which the gain is whole, and how fast it falls beyond.
  float refDistance = 2;
  float rolloff = 1;
};

class Audio : public EngineService<Audio> {
 public:
  enum class Output { Loopback, Device, None };
  struct Config {
    Output output = Output::Loopback;
    /// With the loopback device: everything mixed goes into this WAV.
    std::filesystem::path wavOut;
    /// Where rendered clips are kept between runs (none when empty).
    std::filesystem::path keptClips;
  };
  static constexpr int kMaxVoices = 32;
  /// OpenAL sources made up front: more than the voices, so that clips keep
  /// theirs bound between plays.
  static constexpr int kSources = 96;
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  /// How the next service made opens its output (the program sets it once).
  static void Configure(Config c);
  static const Config& Configured();

  Audio();
  ~Audio() override;
  SystemSlot Slot() const override { return SystemSlot::Audio; }
  void Render() override;
  /// In the background the sound card's device is paused with the frames.
  void PauseChanged(bool paused) override;
  /// While the game is paused (the pause overlay) world sounds wait where they
  /// are and go on when it resumes; the music and interface sounds play on.

  /// Starts `clip` on a free (or the quietest) voice; none when the clip is
  /// unknown, its group is muted, or there is no output.
  VoiceId Play(std::string_view clip, const PlayParams& p);
  /// The one-line forms game scripts use: a world sound at a place, a UI sound.
  static VoiceId PlayAt(std::string_view clip, Vec3 position, float gain = 1);
  static VoiceId PlayUi(std::string_view clip, float gain = 1);
  void Stop(VoiceId v);
  bool IsPlaying(VoiceId v) const;
  void SetGain(VoiceId v, float gain);
  void SetPitch(VoiceId v, float pitch);

  /// A clip made in code (tests, tools); replaces one of the same name.
  void AddClip(const std::string& name, const std::vector<float>& mono, SoundGroup group);
  bool HasClip(std::string_view name) const;
  /// Clips of the content are still being made (the first Play of one waits for it).
  bool Rendering() const { return renderer_ != nullptr; }
  /// The content problems found while loading (each also logged).
  const std::vector<std::string>& Problems() const { return problems_; }

  bool HasOutput() const { return context_ != nullptr; }
  Output OutputKind() const { return output_; }
  int BusyVoices() const;

  /// The time-scale curves: world pitch, music pitch, music high-frequency gain.
  const ScaleCurve& WorldPitch() const { return worldPitch_; }
  const ScaleCurve& MusicPitch() const { return musicPitch_; }

  /// The samples mixed this frame (interleaved stereo, 16-bit).
  const std::vector<std::int16_t>& FrameSamples() const { return frame_; }
  /// Keeps every frame's samples in Captured() from now on (tests).
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<std::int16_t>& Captured() const { return captured_; }

  /// The clips started in the last frame, by name (what the trace lists).
  template <class F>
  void ForEachStarted(F&& f) const {
    for (int i = 0; i < startedCount_; ++i) f(*started_[i]);
  }

  /// Game-thread cost of the last frame, apart from the mixing: the sounds
  /// started since the frame before, and the listener and voices updated.
  std::chrono::nanoseconds StartsTime() const { return startsTime_; }
  std::chrono::nanoseconds UpdateTime() const { return updateTime_; }
  std::chrono::nanoseconds MixTime() const { return mixTime_; }

 private:
  struct Clip {
    unsigned buffer = 0;
    SoundGroup group = SoundGroup::World;
    bool filled = true;  // the buffer holds the samples
    int job = -1;        // while not filled: the renderer's number for it
  };
  struct Voice {
    unsigned source = 0;
    unsigned buffer = 0;  // what the source holds
    std::uint32_t generation = 0;
    bool busy = false;
    bool spatial = true;
    SoundGroup group = SoundGroup::World;
    float gain = 1, pitch = 1, refDistance = 2, rolloff = 1;
    Ref<Node> follow;
    bool following = false;
    bool looping = false;
    bool releasing = false;  // a music loop let go of, stopped at the next update
    Vec3 position{0, 0, 0};
    bool hasLast = false;
    std::uint64_t started = 0;
    float lastPitch = -1, lastGain = -1;
  };
  VoiceId Start(std::string_view clip, const PlayParams& p);
  void OpenOutput();
  void LoadContent();
  Clip& NewClip(const std::string& name, SoundGroup group);
  bool Fill(Clip& c);
  void Adopt(const std::string& name, Clip& c, const std::shared_ptr<const std::vector<std::int16_t>>& samples,
             const std::string& problem);
  void CollectRendered();
  void HoldWorld(bool hold);
  void UpdateListener(float realDt);
  void UpdateVoices(float realDt);
  void Mix(float realDt);
  int FreeVoice(unsigned buffer);
  float Audibility(const Voice& v) const;
  Voice* Live(VoiceId id);
  const Voice* Live(VoiceId id) const;

  Output output_ = Output::None;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  unsigned musicFilter_ = 0;
  bool efx_ = false;
  std::map<std::string, Clip, std::less<>> clips_;
  std::unique_ptr<class ClipRenderer> renderer_;  // until every clip is filled
  std::vector<Voice> voices_;
  std::vector<std::string> problems_;
  ScaleCurve worldPitch_, musicPitch_, musicHighs_, musicGain_;
  float musicHighsNow_ = -1;
  Vec3 listenerPos_{0, 0, 0};
  bool listenerHasLast_ = false;
  bool soundOn_ = true, musicOn_ = true;
  bool worldHeld_ = false;  // the game is paused: world sounds wait with it
  const class SettingsStore* settingsSeen_ = nullptr;
  std::uint64_t settingsWrites_ = 0;
  std::uint64_t startCounter_ = 0;
  double samplesOwed_ = 0;
  std::vector<std::int16_t> frame_, captured_;
  bool capture_ = false;
  wav::Stream wav_;
  // Names of the clips started, this frame so far and the last whole frame;
  // they point at the clip table's keys, so keeping them allocates nothing.
  static constexpr int kStartedKept = 64;
  std::array<const std::string*, kStartedKept> startedSoFar_{}, started_{};
  int startedSoFarCount_ = 0, startedCount_ = 0;
  std::chrono::nanoseconds updateTime_{0}, mixTime_{0}, startsTime_{0}, startsSoFar_{0};
};

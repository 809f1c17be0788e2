#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <thread>
#include <nlohmann/json.hpp>

#include "core/memory_room.h"
#include "platform/audio/clip_renderer.h"
#include "platform/audio/synth.h"
#include "platform/engine/file_read.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/store/settings_store.h"

namespace {

Audio::Config& Settings() {
  static Audio::Config c;
  return c;
}

// The loopback device and EFX are extensions: their entry points are looked up.
struct AlExt {
  LPALCLOOPBACKOPENDEVICESOFT openLoopback = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
};
AlExt& Ext() {
  static AlExt e;
  return e;
}

constexpr std::size_t kHeadroom = 24u << 20;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }

// The game's world is left-handed (+z forward), OpenAL's right-handed:
// mirroring z keeps left on the left.
void AlVec(ALuint src, ALenum param, Vec3 v) { alSource3f(src, param, v.x, v.y, -v.z); }

// The music alone takes as long to render as every other sound together,
// and its layers are what the workers share first: more threads than that
// would mostly wait, and would take cores from the start's own work.
int RenderWorkers() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 3); }

ScaleCurve ParseCurve(const nlohmann::json& j, const char* key, ScaleCurve fallback, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  ScaleCurve c;
  bool ok = it->is_array() && !it->empty();
  if (ok)
    for (auto& k : *it) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() || k[1].get<float>() <= 0) {
        ok = false;
        break;
      }
      c.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
  if (!ok) {
    problems.push_back(std::string("sounds/mix.json/") + key + ": expected [[timeScale, value above 0], ...]");
    return fallback;
  }
  std::sort(c.keys.begin(), c.keys.end());
  return c;
}

}  // namespace

float ScaleCurve::At(float scale) const {
  if (keys.empty()) return 1;
  if (scale <= keys.front().first) return keys.front().second;
  if (scale >= keys.back().first) return keys.back().second;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (scale <= keys[i].first) {
      auto [x0, y0] = keys[i - 1];
      auto [x1, y1] = keys[i];
      return x1 > x0 ? y0 + (y1 - y0) * (scale - x0) / (x1 - x0) : y1;
    }
  return keys.back().second;
}

void Audio::Configure(Config c) { Settings() = std::move(c); }
const Audio::Config& Audio::Configured() { return Settings(); }

Audio::Audio() {
  // Sensible curves when content has none: identity for the world, flat music.
  worldPitch_.keys = {{0, 1}, {1, 1}};
  musicPitch_ = musicHighs_ = musicGain_ = worldPitch_;
  OpenOutput();
  voices_.resize(kSources);
  frame_.reserve(static_cast<std::size_t>(kRate * kChannels / 5));
  if (!context_) return;
  for (Voice& v : voices_) {
    alGenSources(1, &v.source);
    alSourcef(v.source, AL_MAX_DISTANCE, 80.f);
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.f);
  alSpeedOfSound(343.3f);
  if (efx_) {
    Ext().genFilters(1, &musicFilter_);
    Ext().filteri(musicFilter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
  }
  LoadContent();
}

Audio::~Audio() {
  renderer_.reset();  // renders in flight are abandoned, the workers joined
  wav_.Close();
  if (!context_) return;
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  if (musicFilter_) Ext().deleteFilters(1, &musicFilter_);
  for (auto& [name, c] : clips_) alDeleteBuffers(1, &c.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(Dev(device_));
}

void Audio::OpenOutput() {
  const Config& cfg = Settings();
  output_ = cfg.output;
  if (output_ == Output::None) return;
  // OpenAL does not survive running out of memory while it makes a context
  // (it crashes): with too little to spare the game runs silent instead.
  if (!CanSpare(kHeadroom)) {
    Log::Warning("audio: too little memory for sound; the game runs silent");
    output_ = Output::None;
    return;
  }
  ALCdevice* dev = nullptr;
  std::vector<ALCint> attrs;
  if (output_ == Output::Loopback) {
    AlExt& e = Ext();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      Log::Warning("audio: the OpenAL library has no loopback device; the game runs silent");
      output_ = Output::None;
      return;
    }
    e.openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    e.formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    e.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    dev = e.openLoopback ? e.openLoopback(nullptr) : nullptr;
    if (dev && !e.formatSupported(dev, kRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
      alcCloseDevice(dev);
      dev = nullptr;
    }
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, kRate,
             // Plain stereo panning: the same mix on every machine.
             ALC_HRTF_SOFT, ALC_FALSE, 0};
  } else {
    dev = alcOpenDevice(nullptr);
    attrs = {ALC_FREQUENCY, kRate, 0};
  }
  if (!dev) {
    Log::Warning("audio: no audio device could be opened; the game runs silent");
    output_ = Output::None;
    return;
  }
  ALCcontext* ctx = alcCreateContext(dev, attrs.data());
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    Log::Warning("audio: the audio device refused a context; the game runs silent");
    output_ = Output::None;
    return;
  }
  device_ = dev;
  context_ = ctx;
  if (alcIsExtensionPresent(dev, "ALC_EXT_EFX")) {
    AlExt& e = Ext();
    e.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    e.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    e.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    e.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    efx_ = e.genFilters && e.deleteFilters && e.filteri && e.filterf;
  }
  if (output_ == Output::Loopback && !cfg.wavOut.empty() && !wav_.Open(cfg.wavOut, kChannels, kRate))
    Log::Warning("audio: " + cfg.wavOut.string() + " cannot be written; what is played is not recorded");
}

void Audio::LoadContent() {
  namespace fs = std::filesystem;
  fs::path dir = Engine::HasCurrent() ? Engine::Current().ContentRoot() / "sounds" : fs::path();
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<ClipRenderer::Request> requests;
  for (const fs::path& f : files) {
    std::string name = f.stem().string();
    std::string rel = "sounds/" + f.filename().string();
    try {
      std::string text = file_read::Read(f, file_read::kContentLimit, rel);
      nlohmann::json j = nlohmann::json::parse(text);
      if (name == "mix") {
        worldPitch_ = ParseCurve(j, "worldPitch", worldPitch_, problems_);
        musicPitch_ = ParseCurve(j, "musicPitch", musicPitch_, problems_);
        musicHighs_ = ParseCurve(j, "musicHighs", musicHighs_, problems_);
        musicGain_ = ParseCurve(j, "musicGain", musicGain_, problems_);
        continue;
      }
      synth::Sound s = synth::Parse(name, j);
      SoundGroup g = s.group == "ui" ? SoundGroup::Ui : s.group == "music" ? SoundGroup::Music : SoundGroup::World;
      // Every buffer is made now, in name order, as when the clips were
      // rendered here: the table is whole from the start, only its samples come later.
      Clip& c = NewClip(name, g);
      c.filled = false;
      c.job = static_cast<int>(requests.size());
      requests.push_back({name, std::move(text), std::move(s)});
    } catch (const std::exception& e) {
      problems_.push_back(rel + ": " + e.what());
    }
  }
  for (auto& p : problems_) Log::Warning("audio: " + p);
  if (!requests.empty()) renderer_ = std::make_unique<ClipRenderer>(std::move(requests), Settings().keptClips, RenderWorkers());
}

bool Audio::Fill(Clip& c) {
  std::string problem;
  auto samples = renderer_->Wait(static_cast<std::size_t>(c.job), &problem);
  Adopt(renderer_->Name(static_cast<std::size_t>(c.job)), c, samples, problem);
  return c.filled;
}

void Audio::Adopt(const std::string& name, Clip& c, const std::shared_ptr<const std::vector<std::int16_t>>& samples,
                  const std::string& problem) {
  c.job = -1;
  if (!samples) {
    // Only running out of memory fails a render: the clip stays silent.
    problems_.push_back("sounds/" + name + ".json: " + problem);
    Log::Warning("audio: " + problems_.back());
    return;
  }
  alBufferData(c.buffer, AL_FORMAT_MONO16, samples->data(), static_cast<ALsizei>(samples->size() * 2), synth::kSampleRate);
  c.filled = true;
}

void Audio::CollectRendered() {
  if (!renderer_) return;
  renderer_->TakeFinished([this](std::size_t job, const ClipRenderer::Samples& samples, const std::string& problem) {
    const std::string& name = renderer_->Name(job);
    auto it = clips_.find(name);
    // A clip replaced by AddClip meanwhile keeps what it was given.
    if (it != clips_.end() && it->second.job == static_cast<int>(job)) Adopt(name, it->second, samples, problem);
  });
  if (renderer_->AllTaken()) renderer_.reset();
}

void Audio::AddClip(const std::string& name, const std::vector<float>& mono, SoundGroup group) {
  if (!context_) return;
  std::vector<std::int16_t> pcm(mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i) pcm[i] = wav::ToPcm(mono[i]);
  Clip& c = NewClip(name, group);
  alBufferData(c.buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), synth::kSampleRate);
}

Audio::Clip& Audio::NewClip(const std::string& name, SoundGroup group) {
  auto it = clips_.find(name);
  if (it != clips_.end()) {
    // OpenAL keeps a buffer that a source holds: let go of it everywhere first.
    for (Voice& v : voices_)
      if (v.buffer == it->second.buffer) {
        Stop(VoiceId{static_cast<std::uint32_t>(&v - voices_.data()), v.generation});
        alSourcei(v.source, AL_BUFFER, 0);
        v.buffer = 0;
      }
    alDeleteBuffers(1, &it->second.buffer);
    clips_.erase(it);
  }
  Clip c;
  c.group = group;
  alGenBuffers(1, &c.buffer);
  return clips_.emplace(name, c).first->second;
}

bool Audio::HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

int Audio::BusyVoices() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.busy;
  return n;
}

float Audio::Audibility(const Voice& v) const {
  float g = v.gain;
  if (v.spatial) {
    float d = glm::length(v.position - listenerPos_);
    if (d > v.refDistance) g *= v.refDistance / (v.refDistance + v.rolloff * (d - v.refDistance));
  }
  return g;
}

int Audio::FreeVoice(unsigned buffer) {
  const int count = static_cast<int>(voices_.size());
  if (BusyVoices() >= kMaxVoices) {
    // Every voice plays: the quietest at the listener gives way, the oldest
    // of equals first; the music never does.
    int quietest = -1;
    float quietestGain = 0;
    for (int i = 0; i < count; ++i) {
      Voice& v = voices_[i];
      if (!v.busy || v.group == SoundGroup::Music) continue;
      float g = Audibility(v);
      if (quietest < 0 || g < quietestGain || (g == quietestGain && v.started < voices_[quietest].started))
        quietest = i, quietestGain = g;
    }
    if (quietest < 0) return -1;
    Voice& gone = voices_[quietest];
    alSourceStop(gone.source);
    gone.busy = gone.releasing = false;
    gone.follow = {};
  }
  // There are more sources than voices so that most clips keep an idle
  // source of their own: handing OpenAL a new buffer costs it an allocation,
  // restarting the one it holds costs nothing.
  int free = -1;
  for (int i = 0; i < count; ++i) {
    const Voice& v = voices_[i];
    if (v.busy) continue;
    if (v.buffer == buffer) return i;
    // Else the idle source whose clip was heard longest ago.
    if (free < 0 || v.started < voices_[free].started) free = i;
  }
  return free;
}

VoiceId Audio::Play(std::string_view clipName, const PlayParams& p) {
  if (!context_) return {};
  const auto t0 = std::chrono::steady_clock::now();
  VoiceId id = Start(clipName, p);
  startsSoFar_ += std::chrono::steady_clock::now() - t0;
  return id;
}

VoiceId Audio::Start(std::string_view clipName, const PlayParams& p) {
  auto it = clips_.find(clipName);
  if (it == clips_.end()) return {};
  Clip& clip = it->second;
  if (!clip.filled && (clip.job < 0 || !Fill(clip))) return {};
  const bool on = clip.group == SoundGroup::Music ? musicOn_ : soundOn_;
  // A one-shot missed while muted is gone; a loop starts silent, so that it
  // is there when the sound comes back on.
  if (!p.loop && (!on || !(p.gain > 0))) return {};
  if (clip.group == SoundGroup::Music && p.loop)
    for (Voice& v : voices_) {
      // The same music let go of this frame (its scene was unloaded, the next
      // one plays it again): it plays on instead of starting over.
      if (v.busy && v.releasing && v.buffer == clip.buffer) {
        v.releasing = false;
        v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
        v.gain = p.gain, v.pitch = p.pitch;
        return VoiceId{static_cast<std::uint32_t>(&v - voices_.data()), v.generation};
      }
    }
  int i = FreeVoice(clip.buffer);
  if (i < 0) return {};
  Voice& v = voices_[i];
  if (v.busy) alSourceStop(v.source);
  v.busy = true;
  v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
  v.group = clip.group;
  v.spatial = p.spatial && clip.group == SoundGroup::World;
  v.gain = p.gain, v.pitch = p.pitch, v.refDistance = p.refDistance, v.rolloff = p.rolloff;
  v.follow = p.follow;
  v.following = static_cast<bool>(p.follow);
  v.position = v.following ? p.follow->Position() : p.position;
  v.hasLast = false;
  v.started = ++startCounter_;
  v.lastPitch = v.lastGain = -1;
  v.releasing = false;
  v.looping = p.loop;
  ALuint s = v.source;
  if (v.buffer != clip.buffer) {
    alSourcei(s, AL_BUFFER, static_cast<ALint>(clip.buffer));
    v.buffer = clip.buffer;
  } else {
    alSourceRewind(s);
  }
  alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  alSourcei(s, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
  alSourcef(s, AL_REFERENCE_DISTANCE, v.refDistance);
  alSourcef(s, AL_ROLLOFF_FACTOR, v.spatial ? v.rolloff : 0.f);
  AlVec(s, AL_POSITION, v.spatial ? v.position : Vec3(0));
  AlVec(s, AL_VELOCITY, Vec3(0));
  if (efx_) alSourcei(s, AL_DIRECT_FILTER, clip.group == SoundGroup::Music ? static_cast<ALint>(musicFilter_) : AL_FILTER_NULL);
  // Pitch and gain are set now for this frame's time scale, so that the
  // first samples already sound as they should.
  float scale = Engine::HasCurrent() ? Engine::Current().time().timeScale : 1.f;
  float pitch = v.pitch * (v.group == SoundGroup::World ? worldPitch_.At(scale) : v.group == SoundGroup::Music ? musicPitch_.At(scale) : 1.f);
  float gain = on ? v.gain * (v.group == SoundGroup::Music ? musicGain_.At(scale) : 1.f) : 0.f;
  alSourcef(s, AL_PITCH, std::max(0.01f, pitch));
  alSourcef(s, AL_GAIN, gain);
  v.lastPitch = pitch, v.lastGain = gain;
  alSourcePlay(s);
  if (startedSoFarCount_ < kStartedKept) startedSoFar_[startedSoFarCount_++] = &it->first;
  return VoiceId{static_cast<std::uint32_t>(i), v.generation};
}

VoiceId Audio::PlayAt(std::string_view clip, Vec3 position, float gain) {
  if (clip.empty()) return {};  // no sound authored: no service made for it
  PlayParams p;
  p.position = position, p.gain = gain;
  return Get().Play(clip, p);
}

VoiceId Audio::PlayUi(std::string_view clip, float gain) {
  if (clip.empty()) return {};
  PlayParams p;
  p.spatial = false, p.gain = gain;
  return Get().Play(clip, p);
}

Audio::Voice* Audio::Live(VoiceId id) {
  if (!id || id.index >= voices_.size()) return nullptr;
  Voice& v = voices_[id.index];
  return v.busy && v.generation == id.generation ? &v : nullptr;
}
const Audio::Voice* Audio::Live(VoiceId id) const { return const_cast<Audio*>(this)->Live(id); }

void Audio::Stop(VoiceId id) {
  if (Voice* v = Live(id)) {
    if (v->group == SoundGroup::Music && v->looping && !v->releasing) {
      v->releasing = true;  // stopped in this frame's update unless played again
      return;
    }
    alSourceStop(v->source);
    v->busy = false;
    v->follow = {};
  }
}

bool Audio::IsPlaying(VoiceId id) const { return Live(id) != nullptr; }

void Audio::SetGain(VoiceId id, float gain) {
  if (Voice* v = Live(id)) v->gain = gain;
}
void Audio::SetPitch(VoiceId id, float pitch) {
  if (Voice* v = Live(id)) v->pitch = pitch;
}

void Audio::PauseChanged(bool paused) {
  // The loopback device only mixes when a frame asks; the sound card's own
  // thread would play on (loops, the music) while nothing else moves.
  if (output_ != Output::Device || !device_ || !alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device")) return;
  auto fn = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(
      alcGetProcAddress(Dev(device_), paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
  if (fn) fn(Dev(device_));
}

void Audio::HoldWorld(bool hold) {
  worldHeld_ = hold;
  // A paused source keeps its place and is no ended one: the voice stays busy.
  for (Voice& v : voices_) {
    if (!v.busy || v.group != SoundGroup::World) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (hold && state == AL_PLAYING) alSourcePause(v.source);
    if (!hold && state == AL_PAUSED) alSourcePlay(v.source);
  }
}

void Audio::UpdateListener(float realDt) {
  Camera* cam = Camera::Main();
  Node* n = cam ? cam->node() : nullptr;
  if (!n) return;
  Vec3 pos = n->Position();
  Vec3 vel(0);
  // A jump of the camera (a new level) is no speed.
  if (listenerHasLast_ && realDt > 0) vel = (pos - listenerPos_) / realDt;
  if (glm::length(vel) > 50.f) vel = Vec3(0);
  listenerPos_ = pos;
  listenerHasLast_ = true;
  Vec3 at = n->Forward(), up = n->Up();
  ALfloat orient[6] = {at.x, at.y, -at.z, up.x, up.y, -up.z};
  alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
  alListener3f(AL_VELOCITY, vel.x, vel.y, -vel.z);
  alListenerfv(AL_ORIENTATION, orient);
}

void Audio::UpdateVoices(float realDt) {
  const float scale = Engine::Current().time().timeScale;
  const float world = worldPitch_.At(scale), music = musicPitch_.At(scale);
  const float musicGain = musicGain_.At(scale);
  if (efx_) {
    float highs = std::clamp(musicHighs_.At(scale), 0.f, 1.f);
    if (std::abs(highs - musicHighsNow_) > 1e-3f) {
      musicHighsNow_ = highs;
      Ext().filterf(musicFilter_, AL_LOWPASS_GAIN, 1.f);
      Ext().filterf(musicFilter_, AL_LOWPASS_GAINHF, std::max(0.001f, highs));
      // A source keeps a copy of its filter: hand the new one to the music.
      for (Voice& v : voices_)
        if (v.busy && v.group == SoundGroup::Music) alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(musicFilter_));
    }
  }
  for (Voice& v : voices_) {
    if (!v.busy) continue;
    if (v.releasing) {
      alSourceStop(v.source);
      v.busy = v.releasing = false;
      continue;
    }
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      v.busy = false;
      v.follow = {};
      continue;
    }
    if (v.following) {
      if (Node* n = v.follow.get()) {
        Vec3 pos = n->Position();
        Vec3 vel = v.hasLast && realDt > 0 ? (pos - v.position) / realDt : Vec3(0);
        if (glm::length(vel) > 300.f) vel = Vec3(0);  // a teleport, not a flight
        v.position = pos;
        v.hasLast = true;
        if (v.spatial) {
          AlVec(v.source, AL_POSITION, pos);
          AlVec(v.source, AL_VELOCITY, vel);
        }
      } else {
        // What it followed is gone: it stays where it last was, still.
        v.following = false;
        AlVec(v.source, AL_VELOCITY, Vec3(0));
      }
    }
    float groupPitch = v.group == SoundGroup::World ? world : v.group == SoundGroup::Music ? music : 1.f;
    float pitch = std::max(0.01f, v.pitch * groupPitch);
    bool on = v.group == SoundGroup::Music ? musicOn_ : soundOn_;
    float gain = on ? v.gain * (v.group == SoundGroup::Music ? musicGain : 1.f) : 0.f;
    if (pitch != v.lastPitch) alSourcef(v.source, AL_PITCH, pitch), v.lastPitch = pitch;
    if (gain != v.lastGain) alSourcef(v.source, AL_GAIN, gain), v.lastGain = gain;
  }
}

void Audio::Mix(float realDt) {
  frame_.clear();
  if (output_ != Output::Loopback || !context_) return;
  samplesOwed_ += static_cast<double>(realDt) * kRate;
  auto n = static_cast<std::size_t>(samplesOwed_);
  samplesOwed_ -= static_cast<double>(n);
  if (n == 0) return;
  frame_.resize(n * kChannels);
  Ext().render(Dev(device_), frame_.data(), static_cast<ALCsizei>(n));
  if (!soundOn_ && !musicOn_) std::fill(frame_.begin(), frame_.end(), 0);
  wav_.Append(frame_);
  if (capture_) captured_.insert(captured_.end(), frame_.begin(), frame_.end());
}

void Audio::Render() {
  if (!context_ || !Engine::HasCurrent()) return;
  CollectRendered();
  auto t0 = std::chrono::steady_clock::now();
  // Read again after every write to the store, so that a toggle anywhere
  // (menu, pause overlay) is heard on the next frame, without a query each frame.
  if (SettingsStore* store = SettingsStore::Find(); store && (store != settingsSeen_ || store->Writes() != settingsWrites_)) {
    settingsSeen_ = store;
    settingsWrites_ = store->Writes();
    // Sound off silences everything, the music too (the menu has the one
    // switch); music off silences only the music.
    soundOn_ = store->GetInt("soundOn", 1) != 0;
    musicOn_ = soundOn_ && store->GetInt("musicOn", 1) != 0;
  }
  if (bool hold = Engine::Current().GamePaused(); hold != worldHeld_) HoldWorld(hold);
  float realDt = Engine::Current().time().unscaledDeltaTime;
  UpdateListener(realDt);
  UpdateVoices(realDt);
  auto t1 = std::chrono::steady_clock::now();
  Mix(realDt);
  auto t2 = std::chrono::steady_clock::now();
  updateTime_ = t1 - t0;
  mixTime_ = t2 - t1;
  startsTime_ = startsSoFar_;
  startsSoFar_ = {};
  started_ = startedSoFar_;
  startedCount_ = startedSoFarCount_;
  startedSoFarCount_ = 0;
}

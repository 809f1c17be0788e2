#pragma once
/// Synthesises the clips of the audio service away from the game thread, so
/// that a start does not wait for every sound before its first frame.
///
/// Made with the sounds' descriptions, it starts worker threads at once. A
/// clip is first looked for among the clips this process already made and
/// the kept files (clip_file.h); else its layers are rendered apart, by
/// whichever threads are free, and mixed in layer order, which gives exactly
/// Render's samples. The costliest clips go first (the music: the menu plays
/// it on its first frame).
///
/// The game thread asks for a clip that it is about to play with Wait, which
/// renders the clip's layers that no worker has begun itself and waits for
/// the rest: what is played never depends on how far the workers got.
/// Finished clips are collected with TakeFinished, which never waits.
/// Destroying it abandons renders in flight (they stop within a few thousand
/// samples) and joins the workers.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/synth.h"

class ClipRenderer {
 public:
  struct Request {
    std::string name;
    std::string text;  // the description as read: the key of its clip
    synth::Sound sound;
  };
  using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

  /// Keeps rendered clips in `keepDir` (none when empty); `workers` threads.
  ClipRenderer(std::vector<Request> requests, std::filesystem::path keepDir, int workers);
  ~ClipRenderer();
  ClipRenderer(const ClipRenderer&) = delete;
  ClipRenderer& operator=(const ClipRenderer&) = delete;

  std::size_t Count() const { return jobs_.size(); }
  const std::string& Name(std::size_t clip) const { return jobs_[clip].request.name; }

  /// The samples of `clip` (in the order requested), rendering what nobody
  /// has begun on this thread; none when it could not be made (`problem`).
  Samples Wait(std::size_t clip, std::string* problem = nullptr);
  /// Calls f(clip, samples, problem) once for each clip finished and not yet
  /// handed out by Wait or an earlier call. Cheap when nothing is new.
  template <class F>
  void TakeFinished(F&& f) {
    if (finished_.load(std::memory_order_acquire) == taken_) return;
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      Job& j = jobs_[i];
      if (j.stage != Stage::Done || j.taken) continue;
      j.taken = true;
      ++taken_;
      Samples s = j.samples;
      std::string problem = j.problem;
      lock.unlock();
      f(i, s, problem);
      lock.lock();
    }
  }
  /// Every clip is finished and handed out: nothing more to collect.
  bool AllTaken() const { return taken_ == jobs_.size(); }

 private:
  enum class Stage { Lookup, Layers, Done };
  struct Job {
    Request request;
    std::uint64_t key = 0;
    Stage stage = Stage::Lookup;
    bool lookupBegun = false, taken = false;
    std::size_t nextLayer = 0, layersDone = 0;
    std::vector<std::vector<float>> layers;
    Samples samples;
    std::string problem;
  };
  /// A piece of work: the lookup of a clip (layer -1) or one of its layers.
  struct Task {
    std::size_t clip = 0;
    int layer = -1;
  };

  bool ClaimLocked(std::size_t clip, Task& task);
  void Run(Task task);
  void Lookup(Job& job);
  void Finish(Job& job);
  void Work(std::stop_token stop);

  std::vector<Job> jobs_;
  std::vector<std::size_t> costliestFirst_;
  std::filesystem::path keepDir_;
  std::mutex mutex_;
  std::condition_variable progress_;
  std::atomic<std::size_t> finished_{0};
  std::size_t taken_ = 0;  // game thread only
  std::stop_source stop_;
  std::vector<std::jthread> workers_;
};

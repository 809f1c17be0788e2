/*
 * Turns sound descriptions into shared 16-bit samples on worker threads, with the thread that
 * calls Wait helping out. A clip starts with a lookup in the process-wide table and then in the
 * kept file; if both miss, its layers are rendered one task at a time, by different threads if
 * need be, and whoever completes the last layer mixes them. Stages and claims change under one
 * mutex, while the slow work runs outside it. Each finished lookup or mix wakes the sleepers on
 * the condition variable.
 */
#include "platform/audio/clip_renderer.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "platform/audio/clip_file.h"
#include "platform/audio/wav.h"

namespace {

// Clips made once per process, by description: tests make many services
// from the same content, and a second service of a run finds them here.
struct Made {
  std::mutex mutex;
  // Keyed by the whole description, so two names with the same text share one set of samples.
  // Entries stay until the process ends.
  std::map<std::string, ClipRenderer::Samples, std::less<>> byText;
};
Made& made() {
  static Made m;
  return m;
}

ClipRenderer::Samples MadeBefore(const std::string& text) {
  Made& m = made();
  std::lock_guard g(m.mutex);
  auto it = m.byText.find(text);
  return it == m.byText.end() ? nullptr : it->second;
}

// If two threads made the same text at once, emplace keeps the first entry, and the second caller
// goes on with its own samples.
void Remember(const std::string& text, ClipRenderer::Samples s) {
  Made& m = made();
  std::lock_guard g(m.mutex);
  m.byText.emplace(text, std::move(s));
}

// A rough measure of render work: 10 seconds in 3 layers counts 30, half a second in 4 layers
// counts 2.
double Cost(const synth::Sound& s) { return static_cast<double>(s.duration) * static_cast<double>(s.layers.size()); }

}  // namespace

ClipRenderer::ClipRenderer(std::vector<Request> requests, std::filesystem::path keepDir, int workers)
    : keepDir_(std::move(keepDir)) {
  // Sized once, before any thread starts: workers hold references into jobs_ outside the lock, so
  // it must not grow later. Sorting goes through indices, which keeps a clip's number equal to its
  // place in the requests.
  jobs_.resize(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    jobs_[i].request = std::move(requests[i]);
    costliestFirst_.push_back(i);
  }
  std::stable_sort(costliestFirst_.begin(), costliestFirst_.end(),
                   [this](std::size_t a, std::size_t b) { return Cost(jobs_[a].request.sound) > Cost(jobs_[b].request.sound); });
  // A process short of memory may get fewer threads or none: Wait then
  // renders what it needs on the game thread.
  for (int i = 0; i < workers && !jobs_.empty(); ++i) try {
      workers_.emplace_back([this, stop = stop_.get_token()] { Work(stop); });
    } catch (const std::system_error&) {
      break;
    }
}

ClipRenderer::~ClipRenderer() {
  stop_.request_stop();
  // Taking the lock orders the request before any worker's next look at it.
  { std::lock_guard g(mutex_); }
  progress_.notify_all();
  workers_.clear();  // joins
}

// Hands out one piece of the clip's work, with mutex_ held by the caller. Layer -1 means the
// lookup; a clip of three layers then yields 0, 1 and 2 on successive calls, and after that false,
// though those layers may still be rendering.
bool ClipRenderer::ClaimLocked(std::size_t clip, Task& task) {
  Job& j = jobs_[clip];
  if (j.stage == Stage::Lookup && !j.lookupBegun) {
    j.lookupBegun = true;
    task = {clip, -1};
    return true;
  }
  if (j.stage == Stage::Layers && j.nextLayer < j.layers.size()) {
    task = {clip, static_cast<int>(j.nextLayer++)};
    return true;
  }
  return false;
}

void ClipRenderer::Work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    Task task;
    bool claimed = false, lookupsOut = false;
    for (std::size_t i : costliestFirst_) {
      if ((claimed = ClaimLocked(i, task))) break;
      lookupsOut |= jobs_[i].stage == Stage::Lookup;
    }
    if (claimed) {
      lock.unlock();
      Run(task);
      lock.lock();
      continue;
    }
    // A lookup in flight may yet miss and bring layers to render.
    if (!lookupsOut) return;
    progress_.wait(lock);
  }
}

void ClipRenderer::Run(Task task) {
  Job& j = jobs_[task.clip];
  if (task.layer < 0) return Lookup(j);
  std::vector<float> layer;
  std::string problem;
  try {
    layer = synth::RenderLayer(j.request.sound, static_cast<std::size_t>(task.layer), stop_.get_token());
  } catch (const std::exception& e) {
    problem = e.what();
  }
  // Returning here leaves layersDone short, so an abandoned clip is never mixed from a partial
  // layer.
  if (stop_.stop_requested()) return;  // abandoned: nobody will play it
  bool last = false;
  {
    std::lock_guard g(mutex_);
    j.layers[static_cast<std::size_t>(task.layer)] = std::move(layer);
    if (!problem.empty()) j.problem.swap(problem);  // nothing a worker does here may throw
    // A failed layer counts too, or the clip would never reach Finish and a Wait on it would not
    // return. The count moves under the lock, so exactly one thread sees it reach the total.
    last = ++j.layersDone == j.layers.size();
  }
  if (last) Finish(j);
}

void ClipRenderer::Lookup(Job& j) {
  Samples found;
  std::uint64_t key = 0;
  std::vector<std::vector<float>> layers;
  bool outOfMemory = false;
  try {
    key = clip_file::Key(j.request.text);
    found = MadeBefore(j.request.text);
    if (!found && !keepDir_.empty())
      if (auto kept = clip_file::Read(keepDir_ / (j.request.name + ".clip"), key)) {
        found = std::make_shared<const std::vector<std::int16_t>>(std::move(*kept));
        Remember(j.request.text, found);
      }
    if (!found) layers.resize(j.request.sound.layers.size());
  } catch (const std::exception&) {
    // An exception after the samples were found, say while remembering them, does not spoil the
    // clip.
    outOfMemory = !found;
  }
  {
    std::lock_guard g(mutex_);
    j.key = key;
    if (found || outOfMemory) {
      j.samples = std::move(found);
      if (outOfMemory) j.problem = "out of memory";  // short enough to need no allocation
      j.stage = Stage::Done;
      finished_.fetch_add(1, std::memory_order_release);
    } else {
      j.stage = Stage::Layers;
      j.layers = std::move(layers);
    }
  }
  progress_.notify_all();
}

void ClipRenderer::Finish(Job& j) {
  // Every layer is in and nobody else touches them now.
  Samples samples;
  std::string problem = j.problem;
  if (problem.empty()) try {
      std::vector<float> mixed = synth::Mixdown(j.request.sound, j.layers);
      auto pcm = std::make_shared<std::vector<std::int16_t>>(mixed.size());
      for (std::size_t i = 0; i < mixed.size(); ++i) (*pcm)[i] = wav::ToPcm(mixed[i]);
      samples = pcm;
      Remember(j.request.text, samples);
      // Written before the clip is marked done, so a Wait for it also lasts through the write.
      if (!keepDir_.empty()) clip_file::Write(keepDir_ / (j.request.name + ".clip"), j.key, *pcm);
    } catch (const std::exception& e) {
      problem = e.what();
      samples = nullptr;
    }
  {
    std::lock_guard g(mutex_);
    // Swapping with an empty vector gives the layers' memory back, where clear() would keep the
    // outer capacity.
    std::vector<std::vector<float>>().swap(j.layers);
    j.samples = std::move(samples);
    j.problem = std::move(problem);
    j.stage = Stage::Done;
    finished_.fetch_add(1, std::memory_order_release);
  }
  progress_.notify_all();
}

// Works only on the clip asked for, and sleeps once its remaining tasks are all in other hands.
// With no workers it does the lookup, every layer and the mix itself. Asking again returns the
// same samples but counts the clip as taken once; after a failure the samples are null and
// `problem` says why.
ClipRenderer::Samples ClipRenderer::Wait(std::size_t clip, std::string* problem) {
  std::unique_lock lock(mutex_);
  Job& j = jobs_[clip];
  while (j.stage != Stage::Done) {
    Task task;
    if (ClaimLocked(clip, task)) {
      lock.unlock();
      Run(task);
      lock.lock();
    } else {
      progress_.wait(lock);
    }
  }
  if (!j.taken) {
    j.taken = true;
    ++taken_;
  }
  if (problem) *problem = j.problem;
  return j.samples;
}

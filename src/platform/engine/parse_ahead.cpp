#include "platform/engine/parse_ahead.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "core/memory_room.h"
#include "platform/engine/file_read.h"

namespace {
// The one running; made and ended on the thread that loads content.
std::atomic<ParseAhead*> running{nullptr};
}  // namespace

ParseAhead::ParseAhead(std::filesystem::path root, std::vector<std::string> files) : root_(std::move(root)) {
  // The documents held ahead take a few megabytes, and freeing a document
  // allocates (nlohmann's destructor keeps a stack): a process that cannot
  // spare far more parses as it would without, so running out of memory
  // still ends in a message, never in a throwing destructor.
  if (!CanSpare(kHelperHeadroom)) return;
  for (auto& f : files) files_.push_back({std::move(f), {}, std::nullopt, State::Waiting});
  try {
    thread_ = std::jthread([this](std::stop_token stop) { Work(stop); });
  } catch (const std::system_error&) {
    return;  // short of memory: every load parses its own file, as it would without
  }
  running.store(this);
}

ParseAhead::~ParseAhead() {
  running.store(nullptr);
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
  // What was discarded too late for the thread goes with the members.
}

void ParseAhead::WaitDone() {
  std::unique_lock lock(mutex_);
  parsed_.wait(lock, [this] {
    return std::none_of(files_.begin(), files_.end(), [](const File& f) { return f.state == State::Waiting || f.state == State::Parsing; });
  });
}

std::vector<std::string> ParseAhead::ContentFiles(const std::filesystem::path& root) {
  std::vector<std::string> out;
  for (const char* dir : {"scenes", "prefabs", "levels"}) {
    // Prefabs sit in folders of their kind (enemies, effects, ...): every
    // depth counts, named as a reference names them.
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path top = root / dir;
    for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".json" && it->is_regular_file(ec))
        names.push_back(it->path().lexically_relative(top).generic_string());
    std::sort(names.begin(), names.end());
    for (auto& n : names) out.push_back(std::string(dir) + "/" + n);
  }
  return out;
}

void ParseAhead::Work(std::stop_token stop) {
  std::vector<Json> freeing;
  auto freeDiscarded = [&] {
    {
      std::lock_guard g(mutex_);
      freeing.swap(discarded_);
    }
    freeing.clear();
  };
  for (File& f : files_) {
    if (stop.stop_requested()) return;
    freeDiscarded();
    {
      std::lock_guard g(mutex_);
      if (f.state != State::Waiting) continue;  // a load got there first
      f.state = State::Parsing;
    }
    std::string text;
    std::optional<Json> doc;
    try {
      text = file_read::Read(file_read::UnderRoot(root_, f.rel), file_read::kContentLimit, f.rel);
      doc = content::ParseText(f.rel, text);
    } catch (const std::exception&) {
      doc.reset();  // the load meets the same problem and reports it
    }
    {
      std::lock_guard g(mutex_);
      f.text = std::move(text);
      f.doc = std::move(doc);
      f.state = State::Parsed;
    }
    parsed_.notify_all();
  }
  // Every file parsed: the thread stays to free what the loads are done with.
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(mutex_);
      if (!discardedMore_.wait(lock, stop, [this] { return !discarded_.empty(); })) return;
    }
    freeDiscarded();
  }
}

void ParseAhead::Discard(Json&& doc) {
  ParseAhead* p = running.load();
  if (!p) return;  // freed as it goes out of the caller's hands
  {
    std::lock_guard g(p->mutex_);
    p->discarded_.push_back(std::move(doc));
  }
  p->discardedMore_.notify_one();
}

std::optional<Json> ParseAhead::Take(const std::filesystem::path& root, const std::string& rel, const std::string& text) {
  ParseAhead* p = running.load();
  return p ? p->TakeOwn(root, rel, text) : std::nullopt;
}

std::optional<Json> ParseAhead::TakeOwn(const std::filesystem::path& root, const std::string& rel, const std::string& text) {
  if (root != root_) return std::nullopt;
  auto it = std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.rel == rel; });
  if (it == files_.end()) return std::nullopt;
  std::unique_lock lock(mutex_);
  File& f = *it;
  if (f.state == State::Waiting) {
    // Parsing it here is sooner than waiting for the files ahead of it.
    f.state = State::Given;
    return std::nullopt;
  }
  parsed_.wait(lock, [&] { return f.state != State::Parsing; });
  if (f.state != State::Parsed) return std::nullopt;
  f.state = State::Given;
  std::optional<Json> doc;
  if (f.doc && f.text == text) doc = std::move(f.doc);
  f.doc.reset();
  f.text = {};
  return doc;
}

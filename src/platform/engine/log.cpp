#include "platform/engine/log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {
struct Sinks {
  std::mutex mutex;
  // Shared so that a line can hold on to the sinks it calls without copying them.
  std::vector<std::pair<int, std::shared_ptr<const Log::Sink>>> list;
  int next = 0;
  bool echo = true;
};
Sinks& sinks() {
  static Sinks s;
  return s;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  // The sinks of this line, called outside the lock (a sink may log or
  // remove itself): one list per thread, where a line a sink writes stacks
  // its sinks above the ones being called and takes them off when done.
  thread_local std::vector<std::shared_ptr<const Sink>> calling;
  const std::size_t from = calling.size();
  bool echo;
  {
    std::lock_guard<std::mutex> g(sinks().mutex);
    for (auto& [id, s] : sinks().list) calling.push_back(s);
    echo = sinks().echo;
  }
  struct Pop {
    std::vector<std::shared_ptr<const Sink>>& list;
    std::size_t from;
    ~Pop() { list.resize(from); }
  } pop{calling, from};
  if (echo) {
    const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
  for (std::size_t i = from, n = calling.size(); i < n; ++i) {
    std::shared_ptr<const Sink> s = calling[i];  // the list may grow under a nested line
    (*s)(level, text);
  }
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> g(sinks().mutex);
  int id = ++sinks().next;
  sinks().list.emplace_back(id, std::make_shared<const Sink>(std::move(sink)));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::mutex> g(sinks().mutex);
  std::erase_if(sinks().list, [id](auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) {
  std::lock_guard<std::mutex> g(sinks().mutex);
  sinks().echo = echo;
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](LogLevel l, const std::string& t) {
    std::lock_guard<std::mutex> g(mutex_);
    entries_.push_back({l, t});
  });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.text);
  return out;
}
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }
int LogCapture::Count(const std::string& text) const {
  std::lock_guard<std::mutex> g(mutex_);
  int n = 0;
  for (auto& e : entries_)
    if (e.text == text) ++n;
  return n;
}

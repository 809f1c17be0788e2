#include "platform/engine/log.h"

#include <cstdio>
#include <mutex>

namespace {
struct Sinks {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> list;
  int next = 0;
  bool echo = true;
};
Sinks& sinks() {
  static Sinks s;
  return s;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  std::vector<Sink> copy;
  bool echo;
  {
    std::lock_guard<std::mutex> g(sinks().mutex);
    for (auto& [id, s] : sinks().list) copy.push_back(s);
    echo = sinks().echo;
  }
  if (echo) {
    const char* prefix = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
  for (auto& s : copy) s(level, text);
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> g(sinks().mutex);
  int id = ++sinks().next;
  sinks().list.emplace_back(id, std::move(sink));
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

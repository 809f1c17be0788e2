#pragma once
/// The engine's log: plain lines and warnings, delivered to pluggable sinks.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class LogLevel { Line, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Line(const std::string& text) { Write(LogLevel::Line, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, const std::string& text);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// Whether lines also go to standard error (on by default).
  static void SetEcho(bool echo);
};

/// Collects every log line while it lives; tests use it to assert on output.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// A copy: lines may arrive from another thread while a test reads.
  std::vector<Entry> Entries() const {
    std::lock_guard<std::mutex> g(mutex_);
    return entries_;
  }
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  void Clear() {
    std::lock_guard<std::mutex> g(mutex_);
    entries_.clear();
  }

 private:
  int id_;
  mutable std::mutex mutex_;  // lines may come from the analytics thread
  std::vector<Entry> entries_;
};

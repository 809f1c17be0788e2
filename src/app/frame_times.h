#pragma once
/// --frame-times FILE: one line per frame, "<ms> <tier> <scale>": the
/// frame's own work (the engine's tick, rendering and the swap included;
/// whatever waits between frames not), the quality tier and the scale of
/// the 3D picture it was drawn at. For measuring; benchmarks read it.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

class FrameTimeLog {
 public:
  explicit FrameTimeLog(const std::string& file);
  bool Ok() const { return out_ != nullptr; }
  void BeginFrame() { start_ = std::chrono::steady_clock::now(); }
  /// Writes the line of the frame begun last.
  void EndFrame();

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> out_;
  std::chrono::steady_clock::time_point start_;
};

#pragma once
/// The frame trace: one JSON object per frame (JSON lines), for tests and
/// for anyone asking "what happened on frame 812?".
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class Engine;

class TraceWriter {
 public:
  explicit TraceWriter(const std::string& file);
  bool Ok() const { return static_cast<bool>(out_); }
  /// Writes the line of the frame that just ran.
  void WriteFrame(Engine& engine);

  /// Adds fields to every line; game layers contribute status, player, enemies...
  using Contributor = std::function<void(nlohmann::json&)>;
  static void AddContributor(Contributor c);

 private:
  std::ofstream out_;
};

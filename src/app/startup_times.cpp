/*
 * Keeps marks in call order, each timed from construction.
 */
#include "app/startup_times.h"

#include <cstdio>

void StartupTimes::Mark(std::string name) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  marks_.push_back({std::move(name), ms});
}

void StartupTimes::Print() const {
  double prev = 0;
  for (auto& m : marks_) {
    // Marks at 120 and 200 ms print steps of +120.0 and +80.0.
    std::fprintf(stderr, "startup %-14s %8.1f ms  (+%.1f)\n", m.name.c_str(), m.ms, m.ms - prev);
    prev = m.ms;
  }
}

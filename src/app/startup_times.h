#pragma once
/// Where a start-up's time goes: named marks in milliseconds since main()
/// began, printed to stderr on request (--startup-times). The first menu
/// frame is the figure a player feels; the marks before it say whether the
/// window, the shaders, the content or the first draws took it. (The time
/// before main, the dynamic loader's, is what an outside timer adds.)
#include <chrono>
#include <string>
#include <vector>

class StartupTimes {
 public:
  StartupTimes() : start_(std::chrono::steady_clock::now()) {}

  void Mark(std::string name);
  /// One line per mark: its time and the step since the previous mark.
  void Print() const;

 private:
  struct Entry {
    std::string name;
    double ms;
  };
  std::chrono::steady_clock::time_point start_;
  std::vector<Entry> marks_;
};

#pragma once
/// Runs the real program the way a tester would, for end-to-end tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace program {

struct Result {
  int code = -1;
  std::string output;  ///< standard output and standard error together
};

/// Runs a shell command line, its standard error joined to its output (for
/// limits, users or signals set up in the child's shell).
inline Result Shell(const std::string& line) {
  std::string cmd = line + " 2>&1";
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

/// Runs `stillshot <args>`; the arguments are passed through the shell.
inline Result Run(const std::string& args) { return Shell(std::string("'") + STILLSHOT_BINARY + "' " + args); }

/// The flags of a headless run at 60 frames a second keeping its data in `data`.
inline std::string Headless(const std::filesystem::path& data) {
  return "--headless --fps 60 --data-dir '" + data.string() + "'";
}

/// Whether a run's output holds a sanitizer's report.
inline bool SanitizerReport(const std::string& text) {
  return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

/// The store in `data` as `--print-settings` shows it (null when it shows
/// none); the run's whole output goes to `output` when given.
inline nlohmann::json StoredSettings(const std::filesystem::path& data, std::string* output = nullptr) {
  Result r = Run(Headless(data) + " --print-settings");
  if (output) *output = r.output;
  EXPECT_EQ(r.code, 0) << r.output;
  // Only the JSON object: the leading lines would be warnings.
  auto brace = r.output.find('{');
  return brace == std::string::npos ? nlohmann::json() : nlohmann::json::parse(r.output.substr(brace));
}

/// The frames of a trace file, one JSON object each.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> frames;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) frames.push_back(nlohmann::json::parse(line));
  return frames;
}

/// Follows a trace that is still being written: the complete lines so far (a
/// torn last line waits for its end). Each read parses only what was added
/// since the last, so polling a long run stays as quick as its first poll.
class TraceTail {
 public:
  explicit TraceTail(std::filesystem::path file) : file_(std::move(file)) {}
  const std::vector<nlohmann::json>& Read() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return lines_;
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string more((std::istreambuf_iterator<char>(in)), {});
    std::size_t start = 0;
    for (std::size_t nl; (nl = more.find('\n', start)) != std::string::npos; start = nl + 1)
      lines_.push_back(nlohmann::json::parse(more.substr(start, nl - start)));
    offset_ += start;
    return lines_;
  }

 private:
  std::filesystem::path file_;
  std::size_t offset_ = 0;
  std::vector<nlohmann::json> lines_;
};

}  // namespace program

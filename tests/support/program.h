#pragma once
/// Runs the real program the way a tester would, for end-to-end tests.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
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

/// The frames of a trace file, one JSON object each.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> frames;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) frames.push_back(nlohmann::json::parse(line));
  return frames;
}


}  // namespace program

#pragma once
/// Linked programs kept between runs as the driver's own binaries
/// (glGetProgramBinary / glProgramBinary), so that a start with a warm cache
/// skips compiling and linking. One file holds them all, keyed by the hash
/// of each program's sources and stamped with the driver that made them.
///
/// Every way the shortcut can fail ends in compiling as if there were no
/// file: a driver without binary formats, a file that is missing, cut
/// short, garbled or from another driver, and a binary the driver refuses.
/// The file is replaced whole (a temporary file renamed over it), so a
/// crash while writing leaves the old file or none, never half of one.
///
/// Use it with the GL context current.
#include <GLES3/gl3.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "platform/render/gl/program_binary_file.h"

class GlProgramCache {
 public:
  /// What a start got from the cache, for tests and start-up reports.
  struct Stats {
    bool supported = false;   ///< the driver offers a binary format
    bool fileUsable = false;  ///< a file was there, intact and of this driver
    int loaded = 0;           ///< programs made from kept binaries
    int refused = 0;          ///< kept binaries the driver would not take
    int kept = 0;             ///< programs compiled now and kept for next time
    bool written = false;     ///< the file was rewritten
  };

  /// Reads `file`; an empty path means no cache (every program compiles).
  explicit GlProgramCache(std::filesystem::path file);

  /// The key of a program with these sources.
  static std::uint64_t Key(std::string_view vertexSource, std::string_view fragmentSource);

  /// Whether compiled programs should be linked retrievable and kept.
  bool Enabled() const { return stats_.supported && !file_.empty(); }
  /// A new linked program from the kept binary for `key`, or 0.
  GLuint Load(std::uint64_t key);
  /// Keeps the binary of the linked `program` under `key`.
  void Keep(std::uint64_t key, GLuint program);
  /// Writes the file if anything was kept or refused since it was read,
  /// with only the programs this run asked for (old sources drop out).
  void Save();

  const Stats& stats() const { return stats_; }

 private:
  program_binary_file::Entry* Find(std::uint64_t key);

  std::filesystem::path file_;
  program_binary_file::Contents contents_;
  std::unordered_set<std::uint64_t> used_;
  bool dirty_ = false;
  Stats stats_;
};

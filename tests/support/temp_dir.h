#pragma once
/// The one temporary-directory helper of the tests: a fresh directory under
/// the system's temporary folder, removed with everything in it when the
/// helper goes. Test programs run their cases in parallel and other builds
/// may run the same tests at once, so nothing may share a fixed path; each
/// TempDir is distinct, even several alive at once in one test.
///
/// `TempDir dir{"flow", TempDir::kGameData}` also keeps the game's settings
/// store and analytics queue in it while it lives, out of the user's data:
/// for scene tests of scripts that save or report.
#include <filesystem>
#include <string>
#include <vector>

class TempDir {
 public:
  enum Use { kFiles, kGameData };

  explicit TempDir(const std::string& tag = "test", Use use = kFiles);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  /// Entries of the directory whose names start with `prefix`.
  std::vector<std::filesystem::path> Matching(const std::string& prefix) const;

 private:
  std::filesystem::path path_;
  Use use_;
};

/// A whole file's bytes ("" when it cannot be read).
std::string ReadBytes(const std::filesystem::path& file);
/// Replaces a file's contents with `bytes`.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

#pragma once
/// Where the program's content is: `--content` when given; else the
/// installed copy beside the binary (`<prefix>/games/stillshot` reads
/// `<prefix>/share/games/stillshot`, wherever the prefix was unpacked); else
/// the build's own place for it (this checkout's `content/`, or the packaged
/// path). A folder counts only when it holds the scene list.
#include <filesystem>
#include <string>
#include <vector>

struct ContentRootSearch {
  std::filesystem::path found;  ///< empty when no place held content
  std::vector<std::filesystem::path> looked;  ///< every place tried, in order
};

/// `given` is the flag's value (empty: not given), `binaryDir` the folder of
/// the running program (empty: unknown), `fallback` the build's default.
ContentRootSearch FindContentRoot(const std::filesystem::path& given, const std::filesystem::path& binaryDir,
                                  const std::filesystem::path& fallback);

/// The running program's folder (empty when the system cannot say).
std::filesystem::path ProgramDir();

#pragma once
/// Whole-file reads with a ceiling. Everything the game reads from disk (content,
/// input scripts, fonts) goes through here, so that a device that never ends
/// (/dev/zero), a runaway file or a link out of the content folder is an error
/// naming the file instead of a process that eats memory until it is killed.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace file_read {

/// Ceilings, well above what the game ships (the largest generated level of
/// 150,000 nodes is about 55 MB; a font is under 1 MB; a long input script a few MB).
constexpr std::size_t kContentLimit = 256u << 20;
constexpr std::size_t kInputScriptLimit = 64u << 20;
constexpr std::size_t kFontLimit = 32u << 20;

/// The bytes of `file`, or FileReadError "<name>: ..." when it cannot be opened
/// or holds more than `limit` bytes. Reads by chunks, so a device is cut off at
/// the limit rather than read to the end.
std::string Read(const std::filesystem::path& file, std::size_t limit, const std::string& name);

/// `root / rel` when its real path (links followed) lies inside the real path
/// of `root`; FileReadError "<rel>: ..." otherwise. A path that does not exist
/// resolves as far as it does.
std::filesystem::path UnderRoot(const std::filesystem::path& root, const std::string& rel);

/// "12 MB" style text for a byte count (whole mebibytes, at least 1).
std::string Megabytes(std::size_t bytes);

}  // namespace file_read

/*
 * Loads whole files into memory under a byte ceiling and checks that a relative path stays below a
 * root folder. The size is tested twice, first as the file system reports it and then against the
 * bytes that arrive, since a device may report none. Refusals are thrown as FileReadError with the
 * name the caller gave.
 */
#include "platform/engine/file_read.h"

#include <algorithm>
#include <fstream>

namespace file_read {

// The shift rounds down: 3,000,000 bytes give "2 MB".
std::string Megabytes(std::size_t bytes) { return std::to_string(std::max<std::size_t>(1, bytes >> 20)) + " MB"; }

std::string Read(const std::filesystem::path& file, std::size_t limit, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw FileReadError(name + ": is a folder, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileReadError(name + ": cannot open");
  // A regular file says its size up front: refuse a large one before reading it.
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > limit)
    throw FileReadError(name + ": larger than " + Megabytes(limit) + " (" + Megabytes(size) + "), the most read");
  std::string out;
  if (!ec) out.reserve(size);
  constexpr std::size_t kChunk = 1u << 16;
  char buf[kChunk];
  while (in) {
    in.read(buf, kChunk);
    // The last read usually comes up short and sets the fail bit, yet gcount still tells how many
    // bytes to keep.
    auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    if (out.size() + got > limit)
      throw FileReadError(name + ": larger than " + Megabytes(limit) + ", the most read (is it a device or a stream?)");
    out.append(buf, got);
  }
  if (in.bad()) throw FileReadError(name + ": read failed");
  return out;
}

std::filesystem::path UnderRoot(const std::filesystem::path& root, const std::string& rel) {
  std::error_code ec;
  std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
  if (ec) realRoot = root.lexically_normal();
  std::filesystem::path full = root / rel;
  std::filesystem::path real = std::filesystem::weakly_canonical(full, ec);
  if (ec) throw FileReadError(rel + ": cannot resolve its path (" + ec.message() + ")");
  std::filesystem::path inside = real.lexically_relative(realRoot);
  // Compared by path component: under root /game, /game/a gives "a" and passes, while /etc gives
  // "../etc" and is refused.
  if (inside.empty() || *inside.begin() == "..")
    throw FileReadError(rel + ": lies outside the content root (it leads to " + real.string() + ")");
  return full;
}

}  // namespace file_read

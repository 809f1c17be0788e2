#include "platform/nav/nav_kept_tiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace nav_kept_tiles {
namespace {

constexpr char kTileMagic[8] = {'S', 'T', 'L', 'N', 'A', 'V', '0', '1'};
// Magic, key and length before the tile; the check after it.
constexpr std::size_t kTileHead = sizeof kTileMagic + 8 + 4;
constexpr std::size_t kTileCheck = 8;
// A tile is at most a few megabytes (one tile holds fewer than 65,535
// vertices); a longer file is not one of ours and is not read into memory.
constexpr std::uintmax_t kMaxTileFile = 64u << 20;
// What a disk must still have free once a tile is kept.
constexpr std::uintmax_t kTileLeaveFree = 32u << 20;

void PutLe(std::span<std::uint8_t> out, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t TakeLe(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

template <class T>
std::span<const std::uint8_t> BytesOf(std::span<const T> values) {
  return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()};
}

}  // namespace

std::uint64_t Hash(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::uint64_t Key(std::span<const Vec3> vertices, std::span<const int> indices, const NavMeshSettings& s,
                  std::uint64_t builder) {
  // A field added to the settings must be added below, or two settings
  // that build different tiles would share a key.
  static_assert(sizeof(NavMeshSettings) == 11 * 4, "every field of NavMeshSettings goes into the key");
  const float floats[] = {s.agentRadius, s.agentHeight,   s.agentClimb,      s.agentSlope,    s.cellSize,
                          s.cellHeight,  s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxEdgeError};
  const std::int64_t counts[] = {static_cast<std::int64_t>(vertices.size()), static_cast<std::int64_t>(indices.size()),
                                 s.maxGridCells};
  std::uint64_t h = Hash(BytesOf(std::span<const std::uint64_t>(&builder, 1)));
  // The counts first: without them the last vertex and the first index
  // could trade bytes and keep the hash.
  h = Hash(BytesOf(std::span<const std::int64_t>(counts)), h);
  h = Hash(BytesOf(std::span<const float>(floats)), h);
  h = Hash(BytesOf(vertices), h);
  return Hash(BytesOf(indices), h);
}

std::vector<std::uint8_t> Encode(std::uint64_t key, std::span<const std::uint8_t> tile) {
  const std::size_t body = kTileHead + tile.size();
  std::vector<std::uint8_t> out(body + kTileCheck);
  std::memcpy(out.data(), kTileMagic, sizeof kTileMagic);
  PutLe(out, sizeof kTileMagic, key, 8);
  PutLe(out, sizeof kTileMagic + 8, tile.size(), 4);
  if (!tile.empty()) std::memcpy(out.data() + kTileHead, tile.data(), tile.size());
  PutLe(out, body, Hash(std::span(out).first(body)), 8);
  return out;
}

std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> file, std::uint64_t key) {
  if (file.size() < kTileHead + kTileCheck || std::memcmp(file.data(), kTileMagic, sizeof kTileMagic) != 0)
    return std::nullopt;
  if (TakeLe(file, sizeof kTileMagic, 8) != key) return std::nullopt;
  const std::size_t length = TakeLe(file, sizeof kTileMagic + 8, 4);
  if (length != file.size() - kTileHead - kTileCheck) return std::nullopt;
  const std::size_t body = file.size() - kTileCheck;
  if (TakeLe(file, body, 8) != Hash(file.first(body))) return std::nullopt;
  const auto tile = file.subspan(kTileHead, length);
  return std::vector<std::uint8_t>(tile.begin(), tile.end());
}

std::filesystem::path FileOf(const std::filesystem::path& folder, std::uint64_t key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
  return folder / name;
}

std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& folder, std::uint64_t key) {
  const std::filesystem::path file = FileOf(folder, key);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxTileFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  // Grown since its size was taken: another process is replacing it, and
  // what was read is not a whole file.
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
  return Decode(bytes, key);
}

bool Write(const std::filesystem::path& folder, std::uint64_t key, std::span<const std::uint8_t> tile) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  // Kept tiles only save time; the progress beside them must never find the
  // disk filled by them.
  const auto space = std::filesystem::space(folder, ec);
  if (ec || space.available < kTileLeaveFree + tile.size()) return false;
  const std::vector<std::uint8_t> bytes = Encode(key, tile);
  const std::filesystem::path file = FileOf(folder, key);
  // Another process, or another engine of this one, may be keeping the same
  // tile: each writes a temporary file of its own, and the last rename wins
  // with a whole file either way.
  static std::atomic<unsigned> written{0};
  const std::string temp = file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(written++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    ok = n > 0;
    if (ok) at += static_cast<std::size_t>(n);
  }
  // No fsync: a file the disk lost part of after a power cut fails its
  // length or check and is built again, so nothing need wait for the disk.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace nav_kept_tiles

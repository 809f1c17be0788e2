#pragma once
/// Navigation tiles kept between runs in the data directory, one file per
/// input, so that loading a level whose ground was built before reads the
/// tile instead of voxelising the ground again. Apart from Detour, so that
/// a damaged file can be tried at every length without a mesh.
///
/// A file is `<folder>/<key as 16 hex digits>.bin`. Layout: the magic
/// "STLNAV01", the key, the tile's length, the tile's bytes (Detour's data
/// as BuildTile made it, before Detour links it), and an FNV-1a hash of
/// everything before it. Integers are little-endian. Anything that does not
/// add up (cut short, padded, garbled, another key) reads as no file: the
/// file is a shortcut, never a source of truth, and the tile is built again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/math.h"
#include "platform/nav/nav_mesh.h"

namespace nav_kept_tiles {

/// FNV-1a, 64 bits: the key of a build's input and the file's check.
std::uint64_t Hash(std::span<const std::uint8_t> bytes, std::uint64_t seed = 14695981039346656037ull);

/// The key of the tile built from these triangles with these settings by the
/// builder `builder` names (nav_detail::BuilderIdentity): any change to any
/// of them is another key.
std::uint64_t Key(std::span<const Vec3> vertices, std::span<const int> indices, const NavMeshSettings& settings,
                  std::uint64_t builder);

std::vector<std::uint8_t> Encode(std::uint64_t key, std::span<const std::uint8_t> tile);
/// The tile's bytes; none when the bytes are not a whole file kept under `key`.
std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> file, std::uint64_t key);

std::filesystem::path FileOf(const std::filesystem::path& folder, std::uint64_t key);

/// The tile kept in `folder` under `key`; none when there is no such file or
/// it is damaged in any way.
std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& folder, std::uint64_t key);

/// Keeps `tile` in `folder` under `key` (the folder is made if need be);
/// false when it cannot be written or would leave the disk with less than
/// 32 MB free, which only costs the next load a build. Never throws for the
/// disk's sake.
bool Write(const std::filesystem::path& folder, std::uint64_t key, std::span<const std::uint8_t> tile);

}  // namespace nav_kept_tiles

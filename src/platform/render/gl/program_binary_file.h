#pragma once
/// The bytes of the program-binary cache file, apart from GL so that a
/// damaged file can be tried at every length without a driver.
///
/// Layout: the magic "STLPRG01", the driver's identity (a length and its
/// bytes), the entry count, then per entry its key (the hash of the
/// program's sources), the driver's binary format, the length and the
/// bytes; last, an FNV-1a hash of everything before it. Integers are
/// little-endian. Anything that does not add up reads as no cache at all:
/// the file is a shortcut, never a source of truth.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace program_binary_file {

struct Entry {
  std::uint64_t key = 0;
  std::uint32_t format = 0;
  std::vector<std::uint8_t> bytes;
};

struct Contents {
  std::string driver;  ///< vendor, renderer and version, as the driver names itself
  std::vector<Entry> entries;
};

/// FNV-1a, 64 bits: the key of a program's sources and the file's check.
std::uint64_t Hash(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

std::vector<std::uint8_t> Write(const Contents& contents);
/// None when the bytes are truncated, padded, garbled or of another layout.
std::optional<Contents> Read(const std::vector<std::uint8_t>& bytes);

}  // namespace program_binary_file

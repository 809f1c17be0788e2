#pragma once
/// Rendered clips kept between runs in the data directory, one file a sound,
/// so that a start plays what an earlier one synthesised instead of
/// synthesising it again.
///
/// A file holds the key of what made it: the description's text, the
/// synthesiser's version, the sample rate and a fingerprint of the
/// synthesiser's arithmetic on this machine (a probe sound rendered once a
/// process; a new maths library that rounds differently changes it). A file
/// whose key differs, that is cut short or longer, or whose samples do not
/// match their checksum is never played: the sound is rendered again and
/// the file replaced. Writes go to a temporary file renamed over the old
/// one, so a crash while writing leaves the old file or none.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace clip_file {

/// The key of a clip rendered from a description with this text.
std::uint64_t Key(std::string_view descriptionText);

/// The samples kept in `file` under `key`; none when the file is missing,
/// of another key, or damaged in any way.
std::optional<std::vector<std::int16_t>> Read(const std::filesystem::path& file, std::uint64_t key);

/// Keeps `samples` in `file` under `key` (the directory is made if need be);
/// false when it cannot be written or would leave the disk with less than
/// 32 MB free, which only costs the next start a render.
bool Write(const std::filesystem::path& file, std::uint64_t key, std::span<const std::int16_t> samples);

}  // namespace clip_file

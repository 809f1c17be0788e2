#pragma once
/// Application icons are frames of the game itself: `--icon N` with
/// `--screenshot FILE` rewrites the written picture as its centre square,
/// scaled to N x N and fully opaque, which is what launchers expect.
#include <filesystem>
#include <string>

/// Rewrites the PNG `file` in place. An empty string on success, else why not.
std::string CropToIcon(const std::filesystem::path& file, int size);

#pragma once
/// 16-bit PCM WAV files: whole sounds, or a stream that grows frame by frame
/// (what the game played) and is finished when it closes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace wav {

/// Float samples (-1..1, clipped) to 16-bit.
std::int16_t ToPcm(float x);

/// Writes interleaved 16-bit samples; false when the file cannot be written.
bool Write(const std::filesystem::path& file, std::span<const std::int16_t> samples, int channels, int rate);

/// A WAV written as it is played; the header's sizes are set on Close.
class Stream {
 public:
  Stream() = default;
  ~Stream() { Close(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  bool Open(const std::filesystem::path& file, int channels, int rate);
  bool IsOpen() const { return file_ != nullptr; }
  void Append(std::span<const std::int16_t> samples);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::uint32_t bytes_ = 0;
  int channels_ = 1, rate_ = 44100;
};

}  // namespace wav

/*
 * Writes 16-bit PCM WAV files, with Write being a Stream opened, filled and closed in one go. Open
 * puts down a header that claims no data, Append adds samples and counts their bytes, and Close
 * returns to the start to write the header again with the final count.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wav {
namespace {

// Lowest byte first: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v), p[1] = static_cast<unsigned char>(v >> 8);
}

/// The 44-byte RIFF header for `dataBytes` of 16-bit PCM.
void Header(unsigned char* h, std::uint32_t dataBytes, int channels, int rate) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<std::uint16_t>(channels));
  Put32(h + 24, static_cast<std::uint32_t>(rate));
  Put32(h + 28, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(h + 32, static_cast<std::uint16_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

void WriteSamples(std::FILE* f, std::span<const std::int16_t> samples) {
  // Little-endian on disk whatever the machine.
  unsigned char buf[1024];
  std::size_t n = 0;
  for (std::int16_t s : samples) {
    Put16(buf + n, static_cast<std::uint16_t>(s));
    n += 2;
    // The buffer's size is even, so steps of 2 meet it exactly.
    if (n == sizeof buf) std::fwrite(buf, 1, n, f), n = 0;
  }
  if (n) std::fwrite(buf, 1, n, f);
}

}  // namespace

std::int16_t ToPcm(float x) {
  // Only NaN differs from itself; clamp would let it through to lround.
  if (!(x == x)) return 0;
  // Symmetric: -1 gives -32767, so -32768 never occurs.
  return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f));
}

bool Write(const std::filesystem::path& file, std::span<const std::int16_t> samples, int channels, int rate) {
  Stream s;
  if (!s.Open(file, channels, rate)) return false;
  s.Append(samples);
  s.Close();
  return true;
}

bool Stream::Open(const std::filesystem::path& file, int channels, int rate) {
  // Reopening first completes the file that was still open.
  Close();
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) return false;
  unsigned char h[44];
  Header(h, 0, channels, rate);
  std::fwrite(h, 1, sizeof h, file_);
  bytes_ = 0;
  channels_ = channels, rate_ = rate;
  return true;
}

void Stream::Append(std::span<const std::int16_t> samples) {
  if (!file_) return;
  WriteSamples(file_, samples);
  bytes_ += static_cast<std::uint32_t>(samples.size() * 2);
}

void Stream::Close() {
  // Makes a second Close, such as the destructor's, do nothing.
  if (!file_) return;
  unsigned char h[44];
  Header(h, bytes_, channels_, rate_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace wav

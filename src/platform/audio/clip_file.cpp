#include "platform/audio/clip_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/audio/synth.h"

namespace clip_file {
namespace {

constexpr char kMagic[8] = {'s', 't', 'c', 'l', 'i', 'p', '1', '\n'};
struct Header {
  char magic[8];
  std::uint64_t key, count, checksum;
};
// What a disk must still have free once a clip is kept.
constexpr std::uintmax_t kLeaveFree = 32u << 20;
// Thirty seconds is the longest description the synthesiser takes.
constexpr std::uint64_t kMaxSamples = 31ull * synth::kSampleRate;

std::uint64_t Fnv(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
  auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

/// The samples' checksum, eight bytes a step: a byte-wise hash of the music
/// alone is a few milliseconds of a worker's start.
std::uint64_t Checksum(std::span<const std::int16_t> samples) {
  std::uint64_t h = 1469598103934665603ull;
  const std::size_t words = samples.size_bytes() / 8;
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i * 8, 8);
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;  // the top bits fold back, so every bit of a word reaches all of the next
  }
  return Fnv(bytes + words * 8, samples.size_bytes() - words * 8, h);
}

/// A short sound through every path of the synthesiser (each wave, sweeps,
/// drive, both filters and a gliding cutoff, a sequence with a rest), hashed:
/// the same code built or linked otherwise, or a maths library that rounds
/// otherwise, renders other samples and so gets other keys.
std::uint64_t Fingerprint() {
  synth::Sound probe;
  probe.duration = 0.06f;
  const synth::Wave waves[] = {synth::Wave::Sine, synth::Wave::Triangle, synth::Wave::Square, synth::Wave::Saw,
                               synth::Wave::Noise};
  for (synth::Wave w : waves) {
    synth::Layer l;
    l.wave = w;
    l.freq = 300, l.freqEnd = 90, l.sweep = 0.03f, l.drive = 1.5f, l.decay = 0.02f;
    l.lowpass = 4000, l.lowpassEnd = 800, l.highpass = 60, l.q = 0.9f, l.seed = 7;
    probe.layers.push_back(l);
  }
  synth::Layer seq;
  seq.wave = synth::Wave::Saw, seq.bpm = 1200, seq.notes = {57, -1, 64};
  probe.layers.push_back(seq);
  std::vector<float> samples = synth::Render(probe);
  return Fnv(samples.data(), samples.size() * sizeof(float));
}

}  // namespace

std::uint64_t Key(std::string_view text) {
  static const std::uint64_t made = [] {
    const std::uint64_t parts[] = {static_cast<std::uint64_t>(synth::kVersion), synth::kSampleRate, Fingerprint()};
    return Fnv(parts, sizeof parts);
  }();
  return Fnv(text.data(), text.size(), made);
}

std::optional<std::vector<std::int16_t>> Read(const std::filesystem::path& file, std::uint64_t key) {
  std::ifstream in(file, std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.count > kMaxSamples) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) != sizeof h + h.count * sizeof(std::int16_t) || ec) return std::nullopt;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(h.count));
  const auto bytes = static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t));
  if (!in.read(reinterpret_cast<char*>(samples.data()), bytes)) return std::nullopt;
  if (Checksum(samples) != h.checksum) return std::nullopt;
  return samples;
}

bool Write(const std::filesystem::path& file, std::uint64_t key, std::span<const std::int16_t> samples) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Kept clips only save time; the progress beside them must never find the
  // disk filled by them.
  const auto space = std::filesystem::space(file.has_parent_path() ? file.parent_path() : ".", ec);
  if (ec || space.available < kLeaveFree + samples.size_bytes()) return false;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.count = samples.size();
  h.checksum = Checksum(samples);
  // Another process may be keeping the same sound: each writes its own
  // temporary file, and the last rename wins with a whole file either way.
  const std::string temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  auto put = [fd](const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd, p, size);
      if (n <= 0) return false;
      p += n, size -= static_cast<std::size_t>(n);
    }
    return true;
  };
  // No fsync: a file the disk lost half of after a power cut fails its size
  // or checksum and is rendered again, so nothing need wait for the disk.
  const bool ok = put(&h, sizeof h) && put(samples.data(), samples.size_bytes());
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace clip_file

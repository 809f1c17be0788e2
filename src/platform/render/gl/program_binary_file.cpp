/*
 * Packs program binaries and the driver's identity into one byte block and unpacks them again.
 * Write appends the fields in a fixed order and closes with a hash of all before it. Read tests
 * magic and hash first, then walks the same order with a Cursor, whose sticky failure flag lets
 * several reads share one test. A change to the field order must be made in both.
 */
#include "platform/render/gl/program_binary_file.h"

#include <cstring>

namespace program_binary_file {

namespace {

constexpr char kMagic[8] = {'S', 'T', 'L', 'P', 'R', 'G', '0', '1'};

// Lowest byte first whatever the host's own order: Put(out, 0x0102, 4) appends 02 01 00 00.
void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

/// Reads forward through the bytes; any read past the end fails and stays failed.
struct Cursor {
  const std::uint8_t* data;
  std::size_t end;  // reads stop here
  std::size_t at = 0;
  bool ok = true;

  std::size_t Left() const { return end - at; }
  std::uint64_t Take(int bytes) {
    if (!ok || Left() < static_cast<std::size_t>(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(data[at++]) << (8 * i);
    return v;
  }
  // Comparing n with what is left, instead of adding it to the position, keeps a huge length from
  // overflowing. The pointer aims into the caller's bytes and lasts only as long as they do.
  const std::uint8_t* Span(std::uint64_t n) {
    if (!ok || Left() < n) {
      ok = false;
      return nullptr;
    }
    const std::uint8_t* p = data + at;
    at += static_cast<std::size_t>(n);
    return p;
  }
};

std::string_view View(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  return {reinterpret_cast<const char*>(bytes.data()), n};
}

}  // namespace

std::uint64_t Hash(std::string_view bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would sign-extend and disturb the upper bits
    // without this cast.
    h ^= static_cast<std::uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<std::uint8_t> Write(const Contents& c) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put(out, c.driver.size(), 4);
  out.insert(out.end(), c.driver.begin(), c.driver.end());
  Put(out, c.entries.size(), 4);
  for (const Entry& e : c.entries) {
    Put(out, e.key, 8);
    Put(out, e.format, 4);
    Put(out, e.bytes.size(), 4);
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  Put(out, Hash(View(out, out.size())), 8);
  return out;
}

std::optional<Contents> Read(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  // The check first: a file cut short or overwritten in part fails here
  // before any of its lengths is believed.
  const std::size_t body = bytes.size() - 8;
  // With no driver name and no entries the file has 24 bytes: body is 16, the hash fills 16 to 23,
  // and the fields fill 8 to 15.
  Cursor tail{bytes.data(), bytes.size(), body};
  if (tail.Take(8) != Hash(View(bytes, body))) return std::nullopt;

  Cursor in{bytes.data(), body, sizeof kMagic};
  Contents c;
  const std::uint64_t driverLen = in.Take(4);
  if (const std::uint8_t* p = in.Span(driverLen)) c.driver.assign(reinterpret_cast<const char*>(p), driverLen);
  const std::uint64_t count = in.Take(4);
  // Each entry holds at least its 16 bytes of header: a count beyond that is garbage.
  if (!in.ok || count > in.Left() / 16) return std::nullopt;
  // The bound above limits this allocation: 40 bytes left allow a count of 2 at most.
  c.entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count && in.ok; ++i) {
    Entry e;
    e.key = in.Take(8);
    e.format = static_cast<std::uint32_t>(in.Take(4));
    const std::uint64_t n = in.Take(4);
    if (const std::uint8_t* p = in.Span(n)) e.bytes.assign(p, p + n);
    c.entries.push_back(std::move(e));
  }
  // Bytes left over mean the lengths do not describe the body, so it is refused even though the
  // hash matched.
  if (!in.ok || in.Left() != 0) return std::nullopt;
  return c;
}

}  // namespace program_binary_file

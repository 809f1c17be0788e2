/*
 * Checks font bytes from the outside in: signature, table directory, table bounds, then the
 * character map, metrics and glyph locations, returning a description of the first mismatch or an
 * empty string. Each stage reads only through ranges that an earlier check has proved, so the
 * order of the checks matters. The arithmetic is done in 64 bits so that sums and products of
 * 32-bit file values cannot wrap.
 */
#include "platform/ui/font_check.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

struct Bytes {
  const unsigned char* data;
  std::size_t size;

  // Subtracts instead of adding so that a huge `n` cannot wrap: with size 100, at 90 and n 20 fail
  // because 20 > 10. U16 and U32 read big-endian values unchecked, so their callers must establish
  // the range first.
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= size && n <= size - at; }
  std::uint32_t U16(std::uint64_t at) const { return (std::uint32_t{data[at]} << 8) | data[at + 1]; }
  std::uint32_t U32(std::uint64_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

struct Table {
  std::uint64_t offset = 0, length = 0;
};

std::string Tag(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p), 4); }

}  // namespace

std::string FontDataProblem(const unsigned char* data, std::size_t size) {
  Bytes b{data, size};
  if (!data || !b.Has(0, 12)) return "too short to be a font";
  // The face's table directory: at 0 for a single font, listed first in a collection.
  std::uint64_t dir = 0;
  const unsigned char* sig = data;
  bool single = (sig[0] == 0 && sig[1] == 1 && sig[2] == 0 && sig[3] == 0) || std::memcmp(sig, "true", 4) == 0 ||
                std::memcmp(sig, "1\0\0\0", 4) == 0 || std::memcmp(sig, "typ1", 4) == 0 ||
                std::memcmp(sig, "OTTO", 4) == 0;
  if (!single) {
    if (std::memcmp(sig, "ttcf", 4) != 0) return "not a TrueType font (unknown signature)";
    if (!b.Has(0, 16) || b.U32(8) == 0) return "a font collection without fonts";
    dir = b.U32(12);
  }
  if (!b.Has(dir, 12)) return "the table directory lies past the end of the file";
  std::uint64_t count = b.U16(dir + 4);
  if (!b.Has(dir + 12, count * 16)) return "the table directory runs past the end of the file";

  // An optional tells a missing table from an empty one. If a tag repeats, the last record wins.
  std::optional<Table> cmap, head, hhea, hmtx, loca, glyf, maxp;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t rec = dir + 12 + i * 16;
    Table t{b.U32(rec + 8), b.U32(rec + 12)};
    std::string tag = Tag(data + rec);
    if (!b.Has(t.offset, t.length)) return "table '" + tag + "' runs past the end of the file (truncated?)";
    if (tag == "cmap") cmap = t;
    if (tag == "head") head = t;
    if (tag == "hhea") hhea = t;
    if (tag == "hmtx") hmtx = t;
    if (tag == "loca") loca = t;
    if (tag == "glyf") glyf = t;
    if (tag == "maxp") maxp = t;
  }
  if (!cmap || !head || !hhea || !hmtx || !loca || !glyf || !maxp)
    return "not a TrueType outline font (a required table is missing)";
  // These minimum lengths cover the fixed fields read further down: bytes 50-51 of head, 34-35 of
  // hhea and 4-5 of maxp.
  if (head->length < 54) return "table 'head' is too short";
  if (hhea->length < 36) return "table 'hhea' is too short";
  if (maxp->length < 6) return "table 'maxp' is too short";

  // Character map: every encoding record and the subtable it names.
  if (cmap->length < 4) return "table 'cmap' is too short";
  std::uint64_t subtables = b.U16(cmap->offset + 2);
  if (4 + subtables * 8 > cmap->length) return "table 'cmap' lists more encodings than it holds";
  for (std::uint64_t i = 0; i < subtables; ++i) {
    std::uint64_t at = cmap->offset + b.U32(cmap->offset + 4 + i * 8 + 4);
    std::uint64_t end = cmap->offset + cmap->length;
    // Eight bytes must be there before the length is known, since the lines below read up to at +
    // 7.
    if (at + 8 > end) return "a 'cmap' encoding points outside the table";
    std::uint32_t format = b.U16(at);
    std::uint64_t length = format == 0 ? 262 : format <= 6 ? b.U16(at + 2) : b.U32(at + 4);
    if (at + length > end) return "a 'cmap' encoding runs past its table";
    // The field at +6 is twice the segment count, the byte size of each of four arrays: a value of
    // 20 needs 16 + 80 = 96 bytes.
    if (format == 4 && (length < 16 || 16 + 4 * std::uint64_t{b.U16(at + 6)} > length))
      return "a 'cmap' segment map runs past its length";
  }

  // Metrics and glyph locations.
  std::uint64_t glyphs = b.U16(maxp->offset + 4);
  std::uint64_t longMetrics = b.U16(hhea->offset + 34);
  if (longMetrics == 0 || longMetrics > glyphs) return "table 'hhea' counts more metrics than there are glyphs";
  // The first longMetrics glyphs take 4 bytes and the rest 2: 100 glyphs with 40 long ones need
  // 160 + 120 = 280. The check above keeps the subtraction from going below zero.
  if (longMetrics * 4 + (glyphs - longMetrics) * 2 > hmtx->length) return "table 'hmtx' is shorter than its metrics";
  bool longOffsets = b.U16(head->offset + 50) != 0;
  std::uint64_t entry = longOffsets ? 4 : 2;
  // There is one entry more than glyphs, because a glyph ends where the next begins; the loop
  // below includes it.
  if ((glyphs + 1) * entry > loca->length) return "table 'loca' is shorter than the glyph count";
  for (std::uint64_t g = 0; g <= glyphs; ++g) {
    std::uint64_t at = loca->offset + g * entry;
    // Short entries hold half the byte offset, so 300 means byte 600.
    std::uint64_t off = longOffsets ? b.U32(at) : std::uint64_t{b.U16(at)} * 2;
    if (off > glyf->length) return "table 'loca' places a glyph outside 'glyf'";
  }
  return "";
}

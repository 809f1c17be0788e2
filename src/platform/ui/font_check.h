#pragma once
/// stb_truetype trusts a font file completely: a truncated or random file sends
/// it reading wherever its offsets point. This walks the parts it reads when a
/// face is opened and glyphs are looked up (the table directory, the tables'
/// bounds, the character map, the metrics and the glyph locations) before stb
/// sees the data.
#include <cstddef>
#include <string>

/// Empty when the data is a TrueType font whose tables all lie within it;
/// otherwise what is wrong ("the table directory runs past the end", ...).
std::string FontDataProblem(const unsigned char* data, std::size_t size);

#pragma once
/// What the second tutorial level says once slow motion is on.
namespace tutorial_texts {

/// First, half a second after the clock reaches the player. The apostrophe
/// is the typographic one (U+2019), spelt as its UTF-8 bytes.
inline constexpr const char* kSlowMotion = "Time slows down when you don\xE2\x80\x99t move!";
/// Five seconds later, in green.
inline constexpr const char* kShoot = "Tap to shoot The Enemy!";

}  // namespace tutorial_texts

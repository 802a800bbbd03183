#pragma once
// Reading UTF-8 one code point at a time, without allocating. Broken bytes read as
// U+FFFD so bad text shows as boxes instead of stopping the game.
#include <cstddef>
#include <string_view>

namespace platform::render {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `at`, moving `at` past it. `at` must be before the end.
char32_t nextCodePoint(std::string_view text, std::size_t& at);

}  // namespace platform::render

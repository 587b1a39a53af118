#pragma once
// Four-character codes ("caff", "aufx") as the big-endian 32-bit numbers files and
// unit descriptions store.

#include <cstdint>

namespace audio {

constexpr std::uint32_t fourCharCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16
         | std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

} // namespace audio

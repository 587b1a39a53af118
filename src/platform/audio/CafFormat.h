#pragma once
// The few fixed values of the Core Audio Format that CafWriter and CafReader share.
// Every number in the file is big-endian; the samples keep the byte order the
// format flags name.

#include "platform/audio/FourCharCode.h"

#include <cstdint>

namespace audio::caf {

inline constexpr std::uint32_t fileType = fourCharCode("caff");
inline constexpr std::uint16_t fileVersion = 1;
inline constexpr std::uint32_t descriptionChunk = fourCharCode("desc");
inline constexpr std::uint32_t dataChunk = fourCharCode("data");
inline constexpr std::uint32_t linearPCM = fourCharCode("lpcm");
inline constexpr std::uint32_t flagIsFloat = 1;
inline constexpr std::uint32_t flagIsLittleEndian = 2;
inline constexpr std::int64_t fileHeaderSize = 8;
inline constexpr std::int64_t chunkHeaderSize = 12;
inline constexpr std::int64_t descriptionSize = 32;
// The data chunk starts with a 32-bit edit count before its samples.
inline constexpr std::int64_t editCountSize = 4;
// A data chunk size of -1: the samples run to the end of the file.
inline constexpr std::int64_t sizeToEndOfFile = -1;

inline void putBig(std::uint8_t* out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = std::uint8_t(value & 0xff);
}

inline std::uint64_t getBig(const std::uint8_t* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | in[i];
    return value;
}

} // namespace audio::caf

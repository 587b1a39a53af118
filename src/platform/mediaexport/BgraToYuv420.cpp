#include "platform/mediaexport/BgraToYuv420.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

extern "C" {
#include <libswscale/swscale.h>
}

namespace mediaexport::detail {

namespace {

constexpr int kMaxSide = 16384;

// swscale's ROUNDED_DIV: halves away from zero.
std::int64_t roundedDiv(std::int64_t a, std::int64_t b) { return (a >= 0 ? a + (b >> 1) : a - (b >> 1)) / b; }

int log2Floor(unsigned value)
{
    int bits = 0;
    while (value >>= 1)
        ++bits;
    return bits;
}

// The vertical chroma filter swscale builds for SWS_BICUBIC (B 0, C 0.6) from `sourceRows`
// rows to `rows`, step `step` (16.16) and both sitings at 128 (chroma between each pair of
// rows), on x86 (taps in pairs). Its integer steps are kept as they are: the coefficients
// have to come out the same to the unit. False when they would not fit what `convert`
// reads (positions running back).
bool buildChromaFilter(int step, int sourceRows, int rows, std::vector<std::int16_t>& out, std::vector<int>& first,
                       int& outTaps)
{
    constexpr int kOne = 1 << 12;
    constexpr int kSiting = 128;
    const std::int64_t fone = 1LL << (54 - std::min(log2Floor(static_cast<unsigned>(sourceRows / rows)), 8));
    first.assign(static_cast<std::size_t>(rows), 0);
    int taps = 0;
    std::vector<std::int64_t> filter;
    if (std::abs(step - 0x10000) < 10) {
        taps = 1;
        filter.assign(static_cast<std::size_t>(rows), fone);
        for (int i = 0; i < rows; ++i)
            first[static_cast<std::size_t>(i)] = i;
    } else {
        constexpr int kSizeFactor = 4;
        taps = step <= 1 << 16 ? 1 + kSizeFactor : 1 + (kSizeFactor * sourceRows + rows - 1) / rows;
        taps = std::max(std::min(taps, sourceRows - 2), 1);
        filter.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(taps), 0);
        const auto paramB = static_cast<std::int64_t>(0.0 * (1 << 24));
        const auto paramC = static_cast<std::int64_t>(0.6 * (1 << 24));
        std::int64_t centre = ((kSiting * static_cast<std::int64_t>(step)) >> 7) - ((kSiting * 0x10000LL) >> 7);
        for (int i = 0; i < rows; ++i) {
            auto row = static_cast<int>((centre - (taps - 2) * (1LL << 16)) / (1 << 17));
            first[static_cast<std::size_t>(i)] = row;
            for (int j = 0; j < taps; ++j, ++row) {
                std::int64_t d = std::llabs(static_cast<std::int64_t>(row) * (1 << 17) - centre) << 13;
                if (step > 1 << 16)
                    d = d * rows / sourceRows;
                std::int64_t coeff = 0;
                if (d < 1LL << 31) {
                    const std::int64_t dd = (d * d) >> 30;
                    const std::int64_t ddd = (dd * d) >> 30;
                    if (d < 1LL << 30)
                        coeff = (12 * (1 << 24) - 9 * paramB - 6 * paramC) * ddd
                            + (-18 * (1 << 24) + 12 * paramB + 6 * paramC) * dd + (6 * (1 << 24) - 2 * paramB) * (1 << 30);
                    else
                        coeff = (-paramB - 6 * paramC) * ddd + (6 * paramB + 30 * paramC) * dd
                            + (-12 * paramB - 48 * paramC) * d + (8 * paramB + 24 * paramC) * (1 << 30);
                }
                coeff /= (1LL << 54) / fone;
                filter[static_cast<std::size_t>(i * taps + j)] = coeff;
            }
            centre += 2 * static_cast<std::int64_t>(step);
        }
    }

    // Near-zero taps dropped from both ends (0.002 of the whole), as swscale narrows it.
    const auto at = [&](int i, int j) -> std::int64_t& { return filter[static_cast<std::size_t>(i * taps + j)]; };
    const double cutOffLimit = 0.002 * static_cast<double>(fone);
    int neededTaps = 0;
    for (int i = rows - 1; i >= 0; --i) {
        int kept = taps;
        std::int64_t cutOff = 0;
        for (int j = 0; j < taps; ++j) {
            cutOff += std::llabs(at(i, 0));
            if (static_cast<double>(cutOff) > cutOffLimit)
                break;
            if (i < rows - 1 && first[static_cast<std::size_t>(i)] >= first[static_cast<std::size_t>(i + 1)])
                break;
            for (int k = 1; k < taps; ++k)
                at(i, k - 1) = at(i, k);
            at(i, taps - 1) = 0;
            ++first[static_cast<std::size_t>(i)];
        }
        cutOff = 0;
        for (int j = taps - 1; j > 0; --j) {
            cutOff += std::llabs(at(i, j));
            if (static_cast<double>(cutOff) > cutOffLimit)
                break;
            --kept;
        }
        neededTaps = std::max(neededTaps, kept);
    }
    // Taps in pairs for swscale's x86 vertical code, but one alone for an unscaled filter.
    const int align = neededTaps == 1 ? 1 : 2;
    const int alignedTaps = (neededTaps + align - 1) & ~(align - 1);
    std::vector<std::int64_t> narrowed(static_cast<std::size_t>(rows) * static_cast<std::size_t>(alignedTaps), 0);
    const auto tap = [&](int i, int j) -> std::int64_t& {
        return narrowed[static_cast<std::size_t>(i * alignedTaps + j)];
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < alignedTaps && j < taps; ++j)
            tap(i, j) = at(i, j);

    // Taps past the edges folded onto the edge rows.
    for (int i = 0; i < rows; ++i) {
        int& start = first[static_cast<std::size_t>(i)];
        if (start < 0) {
            for (int j = 1; j < alignedTaps; ++j) {
                const int left = std::max(j + start, 0);
                tap(i, left) += tap(i, j);
                tap(i, j) = 0;
            }
            start = 0;
        }
        if (start + alignedTaps > sourceRows) {
            const int shift = start + std::min(alignedTaps - sourceRows, 0);
            std::int64_t past = 0;
            for (int j = alignedTaps - 1; j >= 0; --j) {
                if (start + j >= sourceRows) {
                    past += tap(i, j);
                    tap(i, j) = 0;
                }
            }
            for (int j = alignedTaps - 1; j >= 0; --j)
                tap(i, j) = j < shift ? 0 : tap(i, j - shift);
            start -= shift;
            tap(i, sourceRows - 1 - start) += past;
        }
        if (start < 0 || start >= sourceRows)
            return false;
        if (i > 0 && start < first[static_cast<std::size_t>(i - 1)])
            return false;
    }

    // Normalised to 1/4096, each tap's rounding error carried into the next.
    out.assign(narrowed.size(), 0);
    for (int i = 0; i < rows; ++i) {
        std::int64_t sum = 0;
        for (int j = 0; j < alignedTaps; ++j)
            sum += tap(i, j);
        sum = (sum + kOne / 2) / kOne;
        if (sum == 0)
            sum = 1;
        std::int64_t error = 0;
        for (int j = 0; j < alignedTaps; ++j) {
            const std::int64_t value = tap(i, j) + error;
            const auto rounded = static_cast<int>(roundedDiv(value, sum));
            out[static_cast<std::size_t>(i * alignedTaps + j)] = static_cast<std::int16_t>(rounded);
            error = value - rounded * sum;
        }
    }
    outTaps = alignedTaps;
    return true;
}

bool hasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// The vertical pass with each pair of taps multiplied and added in one step (pmaddwd), as
// swscale's own x86 code does it: the same integer sums as the portable loop. Even
// counts of taps only.
[[gnu::target("avx2")]] inline void filteredRowAvx2(int columns, const std::int16_t* filter, int taps,
                                                   const std::int16_t* const* rows, std::uint8_t* out)
{
    int i = 0;
    for (; i + 16 <= columns; i += 16) {
        __m256i low = _mm256_set1_epi32(1 << 18);
        __m256i high = low;
        for (int j = 0; j < taps; j += 2) {
            const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[j] + i));
            const __m256i lower = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[j + 1] + i));
            const auto pair = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(filter[j]))
                                               | static_cast<std::uint32_t>(static_cast<std::uint16_t>(filter[j + 1])) << 16);
            const __m256i coefficients = _mm256_set1_epi32(pair);
            low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(upper, lower), coefficients));
            high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(upper, lower), coefficients));
        }
        // Within each 128-bit half, low holds columns 0-3 and high 4-7: packing puts them
        // back in order, saturating as the clamp does.
        const __m256i words = _mm256_packs_epi32(_mm256_srai_epi32(low, 19), _mm256_srai_epi32(high, 19));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0b1000);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
    }
    for (; i < columns; ++i) {
        int sum = 1 << 18;
        for (int j = 0; j < taps; ++j)
            sum += filter[j] * rows[j][i];
        out[i] = static_cast<std::uint8_t>(std::clamp(sum >> 19, 0, 255));
    }
}
#endif

} // namespace

// The conversion's loops, written for the compiler to vectorise; compiled twice below
// (the portable target and AVX2). Each source row is read once, for its luma and for its
// chroma pair sums (swscale's 15-bit intermediate), which wait in a ring of as many rows
// as the filter has taps until the chroma rows that use them are made.
struct BgraToYuv420Kernels {
    [[gnu::always_inline]] static inline void lumaRow(const BgraToYuv420& c, const std::uint8_t* row, std::uint8_t* luma)
    {
        const int ry = c.ry_, gy = c.gy_, by = c.by_;
        const int width = c.size_.width();
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            const int b = static_cast<int>(pixel & 255), g = static_cast<int>((pixel >> 8) & 255),
                      r = static_cast<int>((pixel >> 16) & 255);
            // swscale rounds twice: to 1/64 (16 << 15 and half a step added, >> 9), then
            // from its 15-bit intermediate (twice that) to 8 bits (half added, >> 7). Two
            // floors of a positive sum make one: + 524288 + 256 + 16384, >> 15.
            luma[x] = static_cast<std::uint8_t>((ry * r + gy * g + by * b + 540928) >> 15);
        }
    }

    [[gnu::always_inline]] static inline void chromaRow(const BgraToYuv420& c, const std::uint8_t* row, std::int16_t* u,
                                                        std::int16_t* v)
    {
        const int ru = c.ru_, gu = c.gu_, bu = c.bu_, rv = c.rv_, gv = c.gv_, bv = c.bv_;
        const int columns = c.size_.width() / 2;
        for (int i = 0; i < columns; ++i) {
            std::uint32_t left, right;
            std::memcpy(&left, row + 8 * i, 4);
            std::memcpy(&right, row + 8 * i + 4, 4);
            const int b = static_cast<int>((left & 255) + (right & 255));
            const int g = static_cast<int>(((left >> 8) & 255) + ((right >> 8) & 255));
            const int r = static_cast<int>(((left >> 16) & 255) + ((right >> 16) & 255));
            // The pair's sum (twice a pixel) to 1/64 with 128 and half a step added
            // (8388608 + 512, >> 10), doubled to the 15-bit intermediate as swscale's
            // horizontal pass makes it.
            u[i] = static_cast<std::int16_t>(((ru * r + gu * g + bu * b + 8389120) >> 10) * 2);
            v[i] = static_cast<std::int16_t>(((rv * r + gv * g + bv * b + 8389120) >> 10) * 2);
        }
    }

    [[gnu::always_inline]] static inline void filteredRow(int columns, const std::int16_t* filter, int taps,
                                                          const std::int16_t* const* rows, std::int32_t* sums,
                                                          std::uint8_t* out)
    {
        // swscale's accurate vertical pass: a dither of 64 in 1/128 (a half), >> 19.
        for (int i = 0; i < columns; ++i)
            sums[i] = 1 << 18;
        for (int j = 0; j < taps; ++j) {
            const int coefficient = filter[j];
            const std::int16_t* row = rows[j];
            for (int i = 0; i < columns; ++i)
                sums[i] += coefficient * row[i];
        }
        for (int i = 0; i < columns; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(sums[i] >> 19, 0, 255));
    }

    template <bool kAvx2>
    [[gnu::always_inline]] static inline void run(const BgraToYuv420& c, const std::uint8_t* bgra, std::ptrdiff_t stride,
                                                  std::uint8_t* const planes[3], const int strides[3])
    {
        const int height = c.size_.height();
        const int columns = c.size_.width() / 2;
        const int chromaRows = (height + 1) / 2;
        const int taps = c.taps_;
        const auto width = static_cast<std::size_t>(columns);
        std::vector<std::int16_t> uRing(width * static_cast<std::size_t>(taps));
        std::vector<std::int16_t> vRing(width * static_cast<std::size_t>(taps));
        std::vector<std::int32_t> sums(width);
        std::vector<const std::int16_t*> uRows(static_cast<std::size_t>(taps)), vRows(static_cast<std::size_t>(taps));
        // No lambda here: its body would be compiled for the portable target alone.
        int read = 0;
        for (int i = 0; i <= chromaRows; ++i) {
            const int start = i < chromaRows ? c.first_[static_cast<std::size_t>(i)] : height;
            for (const int end = std::min(height, start + taps); read < end; ++read) {
                const std::uint8_t* row = bgra + read * stride;
                lumaRow(c, row, planes[0] + static_cast<std::ptrdiff_t>(read) * strides[0]);
                const std::size_t slot = static_cast<std::size_t>(read % taps) * width;
                chromaRow(c, row, uRing.data() + slot, vRing.data() + slot);
            }
            if (i == chromaRows)
                break;
            for (int j = 0; j < taps; ++j) {
                // A tap past the last row has a zero coefficient (tiny heights).
                const int row = std::min(start + j, height - 1);
                const std::size_t slot = static_cast<std::size_t>(row % taps) * width;
                uRows[static_cast<std::size_t>(j)] = uRing.data() + slot;
                vRows[static_cast<std::size_t>(j)] = vRing.data() + slot;
            }
            const std::int16_t* filter = c.filter_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(taps);
            std::uint8_t* u = planes[1] + static_cast<std::ptrdiff_t>(i) * strides[1];
            std::uint8_t* v = planes[2] + static_cast<std::ptrdiff_t>(i) * strides[2];
#if defined(__x86_64__) || defined(__i386__)
            if constexpr (kAvx2) {
                if (taps % 2 == 0) {
                    filteredRowAvx2(columns, filter, taps, uRows.data(), u);
                    filteredRowAvx2(columns, filter, taps, vRows.data(), v);
                    continue;
                }
            }
#endif
            filteredRow(columns, filter, taps, uRows.data(), sums.data(), u);
            filteredRow(columns, filter, taps, vRows.data(), sums.data(), v);
        }
    }
};

namespace {

void convertPortable(const BgraToYuv420& c, const std::uint8_t* bgra, std::ptrdiff_t stride,
                     std::uint8_t* const planes[3], const int strides[3])
{
    BgraToYuv420Kernels::run<false>(c, bgra, stride, planes, strides);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void convertAvx2(const BgraToYuv420& c, const std::uint8_t* bgra, std::ptrdiff_t stride,
                                         std::uint8_t* const planes[3], const int strides[3])
{
    BgraToYuv420Kernels::run<true>(c, bgra, stride, planes, strides);
}
#endif

} // namespace

bool BgraToYuv420::outrunsTheLibraryHere() { return hasAvx2(); }

std::optional<BgraToYuv420> BgraToYuv420::make(QSize size, Code code)
{
    if (size.width() < 2 || size.height() < 1 || size.width() % 2 != 0 || size.width() > kMaxSide
        || size.height() > kMaxSide)
        return std::nullopt;
    BgraToYuv420 conversion;
    conversion.size_ = size;
    conversion.code_ = code;

    // swscale's RGB to YUV table for the destination matrix and video range (its
    // fill_rgb2yuv_table, which takes the range as video whatever it is told).
    const int* table = sws_getCoefficients(SWS_CS_ITU709);
    constexpr std::int64_t kOne = 65536;
    constexpr std::int64_t kShift = 1 << 15;
    const std::int64_t vr = table[0], ub = table[1], ug = -table[2], vg = -table[3];
    const std::int64_t cy = kOne * 255 / 219;
    const std::int64_t w = roundedDiv(kOne * kOne * ug, ub);
    const std::int64_t v = roundedDiv(kOne * kOne * vg, vr);
    const std::int64_t z = kOne * kOne - w - v;
    const std::int64_t yScale = roundedDiv(cy * z, kOne);
    const std::int64_t uScale = roundedDiv(ub * z, kOne);
    const std::int64_t vScale = roundedDiv(vr * z, kOne);
    conversion.ry_ = static_cast<int>(-roundedDiv(kShift * v, yScale));
    conversion.gy_ = static_cast<int>(roundedDiv(kShift * kOne * kOne, yScale));
    conversion.by_ = static_cast<int>(-roundedDiv(kShift * w, yScale));
    conversion.ru_ = static_cast<int>(roundedDiv(kShift * v, uScale));
    conversion.gu_ = static_cast<int>(-roundedDiv(kShift * kOne * kOne, uScale));
    conversion.bu_ = static_cast<int>(roundedDiv(kShift * (z + w), uScale));
    conversion.rv_ = static_cast<int>(roundedDiv(kShift * (v + z), vScale));
    conversion.gv_ = static_cast<int>(-roundedDiv(kShift * kOne * kOne, vScale));
    conversion.bv_ = static_cast<int>(roundedDiv(kShift * w, vScale));

    const int rows = size.height();
    const int chromaRows = (rows + 1) / 2;
    const auto step = static_cast<int>(((static_cast<std::int64_t>(rows) << 16) + (chromaRows >> 1)) / chromaRows);
    if (!buildChromaFilter(step, rows, chromaRows, conversion.filter_, conversion.first_, conversion.taps_))
        return std::nullopt;
    return conversion;
}

QImage BgraToYuv420::probe(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    std::uint32_t seed = 0x9e3779b9u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            std::uint8_t* pixel = row + 4 * x;
            switch ((y / 4) % 4) {
            case 0: // noise over the whole range
                for (int channel = 0; channel < 4; ++channel)
                    pixel[channel] = static_cast<std::uint8_t>(next());
                break;
            case 1: // pure and mixed extremes: black, white, primaries, secondaries
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = (next() & 1) != 0 ? 255 : 0;
                pixel[3] = static_cast<std::uint8_t>(next());
                break;
            case 2: // every value of each channel in turn
                pixel[0] = static_cast<std::uint8_t>(x + y);
                pixel[1] = static_cast<std::uint8_t>(x * 3 + y);
                pixel[2] = static_cast<std::uint8_t>(255 - x - y * 5);
                pixel[3] = static_cast<std::uint8_t>(x * 7);
                break;
            default: // steps, so the chroma filter's reach over rows shows
                std::memset(pixel, (x / 3 + y / 8) % 2 != 0 ? 255 : 0, 3);
                pixel[3] = 255;
                break;
            }
        }
    }
    return image;
}

void BgraToYuv420::convert(const std::uint8_t* bgra, std::ptrdiff_t stride, std::uint8_t* const planes[3],
                           const int strides[3]) const
{
#if defined(__x86_64__) || defined(__i386__)
    if (code_ == Code::fastest && hasAvx2()) {
        convertAvx2(*this, bgra, stride, planes, strides);
        return;
    }
#endif
    convertPortable(*this, bgra, stride, planes, strides);
}

} // namespace mediaexport::detail

#pragma once
// Composed pictures (BGRA, alpha ignored) to the encoder's 8-bit YUV 4:2:0 planes at the
// same size, with the bytes swscale gives for the export's own conversion: BT.709 into
// video range, chroma halved across by averaging pixel pairs and down by swscale's bicubic
// filter, accurate rounding (SWS_BICUBIC | SWS_ACCURATE_RND). swscale spends ~3.8 ms of
// processor time on a 1080 x 1920 frame there; this does it in about a third, on the
// calling thread.
//
// Only what it reproduces is offered: `make` refuses odd widths (swscale's chroma of the
// last column reads past the row). The caller proves the bytes against the library it
// runs with before trusting them (`probe`): another FFmpeg build may round otherwise.
//
// Immutable once made: `convert` may run on any number of threads at once.
//
//     if (auto conversion = BgraToYuv420::make(size))
//         conversion->convert(picture.constBits(), picture.bytesPerLine(), frame->data, frame->linesize);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QSize>

namespace mediaexport::detail {

class BgraToYuv420 {
public:
    enum class Code {
        // AVX2 where the processor has it, else the portable code.
        fastest,
        // The portable code alone, as on a processor without AVX2.
        portable,
    };

    // None for a size it does not reproduce (empty, odd width, past 16,384 a side).
    static std::optional<BgraToYuv420> make(QSize size, Code code = Code::fastest);

    // Whether this processor runs the fast code. Without it the portable code costs what
    // swscale does on one thread, where swscale here spreads a frame over two: the export
    // keeps swscale then.
    static bool outrunsTheLibraryHere();

    // A picture of `size` whose rows hold every value of each channel, pure and mixed
    // colours and alpha from 0 to 255 (noise, deterministic): what `convert`'s bytes are
    // compared on against the library's.
    static QImage probe(QSize size);

    QSize size() const { return size_; }

    // `bgra`'s rows (`stride` bytes apart) into the planes Y, U and V.
    void convert(const std::uint8_t* bgra, std::ptrdiff_t stride, std::uint8_t* const planes[3],
                 const int strides[3]) const;

private:
    BgraToYuv420() = default;

    QSize size_;
    Code code_ = Code::fastest;
    // BT.709 to video range in 1/32768, as swscale derives them from the matrix.
    int ry_ = 0, gy_ = 0, by_ = 0, ru_ = 0, gu_ = 0, bu_ = 0, rv_ = 0, gv_ = 0, bv_ = 0;
    // Chroma row i is the sum over j < taps_ of filter_[i * taps_ + j] (in 1/4096) times
    // source row first_[i] + j.
    int taps_ = 0;
    std::vector<std::int16_t> filter_;
    std::vector<int> first_;

    friend struct BgraToYuv420Kernels;
};

} // namespace mediaexport::detail

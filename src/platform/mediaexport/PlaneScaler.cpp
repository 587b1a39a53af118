/*
 * Resizes a single plane through swscale, or copies it row by row when the sizes already match.
 * The scaler context and the two sizes it was built for persist between calls, so a run of
 * same-sized planes pays for building it once.
 */
#include "platform/mediaexport/PlaneScaler.h"

#include "platform/mediaexport/values/ExportError.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace mediaexport {

PlaneScaler::PlaneScaler() = default;

PlaneScaler::~PlaneScaler() { sws_freeContext(scaler_); }

void PlaneScaler::scale(const std::uint8_t* source, int sourceStride, QSize sourceSize, std::uint8_t* target,
                        int targetStride, QSize targetSize)
{
    if (!source || !target || sourceSize.isEmpty() || targetSize.isEmpty())
        throw ExportError(ExportError::Code::cannotEncode, "A plane to scale is empty");
    if (sourceSize == targetSize) {
        // The strides may differ from the width and from each other, so one memcpy of the whole
        // block would not do.
        for (int row = 0; row < sourceSize.height(); ++row)
            std::memcpy(target + static_cast<std::ptrdiff_t>(row) * targetStride,
                        source + static_cast<std::ptrdiff_t>(row) * sourceStride,
                        static_cast<std::size_t>(sourceSize.width()));
        return;
    }
    // The first call and a change of either size rebuild the scaler; a stride may change freely,
    // as it is passed with each call.
    if (!scaler_ || from_ != sourceSize || to_ != targetSize) {
        sws_freeContext(scaler_);
        scaler_ = sws_getContext(sourceSize.width(), sourceSize.height(), AV_PIX_FMT_GRAY8, targetSize.width(),
                                 targetSize.height(), AV_PIX_FMT_GRAY8, SWS_LANCZOS | SWS_ACCURATE_RND, nullptr,
                                 nullptr, nullptr);
        if (!scaler_)
            throw ExportError(ExportError::Code::cannotEncode, "Cannot scale the plane");
        // Recorded once the context exists: had building it failed, `scaler_` would be null and
        // the next call would try again.
        from_ = sourceSize;
        to_ = targetSize;
    }
    const std::uint8_t* sourcePlanes[4] = {source, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {sourceStride, 0, 0, 0};
    std::uint8_t* targetPlanes[4] = {target, nullptr, nullptr, nullptr};
    const int targetStrides[4] = {targetStride, 0, 0, 0};
    if (sws_scale(scaler_, sourcePlanes, sourceStrides, 0, sourceSize.height(), targetPlanes, targetStrides) <= 0)
        throw ExportError(ExportError::Code::cannotEncode, "Cannot scale the plane");
}

} // namespace mediaexport

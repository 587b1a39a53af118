#pragma once
// Scales one 8-bit plane (a mask, a grey picture) to another size with a Lanczos
// kernel (swscale on GRAY8), keeping its scaler between calls of the same sizes.
//
//   mediaexport::PlaneScaler scaler;
//   scaler.scale(source, sourceStride, {512, 384}, target, targetStride, {1920, 1080});
//
// One thread at a time. Throws ExportError (cannotEncode) when swscale refuses.

#include <cstdint>
#include <memory>

#include <QSize>

struct SwsContext;

namespace mediaexport {

class PlaneScaler {
public:
    PlaneScaler();
    ~PlaneScaler();
    PlaneScaler(const PlaneScaler&) = delete;
    PlaneScaler& operator=(const PlaneScaler&) = delete;

    void scale(const std::uint8_t* source, int sourceStride, QSize sourceSize, std::uint8_t* target,
               int targetStride, QSize targetSize);

private:
    SwsContext* scaler_ = nullptr;
    QSize from_;
    QSize to_;
};

} // namespace mediaexport

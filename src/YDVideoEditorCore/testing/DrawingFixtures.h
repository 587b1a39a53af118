#pragma once
// Generated pictures and a scripted compositor request for the drawing tests: colour
// bars, a moving square, solid frames and rectangular masks, read back pixel by pixel.

#include "YDVideoEditorCore/drawing/LayeredCompositor.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include "platform/frames/CompositionRequest.h"

#include <QColor>
#include <QImage>

#include <map>
#include <memory>
#include <optional>

namespace YDVideoEditorCore::testing {

// Opaque pictures come without an alpha channel, as decoded video does.
// Eight vertical bars: white, yellow, cyan, green, magenta, red, blue, black.
QImage colorBars(QSize size);
QColor barColor(int index);
// A white square of `side` on black whose left edge is at `x`.
QImage movingSquare(QSize size, int x, int side);
QImage solid(QSize size, QColor color);
// A mask frame: white inside `white`, black elsewhere.
QImage maskFrame(QSize size, QRect white);

class ScriptedRequest : public frames::CompositionRequest {
public:
    ScriptedRequest(media::VideoCompositionInstructionPtr instruction, double seconds, QSize renderSize);

    void setFrame(media::TrackID track, const QImage& picture);
    void refuseBuffers() { refuseBuffers_ = true; }
    // Buffers of `size` with the render mapped onto them: a preview composing smaller.
    void composeAt(QSize size);

    media::VideoCompositionInstructionPtr instruction() const override { return instruction_; }
    media::MediaTime compositionTime() const override { return time_; }
    const frames::VideoFrame* sourceFrame(media::TrackID trackID) const override;
    std::optional<QImage> newPixelBuffer() override;
    QTransform renderTransform() const override { return renderTransform_; }
    void finish(frames::VideoFrame composed) override;
    void finish(std::exception_ptr error) override;

    int finishCount() const { return finishes_; }
    const std::optional<frames::VideoFrame>& composed() const { return composed_; }
    std::exception_ptr error() const { return error_; }

private:
    media::VideoCompositionInstructionPtr instruction_;
    media::MediaTime time_;
    QSize renderSize_;
    QTransform renderTransform_;
    bool refuseBuffers_ = false;
    std::map<media::TrackID, frames::VideoFrame> frames_;
    int finishes_ = 0;
    std::optional<frames::VideoFrame> composed_;
    std::exception_ptr error_;
};

// An instruction over 0 ... 10 s with main track 1, drawing `elements`.
std::shared_ptr<const LayeredInstruction> instructionWith(std::vector<LayeredElement> elements, QSizeF renderSize,
                                                          LayeredInstruction::Framing framing = {},
                                                          std::optional<media::TrackID> maskTrackID = {});

// Composes `instruction` at `seconds` with the given track frames; the output picture,
// of the render size or, given `shownAt`, of that size.
QImage compose(const std::shared_ptr<const LayeredInstruction>& instruction, double seconds,
               const std::map<media::TrackID, QImage>& frames, QSize shownAt = QSize());

// A composition time range from ... to, in seconds.
media::MediaTimeRange range(double from, double to);

// Whether two colours are within `tolerance` in each channel.
bool near(QRgb actual, QColor expected, int tolerance = 6);

} // namespace YDVideoEditorCore::testing

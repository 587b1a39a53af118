/*
 * Paints test pictures and runs single compositor passes over them in memory. compose() wraps an
 * instruction in a ScriptedRequest, sets its output size and track frames, then starts a
 * LayeredCompositor on it. The request serves frames and buffers from its own state and records
 * what either finish() receives. The result is read as soon as the start call returns, so the
 * composition has to finish within that call.
 */
#include "YDVideoEditorCore/testing/DrawingFixtures.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include <QPainter>

#include <cstdlib>

namespace YDVideoEditorCore::testing {

QColor barColor(int index)
{
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    // Indexes wrap, so 9 is yellow again; they must not be negative, because % keeps the sign.
    return bars[index % 8];
}

QImage colorBars(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int i = 0; i < 8; ++i) {
        // Both edges come from the full width, so bars meet without gaps when it does not divide
        // by 8: at width 100 the first spans 0 to 12, the second 12 to 25, and the last ends at
        // 100.
        const int left = size.width() * i / 8;
        const int right = size.width() * (i + 1) / 8;
        painter.fillRect(QRect(left, 0, right - left, size.height()), barColor(i));
    }
    return picture;
}

QImage movingSquare(QSize size, int x, int side)
{
    QImage picture = solid(size, Qt::black);
    QPainter painter(&picture);
    painter.fillRect(QRect(x, (size.height() - side) / 2, side, side), Qt::white);
    return picture;
}

QImage solid(QSize size, QColor color)
{
    // A colour that is not fully opaque needs a format that can hold its alpha.
    QImage picture(size, color.alpha() == 255 ? QImage::Format_RGB32 : frames::kPixelFormat);
    picture.fill(color);
    return picture;
}

QImage maskFrame(QSize size, QRect white)
{
    QImage picture = solid(size, Qt::black);
    QPainter painter(&picture);
    painter.fillRect(white, Qt::white);
    return picture;
}

ScriptedRequest::ScriptedRequest(media::VideoCompositionInstructionPtr instruction, double seconds, QSize renderSize)
    : instruction_(std::move(instruction))
    , time_(CompositionBuilder::timeOf(seconds))
    , renderSize_(renderSize)
{
}

void ScriptedRequest::setFrame(media::TrackID track, const QImage& picture)
{
    // The frame is stamped with the request's own composition time; a second picture for the same
    // track replaces the first.
    frames_[track] = frames::VideoFrame::fromImage(picture, time_);
}

const frames::VideoFrame* ScriptedRequest::sourceFrame(media::TrackID trackID) const
{
    const auto found = frames_.find(trackID);
    // The pointer refers into the request's map, so it must not outlive the request.
    return found == frames_.end() ? nullptr : &found->second;
}

void ScriptedRequest::composeAt(QSize size)
{
    // The scale is measured from the current render size, so it comes before the overwrite: 1080
    // to 540 gives 0.5.
    renderTransform_ = QTransform::fromScale(double(size.width()) / renderSize_.width(),
                                             double(size.height()) / renderSize_.height());
    renderSize_ = size;
}

std::optional<QImage> ScriptedRequest::newPixelBuffer()
{
    if (refuseBuffers_)
        return std::nullopt;
    // Garbage in the buffer: the compositor must paint every pixel.
    return solid(renderSize_, QColor(13, 200, 77));
}

void ScriptedRequest::finish(frames::VideoFrame composed)
{
    // Both overloads count here, so finishing twice shows as 2.
    ++finishes_;
    composed_ = std::move(composed);
}

void ScriptedRequest::finish(std::exception_ptr error)
{
    ++finishes_;
    error_ = std::move(error);
}

std::shared_ptr<const LayeredInstruction> instructionWith(std::vector<LayeredElement> elements, QSizeF renderSize,
                                                          LayeredInstruction::Framing framing,
                                                          std::optional<media::TrackID> maskTrackID)
{
    const media::MediaTimeRange range =
        media::MediaTimeRange::fromTimeToTime(CompositionBuilder::timeOf(0), CompositionBuilder::timeOf(10));
    return std::make_shared<const LayeredInstruction>(range, true, true, std::nullopt, media::kInvalidTrackID, 1,
                                                      maskTrackID, std::move(framing), renderSize, std::move(elements));
}

QImage compose(const std::shared_ptr<const LayeredInstruction>& instruction, double seconds,
               const std::map<media::TrackID, QImage>& frames, QSize shownAt)
{
    const QSize size = instruction->renderSize().toSize();
    auto request = std::make_shared<ScriptedRequest>(instruction, seconds, size);
    // The default QSize() counts as empty and keeps the full render size.
    if (!shownAt.isEmpty())
        request->composeAt(shownAt);
    for (const auto& [track, picture] : frames)
        request->setFrame(track, picture);
    LayeredCompositor().startVideoCompositionRequest(request);
    // An error leaves composed() unset, and the caller gets a null picture.
    if (!request->composed())
        return {};
    return request->composed()->image;
}

bool near(QRgb actual, QColor expected, int tolerance)
{
    // The limit is inclusive and alpha counts too: at tolerance 6, 249 matches 255 but 248 does
    // not.
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance &&
           std::abs(qAlpha(actual) - expected.alpha()) <= tolerance;
}

} // namespace YDVideoEditorCore::testing

namespace YDVideoEditorCore::testing {

media::MediaTimeRange range(double from, double to)
{
    return media::MediaTimeRange::fromTimeToTime(CompositionBuilder::timeOf(from), CompositionBuilder::timeOf(to));
}

} // namespace YDVideoEditorCore::testing

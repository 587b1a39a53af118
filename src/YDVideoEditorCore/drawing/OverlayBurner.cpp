#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

OverlayBurner::OverlayBurner(const layers::Layer& root, QSizeF renderSize)
    : elements_(collectElements(root))
    , renderSize_(renderSize)
{
}

std::vector<OverlayBurner::VisibleElement> OverlayBurner::visibleElements(double time) const
{
    return layers::visibleElements(elements_, time);
}

std::optional<QImage> OverlayBurner::draw(const std::vector<VisibleElement>& visible) const
{
    return layers::draw(visible, QSize(int(renderSize_.width()), int(renderSize_.height())));
}

QString OverlayBurner::cacheKey(const VisibleElement& visible)
{
    // Truncated toward zero, as integers: half-point steps of place and width.
    const auto whole = [](double value) { return QString::number(qint64(value)); };
    return QString::number(visible.index) + QLatin1Char(':') + whole(2 * visible.rect.x()) + QLatin1Char(',') +
           whole(2 * visible.rect.y()) + QLatin1Char(',') + whole(2 * visible.rect.width()) + QLatin1Char(',') +
           whole(255 * visible.opacity);
}

std::optional<QImage> OverlayBurner::image(double time)
{
    const std::vector<VisibleElement> visible = visibleElements(time);
    if (visible.empty())
        return std::nullopt;
    QStringList parts;
    parts.reserve(qsizetype(visible.size()));
    for (const VisibleElement& element : visible)
        parts.append(cacheKey(element));
    const QString key = parts.join(QLatin1Char(';'));
    {
        runtime::MutexLock lock(cacheMutex_);
        if (cache_ && cache_->first == key)
            return cache_->second;
    }
    auto drawn = draw(visible);
    if (!drawn)
        return std::nullopt;
    runtime::MutexLock lock(cacheMutex_);
    cache_ = std::make_pair(key, *drawn);
    return drawn;
}

namespace {

// Everything that sets a visible element's pixels, exactly: its picture (by index; the
// elements never change), its rectangle and its opacity.
std::vector<double> exactKey(const std::vector<OverlayBurner::VisibleElement>& visible)
{
    std::vector<double> key;
    key.reserve(visible.size() * 6);
    for (const auto& element : visible) {
        key.insert(key.end(), {double(element.index), element.rect.x(), element.rect.y(), element.rect.width(),
                               element.rect.height(), element.opacity});
    }
    return key;
}

std::size_t bytesOf(const QImage& image) { return static_cast<std::size_t>(image.sizeInBytes()); }

} // namespace

std::optional<OverlayBurner::Piece> OverlayBurner::drawPiece(const std::vector<VisibleElement>& visible) const
{
    const QRect frame(QPoint(0, 0), QSize(int(renderSize_.width()), int(renderSize_.height())));
    QRectF covered;
    for (const VisibleElement& element : visible)
        covered |= element.rect.normalized();
    if (frame.isEmpty() || !std::isfinite(covered.left()) || !std::isfinite(covered.right()) ||
        !std::isfinite(covered.top()) || !std::isfinite(covered.bottom()))
        return std::nullopt;
    // Whole pixels around the covered area, one more each way for the smoothing.
    const auto low = [](double v) { return int(std::clamp(std::floor(v) - 1, -1.0, 1e6)); };
    const auto high = [](double v) { return int(std::clamp(std::ceil(v) + 1, -1.0, 1e6)); };
    const QRect bounds = QRect(QPoint(low(covered.left()), low(covered.top())),
                               QPoint(high(covered.right()) - 1, high(covered.bottom()) - 1))
                             .intersected(frame);
    if (bounds.isEmpty())
        return std::nullopt;
    // The elements are placed by whole-pixel moves only, so every pixel comes out as
    // it would in a picture of the whole render size.
    std::vector<VisibleElement> placed = visible;
    for (VisibleElement& element : placed)
        element.rect.translate(-bounds.x(), -bounds.y());
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    layers::paint(painter, placed);
    painter.end();
    return Piece{std::move(picture), bounds.topLeft()};
}

bool OverlayBurner::drawOver(QImage& frame, double time)
{
    const std::vector<VisibleElement> visible = visibleElements(time);
    if (visible.empty())
        return false;
    std::vector<double> key = exactKey(visible);
    std::optional<Piece> piece;
    {
        runtime::MutexLock lock(cacheMutex_);
        const auto found = std::find_if(pieces_.begin(), pieces_.end(), [&](const auto& entry) { return entry.first == key; });
        if (found != pieces_.end()) {
            piece = found->second;
            std::rotate(found, found + 1, pieces_.end());
        }
    }
    if (!piece) {
        piece = drawPiece(visible);
        if (!piece)
            return false;
        runtime::MutexLock lock(cacheMutex_);
        const std::size_t bytes = bytesOf(piece->image);
        // Another thread may have drawn the same piece meanwhile.
        const bool known =
            std::any_of(pieces_.begin(), pieces_.end(), [&](const auto& entry) { return entry.first == key; });
        if (!known && bytes <= kPieceCacheBytes) {
            pieces_.emplace_back(std::move(key), *piece);
            pieceBytes_ += bytes;
            // The least recently used go first.
            while (pieces_.size() > kPieceCacheEntries || pieceBytes_ > kPieceCacheBytes) {
                pieceBytes_ -= bytesOf(pieces_.front().second.image);
                pieces_.erase(pieces_.begin());
            }
        }
    }
    QPainter painter(&frame);
    painter.drawImage(piece->origin, piece->image);
    return true;
}

std::size_t OverlayBurner::cachedPieceBytes() const
{
    runtime::MutexLock lock(cacheMutex_);
    return pieceBytes_;
}

} // namespace YDVideoEditorCore

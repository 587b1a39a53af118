#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

OverlayBurner::OverlayBurner(const layers::Layer& root, QSizeF renderSize, std::shared_ptr<CaptionTrack> captions)
    : timeline_(root, std::move(captions))
    , renderSize_(renderSize)
{
}

std::vector<OverlayBurner::VisibleElement> OverlayBurner::visibleElements(double time) const
{
    return timeline_.itemsAt(time);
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
    const OverlayTimeline::Visible shown = visibleAt(time);
    const std::vector<VisibleElement>& visible = shown.elements;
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

OverlayBurner::Pieces OverlayBurner::drawPieces(const std::vector<VisibleElement>& visible) const
{
    const QRect frame(QPoint(0, 0), QSize(int(renderSize_.width()), int(renderSize_.height())));
    if (frame.isEmpty())
        return {};
    // Whole pixels around each element, one more each way for the smoothing; elements
    // whose areas meet share a piece, so pieces never overlap.
    struct Group {
        QRect bounds;
        std::vector<VisibleElement> elements;
    };
    std::vector<Group> groups;
    for (const VisibleElement& element : visible) {
        const QRectF rect = element.rect.normalized();
        if (!std::isfinite(rect.left()) || !std::isfinite(rect.right()) || !std::isfinite(rect.top()) ||
            !std::isfinite(rect.bottom()))
            continue;
        const auto low = [](double v) { return int(std::clamp(std::floor(v) - 1, -1.0, 1e6)); };
        const auto high = [](double v) { return int(std::clamp(std::ceil(v) + 1, -1.0, 1e6)); };
        const QRect bounds = QRect(QPoint(low(rect.left()), low(rect.top())),
                                   QPoint(high(rect.right()) - 1, high(rect.bottom()) - 1))
                                 .intersected(frame);
        if (bounds.isEmpty())
            continue;
        groups.push_back({bounds, {element}});
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < groups.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < groups.size() && !merged; ++j) {
                if (!groups[i].bounds.intersects(groups[j].bounds))
                    continue;
                groups[i].bounds |= groups[j].bounds;
                groups[i].elements.insert(groups[i].elements.end(), groups[j].elements.begin(),
                                          groups[j].elements.end());
                groups.erase(groups.begin() + std::ptrdiff_t(j));
                merged = true;
            }
        }
    }
    Pieces pieces;
    for (Group& group : groups) {
        // In drawing order, as in the whole picture.
        std::sort(group.elements.begin(), group.elements.end(),
                  [](const VisibleElement& a, const VisibleElement& b) { return a.index < b.index; });
        // Placed by whole-pixel moves only, so every pixel comes out as it would in a
        // picture of the whole render size.
        for (VisibleElement& element : group.elements)
            element.rect.translate(-group.bounds.x(), -group.bounds.y());
        QImage picture(group.bounds.size(), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return {};
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        layers::paint(painter, group.elements);
        painter.end();
        pieces.push_back({std::move(picture), group.bounds.topLeft()});
    }
    return pieces;
}

bool OverlayBurner::drawOver(QImage& frame, double time)
{
    const OverlayTimeline::Visible shown = visibleAt(time);
    const std::vector<VisibleElement>& visible = shown.elements;
    if (visible.empty())
        return false;
    std::vector<double> key = exactKey(visible);
    std::optional<Pieces> pieces;
    {
        runtime::MutexLock lock(cacheMutex_);
        const auto found =
            std::find_if(pieces_.begin(), pieces_.end(), [&](const auto& entry) { return entry.first == key; });
        if (found != pieces_.end()) {
            pieces = found->second;
            std::rotate(found, found + 1, pieces_.end());
        }
    }
    if (!pieces) {
        pieces = drawPieces(visible);
        std::size_t bytes = 0;
        for (const Piece& piece : *pieces)
            bytes += bytesOf(piece.image);
        runtime::MutexLock lock(cacheMutex_);
        // Another thread may have drawn the same pieces meanwhile.
        const bool known =
            std::any_of(pieces_.begin(), pieces_.end(), [&](const auto& entry) { return entry.first == key; });
        if (!known && bytes <= kPieceCacheBytes) {
            pieces_.emplace_back(std::move(key), *pieces);
            pieceBytes_ += bytes;
            // The least recently used go first.
            while (pieces_.size() > kPieceCacheEntries || pieceBytes_ > kPieceCacheBytes) {
                for (const Piece& piece : pieces_.front().second)
                    pieceBytes_ -= bytesOf(piece.image);
                pieces_.erase(pieces_.begin());
            }
        }
    }
    if (pieces->empty())
        return false;
    QPainter painter(&frame);
    for (const Piece& piece : *pieces)
        painter.drawImage(piece.origin, piece.image);
    return true;
}

std::size_t OverlayBurner::cachedPieceBytes() const
{
    runtime::MutexLock lock(cacheMutex_);
    return pieceBytes_;
}

} // namespace YDVideoEditorCore

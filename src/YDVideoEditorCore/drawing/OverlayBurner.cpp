#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include <QStringList>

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

} // namespace YDVideoEditorCore

#include "platform/text/GlyphOutlines.h"

#include <QHash>

#include <mutex>

namespace text {

bool isColorFont(const QRawFont& font)
{
    if (!font.isValid())
        return false;
    static std::mutex mutex;
    static QHash<QString, bool> known;
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName();
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    const bool color = !font.fontTable("CBDT").isEmpty() || !font.fontTable("COLR").isEmpty() ||
                       !font.fontTable("sbix").isEmpty();
    std::lock_guard lock(mutex);
    known.insert(key, color);
    return color;
}

QPainterPath runOutline(const QGlyphRun& run, QPointF offset)
{
    QPainterPath path;
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPainterPath glyph = font.pathForGlyph(glyphs[i]);
        if (!glyph.isEmpty())
            path.addPath(glyph.translated(positions[i] + offset));
    }
    return path;
}

bool hasOutlines(const QGlyphRun& run)
{
    const QRawFont font = run.rawFont();
    for (const quint32 glyph : run.glyphIndexes())
        if (!font.pathForGlyph(glyph).isEmpty())
            return true;
    return false;
}

} // namespace text

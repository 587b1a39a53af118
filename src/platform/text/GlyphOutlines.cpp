#include "platform/text/GlyphOutlines.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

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

namespace {

// The main thread's glyph outlines by font: a caption laid out again on every key would
// otherwise load each glyph through the font's rasteriser anew. A font's engine belongs
// to the thread that made it, so other threads keep none; the kept fonts hold their
// engines (no other font can take a kept one's place) and go before the application
// does, while fonts can still be let go. A few fonts, the glyphs a caption's look uses:
// let go all at once past the bounds.
class KeptOutlines {
public:
    static constexpr std::size_t mostFonts = 4;
    static constexpr qsizetype mostGlyphs = 512;

    // The outline of glyph `index` of `font`.
    QPainterPath outline(const QRawFont& font, quint32 index)
    {
        auto kept = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& entry) { return entry.first == font; });
        if (kept == fonts_.end()) {
            if (fonts_.size() >= mostFonts)
                fonts_.clear();
            fonts_.emplace_back(font, QHash<quint32, QPainterPath>{});
            kept = fonts_.end() - 1;
        }
        if (kept->second.size() >= mostGlyphs)
            kept->second.clear();
        auto found = kept->second.constFind(index);
        if (found == kept->second.constEnd())
            found = kept->second.insert(index, font.pathForGlyph(index));
        return *found;
    }

    // The main thread's, while there is an application; none on other threads.
    static KeptOutlines* onThisThread()
    {
        const QCoreApplication* application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread())
            return nullptr;
        if (!mainThreads_) {
            mainThreads_ = std::make_unique<KeptOutlines>();
            qAddPostRoutine([] { mainThreads_.reset(); });
        }
        return mainThreads_.get();
    }

private:
    std::vector<std::pair<QRawFont, QHash<quint32, QPainterPath>>> fonts_;
    static inline std::unique_ptr<KeptOutlines> mainThreads_;
};

} // namespace

QPainterPath runOutline(const QGlyphRun& run, QPointF offset)
{
    QPainterPath path;
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    KeptOutlines* kept = KeptOutlines::onThisThread();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPainterPath glyph = kept ? kept->outline(font, glyphs[i]) : font.pathForGlyph(glyphs[i]);
        if (!glyph.isEmpty())
            path.addPath(glyph.translated(positions[i] + offset));
    }
    return path;
}

bool hasOutlines(const QGlyphRun& run)
{
    const QRawFont font = run.rawFont();
    KeptOutlines* kept = KeptOutlines::onThisThread();
    for (const quint32 glyph : run.glyphIndexes())
        if (!(kept ? kept->outline(font, glyph) : font.pathForGlyph(glyph)).isEmpty())
            return true;
    return false;
}

} // namespace text

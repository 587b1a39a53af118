/*
 * Turns a symbol name, a size and a weight into a picture whose alpha channel is the drawing. A
 * request goes through the name table to an SVG resource, has its stroke and fill attributes
 * rewritten as text, and is rendered once; later requests with the same key come from a
 * process-wide cache. A failure at any stage comes back as a null image, which the tinting step
 * passes on as null. The cache has no lock, so calls must stay on one thread. Colour is not part
 * of the cache key, as tinting works afterwards on a separate image.
 */
#include "platform/ui/parts/SystemSymbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <cmath>
#include <map>

namespace ui {

namespace {

// One table row. The file pointer refers to a string literal, so rows own nothing and stay valid
// for the whole process.
struct Entry {
    const char* file;
    // True swaps the outline's empty fill for a solid one before rendering. Names can share a file
    // and differ only here: "heart" and "heart.fill" both draw from "heart".
    bool filled;
};

// Every system symbol name the application draws. Several names share a file where the
// set has no closer picture; "chevron.compact.left" and "chevron.left" look alike here.
const std::map<QString, Entry>& table()
{
    // Built on the first call. The map sorts its keys, so the order of rows does not matter, but a
    // repeated name would keep its first row and silently drop the later one.
    static const std::map<QString, Entry> entries = {
        {"apple.logo", {"apple", false}},
        {"arrow.2.squarepath", {"repeat-2", false}},
        {"arrow.clockwise", {"rotate-cw", false}},
        {"arrow.counterclockwise", {"rotate-ccw", false}},
        {"arrow.down", {"arrow-down", false}},
        {"arrow.down.circle", {"circle-arrow-down", false}},
        {"arrow.left.and.right.square", {"move-horizontal", false}},
        {"arrow.left.arrow.right", {"arrow-left-right", false}},
        {"arrow.triangle.2.circlepath", {"refresh-cw", false}},
        {"arrow.triangle.2.circlepath.camera", {"switch-camera", false}},
        {"arrow.up.circle", {"circle-arrow-up", false}},
        {"arrow.up.left.and.arrow.down.right", {"maximize-2", false}},
        {"arrow.up.right", {"arrow-up-right", false}},
        {"arrow.uturn.backward", {"undo-2", false}},
        {"arrow.uturn.forward", {"redo-2", false}},
        {"arrowshape.turn.up.right.fill", {"forward", false}},
        {"aspectratio", {"ratio", false}},
        {"bolt.fill", {"zap", true}},
        {"bolt.slash", {"zap-off", false}},
        {"bookmark.fill", {"bookmark", true}},
        {"camera", {"camera", false}},
        {"captions.bubble", {"captions", false}},
        {"character.cursor.ibeam", {"text-cursor-input", false}},
        {"checkmark", {"check", false}},
        {"checkmark.circle", {"circle-check", false}},
        {"checkmark.circle.fill", {"circle-check", false}},
        {"chevron.compact.left", {"chevron-left", false}},
        {"chevron.compact.right", {"chevron-right", false}},
        {"chevron.down", {"chevron-down", false}},
        {"chevron.forward", {"chevron-right", false}},
        {"chevron.left", {"chevron-left", false}},
        {"chevron.right", {"chevron-right", false}},
        {"chevron.up", {"chevron-up", false}},
        {"circle", {"circle", false}},
        {"clock", {"clock", false}},
        {"circle.dashed", {"circle-dashed", false}},
        {"circle.slash", {"circle-slash", false}},
        {"crop", {"crop", false}},
        {"delete.left.fill", {"delete", false}},
        {"diamond.fill", {"diamond", true}},
        {"ellipsis", {"ellipsis", true}},
        {"ellipsis.bubble.fill", {"message-circle-more", false}},
        {"exclamationmark.bubble", {"message-square-warning", false}},
        {"exclamationmark.circle", {"circle-alert", false}},
        {"exclamationmark.circle.fill", {"circle-alert", false}},
        {"exclamationmark.icloud", {"cloud-alert", false}},
        {"exclamationmark.triangle", {"triangle-alert", false}},
        {"exclamationmark.triangle.fill", {"triangle-alert", false}},
        {"film", {"film", false}},
        {"folder", {"folder", false}},
        {"hand.tap", {"pointer", false}},
        {"heart", {"heart", false}},
        {"heart.fill", {"heart", true}},
        {"iphone.gen3", {"smartphone", false}},
        {"lock", {"lock", false}},
        {"lock.fill", {"lock", true}},
        {"magnifyingglass", {"search", false}},
        {"message", {"message-circle", false}},
        {"mic.slash", {"mic-off", false}},
        {"minus", {"minus", false}},
        {"minus.circle", {"circle-minus", false}},
        {"music.note", {"music", false}},
        {"paperplane", {"send", false}},
        {"pause.fill", {"pause", true}},
        {"pencil", {"pencil", false}},
        {"person.and.background.dotted", {"user-round-x", false}},
        {"person.crop.rectangle", {"square-user", false}},
        {"photo", {"image", false}},
        {"photo.badge.plus", {"image-plus", false}},
        {"photo.on.rectangle", {"images", false}},
        {"play.fill", {"play", true}},
        {"plus", {"plus", false}},
        {"plus.diamond", {"diamond-plus", false}},
        {"plus.rectangle.on.rectangle", {"copy-plus", false}},
        {"plus.square.on.square", {"copy", false}},
        {"rectangle.dashed", {"square-dashed", false}},
        {"rectangle.portrait", {"rectangle-vertical", false}},
        {"rectangle.portrait.slash", {"square-slash", false}},
        {"scissors", {"scissors", false}},
        {"slider.horizontal.3", {"sliders-horizontal", false}},
        {"sparkles", {"sparkles", false}},
        {"speaker.slash", {"volume-x", false}},
        {"speaker.slash.fill", {"volume-x", false}},
        {"speaker.wave.2", {"volume-2", false}},
        {"speaker.wave.2.fill", {"volume-2", false}},
        {"speedometer", {"gauge", false}},
        {"square.3.layers.3d", {"layers", false}},
        {"square.3.layers.3d.bottom.filled", {"send-to-back", false}},
        {"square.3.layers.3d.top.filled", {"bring-to-front", false}},
        {"square.and.arrow.down", {"download", false}},
        {"square.stack.3d.down.right", {"layers-2", false}},
        {"square.stack.fill", {"gallery-vertical-end", false}},
        {"squareshape.split.3x3", {"grid-3x3", false}},
        {"star", {"star", false}},
        {"star.fill", {"star", true}},
        {"star.leadinghalf.filled", {"star-leading-half", false}},
        {"stop.fill", {"square", true}},
        {"text.alignleft", {"align-left", false}},
        {"text.bubble", {"message-square-text", false}},
        {"textformat", {"type", false}},
        {"timer", {"timer", false}},
        {"trash", {"trash-2", false}},
        {"video", {"video", false}},
        {"video.badge.plus", {"square-play", false}},
        {"video.slash", {"video-off", false}},
        {"wand.and.stars", {"wand-sparkles", false}},
        {"waveform", {"audio-waveform", false}},
        {"waveform.badge.exclamationmark", {"volume-off", false}},
        {"waveform.badge.magnifyingglass", {"audio-lines", false}},
        {"waveform.badge.plus", {"file-audio", false}},
        {"waveform.path", {"activity", false}},
        {"xmark", {"x", false}},
        {"xmark.circle", {"circle-x", false}},
    };
    return entries;
}

// Hands out a mutable reference because systemSymbolImage both looks up and inserts through it.
QHash<QString, QImage>& cache()
{
    static QHash<QString, QImage> images;
    return images;
}

} // namespace

double symbolStrokeWidth(SymbolWeight weight)
{
    // Indexed by the enum's numeric value, so the order and count must follow SymbolWeight:
    // regular is 3 and gives 2, semibold is 5 and gives 2.5. The subscript does no range check, so
    // a new weight needs a new width here.
    static constexpr std::array<double, 9> widths{1, 1.25, 1.5, 2, 2.25, 2.5, 2.75, 3, 3.25};
    return widths[std::size_t(weight)];
}

std::optional<SystemSymbolFile> systemSymbolFile(const QString& name)
{
    const auto found = table().find(name);
    if (found == table().end())
        return std::nullopt;
    return SystemSymbolFile{QString::fromLatin1(found->second.file), found->second.filled};
}

// The SVG is taken by value because the text replacements below edit it in place; the caller's
// bytes stay as they were.
QImage drawSymbolMask(QByteArray svg, int pixels, double devicePixelRatio, double strokeWidth, bool filled)
{
    if (pixels <= 0)
        return {};
    // The set draws outlines only: a filled variant fills the outline's closed shapes
    // (the strokes stay, so open lines such as a handle still show).
    if (filled)
        svg.replace("fill=\"none\"", "fill=\"black\"");
    // Only attributes spelled exactly this way are rewritten. A semibold 2.5 turns each into
    // stroke-width="2.5", while at 2 the text is already right.
    if (strokeWidth != 2)
        svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(strokeWidth) + "\"");
    // The renderer parses the bytes in its constructor, so both replacements have to come first.
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this, stray pixels would show up in the
    // mask's alpha.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is changed further and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The drawing is scaled to the full square: at 48 pixels, one unit of a 24-unit grid
        // covers 2 pixels, so a 2-unit stroke is 4 pixels thick.
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // Set only after drawing. With a ratio of 2 already in place, the painter would count in
    // points, and the rectangle above would come out twice the image's size.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage systemSymbolImage(const QString& name, double points, SymbolWeight weight, double devicePixelRatio)
{
    const auto file = systemSymbolFile(name);
    if (!file)
        return {};
    const QString key = name + QLatin1Char('@') + QString::number(points, 'f', 1) + QLatin1Char('/')
        + QString::number(int(weight)) + QLatin1Char('x') + QString::number(devicePixelRatio);
    // The returned copy shares its pixels with the cached image until one of them is written to.
    if (auto found = cache().constFind(key); found != cache().constEnd())
        return *found;
    QFile source(QStringLiteral(":/ui/symbols/") + file->file + QStringLiteral(".svg"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    // Points become whole device pixels here: 17 at ratio 2 gives 34, and 17 at 1.5 gives 25.5,
    // rounded up to 26.
    QImage drawn = drawSymbolMask(source.readAll(), int(std::lround(points * devicePixelRatio)), devicePixelRatio,
                                  symbolStrokeWidth(weight), file->filled);
    // Null results are not stored, so a failed drawing is tried again on the next call.
    if (!drawn.isNull())
        cache().insert(key, drawn);
    return drawn;
}

QImage tintedMask(const QImage& mask, const QColor& color)
{
    if (mask.isNull())
        return {};
    // Even when no conversion is needed and the pixels are shared, painting detaches this image
    // first, so a cached mask keeps its own pixels.
    QImage image = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn takes the colour from the fill and multiplies its alpha by the mask's. An opaque
    // red over a half-transparent edge pixel gives half-transparent red, and empty pixels stay
    // empty; the mask's own colour is lost.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The rectangle is in device pixels but the painter counts in points: a 34-pixel mask at ratio
    // 2 is 17 points wide, so the fill overshoots and is clipped to the image.
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace ui

/*
 * Lays a card out as one or two rows, measures them, and paints them centred on a rounded
 * background. rows() turns the card into runs of text or a set of star images; rowWidth and
 * rowHeight then serve both to size the image and to place each row, so measuring and drawing have
 * to stay in step. Everything is computed in points of the unscaled card, and one painter scale
 * turns that into pixels, including the shrinking of cards that are too wide.
 */
#include "YDCreateOverlay/textcards/TextCardRenderer.h"

#include "platform/text/TextDevice.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <variant>

namespace YDCreateOverlay::TextCardRenderer {

namespace {

// The card's measures, in points of the unscaled card.
constexpr double horizontalMargin = 28;
constexpr double verticalMargin = 16;
constexpr double runGap = 10;
constexpr double rowGap = 6;
constexpr double starGap = 4;
// This and the factors below are multiples of a font's point size, so rows, baselines, stars and
// strike lines grow with the look's fonts.
constexpr double rowHeightFactor = 1.02;
constexpr double baselineFactor = 0.8;
constexpr double starSizeFactor = 0.82;
constexpr double strikeTopFactor = 0.36;
constexpr double strikeThicknessFactor = 0.08;
constexpr double fadedInkAlpha = 0.78;

// A stretch of text in one font and colour; a row may hold several side by side.
struct Run {
    QString text;
    QFont font;
    QColor ink;
    bool isStruck = false;
};

// `side` is the square cell reserved for a star, which is larger than the symbol drawn in it.
struct Stars {
    std::vector<QImage> images;
    double side = 0;
};

using Row = std::variant<std::vector<Run>, Stars>;

double runWidth(const Run& run)
{
    // Measured on the same 72-dot device the image imitates, and rounded up so that a run is not
    // given less room than its text needs.
    return std::ceil(QFontMetricsF(run.font, text::layoutDevice()).horizontalAdvance(run.text));
}

double largestPointSize(const std::vector<Run>& runs)
{
    double largest = 0;
    for (const auto& run : runs)
        largest = std::max(largest, ui::pointSize(run.font));
    return largest;
}

double rowWidth(const Row& row)
{
    if (const auto* runs = std::get_if<std::vector<Run>>(&row)) {
        double width = 0;
        for (const auto& run : *runs)
            width += runWidth(run);
        // The size is unsigned, so an empty row is counted as 1 before subtracting; 0 - 1 would
        // wrap to a huge width.
        return width + runGap * double(std::max<std::size_t>(runs->size(), 1) - 1);
    }
    const auto& stars = std::get<Stars>(row);
    const auto count = double(stars.images.size());
    return stars.side * count + starGap * std::max(count - 1, 0.0);
}

double rowHeight(const Row& row)
{
    if (const auto* runs = std::get_if<std::vector<Run>>(&row))
        return rowHeightFactor * largestPointSize(*runs);
    return std::get<Stars>(row).side;
}

Stars starsRow(double rating, const TextCardLook& look, const QColor& ink)
{
    // Snaps to half steps and keeps the result between 1 and 5: 3.3 doubles to 6.6, rounds to 7
    // and gives 3.5, while 0 gives 1.
    const double snapped = std::clamp(std::round(2 * rating) / 2, 1.0, 5.0);
    const double side = ui::pointSize(look.bigFont);
    const double points = starSizeFactor * side;
    Stars stars{{}, side};
    for (int i = 0; i < 5; ++i) {
        // What is left of the rating at this star. For 3.5 the values are 3.5, 2.5, 1.5, 0.5 and
        // -0.5: three full stars, a half and an empty one.
        const double left = snapped - i;
        const QString name = left >= 1     ? QStringLiteral("star.fill")
                             : left >= 0.5 ? QStringLiteral("star.leadinghalf.filled")
                                           : QStringLiteral("star");
        const QImage mask = ui::systemSymbolImage(name, points, ui::SymbolWeight::black, scale);
        if (mask.isNull())
            continue; // a symbol the platform cannot supply is left out
        stars.images.push_back(ui::tintedMask(mask, ink));
    }
    return stars;
}

std::vector<Row> rows(const TextCard& card, const TextCardLook& look, const QColor& ink)
{
    QColor faded = ink;
    // Multiplies the ink's own alpha instead of replacing it, so an ink at 0.5 fades to 0.39.
    faded.setAlphaF(float(ink.alphaF() * fadedInkAlpha));
    const QString first = card.first.trimmed();
    const QString second = card.second.trimmed();
    const Run big{first, look.bigFont, ink, false};
    const auto small = [&](bool struck) { return Run{second, look.smallFont, faded, struck}; };
    switch (card.kind) {
    case TextCardKind::priceTag:
        // The old price shares the row with the price, while the second text of discount and star
        // cards gets a row of its own. Blank second text adds no run or row, so it leaves no gap.
        if (second.isEmpty())
            return {std::vector<Run>{big}};
        return {std::vector<Run>{big, small(true)}};
    case TextCardKind::discountCode:
        if (second.isEmpty())
            return {std::vector<Run>{big}};
        return {std::vector<Run>{big}, std::vector<Run>{small(false)}};
    case TextCardKind::linkInBio:
        return {std::vector<Run>{big}};
    case TextCardKind::starRating:
        if (second.isEmpty())
            return {starsRow(card.stars, look, ink)};
        return {starsRow(card.stars, look, ink), std::vector<Run>{small(false)}};
    }
    return {};
}

void drawWords(QPainter& painter, const std::vector<Run>& runs, double x, double top)
{
    // Runs of a row share the baseline of its largest font. With 40 and 20 points it lies 32 below
    // the top for both, and the smaller run's strike starts 7.2 above it and is 1.6 thick.
    const double baseline = top + baselineFactor * largestPointSize(runs);
    for (const auto& run : runs) {
        const double width = runWidth(run);
        painter.setFont(run.font);
        painter.setPen(run.ink);
        painter.drawText(QPointF(x, baseline), run.text); // the ascender meets the baseline
        if (run.isStruck) {
            const double size = ui::pointSize(run.font);
            painter.fillRect(QRectF(x, baseline - strikeTopFactor * size, width, strikeThicknessFactor * size), run.ink);
        }
        x += width + runGap;
    }
}

void drawStars(QPainter& painter, const Stars& stars, double x, double top)
{
    for (const auto& image : stars.images) {
        // Size in points, from pixels and the image's own ratio, so the symbol can be centred in
        // its cell whatever its shape.
        const QSizeF size(image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio());
        painter.drawImage(QRectF(QPointF(x + (stars.side - size.width()) / 2, top + (stars.side - size.height()) / 2), size),
                          image);
        x += stars.side + starGap;
    }
}

} // namespace

std::optional<QImage> render(const TextCard& card, const TextCardLook& look, const ui::Color& fill, const ui::Color& ink)
{
    // The same card in light and dark: both colours as the light style has them.
    ui::TraitCollection light;
    light.userInterfaceStyle = ui::UserInterfaceStyle::light;
    const QColor fillColor = fill.qColor(light);
    const QColor inkColor = ink.qColor(light);

    const std::vector<Row> laidOut = rows(card, look, inkColor);
    double content = 0;
    double height = 0;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        content = std::max(content, rowWidth(laidOut[i]));
        // The gap belongs to the rows after the first, so a single row adds none.
        height += rowHeight(laidOut[i]) + (i > 0 ? rowGap : 0);
    }
    const double cardWidth = content + 2 * horizontalMargin;
    const double cardHeight = height + 2 * verticalMargin;
    // Capped at 1, so small cards are not enlarged. A card 800 points wide gets 0.5, which also
    // halves its height.
    const double fit = std::min(maximumWidth / cardWidth, 1.0);

    // Rounded up, so that a fraction of a point does not cut off the right or bottom edge.
    const QSize points(int(std::ceil(cardWidth * fit)), int(std::ceil(cardHeight * fit)));
    QImage image(points * int(scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // Fonts measure and draw on the 72-dot device, so a point is a pixel before scaling.
    const int dotsPerMeter = qRound(72 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is given its pixel ratio and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // From here on coordinates are points of the unscaled card; `fit` must not be applied
        // again below.
        painter.scale(scale * fit, scale * fit);

        const double radius = look.isCapsule ? cardHeight / 2 : look.cornerRadius;
        QPainterPath background;
        background.addRoundedRect(QRectF(0, 0, cardWidth, cardHeight), radius, radius);
        painter.fillPath(background, fillColor);

        double top = verticalMargin;
        for (const auto& row : laidOut) {
            // Centres the row within the widest one, which itself starts right at the margin.
            const double x = horizontalMargin + (content - rowWidth(row)) / 2;
            if (const auto* runs = std::get_if<std::vector<Run>>(&row))
                drawWords(painter, *runs, x, top);
            else
                drawStars(painter, std::get<Stars>(row), x, top);
            top += rowHeight(row) + rowGap;
        }
    }
    // Set only after painting: QPainter would otherwise apply the ratio on top of the scale above
    // and draw everything three times too large.
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace YDCreateOverlay::TextCardRenderer
